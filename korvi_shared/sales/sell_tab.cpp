/*
 * Keeps the cart of one register tab: its lines, customer, fees and discount, and the figures
 * derived from them. Operations that change the set of lines or their quantities check their input
 * first, then change the lines, spread the held invoice discount again and stamp the time. The
 * discount thus lives inside the lines, and saleCents reads it from there. Prices and totals are
 * computed afresh on each call, with fees worked out from the definitions at the tab's VAT rate
 * unless another rate is given.
 */
#include "korvi_shared/sales/sell_tab.h"

#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/sales/sale_cents.h"
#include "korvi_shared/sales/sell_item_list.h"
#include "korvi_shared/utils/money.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace korvi {
namespace {

const QLatin1String kZeroDiscount("0.00");

// A plain decimal number as a cashier types it: sign, digits, point, exponent. No "NaN",
// "Infinity" or hexadecimal forms.
std::optional<double> parseDecimal(const QString& text) {
    // Static, so the pattern is compiled once. "5.", ".5" and "1e3" match; a lone "." does not.
    static const QRegularExpression pattern(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (!pattern.match(text).hasMatch()) return std::nullopt;
    bool ok = false;
    const double value = text.toDouble(&ok);
    // A text such as "1e999" fits the pattern but not a double, and ends here.
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Written as a negated comparison so that NaN is refused along with zero and negative quantities.
void requirePositive(double qty, const char* message) {
    if (!(qty > 0)) throw std::invalid_argument(message);
}

}  // namespace

SellTab::SellTab(const QString& id, const QString& name, const std::vector<SellItem>& lines, double vatRate)
    : _id(id.trimmed()), _lines(lines), _vatRate(vatRate) {
    if (_id.isEmpty()) throw std::invalid_argument("Tab ID cannot be empty");
    const QString trimmed = name.trimmed();
    // A blank name has been replaced by now, so only the length can make this throw.
    validateAndSetName(trimmed.isEmpty() ? QStringLiteral("Untitled Tab") : trimmed);
}

// The newest line goes to the front, which moves every existing index up by one. The quantity is
// checked before the insert, so a refusal changes nothing.
void SellTab::addItem(const SellItem& line) {
    requirePositive(line.qty, "Item quantity must be positive");
    _lines.insert(_lines.begin(), line);
    spreadInvoiceDiscount(true);
    updateLastModified();
}

// Moves [A, B, C] with index 2 to [C, A, B]. Index 0 is already in place and an invalid index is
// ignored, both without a new time stamp. Each line takes its discount along, so nothing is spread
// again.
void SellTab::bumpToFront(int index) {
    if (index <= 0 || !validIndex(index)) return;
    SellItem line = std::move(_lines[size_t(index)]);
    _lines.erase(_lines.begin() + index);
    _lines.insert(_lines.begin(), std::move(line));
    updateLastModified();
}

// A bad index throws here, while updateItem and removeItem answer it with false.
void SellTab::updateQuantity(int index, double qty) {
    if (!validIndex(index)) throw std::invalid_argument("Invalid item index");
    requirePositive(qty, "Quantity must be positive");
    _lines[size_t(index)].qty = qty;
    spreadInvoiceDiscount(true);
    updateLastModified();
}

bool SellTab::updateItem(int index, const SellItem& line) {
    if (!validIndex(index)) return false;
    requirePositive(line.qty, "Updated item quantity must be positive");
    _lines[size_t(index)] = line;
    spreadInvoiceDiscount(true);
    updateLastModified();
    return true;
}

bool SellTab::removeItem(int index) {
    if (!validIndex(index)) return false;
    _lines.erase(_lines.begin() + index);
    spreadInvoiceDiscount(true);
    updateLastModified();
    return true;
}

void SellTab::replaceAllItems(const std::vector<SellItem>& lines) {
    // All lines are checked before the first is taken over, so one bad quantity leaves the old
    // cart whole.
    for (const SellItem& line : lines) requirePositive(line.qty, "All item quantities must be positive");
    _lines = lines;
    spreadInvoiceDiscount(true);
    updateLastModified();
}

void SellTab::clearItems() {
    _lines.clear();
    // Without this the held discount would be spread over the next lines added to the emptied
    // cart.
    _invoiceDiscount.reset();
    updateLastModified();
}

void SellTab::setCustomer(const std::optional<Account>& customer) {
    _customer = customer;
    updateLastModified();
}

void SellTab::replaceFees(const std::vector<FeeDefinition>& fees) {
    _fees = fees;
    updateLastModified();
}

void SellTab::setDiscountText(const QString& text) {
    _discountText = text;
    updateLastModified();
}

void SellTab::setInvoiceDiscount(const std::optional<InvoiceDiscount>& discount) {
    _invoiceDiscount = discount;
    // Spread before the check below: a value of 0 or less is applied once as 0 and only then
    // dropped, after which line changes leave the discounts alone. With no discount at all the
    // spread returns at once. Passing false keeps the discount text as the cashier typed it.
    spreadInvoiceDiscount(false);
    if (_invoiceDiscount && !(_invoiceDiscount->value > 0)) _invoiceDiscount.reset();
    updateLastModified();
}

void SellTab::spreadInvoiceDiscount(bool linesChanged) {
    if (!_invoiceDiscount) return;
    const double value = std::max(_invoiceDiscount->value, 0.0);
    switch (_invoiceDiscount->kind) {
    case InvoiceDiscount::Kind::WithoutVat: spreadNetDiscount(_lines, money::toCents(value)); break;
    case InvoiceDiscount::Kind::WithVat: spreadGrossDiscount(_lines, money::toCents(value)); break;
    case InvoiceDiscount::Kind::Percent: {
        // The lines may already carry an earlier spread of this same discount. The percentage is
        // therefore taken from a copy with discounts cleared; otherwise each change of lines would
        // work it out from an already lowered total.
        std::vector<SellItem> undiscounted = _lines;
        for (SellItem& line : undiscounted) line.discount = 0;
        const qint64 gross = saleCents(undiscounted, {}).total;
        // The percentage becomes an amount with VAT: 10 percent of 230.00 spreads 23.00. Capped at
        // 100, so it cannot exceed the total.
        spreadGrossDiscount(_lines, money::toCents(money::fromCents(gross) * std::min(value, 100.0) / 100));
        break;
    }
    }
    // After a change of lines the discount text follows what they now take off without VAT.
    if (linesChanged) _discountText = money::toFixed(money::fromCents(saleCents(_lines, {}).discount), 2);
}

void SellTab::setVatRate(double ratePercent) { _vatRate = ratePercent; }

// Length is measured after trimming, in UTF-16 units as QString counts them. The name is assigned
// only after both checks, so a refusal keeps the old one.
void SellTab::validateAndSetName(const QString& name) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) throw std::invalid_argument("Tab name cannot be empty");
    if (trimmed.size() > kMaxNameLength) throw std::invalid_argument("Tab name cannot exceed 50 characters");
    _name = trimmed;
    updateLastModified();
}

