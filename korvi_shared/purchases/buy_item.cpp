/*
 * Converts a purchase line between the struct, its local table row and the cloud's JSON. Both
 * readers go through one shared reader and differ in the id key, the sync status and the VAT,
 * which the cloud sends for the whole line and the struct holds per unit. The row writer adds the
 * id, the sync status and the purchase id it is given; the cloud writer leaves out the first two
 * and keeps the line's own `invoiceId`.
 */
#include "korvi_shared/purchases/buy_item.h"

#include "korvi_shared/models/record_io.h"
#include "korvi_shared/utils/navigator_key.h"

namespace korvi {
namespace {

std::optional<DateTime> readExpiry(const Json& m) {
    const Json& v = rd::field(m, "expiryDate");
    if (v.is_null()) return std::nullopt;
    // A value that is not a string, such as a number, goes through the same parser as its JSON
    // text.
    return DateTime::parse(v.is_string() ? qstr(v) : qstr(v.dump()));
}

// Arabic gets the Arabic name; every other language the English one when it is set at all.
QString nameInLanguage(const QString& name, const std::optional<QString>& nameEn) {
    const auto code = navigatorKey().localeCode();
    // Without a known locale the line also shows `name`.
    if (!code || *code == QLatin1String("ar")) return name;
    return nameEn ? *nameEn : name;
}

BuyItem readLine(const Json& m, std::optional<QString> id, qint64 syncStatus) {
    BuyItem b;
    b.id = std::move(id);
    b.item = rd::anyText(m, "item");
    b.name = rd::anyText(m, "name");
    b.nameEn = rd::optionalText(m, "nameEn");
    b.unit = rd::anyText(m, "unit");
    b.unitName = rd::anyText(m, "unitName");
    b.unitNameEn = rd::optionalText(m, "unitNameEn");
    b.qty = rd::lenientReal(m, "qty");
    b.price = rd::lenientReal(m, "price");
    b.tax = rd::lenientReal(m, "tax");
    b.invoiceId = rd::anyText(m, "invoiceId");
    b.syncStatus = syncStatus;
    b.lastModified = rd::lenientDate(m, "lastModified");
    b.expiryDate = readExpiry(m);
    return b;
}

}  // namespace

Json BuyItem::toMap(const QString& purchaseId) const {
    Json m = Json::object();
    m["id"] = rowId(id).toStdString();
    m["item"] = wr::text(item);
    m["name"] = wr::text(name);
    m["nameEn"] = wr::optionalText(nameEn);
    m["unit"] = wr::text(unit);
    m["unitName"] = wr::text(unitName);
    m["unitNameEn"] = wr::optionalText(unitNameEn);
    m["qty"] = qty;
    m["price"] = price;
    m["tax"] = tax;
    // PurchaseHelper::readPurchase selects lines by this column, so it must hold the stored
    // purchase's id even when the line was built before that id existed.
    m["invoiceId"] = wr::text(purchaseId);
    m["syncStatus"] = syncStatus;
    m["lastModified"] = wr::date(lastModified);
    m["expiryDate"] = wr::optionalDate(expiryDate);
    return m;
}

BuyItem BuyItem::fromMap(const Json& m) {
    auto id = rd::optionalText(m, "id");
    return readLine(m, std::move(id), rd::integer(m, "syncStatus", 0));
}

BuyItem BuyItem::fromServer(const Json& m) {
    BuyItem b = readLine(m, rd::optionalText(m, "_id"), 1);
    // A cloud line of `qty` 4 with `tax` 6.00 is held as 1.50 per unit. A `qty` of zero or below
    // skips the division and keeps the tax as sent.
    if (b.qty > 0) b.tax /= b.qty;
    return b;
}

Json BuyItem::toServerCreate() const {
    Json m = Json::object();
    m["item"] = wr::text(item);
    m["name"] = wr::text(name);
    m["nameEn"] = wr::optionalText(nameEn);
    m["unit"] = wr::text(unit);
    m["unitName"] = wr::text(unitName);
    m["unitNameEn"] = wr::optionalText(unitNameEn);
    m["qty"] = qty;
    m["price"] = price;
    m["tax"] = tax;
    m["invoiceId"] = wr::text(invoiceId);
    m["lastModified"] = wr::date(lastModified);
    m["expiryDate"] = wr::optionalDate(expiryDate);
    return m;
}

QString BuyItem::displayName() const { return nameInLanguage(name, nameEn); }

QString BuyItem::unitDisplayName() const { return nameInLanguage(unitName, unitNameEn); }

}  // namespace korvi
