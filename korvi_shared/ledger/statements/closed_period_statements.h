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
    double inventory = 0;
    double currentEarnings = 0;
    double totalAssets = 0;
    double totalLiabilities = 0;
    double totalEquity = 0;
};

FinancialPosition computeFinancialPosition(const std::vector<Account>& chart, const FinancialPeriod& period);

struct EquityLine {
    QString labelKey;  // the string table's key
    double amount = 0;
    bool total = false;
};

std::vector<EquityLine> changesInEquity(const FinancialPeriod& period);
std::vector<EquityLine> retainedEarnings(const FinancialPeriod& period);

struct RetainedCheck {
    double computed = 0;  // opening + net income + drawings
    bool matches = false;
};
RetainedCheck checkRetainedEarnings(const FinancialPeriod& period);

}  // namespace korvi
