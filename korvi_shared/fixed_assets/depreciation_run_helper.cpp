#include "korvi_shared/fixed_assets/depreciation_run_helper.h"

#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/database/database_service.h"
#include "korvi_shared/ledger/account_helper.h"
#include "korvi_shared/ledger/financial_period_helper.h"
#include "korvi_shared/fixed_assets/fixed_asset_helper.h"
#include "korvi_shared/database/query_pieces.h"
#include "korvi_shared/ledger/journal_entry_helper.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/sync/sync_service.h"
#include "korvi_shared/utils/bson_id.h"
#include "korvi_shared/utils/financial_period_database.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace korvi {
namespace {

struct AccountRef {
    QString no;
    QString name;
};

QString monthText(int year, int month) {
    return QStringLiteral("%1-%2").arg(year, 4, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0'));
}

}  // namespace

DepreciationRunHelper::DepreciationRunHelper(SqliteDatabase& db, DatabaseService& service)
    : _db(db), _service(service) {}

double DepreciationRunHelper::monthlyCharge(const FixedAsset& asset) {
    const double base = asset.acquisitionCost - asset.salvageValue;
    if (!(asset.usefulLifeMonths > 0) || !(base > 0)) return 0;
    const double monthly = base / double(asset.usefulLifeMonths);
    const double remaining = base - asset.accumulatedDepreciation;
    // Summing a charge like 1000 / 6 month by month leaves a remainder of ~1e-13 after the last
    // month: that is rounding dust, not another month of depreciation.
    if (!(remaining > base * 1e-9)) return 0;
    return remaining > monthly ? monthly : remaining;  // the last month takes the rest
}

std::vector<DepreciationScheduleRow> DepreciationRunHelper::plannedSchedule(const FixedAsset& asset) {
    const qint64 limit = std::clamp<qint64>(2 * asset.usefulLifeMonths, 1, kMaxScheduleRows);
    const double base = asset.acquisitionCost - asset.salvageValue;
    const DateTime acquired = asset.acquisitionDate.toLocal();
    // Months counted from January of year 0: the month after the acquisition month.
    int monthIndex = acquired.year() * 12 + acquired.month();
    FixedAsset planned = asset;
    planned.accumulatedDepreciation = 0;
    std::vector<DepreciationScheduleRow> rows;
    for (qint64 i = 0; i < limit; ++i, ++monthIndex) {
        const double charge = monthlyCharge(planned);
        if (!(charge > 0)) break;
        planned.accumulatedDepreciation += charge;
        DepreciationScheduleRow row{monthIndex / 12, monthIndex % 12 + 1, charge, planned.accumulatedDepreciation,
                                    asset.acquisitionCost - planned.accumulatedDepreciation};
        // A remainder this small is rounding dust (see monthlyCharge): the plan ends at the salvage value.
        if (!(base - planned.accumulatedDepreciation > base * 1e-9)) {
            row.accumulated = base;
            row.bookValue = asset.salvageValue;
        }
        rows.push_back(row);
    }
    return rows;
}

double DepreciationRunHelper::chargeForMonth(const FixedAsset& asset, int year, int month) {
    const DateTime acquired = asset.acquisitionDate.toLocal();
    const qint64 index = qint64(year) * 12 + month - 1 - (qint64(acquired.year()) * 12 + acquired.month());
    if (index < 0 || index >= std::min<qint64>(2 * asset.usefulLifeMonths, kMaxScheduleRows)) return 0;
    const auto plan = plannedSchedule(asset);
    if (index >= qint64(plan.size())) return 0;
    const double left = monthlyCharge(asset);  // 0 once used up, else at most the monthly charge
    if (!(left > 0)) return 0;
    const double remaining = asset.acquisitionCost - asset.salvageValue - asset.accumulatedDepreciation;
    return std::min(plan[size_t(index)].charge, remaining);
}

bool DepreciationRunHelper::isMonthRunFor(const QString& assetId, int year, int month) {
    // A run stored before runs named their assets is known by its entry's lines; one whose entry
    // is not here (not yet received) is taken to have covered every asset, as such runs did.
    const std::string id = assetId.toStdString();
    return _db.cached("SELECT 1 FROM depreciation_runs r WHERE r.year = ? AND r.month = ? AND CASE"
                      " WHEN r.assetIds IS NOT NULL THEN EXISTS (SELECT 1 FROM json_each(r.assetIds) j WHERE j.value = ?)"
                      " ELSE NOT EXISTS (SELECT 1 FROM journal_entry_lines l WHERE l.journalEntryId = r.journalEntryId)"
                      " OR EXISTS (SELECT 1 FROM journal_entry_lines l WHERE l.journalEntryId = r.journalEntryId AND l.note = ?)"
                      " END LIMIT 1")
        .all(Json::array({year, month, id, id}))
        .size() > 0;
}

std::vector<DepreciationRunPreviewRow> DepreciationRunHelper::previewRun(int year, int month) {
    const DateTime monthStart = DateTime::fromCivil(year, month, 1);
    const DateTime monthAfter = month == 12 ? DateTime::fromCivil(year + 1, 1, 1) : DateTime::fromCivil(year, month + 1, 1);
    const DateTime now = DateTime::now();
    std::vector<DepreciationRunPreviewRow> rows;
    for (FixedAsset& asset : _service.fixedAssetHelper->findActiveAssets()) {
        if (!(asset.acquisitionDate < monthStart)) continue;  // acquired during or after the month
        const double amount = chargeForMonth(asset, year, month);
        if (!(amount > 0) || isMonthRunFor(*asset.id, year, month)) continue;
        const double monthly = (asset.acquisitionCost - asset.salvageValue) / double(asset.usefulLifeMonths);
        DepreciationRunPreviewRow row;
        row.monthsDone = monthly > 0 ? qint64(std::floor(asset.accumulatedDepreciation / monthly)) : 0;
        row.amount = amount;
        row.bookBefore = asset.acquisitionCost - asset.accumulatedDepreciation;
        row.bookAfter = row.bookBefore - amount;
        for (const auto& [y, m] : monthsDueBefore(asset, monthAfter, now)) row.dueMonths << monthText(y, m);
        row.asset = std::move(asset);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<std::pair<int, int>> DepreciationRunHelper::monthsDueBefore(const FixedAsset& asset, const DateTime& date,
                                                                        const DateTime& today) {
    std::vector<std::pair<int, int>> due;
    if (!(monthlyCharge(asset) > 0)) return due;
    const DateTime acquired = asset.acquisitionDate.toLocal(), until = date.toLocal();
    const int firstRunnable = (today.toLocal().year() - 2) * 12;
    const int from = std::max(acquired.year() * 12 + acquired.month(), firstRunnable);  // month after acquisition, 0-based
    const int to = until.year() * 12 + until.month() - 1;                                // the disposal's month, 0-based
    for (int m = from; m < to; ++m) {
        const int year = m / 12, month = m % 12 + 1;
        if (chargeForMonth(asset, year, month) > 0 && !isMonthRunFor(*asset.id, year, month)) due.emplace_back(year, month);
    }
    return due;
}

DepreciationRun DepreciationRunHelper::runDepreciation(int year, int month, const QString& userId,
                                                       const QString& userName) {
    const DateTime now = DateTime::now();
    // A later month's entry would be dated in the future.
    const DateTime today = now.toLocal();
    if (year * 12 + month > today.year() * 12 + today.month()) throw DepreciationStateError("future_month");
    DepreciationRun run;
    JournalEntry posted;
    {
        SqliteTransaction txn(_db);
        // Read under the write lock: assets a run committed meanwhile by another connection
        // covered are no longer due.
        const auto rows = previewRun(year, month);
        if (rows.empty()) {
            if (auto existing = findRunForMonth(year, month)) return *existing;
            throw DepreciationStateError("no_eligible_assets");
        }

        QHash<QString, AccountRef> accounts;
        auto lookUp = [&](const QString& id) {
            if (accounts.contains(id)) return;
            const auto account = _service.accountHelper->findAccount(id);
            accounts.insert(id, account ? AccountRef{account->accountNo, account->name} : AccountRef{});
        };
        for (const auto& row : rows) {
            lookUp(row.asset.deprExpenseAccountId);
            lookUp(row.asset.accumDeprAccountId);
        }

        JournalEntry entry;
        entry.createdAt = now;
        // No entry is dated outside the open periods: a month before them is caught up on the
        // first open day.
        const DateTime monthEnd = lastDayOfMonth(year, month);
        entry.date = FinancialPeriodHelper::postingDateOn(_db, monthEnd);
        const QString period = monthText(year, month);
        entry.note = entry.date.sameAs(monthEnd)
                         ? logicText("monthlyDepreciationNote", QStringLiteral("Monthly depreciation %1").arg(period), {period})
                         : logicText("catchUpDepreciationNote",
                                     QStringLiteral("Depreciation of %1, posted in the open period").arg(period), {period});
        entry.type = QStringLiteral("depreciation");
        entry.user = userId;
        entry.userName = userName;
        double total = 0;
        for (const auto& row : rows) {
            const AccountRef expense = accounts.value(row.asset.deprExpenseAccountId);
            const AccountRef accumulated = accounts.value(row.asset.accumDeprAccountId);
            // Both lines name their asset in the note: assets may share an expense account, and
            // an asset's postings are found by this note.
            entry.lines.push_back(JournalEntryLine::makeDebit(row.asset.deprExpenseAccountId, expense.name, expense.no,
                                                              row.amount, row.asset.id));
            entry.lines.push_back(JournalEntryLine::makeCredit(row.asset.accumDeprAccountId, accumulated.name,
                                                               accumulated.no, row.amount, row.asset.id));
            total += row.amount;
        }
        // The entry keeps the number it takes from the counter: journal numbers have no gaps.
        entry.serialNo = _service.journalEntryHelper->nextSerialNoInTxn();
        try {
            posted = _service.journalEntryHelper->createJournalEntryInTxn(entry, txn);
        } catch (const JournalEntryInvalid&) {
            throw DepreciationStateError("je_post_failed");
        }
        for (const auto& row : rows) _service.fixedAssetHelper->bumpAccumulatedDepreciation(*row.asset.id, row.amount);

        run.id = BsonId::generate();
        run.year = year;
        run.month = month;
        run.runAt = now;
        run.runByUser = userId;
        run.journalEntryId = posted.id.value_or(QString());
        run.assetCount = qint64(rows.size());
        run.assetIds = QStringList();
        for (const auto& row : rows) *run.assetIds << *row.asset.id;
        run.totalAmount = total;
        run.syncStatus = 0;
        run.lastModified = now;
        _db.insertRow("depreciation_runs", run.toMap());
        _service.syncService().markForSyncInTxn(QStringLiteral("depreciation_runs"), *run.id, SyncService::kCreate);
        txn.commit();
    }
    _service.journalEntryHelper->applyJournalEntryPostCommit(posted);
    return run;
}

std::optional<DepreciationRun> DepreciationRunHelper::findRunForMonth(int year, int month) {
    const auto rows = _db.cached("SELECT * FROM depreciation_runs WHERE year = ? AND month = ? ORDER BY runAt DESC, rowid DESC LIMIT 1")
                          .all(Json::array({year, month}));
    if (rows.empty()) return std::nullopt;
    return DepreciationRun::fromMap(rows.front());
}

std::vector<DepreciationRun> DepreciationRunHelper::findDepreciationRuns(int limit, int offset) {
    std::vector<DepreciationRun> runs;
    for (const Json& row : _db.query("SELECT * FROM depreciation_runs ORDER BY year DESC, month DESC LIMIT ? OFFSET ?",
                                     Json::array({limit, offset}))) {
        runs.push_back(DepreciationRun::fromMap(row));
    }
    return runs;
}

void DepreciationRunHelper::applyServerUpsert(const Json& server) {
    DepreciationRun received = DepreciationRun::fromServer(server);
    if (!received.id || received.id->isEmpty()) return;
    received.syncStatus = 1;
    Json row = received.toMap();
    const bool known = _db.queryOne("SELECT 1 FROM depreciation_runs WHERE id = ?", Json::array({received.id->toStdString()}))
                           .has_value();
    if (!known) {
        _db.insertRow("depreciation_runs", row);
        return;
    }
    row.erase("id");
    helpers::updateRow(_db, "depreciation_runs", row, "id = ?", Json::array({received.id->toStdString()}));
}

void DepreciationRunHelper::applyServerDelete(const QString& id) {
    _db.execute("DELETE FROM depreciation_runs WHERE id = ?", Json::array({id.toStdString()}));
}

}  // namespace korvi
