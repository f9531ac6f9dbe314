// The books: chart of accounts, journal entries and lines, legacy vouchers, financial periods,
// fixed assets with their depreciation runs, and cost centres.
#include "korvi_shared/database/schema/table_declaration_builders.h"
#include "korvi_shared/database/schema/table_definitions.h"

namespace korvi {

using namespace schema;

// Declares the bookkeeping tables, whose builders getAllTables calls. A journal entry is split
// into a header row and lines that carry its id in journalEntryId; a line holds the account's id
// and also its number and name. Fixed assets and depreciation runs refer to accounts and entries
// by id in the same way, and cost centres refer to one another through parentId. These links are
// plain text, and no constraint ties debits to credits, so the code that writes the rows must keep
// both right.
DatabaseTable TableDefinitions::_createAccountsTable() {
    const char* t = "accounts";
    // accountNo is unique but may be NULL, and SQLite treats NULLs as distinct in a unique index:
    // many accounts can lack a number, while a second 1101 is refused. Being text, numbers sort
    // character by character, so 10 comes before 9.
    return {t,
            {
                idColumn(),
                text("name"),
                text("accountNo"),
                integer("isGeneral"),
                integer("isPrimary"),
                text("type"),
                text("subType"),
                text("phone"),
                real("balance"),
                real("creditLimit"),
                text("relatedTo"),
                text("taxNo"),
                text("parentNo"),
                text("address"),
                integer("archived").withDefault(0),
                syncStatusColumn(),
                lastModifiedColumn(),
            },
            {
                uniqueIndex(t, "idx_accounts_accountNo", {"accountNo"}),
                index(t, "idx_accounts_type", {"type"}),
                index(t, "idx_accounts_parentNo", {"parentNo"}),
                syncIndex(t, "idx_accounts_sync"),
            }};
}

// sourceType leads idx_je_source, so a search for an entry by its source should give both columns
// to seek straight to it. Both may be NULL, for an entry without a source. serialNo is indexed but
// not unique, so a number may occur twice.
DatabaseTable TableDefinitions::_createJournalEntriesTable() {
    const char* t = "journal_entries";
    // The index led by type exists beside the date one because, for a single type, the date index
    // would have to step over the entries of the other types. With type fixed, the rest is already
    // in date and number order.
    return {t,
            {
                idColumn(),
                text("serialNo").withNotNull().withDefault(""),
                datetime("date").withNotNull(),
                text("type").withNotNull(),
                text("sourceType"),
                text("sourceId"),
                text("user").withNotNull(),
                text("userName").withNotNull(),
                text("note"),
                datetime("createdAt").withNotNull(),
                syncStatusColumn(),
                lastModifiedColumn(),
            },
            {
                index(t, "idx_je_serialNo", {"serialNo"}),
                // The ledger list pages by date then number, all entries or one type.
                index(t, "idx_je_date_serialNo", {"date", "serialNo"}),
                index(t, "idx_je_type_date_serialNo", {"type", "date", "serialNo"}),
                index(t, "idx_je_source", {"sourceType", "sourceId"}),
                index(t, "idx_je_user", {"user"}),
                index(t, "idx_je_createdAt", {"createdAt"}),
                syncIndex(t, "idx_je_sync"),
            }};
}

// Lines have no syncStatus or lastModified of their own; of the two journal tables, the entry
// carries that pair. debit and credit default to 0 but still accept an explicit NULL, which SUM
// passes over.
DatabaseTable TableDefinitions::_createJournalEntryLinesTable() {
    const char* t = "journal_entry_lines";
    // The account index answers a sum because it holds the amounts: debits of 100 and 50 and a
    // credit of 30 give 120 without touching the table. The dates come from journal_entries
    // through journalEntryId. A query that also reads note or costCenter goes back to the lines.
    return {t,
            {
                idColumn(),
                text("journalEntryId").withNotNull(),
                text("accountId").withNotNull(),
                text("accountNo").withNotNull(),
                text("accountName").withNotNull(),
                real("debit").withDefault(0),
                real("credit").withDefault(0),
                text("costCenter"),
                text("note"),
            },
            {
                index(t, "idx_jel_journalEntryId", {"journalEntryId"}),
                // Only lines charged to a cost centre, the few a cost-centre report reads.
                partialIndex(t, "idx_jel_costCenter", {"costCenter"}, "costCenter IS NOT NULL"),
                // An account's lines by entry, with their amounts: an account's sums over a date
                // range read this index alone, never the lines themselves.
                index(t, "idx_jel_accountId_je_amounts", {"accountId", "journalEntryId", "debit", "credit"}),
            }};
}

// A bond holds both sides and one amount in a single row. An account can stand on either side, so
// finding its bonds takes both the fromAccount and the toAccount index. The names are stored
// beside the accounts and do not follow a later renaming by themselves.
DatabaseTable TableDefinitions::_createBondsTable() {
    const char* t = "bonds";
    return {t,
            {
                idColumn(),
                text("serialNo").withNotNull().withDefault(""),
                text("fromAccount").withNotNull(),
                text("fromName").withNotNull(),
                text("toAccount").withNotNull(),
                text("toName").withNotNull(),
                text("user").withNotNull(),
                text("userName").withNotNull(),
                text("type").withNotNull(),
                real("price").withNotNull(),
                text("note"),
                datetime("createdAt").withNotNull(),
                syncStatusColumn(),
                lastModifiedColumn(),
            },
            {
                index(t, "idx_bonds_serialNo", {"serialNo"}),
                index(t, "idx_bonds_fromAccount", {"fromAccount"}),
                index(t, "idx_bonds_toAccount", {"toAccount"}),
                index(t, "idx_bonds_user", {"user"}),
                index(t, "idx_bonds_createdAt", {"createdAt"}),
                syncIndex(t, "idx_bonds_sync"),
            }};
}

// The unique index refuses a second period with the same start and end, but not an overlap:
// January and a period from 15 January to 15 February can both be stored. Code that needs periods
// to be disjoint must check before inserting.
DatabaseTable TableDefinitions::_createFinancialPeriodsTable() {
    const char* t = "financial_periods";
    // withDefault(0.0) takes the double overload and is written as 0.0, while withDefault(0) takes
    // the int one and is written as 0. In a REAL column both are stored as the same number.
    return {t,
            {
                idColumn(),
                text("periodName").withNotNull(),
                datetime("startDate").withNotNull(),
                datetime("endDate").withNotNull(),
                text("status").withNotNull().withDefault("open"),
                text("openingBalances"),
                text("closingBalances"),
                real("totalRevenue").withNotNull().withDefault(0.0),
                real("totalExpenses").withNotNull().withDefault(0.0),
                real("netIncome").withNotNull().withDefault(0.0),
                real("totalAssets").withNotNull().withDefault(0.0),
                real("totalLiabilities").withNotNull().withDefault(0.0),
                real("totalEquity").withNotNull().withDefault(0.0),
                text("closedBy"),
                datetime("closedAt"),
                text("notes"),
                real("beginningInventoryValue").withDefault(0),
                real("endingInventoryValue"),
                text("endingInventoryNote"),
                text("adjustmentEntries"),
                integer("isYearEnd").withNotNull().withDefault(0),
                datetime("createdAt").withNotNull(),
                syncStatusColumn(),
                lastModifiedColumn(),
            },
            {
                index(t, "idx_financial_periods_dates", {"startDate", "endDate"}),
                index(t, "idx_financial_periods_status", {"status"}),
                index(t, "idx_financial_periods_year_end", {"isYearEnd"}),
                uniqueIndex(t, "idx_financial_periods_unique", {"startDate", "endDate"}),
            }};
}

// The disposal columns are nullable because an asset that is still active has nothing to put
// there, whereas cost, salvage value, life and the three accounts must be known at insert.
DatabaseTable TableDefinitions::_createFixedAssetsTable() {
    const char* t = "fixed_assets";
    // SQLite can walk the status index backwards, so newest first needs no descending index. The
    // sync index here covers syncStatus alone; widening it under the same name would leave files
    // that already have it unchanged.
    return {t,
            {
                idColumn(),
                text("name").withNotNull(),
                text("nameEn"),
                text("category").withNotNull(),
                datetime("acquisitionDate").withNotNull(),
                real("acquisitionCost").withNotNull(),
                real("salvageValue").withNotNull(),
                integer("usefulLifeMonths").withNotNull(),
                text("assetAccountId").withNotNull(),
                text("accumDeprAccountId").withNotNull(),
                text("deprExpenseAccountId").withNotNull(),
                text("status").withNotNull().withDefault("active"),
                datetime("disposalDate"),
                real("disposalProceeds"),
                text("disposalJournalEntryId"),
                text("disposalNotes"),
                real("accumulatedDepreciation").withNotNull().withDefault(0),
                text("notes"),
                syncStatusColumn(),
                lastModifiedColumn(),
            },
            {
                // The register: one status, newest acquisition first, a page at a time.
                index(t, "idx_fixed_assets_status_acquired", {"status", "acquisitionDate"}),
                index(t, "idx_fixed_assets_category", {"category"}),
                index(t, "idx_fixed_assets_sync", {"syncStatus"}),
            }};
}

// journalEntryId is required, so the entry's id must be known before the run is inserted, as must
// the asset count and total. The year and month index is not unique: a caller that wants one run
// per month has to look for an earlier one first.
DatabaseTable TableDefinitions::_createDepreciationRunsTable() {
    const char* t = "depreciation_runs";
    // year and month are integers so that they sort as numbers: month 9 comes before 12, which
    // text would reverse.
    return {t,
            {
                idColumn(),
                integer("year").withNotNull(),
                integer("month").withNotNull(),
                datetime("runAt").withNotNull(),
                text("runByUser").withNotNull(),
                text("journalEntryId").withNotNull(),
                integer("assetCount").withNotNull(),
                real("totalAmount").withNotNull(),
                syncStatusColumn(),
                lastModifiedColumn(),
                text("assetIds"),
            },
            {
                index(t, "idx_depreciation_runs_year_month", {"year", "month"}),
                index(t, "idx_depreciation_runs_sync", {"syncStatus"}),
            }};
}

// A centre with a NULL parentId has no parent, and the index finds the children of a given one.
// The database does not prevent a loop of parents, so code that climbs the tree must not rely on
// reaching a NULL.
DatabaseTable TableDefinitions::_createCostCentersTable() {
    const char* t = "cost_centers";
    return {t,
            {
                idColumn(),
                text("name").withNotNull(),
                text("nameEn"),
                text("parentId"),
                integer("archived").withDefault(0),
                integer("sortOrder").withDefault(9999),
                syncStatusColumn(),
                lastModifiedColumn(),
            },
            {
                index(t, "idx_cost_centers_parent", {"parentId"}),
                syncIndex(t, "idx_cost_centers_sync"),
            }};
}

}  // namespace korvi
