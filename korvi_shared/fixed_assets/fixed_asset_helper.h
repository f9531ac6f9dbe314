#pragma once
// The table service of `fixed_assets`, the fixed-asset register. Its rows are written with
// syncStatus 0 and are not queued for the cloud.
#include "korvi_shared/fixed_assets/fixed_asset.h"
#include "korvi_shared/utils/json.h"

#include <optional>
#include <vector>

namespace korvi {

class DatabaseService;
class SqliteDatabase;

class FixedAssetHelper {
public:
    static constexpr int kPageSize = 15;

    FixedAssetHelper(SqliteDatabase& db, DatabaseService& service);

    std::optional<FixedAsset> createFixedAsset(const FixedAsset& asset);
    std::optional<FixedAsset> updateFixedAsset(const FixedAsset& asset);
    std::optional<FixedAsset> findFixedAsset(const QString& id);
    // A page of at most 15 assets from the offset, newest acquisition first.
    std::vector<FixedAsset> findFixedAssets(const Json& filter, int offset = 0);
    qint64 countFixedAssets(const Json& filter = Json::object());
    // Active assets in table order (the candidates of a depreciation run).
    std::vector<FixedAsset> findActiveAssets();
    // Marks an active asset disposed; std::nullopt (nothing written) when no active asset has the id.
    std::optional<FixedAsset> markDisposed(const QString& id, const DateTime& disposalDate,
                                           const QString& journalEntryId, const std::optional<QString>& notes,
                                           const std::optional<double>& proceeds);
    // Adds to the stored accumulated depreciation; an unknown id changes nothing.
    void bumpAccumulatedDepreciation(const QString& id, double amount);

    void applyServerUpsert(const Json& server);
    void applyServerDelete(const QString& id);

private:
    void queueInTxn(const QString& id, const QString& operation);
    SqliteDatabase& _db;
    DatabaseService& _service;
};

}  // namespace korvi
