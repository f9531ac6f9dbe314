#pragma once
// The push connection's health for the shell's status chip: a drop shorter than 30 s still counts
// as connected, up to 300 s as degraded, longer as offline. Re-checked every 5 s while down.
#include "korvi_shared/sync/sync_timers.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace korvi {

enum class SyncStatus { connected, degraded, offline };

class SyncStatusService : public QObject {
    Q_OBJECT
    // "connected", "degraded" or "offline": what the chip reads.
    Q_PROPERTY(QString status READ statusText NOTIFY statusChanged)
public:
    static constexpr qint64 kDegradedAfterMs = 30'000;
    static constexpr qint64 kOfflineAfterMs = 300'000;
    static constexpr qint64 kRecheckMs = 5'000;

    explicit SyncStatusService(std::shared_ptr<SyncTimers> timers, QObject* parent = nullptr);
    ~SyncStatusService() override;

    void onSocketDisconnected();
    void onSocketConnected();
    SyncStatus status() const { return _status; }
    QString statusText() const;
    static QString text(SyncStatus status);

Q_SIGNALS:
    // Each change, once (no replay: a new listener reads status first).
    void statusChanged();

private:
    void evaluate();
    void setStatus(SyncStatus status);
    void stopRecheck();

    std::shared_ptr<SyncTimers> _timers;
    SyncStatus _status = SyncStatus::connected;
    std::optional<qint64> _disconnectedAt;
    SyncTimers::Id _recheck = 0;
};

}  // namespace korvi
