/*
 * Moves a ledger entry between the struct, its local row and its cloud form. The reader insists on
 * the fields that give a movement its meaning and takes the references and notes as optional.
 * Neither direction checks that the type is IN or OUT or that the quantity is positive;
 * StockMovementHelper does that before storing.
 */
#include "korvi_shared/catalog/stock_movement.h"

#include "korvi_shared/models/record_io.h"
#include "korvi_shared/models/record_read_extras.h"

namespace korvi {

Json StockMovement::toMap() const {
    // 14 is the number of fields set below.
    Json m = wr::row(14);
    m["id"] = rowId(id).toStdString();
    m["itemUnit"] = wr::text(itemUnit);
    m["type"] = wr::text(type);
    m["quantity"] = quantity;
    m["priceAtTransaction"] = wr::optionalReal(priceAtTransaction);
    m["reference"] = wr::optionalText(reference);
    m["notes"] = wr::optionalText(notes);
    m["user"] = wr::text(user);
    m["createdAt"] = wr::date(createdAt);
    m["syncStatus"] = syncStatus;
    m["lastModified"] = wr::date(lastModified);
    m["workOrderId"] = wr::optionalText(workOrderId);
    m["costCenterId"] = wr::optionalText(costCenterId);
    m["productionRunId"] = wr::optionalText(productionRunId);
    return m;
}

StockMovement StockMovement::fromMap(const Json& m) {
    StockMovement s;
    s.id = rd::optionalText(m, "id");
    // Item, type and quantity go through the required and strict readers, since a guessed value
    // would falsify the ledger; a missing sync status just falls back to 0, not yet sent.
    s.itemUnit = rd::requiredText(m, "itemUnit");
    s.type = rd::requiredText(m, "type");
    s.quantity = rd::strictReal(m, "quantity");
    s.priceAtTransaction = rd::optionalStrictReal(m, "priceAtTransaction");
    s.reference = rd::optionalText(m, "reference");
    s.notes = rd::optionalText(m, "notes");
    s.user = rd::requiredText(m, "user");
    s.createdAt = rd::requiredDate(m, "createdAt");
    s.syncStatus = rd::integer(m, "syncStatus", 0);
    s.lastModified = rd::strictDate(m, "lastModified");
    s.workOrderId = rd::optionalText(m, "workOrderId");
    s.costCenterId = rd::optionalText(m, "costCenterId");
    s.productionRunId = rd::optionalText(m, "productionRunId");
    return s;
}

Json StockMovement::toServerUpdate() const {
    Json m = Json::object();
    m["_id"] = wr::optionalText(id);
    // The item id changes its key from `itemUnit` to `item`, as the record's own id does from `id`
    // to `_id`, so fromMap cannot read this form back as it stands.
    m["item"] = wr::text(itemUnit);
    m["type"] = wr::text(type);
    m["quantity"] = quantity;
    m["priceAtTransaction"] = wr::optionalReal(priceAtTransaction);
    m["reference"] = wr::optionalText(reference);
    m["notes"] = wr::optionalText(notes);
    m["user"] = wr::text(user);
    m["createdAt"] = wr::utcDate(createdAt);
    m["lastModified"] = wr::utcDate(lastModified);
    m["workOrderId"] = wr::optionalText(workOrderId);
    m["costCenterId"] = wr::optionalText(costCenterId);
    m["productionRunId"] = wr::optionalText(productionRunId);
    return m;
}

}  // namespace korvi
