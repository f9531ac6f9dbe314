/*
 * Converts bills and their lines between structs, local database rows and nested cloud documents.
 * The row and cloud readers share the two field helpers and differ in ids, flags, sync state and
 * lines. A row holds only the bill's header, while the cloud form carries the lines in `items`.
 * Nothing here touches the database; BomHelper stores what these functions build.
 */
#include "korvi_shared/production/bom.h"

#include "korvi_shared/models/record_io.h"
#include "korvi_shared/utils/bson_id.h"

namespace korvi {
namespace {

void readLineFields(BOMItem& b, const Json& m) {
    b.itemId = rd::requiredText(m, "itemId");
    b.qty = rd::numericReal(m, "qty");
    b.unitId = rd::optionalText(m, "unitId");
    b.scrapPerc = rd::numericRealOrNull(m, "scrapPerc");
    b.notes = rd::optionalText(m, "notes");
}

void readBillFields(BOM& b, const Json& m) {
    b.itemId = rd::requiredText(m, "itemId");
    b.revision = rd::integer(m, "revision", 1);
    b.notes = rd::optionalText(m, "notes");
    b.estimatedLaborHours = rd::numericRealOrNull(m, "estimatedLaborHours");
    b.estimatedMachineHours = rd::numericRealOrNull(m, "estimatedMachineHours");
    b.overheadPerUnit = rd::numericRealOrNull(m, "overheadPerUnit");
    // A bill without a mode counts as "auto", the same default as in the struct, so
    // ProductionHelper::autoBomFor treats it as made at the sale.
    b.productionMode = rd::optionalText(m, "productionMode").value_or(QStringLiteral("auto"));
    b.lastModified = rd::strictDate(m, "lastModified");
}

}  // namespace

Json BOMItem::toMap() const {
    Json m = Json::object();
    // toMap is const, so an id made up here for a line without one would not reach the caller;
    // BomHelper::insertLines sets the id beforehand.
    m["id"] = rowId(id).toStdString();
    m["bomId"] = wr::text(bomId);
    m["itemId"] = wr::text(itemId);
    m["qty"] = qty;
    m["unitId"] = wr::optionalText(unitId);
    m["scrapPerc"] = wr::optionalReal(scrapPerc);
    m["notes"] = wr::optionalText(notes);
    m["lastModified"] = wr::date(lastModified);
    return m;
}

BOMItem BOMItem::fromMap(const Json& m) {
    BOMItem b;
    b.id = rd::optionalText(m, "id");
    b.bomId = rd::requiredText(m, "bomId");
    readLineFields(b, m);
    b.lastModified = rd::strictDate(m, "lastModified");
    return b;
}

BOMItem BOMItem::fromServer(const Json& m) {
    BOMItem b;
    b.id = rd::optionalText(m, "_id");
    if (!b.id) b.id = rd::optionalText(m, "id");
    // A nested line may come without bomId; insertLines fills it in from the bill. lastModified
    // keeps its default, the time this object was made.
    b.bomId = rd::optionalText(m, "bomId").value_or(QString());
    readLineFields(b, m);
    return b;
}

Json BOMItem::toServerCreate() const {
    Json m = Json::object();
    m["_id"] = rowId(id).toStdString();
    m["itemId"] = wr::text(itemId);
    m["qty"] = qty;
    m["unitId"] = wr::optionalText(unitId);
    m["scrapPerc"] = wr::optionalReal(scrapPerc);
    m["notes"] = wr::optionalText(notes);
    return m;
}

Json BOM::toMap() const {
    Json m = Json::object();
    m["id"] = rowId(id).toStdString();
    m["itemId"] = wr::text(itemId);
    m["revision"] = revision;
    // The row stores the flag in the form that findCurrentBomForItem compares with 1, while the
    // cloud form sends a JSON boolean; each has its own reader.
    m["isActive"] = wr::flag(isActive);
    m["notes"] = wr::optionalText(notes);
    m["estimatedLaborHours"] = wr::optionalReal(estimatedLaborHours);
    m["estimatedMachineHours"] = wr::optionalReal(estimatedMachineHours);
    m["overheadPerUnit"] = wr::optionalReal(overheadPerUnit);
    m["productionMode"] = wr::text(productionMode);
    m["syncStatus"] = syncStatus;
    m["lastModified"] = wr::date(lastModified);
    return m;
}

BOM BOM::fromMap(const Json& m) {
    BOM b;
    b.id = rd::optionalText(m, "id");
    readBillFields(b, m);
    b.isActive = rd::flag(m, "isActive", true);
    b.syncStatus = rd::integer(m, "syncStatus", 0);
    return b;
}

BOM BOM::fromServer(const Json& m) {
    BOM b;
    b.id = rd::optionalText(m, "_id");
    readBillFields(b, m);
    b.isActive = rd::jsonBool(m, "isActive", true);
    // 1 marks a copy taken from the cloud; BomHelper sets 0 on local changes before queueing them.
    b.syncStatus = 1;
    const Json& lines = rd::field(m, "items");
    // Null means a bill without lines. Any other non-list, or a single bad line, fails the whole
    // bill, so applyServerUpsert throws before it deletes the stored rows.
    if (!lines.is_null() && !lines.is_array()) throw RecordReadError("field 'items': not a list");
    if (lines.is_array()) {
        for (const Json& line : lines) {
            if (!line.is_object()) throw RecordReadError("field 'items': a line is not a map");
            b.items.push_back(BOMItem::fromServer(line));
        }
    }
    return b;
}

Json BOM::toServerCreate() const {
    Json m = Json::object();
    // Unlike a line, a bill gets no fresh id here, so it must have one before it is sent.
    m["_id"] = wr::optionalText(id);
    m["itemId"] = wr::text(itemId);
    m["revision"] = revision;
    m["isActive"] = isActive;
    m["notes"] = wr::optionalText(notes);
    m["estimatedLaborHours"] = wr::optionalReal(estimatedLaborHours);
    m["estimatedMachineHours"] = wr::optionalReal(estimatedMachineHours);
    m["overheadPerUnit"] = wr::optionalReal(overheadPerUnit);
    m["productionMode"] = wr::text(productionMode);
    Json list = Json::array();
    for (const BOMItem& line : items) list.push_back(line.toServerCreate());
    m["items"] = std::move(list);
    m["lastModified"] = wr::date(lastModified);
    return m;
}

}  // namespace korvi
