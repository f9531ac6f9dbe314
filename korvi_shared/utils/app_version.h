#pragma once
#include <QString>

namespace korvi {

// The running program's version, read once from what the host reports (up to the first "+");
// empty until loaded or when the host does not tell.
class AppVersion {
public:
    static QString version;
    static const QString& ensureInitialized();
    // The version part of the application's version text: what stands before a "+" build tag.
    static QString fromApplicationVersion(const QString& text);
};

}  // namespace korvi
