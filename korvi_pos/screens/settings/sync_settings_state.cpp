/*
 * Feeds the sync status page from a SyncStatusSource: the age of the last pass, the counts and the
 * refused records. Once the provider is ready, a ticker refreshes the age and watches for a newly
 * finished pass, which triggers a recount. A manual sync runs as a coroutine that may outlive the
 * page, and _syncing keeps a second one from starting meanwhile.
 */
#include "korvi_pos/screens/settings/sync_settings_state.h"

#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/utils/app_log.h"
#include "korvi_shared/sync/refused_records.h"

#include <QColor>
#include <QPointer>

namespace korvi {

SyncSettingsState::SyncSettingsState(QObject* parent) : SettingsPageState(parent) {
    _ticker.setInterval(kTickMs);
    connect(&_ticker, &QTimer::timeout, this, &SyncSettingsState::tick);
}

void SyncSettingsState::providerReady() {
    // A source given beforehand is kept; otherwise one is made over the device's service.
    if (!_source && database()) _source = std::make_shared<ServiceSyncStatus>(database()->syncService());
    if (!_source) return;
    // Noted now because the recount below covers this pass; the ticker then reacts only to a
    // different one.
    _countedPass = _source->lastPassAt();
    _ticker.start();
    // After the first frame, so opening the page never waits on the count.
    QTimer::singleShot(0, this, &SyncSettingsState::recount);
}

QString SyncSettingsState::lastSyncText() const {
    return formatLastSynced(_source ? _source->lastPassAt() : std::nullopt, _clock ? _clock() : DateTime::now());
}

qint64 SyncSettingsState::pendingCount() const { return _source ? _source->pendingCount() : 0; }

qint64 SyncSettingsState::failedCount() const { return _source ? _source->failedCount() : 0; }

// Each unit is cut down, not rounded: 3599 s gives "59m", 3600 s "1h", and 90000 s is 25 hours, so
// "1d".
QString SyncSettingsState::formatLastSynced(const std::optional<DateTime>& lastPass, const DateTime& now) {
    if (!lastPass) return logicText("neverSynced", QStringLiteral("Never"));
    // Truncated toward zero: a pass "in the future" (clock set back) shows negative seconds.
    const qint64 seconds = (now.epochMicros() - lastPass->epochMicros()) / 1000000;
    if (seconds < 60) return QString::number(seconds) + QLatin1Char('s');
    const qint64 minutes = seconds / 60;
    if (minutes < 60) return QString::number(minutes) + QLatin1Char('m');
    const qint64 hours = minutes / 60;
    if (hours < 24) return QString::number(hours) + QLatin1Char('h');
    return QString::number(hours / 24) + QLatin1Char('d');
}

void SyncSettingsState::recount() {
    if (!_source) return;
    _source->refreshCounts();
    _refused.clear();
    try {
        if (DatabaseService* db = database())
            for (const RefusedRecord& r : RefusedRecords::list(db->database())) _refused << r.reason;
    } catch (const std::exception& e) {
        // A failed read of the refused records is only logged; the fresh counts are still
        // announced below.
        appLogError(QStringLiteral("settings.syncRefused"), QString::fromUtf8(e.what()));
    }
    Q_EMIT changed();
}

void SyncSettingsState::tick() {
    // An automatic pass ended since the last count: count once more, not on every tick.
    if (_source && _source->lastPassAt() && !(_countedPass && _countedPass->sameAs(*_source->lastPassAt()))) {
        // Stored before counting, so the next tick finds the same pass and skips the recount.
        _countedPass = _source->lastPassAt();
        recount();
    }
    Q_EMIT ticked();
}

void SyncSettingsState::syncNow() {
    if (_syncing || !_source) return;
    QCoro::connect(runSyncNow(), this, [] {});
}

QCoro::Task<void> SyncSettingsState::runSyncNow() {
    // Checked here too, because this coroutine is public and can be started without syncNow.
    if (_syncing || !_source) co_return;
    QPointer<SyncSettingsState> self(this);
    // The local shared pointer keeps the source alive across the co_await even if the page is
    // destroyed.
    std::shared_ptr<SyncStatusSource> source = _source;
    _syncing = true;
    Q_EMIT changed();
    QString failure;
    try {
        source->refreshCounts();
        auto pass = source->syncAllTables();
        co_await pass;
        source->refreshCounts();
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
        appLogError(QStringLiteral("settings.syncNow"), failure);
    }
    // The page may have gone during the wait; no member may be touched before this check.
    if (!self) co_return;
    _syncing = false;
    Q_EMIT changed();
    if (!failure.isEmpty()) {
        report(failure, QStringLiteral("warning"), 0, QColor(0xE6, 0x51, 0x00));  // dark orange
    }
}

}  // namespace korvi
