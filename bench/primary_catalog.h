#pragma once
// A primary's korvi.db for the LAN benches: its device row, the default chart and a catalog of
// `items` items with `unitsPerItem` units each (barcodes 628…, price 11.5), in one transaction.
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/ledger/chart_of_accounts.h"

#include <functional>
#include <string>

namespace korvi::bench {

inline void seedPrimaryCatalog(SqliteDatabase& db, int items, int unitsPerItem, const std::function<void()>& more = {}) {
    db.transaction([&] {
        db.execute("INSERT INTO device (id, uuid, companyName, shopName, currentSell, currentBuy, currentBond, "
                   "currentJournalEntry, taxPerc, lastModified) VALUES ('dev', 'bench-device', 'Bench Co', 'Bench Shop', "
                   "'000000000', '000000000', '000000000', '000000000', 15, '2025-01-01T00:00:00.000')");
        for (const auto& seed : kDefaultChartOfAccounts) db.insertRow("accounts", accountFromSeed(seed).toMap());
        auto& item = db.cached("INSERT INTO items (id, name, nameEn, taxPerc, type, unit, category, categoryName, qty, "
                               "lowStockThreshold, reorderIndex, syncStatus, lastModified) VALUES (?, ?, ?, 15, 'item', ?, "
                               "'cat', 'Shelf', 1000000, 5, ?, 1, '2025-01-01T00:00:00.000')");
        auto& unit = db.cached("INSERT INTO item_units (id, item, unitId, name, serialNo, price, qty, purchasePrice, "
                               "syncStatus, lastModified) VALUES (?, ?, 'pc', 'pc', ?, 11.5, ?, 7.25, 1, '2025-01-01T00:00:00.000')");
        for (int i = 0; i < items; ++i) {
            const std::string id = "item-" + std::to_string(i);
            item.run(Json::array({id, "Item " + std::to_string(i), "Item " + std::to_string(i), id + "-u0", i}));
            for (int u = 0; u < unitsPerItem; ++u)
                unit.run(Json::array({id + "-u" + std::to_string(u), id, std::to_string(6280000000000LL + i * 4 + u), u + 1}));
        }
        if (more) more();
    });
}

}  // namespace korvi::bench
