#pragma once
// Bills of materials: what one unit of a production item is made of, and whether it is made when
// sold ("auto") or in production runs ("manual"). The active bill of an item is its active row
// with the highest revision.
#include "korvi_shared/production/bom.h"
#include "korvi_shared/catalog/item.h"
#include "korvi_shared/utils/json.h"

#include <QString>

#include <optional>
#include <vector>

namespace korvi {

class DatabaseService;
class SqliteDatabase;

class BomHelper {
public:
    BomHelper(SqliteDatabase& db, DatabaseService& service);

    // Stores the bill with its lines in one transaction and queues it; the bill read back.
    std::optional<BOM> createBom(const BOM& bom);
    // Replaces header and lines; std::nullopt without writing for a bill without id.
    std::optional<BOM> updateBom(const BOM& bom);
    std::optional<BOM> findBom(const QString& id);
    std::optional<BOM> findCurrentBomForItem(const QString& itemId);
    // The item's active bill, made empty in "auto" mode when it has none; std::nullopt for an
    // item that is not produced.
    std::optional<BOM> ensureActiveBomForProductionItem(const Item& item);
    void applyServerUpsert(const Json& document);
    void applyServerDelete(const QString& id);

private:
    std::vector<BOMItem> findBomItems(const QString& bomId);
    void insertLines(const QString& bomId, const std::vector<BOMItem>& lines, const DateTime& stamp);

    SqliteDatabase& _db;
    DatabaseService& _service;
};

}  // namespace korvi
