/*
 * Derives the profit figures from rolled-up account balances, values the stock by a query and
 * draws tinted SVG glyphs. The profit functions build a temporary Chart from the accounts they are
 * given and share its rule for counting nested groups once. They trust the balances as passed:
 * nothing here rolls them up or reads journal lines.
 */
#include "korvi_shared/ledger/finance_utils.h"

#include "korvi_shared/database/sqlite_database.h"

#include <QHash>
#include <QPainter>
#include <QSet>
#include <QSvgRenderer>

#include <cmath>

namespace korvi {
namespace {

const QString kProfitsAndLosses = QStringLiteral("profits_and_losses");
const QString kNetSales = QStringLiteral("42");
const QString kCostOfSales = QStringLiteral("545");

// Lookup of balances and parents by account number, built for one calculation. It copies what it
// needs, so it does not depend on the account list afterwards.
class Chart {
public:
    explicit Chart(const std::vector<Account>& accounts) {
        for (const Account& a : accounts) {
            _balance.insert(a.accountNo, a.balance);
            _parent.insert(a.accountNo, a.parentNo.value_or(QString()));
        }
    }
    // An absent account counts as 0, so charts without, say, 545 or 61 need no special case.
    double balance(const QString& no) const { return _balance.value(no, 0.0); }

    // Account numbers above `no`, nearest first; a looping chart stops at the repeat.
    QStringList ancestors(const QString& no) const {
        QStringList out;
        // Starting with the account itself in the set also stops a chart in which an account is
        // its own parent. A parent number that no account holds is still listed, then ends the
        // walk: 61 gives just "6".
        QSet<QString> seen{no};
        QString current = _parent.value(no);
        while (!current.isEmpty() && !seen.contains(current)) {
            seen.insert(current);
            out << current;
            current = _parent.value(current);
        }
        return out;
    }

