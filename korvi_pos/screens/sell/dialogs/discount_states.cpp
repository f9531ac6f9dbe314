/*
 * Works out a line's discount per unit in amounts that include tax, and the starting texts of the
 * invoice discount. Each new value lands in _current, and validate() then sets or clears the error
 * key that apply() goes by. The preset actions rewrite both texts, while typing changes only the
 * text of its own field.
 */
#include "korvi_pos/screens/sell/dialogs/discount_states.h"

#include "korvi_pos/screens/sell/dialogs/numeric_entry_state.h"

namespace korvi {

// With price 100, tax 15 and a minSellPrice of 90, the original price is 115 and the maximum 25; a
// line discount of 10 becomes 11.5. Without a unit, or with a minimum of 0, the maximum is 0 and
// no discount is allowed.
ItemDiscountState::ItemDiscountState(const SellItem& line, const std::optional<ItemUnit>& unit) {
    const double t = line.taxPerc();
    _originalPrice = t > 0 ? line.price + t / 100 * line.price : line.price;
    const double minimum = unit ? unit->minSellPrice : 0;
    _maxDiscount = minimum == 0 ? 0 : (_originalPrice > minimum ? _originalPrice - minimum : 0);
    _current = t > 0 ? line.discount * (1 + t / 100) : line.discount;
    updateTextFields();
}

// In percentage mode, 10 off 30 is written as 33.33 and read back as 9.999.
void ItemDiscountState::updateTextFields() {
    _amountText = QString::number(_current, 'f', 2);
    _percentText = QString::number(_originalPrice > 0 ? _current / _originalPrice * 100 : 0, 'f', 2);
    // The field of the active mode hears its own rewrite and reads the rounded text back.
    if (_percentageMode) onPercentChanged();
    else onAmountChanged();
}

void ItemDiscountState::onAmountChanged() {
    if (_percentageMode) return;
    _current = _amountText.toDouble();
    validate();
}

void ItemDiscountState::onPercentChanged() {
    if (!_percentageMode) return;
    _current = _originalPrice * _percentText.toDouble() / 100;
    validate();
}

void ItemDiscountState::typeAmount(const QString& typed) {
    _amountText = acceptDecimalTyping(typed, 2, false);
    onAmountChanged();
}

void ItemDiscountState::typePercent(const QString& typed) {
    _percentText = acceptDecimalTyping(typed, 2, false);
    onPercentChanged();
}

void ItemDiscountState::applyPercentage(double percent) {
    // Half off 115 with a maximum of 25 is cut to 25 instead of raising an error.
    _current = std::min(_originalPrice * percent / 100, _maxDiscount);
    updateTextFields();
    validate();
}

void ItemDiscountState::applyMaxDiscount() {
    _current = _maxDiscount;
    updateTextFields();
    validate();
}

void ItemDiscountState::validate() {
    if (_current > _maxDiscount) _errorKey = QStringLiteral("discountExceedsMaximum");
    else if (_current < 0) _errorKey = QStringLiteral("invalidDiscountAmount");
    else _errorKey.clear();
}

std::optional<double> ItemDiscountState::apply() const {
    if (!_errorKey.isEmpty() || noDiscountAllowed()) return std::nullopt;
    return _current;
}

InvoiceDiscountStart InvoiceDiscountStart::of(double discountExcluded, double ratePercent) {
    // A discount of 10 at 15 percent gives "10.00" and "11.50".
    auto fmt = [](double x) { return x == 0 ? QString() : QString::number(x, 'f', 2); };
    const double included = ratePercent > 0 ? discountExcluded * (1 + ratePercent / 100) : discountExcluded;
    return {fmt(discountExcluded), fmt(included)};
}

}  // namespace korvi