void SellTab::updateLastModified() { _lastModified = DateTime::now(); }

double SellTab::discountAmount() const {
    const QString trimmed = _discountText.trimmed();
    if (trimmed.isEmpty() || trimmed == kZeroDiscount) return 0;
    QString digits = trimmed;
    // Commas count as digit grouping and inner spaces are dropped: "1,250.50" gives 1250.5. Text
    // that is still no plain number counts as 0.
    digits.remove(QLatin1Char(','));
    digits.remove(QRegularExpression(QStringLiteral("\\s")));
    return parseDecimal(digits).value_or(0.0);
}

// Asks for the parsed amount too, so that "0" or unreadable text does not pass for a discount.
bool SellTab::hasDiscount() const {
    const QString trimmed = _discountText.trimmed();
    return !trimmed.isEmpty() && trimmed != kZeroDiscount && discountAmount() != 0;
}

bool SellTab::hasChanges() const { return !_lines.empty() || _customer.has_value() || hasDiscount(); }

// The cart's figures are the sale's own cents: what the register shows is what is stored.
SaleCents SellTab::cents() const { return saleCents(_lines, computedFees()); }
// The empty fee list keeps fees out of this figure and the next; totalPrice includes them.
double SellTab::netPrice() const { return money::fromCents(saleCents(_lines, {}).subtotal); }
double SellTab::taxAmount() const { return money::fromCents(saleCents(_lines, {}).goodsTax); }
// The invoice discount lowers only the bases of percentage fees.
double SellTab::feeBaseNet() const { return SellItemList::totalNet(_lines) - discountAmount(); }
// totalTax is already taken after the lines' discounts, so the discount is subtracted only from
// the net part.
double SellTab::feeBaseGross() const { return feeBaseNet() + SellItemList::totalTax(_lines); }
double SellTab::feesNet() const { return money::fromCents(cents().feesNet); }
double SellTab::feesTaxAt(double ratePercent) const {
    return money::fromCents(saleCents(_lines, computedFees(ratePercent)).feesTax);
}
double SellTab::totalPrice() const { return money::fromCents(cents().total); }
qint64 SellTab::totalQuantity() const {
    qint64 total = 0;
    // Each line is cut to whole units before adding: 2.7 and 1.6 count as 3, and a line of 0.5 as
    // 0.
    for (const SellItem& line : _lines) total += qint64(std::trunc(line.qty));
    return total;
}