    // Sum over the outermost candidates, each less the outermost excluded groups inside it.
    double countedOnce(const QSet<QString>& candidates, const QSet<QString>& excluded) const {
        // With 4 = 1000, 41 = 200 and 42 = 800, candidates 4 and 41 and 42 excluded, 41 is skipped
        // as nested and 4 gives 1000 − 800 = 200.
        double total = 0;
        for (const QString& c : candidates) {
            const QStringList above = ancestors(c);
            bool nested = false;
            for (const QString& a : above) nested = nested || candidates.contains(a) || excluded.contains(a);
            // A candidate below an excluded group is skipped too: a group opened under 42 is
            // already inside net sales.
            if (nested) continue;
            double amount = balance(c);
            for (const QString& x : excluded) {
                const QStringList xAbove = ancestors(x);
                if (!xAbove.contains(c)) continue;
                bool inner = false;
                for (const QString& a : xAbove) inner = inner || excluded.contains(a);
                // Only the outermost exclusion is subtracted. Under 5, that is 54 alone; taking
                // off 541 as well would remove its amount twice, as 54 already holds it.
                if (!inner) amount -= balance(x);
            }
            total += amount;
        }
        return total;
    }

private:
    QHash<QString, double> _balance;  // a later account with the same number wins
    QHash<QString, QString> _parent;
};

}  // namespace

const QSet<QString>& purchaseAccountNos() {
    static const QSet<QString> kPurchaseGroup{QStringLiteral("54"),  QStringLiteral("541"), QStringLiteral("542"),
                                              QStringLiteral("543"), QStringLiteral("544"), QStringLiteral("545"),
                                              QStringLiteral("546")};
    return kPurchaseGroup;
}

NetProfitParts netProfitParts(const std::vector<Account>& accounts) {
    const Chart chart(accounts);
    QSet<QString> revenueGroups, expenseGroups;
    for (const Account& a : accounts) {
        // Only groups are candidates; posting accounts count through the rolled-up balance of a
        // group above them.
        if (a.subType != kProfitsAndLosses || !a.isPrimary) continue;
        if (a.type == QLatin1String("creditor") && a.accountNo != kNetSales) revenueGroups.insert(a.accountNo);
        if (a.type == QLatin1String("debtor") && !purchaseAccountNos().contains(a.accountNo)) expenseGroups.insert(a.accountNo);
    }
    NetProfitParts parts;
    parts.otherRevenue = chart.countedOnce(revenueGroups, {kNetSales});
    parts.otherExpenses = chart.countedOnce(expenseGroups, purchaseAccountNos());
    parts.netSales = chart.balance(kNetSales);
    // A balance of 0.01 or less on 545, negative ones included, selects the periodic formula.
    parts.perpetual = chart.balance(kCostOfSales) > 0.01;
    // With 545 = 500 and 546 = 20, 54 holds 520 and that is the cost. Without 545, opening stock
    // 100, net purchases 600 and closing stock 150 give 550.
    if (parts.perpetual) {
        // The whole purchases group: the cost of the goods sold and the stocktake differences
        // (546) beside it are both costs of the goods, and every 5xx account counts somewhere.
        parts.costOfSales = chart.balance(QStringLiteral("54"));
    } else {
        // Periodic inventory: opening stock + net purchases − closing stock.
        parts.costOfSales = chart.balance(QStringLiteral("61")) + chart.balance(QStringLiteral("54")) -
                            chart.balance(QStringLiteral("62"));
    }
    return parts;
}

double computeNetProfit(const std::vector<Account>& accounts) { return netProfitParts(accounts).netProfit(); }

// Gives 0 when accountNo itself lies below an excluded group, since countedOnce then skips it.
double balanceLessInner(const std::vector<Account>& accounts, const QString& accountNo, const QSet<QString>& excluded) {
    return Chart(accounts).countedOnce({accountNo}, excluded);
}

// A negative balance moves to the other column, so neither amount is negative: a debtor at -50
// gives (0, 50), a creditor at -50 gives (50, 0).
std::pair<double, double> splitDebitCredit(const Account& account) {
    const double b = account.balance;
    const bool debtor = account.type == QLatin1String("debtor");
    if (b >= 0) return debtor ? std::pair{b, 0.0} : std::pair{0.0, b};
    return debtor ? std::pair{0.0, -b} : std::pair{-b, 0.0};
}

// Items with zero or negative quantity are left out, so oversold stock does not reduce the value.
// The join also drops an item whose unit has no row.
double computeInventoryValueAtCost(SqliteDatabase& db) {
    const Json v = db.queryValue(
        "SELECT SUM(i.qty * u.purchasePrice) AS v FROM items i JOIN item_units u ON u.id = i.unit WHERE i.qty > 0");
    // SUM over no rows is NULL, which lands here.
    if (!v.is_number()) return 0;
    const double value = v.get<double>();
    return std::isfinite(value) ? value : 0;
}

QImage FinancialCalculations::getCurrencyIcon(int width, int height, const QColor& tint) {
    return renderTintedSvg(kCurrencyIconPath, width, height, tint);
}

QImage FinancialCalculations::renderTintedSvg(const QString& svgPath, int width, int height, const QColor& tint) {
    if (width <= 0 || height <= 0) return {};
    QSvgRenderer renderer(svgPath);
    if (!renderer.isValid()) return {};
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, and the tinting below depends on their alpha.
    image.fill(Qt::transparent);
    QSizeF size = renderer.defaultSize();
    if (size.isEmpty()) size = QSizeF(width, height);
    // Keeps the proportions: a 200 × 100 drawing in a 50 × 50 box becomes 50 × 25, placed 12.5
    // from the top.
    size.scale(width, height, Qt::KeepAspectRatio);
    const QRectF target((width - size.width()) / 2, (height - size.height()) / 2, size.width(), size.height());
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, target);
    // SourceIn keeps the alpha already drawn and replaces the colour, so the fill tints the glyph
    // and its soft edges but not the background. It has to be set after rendering.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), tint);
    painter.end();
    return image;
}

}  // namespace korvi
