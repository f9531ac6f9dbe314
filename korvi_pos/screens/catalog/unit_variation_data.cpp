/*
 * Turns a stored unit into editable texts and back into a row to store. The texts are the working
 * state and are parsed only when a price is converted, checked or saved. The tax rate is asked
 * from a callback each time, so a changed rate shows only after recomputeExTax or new typing. Run
 * check before toItemUnit, which replaces an unreadable conversion instead of reporting it.
 */
#include "korvi_pos/screens/catalog/unit_variation_data.h"

#include "korvi_pos/screens/catalog/catalog_rules.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/utils/bson_id.h"
#include "korvi_shared/utils/money.h"
#include "korvi_shared/utils/number_helpers.h"

namespace korvi {

// The price without tax is not worked out here: it stays "0.00" until recomputeExTax, setPrice or
// setActivePrice runs.
UnitVariationData::UnitVariationData(QString rowId, bool isPrim, std::optional<Unit> unit, const QString& conversion,
                                     const QString& price, const QString& minSellPrice, const QString& purchasePrice,
                                     const QString& serialNo, TaxSource tax, QObject* parent)
    : QObject(parent),
      _rowId(std::move(rowId)),
      _isPrim(isPrim),
      _unit(std::move(unit)),
      _serialNo(serialNo),
      _conversion(conversion),
      _price(price),
      _minSellPrice(minSellPrice),
      _purchasePrice(purchasePrice),
      _tax(std::move(tax)) {}

UnitVariationData* UnitVariationData::newVariation(TaxSource tax, bool isPrim, QObject* parent) {
    const QString zero = QStringLiteral("0.00");
    return new UnitVariationData(BsonId::generate(), isPrim, std::nullopt, QStringLiteral("1.0"), zero, zero, zero,
                                 catalog::generateBarcode(), std::move(tax), parent);
}

UnitVariationData* UnitVariationData::fromItemUnit(const ItemUnit& u, const QString& primaryValue, TaxSource tax,
                                                   QObject* parent) {
    const QString id = u.id.value_or(QString());
    Unit unit;
    unit.id = u.unitId;
    unit.name = u.name;
    unit.nameEn = u.nameEn;
    // The primary value may name either the row itself or its unit of measure, so both ids are
    // compared.
    auto* row = new UnitVariationData(id, id == primaryValue || u.unitId == primaryValue, unit, money::toFixed(u.qty, 2),
                                      formatCurrency(u.price), formatCurrency(u.minSellPrice), formatCurrency(u.purchasePrice),
                                      u.serialNo, std::move(tax), parent);
    // Copies the texts the constructor has just stored, so toItemUnit can later tell an untouched
    // field from an edited one by plain comparison.
    row->_loaded = Loaded{u, row->_conversion, row->_price, row->_minSellPrice, row->_purchasePrice};
    return row;
}

ItemUnit UnitVariationData::toItemUnit(const QString& itemId) const {
    ItemUnit u;
    u.id = _rowId;
    u.item = itemId;
    if (_unit) {
        u.unitId = _unit->id.value_or(QString());
        u.name = _unit->name;
        u.nameEn = _unit->nameEn;
    }
    u.serialNo = _serialNo.trimmed();
    u.price = catalog::readPrice(_price);
    u.minSellPrice = catalog::readPrice(_minSellPrice);
    u.purchasePrice = catalog::readPrice(_purchasePrice);
    bool ok = false;
    const double factor = catalog::readNumber(_conversion, &ok);
    // An unreadable conversion becomes factor 1.
    u.qty = ok ? factor : 1.0;
    // The texts show rounded figures, so parsing them back would lose digits. A stored factor of
    // 0.3333 shows as "0.33": left alone it is saved as 0.3333, while "0.34" is saved as 0.34.
    // Retyping the text first shown also brings back the stored figure.
    if (_loaded) {
        if (_price == _loaded->price) u.price = _loaded->unit.price;
        if (_minSellPrice == _loaded->minSellPrice) u.minSellPrice = _loaded->unit.minSellPrice;
        if (_purchasePrice == _loaded->purchasePrice) u.purchasePrice = _loaded->unit.purchasePrice;
        if (_conversion == _loaded->conversion) u.qty = _loaded->unit.qty;
    }
    return u;
}

// Changes this row only; the flags of the other rows are left to the caller.
void UnitVariationData::setPrim(bool prim) {
    if (_isPrim == prim) return;
    _isPrim = prim;
    Q_EMIT changed();
}

// Clears just the unit's error; errors on other fields stay until the next check.
void UnitVariationData::setUnit(const std::optional<Unit>& unit) {
    _unit = unit;
    _errors.remove(QStringLiteral("unit"));
    Q_EMIT changed();
}

// In the interface's language: the English name stands in an English interface.
QString UnitVariationData::unitName() const { return _unit ? _unit->displayName() : QStringLiteral("—"); }

void UnitVariationData::setSerialNo(const QString& text) {
    if (_serialNo == text) return;
    _serialNo = text;
    Q_EMIT changed();
}

void UnitVariationData::setConversion(const QString& text) {
    // The primary unit counts the stock: its factor stays 1.
    const QString kept = catalog::keepDecimalPrefix(text);
    // The signal goes out even when nothing is stored, so that a bound field reads the kept text
    // again in place of what was typed.
    if (_isPrim || _conversion == kept) return Q_EMIT changed();
    _conversion = kept;
    Q_EMIT changed();
}

void UnitVariationData::setPrice(const QString& text) {
    _price = text;
    recomputeExTax();
}

// The typed side keeps its text and only the other side is formatted to two decimals, so typing is
// not reformatted midway. At 15 percent tax, 115 typed with tax gives "100.00" without it; in the
// other mode, 100 gives "115.00" with tax.
void UnitVariationData::setActivePrice(const QString& raw) {
    const QString text = catalog::keepDecimalPrefix(raw);
    const double typed = catalog::readPrice(text);
    const double tax = _tax ? _tax() : 0;
    if (_withTax) {
        _price = text;
        _priceExTax = money::toFixed(catalog::toExTax(typed, tax), 2);
    } else {
        _priceExTax = text;
        // This is the text that check and toItemUnit read, so it must be updated in this mode too.
        _price = money::toFixed(catalog::toIncTax(typed, tax), 2);
    }
    Q_EMIT changed();
}

void UnitVariationData::setMinSellPrice(const QString& text) {
    _minSellPrice = catalog::keepDecimalPrefix(text);
    Q_EMIT changed();
}

void UnitVariationData::setPurchasePrice(const QString& text) {
    _purchasePrice = catalog::keepDecimalPrefix(text);
    Q_EMIT changed();
}

// Swaps which of the two texts is edited and which is the hint; neither price is recalculated.
void UnitVariationData::flipMode() {
    _withTax = !_withTax;
    Q_EMIT changed();
}

void UnitVariationData::generateNewSerialNo() {
    _serialNo = catalog::generateBarcode();
    Q_EMIT changed();
}

// Reads the price with tax and never changes it, so repeated tax changes add no rounding drift to
// the stored price.
void UnitVariationData::recomputeExTax() {
    _priceExTax = money::toFixed(catalog::toExTax(catalog::readPrice(_price), _tax ? _tax() : 0), 2);
    Q_EMIT changed();
}

// Keeps a missing price apart from a price of zero, which catalog::readPrice alone would not tell
// check.
std::optional<double> UnitVariationData::priceValue() const {
    bool ok = false;
    const double value = catalog::readNumber(unFormatCurrency(_price), &ok);
    if (!ok || unFormatCurrency(_price).isEmpty()) return std::nullopt;
    return value;
}

bool UnitVariationData::check() {
    _errors.clear();
    const QString required = logicText("required", QStringLiteral("Required"));
    const QString invalid = logicText("invalid", QStringLiteral("Invalid"));
    if (!_unit) _errors.insert(QStringLiteral("unit"), required);
    bool ok = false;
    if (_conversion.trimmed().isEmpty()) {
        _errors.insert(QStringLiteral("conversion"), required);
    } else {
        // Only the success flag matters here; the number is read again in toItemUnit.
        catalog::readNumber(_conversion, &ok);
        if (!ok) _errors.insert(QStringLiteral("conversion"), invalid);
    }
    if (_price.trimmed().isEmpty()) {
        _errors.insert(QStringLiteral("price"), required);
    } else if (!priceValue()) {
        _errors.insert(QStringLiteral("price"), invalid);
    }
    const QString minimum = unFormatCurrency(_minSellPrice);
    // The minimum is optional and is compared only with a readable price. With a price of 10.00, a
    // minimum of 10.00 passes and 10.01 is an error.
    if (!_minSellPrice.isEmpty() && priceValue()) {
        bool minOk = false;
        const double min = catalog::readNumber(minimum, &minOk);
        if (minOk && !minimum.isEmpty() && min > *priceValue())
            _errors.insert(QStringLiteral("minSellPrice"), logicText("cannotExceedSellPrice", QStringLiteral("Cannot exceed sell price")));
    }
    Q_EMIT changed();
    return _errors.isEmpty();
}

}  // namespace korvi
