/*
 * Keeps the shop's financial periods in the `financial_periods` table: creates the first one,
 * closes periods with their balances and totals, opens the next, and decides where a dated entry
 * may be posted. A period's balances are its opening balances plus the journal movements inside
 * its dates, rolled up to the account groups. Closing stores them, and the next period opens with
 * them. The device's `lastClosing` tells where the next period starts, so it moves in the same
 * transaction as each period created here. Local writes reset `syncStatus` to 0 and notify the
 * listener, while rows from the server are stored with 1 and without notice.
 */
#include "korvi_shared/ledger/financial_period_helper.h"

#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/database/database_console.h"
#include "korvi_shared/database/database_listener.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/device/device_helper.h"
#include "korvi_shared/database/query_pieces.h"
#include "korvi_shared/ledger/journal_entry_helper.h"
#include "korvi_shared/ledger/ledger_totals.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/utils/bson_id.h"
#include "korvi_shared/ledger/chart_of_accounts.h"
#include "korvi_shared/ledger/financial_period_database.h"
#include "korvi_shared/utils/money.h"

#include <QSet>

#include <algorithm>
#include <array>
#include <cmath>

namespace korvi {
namespace {

// The line's account and every group above it, each in its own sense.
void addMovementsOn(SqliteDatabase& db, const AccountCache& chart, FinancialPeriod::BalanceMap& balances,
                    const std::optional<DateTime>& from, const DateTime& toExclusive) {
    LedgerTotals totals(db);
    // The roll-up credits a line to its groups as well, so group balances stay equal to their
    // accounts' sums; an account not yet in `balances` starts from 0.
    const auto moved = LedgerTotals::rollUpByNo(chart, totals.movements(from, toExclusive));
    for (auto it = moved.constBegin(); it != moved.constEnd(); ++it) balances[it.key()] += it.value();
}

bool classOf(const QString& accountNo, char digit) { return !accountNo.isEmpty() && accountNo.front() == QLatin1Char(digit); }

}  // namespace

FinancialPeriodHelper::FinancialPeriodHelper(SqliteDatabase& db, DatabaseService& service) : _db(db), _service(service) {}

// Runs `fn` in a transaction and passes its result or exception on. Calls nest: closePeriod runs
// createNextPeriod inside its own, so the database's transaction must accept being entered again.
template <typename Fn>
auto FinancialPeriodHelper::atomically(Fn&& fn) -> decltype(fn()) {
    try {
        return _db.transaction(std::forward<Fn>(fn));
    } catch (...) {
        // A rollback restores the rows but not the device held in memory, so it is read again;
        // otherwise a `lastClosing` that was never committed could stay in use.
        _service.device = _service.deviceHelper->getDevice();
        throw;
    }
}

// Without a device nothing is created. If periods exist, the result can still be empty, namely
// when no open one holds the present moment. Failures are logged and also come back as empty, so
// the caller can't tell these cases apart.
std::optional<FinancialPeriod> FinancialPeriodHelper::initializeFinancialPeriodSystem() {
    try {
        if (!_service.deviceHelper->getDevice()) return std::nullopt;
        if (!findFinancialPeriods({}, QStringLiteral("startDate DESC"), 1).empty()) return getCurrentFinancialPeriod();
        return createDefaultFinancialPeriod();
    } catch (const std::exception& e) {
        databaseConsole(QStringLiteral("Error initializing financial period system: ") + QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

FinancialPeriod::BalanceMap FinancialPeriodHelper::defaultOpeningBalances() const {
    // The first period's close takes in every line already posted, whatever its date, so the
    // stored balances open it less what those lines explain.
    LedgerTotals totals(_db);
    // With no bounds on either side this sums every movement. An account at 500 with 120 already
    // posted opens at 380, and the first close adds the 120 again to reach 500. Going through
    // cents drops the binary remainders of the subtraction.
    const auto posted = LedgerTotals::rollUpByNo(_service.accounts, totals.movements(std::nullopt, std::nullopt));
    FinancialPeriod::BalanceMap balances;
    for (const Account& a : _service.accounts) balances[a.accountNo] = money::fromCents(money::toCents(a.balance - posted.value(a.accountNo, 0.0)));
    // These accounts open at 0 whatever the chart says, and get an entry even if the chart has
    // none. This must come after the loop above, which would overwrite it.
    for (const char* no : {system_accounts::kOpeningBalanceFixedAssets, system_accounts::kDebtors,
                           system_accounts::kOpeningBalanceAssets, system_accounts::kCreditors,
                           system_accounts::kOpeningBalanceCapital}) {
        balances[QString::fromUtf8(no)] = 0;
    }
    for (auto& [no, amount] : balances) {
        // Classes 4 and 5, revenue and expenses, start the books at 0, so that the first period's
        // result comes from its own movements.
        if (classOf(no, '4') || classOf(no, '5')) amount = 0;
    }
    return balances;
}

// Throws when the device is missing or any period exists, since a second "first" period would take
// in the same early lines again.
FinancialPeriod FinancialPeriodHelper::createDefaultFinancialPeriod() {
    const auto device = _service.deviceHelper->getDevice();
    if (!device) throw std::runtime_error("Device must be configured before creating financial periods");
    if (!findFinancialPeriods({}, QStringLiteral("startDate DESC"), 1).empty()) {
        throw std::runtime_error("Financial periods already exist");
    }
    // `closeEvery` is the length in months; 0 or less runs the period to the end of the calendar
    // year.
    const auto bounds = FinancialPeriodDatabase::periodStartingIn(_clock(), int(device->closeEvery));
    FinancialPeriod period = FinancialPeriodDatabase::createPeriod(
        bounds.endDate, bounds.endDate.month() == 12, defaultOpeningBalances(), bounds.startDate,
        QStringLiteral("Default initial financial period"));
    return atomically([&] {
        period.id = insertFinancialPeriod(period);
        // `lastClosing` takes the end of the period just opened, not of one already closed: a
        // first period ending 31 March makes the next one start on 1 April.
        updateDeviceLastClosing(period.endDate);
        return period;
    });
}

void FinancialPeriodHelper::updateDeviceLastClosing(const DateTime& end) {
    // Only lastClosing changes: the journal numbering runs on across periods.
    auto device = _service.deviceHelper->getDevice();
    if (!device) throw std::runtime_error("Device not found");
    device->lastClosing = end;
    _service.deviceHelper->updateDevice(*device);
}

// Works on a stamped copy: the caller's period is left unchanged, so a caller that goes on using
// it must take over the returned id.
QString FinancialPeriodHelper::insertFinancialPeriod(const FinancialPeriod& period) {
    FinancialPeriod stamped = period;
    if (!stamped.id || stamped.id->isEmpty()) stamped.id = BsonId::generate();
    stamped.syncStatus = 0;
    stamped.lastModified = DateTime::now();
    _db.insertRow("financial_periods", stamped.toMap());
    // The listener gets the row as read back, which shows what was really stored.
    if (auto stored = getFinancialPeriodById(*stamped.id)) {
        DatabaseListener::fire(_service.databaseListener().onFinancialPeriodCreated, *stored);
    }
    return *stamped.id;
}

// Rewrites the whole row apart from its id, so pass a complete period as read from the table; a
// partly filled one would overwrite the balances with empty maps.
void FinancialPeriodHelper::updateFinancialPeriod(const FinancialPeriod& period) {
    if (!period.id) throw std::invalid_argument("updateFinancialPeriod needs the period's id");
    FinancialPeriod stamped = period;
    stamped.syncStatus = 0;
    stamped.lastModified = DateTime::now();
    Json row = stamped.toMap();
    row.erase("id");
    helpers::updateRow(_db, "financial_periods", row, "id = ?", Json::array({period.id->toStdString()}));
    DatabaseListener::fire(_service.databaseListener().onFinancialPeriodUpdated, stamped);
}

// Looks only among open periods, in the order they were inserted, so the oldest row wins if two
// overlap. Empty once the last open period has ended, or when today lies in a closed one.
std::optional<FinancialPeriod> FinancialPeriodHelper::getCurrentFinancialPeriod() {
    const DateTime now = _clock();
    for (const FinancialPeriod& p : findFinancialPeriods({{"status = ?", {"open"}}}, QStringLiteral("rowid"))) {
        if (FinancialPeriodDatabase::contains(p.startDate, p.endDate, now)) return p;
    }
    return std::nullopt;
}

std::vector<FinancialPeriod> FinancialPeriodHelper::getAllFinancialPeriods() { return findFinancialPeriods(); }

// A filter pairs a condition with its arguments, as in `{"status = ?", {"open"}}`; an empty one
// selects all periods. Without an order the latest start comes first.
std::vector<FinancialPeriod> FinancialPeriodHelper::findFinancialPeriods(const Json& filter, const QString& orderBy,
                                                                         std::optional<int> limit) {
    const auto clause = helpers::firstFilterClause(filter);
    const helpers::Paging paging{limit, std::nullopt,
                                 orderBy.isEmpty() ? QStringLiteral("startDate DESC") : orderBy};
    std::vector<FinancialPeriod> periods;
    for (const Json& row : _db.query(helpers::selectSql("financial_periods", clause, paging), clause.args)) {
        periods.push_back(FinancialPeriod::fromMap(row));
    }
    return periods;
}

// The earliest start among the open periods, or empty when none is open. The dates are compared
// after parsing, not as text in SQL.
std::optional<DateTime> FinancialPeriodHelper::firstOpenDayOn(SqliteDatabase& db) {
    std::optional<DateTime> first;
    for (const Json& row : db.query("SELECT * FROM financial_periods WHERE status = 'open'")) {
        const FinancialPeriod period = FinancialPeriod::fromMap(row);
        if (!first || period.startDate < *first) first = period.startDate;
    }
    return first;
}

// Moves a date forward only: with April the first open month, 20 March becomes 1 April and 5 May
// stays. Without an open period the date comes back unchanged.
DateTime FinancialPeriodHelper::postingDateOn(SqliteDatabase& db, const DateTime& date) {
    const auto first = firstOpenDayOn(db);
    return first && date < *first ? *first : date;
}

namespace {

// Every period's name, dates and status, without the balance maps.
std::vector<FinancialPeriod> periodSpansOn(SqliteDatabase& db) {
    // The spans carry four fields and no id or balances, so they serve for date checks and
    // messages and must not be written back.
    std::vector<FinancialPeriod> spans;
    for (const Json& row : db.cached("SELECT periodName, startDate, endDate, status FROM financial_periods").all()) {
        const auto start = DateTime::parse(row["startDate"].is_string() ? row["startDate"].get<std::string>() : std::string());
        const auto end = DateTime::parse(row["endDate"].is_string() ? row["endDate"].get<std::string>() : std::string());
        // A row without two readable dates is left out: it holds no date and can't count as the
        // first period.
        if (!start || !end) continue;
        FinancialPeriod span;
        span.periodName = row["periodName"].is_string() ? qstr(row["periodName"]) : QString();
        span.startDate = *start;
        span.endDate = *end;
        span.status = row["status"].is_string() ? qstr(row["status"]) : QString();
        spans.push_back(std::move(span));
    }
    return spans;
}

// The local calendar day, as the first ten characters of the ISO form: "2024-03-28".
QString dayOf(const DateTime& date) { return QString::fromStdString(date.toLocal().toIso().substr(0, 10)); }

}  // namespace

// The first span that contains the date settles the answer, empty if that period is open. A date
// before all periods belongs to the earliest one, because its balances take in the older lines; if
// it is closed, the date is refused too. Dates in a gap or after the last period are held by none.
std::optional<FinancialPeriod> FinancialPeriodHelper::closedPeriodHoldingOn(SqliteDatabase& db, const DateTime& date) {
    const auto spans = periodSpansOn(db);
    const FinancialPeriod* first = nullptr;
    for (const FinancialPeriod& span : spans) {
        if (FinancialPeriodDatabase::contains(span.startDate, span.endDate, date))
            return span.isClosed() || span.isLocked() ? std::optional<FinancialPeriod>(span) : std::nullopt;
        // Points into `spans`, which must stay unchanged while it is in use. It is sure to be the
        // earliest only when the loop ends without a match, the one case that reads it.
        if (!first || span.startDate < first->startDate) first = &span;
    }
    if (first && date < first->startDate && (first->isClosed() || first->isLocked())) return *first;
    return std::nullopt;
}

QString FinancialPeriodHelper::closedPeriodRefusal(const DateTime& date, const FinancialPeriod& closed) {
    const QString day = dayOf(date), name = FinancialPeriodDatabase::displayName(closed);
    // A day before the books' first period is not in it: say so rather than name it as the holder.
    if (date < closed.startDate) {
        // Passing both values to one `arg` call fills them in together; with two chained calls a
        // "%1" inside a period's name could be replaced as well.
        return logicText("postingBeforeFirstPeriod",
                         QStringLiteral("The date %1 comes before the books' first period %2, which is closed: nothing can be posted there")
                             .arg(day, name),
                         {day, name});
    }
    return logicText("postingInClosedPeriod",
                     QStringLiteral("The date %1 falls in the closed period %2: nothing can be posted there").arg(day, name),
                     {day, name});
}

// Stricter than closedPeriodHoldingOn: the state of the first period plays no part, so a date
// before it is refused even while it is open. The first day itself is accepted, and with no
// periods nothing is refused.
std::optional<QString> FinancialPeriodHelper::beforeFirstPeriodRefusalOn(SqliteDatabase& db, const DateTime& date) {
    const auto spans = periodSpansOn(db);
    const auto first = std::min_element(spans.begin(), spans.end(),
                                        [](const FinancialPeriod& a, const FinancialPeriod& b) { return a.startDate < b.startDate; });
    if (first == spans.end() || !(date < first->startDate)) return std::nullopt;
    const QString day = dayOf(date), name = FinancialPeriodDatabase::displayName(*first);
    return logicText("manualEntryBeforeBooks",
                     QStringLiteral("The date %1 comes before the books' first period %2: a manual entry cannot be dated there").arg(day, name),
                     {day, name});
}

// Moves an entry out of a closed period to the first open day and returns whether it did. With
// March closed and April open, an entry of 28 March noted "Rent" becomes one of 1 April noted
// "Rent · dated 2024-03-28".
bool FinancialPeriodHelper::intoOpenPeriodOn(SqliteDatabase& db, JournalEntry& entry) {
    if (!closedPeriodHoldingOn(db, entry.date)) return false;
    const auto first = firstOpenDayOn(db);
    // Also false when the closed period lies after the first open day: entries are moved forward,
    // never back.
    if (!first || !(entry.date < *first)) return false;  // no open period: the store refuses it
    // Taken before `entry.date` is replaced, since the note is the place where the original day is
    // kept.
    const QString day = dayOf(entry.date);
    const QString dated = logicText("postedFromClosedPeriodNote", QStringLiteral("dated %1").arg(day), {day});
    entry.note = entry.note && !entry.note->trimmed().isEmpty() ? *entry.note + QStringLiteral(" · ") + dated : dated;
    entry.date = *first;
    return true;
}

// Only a strictly earlier start counts against it, so the period's own row in the table does no
// harm, and a period not yet stored can be asked about too.
bool FinancialPeriodHelper::isFirstPeriodOn(SqliteDatabase& db, const FinancialPeriod& period) {
    for (const FinancialPeriod& span : periodSpansOn(db)) {
        if (span.startDate < period.startDate) return false;
    }
    return true;
}

std::optional<FinancialPeriod> FinancialPeriodHelper::getFinancialPeriodById(const QString& id) {
    const auto row = _db.queryOne("SELECT * FROM financial_periods WHERE id = ? LIMIT 1", Json::array({id.toStdString()}));
    if (!row) return std::nullopt;
    return FinancialPeriod::fromMap(*row);
}

// Collects all findings instead of stopping at the first. Errors make closePeriod throw; warnings
// are for the caller to show and don't hold up the close.
PeriodCloseValidation FinancialPeriodHelper::validatePeriodForClosing(const FinancialPeriod& period) {
    PeriodCloseValidation result;
    if (period.isClosed() || period.isLocked())
        result.errors << logicText("periodAlreadyClosed", QStringLiteral("The period is already closed"));
    if (period.endDate < period.startDate)
        result.errors << logicText("periodEndsBeforeStart", QStringLiteral("The end date is before the start date"));
    // The last day belongs to the period until it has ended.
    if (FinancialPeriodDatabase::endExclusive(period.endDate) > _clock())
        result.errors << logicText("cannotCloseFuturePeriod", QStringLiteral("A period that has not ended cannot be closed"));
    // Uses the same exclusive end as the balances, so entries made during the last day count. A
    // period ending 31 March passes the check above from 1 April 00:00 on.
    if (!_service.journalEntryHelper->hasEntriesBetween(period.startDate,
                                                        FinancialPeriodDatabase::endExclusive(period.endDate))) {
        result.warnings << logicText("noTransactionsInPeriod", QStringLiteral("There are no transactions in this period"));
    }
    return result;
}

// Opening balance plus movements: 1000 at the start and 250 moved gives 1250. Accounts in the
// opening map that have since left the chart are kept.
FinancialPeriod::BalanceMap FinancialPeriodHelper::balancesOn(SqliteDatabase& db, const AccountCache& chart,
                                                              const FinancialPeriod& period) {
    FinancialPeriod::BalanceMap balances = period.openingBalances;
    // Gives every account of the chart an entry, at 0 if it is new; `try_emplace` leaves the
    // opening amounts already there alone.
    for (const Account& a : chart) balances.try_emplace(a.accountNo, 0.0);
    // The first period's books hold every entry dated before it as well: nothing before it is
    // ever closed otherwise, and its closing balances must be its lines.
    const auto from = isFirstPeriodOn(db, period) ? std::nullopt : std::optional<DateTime>(period.startDate);
    addMovementsOn(db, chart, balances, from, FinancialPeriodDatabase::endExclusive(period.endDate));
    return balances;
}

FinancialPeriod::BalanceMap FinancialPeriodHelper::calculateBalancesForPeriod(const FinancialPeriod& period) {
    return balancesOn(_db, _service.accounts, period);
}

// With a period given, covers it up to its end; without one, takes the current period up to now,
// or returns an empty map if there is none. In the second case accounts with neither an opening
// balance nor a movement are absent, not 0.
FinancialPeriod::BalanceMap FinancialPeriodHelper::calculateCurrentAccountBalances(
    const std::optional<FinancialPeriod>& period) {
    if (period) return calculateBalancesForPeriod(*period);
    const auto current = getCurrentFinancialPeriod();
    if (!current) return {};
    FinancialPeriod::BalanceMap balances = current->openingBalances;
    // Up to and including the present moment.
    const auto from = isFirstPeriodOn(_db, *current) ? std::nullopt : std::optional<DateTime>(current->startDate);
    // The upper bound is exclusive, so one microsecond is added to take in a line stamped with
    // this very instant.
    addMovementsOn(_db, _service.accounts, balances, from, _clock().addMicros(1));
    return balances;
}

namespace {

// Each class's sum over the accounts that have no ancestor in the map.
std::array<double, 6> classSums(const AccountCache& chart, const FinancialPeriod::BalanceMap& balances) {
    // Indexed by the class digit itself; slot 0 stays unused.
    std::array<double, 6> byClass{};
    for (const auto& [no, amount] : balances) {
        // Only numbers starting with 1 to 5 get past here, which also keeps the index into
        // `byClass` within its six slots.
        if (no.isEmpty() || no.front() < QLatin1Char('1') || no.front() > QLatin1Char('5')) continue;
        bool nested = false;
        const Account* account = chart.findByNo(no);
        // A bounded walk: a damaged chart with a loop must not hang the close.
        for (int depth = 0; account && account->parentNo && !nested && depth < 64; ++depth) {
            const QString& parent = *account->parentNo;
            if (parent.isEmpty() || parent == account->accountNo) break;
            // Groups already include their accounts, so only the topmost one in the map may count:
            // group 11 at 300 over 111 at 200 and 112 at 100 adds 300, not 600. The walk goes on
            // past a parent the map lacks, since a higher group may still be in it. A number
            // unknown to the chart has no ancestors and counts by itself.
            nested = balances.count(parent) > 0;
            account = chart.findByNo(parent);
        }
        if (!nested) byClass[std::size_t(no.front().digitValue())] += amount;
    }
    return byClass;
}

}  // namespace

PeriodTotals FinancialPeriodHelper::totalsOf(const FinancialPeriod::BalanceMap& opening,
                                             const FinancialPeriod::BalanceMap& closing) const {
    return totalsOf(_service.accounts, opening, closing);
}

// Revenue and expenses are what the period added, while assets, liabilities and equity are the
// standing at its close. Both maps must therefore come from the same period.
PeriodTotals FinancialPeriodHelper::totalsOf(const AccountCache& chart, const FinancialPeriod::BalanceMap& opening,
                                             const FinancialPeriod::BalanceMap& closing) {
    const auto atClose = classSums(chart, closing);
    const auto atOpen = classSums(chart, opening);
    // Classes 4 and 5 run on from period to period. Revenue going from 1000 to 1600 and expenses
    // from 400 to 650 give 600, 250 and a net income of 350. Equity below takes the full 1600 -
    // 650 = 950, earnings of earlier periods included.
    const double revenue = atClose[4] - atOpen[4], expenses = atClose[5] - atOpen[5];
    // No entry closes the earnings into equity, so equity holds them beside "3": assets then
    // equal liabilities + equity, as the statement of financial position shows them.
    const double equity = atClose[3] + atClose[4] - atClose[5];
    return {{QStringLiteral("revenue"), revenue},     {QStringLiteral("expenses"), expenses},
            {QStringLiteral("netIncome"), revenue - expenses}, {QStringLiteral("assets"), atClose[1]},
            {QStringLiteral("liabilities"), atClose[2]},       {QStringLiteral("equity"), equity}};
}

// Accepts a finite number of 0 or more, with spaces around it allowed: " 12.5 " gives 12.5, while
// an empty text, "abc" or "-1" gives nothing. The finite test is needed because "inf" and "nan"
// parse as numbers.
std::optional<double> FinancialPeriodHelper::parseEndingInventory(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);  // QString::toDouble ignores the locale
    if (!ok || !std::isfinite(value) || value < 0) return std::nullopt;
    return value;
}

// Calculates the totals without storing them, from the same balances that closePeriod would save.
PeriodTotals FinancialPeriodHelper::computePeriodTotals(const FinancialPeriod& period) {
    return totalsOf(period.openingBalances, calculateBalancesForPeriod(period));
}

// Stores the close with the balances it is given and checks neither state nor dates; that is up to
// the caller. The totals come from those balances, so the two always agree in the row.
void FinancialPeriodHelper::closeFinancialPeriod(const QString& id, const QString& closedBy,
                                                 const FinancialPeriod::BalanceMap& balances) {
    auto period = getFinancialPeriodById(id);
    if (!period) throw std::runtime_error("Period not found");
    const PeriodTotals totals = totalsOf(period->openingBalances, balances);
    period->closingBalances = balances;
    // These keys must match the ones totalsOf fills in.
    period->totalRevenue = totals.at(QStringLiteral("revenue"));
    period->totalExpenses = totals.at(QStringLiteral("expenses"));
    period->netIncome = totals.at(QStringLiteral("netIncome"));
    period->totalAssets = totals.at(QStringLiteral("assets"));
    period->totalLiabilities = totals.at(QStringLiteral("liabilities"));
    period->totalEquity = totals.at(QStringLiteral("equity"));
    period->status = QStringLiteral("closed");
    period->closedBy = closedBy;
    // createNextPeriod finds the newest closed period by this time, so it must be set together
    // with the status.
    period->closedAt = _clock();
    updateFinancialPeriod(*period);
}

// Closes the current period as it stands now, without validatePeriodForClosing, so its last day
// need not be over. Closing and opening share one transaction: if the next period can't be
// created, the current one stays open.
FinancialPeriod FinancialPeriodHelper::autoClosePeriodAndCreateNext(const QString& closedBy) {
    const auto current = getCurrentFinancialPeriod();
    if (!current) throw std::runtime_error("No current period to close");
    const auto balances = calculateCurrentAccountBalances();
    return atomically([&] {
        closeFinancialPeriod(*current->id, closedBy, balances);
        return createNextPeriod();
    });
}

// Checks, saves the options, closes and, if asked, opens the next period, all in one transaction,
// so a failure at any step undoes the earlier ones.
PeriodCloseResult FinancialPeriodHelper::closePeriod(const QString& id, const QString& closedBy,
                                                     const PeriodCloseOptions& options) {
    if (closedBy.trimmed().isEmpty()) throw std::invalid_argument("A period is closed by a signed-in user");
    return atomically([&] {
        auto period = getFinancialPeriodById(id);
        if (!period) throw std::runtime_error("Period not found");
        const auto validation = validatePeriodForClosing(*period);
        if (!validation.errors.isEmpty()) throw std::runtime_error(validation.errors.join(QLatin1Char('\n')).toStdString());
        // The flag separates "leave the stored inventory alone" from "replace it", so an absent
        // value can be stored on purpose.
        if (options.setInventory) {
            period->endingInventoryValue = options.endingInventoryValue;
            period->endingInventoryNote = options.endingInventoryNote;
        }
        period->isYearEnd = options.isYearEnd;
        // Blank notes keep those already stored.
        if (!options.notes.trimmed().isEmpty()) period->notes = options.notes.trimmed();
        // Must come before closeFinancialPeriod, which reads the period from the table again;
        // changes made only to this copy would be missing from the closed row.
        updateFinancialPeriod(*period);
        closeFinancialPeriod(id, closedBy, calculateBalancesForPeriod(*period));
        // Read once more, because the close filled in the balances, totals and status on its own
        // copy.
        PeriodCloseResult result{*getFinancialPeriodById(id), std::nullopt};
        // Must follow the close: the next period takes its opening balances from the newest closed
        // row.
        if (options.createNext) result.next = createNextPeriod();
        return result;
    });
}

// Continues from the device's `lastClosing`, not from the dates of the period just closed: with 31
// March and a `closeEvery` of 3 it covers 1 April to 30 June.
FinancialPeriod FinancialPeriodHelper::createNextPeriod() {
    const auto device = _service.deviceHelper->getDevice();
    if (!device) throw std::runtime_error("Device not found");
    const auto bounds = FinancialPeriodDatabase::calculateNextPeriod(device->lastClosing, int(device->closeEvery));
    // The opening balances are the closing balances of the newest closed period.
    FinancialPeriod::BalanceMap opening;
    // Periods closed at the same moment are told apart by the later start. If none is closed the
    // opening map stays empty, and balancesOn then counts each account from 0.
    const auto closed = findFinancialPeriods({{"status = ?", {"closed"}}}, QStringLiteral("closedAt DESC, startDate DESC"), 1);
    if (!closed.empty()) opening = closed.front().closingBalances;
    // Only a cycle that runs to the year's end closes the year: the December of monthly or
    // quarterly closes is a period like the others.
    const bool yearEnd = bounds.endDate.month() == 12 && (device->closeEvery <= 0 || device->closeEvery >= 12);
    FinancialPeriod period = FinancialPeriodDatabase::createPeriod(bounds.endDate, yearEnd, opening, bounds.startDate);
    // Row and `lastClosing` change together; if only the row were stored, the next call would
    // create the same months again.
    return atomically([&] {
        period.id = insertFinancialPeriod(period);
        updateDeviceLastClosing(period.endDate);
        return period;
    });
}

// Stores a period sent by the server, replacing the local row if there is one; without an id it is
// ignored. It writes directly because insertFinancialPeriod and updateFinancialPeriod would set
// `syncStatus` back to 0, stamp a new modification time and call the listener.
void FinancialPeriodHelper::applyServerUpsert(const Json& server) {
    FinancialPeriod received = FinancialPeriod::fromServer(server);
    if (!received.id || received.id->isEmpty()) return;
    received.syncStatus = 1;
    Json row = received.toMap();
    if (!getFinancialPeriodById(*received.id)) {
        _db.insertRow("financial_periods", row);
        return;
    }
    row.erase("id");
    helpers::updateRow(_db, "financial_periods", row, "id = ?", Json::array({received.id->toStdString()}));
}

// Removes only the row: `lastClosing` stays as it is and the listener is not told. An unknown id
// changes nothing.
void FinancialPeriodHelper::applyServerDelete(const QString& id) {
    _db.execute("DELETE FROM financial_periods WHERE id = ?", Json::array({id.toStdString()}));
}

}  // namespace korvi
