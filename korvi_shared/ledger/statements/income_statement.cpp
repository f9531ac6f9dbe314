#include "korvi_shared/ledger/statements/income_statement.h"

#include "korvi_shared/ledger/statements/trial_balance.h"
#include "korvi_shared/ledger/finance_utils.h"

#include <QSet>

#include <functional>

namespace korvi {
namespace {

const QString kProfitsAndLosses = QStringLiteral("profits_and_losses");
const QString kTrading = QStringLiteral("trading");

// The listed groups in tree order: each under its nearest listed ancestor, siblings in chart order.
std::vector<IncomeStatementLine> treeLines(const std::vector<Account>& chart, const std::vector<const Account*>& listed,
                                           const QSet<QString>& excluded) {
    QHash<QString, QString> parentOf;
    for (const Account& a : chart) {
        if (!parentOf.contains(a.accountNo)) parentOf.insert(a.accountNo, a.parentNo.value_or(QString()));
    }
    QSet<QString> listedNos;
    for (const Account* a : listed) listedNos.insert(a->accountNo);
    auto listedAncestor = [&](const QString& no) {
        QSet<QString> seen{no};
        QString current = parentOf.value(no);
        while (!current.isEmpty() && !seen.contains(current)) {
            if (listedNos.contains(current)) return current;
            seen.insert(current);
            current = parentOf.value(current);
        }
        return QString();
    };
    QHash<QString, std::vector<const Account*>> children;
    std::vector<const Account*> roots;
    for (const Account* a : listed) {
        const QString above = listedAncestor(a->accountNo);
        if (above.isEmpty()) roots.push_back(a);
        else children[above].push_back(a);
    }
    std::vector<IncomeStatementLine> lines;
    QSet<QString> placed;
    std::function<void(const Account*, int)> place = [&](const Account* a, int depth) {
        if (placed.contains(a->accountNo)) return;
        placed.insert(a->accountNo);
        lines.push_back({a->accountNo, a->name, balanceLessInner(chart, a->accountNo, excluded), depth});
        for (const Account* child : children.value(a->accountNo)) place(child, depth + 1);
    };
    for (const Account* root : roots) place(root, 0);
    return lines;
}

}  // namespace

IncomeStatement computeIncomeStatement(const std::vector<Account>& accounts, const QHash<QString, double>& moved) {
    // Only the revenue, expense and trading accounts take part.
    QHash<QString, double> table;
    for (const Account& a : accounts) {
        if (a.subType == kProfitsAndLosses || a.subType == kTrading) table.insert(a.accountNo, moved.value(a.accountNo));
    }
    const std::vector<Account> chart = withBalances(accounts, table);
    const NetProfitParts parts = netProfitParts(chart);

    IncomeStatement s;
    s.sales = table.value(QStringLiteral("421"));
    s.returns = table.value(QStringLiteral("422"));
    s.discounts = table.value(QStringLiteral("423"));
    s.netSales = parts.netSales;
    s.netPurchases = table.value(QStringLiteral("54"));
    s.perpetual = parts.perpetual;
    s.costOfGoodsSold = parts.costOfSales;
    const double inventory = table.value(QStringLiteral("124"));
    s.openingStockShown = s.perpetual ? inventory + s.costOfGoodsSold - s.netPurchases : table.value(QStringLiteral("61"));
    s.closingStockShown = s.perpetual ? inventory : table.value(QStringLiteral("62"));
    s.grossProfit = parts.grossProfit();

    std::vector<const Account*> revenue, expenses;
    QSet<QString> seen;
    for (const Account& a : chart) {
        if (a.subType != kProfitsAndLosses || !a.isPrimary || seen.contains(a.accountNo)) continue;
        seen.insert(a.accountNo);
        if (a.type == QLatin1String("creditor") && a.accountNo != QLatin1String("42")) revenue.push_back(&a);
        if (a.type == QLatin1String("debtor") && !purchaseAccountNos().contains(a.accountNo)) expenses.push_back(&a);
    }
    s.otherRevenueLines = treeLines(chart, revenue, {QStringLiteral("42")});
    s.expenseLines = treeLines(chart, expenses, purchaseAccountNos());
    s.otherRevenues = parts.otherRevenue;
    s.operatingExpenses = parts.otherExpenses;
    s.netProfit = parts.netProfit();
    return s;
}

}  // namespace korvi
