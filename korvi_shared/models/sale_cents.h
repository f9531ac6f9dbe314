#pragma once
// A sale's money in whole cents, fixed once from its lines and fees (halves away from zero). The
// register, the sale road, the documents, the QR code and the reports all read these figures, so
// a cent never differs between the screen, the paper and the ledger: the sale's figures are exact
// sums of the line and fee cents.
#include "korvi_shared/models/sell.h"
#include "korvi_shared/models/sell_fee.h"
#include "korvi_shared/models/sell_item.h"

#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace korvi {

struct LineCents {
    qint64 gross = 0;     // price × qty without VAT, before the line's discount
    qint64 discount = 0;  // discount × qty without VAT
    qint64 net = 0;       // gross − discount
    qint64 tax = 0;       // the line's VAT after its discount
    qint64 total = 0;     // net + tax
};

struct FeeCents {
    qint64 net = 0;  // signed: negative for a discount fee
    qint64 tax = 0;  // signed like net
    qint64 total() const { return net + tax; }
};

struct SaleCents {
    std::vector<LineCents> lines;  // in line order
    std::vector<FeeCents> fees;    // in fee order
    qint64 subtotal = 0;  // Σ line gross
    qint64 discount = 0;  // Σ line discount
    qint64 goodsNet = 0;  // Σ line net
    qint64 goodsTax = 0;  // Σ line tax
    qint64 feesNet = 0;   // Σ fee net
    qint64 feesTax = 0;   // Σ fee tax
    qint64 tax = 0;       // goodsTax + feesTax
    qint64 total = 0;     // Σ line total + Σ fee total
};

LineCents lineCents(const SellItem& line);
FeeCents feeCents(const SellFee& fee);
SaleCents saleCents(const std::vector<SellItem>& lines, const std::vector<SellFee>& fees);

// A discount fee that carries VAT gives back the VAT of the goods it discounts, at their own rates (their
// VAT over their net), and never more VAT than the sale charges; a charge keeps its own VAT.
// Changes the fees' `tax` in place.
void settleDiscountFeeTax(std::vector<SellFee>& fees, const std::vector<SellItem>& lines);

// `total` cents shared out in proportion to `weights` in whole cents, the cents left over going
// to the largest remainders first; the shares add up to `total` (all 0 when the weights do).
std::vector<qint64> shareCents(qint64 total, const std::vector<qint64>& weights);

// The per-unit discount (without VAT) that takes `grossCents` off the line's total with VAT as
// `lineCents` counts it, starting from no discount; the line's own rate splits it, so a
// zero-rated line gives back no VAT. When no discount hits the cents exactly (a rounding step of
// two cents) the nearest one below is taken.
double unitDiscountForGross(const SellItem& line, qint64 grossCents);

// Spreads a discount with VAT of `grossCents` over the lines in proportion to their totals with
// VAT before any discount, each share at the line's own rate; the lines' per-unit discounts are
// replaced. The lines' totals go down by exactly `grossCents` (never below zero), a cent a
// rounding step could not take moving on to the next line.
void spreadGrossDiscount(std::vector<SellItem>& lines, qint64 grossCents);

struct PaymentCents {
    qint64 cash = 0;
    qint64 ePayment = 0;
    std::optional<qint64> paid;  // what the customer handed over, where the tender records it
};

// The payment split of a sale of `type` over `total`: "Cash" takes the whole total as cash and
// keeps what was handed over (`tendered`, the total when none) as paid; "Dual" takes `tendered`
// as the cash part (never more than the total), the rest as e-payment, and the total as paid;
// "E-Payment" the whole total as e-payment; "Delayed" neither.
PaymentCents paymentCents(const QString& type, qint64 total, std::optional<double> tendered);

// Fixes the money of a sale made at the register or received from another device: the discount
// fees' VAT as above, every fee's amount and VAT in cents, and the sale's tax, discount, total,
// cash, e-payment and paid from `saleCents` and `paymentCents`. What was handed over is read from
// `paid` for "Cash" and from `cash` for "Dual". Returns and notes are left as they are.
void fixSaleMoney(Sell& sale);

// The change handed back on a cash sale (paid − total), 0 for every other tender.
qint64 changeCents(const Sell& sale);

}  // namespace korvi
