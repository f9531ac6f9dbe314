/*
 * Keeps the device's copies of work orders in two tables, work_orders and work_order_materials,
 * linked by workOrderId. The list reads return orders with empty materials, while findWorkOrder
 * can fill them in through findMaterials. An incoming cloud document replaces the stored order and
 * its materials as a whole, and the UI is told afterwards.
 */
#include "korvi_shared/production/work_order_helper.h"

#include "korvi_shared/database/database_listener.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/sync/cloud_document_rows.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/utils/bson_id.h"

namespace korvi {

namespace {
const QString kTable = QStringLiteral("work_orders");
Json arg(const QString& s) { return Json::array({s.toStdString()}); }
}  // namespace

WorkOrderHelper::WorkOrderHelper(SqliteDatabase& db, DatabaseService& service) : _db(db), _service(service) {}

// SQLite ranks NULL below other values, so with DESC the orders without a start date come last.
std::vector<WorkOrder> WorkOrderHelper::findWorkOrders(const std::optional<QString>& status) {
    std::vector<WorkOrder> out;
    const auto rows = status ? _db.query("SELECT * FROM work_orders WHERE status = ? ORDER BY startDate DESC, lastModified DESC", arg(*status))
                             : _db.query("SELECT * FROM work_orders ORDER BY startDate DESC, lastModified DESC");
    for (const Json& r : rows) out.push_back(WorkOrder::fromMap(r));
    return out;
}

// The extra sort on id settles ties between equal dates. Without it two such orders could swap
// places between queries, and one would show on two pages while the other is skipped. Limit 50
// with offset 100 gives orders 101 to 150.
std::vector<WorkOrder> WorkOrderHelper::findWorkOrdersPage(const std::optional<QString>& status, int limit, int offset) {
    std::vector<WorkOrder> out;
    const auto rows = status ? _db.cached("SELECT * FROM work_orders WHERE status = ? ORDER BY startDate DESC, lastModified DESC, id DESC "
                                          "LIMIT ? OFFSET ?")
                                   .all(Json::array({status->toStdString(), limit, offset}))
                             : _db.cached("SELECT * FROM work_orders ORDER BY startDate DESC, lastModified DESC, id DESC LIMIT ? OFFSET ?")
                                   .all(Json::array({limit, offset}));
    for (const Json& r : rows) out.push_back(WorkOrder::fromMap(r));
    return out;
}

// Uses the same status filter as the page query, so the two must change together. COUNT gives 0,
// not NULL, when nothing matches.
qint64 WorkOrderHelper::countWorkOrders(const std::optional<QString>& status) {
    return (status ? _db.queryValue("SELECT COUNT(*) FROM work_orders WHERE status = ?", arg(*status))
                   : _db.queryValue("SELECT COUNT(*) FROM work_orders"))
        .get<qint64>();
}

// With withMaterials false the empty list looks the same as an order that has no materials.
std::optional<WorkOrder> WorkOrderHelper::findWorkOrder(const QString& id, bool withMaterials) {
    const auto row = _db.queryOne("SELECT * FROM work_orders WHERE id = ? LIMIT 1", arg(id));
    if (!row) return std::nullopt;
    WorkOrder order = WorkOrder::fromMap(*row);
    if (withMaterials) order.materials = findMaterials(id);
    return order;
}

std::vector<WorkOrderMaterial> WorkOrderHelper::findMaterials(const QString& workOrderId) {
    std::vector<WorkOrderMaterial> out;
    for (const Json& r : _db.query("SELECT * FROM work_order_materials WHERE workOrderId = ? ORDER BY lastModified ASC", arg(workOrderId)))
        out.push_back(WorkOrderMaterial::fromMap(r));
    return out;
}

void WorkOrderHelper::applyServerUpsert(const Json& document) {
    // Parsing comes before the transaction, so a document that throws leaves the stored copy
    // untouched.
    WorkOrder order = WorkOrder::fromServer(document);
    // Without an id there is no row to replace, so the document is ignored and the UI is not
    // notified.
    if (!order.id || order.id->isEmpty()) return;
    order.syncStatus = 1;
    const DateTime readAt = DateTime::now();
    // Deleting and inserting again also removes materials that the cloud has dropped: with three
    // stored and two in the document, two remain. A new order takes the same path, its deletes
    // matching nothing.
    _db.transaction([&] {
        _db.execute("DELETE FROM work_order_materials WHERE workOrderId = ?", arg(*order.id));
        _db.execute("DELETE FROM work_orders WHERE id = ?", arg(*order.id));
        _db.insertRow("work_orders", order.toMap());
        for (WorkOrderMaterial m : order.materials) {
            // The parent's id overrides whatever the entry carried, since findMaterials looks rows
            // up by it.
            m.workOrderId = *order.id;
            if (!m.id || m.id->isEmpty()) m.id = BsonId::generate();
            m.lastModified = readAt;
            _db.insertRow("work_order_materials", m.toMap());
        }
    });
    // Sent after the transaction block, so a listener that reads again finds the new rows.
    _service.databaseListener().notifyUIUpdate(kTable);
}

void WorkOrderHelper::applyServerDelete(const QString& id) {
    helpers::deleteCloudDocument(_db, _service, "work_orders", "work_order_materials", "workOrderId", id);
}

}  // namespace korvi
