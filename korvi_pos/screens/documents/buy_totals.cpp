/*
 * Sums the lines of a purchase, reads the discount as typed and derives VAT and total from both.
 * compute is the centre: it takes the discount from parseDiscount, and its total is what problems
 * checks and tenderFor splits. fromPurchasePrice and fromGross work per unit, giving a price
 * without VAT and its tax. Nothing here keeps state.
 */
#include "korvi_pos/screens/documents/buy_totals.h"

#include "korvi_shared/utils/number_helpers.h"

#include <cmath>

namespace korvi::buy_totals {

namespace {

// Only blank text and exactly "0.00" count as unset; "0" is a discount of zero and takes the rate
// path in compute.
bool discountUnset(const QString& text) {
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() || trimmed == QLatin1String("0.00");
}

}  // namespace

double parseDiscount(const QString& text) {
    if (discountUnset(text)) return 0;
    bool ok = false;
    const double value = unFormatCurrency(text).toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0;
}

bool discountAccepted(const QString& text) {
    if (text.trimmed().isEmpty()) return true;
    if (text.startsWith(QLatin1Char('-'))) return false;
    const QString plain = unFormatCurrency(text);
    if (!isDouble(plain)) return false;
    bool ok = false;
    plain.toDouble(&ok);
    return ok;
}

// Two units at 50 with 7.5 tax each give net 100, line tax 15 and rate 15; a discount of 10 makes
// the tax 90 × 15 ÷ 100 = 13.5 and the total 103.5.
Figures compute(const std::vector<BuyItem>& lines, const QString& discountText) {
    Figures f;
    for (const BuyItem& line : lines) {
        f.net += line.price * line.qty;
        f.lineTax += line.tax * line.qty;
    }
    const double rate = f.lineTax * 100 / f.net;
    // An empty cart divides 0 by 0, so NaN becomes 0.
    f.rate = std::isnan(rate) ? 0 : rate;
    f.discount = parseDiscount(discountText);
    if (discountUnset(discountText)) f.tax = f.lineTax;
    else f.tax = f.rate > 0 ? (f.net - f.discount) * f.rate / 100 : 0;
    f.total = f.net - f.discount + f.tax;
    return f;
}

QStringList problems(const std::vector<BuyItem>& lines, bool supplierChosen, double total) {
    QStringList found;
    if (lines.empty()) found << QStringLiteral("No items in cart");
    if (!supplierChosen) found << QStringLiteral("Please select a supplier");
    // Negated so that a NaN total is refused too.
    if (!(total > 0)) found << QStringLiteral("Total price must be greater than zero");
    for (size_t i = 0; i < lines.size(); ++i) {
        const QString n = QString::number(i + 1);
        if (!(lines[i].qty > 0)) found << QStringLiteral("Item ") + n + QStringLiteral(": Quantity must be greater than zero");
        if (lines[i].price < 0) found << QStringLiteral("Item ") + n + QStringLiteral(": Price cannot be negative");
    }
    return found;
}

Tender tenderFor(const QString& saveType, double total) {
    if (saveType == QLatin1String("Cash")) return {total, 0};
    if (saveType == QLatin1String("E-Payment")) return {0, total};
    if (saveType == QLatin1String("Dual")) return {total / 2, total / 2};
    return {};
}

std::pair<double, double> fromPurchasePrice(double purchasePrice, double vatPercent) {
    if (!(vatPercent > 0)) return {purchasePrice, 0};
    return {purchasePrice, purchasePrice * vatPercent / 100};
}

// Gross 115 at 15 percent gives price 100 and tax 15.
std::pair<double, double> fromGross(double gross, double vatPercent) {
    if (!(vatPercent > 0)) return {gross, 0};
    return {100 / (vatPercent + 100) * gross, gross - gross / (vatPercent / 100 + 1)};
}

}  // namespace korvi::buy_totals
