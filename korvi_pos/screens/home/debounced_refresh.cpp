/*
 * Listens to the given tables and lets each notice restart a single-shot timer, whose end runs the
 * refresh.
 */
#include "korvi_pos/screens/home/debounced_refresh.h"

namespace korvi {

DebouncedRefresh::DebouncedRefresh(DatabaseListener& listener, const QStringList& tables, std::function<void()> refresh,
                                   QObject* parent)
    : QObject(parent), _listener(listener) {
    _timer.setSingleShot(true);
    _timer.setInterval(kDelayMs);
    connect(&_timer, &QTimer::timeout, this, std::move(refresh));
    for (const QString& table : tables)
        _handles.emplace_back(table, listener.registerUIUpdateCallback(table, [this] { _timer.start(); }));
}

// The registered callbacks hold this object's pointer, so each is taken back with its own table
// and handle before the timer goes.
DebouncedRefresh::~DebouncedRefresh() {
    _timer.stop();
    for (const auto& [table, handle] : _handles) _listener.unregisterUIUpdateCallback(table, handle);
}

}  // namespace korvi
