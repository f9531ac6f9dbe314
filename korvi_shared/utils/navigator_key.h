#pragma once
#include <QString>
#include <functional>
#include <optional>

class QObject;

namespace korvi {

// Texts made on a worker thread: inside the scope, the thread reads the language code taken on the
// window's thread when the work was handed over, never the view itself, which is the window
// thread's alone. Without a view the code is nullopt, and the texts fall back to English.
class WorkerLocale {
public:
    explicit WorkerLocale(std::optional<QString> code);
    ~WorkerLocale();
    WorkerLocale(const WorkerLocale&) = delete;
    WorkerLocale& operator=(const WorkerLocale&) = delete;
    // The code in force on this thread, or null outside a scope.
    static const std::optional<QString>* current();

private:
    std::optional<QString> _code;
    const std::optional<QString>* _outer;
};

// The root view's handle for code that has no view of its own (alert sinks, display names of
// records, validation texts). Before the root view is built it has no context.
class NavigatorKey {
public:
    struct Context {
        std::function<QString()> localeCode;  // language code of the string table in force
        QObject* overlay = nullptr;           // the root view's alert host, when it has one
    };

    bool hasContext() const {
        if (const auto* captured = WorkerLocale::current()) return captured->has_value();
        return _context.has_value();
    }
    const std::optional<Context>& context() const { return _context; }
    void attach(Context context) { _context = std::move(context); }
    void detach() { _context.reset(); }

    // Language code of the context, or nullopt without a root view.
    std::optional<QString> localeCode() const {
        if (const auto* captured = WorkerLocale::current()) return *captured;
        if (!_context || !_context->localeCode) return std::nullopt;
        return _context->localeCode();
    }

private:
    std::optional<Context> _context;
};

NavigatorKey& navigatorKey();

}  // namespace korvi
