#pragma once
// Writes one downloaded table into the database by that table's merge rules: catalog rows are
// inserted or refreshed in their listed columns (local stock, account numbers and balances stay),
// documents already present stay as they are, and nothing posts entries, moves stock or changes
// balances. Runs on the recovery worker's own connection.
#include "korvi_shared/catalog/item.h"
#include "korvi_shared/utils/json.h"

#include <QString>

#include <vector>

namespace korvi {

class SqliteDatabase;

class RecoveryWriter {
public:
    static constexpr std::size_t kSliceRows = 100;

    // Writes one cloud row of `table` inside the caller's transaction; a produced item read is
    // added to `productionItems`. Unknown tables write nothing. A bad row throws.
    static void writeRow(SqliteDatabase& db, const QString& table, const Json& cloudRow, std::vector<Item>& productionItems);
    // Inserts the row, or updates only the listed columns it carries when its id exists.
    static void upsertCatalogRow(SqliteDatabase& db, const char* table, const Json& row, const std::vector<const char*>& columns);
    // Inserts the row unless one with its key exists.
    static void insertKeepingExisting(SqliteDatabase& db, const char* table, const Json& row);
};

}  // namespace korvi
