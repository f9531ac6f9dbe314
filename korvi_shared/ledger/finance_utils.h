#pragma once
// Pure figures of the books read by the statements and reports: the net profit of the chart, the
// debit/credit presentation of a balance, the stock value at cost and the currency glyph.
// Balances are in the account's own sense (debtor: debit − credit; otherwise credit − debit).
#include "korvi_shared/ledger/account.h"

#include <QColor>
#include <QImage>
#include <QSet>
#include <QString>

#include <utility>
#include <vector>

namespace korvi {

class SqliteDatabase;

// Net profit of the chart: net sales ("42") − cost of sales + other revenue − other expenses.
// Balances are rolled up (a group holds its descendants), so every amount is counted once: a
// group is counted only when no counted group lies above it, and the sales and purchases groups
// are taken out of the revenue and expense groups that hold them.
double computeNetProfit(const std::vector<Account>& accounts);

// Net purchases ("54") and its members, kept out of the expense groups.
const QSet<QString>& purchaseAccountNos();

// The parts of the net profit under that rule.
struct NetProfitParts {
    double netSales = 0;
    double costOfSales = 0;
    bool perpetual = false;  // "545" moved: cost of sales is the "54" group rather than stock and purchases
    double otherRevenue = 0;
    double otherExpenses = 0;
    double grossProfit() const { return netSales - costOfSales; }
    double netProfit() const { return grossProfit() + otherRevenue - otherExpenses; }
};
NetProfitParts netProfitParts(const std::vector<Account>& accounts);
// The amount of a group counted once: its balance less the outermost excluded groups inside it.
double balanceLessInner(const std::vector<Account>& accounts, const QString& accountNo, const QSet<QString>& excluded);

// The balance as a debit and a credit amount: (debit, credit).
std::pair<double, double> splitDebitCredit(const Account& account);

// Stock on hand at the purchase price of each item's primary unit; 0 when nothing is held.
double computeInventoryValueAtCost(SqliteDatabase& db);

struct FinancialCalculations {
    static inline const QString kCurrencyIconPath = QStringLiteral(":/assets/currency.svg");
    // The currency glyph fitted in a width × height box, centred, in one colour (black by
    // default). A null image when the glyph cannot be read.
    static QImage getCurrencyIcon(int width, int height, const QColor& tint = Qt::black);
    // The same from any SVG file.
    static QImage renderTintedSvg(const QString& svgPath, int width, int height, const QColor& tint);
};

}  // namespace korvi
