/*
 * Stores a bill as one header row in `boms` plus line rows in `bom_items`, and reads the two back
 * together. Local writes set syncStatus 0 and queue the bill for the cloud in the same transaction
 * as the rows, so neither is kept without the other. Bills arriving from the cloud get syncStatus
 * 1 and are not queued, so they are not sent back. Listeners are told after the transaction, when
 * the new rows can be read.
 */
#include "korvi_shared/production/bom_helper.h"

#include "korvi_shared/database/database_listener.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/sync/cloud_document_rows.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/sync/sync_service.h"
#include "korvi_shared/utils/bson_id.h"

namespace korvi {

namespace {
const QString kTable = QStringLiteral("boms");
Json arg(const QString& s) { return Json::array({s.toStdString()}); }
}  // namespace

BomHelper::BomHelper(SqliteDatabase& db, DatabaseService& service) : _db(db), _service(service) {}

std::vector<BOMItem> BomHelper::findBomItems(const QString& bomId) {
    std::vector<BOMItem> lines;
    // No order is requested, so callers must not rely on the sequence of the lines.
    for (const Json& r : _db.cached("SELECT * FROM bom_items WHERE bomId = ?").all(arg(bomId))) lines.push_back(BOMItem::fromMap(r));
    return lines;
}

std::optional<BOM> BomHelper::findBom(const QString& id) {
    const auto rows = _db.cached("SELECT * FROM boms WHERE id = ? LIMIT 1").all(arg(id));
    if (rows.empty()) return std::nullopt;
    BOM bom = BOM::fromMap(rows.front());
    bom.items = findBomItems(id);
    return bom;
}

// With revisions 1 and 3 active and 4 inactive, revision 3 is returned. The mode is not looked at
// here, so a "manual" bill is returned too.
std::optional<BOM> BomHelper::findCurrentBomForItem(const QString& itemId) {
    const auto rows =
        _db.cached("SELECT * FROM boms WHERE itemId = ? AND isActive = 1 ORDER BY revision DESC LIMIT 1").all(arg(itemId));
    if (rows.empty()) return std::nullopt;
    BOM bom = BOM::fromMap(rows.front());
    bom.items = findBomItems(*bom.id);
    return bom;
}

void BomHelper::insertLines(const QString& bomId, const std::vector<BOMItem>& lines, const DateTime& stamp) {
    // Each line is copied, so the caller's list keeps its ids and times. The copy's bomId is
    // overwritten, since a line may come without one. The caller must hold the transaction.
    for (BOMItem line : lines) {
        line.bomId = bomId;
        if (!line.id || line.id->isEmpty()) line.id = BsonId::generate();
        line.lastModified = stamp;
        _db.insertRow("bom_items", line.toMap());
    }
}

std::optional<BOM> BomHelper::createBom(const BOM& bom) {
    BOM row = bom;
    if (!row.id || row.id->isEmpty()) row.id = BsonId::generate();
    row.syncStatus = 0;
    row.lastModified = DateTime::now();
    _db.transaction([&] {
        _db.insertRow("boms", row.toMap());
        insertLines(*row.id, row.items, row.lastModified);
        _service.syncService().markForSyncInTxn(kTable, *row.id, SyncService::kCreate);
    });
    auto stored = findBom(*row.id);
    if (stored) _service.databaseListener().notifyUIUpdate(kTable);
    return stored;
}

std::optional<BOM> BomHelper::updateBom(const BOM& bom) {
    if (!bom.id || bom.id->isEmpty()) return std::nullopt;
    BOM row = bom;
    row.syncStatus = 0;
    row.lastModified = DateTime::now();
    _db.transaction([&] {
        _db.execute("DELETE FROM boms WHERE id = ?", arg(*row.id));
        _db.insertRow("boms", row.toMap());
        // The old lines are all dropped and the given ones inserted, so the caller must pass the
        // complete list: a bill stored with three lines and passed with one keeps one.
        _db.execute("DELETE FROM bom_items WHERE bomId = ?", arg(*row.id));
        insertLines(*row.id, row.items, row.lastModified);
        _service.syncService().markForSyncInTxn(kTable, *row.id, SyncService::kUpdate);
    });
    auto stored = findBom(*row.id);
    if (stored) _service.databaseListener().notifyUIUpdate(kTable);
    return stored;
}

std::optional<BOM> BomHelper::ensureActiveBomForProductionItem(const Item& item) {
    if (!item.isProductionItem || !item.id || item.id->isEmpty()) return std::nullopt;
    if (auto current = findCurrentBomForItem(*item.id)) return current;
    // The bill made here has no lines, so postProduceN refuses it until some are added.
    BOM fresh;
    fresh.itemId = *item.id;
    fresh.productionMode = QStringLiteral("auto");
    return createBom(fresh);
}

void BomHelper::applyServerUpsert(const Json& document) {
    BOM bom = BOM::fromServer(document);
    if (!bom.id || bom.id->isEmpty()) return;
    bom.syncStatus = 1;
    const DateTime readAt = DateTime::now();
    _db.transaction([&] {
        _db.execute("DELETE FROM bom_items WHERE bomId = ?", arg(*bom.id));
        _db.execute("DELETE FROM boms WHERE id = ?", arg(*bom.id));
        _db.insertRow("boms", bom.toMap());
        // Lines get the time of reading, while the header keeps the document's own lastModified.
        insertLines(*bom.id, bom.items, readAt);
    });
    _service.databaseListener().notifyUIUpdate(kTable);
}

void BomHelper::applyServerDelete(const QString& id) {
    helpers::deleteCloudDocument(_db, _service, "boms", "bom_items", "bomId", id);
}

}  // namespace korvi
