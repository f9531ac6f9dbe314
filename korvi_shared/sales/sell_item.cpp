/*
 * Converts one sale line between its struct, its stored row and its cloud form, and does the
 * line's VAT arithmetic. The cloud form is read through fromMap, once forms::withCloudId has
 * prepared it, but written by a function of its own with fewer keys. The line stores a VAT amount
 * and no rate, so taxPerc derives the rate from tax and price, and the figures after discount
 * build on that rate.
 */
#include "korvi_shared/sales/sell_item.h"

#include "korvi_shared/models/record_forms.h"
#include "korvi_shared/models/record_io.h"
#include "korvi_shared/utils/money.h"

namespace korvi {

// The sale id is the caller's, and the line's own invoiceId is not written here; toServerUpdate
// does send the line's own.
Json SellItem::toMap(const QString& saleId) const {
    Json m = wr::row(16);
    m["id"] = rowId(id).toStdString();
    m["item"] = wr::text(item);
    m["category"] = wr::text(category);
    m["name"] = wr::text(name);
    m["nameEn"] = wr::optionalText(nameEn);
    m["unit"] = wr::text(unit);
    m["unitName"] = wr::text(unitName);
    m["unitNameEn"] = wr::optionalText(unitNameEn);
    m["qty"] = qty;
    m["price"] = price;
    m["tax"] = tax;
    m["discount"] = discount;
    m["invoiceId"] = wr::text(saleId);
    m["extras"] = wr::list(extras);
    m["syncStatus"] = syncStatus;
    m["lastModified"] = wr::date(lastModified);
    return m;
}

SellItem SellItem::fromMap(const Json& m) {
    SellItem s;
    s.id = rd::optionalText(m, "id");
    s.item = rd::anyText(m, "item");
    s.category = rd::anyText(m, "category");
    s.name = rd::anyText(m, "name");
    s.nameEn = rd::optionalText(m, "nameEn");
    s.unit = rd::anyText(m, "unit");
    s.unitName = rd::anyText(m, "unitName");
    s.unitNameEn = rd::optionalText(m, "unitNameEn");
    s.qty = rd::lenientReal(m, "qty");
    s.price = rd::lenientReal(m, "price");
    s.tax = rd::lenientReal(m, "tax");
    s.discount = rd::lenientReal(m, "discount");
    s.invoiceId = rd::anyText(m, "invoiceId");
    s.extras = rd::textList(m, "extras");
    s.syncStatus = rd::integer(m, "syncStatus", 0);
    s.lastModified = rd::lenientDate(m, "lastModified");
    return s;
}

SellItem SellItem::fromServer(const Json& server) { return fromMap(forms::withCloudId(server)); }

// Leaves out category and syncStatus, which only the row carries, and puts the id under `_id`.
Json SellItem::toServerUpdate() const {
    Json m = Json::object();
    m["_id"] = wr::optionalText(id);
    m["item"] = wr::text(item);
    m["name"] = wr::text(name);
    m["nameEn"] = wr::optionalText(nameEn);
    m["unit"] = wr::text(unit);
    m["unitName"] = wr::text(unitName);
    m["unitNameEn"] = wr::optionalText(unitNameEn);
    m["qty"] = qty;
    m["price"] = price;
    m["tax"] = tax;
    m["discount"] = discount;
    m["invoiceId"] = wr::text(invoiceId);
    m["extras"] = wr::list(extras);
    m["lastModified"] = wr::date(lastModified);
    return m;
}

// Price 100 with tax 15 gives 15. The test also turns away a NaN price, and it keeps a free line
// from dividing by zero.
double SellItem::taxPerc() const {
    if (!(price > 0)) return 0;
    return money::roundTo(tax / price * 100, 2);
}

double SellItem::taxAfterDisc() const {
    if (!(price > 0)) return 0;
    const double rate = taxPerc();
    // The percentage applied last: 4.50 at 15 % is 0.675, a half cent, not a hair below it.
    return rate > 0 ? (price - discount) * rate / 100 : 0;
}

// Price 100, tax 15, discount 10 and qty 2: net 90, VAT 13.50, total 207. A line whose rate is 0
// counts without VAT.
double SellItem::totalPrice() const {
    const double net = price - discount;
    const double rate = taxPerc();
    const double vat = rate > 0 ? rate / 100 * net : 0;
    return (net + vat) * qty;
}

QString SellItem::displayName() const {
    return forms::localisedName(name, nameEn, forms::ArabicCodes::ArabicOnly, forms::EnglishName::NonEmpty);
}

QString SellItem::unitDisplayName() const {
    return forms::localisedName(unitName, unitNameEn, forms::ArabicCodes::ArabicOnly, forms::EnglishName::NonEmpty);
}

// Fields not named here fall back to their defaults, `key` among them, so a new field has to be
// added here to survive a copy. Tax does not follow a changed price: price 100 with tax 15, copied
// with price 50 alone, has a rate of 30 percent.
SellItem SellItem::copyWith(const Changes& c) const {
    SellItem copy;
    copy.item = item;
    copy.category = category;
    copy.name = name;
    copy.nameEn = nameEn;
    copy.unit = unit;
    copy.unitName = unitName;
    copy.unitNameEn = unitNameEn;
    copy.qty = c.qty.value_or(qty);
    copy.price = c.price.value_or(price);
    copy.tax = c.tax.value_or(tax);
    copy.discount = c.discount.value_or(discount);
    copy.invoiceId = invoiceId;
    copy.extras = extras;
    copy.itemUnit = itemUnit;
    return copy;
}

// 115 at 15 percent gives {100, 15}. Both parts are worked out from the gross price and left
// unrounded; a rate of -100 would divide by zero.
std::pair<double, double> SellItem::splitVatInclusive(double gross, double ratePercent) {
    return {gross * 100 / (ratePercent + 100), gross - gross / (ratePercent / 100 + 1)};
}

}  // namespace korvi
