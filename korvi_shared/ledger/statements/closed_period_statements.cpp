/*
 * Turns one closed period into a financial position and two equity statements, working only from
 * the balances and net income stored with the period, never from journal lines. The period carries
 * two maps from account number to amount, and every figure is a lookup in them or a sum or
 * difference of such lookups. Profit and loss is never closed into equity, so earningsIn derives
 * the accumulated earnings again from whichever map it is given, and the statements add them to
 * the equity accounts. The chart supplies names and the parent links that place accounts in
 * groups.
 */
#include "korvi_shared/ledger/statements/closed_period_statements.h"

#include "korvi_shared/ledger/account_cache.h"
#include "korvi_shared/ledger/financial_period_helper.h"
#include "korvi_shared/ledger/statements/trial_balance.h"
#include "korvi_shared/ledger/finance_utils.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace korvi {
namespace {

// An account number missing from the map counts as 0, so an account opened after the opening
// balances were stored needs no special case.
double valueOf(const FinancialPeriod::BalanceMap& map, const QString& no) {
    const auto it = map.find(no);
    return it == map.end() ? 0.0 : it->second;
}
double valueOf(const FinancialPeriod::BalanceMap& map, const char* no) { return valueOf(map, QString::fromLatin1(no)); }

// Groups are the accounts with a two-character number starting with `root`; their rows are found
// by parent number. With root '1', "12" makes a group and "121" a row in it if its parent is "12",
// while "1211" appears only through the rolled-up figures.
std::vector<PositionGroup> groupsUnder(const std::vector<Account>& kept, QChar root,
                                       const FinancialPeriod::BalanceMap& closing) {
    std::vector<PositionGroup> groups;
    for (const Account& g : kept) {
        if (g.accountNo.size() != 2 || g.accountNo.front() != root) continue;
        // A number met twice opens one group, that of its first account in `kept`; a second would
        // show the same total again.
        if (std::any_of(groups.begin(), groups.end(), [&](const PositionGroup& x) { return x.accountNo == g.accountNo; })) continue;
        PositionGroup group{g.accountNo, g.name, {}, valueOf(closing, g.accountNo)};
        for (const Account& a : kept) {
            if (a.parentNo == g.accountNo) group.rows.push_back({a.accountNo, a.name, valueOf(closing, a.accountNo)});
        }
        groups.push_back(std::move(group));
    }
    // Stable, so groups with equal titles keep the number order `kept` came in.
    std::stable_sort(groups.begin(), groups.end(), [](const PositionGroup& x, const PositionGroup& y) { return x.title < y.title; });
    return groups;
}

}  // namespace

double earningsIn(const std::vector<Account>& chart, const FinancialPeriod::BalanceMap& balances) {
    AccountCache cache;
    cache.replaceAll(chart);
    return FinancialPeriodHelper::totalsOf(cache, {}, balances).at(QStringLiteral("netIncome"));
}

std::optional<FinancialPeriod> lastClosedPeriod(FinancialPeriodHelper& periods) {
    const std::vector<FinancialPeriod> found =
        periods.findFinancialPeriods({{"status = ?", {"closed"}}}, QStringLiteral("endDate DESC"), 1);
    if (found.empty()) return std::nullopt;
    return found.front();
}

FinancialPosition computeFinancialPosition(const std::vector<Account>& chart, const FinancialPeriod& period) {
    std::vector<Account> kept = liveAccounts(chart);
    // This order carries into the group rows and the equity rows. It compares text, so "310" comes
    // before "32".
    std::stable_sort(kept.begin(), kept.end(), [](const Account& x, const Account& y) { return x.accountNo < y.accountNo; });
    const FinancialPeriod::BalanceMap& closing = period.closingBalances;

    FinancialPosition p;
    p.periodName = period.periodName;
    p.assetGroups = groupsUnder(kept, QLatin1Char('1'), closing);
    p.liabilityGroups = groupsUnder(kept, QLatin1Char('2'), closing);
    for (const Account& a : kept) {
        if (a.parentNo == QLatin1String("3")) p.equityRows.push_back({a.accountNo, a.name, valueOf(closing, a.accountNo)});
    }
    // Closing posts no entry: the profit-and-loss balances still hold the earnings since the books
    // began. The period's share is the net income the close stored; the rest came before it.
    p.currentEarnings = period.netIncome;
    // With 200 of earnings in the closing balances and a stored net income of 120, 80 came from
    // before the period.
    p.earlierEarnings = earningsIn(chart, closing) - period.netIncome;
    // The stock is in "124" inside its group; a typed ending inventory only checks it.
    p.inventory = valueOf(closing, "124");
    p.typedInventory = period.endingInventoryValue;
    // Without a typed inventory the difference stays 0. Typed 950 against 1000 in "124" gives −50,
    // and no total changes.
    if (p.typedInventory) p.inventoryDifference = *p.typedInventory - p.inventory;
    p.totalAssets = valueOf(closing, "1");
    p.totalLiabilities = valueOf(closing, "2");
    p.totalEquity = valueOf(closing, "3") + p.earlierEarnings + p.currentEarnings;
    return p;
}

std::vector<EquityLine> changesInEquity(const std::vector<Account>& chart, const FinancialPeriod& period) {
    const auto& o = period.openingBalances;
    const auto& c = period.closingBalances;
    const double opening = valueOf(o, "3") + earningsIn(chart, o);
    const double reserves = valueOf(c, "33") - valueOf(o, "33");
    // Turned round, opening less closing, so money drawn shows as positive. Contributions are then
    // what remains: if "3" goes from 1000 to 1350 with reserves up 50 and drawings of 200, they
    // are 350 − 50 + 200 = 500.
    const double drawings = valueOf(o, "35") - valueOf(c, "35");
    // Whatever else reached equity (partners' accounts, capital) was put in by the owners.
    const double contributions = valueOf(c, "3") - valueOf(o, "3") - reserves + drawings;
    return {
        {QStringLiteral("openingCapital"), opening, false},
        {QStringLiteral("contributions"), contributions, false},
        {QStringLiteral("reservesMovement"), reserves, false},
        {QStringLiteral("netIncome"), period.netIncome, false},
        {QStringLiteral("drawings"), drawings, false},
        {QStringLiteral("closingCapital"), opening + contributions + reserves - drawings + period.netIncome, true},
    };
}

// The closing line is read from the closing balances, not summed from the lines above it; that is
// what gives checkRetainedEarnings something to compare.
std::vector<EquityLine> retainedEarnings(const std::vector<Account>& chart, const FinancialPeriod& period) {
    const auto& o = period.openingBalances;
    const auto& c = period.closingBalances;
    return {
        {QStringLiteral("openingRetained"), valueOf(o, "34") + earningsIn(chart, o), false},
        {QStringLiteral("netIncome"), period.netIncome, false},
        {QStringLiteral("drawings"), valueOf(o, "35") - valueOf(c, "35"), false},
        {QStringLiteral("closingRetained"), valueOf(c, "34") + earningsIn(chart, c), true},
    };
}

// Reads the lines by position: the first three are summed and the fourth is the figure to meet. A
// line added or moved in retainedEarnings has to be followed here.
RetainedCheck checkRetainedEarnings(const std::vector<Account>& chart, const FinancialPeriod& period) {
    const std::vector<EquityLine> lines = retainedEarnings(chart, period);
    RetainedCheck check;
    check.computed = lines[0].amount + lines[1].amount + lines[2].amount;
    // A difference of a cent that the sums left a hair under 0.01 is still a cent.
    check.matches = std::abs(check.computed - lines[3].amount) < 0.01 - 1e-9;
    return check;
}

}  // namespace korvi
