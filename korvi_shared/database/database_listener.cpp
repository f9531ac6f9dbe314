/*
 * Prints refused writes to the console, keeps their text for the innermost live capture, and runs
 * the refresh callbacks registered per table. The listener points at one current capture; each
 * capture remembers the one it replaced and puts it back when destroyed, so captures must end in
 * the reverse order of their creation. Nothing here takes a lock, so callers must not use one
 * listener from several threads at once.
 */
#include "korvi_shared/database/database_listener.h"

#include "korvi_shared/database/database_console.h"

#include <algorithm>

namespace korvi {

void DatabaseListener::notifyValidationError(const QString& table, const QString& recordId,
                                             const QString& message) const {
    // The three-argument arg() fills every place in one pass, so a "%1" inside an id or message is
    // printed unchanged.
    databaseConsole(QStringLiteral("Validation Error - %1[%2]: %3").arg(table, recordId, message));
    if (_capture) _capture->_messages << message;
}

void DatabaseListener::notifyBusinessLogicError(const QString& message) const {
    databaseConsole(QStringLiteral("Business Logic Error: ") + message);
    if (_capture) _capture->_messages << message;
}

ListenerErrorCapture::ListenerErrorCapture(const DatabaseListener& listener)
    : _listener(listener), _outer(listener._capture) {
    listener._capture = this;
}

ListenerErrorCapture::~ListenerErrorCapture() { _listener._capture = _outer; }

void DatabaseListener::reportSlotFailure(const char* what) {
    databaseConsole(QStringLiteral("[database] listener slot failed: ") + QString::fromUtf8(what));
}

DatabaseListener::UiCallbackHandle DatabaseListener::registerUIUpdateCallback(const QString& table,
                                                                              UiCallback callback) {
    // Handles count up across all tables and are not reused: after 1 and 2, removing 1 still makes
    // the next one 3, so a stale handle matches nothing.
    const UiCallbackHandle handle = _nextHandle++;
    _uiCallbacks[table].push_back({handle, std::move(callback)});
    return handle;
}

void DatabaseListener::unregisterUIUpdateCallback(const QString& table, UiCallbackHandle handle) {
    auto it = _uiCallbacks.find(table);
    if (it == _uiCallbacks.end()) return;
    auto& list = it.value();
    // Only this table's list is searched, so a handle issued for another table removes nothing.
    auto found = std::find_if(list.begin(), list.end(), [&](const Registration& r) { return r.handle == handle; });
    if (found != list.end()) list.erase(found);
}

void DatabaseListener::notifyUIUpdate(const QString& table) const {
    auto it = _uiCallbacks.constFind(table);
    if (it == _uiCallbacks.constEnd()) return;
    // A copy, so a callback that registers or unregisters does not disturb this round.
    const std::vector<Registration> list = it.value();
    // A callback unregistered during the round still runs in it; one registered meanwhile waits
    // for the next.
    for (const auto& r : list) {
        try {
            if (r.callback) r.callback();
        } catch (const std::exception& e) {
            databaseConsole(QStringLiteral("Error in UI update callback for %1: %2").arg(table, QString::fromUtf8(e.what())));
        } catch (...) {
            databaseConsole(QStringLiteral("Error in UI update callback for %1: unknown error").arg(table));
        }
    }
}

}  // namespace korvi