bool SellTab::isValidForCheckout() const {
    if (_lines.empty() || !(totalPrice() > 0)) return false;
    for (const SellItem& line : _lines) {
        // A line priced 0 may be sold as long as the whole total, fees included, is above zero.
        // The negated tests also reject NaN.
        if (!(line.qty > 0) || !(line.price >= 0)) return false;
    }
    return true;
}

QStringList SellTab::validationErrors() const {
    QStringList errors;
    if (_lines.empty()) errors << logicText("noItemsInCart", QStringLiteral("No items in cart"));
    if (!(totalPrice() > 0))
        errors << logicText("totalMustBeGreater", QStringLiteral("Total price must be greater than zero"));
    return errors;
}

std::vector<SellFee> SellTab::computedFees(double ratePercent) const {
    std::vector<SellFee> fees;
    if (_fees.empty()) return fees;
    const double net = feeBaseNet();
    const double gross = feeBaseGross();
    fees.reserve(_fees.size());
    // Runs parallel to `fees` by index, so both must be filled in the same loop and order.
    std::vector<bool> onGross;
    for (const FeeDefinition& fee : _fees) {
        fees.push_back(SellFee::fromDefinition(fee, ratePercent, net, gross));
        onGross.push_back(fee.calcMode == QLatin1String("percentOfGross"));
    }
    // Settled before the rounding below, so that whatever it leaves in amount and tax is also
    // brought to two decimals.
    settleDiscountFeeTax(fees, _lines, onGross);
    for (SellFee& fee : fees) {
        fee.amount = money::roundTo(fee.amount, 2);
        fee.tax = money::roundTo(fee.tax, 2);
    }
    return fees;
}

Json SellTab::toJson() const {
    Json lines = Json::array();
    // Lines are written with an empty sale id in place of their own invoiceId.
    for (const SellItem& line : _lines) lines.push_back(line.toMap(QString()));
    Json m = Json::object();
    m["id"] = _id.toStdString();
    m["name"] = _name.toStdString();
    m["sellItems"] = std::move(lines);
    m["customer"] = _customer ? _customer->toMap() : Json(nullptr);
    m["discount"] = _discountText.toStdString();
    m["createdAt"] = _createdAt.toIso();
    m["lastModified"] = _lastModified.toIso();
    m["isActive"] = isActive;
    m["isLocked"] = isLocked;
    return m;
}

QString SellTab::toString() const {
    // All values go into one arg call; chained calls would replace a "%3" inside a tab name as if
    // it were a placeholder.
    return QStringLiteral("SellTab(id: %1, name: %2, items: %3, customer: %4, total: $%5)")
        .arg(_id, _name, QString::number(_lines.size()), _customer ? _customer->name : QStringLiteral("None"),
             money::toFixed(totalPrice(), 2));
}

}  // namespace korvi
