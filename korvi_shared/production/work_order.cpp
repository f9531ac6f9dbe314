/*
 * Converts work orders and their materials between the structs, the local row maps and the cloud
 * documents. Two shared readers take the fields that both forms read alike, and fromMap or
 * fromServer then adds the ids, dates and sync state on which the forms differ. In the cloud form
 * the materials travel nested inside their order. The row form leaves them out, so an order built
 * by fromMap needs its materials loaded separately.
 */
#include "korvi_shared/production/work_order.h"

#include "korvi_shared/models/record_io.h"
#include "korvi_shared/models/record_read_extras.h"

namespace korvi {
namespace {

// Leaves id, workOrderId and lastModified to the callers: a stored row must carry its order's id
// and time, while a nested entry may come without them.
void readMaterialFields(WorkOrderMaterial& w, const Json& m) {
    w.itemId = rd::requiredText(m, "itemId");
    w.unitId = rd::optionalText(m, "unitId");
    w.qtyIssued = rd::numericReal(m, "qtyIssued");
    w.costPerUnit = rd::numericReal(m, "costPerUnit");
    w.stockMovementId = rd::optionalText(m, "stockMovementId");
}

// startDate and endDate are absent here on purpose, because rows and cloud documents read them
// with different readers. A field added here is read from both forms.
void readOrderFields(WorkOrder& w, const Json& m) {
    w.serialNo = rd::optionalText(m, "serialNo");
    w.itemId = rd::requiredText(m, "itemId");
    w.qtyOrdered = rd::numericReal(m, "qtyOrdered");
    w.qtyCompleted = rd::numericReal(m, "qtyCompleted");
    w.qtyScrap = rd::numericReal(m, "qtyScrap");
    // An order without a status counts as "open", the same value a newly built WorkOrder starts
    // with.
    w.status = rd::optionalText(m, "status").value_or(QStringLiteral("open"));
    w.costCenterId = rd::optionalText(m, "costCenterId");
    w.bomId = rd::optionalText(m, "bomId");
    w.productionUnitId = rd::optionalText(m, "productionUnitId");
    w.notes = rd::optionalText(m, "notes");
    w.lastModified = rd::strictDate(m, "lastModified");
}

}  // namespace

// The method is const, so an id supplied by rowId reaches the map but not the struct. Set id
// beforehand when the caller has to know it.
Json WorkOrderMaterial::toMap() const {
    Json m = Json::object();
    m["id"] = rowId(id).toStdString();
    m["workOrderId"] = wr::text(workOrderId);
    m["itemId"] = wr::text(itemId);
    m["unitId"] = wr::optionalText(unitId);
    m["qtyIssued"] = qtyIssued;
    m["costPerUnit"] = costPerUnit;
    m["stockMovementId"] = wr::optionalText(stockMovementId);
    m["lastModified"] = wr::date(lastModified);
    return m;
}

WorkOrderMaterial WorkOrderMaterial::fromMap(const Json& m) {
    WorkOrderMaterial w;
    w.id = rd::optionalText(m, "id");
    w.workOrderId = rd::requiredText(m, "workOrderId");
    readMaterialFields(w, m);
    w.lastModified = rd::strictDate(m, "lastModified");
    return w;
}

// An entry without workOrderId gets an empty one, which the caller must replace with the parent's
// id before storing the material.
WorkOrderMaterial WorkOrderMaterial::fromServer(const Json& m) {
    WorkOrderMaterial w;
    w.id = rd::optionalText(m, "_id");
    if (!w.id) w.id = rd::optionalText(m, "id");
    w.workOrderId = rd::optionalText(m, "workOrderId").value_or(QString());
    readMaterialFields(w, m);
    return w;
}

// Nesting already tells which order the material belongs to, so workOrderId is left out, and so is
// lastModified.
Json WorkOrderMaterial::toServerCreate() const {
    Json m = Json::object();
    m["_id"] = rowId(id).toStdString();
    m["itemId"] = wr::text(itemId);
    m["unitId"] = wr::optionalText(unitId);
    m["qtyIssued"] = qtyIssued;
    m["costPerUnit"] = costPerUnit;
    m["stockMovementId"] = wr::optionalText(stockMovementId);
    return m;
}

// The materials are not part of this map and have to be saved as rows of their own.
Json WorkOrder::toMap() const {
    Json m = Json::object();
    m["id"] = rowId(id).toStdString();
    m["serialNo"] = wr::optionalText(serialNo);
    m["itemId"] = wr::text(itemId);
    m["qtyOrdered"] = qtyOrdered;
    m["qtyCompleted"] = qtyCompleted;
    m["qtyScrap"] = qtyScrap;
    m["status"] = wr::text(status);
    m["costCenterId"] = wr::optionalText(costCenterId);
    m["bomId"] = wr::optionalText(bomId);
    m["productionUnitId"] = wr::optionalText(productionUnitId);
    m["startDate"] = wr::optionalDate(startDate);
    m["endDate"] = wr::optionalDate(endDate);
    m["notes"] = wr::optionalText(notes);
    m["syncStatus"] = syncStatus;
    m["lastModified"] = wr::date(lastModified);
    return m;
}

WorkOrder WorkOrder::fromMap(const Json& m) {
    WorkOrder w;
    w.id = rd::optionalText(m, "id");
    readOrderFields(w, m);
    w.startDate = rd::optionalDate(m, "startDate");
    w.endDate = rd::optionalDate(m, "endDate");
    w.syncStatus = rd::integer(m, "syncStatus", 0);
    return w;
}

WorkOrder WorkOrder::fromServer(const Json& m) {
    WorkOrder w;
    w.id = rd::optionalText(m, "_id");
    readOrderFields(w, m);
    w.startDate = rd::optionalTextFormDate(m, "startDate");
    w.endDate = rd::optionalTextFormDate(m, "endDate");
    // Set whatever the document says, since syncStatus is kept on the device and toServerCreate
    // never sends it.
    w.syncStatus = 1;
    const Json& list = rd::field(m, "materials");
    // A null value leaves the order without materials, but text or a map in this field refuses the
    // whole order, so it can't pass for one that has no materials.
    if (!list.is_null() && !list.is_array()) throw RecordReadError("field 'materials': not a list");
    if (list.is_array()) {
        for (const Json& e : list) {
            // One bad entry drops the whole order: with a map, a number and a map, the first is
            // read, the second throws and nothing is returned.
            if (!e.is_object()) throw RecordReadError("field 'materials': an entry is not a map");
            w.materials.push_back(WorkOrderMaterial::fromServer(e));
        }
    }
    return w;
}

Json WorkOrder::toServerCreate() const {
    Json m = Json::object();
    // Unlike toMap, this does not go through rowId, so no id is made up for an order that has
    // none.
    m["_id"] = wr::optionalText(id);
    m["serialNo"] = wr::optionalText(serialNo);
    m["itemId"] = wr::text(itemId);
    m["qtyOrdered"] = qtyOrdered;
    m["qtyCompleted"] = qtyCompleted;
    m["qtyScrap"] = qtyScrap;
    m["status"] = wr::text(status);
    m["costCenterId"] = wr::optionalText(costCenterId);
    m["bomId"] = wr::optionalText(bomId);
    m["productionUnitId"] = wr::optionalText(productionUnitId);
    m["startDate"] = wr::optionalDate(startDate);
    m["endDate"] = wr::optionalDate(endDate);
    m["notes"] = wr::optionalText(notes);
    Json list = Json::array();
    // An order whose materials were not loaded sends an empty list here, so load them before
    // sending.
    for (const WorkOrderMaterial& mat : materials) list.push_back(mat.toServerCreate());
    m["materials"] = std::move(list);
    m["lastModified"] = wr::date(lastModified);
    return m;
}

}  // namespace korvi
