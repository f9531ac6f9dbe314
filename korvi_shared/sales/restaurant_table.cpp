/*
 * Maps a restaurant table to and from two JSON shapes: the local row, keyed by "id" and carrying
 * syncStatus, and the cloud document, keyed by "_id" and without it. Rows written from toMap are
 * read back through fromMap, so their keys must match each other and the column names used in SQL.
 */
#include "korvi_shared/sales/restaurant_table.h"

#include "korvi_shared/models/record_io.h"

namespace korvi {

Json RestaurantTable::toMap() const {
    Json m = Json::object();
    m["id"] = rowId(id).toStdString();
    m["name"] = wr::text(name);
    m["nameEn"] = wr::optionalText(nameEn);
    m["reorderIndex"] = reorderIndex;
    m["active"] = wr::flag(active);
    m["syncStatus"] = syncStatus;
    m["lastModified"] = wr::date(lastModified);
    return m;
}

RestaurantTable RestaurantTable::fromMap(const Json& m) {
    RestaurantTable t;
    t.id = rd::optionalText(m, "id");
    t.name = rd::requiredText(m, "name");
    t.nameEn = rd::optionalText(m, "nameEn");
    // A row without a position gets 9999, as a new record does, and so lists after tables with
    // smaller numbers.
    t.reorderIndex = rd::integer(m, "reorderIndex", 9999);
    t.active = rd::flag(m, "active", true);
    t.syncStatus = rd::integer(m, "syncStatus", 0);
    t.lastModified = rd::strictDate(m, "lastModified");
    return t;
}

RestaurantTable RestaurantTable::fromServer(const Json& m) {
    RestaurantTable t;
    t.id = rd::optionalText(m, "_id");
    t.name = rd::requiredText(m, "name");
    t.nameEn = rd::optionalText(m, "nameEn");
    t.reorderIndex = rd::integer(m, "reorderIndex", 9999);
    t.active = rd::jsonBool(m, "active", true);
    // Set here, not read from the JSON; local edits write 0 instead.
    t.syncStatus = 1;
    t.lastModified = rd::strictDate(m, "lastModified");
    return t;
}

Json RestaurantTable::toServerCreate() const {
    Json m = Json::object();
    m["_id"] = wr::optionalText(id);
    m["name"] = wr::text(name);
    m["nameEn"] = wr::optionalText(nameEn);
    m["reorderIndex"] = reorderIndex;
    m["active"] = active;
    m["lastModified"] = wr::date(lastModified);
    return m;
}

}  // namespace korvi
