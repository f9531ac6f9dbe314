/*
 * Writes stock ledger entries and changes stock on hand, as two separate operations. The static
 * routines do the database work on whichever connection they are given; the instance methods run
 * them on the shared connection and add what the program must hear about. A new movement is
 * checked, stamped, inserted and queued in one transaction, and listeners are told of it once that
 * transaction block has ended.
 */
#include "korvi_shared/catalog/stock_movement_helper.h"

#include "korvi_shared/models/record_io.h"
#include "korvi_shared/database/database_console.h"
#include "korvi_shared/database/database_listener.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/sync/sync_service.h"
#include "korvi_shared/utils/app_log.h"

namespace korvi {

StockMovementHelper::StockMovementHelper(SqliteDatabase& db, DatabaseService& service) : _db(db), _service(service) {}

QStringList StockMovementHelper::validateStockMovement(const StockMovement& m) { return validateStockMovementOn(_db, m); }

// The checks do not stop at the first fault: an empty movement gives five messages, among them
// both "Item unit is required" and "Item unit not found".
QStringList StockMovementHelper::validateStockMovementOn(SqliteDatabase& db, const StockMovement& m) {
    QStringList messages;
    if (m.itemUnit.isEmpty()) messages << QStringLiteral("Item unit is required");
    // Written as a negation so that a NaN quantity is refused as well.
    if (!(m.quantity > 0)) messages << QStringLiteral("Quantity must be greater than zero");
    if (m.type != QLatin1String("IN") && m.type != QLatin1String("OUT")) messages << QStringLiteral("Movement type must be IN or OUT");
    if (m.user.isEmpty()) messages << QStringLiteral("User is required");
    // Only the existence of the row matters here; its units are not needed.
    const bool found = !m.itemUnit.isEmpty() &&
                       !db.cached("SELECT 1 FROM items WHERE id=? LIMIT 1").all(Json::array({m.itemUnit.toStdString()})).empty();
    if (!found) messages << QStringLiteral("Item unit not found");
    return messages;
}

std::optional<StockMovement> StockMovementHelper::createStockMovement(const StockMovement& movement) {
    std::optional<StockMovement> stored;
    // A refusal does not throw, so the transaction ends normally with nothing written and `stored`
    // empty.
    _db.transaction([&] { stored = createStockMovementInTxn(movement); });
    if (!stored) return std::nullopt;
    auto written = findStockMovement(*stored->id);
    if (written) DatabaseListener::fire(_service.databaseListener().onStockMovementCreated, *written);
    return written;
}

std::optional<StockMovement> StockMovementHelper::createStockMovementInTxn(const StockMovement& movement) {
    QString refused;
    auto stored = createStockMovementOn(_db, _service.syncService().queueWriter(), movement, refused);
    if (!stored) {
        _service.databaseListener().notifyValidationError(QStringLiteral("stock_movements"),
                                                          movement.id.value_or(QStringLiteral("new")), refused);
    }
    return stored;
}

std::optional<StockMovement> StockMovementHelper::createStockMovementOn(SqliteDatabase& db, SyncQueueWriter& queue,
                                                                        const StockMovement& movement, QString& refused) {
    const QStringList messages = validateStockMovementOn(db, movement);
    if (!messages.isEmpty()) {
        refused = messages.join(QStringLiteral(", "));
        appLogError(QStringLiteral("createStockMovement.validation"),
                    QStringLiteral("%1 (itemUnit=%2 type=%3 qty=%4)")
                        .arg(refused, movement.itemUnit, movement.type, QString::number(movement.quantity)));
        return std::nullopt;
    }
    // The caller's sync status and change time are replaced, so a movement enters the ledger as
    // unsent whatever copy it came from.
    StockMovement stamped = movement;
    stamped.syncStatus = 0;
    stamped.lastModified = DateTime::now();
    // toMap() is called once and the id taken from its row: when the caller gave none, the id is
    // made there, and a second call would make another one. The queue must name the id that was
    // inserted.
    const Json row = stamped.toMap();
    db.insertRow("stock_movements", row);
    stamped.id = qstr(row["id"]);
    // Decided by the caller's movement, since `stamped` has an id by now in either case.
    if (movement.id) queue.markInTxn(QStringLiteral("stock_movements"), *stamped.id, SyncService::kCreate);
    else queue.markNewInTxn(QStringLiteral("stock_movements"), *stamped.id);  // its id was made just now
    return stamped;
}

void StockMovementHelper::applyItemStockDeltaInTxn(const QString& itemId, double delta) { applyItemStockDeltaOn(_db, itemId, delta); }

void StockMovementHelper::applyItemStockDeltaOn(SqliteDatabase& db, const QString& itemId, double delta) {
    // A null quantity counts as 0, and nothing stops the result below zero: null with a delta of
    // -3 becomes -3.
    db.cached("UPDATE items SET qty = COALESCE(qty, 0) + ? WHERE id = ?").run(Json::array({delta, itemId.toStdString()}));
}

void StockMovementHelper::applyItemStockDelta(const QString& itemId, double delta) {
    _db.transaction([&] { applyItemStockDeltaInTxn(itemId, delta); });
}

std::optional<StockMovement> StockMovementHelper::findStockMovement(const QString& id) {
    const auto rows = _db.cached("SELECT * FROM stock_movements WHERE id=? LIMIT 1").all(Json::array({id.toStdString()}));
    if (rows.empty()) return std::nullopt;
    return StockMovement::fromMap(rows.front());
}

}  // namespace korvi
