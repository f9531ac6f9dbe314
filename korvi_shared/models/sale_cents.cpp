/*
 * Turns a sale's lines and fees into whole cents and writes the resulting figures back into the
 * sale. Amounts are rounded at line or fee level and the totals are integer sums of those.
 * fixSaleMoney drives the chain: settleDiscountFeeTax sets the discount fees' VAT, saleCents adds
 * up, and paymentCents splits the total by tender.
 */
#include "korvi_shared/models/sale_cents.h"

#include "korvi_shared/utils/money.h"

#include <algorithm>
#include <cmath>

namespace korvi {

using money::fromCents;
using money::toCents;

// Rounds the amount of the whole line, not of one unit: 0.334 at quantity 3 is 1.002 and gives 100
// cents, where rounding the unit first would give 99.
LineCents lineCents(const SellItem& line) {
    LineCents c;
    c.gross = toCents(line.price * line.qty);
    c.discount = toCents(line.discount * line.qty);
    c.net = c.gross - c.discount;
    c.tax = toCents(line.taxAfterDisc() * line.qty);
    c.total = c.net + c.tax;
    return c;
}

FeeCents feeCents(const SellFee& fee) {
    FeeCents c;
    c.net = toCents(fee.signedAmount());
    c.tax = toCents(fee.signedTax());
    return c;
}

SaleCents saleCents(const std::vector<SellItem>& lines, const std::vector<SellFee>& fees) {
    SaleCents s;
    s.lines.reserve(lines.size());
    for (const SellItem& line : lines) {
        const LineCents c = lineCents(line);
        s.subtotal += c.gross;
        s.discount += c.discount;
        s.goodsNet += c.net;
        s.goodsTax += c.tax;
        s.lines.push_back(c);
    }
    s.fees.reserve(fees.size());
    for (const SellFee& fee : fees) {
        const FeeCents c = feeCents(fee);
        s.feesNet += c.net;
        s.feesTax += c.tax;
        s.fees.push_back(c);
    }
    s.tax = s.goodsTax + s.feesTax;
    s.total = s.goodsNet + s.goodsTax + s.feesNet + s.feesTax;
    return s;
}

void settleDiscountFeeTax(std::vector<SellFee>& fees, const std::vector<SellItem>& lines) {
    qint64 goodsNet = 0, goodsTax = 0;
    for (const SellItem& line : lines) {
        const LineCents c = lineCents(line);
        goodsNet += c.net;
        goodsTax += c.tax;
    }
    // The VAT charged before any discount fee: the goods' and the charges'.
    qint64 charged = goodsTax;
    for (const SellFee& fee : fees) {
        if (!fee.isDiscount) charged += toCents(fee.tax);
    }
    for (SellFee& fee : fees) {
        if (!fee.isDiscount) continue;
        qint64 tax = 0;
        const bool carriesVat = fee.taxable || fee.tax > 0;
        if (carriesVat && goodsNet > 0 && goodsTax > 0) {
            // With goods of 100.00 net and 15.00 VAT, a discount of 20.00 gives 20 × 1500 / 10000
            // = 3.00, so 300 cents.
            tax = toCents(fee.amount * double(goodsTax) / double(goodsNet));
        }
        // The VAT left to give back shrinks with each discount fee: with 500 cents charged, two
        // fees of 300 end as 300 and 200. The inner max keeps the upper bound from falling below
        // 0, which std::clamp requires.
        tax = std::clamp<qint64>(tax, 0, std::max<qint64>(charged, 0));
        charged -= tax;
        fee.tax = fromCents(tax);
    }
}

PaymentCents paymentCents(const QString& type, qint64 total, std::optional<double> tendered) {
    PaymentCents p;
    if (type == QLatin1String("Cash")) {
        p.cash = total;
        p.paid = tendered ? toCents(*tendered) : total;
    } else if (type == QLatin1String("Dual")) {
        // Handing over 70.00 on a total of 50.00 gives 5000 cash and 0 e-payment. A negative total
        // gives no cash and goes wholly to ePayment.
        p.cash = std::clamp<qint64>(tendered ? toCents(*tendered) : 0, 0, std::max<qint64>(total, 0));
        p.ePayment = total - p.cash;
        p.paid = total;
    } else if (type == QLatin1String("E-Payment")) {
        p.ePayment = total;
    }
    return p;
}

void fixSaleMoney(Sell& sale) {
    static const QStringList kSaleTypes{QStringLiteral("Cash"), QStringLiteral("E-Payment"), QStringLiteral("Dual"),
                                        QStringLiteral("Delayed")};
    // A sale of another type is left untouched, its fees included.
    if (!kSaleTypes.contains(sale.type)) return;
    // Must come before saleCents, which reads the fees' VAT.
    settleDiscountFeeTax(sale.fees, sale.items);
    for (SellFee& fee : sale.fees) {
        fee.amount = fromCents(toCents(fee.amount));
        fee.tax = fromCents(toCents(fee.tax));
    }
    const SaleCents cents = saleCents(sale.items, sale.fees);
    std::optional<double> tendered;
    // Taken before the assignments below overwrite paid and cash.
    if (sale.type == QLatin1String("Cash")) tendered = sale.paid;
    else if (sale.type == QLatin1String("Dual")) tendered = sale.cash;
    const PaymentCents payment = paymentCents(sale.type, cents.total, tendered);
    sale.tax = fromCents(cents.tax);
    sale.discount = fromCents(cents.discount);
    sale.total = fromCents(cents.total);
    sale.cash = fromCents(payment.cash);
    sale.ePayment = fromCents(payment.ePayment);
    // Becomes empty for E-Payment and Delayed, even when the sale came with a value.
    sale.paid = payment.paid ? std::optional<double>(fromCents(*payment.paid)) : std::nullopt;
}

qint64 changeCents(const Sell& sale) {
    if (sale.type != QLatin1String("Cash") || !sale.paid) return 0;
    return std::max<qint64>(toCents(*sale.paid) - toCents(sale.total), 0);
}

}  // namespace korvi
