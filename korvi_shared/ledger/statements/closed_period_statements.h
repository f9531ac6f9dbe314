#pragma once
// The statements of the last closed period: the financial position from its closing balances
// (rolled up, so a group's own figure is its total) and the two equity statements from its
// opening and closing balances and stored net income.
#include "korvi_shared/ledger/account.h"
#include "korvi_shared/ledger/financial_period.h"

#include <QString>

#include <optional>
#include <vector>

namespace korvi {

class FinancialPeriodHelper;

// The closed period whose end date sorts last, if any.
std::optional<FinancialPeriod> lastClosedPeriod(FinancialPeriodHelper& periods);

struct PositionRow {
    QString accountNo;
    QString name;
    double amount = 0;
};

struct PositionGroup {
    QString accountNo;
    QString title;
    std::vector<PositionRow> rows;  // the group's direct children, by number as text
    double total = 0;               // the group's own closing figure
};

struct FinancialPosition {
    QString periodName;
    std::vector<PositionGroup> assetGroups;      // by title
    std::vector<PositionGroup> liabilityGroups;  // by title
    std::vector<PositionRow> equityRows;         // the direct children of "3"
    double inventory = 0;                        // the closing balance of "124", already in its group
    std::optional<double> typedInventory;        // the ending inventory typed at the close: a check only
    double inventoryDifference = 0;              // typed − "124"
    double earlierEarnings = 0;                  // the books' earnings before the period (never closed into "34")
    double currentEarnings = 0;                  // the period's net income, as the close stored it
    double totalAssets = 0;
    double totalLiabilities = 0;
    double totalEquity = 0;
};

FinancialPosition computeFinancialPosition(const std::vector<Account>& chart, const FinancialPeriod& period);

// The earnings the balances hold since the books began: revenue ("4") − expenses ("5"), as the
// close computes a period's net income.
double earningsIn(const std::vector<Account>& chart, const FinancialPeriod::BalanceMap& balances);

struct EquityLine {
    QString labelKey;  // the string table's key
    double amount = 0;
    bool total = false;
};

// Opening and closing are the whole equity (the "3" group and the earnings not closed into it), so
// closing = opening + contributions + reserves movement − drawings + net income, and closing
// equals the financial position's total equity.
std::vector<EquityLine> changesInEquity(const std::vector<Account>& chart, const FinancialPeriod& period);
// Retained earnings hold "34" and the earnings not closed into it.
std::vector<EquityLine> retainedEarnings(const std::vector<Account>& chart, const FinancialPeriod& period);

struct RetainedCheck {
    double computed = 0;  // opening + net income + drawings
    bool matches = false;
};
RetainedCheck checkRetainedEarnings(const std::vector<Account>& chart, const FinancialPeriod& period);

}  // namespace korvi
