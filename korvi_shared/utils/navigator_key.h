#pragma once
#include <QString>
#include <functional>
#include <optional>

class QObject;

namespace korvi {

// The root view's handle for code that has no view of its own (alert sinks, display names of
// records, validation texts). Before the root view is built it has no context.
class NavigatorKey {
public:
    struct Context {
        std::function<QString()> localeCode;  // language code of the string table in force
        QObject* overlay = nullptr;           // the root view's alert host, when it has one
    };

    bool hasContext() const { return _context.has_value(); }
    const std::optional<Context>& context() const { return _context; }
    void attach(Context context) { _context = std::move(context); }
    void detach() { _context.reset(); }

    // Language code of the context, or nullopt without a root view.
    std::optional<QString> localeCode() const {
        if (!_context || !_context->localeCode) return std::nullopt;
        return _context->localeCode();
    }

private:
    std::optional<Context> _context;
};

NavigatorKey& navigatorKey();

}  // namespace korvi
