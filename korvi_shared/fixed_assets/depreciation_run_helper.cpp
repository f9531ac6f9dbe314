/*
 * Works out what an asset's straight-line depreciation is for a given month and posts it as a
 * journal entry. The plan is computed from cost, salvage value, life and acquisition date, then
 * capped by what the asset still holds. The stored runs tell which assets a month has already
 * covered, so a month can be run again for the rest. A preview joins the two, and posting
 * recomputes that preview inside its transaction, then writes the entry, the assets' totals, the
 * run and its sync mark together. Runs received from the cloud replace or remove rows here without
 * posting anything.
 */
#include "korvi_shared/fixed_assets/depreciation_run_helper.h"

#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/ledger/account_helper.h"
#include "korvi_shared/ledger/financial_period_helper.h"
#include "korvi_shared/fixed_assets/fixed_asset_helper.h"
#include "korvi_shared/database/query_pieces.h"
#include "korvi_shared/ledger/journal_entry_helper.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/sync/sync_service.h"
#include "korvi_shared/utils/bson_id.h"
#include "korvi_shared/ledger/financial_period_database.h"
#include "korvi_shared/utils/money.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace korvi {
namespace {

// An account's number and name as copied onto the entry's lines; both stay empty when the account
// is not found.
struct AccountRef {
    QString no;
    QString name;
};

// Pads both parts with zeros, so year 2024 and month 3 give "2024-03".
QString monthText(int year, int month) {
    return QStringLiteral("%1-%2").arg(year, 4, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0'));
}

}  // namespace

DepreciationRunHelper::DepreciationRunHelper(SqliteDatabase& db, DatabaseService& service)
    : _db(db), _service(service) {}

namespace {

// In cents: what is to be depreciated, and the month's charge rounded once (halves away from 0).
qint64 baseCents(const FixedAsset& asset) {
    return money::toCents(asset.acquisitionCost) - money::toCents(asset.salvageValue);
}
// Adding half the divisor before an integer division rounds to the nearest cent: 1,000.00 over 36
// months is (200000 + 36) / 72 = 2778, or 27.78. A half goes up: 5 cents over 2 months gives 12 /
// 4 = 3. The guard keeps a zero life out of the division and a negative base out of the rounding.
qint64 monthlyCents(const FixedAsset& asset) {
    const qint64 base = baseCents(asset);
    if (!(asset.usefulLifeMonths > 0) || base <= 0) return 0;
    return (2 * base + asset.usefulLifeMonths) / (2 * asset.usefulLifeMonths);
}
// Never negative: an asset depreciated past its base, or with a salvage value above its cost, has
// 0 left.
qint64 remainingCents(const FixedAsset& asset) {
    return std::max<qint64>(0, baseCents(asset) - money::toCents(asset.accumulatedDepreciation));
}

}  // namespace

// Looks at no date, unlike chargeForMonth. With 900.00 to depreciate over 36 months the share is
// 25.00, but once 890.00 is posted the charge is the remaining 10.00.
double DepreciationRunHelper::monthlyCharge(const FixedAsset& asset) {
    const qint64 remaining = remainingCents(asset);
    if (!(asset.usefulLifeMonths > 0) || remaining <= 0) return 0;
    return money::fromCents(std::min(monthlyCents(asset), remaining));
}

// 100.00 over 3 months with no salvage gives 33.33, 33.33 and 33.34. The plan can also end before
// the life does when the share is rounded up: 2.00 over 300 months is charged at 1 cent, so it
// stops after 200 rows. A life or base of zero or less gives no rows.
std::vector<DepreciationScheduleRow> DepreciationRunHelper::plannedSchedule(const FixedAsset& asset) {
    const qint64 life = asset.usefulLifeMonths;
    // A life longer than the cap never reaches its last month here, so such a plan stops at the
    // cap with part of the base still uncharged.
    const qint64 limit = std::min<qint64>(life, kMaxScheduleRows);
    const qint64 base = baseCents(asset), monthly = monthlyCents(asset);
    const qint64 cost = money::toCents(asset.acquisitionCost);
    const DateTime acquired = asset.acquisitionDate.toLocal();
    // Months counted from January of year 0: the month after the acquisition month.
    int monthIndex = acquired.year() * 12 + acquired.month();
    std::vector<DepreciationScheduleRow> rows;
    qint64 accumulated = 0;
    for (qint64 i = 0; i < limit && accumulated < base; ++i, ++monthIndex) {
        // Each month rounded once; the last month of the life takes what is left, so the months
        // add up to cost − salvage to the cent.
        const qint64 charge = i == life - 1 ? base - accumulated : std::min(monthly, base - accumulated);
        accumulated += charge;
        // The index is 0-based by month, so the year is the quotient and the month the remainder
        // plus 1. An acquisition in December 2023 starts at 2023 * 12 + 12 = 24288, which is year
        // 2024, month 1.
        rows.push_back({monthIndex / 12, monthIndex % 12 + 1, money::fromCents(charge), money::fromCents(accumulated),
                        money::fromCents(cost - accumulated)});
    }
    return rows;
}

// Combines the plan, which ignores what was posted, with the asset's stored accumulated
// depreciation, which limits the charge. It does not check whether the month was already run;
// callers ask isMonthRunFor for that.
double DepreciationRunHelper::chargeForMonth(const FixedAsset& asset, int year, int month) {
    const DateTime acquired = asset.acquisitionDate.toLocal();
    // Position in the plan, 0 being the month after acquisition. Acquired in November 2023 and
    // asked for January 2024: 24288 - 24287 = 1, the second month. The acquisition month itself
    // gives -1 and is refused below. The local date is used here as in plannedSchedule, so that
    // both count from the same month.
    const qint64 index = qint64(year) * 12 + month - 1 - (qint64(acquired.year()) * 12 + acquired.month());
    if (index < 0 || index >= std::min<qint64>(asset.usefulLifeMonths, kMaxScheduleRows)) return 0;
    const qint64 remaining = remainingCents(asset);
    if (remaining <= 0) return 0;
    // The last month takes the rest of what the asset holds, whatever earlier months posted.
    if (index == asset.usefulLifeMonths - 1) return money::fromCents(remaining);
    const auto plan = plannedSchedule(asset);
    // A plan whose share was rounded up is shorter than the life, so an index within the life can
    // still lie past its end.
    if (index >= qint64(plan.size())) return 0;
    return money::fromCents(std::min(money::toCents(plan[size_t(index)].charge), remaining));
}

bool DepreciationRunHelper::isMonthRunFor(const QString& assetId, int year, int month) {
    // A run stored before runs named their assets is known by its entry's lines; one whose entry
    // is not here (not yet received) is taken to have covered every asset, as such runs did.
    const std::string id = assetId.toStdString();
    // The id is bound twice, once for each branch of the CASE. The older branch compares it with
    // the line's note, which works because runDepreciation writes the asset id there. An empty but
    // non-null list covers no asset, whereas a null one falls back to the entry's lines.
    return _db.cached("SELECT 1 FROM depreciation_runs r WHERE r.year = ? AND r.month = ? AND CASE"
                      " WHEN r.assetIds IS NOT NULL THEN EXISTS (SELECT 1 FROM json_each(r.assetIds) j WHERE j.value = ?)"
                      " ELSE NOT EXISTS (SELECT 1 FROM journal_entry_lines l WHERE l.journalEntryId = r.journalEntryId)"
                      " OR EXISTS (SELECT 1 FROM journal_entry_lines l WHERE l.journalEntryId = r.journalEntryId AND l.note = ?)"
                      " END LIMIT 1")
        .all(Json::array({year, month, id, id}))
        .size() > 0;
}

// Writes nothing, so it serves both for display and as the list that runDepreciation posts from.
// Amounts are in whole cents, as chargeForMonth returns them.
std::vector<DepreciationRunPreviewRow> DepreciationRunHelper::previewRun(int year, int month) {
    const DateTime monthStart = DateTime::fromCivil(year, month, 1);
    // December rolls over to January of the next year, as there is no month 13 to build a date
    // from.
    const DateTime monthAfter = month == 12 ? DateTime::fromCivil(year + 1, 1, 1) : DateTime::fromCivil(year, month + 1, 1);
    const DateTime now = DateTime::now();
    std::vector<DepreciationRunPreviewRow> rows;
    // Taken by non-const reference so that the asset can be moved into its row at the end of the
    // loop.
    for (FixedAsset& asset : _service.fixedAssetHelper->findActiveAssets()) {
        if (!(asset.acquisitionDate < monthStart)) continue;  // acquired during or after the month
        const double amount = chargeForMonth(asset, year, month);
        // The amount is tested first, so the database is asked only about assets that have
        // something to charge.
        if (!(amount > 0) || isMonthRunFor(*asset.id, year, month)) continue;
        // The division needs a positive life, which holds here because chargeForMonth gives 0
        // otherwise and such assets were skipped above.
        const double monthly = (asset.acquisitionCost - asset.salvageValue) / double(asset.usefulLifeMonths);
        DepreciationRunPreviewRow row;
        row.monthsDone = monthly > 0 ? qint64(std::floor(asset.accumulatedDepreciation / monthly)) : 0;
        row.amount = amount;
        // Book value counts from the full cost, salvage included, so a fully depreciated asset
        // ends at its salvage value rather than at 0.
        const qint64 before = money::toCents(asset.acquisitionCost) - money::toCents(asset.accumulatedDepreciation);
        row.bookBefore = money::fromCents(before);
        row.bookAfter = money::fromCents(before - money::toCents(amount));
        // The bound is exclusive, so passing the month after keeps the previewed month in the
        // list. This must come before the move below, which empties the asset it reads.
        for (const auto& [y, m] : monthsDueBefore(asset, monthAfter, now)) row.dueMonths << monthText(y, m);
        row.asset = std::move(asset);
        rows.push_back(std::move(row));
    }
    return rows;
}

// Returns the months in ascending order, which firstMonthDue relies on. The asset needs an id,
// since it is dereferenced to look up the runs.
std::vector<std::pair<int, int>> DepreciationRunHelper::monthsDueBefore(const FixedAsset& asset, const DateTime& date,
                                                                        const DateTime& today) {
    std::vector<std::pair<int, int>> due;
    if (!(asset.usefulLifeMonths > 0) || remainingCents(asset) <= 0) return due;
    const DateTime acquired = asset.acquisitionDate.toLocal(), until = date.toLocal();
    // January two years before today, on the same 0-based scale: in 2025 this is 2023 * 12, and
    // earlier months are left out however long they have been unposted.
    const int firstRunnable = (today.toLocal().year() - 2) * 12;
    const int from = std::max(acquired.year() * 12 + acquired.month(), firstRunnable);  // month after acquisition, 0-based
    const int to = until.year() * 12 + until.month() - 1;                                // the disposal's month, 0-based
    // The month of the given date is excluded: for any day in March 2025 the last month examined
    // is February 2025.
    for (int m = from; m < to; ++m) {
        const int year = m / 12, month = m % 12 + 1;
        if (chargeForMonth(asset, year, month) > 0 && !isMonthRunFor(*asset.id, year, month)) due.emplace_back(year, month);
    }
    return due;
}

// Throws DepreciationStateError when the month cannot be run or the entry is refused. Calling it
// again for a month already posted for every due asset gives back the stored run, so a repeated
// call does not charge twice.
DepreciationRun DepreciationRunHelper::runDepreciation(int year, int month, const QString& userId,
                                                       const QString& userName) {
    const DateTime now = DateTime::now();
    // A month not yet ended (before its last day) would post an entry dated in the future.
    if (!isMonthRunnable(year, month, now)) throw DepreciationStateError("future_month");
    // Declared outside the block because both are needed after the transaction has ended.
    DepreciationRun run;
    JournalEntry posted;
    {
        SqliteTransaction txn(_db);
        // Read under the write lock: assets a run committed meanwhile by another connection
        // covered are no longer due.
        const auto rows = previewRun(year, month);
        // Nothing due has two meanings: a stored run shows the month was handled, while without
        // one there was no asset to charge.
        if (rows.empty()) {
            if (auto existing = findRunForMonth(year, month)) return *existing;
            throw DepreciationStateError("no_eligible_assets");
        }

        // Assets often share accounts, so each account id is looked up once. An unknown one is
        // remembered as blank, and its lines still carry the account id.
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
        qint64 totalCents = 0;
        // Each asset adds a debit and a credit of the same amount, which keeps the entry balanced
        // however many assets it holds.
        for (const auto& row : rows) {
            const AccountRef expense = accounts.value(row.asset.deprExpenseAccountId);
            const AccountRef accumulated = accounts.value(row.asset.accumDeprAccountId);
            // Both lines name their asset in the note: assets may share an expense account, and
            // an asset's postings are found by this note.
            entry.lines.push_back(JournalEntryLine::makeDebit(row.asset.deprExpenseAccountId, expense.name, expense.no,
                                                              row.amount, row.asset.id));
            entry.lines.push_back(JournalEntryLine::makeCredit(row.asset.accumDeprAccountId, accumulated.name,
                                                               accumulated.no, row.amount, row.asset.id));
            totalCents += money::toCents(row.amount);
        }
        // The entry keeps the number it takes from the counter: journal numbers have no gaps.
        entry.serialNo = _service.journalEntryHelper->nextSerialNoInTxn();
        // A refused entry leaves the block before the assets or the run are written and before the
        // commit.
        try {
            posted = _service.journalEntryHelper->createJournalEntryInTxn(entry, txn);
        } catch (const JournalEntryInvalid&) {
            throw DepreciationStateError("je_post_failed");
        }
        // Adds the same amounts as the entry's lines, so the assets' totals and the ledger move
        // together. Without this step later months would be capped by an outdated remainder.
        for (const auto& row : rows) _service.fixedAssetHelper->bumpAccumulatedDepreciation(*row.asset.id, row.amount);

        run.id = BsonId::generate();
        run.year = year;
        run.month = month;
        run.runAt = now;
        run.runByUser = userId;
        run.journalEntryId = posted.id.value_or(QString());
        run.assetCount = qint64(rows.size());
        // The list has to be set before it is filled, as the optional starts empty. Stored as
        // null, the run would be matched by its entry's lines instead of by this list.
        run.assetIds = QStringList();
        for (const auto& row : rows) *run.assetIds << *row.asset.id;
        // The sum of the lines posted, each already in whole cents.
        run.totalAmount = money::fromCents(totalCents);
        run.syncStatus = 0;
        run.lastModified = now;
        _db.insertRow("depreciation_runs", run.toMap());
        _service.syncService().markForSyncInTxn(QStringLiteral("depreciation_runs"), *run.id, SyncService::kCreate);
        txn.commit();
    }
    // Runs once the entry is committed, so it is not reached when the transaction fails or an
    // existing run is returned.
    _service.journalEntryHelper->applyJournalEntryPostCommit(posted);
    return run;
}

// On 30 April April itself may be run, on 29 April only March and earlier. Both months are put on
// one scale by the same formula, so only their order matters and the year change needs no special
// case.
bool DepreciationRunHelper::isMonthRunnable(int year, int month, const DateTime& now) {
    const DateTime today = now.toLocal();
    const int asked = year * 12 + month, current = today.year() * 12 + today.month();
    return asked < current || (asked == current && today.day() == lastDayOfMonth(year, month).toLocal().day());
}

std::optional<std::pair<int, int>> DepreciationRunHelper::firstMonthDue(const DateTime& now) {
    const DateTime today = now.toLocal();
    // Up to the last month that may be run today: this one on its last day, else the one before.
    const DateTime until = isMonthRunnable(today.year(), today.month(), now)
                               ? (today.month() == 12 ? DateTime::fromCivil(today.year() + 1, 1, 1)
                                                      : DateTime::fromCivil(today.year(), today.month() + 1, 1))
                               : DateTime::fromCivil(today.year(), today.month(), 1);
    std::optional<std::pair<int, int>> first;
    for (const FixedAsset& asset : _service.fixedAssetHelper->findActiveAssets()) {
        const auto due = monthsDueBefore(asset, until, now);
        // The front is the asset's earliest due month, and pairs compare by year first, so {2024,
        // 12} comes before {2025, 1}.
        if (!due.empty() && (!first || due.front() < *first)) first = due.front();
    }
    return first;
}

std::optional<DepreciationRun> DepreciationRunHelper::findRunForMonth(int year, int month) {
    // When two runs share the same runAt, the one with the higher rowid is taken.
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

// Stores the run row alone: the entry and the assets' accumulated depreciation are not touched
// here, and nothing is queued for sending back. A record without an id is ignored.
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
    // The id is the key of the update and must not be among the columns it sets.
    row.erase("id");
    helpers::updateRow(_db, "depreciation_runs", row, "id = ?", Json::array({received.id->toStdString()}));
}

// After this isMonthRunFor no longer finds the month through this run; the assets' accumulated
// depreciation is left as it is.
void DepreciationRunHelper::applyServerDelete(const QString& id) {
    _db.execute("DELETE FROM depreciation_runs WHERE id = ?", Json::array({id.toStdString()}));
}

}  // namespace korvi
