/*
 * Keeps the fixed-asset register in the database and its changes queued for the cloud. A local
 * change sets syncStatus to 0, stamps lastModified and adds its queue row in the same transaction,
 * so neither is stored without the other. Changes that arrive from the cloud are written with
 * syncStatus 1 and are not queued, which keeps them from being sent back. Depreciation runs read
 * the active assets here and add their charges to them.
 */
#include "korvi_shared/fixed_assets/fixed_asset_helper.h"

#include "korvi_shared/models/record_io.h"
#include "korvi_shared/database/query_pieces.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/sync/sync_service.h"
#include "korvi_shared/utils/bson_id.h"

namespace korvi {

FixedAssetHelper::FixedAssetHelper(SqliteDatabase& db, DatabaseService& service) : _db(db), _service(service) {}

namespace {
constexpr const char* kTable = "fixed_assets";
}

// The asset's queue row commits with its change (inside the caller's transaction when there is one).
void FixedAssetHelper::queueInTxn(const QString& id, const QString& operation) {
    _service.syncService().markForSyncInTxn(QString::fromLatin1(kTable), id, operation);
}

std::optional<FixedAsset> FixedAssetHelper::findFixedAsset(const QString& id) {
    const auto rows = _db.cached("SELECT * FROM fixed_assets WHERE id = ? LIMIT 1").all(Json::array({id.toStdString()}));
    if (rows.empty()) return std::nullopt;
    return FixedAsset::fromMap(rows.front());
}

// The caller's sync state and modification time are ignored. The result is read back from the
// table, so it shows the asset as stored.
std::optional<FixedAsset> FixedAssetHelper::createFixedAsset(const FixedAsset& asset) {
    FixedAsset stamped = asset;
    // An id given by the caller is kept; one that is absent or empty is replaced by a new one.
    if (!stamped.id || stamped.id->isEmpty()) stamped.id = BsonId::generate();
    stamped.syncStatus = 0;
    stamped.lastModified = DateTime::now();
    _db.transaction([&] {
        _db.insertRow("fixed_assets", stamped.toMap());
        queueInTxn(*stamped.id, SyncService::kCreate);
    });
    return findFixedAsset(*stamped.id);
}

// Writes every column but the id, accumulatedDepreciation and status included. The asset passed in
// should therefore be freshly read, or a charge posted in the meantime is overwritten with the
// older total.
std::optional<FixedAsset> FixedAssetHelper::updateFixedAsset(const FixedAsset& asset) {
    if (!asset.id) return std::nullopt;
    FixedAsset stamped = asset;
    stamped.syncStatus = 0;
    stamped.lastModified = DateTime::now();
    Json row = stamped.toMap();
    row.erase("id");
    _db.transaction([&] {
        // An unknown id changes no row, so nothing is queued for it and the read below returns
        // nothing.
        if (helpers::updateRow(_db, "fixed_assets", row, "id = ?", Json::array({asset.id->toStdString()})) > 0)
            queueInTxn(*asset.id, SyncService::kUpdate);
    });
    return findFixedAsset(*asset.id);
}

// Returns one page of at most kPageSize assets, latest acquisition first. The filter is turned
// into SQL as in countFixedAssets, so the count fits the list being paged.
std::vector<FixedAsset> FixedAssetHelper::findFixedAssets(const Json& filter, int offset) {
    const auto clause = helpers::firstFilterClause(filter);
    std::vector<FixedAsset> assets;
    const helpers::Paging paging{kPageSize, offset, QStringLiteral("acquisitionDate DESC")};
    for (const Json& row : _db.query(helpers::selectSql("fixed_assets", clause, paging), clause.args)) {
        assets.push_back(FixedAsset::fromMap(row));
    }
    return assets;
}

qint64 FixedAssetHelper::countFixedAssets(const Json& filter) {
    const auto clause = helpers::firstFilterClause(filter);
    std::string sql = "SELECT COUNT(*) FROM fixed_assets";
    // An empty filter has no condition, and the keyword alone would not be valid SQL.
    if (!clause.where.empty()) sql += " WHERE " + clause.where;
    const Json count = _db.queryValue(sql, clause.args);
    return count.is_number_integer() ? count.get<qint64>() : 0;
}

// Not paged, as a depreciation run has to see every active asset. The rowid order fixes the order
// of the preview rows and so of the entry's lines.
std::vector<FixedAsset> FixedAssetHelper::findActiveAssets() {
    std::vector<FixedAsset> assets;
    auto& statement = _db.cached("SELECT * FROM fixed_assets WHERE status = 'active' ORDER BY rowid");
    while (statement.step()) assets.push_back(FixedAsset::fromMap(statement.row()));
    // The cached statement is used again by the next call, so it is returned to its start and its
    // read ended here.
    statement.reset();
    return assets;
}

std::optional<FixedAsset> FixedAssetHelper::markDisposed(const QString& id, const DateTime& disposalDate,
                                                         const QString& journalEntryId,
                                                         const std::optional<QString>& notes,
                                                         const std::optional<double>& proceeds) {
    // Only a row still active is marked: a second disposal of one asset (a retry, another window)
    // changes nothing, and its caller rolls its entry back.
    const int64_t marked = _db.transaction([&] {
        // The status test and the change are one statement, so two disposals cannot both find the
        // asset active. lastModified takes the present time, not the disposal date.
        const int64_t changed = _db.execute(
            "UPDATE fixed_assets SET status = 'disposed', disposalDate = ?, disposalProceeds = ?, "
            "disposalJournalEntryId = ?, disposalNotes = ?, syncStatus = 0, lastModified = ? "
            "WHERE id = ? AND status = 'active'",
            Json::array({wr::date(disposalDate), wr::optionalReal(proceeds), journalEntryId.toStdString(),
                         wr::optionalText(notes), wr::date(DateTime::now()), id.toStdString()}));
        if (changed > 0) queueInTxn(id, SyncService::kUpdate);
        return changed;
    });
    // Nothing was marked: the id is unknown or the asset was already disposed of. The caller has
    // to treat this as a failed disposal.
    if (marked == 0) return std::nullopt;
    return findFixedAsset(id);
}

// The addition is done in SQL on the stored value, not on a total read earlier, so charges added
// in between are kept: 33.33 on a stored 66.67 gives 100.00. Called by runDepreciation inside its
// own transaction, so the charge is undone with the run if that fails.
void FixedAssetHelper::bumpAccumulatedDepreciation(const QString& id, double amount) {
    _db.transaction([&] {
        _db.cached(
               "UPDATE fixed_assets SET accumulatedDepreciation = accumulatedDepreciation + ?, syncStatus = 0, "
               "lastModified = ? WHERE id = ?")
            .run(Json::array({amount, wr::date(DateTime::now()), id.toStdString()}));
        queueInTxn(id, SyncService::kUpdate);
    });
}

// The received values replace the local ones, the accumulated depreciation too: it is overwritten,
// not added to. A record without an id is ignored.
void FixedAssetHelper::applyServerUpsert(const Json& server) {
    FixedAsset received = FixedAsset::fromServer(server);
    if (!received.id || received.id->isEmpty()) return;
    received.syncStatus = 1;
    const Json row = received.toMap();
    if (!findFixedAsset(*received.id)) {
        _db.insertRow("fixed_assets", row);
        return;
    }
    Json changed = Json::object();
    // Only the columns named here are updated on a known asset, while an insert takes the whole
    // row. The id is left out as it is the key, and syncStatus is set separately below.
    for (const char* column : {"name", "nameEn", "category", "acquisitionDate", "acquisitionCost", "salvageValue",
                               "usefulLifeMonths", "assetAccountId", "accumDeprAccountId", "deprExpenseAccountId",
                               "status", "disposalDate", "disposalProceeds", "disposalJournalEntryId", "disposalNotes",
                               "accumulatedDepreciation", "notes", "lastModified"}) {
        if (row.contains(column)) changed[column] = row[column];
    }
    changed["syncStatus"] = 1;
    helpers::updateRow(_db, "fixed_assets", changed, "id = ?", Json::array({received.id->toStdString()}));
}

// Removes the local row without queueing anything, since the deletion came from the cloud. An
// unknown id changes nothing.
void FixedAssetHelper::applyServerDelete(const QString& id) {
    _db.execute("DELETE FROM fixed_assets WHERE id = ?", Json::array({id.toStdString()}));
}

}  // namespace korvi
