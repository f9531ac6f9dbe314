/*
 * Passes what the dialogs receive on to the wrapped state objects and turns their values into
 * display text. An action that alters what is shown changes the state first and emits changed()
 * afterwards, because the properties read the state through their getters when the signal arrives.
 * Accepting calls store the answer in the model and return whether it was taken, so the opener
 * reads it after a true.
 */
#include "korvi_pos/screens/sell/dialogs/line_dialog_models.h"

#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/device/device.h"
#include "korvi_shared/utils/number_helpers.h"

namespace korvi {

// ---- unit

UnitDialogModel::UnitDialogModel(const Item& item, Price price, QObject* parent)
    : QObject(parent), _state(item), _itemName(AddsSheetState::displayName(item)), _price(price) {}

// Rows keep the order of the state's units, so a row number can go straight to select().
QVariantList UnitDialogModel::units() const {
    QVariantList list;
    for (const ItemUnit& u : _state.units())
        list << QVariantMap{{QStringLiteral("name"), u.displayName()}, {QStringLiteral("priceText"), formatCurrency(_price == Price::PurchaseCost ? u.purchasePrice : u.price)}};
    return list;
}

void UnitDialogModel::select(int index) {
    _state.select(index);
    Q_EMIT changed();
}

// ---- quantity

QuantityDialogModel::QuantityDialogModel(QString title, double initial, bool priceMode, QObject* parent)
    : QObject(parent), _title(std::move(title)), _initial(initial), _state(initial, priceMode) {}

// Price mode wins over the title, so a title with "tax" in it still gets the money icon there.
// accent() makes the same choice in the same order; the two have to change together.
QString QuantityDialogModel::icon() const {
    if (priceMode()) return QStringLiteral("money");
    return isTax() ? QStringLiteral("receipt") : QStringLiteral("inventory");
}

QColor QuantityDialogModel::accent() const {
    if (priceMode()) return QColor(0x2E, 0x7D, 0x32);
    return isTax() ? QColor(0xEF, 0x6C, 0x00) : QColor(0x15, 0x65, 0xC0);
}

QString QuantityDialogModel::subtitle() const {
    return priceMode() ? logicText("enterPriceAmount", QStringLiteral("Enter price amount"))
                       : logicText("enterQuantityValue", QStringLiteral("Enter quantity value"));
}

void QuantityDialogModel::typeText(const QString& typed) {
    _state.type(typed);
    Q_EMIT changed();
}

void QuantityDialogModel::pressDigit(int digit) {
    _state.pressDigit(digit);
    Q_EMIT changed();
}

void QuantityDialogModel::pressPoint() {
    _state.pressPoint();
    Q_EMIT changed();
}

void QuantityDialogModel::clear() {
    _state.clear();
    Q_EMIT changed();
}

void QuantityDialogModel::clearError() {
    _state.clearError();
    Q_EMIT changed();
}

bool QuantityDialogModel::submit() {
    // Replaces the earlier answer: a refused entry leaves _value empty instead of holding the last
    // accepted number.
    _value = _state.submit();
    Q_EMIT changed();
    return _value.has_value();
}

// ---- price

PriceDialogModel::PriceDialogModel(double grossPrice, double taxPerc, QObject* parent)
    : QObject(parent), _gross(grossPrice), _rate(taxPerc), _state(grossPrice, taxPerc) {}

// Shows the price the dialog was opened with; typing does not alter it.
QString PriceDialogModel::currentText() const { return formatCurrency(_gross); }

void PriceDialogModel::typeIncluding(const QString& typed) {
    _state.typeIncluding(typed);
    _error = false;
    Q_EMIT changed();
}

void PriceDialogModel::typeExcluding(const QString& typed) {
    _state.typeExcluding(typed);
    _error = false;
    Q_EMIT changed();
}

void PriceDialogModel::clearError() {
    _error = false;
    Q_EMIT changed();
}

bool PriceDialogModel::submit() {
    _value = _state.submit();
    // The error flag is kept here and not read from the price state. Typing in either field or
    // clearError() takes it down again.
    _error = !_value.has_value();
    Q_EMIT changed();
    return _value.has_value();
}

// ---- item discount

ItemDiscountModel::ItemDiscountModel(const SellItem& line, const std::optional<ItemUnit>& unit, QObject* parent)
    : QObject(parent), _state(line, unit), _qty(line.qty) {}

// With an original price of 115, a discount of 11.5 and a quantity of 2, this gives "23.00" and
// finalTotalText() gives "207.00".
QString ItemDiscountModel::totalDiscountText() const { return QString::number(_state.currentDiscount() * _qty, 'f', 2); }

QString ItemDiscountModel::finalTotalText() const {
    return QString::number((_state.originalPrice() - _state.currentDiscount()) * _qty, 'f', 2);
}

void ItemDiscountModel::setPercentageMode(bool on) {
    _state.setPercentageMode(on);
    Q_EMIT changed();
}

void ItemDiscountModel::typeAmount(const QString& typed) {
    _state.typeAmount(typed);
    Q_EMIT changed();
}

void ItemDiscountModel::typePercent(const QString& typed) {
    _state.typePercent(typed);
    Q_EMIT changed();
}

void ItemDiscountModel::applyPercentage(double percent) {
    _state.applyPercentage(percent);
    Q_EMIT changed();
}

void ItemDiscountModel::applyMaxDiscount() {
    _state.applyMaxDiscount();
    Q_EMIT changed();
}

bool ItemDiscountModel::apply() {
    // Emits no changed(), because no property reads _value and applying does not alter the error
    // key.
    _value = _state.apply();
    return _value.has_value();
}

// ---- address

AddressDialogModel::AddressDialogModel(const QString& address, QObject* parent)
    : QObject(parent), _address(address), _form(_address) {}

void AddressDialogModel::type(const QString& field, const QString& text) {
    // Building number and postal code pass through the form's own typing rules; the other three go
    // into _address as typed. An unknown field name changes nothing, though changed() is still
    // emitted.
    if (field == QLatin1String("buildingNo")) _form.typeBuildingNo(text);
    else if (field == QLatin1String("postalCode")) _form.typePostalCode(text);
    else if (field == QLatin1String("streetName")) _address.streetName = text;
    else if (field == QLatin1String("district")) _address.district = text;
    else if (field == QLatin1String("city")) _address.city = text;
    Q_EMIT changed();
}

bool AddressDialogModel::save() {
    // Starts fresh on each save, so messages from an earlier try are not carried over into
    // _errors.
    AddressFormState::Errors e;
    const bool ok = _form.save(&e);
    _errors = {{QStringLiteral("buildingNo"), e.buildingNo}, {QStringLiteral("streetName"), e.streetName},
               {QStringLiteral("district"), e.district},     {QStringLiteral("city"), e.city},
               {QStringLiteral("postalCode"), e.postalCode}};
    Q_EMIT changed();
    return ok;
}

// ---- contact

bool ContactFormModel::accept(const QString& text) {
    // Empty text is refused silently: the error key and the stored value stay as they were, and no
    // signal goes out.
    if (text.isEmpty()) return false;
    _errorKey = Device::isAcceptableContactLine(text) ? QString() : QStringLiteral("contactLineHasComma");
    Q_EMIT changed();
    // A refused line returns before _value is touched, so the last accepted one remains.
    if (!_errorKey.isEmpty()) return false;
    _value = text;
    return true;
}

}  // namespace korvi
