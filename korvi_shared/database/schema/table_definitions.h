#pragma once
// The declared schema of korvi.db: 36 tables in creation order. The order matters: a new file
// creates the tables in it (each followed by its indexes) and the migration visits them in it.
#include "korvi_shared/database/schema/database_table.h"

#include <vector>

namespace korvi {

class LocalShared;

class TableDefinitions {
public:
    // The condition of the low-stock index; a query with exactly these terms reads the index.
    static const char* const kLowStockCondition;

    // A fresh list of the 36 declarations, users first, ack_queue last.
    static std::vector<DatabaseTable> getAllTables();
    // The same list; the settings store is accepted for the opener's sake and not consulted.
    static std::vector<DatabaseTable> getAllTables(const LocalShared& settings);

    // One routine per table; each call builds the same declaration afresh.
    static DatabaseTable _createUsersTable();
    static DatabaseTable _createCategoriesTable();
    static DatabaseTable _createRestaurantTablesTable();
    static DatabaseTable _createItemsTable();
    static DatabaseTable _createItemUnitsTable();
    static DatabaseTable _createUnitsTable();
    static DatabaseTable _createAccountsTable();
    static DatabaseTable _createSessionsTable();
    static DatabaseTable _createSalesTable();
    static DatabaseTable _createSalesItemsTable();
    static DatabaseTable _createPurchasesTable();
    static DatabaseTable _createPurchasesItemsTable();
    static DatabaseTable _createBondsTable();
    static DatabaseTable _createJournalEntriesTable();
    static DatabaseTable _createJournalEntryLinesTable();
    static DatabaseTable _createDeviceTable();
    static DatabaseTable _createStockMovementsTable();
    static DatabaseTable _createFixedAssetsTable();
    static DatabaseTable _createDepreciationRunsTable();
    static DatabaseTable _createFinancialPeriodsTable();
    static DatabaseTable _createSyncQueueTable();
    static DatabaseTable _createSyncMetadataTable();
    static DatabaseTable _createPosPrinterTable();
    static DatabaseTable _createPricePreviewsTable();
    static DatabaseTable _createPricePreviewItemsTable();
    static DatabaseTable _createFeeDefinitionsTable();
    static DatabaseTable _createSellFeesTable();
    static DatabaseTable _createStocktakesTable();
    static DatabaseTable _createStocktakeLinesTable();
    static DatabaseTable _createCostCentersTable();
    static DatabaseTable _createBomsTable();
    static DatabaseTable _createBomItemsTable();
    static DatabaseTable _createWorkOrdersTable();
    static DatabaseTable _createWorkOrderMaterialsTable();
    static DatabaseTable _createPosTerminalsTable();
    static DatabaseTable _createAckQueueTable();
    static DatabaseTable _createRefusedRecordsTable();
};

}  // namespace korvi
