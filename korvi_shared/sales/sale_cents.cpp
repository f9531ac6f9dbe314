#include "korvi_shared/sales/sale_cents.h"

#include "korvi_shared/utils/money.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace korvi {

using money::fromCents;
using money::toCents;

LineCents lineCents(const SellItem& line) {
    LineCents c;
    c.gross = toCents(line.price * line.qty);
    c.discount = toCents(line.discount * line.qty);
    c.net = c.gross - c.discount;
    c.tax = toCents(line.taxAfterDisc() * line.qty);
    c.total = c.net + c.tax;
    return c;
}

qint64 lineDiscountWithVat(const SellItem& line) {
    SellItem undiscounted = line;
    undiscounted.discount = 0;
    return lineCents(undiscounted).total - lineCents(line).total;
}

FeeCents feeCents(const SellFee& fee) {
    FeeCents c;
    c.net = toCents(fee.signedAmount());
    c.tax = toCents(fee.signedTax());
    return c;
}

namespace {

// A rate in hundredths of a percent, as a whole weight.
qint64 rateWeight(double percent) { return std::llround(percent * 100); }

// How far a rate's VAT may lie from its taxable amount times the rate in the authority's checks.
constexpr qint64 kVatToleranceCents = 1;

// `netCents` × the rate (in hundredths of a percent), in cents, halves away from zero, exactly.
qint64 vatOfNet(qint64 netCents, qint64 weight) {
    const __int128 exact = (__int128)netCents * weight;
    const __int128 magnitude = exact < 0 ? -exact : exact;
    const qint64 cents = qint64((magnitude + 5000) / 10000);
    return exact < 0 ? -cents : cents;
}

// Each rate's VAT is its goods' net times the rate, rounded once. The lines' own VAT cents stand
// where they come within the cent the authority allows of it (so that shelf prices with VAT keep
// their totals); otherwise its cents are shared over the lines by their net, the largest
// remainders first, so that the lines add up to it. A rate whose lines go both ways (sold and
// given back in one document) keeps each line's own VAT.
void shareVatByRate(std::vector<LineCents>& cents, const std::vector<SellItem>& lines) {
    std::vector<std::pair<double, std::vector<size_t>>> groups;
    for (size_t i = 0; i < lines.size(); ++i) {
        const double percent = lines[i].taxPerc();
        if (!(percent > 0)) continue;
        auto found = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == percent; });
        if (found == groups.end()) found = groups.insert(groups.end(), {percent, {}});
        found->second.push_back(i);
    }
    for (const auto& [percent, members] : groups) {
        qint64 net = 0;
        for (size_t i : members) net += cents[i].net;
        const qint64 sign = net < 0 ? -1 : 1;
        if (std::any_of(members.begin(), members.end(), [&](size_t i) { return cents[i].net * sign < 0; })) continue;
        const qint64 vat = vatOfNet(net, rateWeight(percent));
        qint64 own = 0;
        for (size_t i : members) own += cents[i].tax;
        if (std::llabs(own - vat) <= kVatToleranceCents) continue;
        std::vector<qint64> weights;
        for (size_t i : members) weights.push_back(cents[i].net * sign);
        const std::vector<qint64> shares = shareCents(vat * sign, weights);
        for (size_t k = 0; k < members.size(); ++k) {
            LineCents& c = cents[members[k]];
            c.tax = shares[k] * sign;
            c.total = c.net + c.tax;
        }
    }
}

}  // namespace

namespace {

// The lines' part of saleCents: their cents and sums, the fees not yet added.
SaleCents goodsCents(const std::vector<SellItem>& lines) {
    SaleCents s;
    s.lines.reserve(lines.size());
    for (const SellItem& line : lines) s.lines.push_back(lineCents(line));
    shareVatByRate(s.lines, lines);
    for (const LineCents& c : s.lines) {
        s.subtotal += c.gross;
        s.discount += c.discount;
        s.goodsNet += c.net;
        s.goodsTax += c.tax;
    }
    s.tax = s.goodsTax;
    s.total = s.goodsNet + s.goodsTax;
    return s;
}

// Adds the fees to the lines' part.
void addFees(SaleCents& s, const std::vector<SellFee>& fees) {
    s.fees.reserve(fees.size());
    for (const SellFee& fee : fees) {
        const FeeCents c = feeCents(fee);
        s.feesNet += c.net;
        s.feesTax += c.tax;
        s.fees.push_back(c);
    }
    s.tax = s.goodsTax + s.feesTax;
    s.total = s.goodsNet + s.goodsTax + s.feesNet + s.feesTax;
}

std::vector<GoodsRate> goodsByRateOf(const std::vector<SellItem>& lines, const std::vector<LineCents>& cents) {
    std::vector<GoodsRate> groups;
    for (size_t i = 0; i < lines.size(); ++i) {
        const LineCents& c = cents[i];
        const double percent = lines[i].taxPerc();
        auto found = std::find_if(groups.begin(), groups.end(), [&](const GoodsRate& g) { return g.percent == percent; });
        if (found == groups.end()) {
            groups.push_back({percent, 0, 0});
            found = groups.end() - 1;
        }
        found->net += c.net;
        found->total += c.total;
    }
    return groups;
}

}  // namespace

