#pragma once
// The read side of the catalog: an item with its units, the unit reads, the ranked product search
// of the register with its count, lists by a filter, and the lookups by barcode, by scale number,
// by category and of add-on names. Nothing here writes.
#include "korvi_shared/models/item.h"
#include "korvi_shared/models/item_unit.h"
#include "korvi_shared/services/helpers/helper_queries.h"

#include <QHash>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace korvi {

class DatabaseService;
class SqliteDatabase;

class ItemHelper {
public:
    static constexpr int kSearchPageSize = 12;

    ItemHelper(SqliteDatabase& db, DatabaseService& service);

    // The item with all its units, its primary unit made consistent in memory. `executor` is the
    // connection to read through (a worker's own); the shared handle when none is given.
    std::optional<Item> findItemById(const QString& id, SqliteDatabase* executor = nullptr);
    // Points `unit` at one of the item's units when it names none of them: the unit whose
    // unit-of-measure id it holds, else the first. The stored row is left alone.
    static void ensurePrimaryUnit(Item& item);

    std::optional<ItemUnit> findItemUnit(const QString& id);
    // Uses the first entry of the filter only.
    std::vector<ItemUnit> findItemUnits(const Json& filter);

    // A page of at most 12 stock items: barcode match first, then exact name, name prefix, name
    // contains, then the rest (category match), each rank by name. A text of digits only is a
    // barcode and matches barcodes alone.
    std::vector<Item> searchItemsRanked(const QString& text, int offset);
    qint64 searchItemsCount(const QString& text);

    // Items of the first filter entry, each with all its units (no primary-unit correction).
    std::vector<Item> findItems(const Json& filter = Json::object(), const helpers::Paging& paging = {});
    qint64 countItems(const Json& filter = Json::object());

    // The item of the first unit stored with this barcode, carrying only that unit.
    std::optional<Item> findItem(const QString& barcode);
    std::optional<Item> findItemBySerial(const QString& barcode) { return findItem(barcode); }
    // The label-scale unit with this number (flagged as a scale unit) and its item carrying it.
    std::optional<std::pair<Item, ItemUnit>> findItemByPluCode(const QString& pluCode);

    std::vector<Item> getItemsByCategory(const QString& categoryId);
    // Add-on item id → name.
    QHash<QString, QString> addNamesById();

private:
    std::vector<ItemUnit> unitsOf(SqliteDatabase& db, const QString& itemId);

    SqliteDatabase& _db;
    DatabaseService& _service;
};

}  // namespace korvi
