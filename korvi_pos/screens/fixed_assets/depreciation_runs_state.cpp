/*
 * Pages through the stored depreciation runs and opens the journal entry behind one of them. load
 * reads a page into _runs and completes _names for the users in it; rows then builds the display
 * values from these two without another query. next and previous shift the page and load again.
 * Setting the provider reads nothing, so load has to be called after it.
 */
#include "korvi_pos/screens/fixed_assets/depreciation_runs_state.h"

#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/finance/finance_support.h"
#include "korvi_pos/screens/finance/journal_entry_view_state.h"
#include "korvi_pos/screens/fixed_assets/depreciation_run_state.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/fixed_assets/depreciation_run_helper.h"
#include "korvi_shared/ledger/journal_entry_helper.h"
#include "korvi_shared/device/user_helper.h"
#include "korvi_shared/utils/app_log.h"

namespace korvi {

QObject* DepreciationRunsState::providerObject() const { return _provider.data(); }

void DepreciationRunsState::setProviderObject(QObject* provider) {
    _provider = qobject_cast<AppProvider*>(provider);
    Q_EMIT changed();
}

QString DepreciationRunsState::yearMonth(qint64 year, qint64 month) {
    // The month is padded to two digits: 2025 and 3 give "2025-03".
    return QStringLiteral("%1-%2").arg(year).arg(month, 2, 10, QLatin1Char('0'));
}

QVariantList DepreciationRunsState::rows() const {
    QVariantList out;
    for (const DepreciationRun& run : _runs) {
        // Cuts the local time to minutes: "2025-03-31T14:05:09" becomes "2025-03-31 14:05".
        const QString at = QString::fromStdString(run.runAt.toLocal().toIso()).left(16).replace(QLatin1Char('T'), QLatin1Char(' '));
        out.append(QVariantMap{{QStringLiteral("yearMonth"), yearMonth(run.year, run.month)},
                               {QStringLiteral("runAt"), at},
                               {QStringLiteral("user"), _names.value(run.runByUser, run.runByUser)},
                               {QStringLiteral("assets"), run.assetCount},
                               {QStringLiteral("amount"), DepreciationRunState::money(run.totalAmount)}});
    }
    return out;
}

void DepreciationRunsState::load() {
    DatabaseService* db = databaseOf(_provider);
    if (!db) return;
    try {
        // The offset skips the earlier pages: page 3 starts after 30 runs.
        _runs = db->depreciationRunHelper->findDepreciationRuns(kPageSize, (_page - 1) * kPageSize);
    } catch (const std::exception& e) {
        appLogError(QStringLiteral("depreciation"), QString::fromUtf8(e.what()));
        // Without this, the rows of the page shown before would appear under the new page number.
        // An empty page also makes hasNext false.
        _runs.clear();
    }
    for (const DepreciationRun& run : _runs) {
        if (_names.contains(run.runByUser)) continue;
        ++_lookups;
        QString name = run.runByUser;
        try {
            if (const auto user = db->userHelper->findUser(run.runByUser)) name = user->name;
        } catch (const std::exception&) {
            // Shown by its id.
        }
        // Stored even when nobody was found or the lookup threw: the id then serves as the name,
        // and later pages do not ask for that user again.
        _names.insert(run.runByUser, name);
    }
    Q_EMIT changed();
}

void DepreciationRunsState::next() {
    // A full page is the only sign of more, so with exactly 30 runs Next still leads from page 2
    // to an empty page 3.
    if (!hasNext()) return;
    ++_page;
    load();
}

void DepreciationRunsState::previous() {
    if (!hasPrevious()) return;
    --_page;
    load();
}

bool DepreciationRunsState::showEntry(QObject* view, int row) {
    auto* entryView = qobject_cast<JournalEntryViewState*>(view);
    DatabaseService* db = databaseOf(_provider);
    // The row counts within the loaded page, not the whole history, and must be in range before it
    // indexes _runs.
    if (!entryView || !db || row < 0 || row >= int(_runs.size())) return false;
    const QString id = _runs[std::size_t(row)].journalEntryId;
    auto entry = db->journalEntryHelper->findJournalEntry(id);
    if (!entry) {
        Q_EMIT message(QStringLiteral("Journal entry not found."), QStringLiteral("red"));
        return false;
    }
    // The lines come from a separate query and have to be in place before the entry is handed to
    // the view.
    entry->lines = db->journalEntryHelper->loadLinesFor(id);
    entryView->show(*entry, QStringLiteral("depreciation"), QStringLiteral("#546E7A"));
    return true;
}

}  // namespace korvi
