/*
 * Measures how long the socket has been down and turns that into one of three states. A drop
 * stamps its time and starts a repeating timer that calls evaluate(); a reconnect clears the stamp
 * and cancels the timer. Every new state passes through setStatus(), which signals only a real
 * change.
 */
#include "korvi_shared/sync/sync_status_service.h"

namespace korvi {

SyncStatusService::SyncStatusService(std::shared_ptr<SyncTimers> timers, QObject* parent)
    : QObject(parent), _timers(std::move(timers)) {}

SyncStatusService::~SyncStatusService() { stopRecheck(); }

QString SyncStatusService::text(SyncStatus status) {
    switch (status) {
        case SyncStatus::degraded: return QStringLiteral("degraded");
        case SyncStatus::offline: return QStringLiteral("offline");
        case SyncStatus::connected: break;
    }
    return QStringLiteral("connected");
}

QString SyncStatusService::statusText() const { return text(_status); }

void SyncStatusService::onSocketDisconnected() {
    // A second drop before a reconnect measures from the first.
    if (!_disconnectedAt) _disconnectedAt = _timers->nowMs();
    if (!_recheck) _recheck = _timers->start(kRecheckMs, true, [this] { evaluate(); });
    evaluate();
}

void SyncStatusService::onSocketConnected() {
    _disconnectedAt.reset();
    setStatus(SyncStatus::connected);
    stopRecheck();
}

void SyncStatusService::stopRecheck() {
    // An id of 0 means no re-check is running, so calling this twice, or from the destructor, does
    // no harm.
    if (_recheck) _timers->cancel(_recheck);
    _recheck = 0;
}

void SyncStatusService::evaluate() {
    if (!_disconnectedAt) return setStatus(SyncStatus::connected);
    const qint64 down = _timers->nowMs() - *_disconnectedAt;
    // Each limit belongs to the worse state: 29 999 ms is connected, 30 000 degraded, 300 000
    // offline.
    if (down >= kOfflineAfterMs) return setStatus(SyncStatus::offline);
    setStatus(down < kDegradedAfterMs ? SyncStatus::connected : SyncStatus::degraded);
}

void SyncStatusService::setStatus(SyncStatus status) {
    if (status == _status) return;
    _status = status;
    Q_EMIT statusChanged();
}

}  // namespace korvi
