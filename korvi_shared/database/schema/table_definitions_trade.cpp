// Sales with their lines and fees, the fee catalogue, purchases with their lines, cashier shifts,
// restaurant tables and users.
#include "korvi_shared/database/schema/table_declaration_builders.h"
#include "korvi_shared/database/schema/table_definitions.h"

namespace korvi {

using namespace schema;

// invoiceId points to another sale, the one a return or note corrects; the lines of this sale are
// in sales_items. A row inserted without orderType or status gets dineIn and closed. A default
// fills only a column the INSERT leaves out, so a key passed to insertRow with a null value is
// stored as NULL instead.
DatabaseTable TableDefinitions::_createSalesTable() {
    // The name is written once and handed to the table and to each index, so they cannot drift
    // apart. SQLite keeps index names unique across the whole schema, so an index named without
    // its table could clash with one of another table.
    const char* t = "sales";
    // SQLite uses a partial index only for a query whose condition implies the index's own. A
    // search for one customer implies customer IS NOT NULL, but a search for pending reports has
    // to repeat the zatcaStatus condition. A sale drops out of idx_sales_zatca_pending once
    // zatcaStatus holds any other value.
    return {t,
            {
                idColumn(),
                text("invoiceId"),
                text("invoiceNo"),
                text("customer"),
                text("customerName"),
                text("customerTaxNo"),
                text("user"),
                text("userName"),
                text("type"),
                real("cash"),
                real("ePayment"),
                real("tax"),
                real("discount"),
                real("total"),
                real("paid"),
                text("address"),
                text("tableId"),
                text("tableName"),
                text("waiter"),
                text("waiterName"),
                text("orderType").withDefault("dineIn"),
                text("status").withDefault("closed"),
                datetime("createdAt"),
                syncStatusColumn(),
                lastModifiedColumn(),
                text("zatcaStatus"),
                text("zatcaHash"),
                text("zatcaUuid"),
                text("zatcaErrors"),
                text("zatcaWarnings"),
                text("zatcaReportedAt"),
            },
            {
                // invoiceNo is deliberately not unique: open table orders all hold empty text.
                index(t, "idx_sales_invoiceNo", {"invoiceNo"}),
                // Most sales have no customer, no table and correct no other sale: only the rows
                // that do are indexed (a query for one value reads these), and a walk-in sale
                // writes none of the three.
                partialIndex(t, "idx_sales_customer", {"customer"}, "customer IS NOT NULL"),
                index(t, "idx_sales_user", {"user"}),
                index(t, "idx_sales_createdAt", {"createdAt"}),
                syncIndex(t, "idx_sales_sync"),
                partialIndex(t, "idx_sales_table", {"tableId"}, "tableId IS NOT NULL"),
                // With the id, a date range of the sales list is sorted without reading its rows.
                index(t, "idx_sales_status_createdAt_id", {"status", "createdAt", "id"}),
                // The sales list pages closed documents newest first, all of them or of one type.
                index(t, "idx_sales_status_id", {"status", "id"}),
                index(t, "idx_sales_status_type_id", {"status", "type", "id"}),
                // The sales list by amount, highest or lowest first: the first page of the sorted whole.
                index(t, "idx_sales_status_total_id", {"status", "total", "id"}),
                // Returns and notes of a sale are found by the sale they point to.
                partialIndex(t, "idx_sales_invoiceId", {"invoiceId"}, "invoiceId IS NOT NULL"),
                // The documents the e-invoice retry sweep still has to report: a few rows however
                // many sales have been reported.
                partialIndex(t, "idx_sales_zatca_pending", {"status", "createdAt"},
                             "zatcaStatus IS NULL OR zatcaStatus = 'Server Error'"),
            }};
}

// Here invoiceId is the sale the line belongs to, unlike in sales, where it points to a corrected
// sale. category is never NULL: a row without that key takes the default, but an explicit null
// fails with a NOT NULL violation.
DatabaseTable TableDefinitions::_createSalesItemsTable() {
    const char* t = "sales_items";
    // The index on invoiceId and item finds all lines of a sale by its first column, or one item
    // within a sale by both. A search by item across sales cannot start at the second column, so
    // item has an index of its own.
    return {t,
            {
                idColumn(),
                text("item"),
                text("category").withNotNull().withDefault(""),
                text("unit"),
                text("unitName"),
                text("unitNameEn"),
                text("name"),
                text("nameEn"),
                real("qty"),
                real("price"),
                real("tax"),
                real("discount").withDefault(0),
                text("invoiceId"),
                text("extras").withDefault(""),
                text("costCenterId"),
                syncStatusColumn(),
                lastModifiedColumn(),
            },
            {
                // No sync index: lines travel with their sale and are never looked up by it.
                index(t, "idx_sales_items_item", {"item"}),
                index(t, "idx_sales_items_invoiceId_item", {"invoiceId", "item"}),
            }};
}

// A fee charged on a sale, found by saleId, which every row must have. Name, account and flags are
// columns of this row as well as of fee_definitions, so the fee can be read without its
// definition. A row without the flags is not taxed, is refundable and is not a discount.
DatabaseTable TableDefinitions::_createSellFeesTable() {
    const char* t = "sell_fees";
    return {t,
            {
                idColumn(),
                text("saleId").withNotNull(),
                text("feeDefinitionId"),
                text("name"),
                text("nameEn"),
                real("amount").withDefault(0),
                real("tax").withDefault(0),
                text("accountId"),
                text("accountNo"),
                text("accountName"),
                integer("taxable").withDefault(0),
                integer("refundable").withDefault(1),
                integer("isDiscount").withDefault(0),
                syncStatusColumn(),
                lastModifiedColumn(),
            },
            {
                index(t, "idx_sell_fees_saleId", {"saleId"}),
            }};
}

// Only the name is required. A row with nothing else is an active fixed fee of 0, untaxed,
// refundable, not applied by itself, and sorted at 9999, behind every definition with a lower
// sortOrder.
DatabaseTable TableDefinitions::_createFeeDefinitionsTable() {
    const char* t = "fee_definitions";
    // With isActive first and sortOrder second, a query for the active fees in display order reads
    // them from the index already sorted.
    return {t,
            {
                idColumn(),
                text("name").withNotNull(),
                text("nameEn"),
                text("calcMode").withDefault("fixed"),
                real("percent").withDefault(0),
                real("fixedAmount").withDefault(0),
                integer("taxable").withDefault(0),
                integer("refundable").withDefault(1),
                integer("isDiscount").withDefault(0),
                integer("autoApply").withDefault(0),
                text("accountId"),
                text("accountNo"),
                text("accountName"),
                integer("sortOrder").withDefault(9999),
                integer("isActive").withDefault(1),
                syncStatusColumn(),
                lastModifiedColumn(),
            },
            {
                index(t, "idx_fee_definitions_active", {"isActive", "sortOrder"}),
                syncIndex(t, "idx_fee_definitions_sync"),
            }};
}

// invoiceId holds the purchase that a return refers to. Its index is a full one, so purchases that
// return nothing have entries too, unlike in sales, where the matching index skips NULL.
DatabaseTable TableDefinitions::_createPurchasesTable() {
    const char* t = "purchases";
    return {t,
            {
                idColumn(),
                text("invoiceId"),
                text("supplier"),
                text("supplierName"),
                text("supplierTaxNo"),
                text("supplierInvoiceNo"),
                text("user"),
                text("userName"),
                text("invoiceNo"),
                text("type"),
                real("cash"),
                real("ePayment"),
                real("tax"),
                real("discount"),
                real("total"),
                datetime("createdAt"),
                syncStatusColumn(),
                lastModifiedColumn(),
            },
            {
                index(t, "idx_purchases_supplier", {"supplier"}),
                index(t, "idx_purchases_user", {"user"}),
                index(t, "idx_purchases_createdAt", {"createdAt"}),
                syncIndex(t, "idx_purchases_sync"),
                // Returns of a purchase are found by the purchase they point to.
                index(t, "idx_purchases_invoiceId", {"invoiceId"}),
            }};
}

// Here invoiceId is the purchase the line belongs to. Unlike sales_items, this table has a sync
// index, so lines can be looked up by their own sync state. The expiry index starts with
// expiryDate: it serves a date range, while a search by item alone needs the item index.
DatabaseTable TableDefinitions::_createPurchasesItemsTable() {
    const char* t = "purchases_items";
    return {t,
            {
                idColumn(),
                text("item"),
                text("unit"),
                text("unitName"),
                text("unitNameEn"),
                text("name"),
                text("nameEn"),
                real("qty"),
                real("price"),
                real("tax"),
                text("invoiceId"),
                syncStatusColumn(),
                lastModifiedColumn(),
                datetime("expiryDate"),
                text("workOrderId"),
                text("costCenterId"),
            },
            {
                index(t, "idx_purchases_items_item", {"item"}),
                index(t, "idx_purchases_items_expiryDate", {"expiryDate", "item", "id"}),  // covers the alert centre's scan
                syncIndex(t, "idx_purchases_items_sync"),
                index(t, "idx_purchases_items_invoiceId_item", {"invoiceId", "item"}),
            }};
}

// finished has no default, so a shift stored without it holds NULL there. It also has no index: a
// search by finished alone reads the whole table, while one that also names the user or a range of
// started can use an index.
DatabaseTable TableDefinitions::_createSessionsTable() {
    const char* t = "sessions";
    return {t,
            {
                idColumn(),
                text("user"),
                text("userName"),
                datetime("started"),
                datetime("finished"),
                syncStatusColumn(),
                lastModifiedColumn(),
            },
            {
                index(t, "idx_sessions_user", {"user"}),
                index(t, "idx_sessions_started", {"started"}),
                syncIndex(t, "idx_sessions_sync"),
            }};
}

// A table stored without reorderIndex gets 9999 and sorts behind those placed at, say, 1 and 2.
// Several tables can share 9999, and this index alone sets no meaningful order among them. Names
// are not unique either.
DatabaseTable TableDefinitions::_createRestaurantTablesTable() {
    const char* t = "restaurant_tables";
    return {t,
            {
                idColumn(),
                text("name"),
                text("nameEn"),
                integer("reorderIndex").withDefault(9999),
                integer("active").withDefault(1),
                syncStatusColumn(),
                lastModifiedColumn(),
            },
            {
                index(t, "idx_restaurant_tables_reorderIndex", {"reorderIndex"}),
                syncIndex(t, "idx_restaurant_tables_sync"),
            }};
}

// The unique index makes the database itself refuse a second row with the same username; the
// insert then fails with an error for which isUniqueViolation() is true. NULL usernames do not
// clash, since SQLite treats each NULL as distinct in a unique index.
DatabaseTable TableDefinitions::_createUsersTable() {
    const char* t = "users";
    return {t,
            {
                idColumn(),
                text("name"),
                text("username"),
                text("roles"),
                text("password"),
                syncStatusColumn(),
                lastModifiedColumn(),
            },
            {
                uniqueIndex(t, "idx_users_username", {"username"}),
                syncIndex(t, "idx_users_sync"),
            }};
}

}  // namespace korvi
