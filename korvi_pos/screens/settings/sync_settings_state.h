#pragma once
// The sync status page: when the automatic pass last completed, how many queued changes wait and
// how many failed at least once, the cloud's records the ledger refused, and "Sync now". A one-second ticker only redraws the age; the
// counts are recounted when the page opens, around "Sync now" and after each automatic pass.
#include "korvi_pos/screens/settings/settings_page_state.h"
#include "korvi_pos/screens/settings/sync_status_source.h"

#include <QCoro/QCoroTask>
#include <QTimer>

#include <functional>
#include <memory>

namespace korvi {

class SyncSettingsState : public SettingsPageState {
    Q_OBJECT
    Q_PROPERTY(QString lastSyncText READ lastSyncText NOTIFY ticked)
    Q_PROPERTY(qint64 pendingCount READ pendingCount NOTIFY changed)
    Q_PROPERTY(qint64 failedCount READ failedCount NOTIFY changed)
    Q_PROPERTY(bool pendingOk READ pendingOk NOTIFY changed)
    Q_PROPERTY(bool failedOk READ failedOk NOTIFY changed)
    Q_PROPERTY(bool syncing READ syncing NOTIFY changed)
    // The cloud's records the ledger refused, each as its reason, newest first.
    Q_PROPERTY(QStringList refusedRecords READ refusedRecords NOTIFY changed)
public:
    static constexpr int kTickMs = 1000;

    explicit SyncSettingsState(QObject* parent = nullptr);

    // The device's sync service unless a test gives its own source (before the provider).
    void setSource(std::shared_ptr<SyncStatusSource> source) { _source = std::move(source); }
    void setClock(std::function<DateTime()> clock) { _clock = std::move(clock); }

    QString lastSyncText() const;
    qint64 pendingCount() const;
    qint64 failedCount() const;
    bool pendingOk() const { return pendingCount() <= 0; }
    bool failedOk() const { return failedCount() <= 0; }
    bool syncing() const { return _syncing; }
    QStringList refusedRecords() const { return _refused; }

    // "Never" without a pass; else the age in whole seconds, minutes, hours or days ("59s", "1m").
    static QString formatLastSynced(const std::optional<DateTime>& lastPass, const DateTime& now);

    Q_INVOKABLE void syncNow();
    QCoro::Task<void> runSyncNow();
    // One tick of the ticker (public so a test can step it).
    void tick();

Q_SIGNALS:
    void changed();
    void ticked();

protected:
    void providerReady() override;

private:
    void recount();

    std::shared_ptr<SyncStatusSource> _source;
    std::function<DateTime()> _clock;
    std::optional<DateTime> _countedPass;
    QTimer _ticker;
    bool _syncing = false;
    QStringList _refused;
};

}  // namespace korvi
