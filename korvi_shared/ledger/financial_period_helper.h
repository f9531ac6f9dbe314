#pragma once
// The table service of `financial_periods`: the first period of a device, the current period, the
// balances and totals of a period, its closing and the roll-over into the next one.
//
// A period runs from its first day's midnight through the whole of its last day: every range test
// is [startDate, the day after endDate). Balances maps are keyed by account number, in each
// account's own sense, and roll every movement up into the groups above it, as the stored
// balances do.
#include "korvi_shared/ledger/financial_period.h"
#include "korvi_shared/ledger/journal_entry.h"
#include "korvi_shared/utils/json.h"

#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace korvi {

class AccountCache;
class DatabaseService;
class SqliteDatabase;

struct PeriodCloseValidation {
    QStringList errors;
    QStringList warnings;
};

// The six totals of a period: "revenue", "expenses", "netIncome", "assets", "liabilities", "equity".
using PeriodTotals = std::map<QString, double>;

// What a close writes besides the balances. Ending inventory is written only when `setInventory`
// is on (either input filled in), so a close with both inputs empty keeps the stored values.
struct PeriodCloseOptions {
    bool setInventory = false;
    std::optional<double> endingInventoryValue;
    std::optional<QString> endingInventoryNote;
    bool isYearEnd = false;
    QString notes;  // empty keeps the stored notes
    bool createNext = true;
};

// The outcome of a close: the period as closed and the next one when it was opened.
struct PeriodCloseResult {
    FinancialPeriod closed;
    std::optional<FinancialPeriod> next;
};

class FinancialPeriodHelper {
public:
    FinancialPeriodHelper(SqliteDatabase& db, DatabaseService& service);

    // The current period, the newly created first period, or nothing (no device, none current,
    // or a failure, which is printed).
    std::optional<FinancialPeriod> initializeFinancialPeriodSystem();
    FinancialPeriod createDefaultFinancialPeriod();
    QString insertFinancialPeriod(const FinancialPeriod& period);
    void updateFinancialPeriod(const FinancialPeriod& period);
    // The open period that holds the present moment.
    std::optional<FinancialPeriod> getCurrentFinancialPeriod();
    std::vector<FinancialPeriod> getAllFinancialPeriods();
    std::vector<FinancialPeriod> findFinancialPeriods(const Json& filter = Json::object(),
                                                      const QString& orderBy = QStringLiteral("startDate DESC"),
                                                      std::optional<int> limit = std::nullopt);
    std::optional<FinancialPeriod> getFinancialPeriodById(const QString& id);

    PeriodCloseValidation validatePeriodForClosing(const FinancialPeriod& period);
    // Opening balances plus the period's movements, every cached account present.
    FinancialPeriod::BalanceMap calculateBalancesForPeriod(const FinancialPeriod& period);
    // With a period: calculateBalancesForPeriod. Without: the current period's opening balances
    // plus its movements up to now, only accounts that have either (empty without a current period).
    FinancialPeriod::BalanceMap calculateCurrentAccountBalances(const std::optional<FinancialPeriod>& period = std::nullopt);
    PeriodTotals computePeriodTotals(const FinancialPeriod& period);
    // Totals of a period's balances. Each class ("1" assets … "5" expenses) is summed over the
    // accounts with no ancestor in the map (by the chart's parent links), so an amount held by a
    // group and by its members counts once. Revenue and expenses are the period's own movement
    // (closing less opening), since the next period opens with the profit-and-loss balances too;
    // assets, liabilities and equity are closing figures.
    PeriodTotals totalsOf(const FinancialPeriod::BalanceMap& opening, const FinancialPeriod::BalanceMap& closing) const;
    static PeriodTotals totalsOf(const AccountCache& chart, const FinancialPeriod::BalanceMap& opening,
                                 const FinancialPeriod::BalanceMap& closing);
    // calculateBalancesForPeriod over any connection (a worker's included) and a copy of the chart.
    static FinancialPeriod::BalanceMap balancesOn(SqliteDatabase& db, const AccountCache& chart,
                                                  const FinancialPeriod& period);

    // The first day of the earliest open period, or none when no period is open.
    static std::optional<DateTime> firstOpenDayOn(SqliteDatabase& db);
    // The day an entry of `date` is posted on: the first open period's first day for a date before
    // it (inside a closed period or before the first one), else the date itself.
    static DateTime postingDateOn(SqliteDatabase& db, const DateTime& date);
    // The closed (or locked) period whose books hold a date: the one it falls in, or the first
    // period when the date precedes every period and that one is no longer open (its close took
    // in everything before it). Only the name, dates and status are read.
    static std::optional<FinancialPeriod> closedPeriodHoldingOn(SqliteDatabase& db, const DateTime& date);
    // Why an entry of `date` is refused: its period is closed.
    static QString closedPeriodRefusal(const DateTime& date, const FinancialPeriod& closed);
    // Why a manual entry of `date` is refused: it comes before the books' first period, open or not.
    static std::optional<QString> beforeFirstPeriodRefusalOn(SqliteDatabase& db, const DateTime& date);
    // An entry received dated inside a closed period moves to the first open day, its own date
    // kept in its note; any other entry is left as it is. Whether it moved.
    static bool intoOpenPeriodOn(SqliteDatabase& db, JournalEntry& entry);
    // Whether no stored period starts before this one: its close takes in every earlier entry.
    static bool isFirstPeriodOn(SqliteDatabase& db, const FinancialPeriod& period);

    // An ending-inventory text: trimmed, read without locale, finite and not negative; none otherwise.
    static std::optional<double> parseEndingInventory(const QString& text);

    void closeFinancialPeriod(const QString& id, const QString& closedBy, const FinancialPeriod::BalanceMap& balances);
    // Closes a period in one transaction: it is validated again, its balances are computed
    // inside the transaction (an entry posted meanwhile is counted), the options are stored with
    // it and, with `createNext`, the next period is opened and the device's last closing moves.
    // Throws on a validation error or an empty `closedBy`; nothing is written then.
    PeriodCloseResult closePeriod(const QString& id, const QString& closedBy, const PeriodCloseOptions& options);
    // Closes the current period with its balances up to now and opens the next one, all or nothing.
    FinancialPeriod autoClosePeriodAndCreateNext(const QString& closedBy);
    FinancialPeriod createNextPeriod();

    void applyServerUpsert(const Json& server);
    void applyServerDelete(const QString& id);

    // The present moment of every "now" above (the wall clock unless replaced).
    void setClock(std::function<DateTime()> clock) { _clock = std::move(clock); }

private:
    FinancialPeriod::BalanceMap defaultOpeningBalances() const;
    void updateDeviceLastClosing(const DateTime& end);
    // Runs fn in one transaction; on failure the cached device is read again, since a device
    // write inside may have refreshed it.
    template <typename Fn>
    auto atomically(Fn&& fn) -> decltype(fn());

    SqliteDatabase& _db;
    DatabaseService& _service;
    std::function<DateTime()> _clock = [] { return DateTime::now(); };
};

}  // namespace korvi