SaleCents saleCents(const std::vector<SellItem>& lines, const std::vector<SellFee>& fees) {
    SaleCents s = goodsCents(lines);
    addFees(s, fees);
    return s;
}

std::vector<GoodsRate> goodsByRate(const std::vector<SellItem>& lines) { return goodsByRateOf(lines, goodsCents(lines).lines); }

namespace {

std::vector<FeeRatePart> partsBy(qint64 amount, const std::vector<GoodsRate>& goods, bool byGross) {
    std::vector<qint64> weights;
    for (const GoodsRate& g : goods) weights.push_back(std::max<qint64>(byGross ? g.total : g.net, 0));
    std::vector<qint64> shares = shareCents(amount, weights);
    // Goods that add up to nothing: the whole fee at the first rate.
    if (!goods.empty() && std::all_of(weights.begin(), weights.end(), [](qint64 w) { return w == 0; }))
        shares[0] = amount;
    std::vector<FeeRatePart> parts;
    for (size_t g = 0; g < goods.size(); ++g) {
        if (shares[g] == 0) continue;
        parts.push_back({goods[g].percent, shares[g], toCents(fromCents(shares[g]) * goods[g].percent / 100)});
    }
    return parts;
}

qint64 taxOf(const std::vector<FeeRatePart>& parts) {
    qint64 tax = 0;
    for (const FeeRatePart& p : parts) tax += p.tax;
    return tax;
}

}  // namespace

std::vector<FeeRatePart> discountFeeParts(qint64 amount, const std::vector<GoodsRate>& goods, bool byGross) {
    if (amount <= 0) return {};
    if (goods.empty()) return {{0, amount, 0}};
    return partsBy(amount, goods, byGross);
}

std::vector<FeeRatePart> storedDiscountFeeParts(qint64 amount, qint64 tax, const std::vector<GoodsRate>& goods) {
    std::vector<FeeRatePart> parts = discountFeeParts(amount, goods, false);
    if (taxOf(parts) == tax) return parts;
    const std::vector<FeeRatePart> byGross = discountFeeParts(amount, goods, true);
    if (taxOf(byGross) == tax) return byGross;
    std::vector<qint64> weights;
    for (const FeeRatePart& p : parts) weights.push_back(p.net * rateWeight(p.percent));
    const std::vector<qint64> taxes = shareCents(std::max<qint64>(tax, 0), weights);
    for (size_t i = 0; i < parts.size(); ++i) parts[i].tax = taxes[i];
    return parts;
}

double chargeFeeRate(const SellFee& fee, const std::vector<GoodsRate>& goods) {
    const qint64 tax = toCents(std::fabs(fee.tax));
    if (tax == 0) return 0;
    const double amount = std::fabs(fee.amount);
    // The rates a sale charges: the standard one and its goods' own.
    std::vector<double> rates{kStandardVatRate};
    for (const GoodsRate& g : goods)
        if (g.percent > 0) rates.push_back(g.percent);
    double best = rates.front();
    for (double rate : rates)
        if (std::llabs(toCents(amount * rate / 100) - tax) < std::llabs(toCents(amount * best / 100) - tax)) best = rate;
    return best;
}

namespace {

bool hasDiscountFee(const std::vector<SellFee>& fees) {
    return std::any_of(fees.begin(), fees.end(), [](const SellFee& fee) { return fee.isDiscount; });
}

void settleDiscountFeeTaxOver(std::vector<SellFee>& fees, const std::vector<GoodsRate>& goods, const std::vector<bool>& onGross) {
    qint64 goodsTax = 0;
    for (const GoodsRate& g : goods) goodsTax += g.total - g.net;
    // The VAT charged before any discount fee: the goods' and the charges'.
    qint64 charged = goodsTax;
    for (const SellFee& fee : fees) {
        if (!fee.isDiscount) charged += toCents(fee.tax);
    }
    for (size_t i = 0; i < fees.size(); ++i) {
        SellFee& fee = fees[i];
        if (!fee.isDiscount) continue;
        const qint64 amount = toCents(fee.amount);
        // Without the fee's kind at hand, the split its VAT was worked out with.
        const bool byGross = i < onGross.size() ? bool(onGross[i])
                                                : toCents(fee.tax) == taxOf(discountFeeParts(amount, goods, true));
        qint64 tax = taxOf(discountFeeParts(amount, goods, byGross));
        tax = std::clamp<qint64>(tax, 0, std::max<qint64>(charged, 0));
        charged -= tax;
        fee.tax = fromCents(tax);
    }
}

}  // namespace

