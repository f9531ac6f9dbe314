/*
 * Converts a cost centre between the struct, its local row and its cloud form. Both readers share
 * readCommon for the fields the two forms spell and read alike, and handle the id, the archived
 * flag and syncStatus themselves. A new field has to be added to both writers and to the shared
 * reader.
 */
#include "korvi_shared/ledger/cost_center.h"

#include "korvi_shared/models/record_io.h"

namespace korvi {
namespace {

void readCommon(CostCenter& c, const Json& m) {
    c.name = rd::requiredText(m, "name");
    c.nameEn = rd::optionalText(m, "nameEn");
    c.parentId = rd::optionalText(m, "parentId");
    // The fallback equals the struct's own default, so a record without a position reads like a
    // fresh one.
    c.sortOrder = rd::integer(m, "sortOrder", 9999);
    c.lastModified = rd::strictDate(m, "lastModified");
}

}  // namespace

Json CostCenter::toMap() const {
    Json m = Json::object();
    m["id"] = rowId(id).toStdString();
    m["name"] = wr::text(name);
    m["nameEn"] = wr::optionalText(nameEn);
    m["parentId"] = wr::optionalText(parentId);
    m["archived"] = wr::flag(archived);
    m["sortOrder"] = sortOrder;
    m["syncStatus"] = syncStatus;
    m["lastModified"] = wr::date(lastModified);
    return m;
}

CostCenter CostCenter::fromMap(const Json& m) {
    CostCenter c;
    c.id = rd::optionalText(m, "id");
    readCommon(c, m);
    c.archived = rd::flag(m, "archived", false);
    c.syncStatus = rd::integer(m, "syncStatus", 0);
    return c;
}

CostCenter CostCenter::fromServer(const Json& m) {
    CostCenter c;
    c.id = rd::optionalText(m, "_id");
    readCommon(c, m);
    c.archived = rd::jsonBool(m, "archived", false);
    // A record from the cloud is in step with it by definition, hence the fixed syncStatus below.
    c.syncStatus = 1;
    return c;
}

// Leaves out syncStatus, which is local bookkeeping, and names the id "_id".
Json CostCenter::toServerCreate() const {
    Json m = Json::object();
    m["_id"] = wr::optionalText(id);
    m["name"] = wr::text(name);
    m["nameEn"] = wr::optionalText(nameEn);
    m["parentId"] = wr::optionalText(parentId);
    m["archived"] = archived;
    m["sortOrder"] = sortOrder;
    m["lastModified"] = wr::date(lastModified);
    return m;
}

}  // namespace korvi
