/*
 * Turns a price typed with VAT and a quantity into one sale line. The setters and keypad keys
 * write text fields and emit changed, and the summary rows are worked out again from that text at
 * each read, so no total is stored. The keypad's visibility follows the price field's focus with a
 * delayed hide. addService ends the flow: it passes only when canAdd does, and line() is empty
 * until then.
 */
#include "korvi_pos/screens/sell/dialogs/add_service_state.h"

#include "korvi_pos/screens/catalog/catalog_rules.h"
#include "korvi_pos/screens/catalog/category_item_forms.h"
#include "korvi_shared/models/record_forms.h"
#include "korvi_shared/utils/number_helpers.h"

namespace korvi {

// A gross 115 at 15 percent gives net 100 and tax 15. Neither part is rounded here; a rate of zero
// or below leaves the whole price as net.
AddServiceState::Split AddServiceState::split(double grossPrice, double ratePercent) {
    if (ratePercent <= 0) return {grossPrice, 0};
    return {grossPrice * 100 / (ratePercent + 100), grossPrice - grossPrice / (ratePercent / 100 + 1)};
}

AddServiceState::AddServiceState(Item service, QObject* parent)
    : QObject(parent), _service(std::move(service)) {
    // Reads _service, not the parameter, which has already been moved from. An optional service
    // starts with an empty name, so canAdd stays false until one is typed.
    _optional = ServiceFormState::isOptionalService(_service.name, _service.nameEn);
    if (!_optional) _name = _service.name;
    _hideKeypad.setSingleShot(true);
    _hideKeypad.setInterval(kKeypadLingerMs);
    connect(&_hideKeypad, &QTimer::timeout, this, [this] {
        if (_priceFocused) return;
        _keypadVisible = false;
        Q_EMIT changed();
    });
}

QString AddServiceState::displayName() const {
    return forms::localisedName(_service.name, _service.nameEn, forms::ArabicCodes::ArabicAndUrdu, forms::EnglishName::NonEmpty);
}

void AddServiceState::setName(const QString& text) {
    _name = text;
    Q_EMIT changed();
}

void AddServiceState::setPrice(const QString& text) {
    _price = catalog::keepDecimalPrefix(text);
    Q_EMIT changed();
}

void AddServiceState::setQtyText(const QString& text) {
    _qtyText = catalog::keepDecimalPrefix(text);
    bool ok = false;
    const double typed = catalog::readNumber(_qtyText, &ok);
    // Empty text or 0 leaves the last good quantity in place: after 3, clearing the field still
    // counts and displays 3.
    if (ok && typed > 0) _qty = typed;
    Q_EMIT changed();
}

void AddServiceState::increase() {
    _qty += 1;
    _qtyText = catalog::decimalText(_qty);
    Q_EMIT changed();
}

void AddServiceState::decrease() {
    // Stepping needs more than 1, so the result stays above 0: 1.5 goes to 0.5, and 0.5 is
    // refused.
    if (!canDecrease()) return;
    _qty -= 1;
    _qtyText = catalog::decimalText(_qty);
    Q_EMIT changed();
}

double AddServiceState::priceValue() const { return catalog::readNumber(_price); }

bool AddServiceState::canAdd() const {
    bool ok = false;
    const double p = catalog::readNumber(_price.trimmed(), &ok);
    return ok && p > 0 && !_name.trimmed().isEmpty();
}

QString AddServiceState::unitPriceText() const { return formatCurrency(priceValue()); }
QString AddServiceState::qtyDisplay() const { return catalog::decimalText(_qty); }
bool AddServiceState::showTaxRows() const { return split(priceValue(), _service.taxPerc).tax > 0; }
QString AddServiceState::subtotalText() const { return formatCurrency(split(priceValue(), _service.taxPerc).net * _qty); }
QString AddServiceState::taxText() const { return formatCurrency(_qty * split(priceValue(), _service.taxPerc).tax); }

QString AddServiceState::totalText() const {
    const Split s = split(priceValue(), _service.taxPerc);
    return formatCurrency(s.net * _qty + _qty * s.tax);
}

void AddServiceState::keyDigit(const QString& digit) {
    _price += digit;
    Q_EMIT changed();
    Q_EMIT focusPriceRequested();
}

void AddServiceState::keyPoint() {
    if (_price.contains(QLatin1Char('.'))) return;
    _price += QLatin1Char('.');
    Q_EMIT changed();
    Q_EMIT focusPriceRequested();
}

void AddServiceState::keyClear() {
    _price.clear();
    Q_EMIT changed();
    Q_EMIT focusPriceRequested();
}

void AddServiceState::keyBackspace() {
    if (_price.isEmpty()) return;
    _price.chop(1);
    Q_EMIT changed();
    Q_EMIT focusPriceRequested();
}

// Hides the keypad at once instead of waiting for the timer. If the field then reports its lost
// focus, the timer only hides it again.
void AddServiceState::keyEnter() {
    _hideKeypad.stop();
    _keypadVisible = false;
    Q_EMIT changed();
    Q_EMIT releasePriceRequested();
}

void AddServiceState::priceFocusChanged(bool focused) {
    _priceFocused = focused;
    if (focused) {
        // Stopping the pending hide keeps the keypad open when a key tap takes the focus and
        // focusPriceRequested brings it back within the delay.
        _hideKeypad.stop();
        _keypadVisible = true;
        Q_EMIT changed();
    } else {
        _hideKeypad.start();
    }
}

bool AddServiceState::addService() {
    if (!canAdd()) return false;
    const Split s = split(priceValue(), _service.taxPerc);
    SellItem line;
    line.item = _service.id.value_or(QString());
    line.category = _service.category.value_or(QString());
    if (_optional) {
        // The typed name fills both languages; other services keep their catalogue names, whatever
        // _name holds.
        line.name = _name.trimmed();
        line.nameEn = _name.trimmed();
    } else {
        line.name = _service.name;
        line.nameEn = _service.nameEn;
    }
    line.qty = _qty;
    // Price and tax are per unit, not multiplied by the quantity: two at 115 carry qty 2, price
    // 100, tax 15.
    line.price = s.net;
    line.tax = s.tax;
    line.discount = 0;
    line.syncStatus = 0;
    line.lastModified = DateTime::now();
    _line = line;
    return true;
}

}  // namespace korvi
