/*
 * Turns an item into JSON maps and back, for the local row, the catalog file and the server. Both
 * readers end in Item::fromMap: the server one first rewrites its flags and cloud id into row
 * shape, then hands over. Row and export share one writer, while the server form is built
 * separately because its keys and flag types differ. Reading depends on order, since the primary
 * unit can only be settled once the units have been read.
 */
#include "korvi_shared/catalog/item.h"

#include "korvi_shared/models/record_forms.h"
#include "korvi_shared/models/record_io.h"

namespace korvi {
namespace {

// Null `units` gives an empty list, but a value of the wrong shape throws, so that a damaged
// record is not taken for an item without units.
std::vector<ItemUnit> readUnits(const Json& m) {
    const Json& v = rd::field(m, "units");
    if (v.is_null()) return {};
    if (!v.is_array()) throw RecordReadError("field 'units': not a list");
    std::vector<ItemUnit> units;
    units.reserve(v.size());
    for (const Json& element : v) {
        if (!element.is_object()) throw RecordReadError("field 'units': an element is not a map");
        // A unit with a row id is a row; one with only a cloud id is a cloud unit.
        if (!rd::field(element, "id").is_null()) units.push_back(ItemUnit::fromMap(element));
        else if (!rd::field(element, "_id").is_null()) units.push_back(ItemUnit::fromServer(element));
        else units.push_back(ItemUnit::fromMap(element));
    }
    return units;
}

// A stored `unit` may name the unit of measure instead of the item unit: point it at an item unit.
QString resolveUnit(const QString& stored, const std::vector<ItemUnit>& units) {
    // A plain `items` row brings no units, so its stored value passes through as it is;
    // ItemHelper::ensurePrimaryUnit makes the same choice later, once the units are loaded.
    if (units.empty()) return stored;
    if (!stored.isEmpty()) {
        for (const ItemUnit& u : units) {
            if (u.id && *u.id == stored) return stored;
        }
    }
    // With units u1 (unitId "box") and u2 (unitId "kg"), a stored "u2" has already returned above,
    // "kg" becomes "u2", and an unknown "litre" falls back to the first unit, "u1".
    const ItemUnit* taken = &units.front();
    for (const ItemUnit& u : units) {
        if (u.unitId == stored) {
            taken = &u;
            break;
        }
    }
    // A unit that matched but has no id cannot be pointed at, so the first unit's id is tried
    // before the stored text is kept.
    if (taken->id && !taken->id->isEmpty()) return *taken->id;
    if (units.front().id) return *units.front().id;
    return stored;
}

// Keeps "no value" apart from zero: anything but a number or a string gives nullopt.
std::optional<double> nullableReal(const Json& m, const char* key) {
    const Json& v = rd::field(m, key);
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) return rd::parseReal(qstr(v));
    return std::nullopt;
}

// Falls back to 9999, the default of Item::reorderIndex, for null and for text that is not a whole
// number: " 12 " reads as 12, "abc" as 9999.
qint64 reorderIndexOf(const Json& m) {
    const Json& v = rd::field(m, "reorderIndex");
    if (v.is_null()) return 9999;
    if (v.is_number_integer()) return v.get<qint64>();
    bool ok = false;
    const qint64 n = (v.is_string() ? qstr(v) : qstr(v.dump())).trimmed().toLongLong(&ok);
    return ok ? n : 9999;
}

// With a null `unitRows` the `units` key is left out altogether, as units have their own table; an
// export of an item without units still carries an empty list.
Json rowWithUnits(const Item& item, const Json* unitRows) {
    Json m = Json::object();
    m["id"] = rowId(item.id).toStdString();
    m["name"] = wr::text(item.name);
    m["nameEn"] = wr::optionalText(item.nameEn);
    m["image"] = wr::optionalText(item.image);
    m["type"] = wr::text(item.type);
    m["unit"] = wr::text(item.unit);
    m["taxPerc"] = item.taxPerc;
    // A service holds no stock, whatever road its row comes by.
    m["qty"] = item.type == QLatin1String("service") ? 0.0 : item.qty;
    m["price"] = wr::optionalReal(item.price);
    m["category"] = wr::optionalText(item.category);
    m["categoryName"] = wr::optionalText(item.categoryName);
    m["lowStockThreshold"] = item.lowStockThreshold;
    m["qtyReminderEnabled"] = wr::flag(item.qtyReminderEnabled);
    m["expiryReminderEnabled"] = wr::flag(item.expiryReminderEnabled);
    m["reorderIndex"] = item.reorderIndex;
    m["isProductionItem"] = wr::flag(item.isProductionItem);
    if (unitRows) m["units"] = *unitRows;
    m["syncStatus"] = item.syncStatus;
    m["lastModified"] = wr::date(item.lastModified);
    return m;
}

}  // namespace

