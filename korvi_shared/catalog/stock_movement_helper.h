#pragma once
// The two write paths of stock: the ledger (`stock_movements`, one row per receipt or issue) and
// the stock on hand (`items.qty`, primary units). Neither call performs the other: a document that
// moves stock makes both.
#include "korvi_shared/catalog/stock_movement.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace korvi {

class DatabaseService;
class SqliteDatabase;
class SyncQueueWriter;

class StockMovementHelper {
public:
    StockMovementHelper(SqliteDatabase& db, DatabaseService& service);

    // Validates and stores one movement and queues it for the cloud; the movement read back, or
    // std::nullopt when validation refused it (reported on the console and in app_log.txt).
    // Storage failures are thrown. Inside a caller's transaction the row and its queue entry
    // belong to that transaction.
    std::optional<StockMovement> createStockMovement(const StockMovement& movement);
    // The same inside the caller's open transaction, queued with it; returns the movement as
    // written (with its id) without reading it back.
    std::optional<StockMovement> createStockMovementInTxn(const StockMovement& movement);
    // Every failed check's message, in order.
    QStringList validateStockMovement(const StockMovement& movement);

    // Adds `delta` (primary units; negative issues) to the item's stock in one relative update,
    // so interleaved documents never overwrite each other. An unknown id changes nothing.
    void applyItemStockDelta(const QString& itemId, double delta);
    // The same update, for a caller that already holds a transaction open on the shared handle.
    void applyItemStockDeltaInTxn(const QString& itemId, double delta);

    std::optional<StockMovement> findStockMovement(const QString& id);

    // The same rules over any connection, a writer thread's own included.
    static QStringList validateStockMovementOn(SqliteDatabase& db, const StockMovement& movement);
    // Validates, stores and queues the movement through `queue` inside `db`'s open transaction, as
    // written; a refused one is logged and its faults, joined, go to `refused` (nothing is told).
    static std::optional<StockMovement> createStockMovementOn(SqliteDatabase& db, SyncQueueWriter& queue,
                                                              const StockMovement& movement, QString& refused);
    static void applyItemStockDeltaOn(SqliteDatabase& db, const QString& itemId, double delta);

private:
    SqliteDatabase& _db;
    DatabaseService& _service;
};

}  // namespace korvi
