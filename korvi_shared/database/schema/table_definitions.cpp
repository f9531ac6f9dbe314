// The table list, and the catalogue, stock ledger, stock count, quotation and production tables.
#include "korvi_shared/database/schema/table_definitions.h"

#include "korvi_shared/database/schema/table_declaration_builders.h"

namespace korvi {

using namespace schema;

// Builds the declared schema as plain values: getAllTables calls one static builder per table and
// returns the results in creation order, and no database is touched here. A builder fills a
// DatabaseTable in member order: name, columns, indexes. SQL is made from these values afterwards,
// by createSql and createIndexesSql for a new file and by generateAlterSql and
// generateIndexAlterSql for an existing one. The last two compare names alone, so a changed type,
// default, index column list or condition under a kept name yields no statement for a file that
// already has that name.
const char* const TableDefinitions::kLowStockCondition =
    "qtyReminderEnabled = 1 AND lowStockThreshold > 0 AND qty <= lowStockThreshold";

// The braces form an initializer list, whose elements are copied into the vector, so a call builds
// and copies the whole schema: fetch it once and keep it rather than calling in a loop. A caller
// may change its list without affecting later calls.
std::vector<DatabaseTable> TableDefinitions::getAllTables() {
    // A table reaches the callers through its entry here; declaring and defining its builder is
    // not enough. DatabaseColumn has no foreign key, so links such as bomId or stocktakeId are
    // plain text columns that the database does not check, and the order of this list is not
    // enforced by it either.
    return {
        _createUsersTable(),
        _createCategoriesTable(),
        _createRestaurantTablesTable(),
        _createItemsTable(),
        _createItemUnitsTable(),
        _createUnitsTable(),
        _createAccountsTable(),
        _createSessionsTable(),
        _createSalesTable(),
        _createSalesItemsTable(),
        _createPurchasesTable(),
        _createPurchasesItemsTable(),
        _createBondsTable(),
        _createJournalEntriesTable(),
        _createJournalEntryLinesTable(),
        _createDeviceTable(),
        _createStockMovementsTable(),
        _createFixedAssetsTable(),
        _createDepreciationRunsTable(),
        _createFinancialPeriodsTable(),
        _createSyncQueueTable(),
        _createSyncMetadataTable(),
        _createPosPrinterTable(),
        _createPricePreviewsTable(),
        _createPricePreviewItemsTable(),
        _createFeeDefinitionsTable(),
        _createSellFeesTable(),
        _createStocktakesTable(),
        _createStocktakeLinesTable(),
        _createCostCentersTable(),
        _createBomsTable(),
        _createBomItemsTable(),
        _createWorkOrdersTable(),
        _createWorkOrderMaterialsTable(),
        _createPosTerminalsTable(),
        _createAckQueueTable(),
        _createRefusedRecordsTable(),
    };
}

// The parameter is unnamed because nothing reads it, and as it is a reference, the forward
// declaration of LocalShared in the header is enough to compile this.
std::vector<DatabaseTable> TableDefinitions::getAllTables(const LocalShared&) { return getAllTables(); }

// unit is the one column besides id and the defaulted ones that an insert cannot leave out.
// reorderIndex falls back to 9999, so in ascending order an item without a place follows those
// given smaller numbers.
DatabaseTable TableDefinitions::_createItemsTable() {
    // One pointer names the table both here and in its indexes, so the two cannot differ. The
    // helpers copy it into strings.
    const char* t = "items";
    // qty, lowStockThreshold and the reminder flags have no default: an insert that omits them
    // stores NULL, not 0, and the item stays out of idx_items_lowStock until they are filled.
    return {t,
            {
                idColumn(),
                text("name"),
                text("nameEn"),
                real("taxPerc"),
                real("price"),
                text("type"),
                text("unit").withNotNull(),
                text("image"),
                text("category"),
                text("categoryName"),
                real("qty"),
                integer("lowStockThreshold"),
                integer("qtyReminderEnabled"),
                integer("expiryReminderEnabled"),
                integer("reorderIndex").withDefault(9999),
                integer("isProductionItem").withDefault(0),
                syncStatusColumn(),
                lastModifiedColumn(),
            },
            {
                index(t, "idx_items_category", {"category"}),
                index(t, "idx_items_reorderIndex", {"reorderIndex"}),
                index(t, "idx_items_type", {"type"}),
                // The products list's pages walk these in order, reading the type from the index
                // alone (its query keeps the type index out); the first also serves name lookups.
                index(t, "idx_items_name_type", {"name", "type", "id"}),
                index(t, "idx_items_id_type", {"id", "type"}),
                index(t, "idx_items_production", {"isProductionItem"}),
                // Only the items that are low right now, lowest first: the low-stock list reads these
                // few rows, and a sale of an item that stays above its threshold writes nothing here.
                partialIndex(t, "idx_items_lowStock", {"qty"}, kLowStockCondition),
                syncIndex(t, "idx_items_sync"),
            }};
}

// None of these indexes is unique, so the database accepts two rows with the same serialNo or
// pluCode, and a lookup by code must cope with more than one hit.
DatabaseTable TableDefinitions::_createItemUnitsTable() {
    const char* t = "item_units";
    // idx_item_units_scale holds the rows with isScaleItem = 1, keyed by item: 20 such rows among
    // 1000 make 20 entries. SQLite uses it for a query whose own condition includes that term.
    return {t,
            {
                idColumn(),
                text("item"),
                text("unitId"),
                text("name"),
                text("nameEn"),
                text("serialNo"),
                real("price"),
                real("minSellPrice"),
                real("qty"),
                real("purchasePrice"),
                integer("isScaleItem").withDefault(0),
                text("pluCode"),
                syncStatusColumn(),
                lastModifiedColumn(),
            },
            {
                index(t, "idx_item_units_item", {"item"}),
                index(t, "idx_item_units_unitId", {"unitId"}),
                index(t, "idx_item_units_serialNo", {"serialNo"}),
                index(t, "idx_item_units_pluCode", {"pluCode"}),
                partialIndex(t, "idx_item_units_scale", {"item"}, "isScaleItem = 1"),
                syncIndex(t, "idx_item_units_sync"),
            }};
}

// Names are neither required nor unique here; id alone tells two rows apart. The sync index puts
// syncStatus first, so rows of one status come out in lastModified order without a sort.
DatabaseTable TableDefinitions::_createUnitsTable() {
    const char* t = "units";
    return {t,
            {
                idColumn(),
                text("name"),
                text("nameEn"),
                syncStatusColumn(),
                lastModifiedColumn(),
            },
            {
                syncIndex(t, "idx_units_sync"),
            }};
}

// Categories saved without a reorderIndex tie at 9999, so a list that must keep a steady order
// needs a second sort term after it.
DatabaseTable TableDefinitions::_createCategoriesTable() {
    const char* t = "categories";
    return {t,
            {
                idColumn(),
                text("name"),
                text("nameEn"),
                text("type"),
                text("image"),
                integer("globalDiscountEnabled").withDefault(0),
                integer("reorderIndex").withDefault(9999),
                syncStatusColumn(),
                lastModifiedColumn(),
            },
            {
                index(t, "idx_categories_type", {"type"}),
                index(t, "idx_categories_reorderIndex", {"reorderIndex"}),
                syncIndex(t, "idx_categories_sync"),
            }};
}

// The last three columns are nullable, which lets generateAlterSql add them to a table that
// already holds rows: SQLite refuses to add a NOT NULL column that has no non-null default. Keep
// to this for any column added here.
DatabaseTable TableDefinitions::_createStockMovementsTable() {
    const char* t = "stock_movements";
    // The (itemUnit, createdAt) index gives one unit's movements in time order. It cannot seek a
    // date range across units, because itemUnit leads; the plain createdAt index does that.
    return {t,
            {
                idColumn(),
                text("itemUnit").withNotNull(),
                text("type").withNotNull(),
                real("quantity").withNotNull(),
                real("priceAtTransaction"),
                text("reference"),
                text("notes"),
                text("user").withNotNull(),
                datetime("createdAt").withNotNull(),
                syncStatusColumn(),
                lastModifiedColumn(),
                text("workOrderId"),
                text("costCenterId"),
                text("productionRunId"),
            },
            {
                // No index on type: it holds two values, so a list of one type reads the item or date index.
                index(t, "idx_stock_movements_createdAt", {"createdAt"}),
                index(t, "idx_stock_movements_itemUnit_createdAt", {"itemUnit", "createdAt"}),
                syncIndex(t, "idx_stock_movements_sync"),
            }};
}

// Writers must set createdAt themselves. The default is the quoted word, as for lastModified, and
// a row left with it sorts after dates such as 2025-05-12, since C follows 2.
DatabaseTable TableDefinitions::_createStocktakesTable() {
    const char* t = "stocktakes";
    // With status leading and createdAt second, the stocktakes of one status are read in date
    // order without a sort. reference is required but may repeat.
    return {t,
            {
                idColumn(),
                text("reference").withNotNull(),
                text("status").withDefault("draft"),
                text("note"),
                text("user"),
                text("userName"),
                datetime("createdAt").withDefault("CURRENT_TIMESTAMP"),
                datetime("postedAt"),
                text("journalEntryId"),
                syncStatusColumn(),
                lastModifiedColumn(),
            },
            {
                index(t, "idx_stocktakes_status", {"status", "createdAt"}),
                index(t, "idx_stocktakes_reference", {"reference"}),
                syncIndex(t, "idx_stocktakes_sync"),
            }};
}

// countedQty has no default on purpose of meaning: NULL is a line not counted yet, while 0 is a
// count that found nothing. A default of 0 would merge the two.
DatabaseTable TableDefinitions::_createStocktakeLinesTable() {
    const char* t = "stocktake_lines";
    // In the name index, id breaks ties between equal item names, so a window can resume after the
    // last (itemName, id) without skipping or repeating a line. In the counted index,
    // COUNT(countedQty) passes over NULL: of 10 lines with 7 counted it gives 7, leaving 3.
    return {t,
            {
                idColumn(),
                text("stocktakeId").withNotNull(),
                text("itemId").withNotNull(),
                text("itemName"),
                text("unitId"),
                text("unitName"),
                real("systemQtyAtCount").withDefault(0),
                real("countedQty"),
                real("unitCost").withDefault(0),
                syncStatusColumn(),
                lastModifiedColumn(),
            },
            {
                // The sheet is read a window at a time in name order.
                index(t, "idx_stocktake_lines_name", {"stocktakeId", "itemName", "id"}),
                // The counter and the not-counted filter count from the index alone.
                index(t, "idx_stocktake_lines_counted", {"stocktakeId", "countedQty"}),
                index(t, "idx_stocktake_lines_item", {"itemId"}),
                syncIndex(t, "idx_stocktake_lines_sync"),
            }};
}

// There is no syncStatus or lastModified here, so code that handles tables by those columns must
// leave this one out. previewNo is required and unique: inserting a number already used fails.
DatabaseTable TableDefinitions::_createPricePreviewsTable() {
    const char* t = "price_previews";
    // For tax, discount and total, leaving the column out of an insert gives 0, but passing NULL
    // explicitly is refused, because a default does not replace a given NULL.
    return {t,
            {
                idColumn(),
                text("previewNo").withNotNull(),
                text("customer"),
                text("customerName"),
                text("customerTaxNo"),
                text("user").withNotNull(),
                text("userName").withNotNull(),
                real("tax").withNotNull().withDefault(0),
                real("discount").withNotNull().withDefault(0),
                real("total").withNotNull().withDefault(0),
                text("notes"),
                datetime("createdAt").withNotNull(),
            },
            {
                uniqueIndex(t, "idx_price_previews_previewNo", {"previewNo"}),
                index(t, "idx_price_previews_customer", {"customer"}),
                index(t, "idx_price_previews_user", {"user"}),
                index(t, "idx_price_previews_createdAt", {"createdAt"}),
            }};
}

// A line keeps its own name, unit name, price and tax rate, so it can be shown without reading the
// item. Deleting a quotation does not delete its lines; they have to be removed by previewId,
// which is indexed.
DatabaseTable TableDefinitions::_createPricePreviewItemsTable() {
    const char* t = "price_preview_items";
    return {t,
            {
                idColumn(),
                text("previewId").withNotNull(),
                text("item").withNotNull(),
                text("name").withNotNull(),
                text("unit").withNotNull(),
                text("unitName").withNotNull(),
                real("qty").withNotNull(),
                real("price").withNotNull(),
                real("tax").withNotNull().withDefault(0),
                real("taxPerc").withNotNull().withDefault(0),
                real("discount").withNotNull().withDefault(0),
            },
            {
                index(t, "idx_price_preview_items_previewId", {"previewId"}),
                index(t, "idx_price_preview_items_item", {"item"}),
            }};
}

// The index finds an item's newest active revision by reading backwards: with revisions 1 and 2
// active and 3 inactive, it lands on 2. It is not unique, so the database accepts several active
// revisions of one item.
DatabaseTable TableDefinitions::_createBomsTable() {
    const char* t = "boms";
    // The estimates and overheadPerUnit may be NULL, and arithmetic with NULL gives NULL, so a
    // cost calculation must supply a value for them.
    return {t,
            {
                idColumn(),
                text("itemId").withNotNull(),
                integer("revision").withDefault(1),
                integer("isActive").withDefault(1),
                text("notes"),
                real("estimatedLaborHours"),
                real("estimatedMachineHours"),
                real("overheadPerUnit"),
                text("productionMode").withDefault("auto"),
                syncStatusColumn(),
                lastModifiedColumn(),
            },
            {
                index(t, "idx_boms_item", {"itemId", "isActive", "revision"}),
                syncIndex(t, "idx_boms_sync"),
            }};
}

// This table has lastModified but no syncStatus, so a query on syncStatus fails here. One item may
// appear twice under the same bomId.
DatabaseTable TableDefinitions::_createBomItemsTable() {
    const char* t = "bom_items";
    return {t,
            {
                idColumn(),
                text("bomId").withNotNull(),
                text("itemId").withNotNull(),
                real("qty").withDefault(0),
                text("unitId"),
                real("scrapPerc"),
                text("notes"),
                lastModifiedColumn(),
            },
            {
                index(t, "idx_bom_items_bom", {"bomId"}),
            }};
}

// startDate may be NULL, and SQLite sorts NULL first, so within a status the orders without a
// start date come before the dated ones in ascending order.
DatabaseTable TableDefinitions::_createWorkOrdersTable() {
    const char* t = "work_orders";
    // The quantities start at 0 so that they can be added to in place: 0 + 4 gives 4, while NULL +
    // 4 would stay NULL.
    return {t,
            {
                idColumn(),
                text("serialNo"),
                text("itemId").withNotNull(),
                real("qtyOrdered").withDefault(0),
                real("qtyCompleted").withDefault(0),
                real("qtyScrap").withDefault(0),
                text("status").withDefault("open"),
                text("costCenterId"),
                text("bomId"),
                text("productionUnitId"),
                datetime("startDate"),
                datetime("endDate"),
                text("notes"),
                syncStatusColumn(),
                lastModifiedColumn(),
            },
            {
                index(t, "idx_work_orders_status", {"status", "startDate"}),
                index(t, "idx_work_orders_item", {"itemId"}),
                index(t, "idx_work_orders_cc", {"costCenterId"}),
                syncIndex(t, "idx_work_orders_sync"),
            }};
}

// Index names are shared by the whole SQLite database, and CREATE INDEX IF NOT EXISTS silently
// skips a name already taken, so a new index needs a name that no other table uses.
DatabaseTable TableDefinitions::_createWorkOrderMaterialsTable() {
    const char* t = "work_order_materials";
    return {t,
            {
                idColumn(),
                text("workOrderId").withNotNull(),
                text("itemId").withNotNull(),
                text("unitId"),
                real("qtyIssued").withDefault(0),
                real("costPerUnit").withDefault(0),
                text("stockMovementId"),
                lastModifiedColumn(),
            },
            {
                index(t, "idx_wo_materials_wo", {"workOrderId"}),
            }};
}

}  // namespace korvi
