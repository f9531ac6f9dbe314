/*
 * Converts a category between its struct and two JSON forms: the database row (toMap, fromMap) and
 * the cloud record (fromServer, toServerUpdate). The id is keyed "id" in the row and "_id" in the
 * cloud form. A new field must be added to both directions of each form that carries it, or it is
 * lost on the way.
 */
#include "korvi_shared/catalog/category.h"

#include "korvi_shared/models/record_forms.h"
#include "korvi_shared/models/record_io.h"

namespace korvi {

Json Category::toMap() const {
    Json m = Json::object();
    m["id"] = rowId(id).toStdString();
    m["name"] = wr::text(name);
    m["nameEn"] = wr::optionalText(nameEn);
    m["type"] = wr::text(type);
    m["image"] = wr::optionalText(image);
    m["globalDiscountEnabled"] = wr::flag(globalDiscountEnabled);
    m["reorderIndex"] = reorderIndex;
    m["syncStatus"] = syncStatus;
    m["lastModified"] = wr::date(lastModified);
    return m;
}

Category Category::fromMap(const Json& m) {
    Category c;
    c.id = rd::optionalText(m, "id");
    c.name = rd::requiredText(m, "name");
    c.nameEn = rd::optionalText(m, "nameEn");
    c.type = rd::requiredText(m, "type");
    c.image = rd::optionalText(m, "image");
    c.globalDiscountEnabled = rd::flag(m, "globalDiscountEnabled", false);
    // A row without a position gets 9999, which sorts it behind categories that have been given
    // small display positions.
    c.reorderIndex = rd::integer(m, "reorderIndex", 9999);
    c.syncStatus = rd::integer(m, "syncStatus", 0);
    c.lastModified = rd::strictDate(m, "lastModified");
    return c;
}

Category Category::fromServer(const Json& m) {
    Category c;
    c.id = rd::optionalText(m, "_id");
    c.name = rd::requiredText(m, "name");
    c.nameEn = rd::optionalText(m, "nameEn");
    // The cloud may omit the type, whereas fromMap reads it as required.
    c.type = rd::optionalText(m, "type").value_or(QStringLiteral("sellAndPurchase"));
    c.globalDiscountEnabled = rd::jsonBool(m, "globalDiscountEnabled", false);
    c.reorderIndex = rd::integer(m, "reorderIndex", 9999);
    c.lastModified = rd::strictDate(m, "lastModified");
    // Marks the record as received from the cloud; CategoryHelper stamps 0 on local changes
    // instead.
    c.syncStatus = 1;
    return c;
}

// syncStatus is left out because it describes this device's row, not the category.
Json Category::toServerUpdate() const {
    Json m = Json::object();
    m["_id"] = wr::optionalText(id);
    m["name"] = wr::text(name);
    m["nameEn"] = wr::optionalText(nameEn);
    m["type"] = wr::text(type);
    m["image"] = wr::optionalText(image);
    m["globalDiscountEnabled"] = globalDiscountEnabled;
    m["reorderIndex"] = reorderIndex;
    m["lastModified"] = wr::date(lastModified);
    return m;
}

QString Category::displayName() const {
    return forms::localisedName(name, nameEn, forms::ArabicCodes::ArabicAndUrdu, forms::EnglishName::NonEmpty);
}

}  // namespace korvi
