#pragma once
// The catalog's items and their units. The read side: an item with its units, the unit reads, the
// ranked product search of the register with its count, lists by a filter, and the lookups by
// barcode, by scale number, by category and of add-on names. The maintenance side (its own source
// file): items and units created, changed and deleted, with audited quantity changes, the display
// order and the cloud's pushes.
#include "korvi_shared/catalog/item.h"
#include "korvi_shared/catalog/item_unit.h"
#include "korvi_shared/database/query_pieces.h"

#include <QHash>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace korvi {

class DatabaseService;
class SqliteDatabase;

// What the item form saves in one go: the item, its unit rows as the form holds them and the ids
// of the rows the user removed. `qtyLoadedInForm` is the stock the form showed when it opened.
struct ItemFormSave {
    Item item;
    std::vector<ItemUnit> units;
    std::vector<QString> removedUnitIds;
    std::optional<double> qtyLoadedInForm;
};

// Why a form save wrote nothing; `detail` names the barcode, or the product using the item.
struct ItemSaveRefusal {
    enum class Kind { NameTaken, BarcodeTaken, BarcodeTwice, UnitInUse, ItemGone };
    Kind kind;
    QString detail;
};

struct ItemFormSaveResult {
    std::optional<Item> item;  // the stored item with its units; none when refused
    std::optional<ItemSaveRefusal> refusal;
};

// One row of the scale screen: a unit of a stock item with that item's names.
struct ScaleUnitRow {
    QString itemName;
    std::optional<QString> itemNameEn;
    ItemUnit unit;
};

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
    // `total`, when given, receives the number of matches (what searchItemsCount answers).
    // The static forms read over any connection (a worker's own for a screen's list).
    std::vector<Item> searchItemsRanked(const QString& text, int offset, qint64* total = nullptr) {
        return searchItemsRanked(_db, text, offset, total);
    }
    static std::vector<Item> searchItemsRanked(SqliteDatabase& db, const QString& text, int offset, qint64* total = nullptr);
    qint64 searchItemsCount(const QString& text) { return searchItemsCount(_db, text); }
    static qint64 searchItemsCount(SqliteDatabase& db, const QString& text);

    // Items of the first filter entry, each with all its units (no primary-unit correction).
    std::vector<Item> findItems(const Json& filter = Json::object(), const helpers::Paging& paging = {}) {
        return findItems(_db, filter, paging);
    }
    static std::vector<Item> findItems(SqliteDatabase& db, const Json& filter, const helpers::Paging& paging = {});
    qint64 countItems(const Json& filter = Json::object()) { return countItems(_db, filter); }
    static qint64 countItems(SqliteDatabase& db, const Json& filter);

    // The item of the first unit stored with this barcode, carrying only that unit.
    std::optional<Item> findItem(const QString& barcode);
    std::optional<Item> findItemBySerial(const QString& barcode) { return findItem(barcode); }
    // The label-scale unit with this number (flagged as a scale unit) and its item carrying it.
    std::optional<std::pair<Item, ItemUnit>> findItemByPluCode(const QString& pluCode);

    std::vector<Item> getItemsByCategory(const QString& categoryId);
    // Add-on item id → name.
    QHash<QString, QString> addNamesById();

    // ---- maintenance ----
    // The stored item (without units), or std::nullopt when an item, service or add-on of that
    // exact name exists. A non-zero quantity is the opening stock, with its audit movement.
    std::optional<Item> createItem(const Item& item);
    bool itemExists(const QString& name);
    // Writes the item's fields. The stock changes by what the user changed in the form: the item's
    // qty less `qtyLoadedInForm`, so sales made while the form was open are kept; without
    // `qtyLoadedInForm` the stock is left as stored. std::nullopt when the item is not stored.
    std::optional<Item> updateItem(const Item& item, std::optional<double> qtyLoadedInForm = std::nullopt);
    // Rows deleted; 0 when documents, other items or bills of materials still use the item
    // (reported to the user), and then nothing is deleted.
    qint64 deleteItem(const Item& item);
    qint64 deleteItemUnitsByItem(const QString& itemId);
    // The stored unit, or std::nullopt when another unit has this barcode.
    std::optional<ItemUnit> createItemUnit(const ItemUnit& unit);
    bool serialNoExists(const QString& serialNo);
    std::optional<ItemUnit> updateItemUnit(const ItemUnit& unit);
    // Rows deleted; 0 when documents or bills of materials still use the unit.
    qint64 deleteItemUnit(const QString& unitId);
    // Positions in the list become the display order (0, 1, …) in one transaction; only the rows
    // whose position changes are written and queued for the cloud.
    void updateItemOrder(std::vector<Item> items);
    // `stored`: each id's position as read (findItemOrder), so rows in place cost nothing.
    void updateItemOrder(const std::vector<QString>& ids, const std::vector<qint64>* stored = nullptr);
    // A category's item ids in display order ("reorderIndex ASC, name ASC"), with their positions.
    struct ItemOrder {
        std::vector<QString> ids;
        std::vector<qint64> positions;
    };
    ItemOrder findItemOrder(const QString& categoryId);
    void applyServerUpsert(const Json& server);
    void applyServerDelete(const QString& id);

    // ---- the item form and the catalog screens ----
    // The item row, its unit rows, the removed rows and the stock change, all or nothing. A name
    // or barcode taken elsewhere, a barcode given twice or a removed row still in use refuses the
    // whole save before anything is written. A stored row keeps its scale flag and PLU code.
    ItemFormSaveResult saveItemForm(const ItemFormSave& save);
    // Σ stock × the primary unit's purchase price over the stock items, in one query over `db`
    // (it reads the whole catalogue, so a screen asks it on a worker's own connection).
    static double totalStockValue(SqliteDatabase& db);
    // The name of a product whose bill of materials uses the item as a material, if any.
    std::optional<QString> productUsingAsMaterial(const QString& itemId);
    // The units of one page of stock items (all their units), the items in name order and
    // matching `search` by item names, unit names or PLU (all when empty).
    std::vector<ScaleUnitRow> scaleUnitRows(const QString& search, int itemLimit, int itemOffset);
    // The number of stock items `search` matches.
    qint64 scaleItemCount(const QString& search);
    qint64 scaleUnitCount();
    // The highest stored PLU code of 1–99999 plus one, or the lowest free code once 99999 is
    // taken; none when every code is taken.
    std::optional<int> nextPluCode();
    // Another unit holding this PLU code (compared as a number).
    bool pluCodeTaken(int code, const QString& exceptUnitId);
    // Scale units with a PLU code, in item-name order, for the exports.
    std::vector<ScaleUnitRow> scaleExportRows();

private:
    void resetPrimaryUnitConversionFactor(const Item& item);
    void writeQtyAudit(const QString& itemId, double change, const char* notes, const char* failureTag);
    void afterItemWrite(const Item& item);
    bool itemInUse(const QString& itemId);
    void notifyStockChangedOf(const QString& itemId);
    static std::vector<ItemUnit> unitsOf(SqliteDatabase& db, const QString& itemId);

    SqliteDatabase& _db;
    DatabaseService& _service;
};

}  // namespace korvi