void settleDiscountFeeTax(std::vector<SellFee>& fees, const std::vector<SellItem>& lines, const std::vector<bool>& onGross) {
    // Only a discount fee's VAT is settled: without one there is nothing to work out.
    if (hasDiscountFee(fees)) settleDiscountFeeTaxOver(fees, goodsByRate(lines), onGross);
}

namespace {

qint64 totalWithUnitDiscount(SellItem line, double discount) {
    line.discount = discount;
    return lineCents(line).total;
}

}  // namespace

std::vector<qint64> shareCents(qint64 total, const std::vector<qint64>& weights) {
    std::vector<qint64> out(weights.size(), 0);
    qint64 sum = 0;
    for (qint64 w : weights) sum += w;
    if (sum == 0) return out;
    std::vector<std::pair<long double, size_t>> rest;
    qint64 given = 0;
    for (size_t i = 0; i < weights.size(); ++i) {
        const long double exact = (long double)total * weights[i] / sum;
        out[i] = qint64(exact);
        given += out[i];
        rest.push_back({exact - out[i], i});
    }
    std::stable_sort(rest.begin(), rest.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (size_t k = 0; given < total && k < rest.size(); ++k, ++given) ++out[rest[k].second];
    return out;
}

double unitDiscountForGross(const SellItem& line, qint64 grossCents) {
    if (grossCents <= 0 || !(line.qty > 0) || !(line.price > 0)) return 0;
    const qint64 full = totalWithUnitDiscount(line, 0);
    const qint64 target = std::max<qint64>(full - grossCents, 0);
    // The discount split at the line's rate, when its cents come out right (they nearly always do).
    const double natural = money::fromCents(grossCents) / (1 + line.taxPerc() / 100) / line.qty;
    if (natural <= line.price && totalWithUnitDiscount(line, natural) == target) return natural;
    // The line's total falls step by step as its discount grows: the least discount that brings
    // it to the target (or just below, where a step skips it).
    double low = 0, high = line.price;
    if (totalWithUnitDiscount(line, high) > target) return high;
    for (int i = 0; i < 64 && high - low > 1e-12; ++i) {
        const double mid = (low + high) / 2;
        if (totalWithUnitDiscount(line, mid) > target) low = mid;
        else high = mid;
    }
    return high;
}

void spreadGrossDiscount(std::vector<SellItem>& lines, qint64 grossCents) {
    std::vector<qint64> bases;
    qint64 sum = 0;
    for (SellItem& line : lines) {
        line.discount = 0;
        bases.push_back(std::max<qint64>(lineCents(line).total, 0));
        sum += bases.back();
    }
    if (grossCents <= 0 || sum <= 0) return;
    const std::vector<qint64> shares = shareCents(std::min(grossCents, sum), bases);

    const qint64 target = std::max<qint64>(saleCents(lines, {}).total - std::min(grossCents, sum), 0);
    qint64 carried = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const qint64 wanted = std::min(shares[i] + carried, bases[i]);
        const double discount = unitDiscountForGross(lines[i], wanted);
        lines[i].discount = discount;
        carried = shares[i] + carried - (bases[i] - lineCents(lines[i]).total);
    }
    // Each rate's VAT is worked out on its whole net, which may move a cent the lines' own did not:
    // the last line that can make it up takes it.
    for (int pass = 0; pass < 8; ++pass) {
        const qint64 off = saleCents(lines, {}).total - target;
        if (off == 0) return;
        bool mended = false;
        for (size_t k = lines.size(); k-- > 0 && !mended;) {
            const qint64 taken = bases[k] - lineCents(lines[k]).total;
            for (qint64 step : {off, off > 0 ? qint64(1) : qint64(-1)}) {
                std::vector<SellItem> tried = lines;
                tried[k].discount = unitDiscountForGross(lines[k], std::clamp<qint64>(taken + step, 0, bases[k]));
                if (std::llabs(saleCents(tried, {}).total - target) < std::llabs(off)) {
                    lines = std::move(tried);
                    mended = true;
                    break;
                }
            }
        }
        if (!mended) return;
    }
}

void spreadNetDiscount(std::vector<SellItem>& lines, qint64 netCents) {
    std::vector<qint64> bases;
    qint64 sum = 0;
    for (SellItem& line : lines) {
        line.discount = 0;
        bases.push_back(std::max<qint64>(lineCents(line).gross, 0));
        sum += bases.back();
    }
    if (netCents <= 0 || sum <= 0) return;
    const std::vector<qint64> shares = shareCents(std::min(netCents, sum), bases);
    for (size_t i = 0; i < lines.size(); ++i)
        lines[i].discount = lines[i].qty > 0 ? fromCents(shares[i]) / lines[i].qty : 0;
}

