#pragma once
// Per-user secrets, kept protected ("kvp1:") in "secure_storage.json" in the application-support
// folder. The host's plugin and the terminal client share this one store.
#include <QString>

namespace korvi::platform {

class SecureStorage {
public:
    static QString read(const QString& key);  // "" when absent or unreadable
    static bool containsKey(const QString& key);
    static bool write(const QString& key, const QString& value);
    static bool remove(const QString& key);
    // The raw stored form of a key (protected), for checks that nothing is kept in the clear.
    static QString storedForm(const QString& key);
};

}  // namespace korvi::platform
