#pragma once
// A sale's money in whole cents, fixed once from its lines and fees (halves away from zero). The
// register, the sale road, the documents, the QR code and the reports all read these figures, so
// a cent never differs between the screen, the paper and the ledger: the sale's figures are exact
// sums of the line and fee cents.
#include "korvi_shared/sales/sell.h"
#include "korvi_shared/sales/sell_fee.h"
#include "korvi_shared/sales/sell_item.h"

#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace korvi {

// The VAT rate a sale charges its taxable fees at when the device names none.
inline constexpr double kStandardVatRate = 15;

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
// What the line's discount takes off its total with VAT, as the receipt prints it under the line.
qint64 lineDiscountWithVat(const SellItem& line);
FeeCents feeCents(const SellFee& fee);
SaleCents saleCents(const std::vector<SellItem>& lines, const std::vector<SellFee>& fees);

// The goods of a sale at one VAT rate, in cents after the lines' discounts.
struct GoodsRate {
    double percent = 0;
    qint64 net = 0;
    qint64 total = 0;  // net + VAT
};

// The lines' goods by VAT rate, in the order the rates are first met.
std::vector<GoodsRate> goodsByRate(const std::vector<SellItem>& lines);

// One VAT rate's part of a discount fee: its amount without VAT and the VAT it gives back.
struct FeeRatePart {
    double percent = 0;
    qint64 net = 0;
    qint64 tax = 0;
};

// A discount fee of `amount` cents spread over the goods' rates in proportion to what it discounts at
// each (their net, or their totals with VAT when `byGross`), each part's VAT at exactly its rate.
std::vector<FeeRatePart> discountFeeParts(qint64 amount, const std::vector<GoodsRate>& goods, bool byGross);

// The parts of a stored discount fee whose VAT is `tax` cents: the split the sale was made with (by net,
// else by totals with VAT) when its VAT is that, otherwise the split by net with `tax` shared over the
// parts by their VAT at their rates. Every part is at one of the goods' rates.
std::vector<FeeRatePart> storedDiscountFeeParts(qint64 amount, qint64 tax, const std::vector<GoodsRate>& goods);

// The VAT rate of a charge fee: 0 when it carries no VAT, otherwise the rate of the sale it was charged
// at (the standard rate or one of the goods' rates, whichever its VAT was worked out at).
double chargeFeeRate(const SellFee& fee, const std::vector<GoodsRate>& goods);

// A discount fee gives back the VAT of the goods it discounts, each part at its goods' own rate, and
// never more VAT than the sale charges; a charge keeps its own VAT. A fee flagged in `onGross` (a
// percentage of the sales with VAT) is shared by the goods' totals with VAT, the others by their net;
// without flags a fee keeps the split its VAT shows (by totals with VAT when it matches that one).
// Changes the fees' `tax` in place.
void settleDiscountFeeTax(std::vector<SellFee>& fees, const std::vector<SellItem>& lines,
                          const std::vector<bool>& onGross = {});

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

// Spreads a discount without VAT of `netCents` over the lines in proportion to their net before any
// discount; the lines' per-unit discounts are replaced and their discounts add up to exactly
// `netCents` (never more than the lines' net).
void spreadNetDiscount(std::vector<SellItem>& lines, qint64 netCents);

// Lowers the lines' unit prices (their VAT per unit with them, so each keeps its rate; their own
// discounts stay) until their totals with VAT add up to `grossCents`, shared in proportion to the
// lines' totals. Where a line's cents cannot hit its share (a rounding step of two cents) it takes
// the nearest total below and the next line makes up the cent, so the lines never pass
// `grossCents`. Lines already within it are left as they are.
void capLinesToGross(std::vector<SellItem>& lines, qint64 grossCents);

// Lowers the line's unit price as above until its net is at most `netCents` and its VAT at most
// `vatCents` (down to nothing when either is not above zero).
void capLineToRoom(SellItem& line, qint64 netCents, qint64 vatCents);

// Raises the line's unit price (its VAT per unit with it, so it keeps its rate; its discount stays)
// until its net is at least `netCents`; a line already there, or without quantity or price, stays.
void raiseLineToRoom(SellItem& line, qint64 netCents);

// The per-unit discount of a discount given for a whole line of `qty` (none without a quantity):
// what a line stores, whichever peer sent it in another form.
inline double unitDiscountOfWhole(double wholeDiscount, double qty) { return qty > 0 ? wholeDiscount / qty : 0; }

struct PaymentCents {
    qint64 cash = 0;
    qint64 ePayment = 0;
    std::optional<qint64> paid;  // what the customer handed over, where the tender records it
};

// The payment split of a sale of `type` over `total`: "Cash" takes the whole total as cash and
// keeps what was handed over (`tendered`, the total when none) as paid; "Dual" takes `tendered`
// as the cash part (never more than the total), the rest as e-payment, and the total as paid;
// "E-Payment" the whole total as e-payment and as paid; "Delayed" neither, with nothing paid.
PaymentCents paymentCents(const QString& type, qint64 total, std::optional<double> tendered);

// Fixes the money of a sale made at the register or received from another device: the discount
// fees' VAT as above, every fee's amount and VAT in cents, and the sale's tax, discount, total,
// cash, e-payment and paid from `saleCents` and `paymentCents`. What was handed over is read from
// `paid` for "Cash" and from `cash` for "Dual". Returns the sale's cents; returns and notes are
// left as they are, with none.
std::optional<SaleCents> fixSaleMoney(Sell& sale);

// The change handed back on a cash sale (paid − total), 0 for every other tender.
qint64 changeCents(const Sell& sale);

}  // namespace korvi