// ItemHelper::addNamesById passes ArabicOnly instead, so the two need not pick the same name in
// every language.
QString Item::displayName() const {
    return forms::localisedName(name, nameEn, forms::ArabicCodes::ArabicAndUrdu, forms::EnglishName::NonEmpty);
}

Json Item::toMap() const { return rowWithUnits(*this, nullptr); }

Json Item::toExport() const {
    Json unitRows = Json::array();
    for (const ItemUnit& u : units) unitRows.push_back(u.toMap());
    return rowWithUnits(*this, &unitRows);
}

Item Item::fromMap(const Json& m) {
    Item it;
    // Must come before the next line: with `it.units` still empty, resolveUnit would return the
    // stored text unresolved.
    it.units = readUnits(m);
    it.unit = resolveUnit(rd::anyText(m, "unit"), it.units);
    it.id = rd::optionalText(m, "id");
    it.name = rd::anyText(m, "name");
    it.nameEn = rd::optionalText(m, "nameEn");
    it.image = rd::optionalText(m, "image");
    it.type = rd::anyText(m, "type", QStringLiteral("item"));
    it.taxPerc = rd::lenientReal(m, "taxPerc");
    it.qty = rd::lenientReal(m, "qty");
    // Unlike the quantity and the tax, a price may be absent, and it then stays unset instead of
    // turning into 0.
    it.price = nullableReal(m, "price");
    it.category = rd::optionalText(m, "category");
    it.categoryName = rd::optionalText(m, "categoryName");
    it.lowStockThreshold = rd::integer(m, "lowStockThreshold", 0);
    it.qtyReminderEnabled = rd::flag(m, "qtyReminderEnabled", false);
    it.expiryReminderEnabled = rd::flag(m, "expiryReminderEnabled", false);
    it.reorderIndex = reorderIndexOf(m);
    it.isProductionItem = rd::flag(m, "isProductionItem", false);
    it.syncStatus = rd::integer(m, "syncStatus", 0);
    it.lastModified = rd::lenientDate(m, "lastModified");
    return it;
}

// Works on a copy, and input that is not an object is read as an empty one. The flags become 1 or
// 0 as in a row, so that fromMap needs no case for server records.
Item Item::fromServer(const Json& server) {
    Json m = server.is_object() ? server : Json::object();
    for (const char* key : {"qtyReminderEnabled", "expiryReminderEnabled", "isProductionItem"}) {
        m[key] = forms::isJsonTrue(m, key) ? 1 : 0;
    }
    return fromMap(forms::withCloudId(m));
}

// Also serves as the update form, through toServerUpdate. It differs from the row in carrying the
// id under `_id`, nesting the units in their server form and leaving out `syncStatus`.
Json Item::toServerCreate() const {
    Json unitForms = Json::array();
    for (const ItemUnit& u : units) unitForms.push_back(u.toServerUpdate());
    Json m = Json::object();
    m["_id"] = wr::optionalText(id);
    m["name"] = wr::text(name);
    m["nameEn"] = wr::optionalText(nameEn);
    m["image"] = wr::optionalText(image);
    m["type"] = wr::text(type);
    m["unit"] = wr::text(unit);
    m["taxPerc"] = taxPerc;
    m["price"] = wr::optionalReal(price);
    m["qty"] = qty;
    m["category"] = wr::optionalText(category);
    m["units"] = std::move(unitForms);
    m["categoryName"] = wr::optionalText(categoryName);
    m["lowStockThreshold"] = lowStockThreshold;
    // The three flags go out as JSON booleans, where the row writes them through wr::flag.
    m["qtyReminderEnabled"] = qtyReminderEnabled;
    m["expiryReminderEnabled"] = expiryReminderEnabled;
    m["reorderIndex"] = reorderIndex;
    m["isProductionItem"] = isProductionItem;
    m["lastModified"] = wr::date(lastModified);
    return m;
}

}  // namespace korvi