namespace {

// The line at unit price `price`, its VAT per unit scaled with it.
SellItem atPrice(const SellItem& line, double price) {
    SellItem out = line;
    out.price = price;
    out.tax = line.price > 0 ? line.tax * price / line.price : 0;
    return out;
}

// The highest unit price, down to the line's own discount, at which the line's cents still `fit`
// (the cents fall as the price does).
template <typename Fits>
double highestPriceThatFits(const SellItem& line, Fits fits) {
    if (fits(lineCents(line))) return line.price;
    double low = std::min(line.discount, line.price), high = line.price;
    for (int i = 0; i < 64 && high - low > 1e-12; ++i) {
        const double mid = (low + high) / 2;
        if (fits(lineCents(atPrice(line, mid)))) low = mid;
        else high = mid;
    }
    return low;
}

}  // namespace

void capLinesToGross(std::vector<SellItem>& lines, qint64 grossCents) {
    std::vector<qint64> bases;
    qint64 sum = 0;
    for (const SellItem& line : lines) {
        bases.push_back(std::max<qint64>(lineCents(line).total, 0));
        sum += bases.back();
    }
    if (sum <= std::max<qint64>(grossCents, 0)) return;
    const std::vector<qint64> targets = shareCents(std::max<qint64>(grossCents, 0), bases);
    qint64 carried = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const qint64 wanted = std::min(targets[i] + carried, bases[i]);
        lines[i] = atPrice(lines[i], highestPriceThatFits(lines[i], [&](const LineCents& c) { return c.total <= wanted; }));
        carried = wanted - lineCents(lines[i]).total;
    }
}

void capLineToRoom(SellItem& line, qint64 netCents, qint64 vatCents) {
    line = atPrice(line, highestPriceThatFits(line, [&](const LineCents& c) { return c.net <= netCents && c.tax <= vatCents; }));
}

void raiseLineToRoom(SellItem& line, qint64 netCents) {
    if (!(line.qty > 0) || !(line.price > 0) || lineCents(line).net >= netCents) return;
    // A hair above the price that makes the net, so that its cents reach it.
    const double price = line.discount + (money::fromCents(netCents) + 0.005) / line.qty;
    line = atPrice(line, price);
}

PaymentCents paymentCents(const QString& type, qint64 total, std::optional<double> tendered) {
    PaymentCents p;
    if (type == QLatin1String("Cash")) {
        p.cash = total;
        p.paid = tendered ? toCents(*tendered) : total;
    } else if (type == QLatin1String("Dual")) {
        p.cash = std::clamp<qint64>(tendered ? toCents(*tendered) : 0, 0, std::max<qint64>(total, 0));
        p.ePayment = total - p.cash;
        p.paid = total;
    } else if (type == QLatin1String("E-Payment")) {
        // The card settles the whole sale at the counter: it is paid, as a split one is.
        p.ePayment = total;
        p.paid = total;
    }
    return p;
}

std::optional<SaleCents> fixSaleMoney(Sell& sale) {
    static const QStringList kSaleTypes{QStringLiteral("Cash"), QStringLiteral("E-Payment"), QStringLiteral("Dual"),
                                        QStringLiteral("Delayed")};
    if (!kSaleTypes.contains(sale.type)) return std::nullopt;
    // The lines' cents do not depend on the fees: worked out once, the fees' VAT is settled over
    // them and the fees are added to them.
    SaleCents cents = goodsCents(sale.items);
    if (hasDiscountFee(sale.fees)) settleDiscountFeeTaxOver(sale.fees, goodsByRateOf(sale.items, cents.lines), {});
    for (SellFee& fee : sale.fees) {
        fee.amount = fromCents(toCents(fee.amount));
        fee.tax = fromCents(toCents(fee.tax));
    }
    addFees(cents, sale.fees);
    std::optional<double> tendered;
    if (sale.type == QLatin1String("Cash")) tendered = sale.paid;
    else if (sale.type == QLatin1String("Dual")) tendered = sale.cash;
    const PaymentCents payment = paymentCents(sale.type, cents.total, tendered);
    sale.tax = fromCents(cents.tax);
    sale.discount = fromCents(cents.discount);
    sale.total = fromCents(cents.total);
    sale.cash = fromCents(payment.cash);
    sale.ePayment = fromCents(payment.ePayment);
    sale.paid = payment.paid ? std::optional<double>(fromCents(*payment.paid)) : std::nullopt;
    return cents;
}

qint64 changeCents(const Sell& sale) {
    if (sale.type != QLatin1String("Cash") || !sale.paid) return 0;
    return std::max<qint64>(toCents(*sale.paid) - toCents(sale.total), 0);
}

}  // namespace korvi
