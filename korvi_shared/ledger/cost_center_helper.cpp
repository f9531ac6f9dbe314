/*
 * Mirrors the cloud's cost centres into the local table and tells the interface after each change.
 * A cloud record is parsed, dropped if it has no id, then inserted or updated depending on whether
 * its row exists. Notification follows the write, so a screen that reloads on it reads the new
 * state.
 */
#include "korvi_shared/ledger/cost_center_helper.h"

#include "korvi_shared/database/database_listener.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/database/query_pieces.h"
#include "korvi_shared/database/sqlite_database.h"

namespace korvi {
namespace {
const QString kTable = QStringLiteral("cost_centers");
}

CostCenterHelper::CostCenterHelper(SqliteDatabase& db, DatabaseService& service) : _db(db), _service(service) {}

std::optional<CostCenter> CostCenterHelper::findCostCenter(const QString& id) {
    const auto row = _db.queryOne("SELECT * FROM cost_centers WHERE id = ? LIMIT 1", Json::array({id.toStdString()}));
    if (!row) return std::nullopt;
    return CostCenter::fromMap(*row);
}

void CostCenterHelper::applyServerUpsert(const Json& server) {
    const CostCenter center = CostCenter::fromServer(server);
    if (center.id && !center.id->isEmpty()) upsertFromServer(center);
}

// Callable directly with a parsed record, so it checks the id again and sets syncStatus to 1
// whatever the caller passed.
void CostCenterHelper::upsertFromServer(const CostCenter& center) {
    if (!center.id || center.id->isEmpty()) return;
    CostCenter received = center;
    received.syncStatus = 1;
    Json row = received.toMap();
    if (findCostCenter(*center.id)) {
        // The id only selects the row here; it is not among the columns rewritten.
        row.erase("id");
        helpers::updateRow(_db, "cost_centers", row, "id = ?", Json::array({center.id->toStdString()}));
    } else {
        _db.insertRow("cost_centers", row);
    }
    _service.databaseListener().notifyUIUpdate(kTable);
}

// Deleting an id that is not stored changes no row but still notifies.
void CostCenterHelper::deleteFromServer(const QString& id) {
    _db.execute("DELETE FROM cost_centers WHERE id = ?", Json::array({id.toStdString()}));
    _service.databaseListener().notifyUIUpdate(kTable);
}

}  // namespace korvi
