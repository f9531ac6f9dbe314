#pragma once
// The income statement of a range from the range's movements rolled up through the chart (each
// group holds its members), every amount counted once as the chart's net profit counts it.
#include "korvi_shared/ledger/account.h"

#include <QHash>
#include <QString>

#include <vector>

namespace korvi {

struct IncomeStatementLine {
    QString accountNo;
    QString name;
    double amount = 0;  // the group less the purchases or net-sales group inside it
    int depth = 0;      // listed groups above it
};

struct IncomeStatement {
    double sales = 0;      // "421"
    double returns = 0;    // "422", signed as moved
    double discounts = 0;  // "423", signed as moved
    double netSales = 0;
    double openingStockShown = 0;
    double netPurchases = 0;
    double closingStockShown = 0;
    double costOfGoodsSold = 0;
    bool perpetual = false;
    double grossProfit = 0;
    std::vector<IncomeStatementLine> otherRevenueLines;
    double otherRevenues = 0;
    std::vector<IncomeStatementLine> expenseLines;
    double operatingExpenses = 0;
    double netProfit = 0;

    bool showsOtherRevenues() const { return otherRevenues > 0; }
};

// `moved`: the range's rolled-up movement of each account by number, in the account's own sense.
IncomeStatement computeIncomeStatement(const std::vector<Account>& accounts, const QHash<QString, double>& moved);

}  // namespace korvi
