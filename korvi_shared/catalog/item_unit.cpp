/*
 * Converts one item unit between the struct, the local row and the cloud document. Cloud input is
 * first reshaped to look like a row and then goes through the row reader, so both sources share
 * one set of reading rules. The two writers differ in the key of the id, in how the scale flag is
 * written and in the sync status, which stays out of the cloud form.
 */
#include "korvi_shared/catalog/item_unit.h"

#include "korvi_shared/models/record_forms.h"
#include "korvi_shared/models/record_io.h"

namespace korvi {
namespace {

// A text date, lenient about its content; a value that is not text cannot be a unit row.
DateTime unitLastModified(const Json& m) {
    const Json& v = rd::field(m, "lastModified");
    // The type is checked before the lenient reader sees the value: a number such as 5 throws
    // here, while null and any text go on to lenientDate.
    if (!v.is_null() && !v.is_string()) throw RecordReadError("field 'lastModified': not a text");
    return rd::lenientDate(m, "lastModified");
}

}  // namespace

Json ItemUnit::toMap() const {
    Json m = Json::object();
    m["id"] = rowId(id).toStdString();
    m["unitId"] = wr::text(unitId);
    m["item"] = wr::text(item);
    m["name"] = wr::text(name);
    m["nameEn"] = wr::optionalText(nameEn);
    m["serialNo"] = wr::text(serialNo);
    m["qty"] = qty;
    m["price"] = price;
    m["purchasePrice"] = purchasePrice;
    m["minSellPrice"] = minSellPrice;
    m["isScaleItem"] = wr::flag(isScaleItem);
    m["pluCode"] = wr::optionalText(pluCode);
    m["syncStatus"] = syncStatus;
    m["lastModified"] = wr::date(lastModified);
    return m;
}

ItemUnit ItemUnit::fromMap(const Json& m) {
    ItemUnit u;
    u.id = rd::optionalText(m, "id");
    u.unitId = rd::anyText(m, "unitId");
    u.item = rd::anyText(m, "item");
    u.name = rd::anyText(m, "name");
    u.nameEn = rd::optionalText(m, "nameEn");
    u.serialNo = rd::anyText(m, "serialNo");
    u.qty = rd::lenientReal(m, "qty");
    u.price = rd::lenientReal(m, "price");
    u.purchasePrice = rd::lenientReal(m, "purchasePrice");
    u.minSellPrice = rd::lenientReal(m, "minSellPrice");
    u.isScaleItem = rd::flag(m, "isScaleItem", false);
    u.pluCode = rd::optionalText(m, "pluCode");
    u.syncStatus = rd::integer(m, "syncStatus", 0);
    u.lastModified = unitLastModified(m);
    return u;
}

ItemUnit ItemUnit::fromServer(const Json& server) {
    Json m = forms::withCloudId(server);
    const Json& scale = rd::field(m, "isScaleItem");
    // True and the integer 1 count as set; null, 0, the text "true" and the real 1.0 all become 0.
    // The answer is kept in a bool because `scale` can refer into m, which the next line changes.
    const bool isScale = (scale.is_boolean() && scale.get<bool>()) ||
                         (scale.is_number_integer() && scale.get<qint64>() == 1);
    m["isScaleItem"] = isScale ? 1 : 0;
    return fromMap(m);
}

Json ItemUnit::toServerUpdate() const {
    Json m = Json::object();
    m["_id"] = wr::optionalText(id);
    m["unitId"] = wr::text(unitId);
    m["item"] = wr::text(item);
    m["name"] = wr::text(name);
    m["nameEn"] = wr::optionalText(nameEn);
    m["serialNo"] = wr::text(serialNo);
    m["qty"] = qty;
    m["price"] = price;
    m["purchasePrice"] = purchasePrice;
    m["minSellPrice"] = minSellPrice;
    m["isScaleItem"] = isScaleItem;
    m["pluCode"] = wr::optionalText(pluCode);
    m["lastModified"] = wr::date(lastModified);
    return m;
}

QString ItemUnit::displayName() const {
    return forms::localisedName(name, nameEn, forms::ArabicCodes::ArabicAndUrdu, forms::EnglishName::NonEmpty);
}

}  // namespace korvi
