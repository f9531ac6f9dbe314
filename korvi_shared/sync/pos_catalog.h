#pragma once
// A POS terminal's copy of its primary's catalog: what the terminal fetches from the primary over
// the LAN, and how it replaces the stored copy. Works on any connection, so a worker thread can
// run it on its own one.
#include "korvi_shared/ledger/account.h"
#include "korvi_shared/catalog/category.h"
#include "korvi_shared/sales/fee_definition.h"
#include "korvi_shared/catalog/item.h"
#include "korvi_shared/sales/restaurant_table.h"
#include "korvi_shared/catalog/unit.h"

#include <vector>

namespace korvi {

class SqliteDatabase;

struct PosCatalog {
    std::vector<Account> accounts;  // customers and payment accounts (see mergeTerminalAccounts)
    std::vector<Category> categories;
    std::vector<FeeDefinition> feeDefinitions;
    std::vector<Item> items;  // each with its units
    std::vector<RestaurantTable> restaurantTables;
    std::vector<Unit> units;
};

// Customers and payment accounts merged by id; an account in both lists keeps the payment
// account's data, which the register posts to.
std::vector<Account> mergeTerminalAccounts(const std::vector<Account>& customers,
                                           const std::vector<Account>& paymentAccounts);

// Replaces the terminal's copy of the catalog in one transaction: every record is written over
// its row, and categories, units, fee definitions, restaurant tables, items and item units that
// the primary no longer sends are removed. Nothing is queued for the cloud. Throws on failure,
// leaving the database as it was.
void applyPosCatalog(SqliteDatabase& db, const PosCatalog& catalog);

}  // namespace korvi
