#pragma once
// The big korvi.db of the start-up benchmarks: 1,000,000 sales with 5 lines each and 100,000
// items, built once and kept in /tmp, keyed by the declared schema.
#include "bench/bench_support.h"
#include "korvi_shared/services/database_model.h"
#include "korvi_shared/services/models/table_definitions.h"
#include "korvi_shared/services/sqlite_database.h"
#include "korvi_shared/utils/bson_id.h"
#include "korvi_shared/utils/local_shared.h"

#include <QDir>
#include <QFile>

#include <string>
#include <vector>

namespace korvi::bench {

constexpr int kItems = 100'000;
constexpr int kSales = 1'000'000;
constexpr int kLinesPerSale = 5;
constexpr int kJournalLinesPerSale = 5;

// The ledger of the sales: one entry a sale (cash, sales, VAT, cost of goods, stock), its date
// spread over the sale's month, and the accounts' stored balances equal to their lines.
inline void fillBigLedger(SqliteDatabase& db) {
    db.transaction([&] {
        auto& account = db.cached("INSERT INTO accounts (id, name, accountNo, parentNo, type, subType, balance, creditLimit, "
                                  "archived, syncStatus, lastModified) VALUES (?, ?, ?, ?, ?, ?, 0, 0, 0, 1, "
                                  "'2025-01-01T00:00:00.000')");
        account.run(Json::array({"acc-cash", "الخزينة الرئيسية", "12101", "121", "debtor", "budget"}));
        account.run(Json::array({"acc-sales", "المبيعات", "421", "42", "creditor", "profits_and_losses"}));
        account.run(Json::array({"acc-vat", "ضريبة القيمة المضافه", "216", "21", "creditor", "budget"}));
        account.run(Json::array({"acc-cogs", "تكلفة البضاعة المباعة", "511", "51", "debtor", "profits_and_losses"}));
        account.run(Json::array({"acc-stock", "المخزون", "131", "13", "debtor", "budget"}));
        // Sale n of month m (from 0) lies 30 s × (n / 12) into its month.
        db.execute(
            "INSERT INTO journal_entries (id, serialNo, date, type, sourceType, sourceId, user, userName, note, "
            "createdAt, syncStatus, lastModified) "
            "SELECT 'je' || s.rowid, printf('%09d', s.rowid), "
            "strftime('%Y-%m-%dT%H:%M:%S.000', substr(s.createdAt, 1, 8) || '01', ((s.rowid - 1) / 12 * 30) || ' seconds'), "
            "'sale', 'Sell', s.id, 'u1', 'Cashier', NULL, s.createdAt, 1, s.createdAt FROM sales s ORDER BY s.rowid");
        db.execute(
            "INSERT INTO journal_entry_lines (id, journalEntryId, accountId, accountNo, accountName, debit, credit) "
            "SELECT 'jl' || s.rowid || '-' || k.n, 'je' || s.rowid, k.acc, k.no, k.name, k.debit, k.credit "
            "FROM sales s CROSS JOIN (SELECT 1 AS n, 'acc-cash' AS acc, '12101' AS no, 'الخزينة الرئيسية' AS name, "
            "57.5 AS debit, 0 AS credit UNION ALL SELECT 2, 'acc-sales', '421', 'المبيعات', 0, 50 "
            "UNION ALL SELECT 3, 'acc-vat', '216', 'ضريبة القيمة المضافه', 0, 7.5 "
            "UNION ALL SELECT 4, 'acc-cogs', '511', 'تكلفة البضاعة المباعة', 36.25, 0 "
            "UNION ALL SELECT 5, 'acc-stock', '131', 'المخزون', 0, 36.25) k ORDER BY s.rowid, k.n");
        db.execute(
            "UPDATE accounts SET balance = (SELECT CASE WHEN accounts.type = 'debtor' THEN SUM(debit - credit) "
            "ELSE SUM(credit - debit) END FROM journal_entry_lines l WHERE l.accountId = accounts.id) "
            "WHERE id IN ('acc-cash', 'acc-sales', 'acc-vat', 'acc-cogs', 'acc-stock')");
    });
}


inline void fillBigFile(SqliteDatabase& db) {
    // Building only: no journal while filling, the file's usual WAL mode afterwards.
    db.execute("PRAGMA journal_mode = OFF");
    db.execute("PRAGMA synchronous = OFF");
    db.execute("PRAGMA cache_size = -1000000");
    db.transaction([&] {
        db.execute(
            "INSERT INTO device (id, uuid, companyName, shopName, currentSell, currentBuy, currentBond, "
            "currentJournalEntry, taxPerc, lastModified) VALUES ('dev', 'bench-device', 'Bench Co', 'Bench Shop', ?, "
            "'000000000', '000000000', '000000000', 15, '2025-01-01T00:00:00.000')",
            Json::array({pad9(kSales)}));
        auto& account = db.cached("INSERT INTO accounts (id, name, accountNo, parentNo, type, subType, balance, creditLimit, "
                                  "archived, syncStatus, lastModified) VALUES (?, ?, ?, ?, 'debtor', ?, 0, 0, 0, 1, ?)");
        for (int i = 0; i < 60; ++i) {
            account.run(Json::array({BsonId::generate().toStdString(), "account " + std::to_string(i),
                                     std::to_string(1000 + i), "1", "budget", "2025-01-01T00:00:00.000"}));
        }
        for (const char* no : {"545", "546"}) {
            account.run(Json::array({BsonId::generate().toStdString(), "system", no, "54", "trading", "2025-01-01T00:00:00.000"}));
        }
        account.run(Json::array({BsonId::generate().toStdString(), "vat", "129", "12", "budget", "2025-01-01T00:00:00.000"}));

        auto& item = db.cached("INSERT INTO items (id, name, nameEn, taxPerc, type, unit, category, categoryName, qty, "
                               "reorderIndex, syncStatus, lastModified) VALUES (?, ?, ?, 15, 'item', ?, 'cat', 'Cat', 50, "
                               "?, 1, '2025-01-01T00:00:00.000')");
        auto& unit = db.cached("INSERT INTO item_units (id, item, unitId, name, serialNo, price, qty, purchasePrice, "
                               "syncStatus, lastModified) VALUES (?, ?, 'pc', 'حبة', ?, 11.5, 1, 7.25, 1, "
                               "'2025-01-01T00:00:00.000')");
        std::vector<std::string> itemIds;
        std::vector<std::string> unitIds;
        itemIds.reserve(kItems);
        unitIds.reserve(kItems);
        for (int i = 0; i < kItems; ++i) {
            itemIds.push_back(BsonId::generate().toStdString());
            unitIds.push_back(BsonId::generate().toStdString());
            item.run(Json::array({itemIds.back(), "صنف " + std::to_string(i), "Item " + std::to_string(i), unitIds.back(), i}));
            unit.run(Json::array({unitIds.back(), itemIds.back(), std::to_string(6280000000000LL + i)}));
        }

        auto& sale = db.cached(
            "INSERT INTO sales (id, invoiceNo, customerName, user, userName, type, cash, ePayment, tax, discount, "
            "total, createdAt, syncStatus, lastModified, zatcaStatus) VALUES (?, ?, 'عميل نقدي', 'u1', 'Cashier', "
            "'Cash', 57.5, 0, 7.5, 0, 57.5, ?, 1, ?, 'PASS')");
        auto& line = db.cached(
            "INSERT INTO sales_items (id, item, category, unit, unitName, name, qty, price, tax, discount, invoiceId, "
            "syncStatus, lastModified) VALUES (?, ?, 'cat', ?, 'حبة', ?, 1, 10, 1.5, 0, ?, 1, ?)");
        for (int s = 0; s < kSales; ++s) {
            const std::string saleId = BsonId::generate().toStdString();
            const std::string at = "2025-" + std::string(s % 12 < 9 ? "0" : "") + std::to_string(s % 12 + 1) + "-15T10:00:00.000";
            sale.run(Json::array({saleId, pad9(s + 1), at, at}));
            for (int l = 0; l < kLinesPerSale; ++l) {
                const int k = (s * kLinesPerSale + l) % kItems;
                line.run(Json::array({BsonId::generate().toStdString(), itemIds[k], unitIds[k], "Item " + std::to_string(k), saleId, at}));
            }
        }
    });
    fillBigLedger(db);
    db.execute("PRAGMA journal_mode = WAL");
}

// The folder holding the big korvi.db, built on first use.
inline QString bigFileFolder() {
    static const QString folder = [] {
        const QString dir = QDir::temp().filePath(QStringLiteral("korvi_bench_open_") + schemaKey());
        if (QFile::exists(dir + QStringLiteral("/korvi.db"))) return dir;
        const QString building = dir + QStringLiteral(".building");
        QDir(building).removeRecursively();
        QDir().mkpath(building);
        qputenv("KORVI_APP_SUPPORT_DIR", building.toUtf8());
        {
            LocalShared settings(building + QStringLiteral("/store.bl"));
            DatabaseModel model(settings, TableDefinitions::getAllTables());
            model.init();
            fillBigFile(*model.database());
        }
        QDir(dir).removeRecursively();
        QDir().rename(building, dir);  // only a complete file is ever found under the final name
        return dir;
    }();
    return folder;
}

// The big korvi.db with its ledger, added to a file built before the ledger was part of it.
inline QString bigLedgerFolder() {
    static const QString folder = [] {
        const QString dir = bigFileFolder();
        SqliteDatabase db(dir + QStringLiteral("/korvi.db"));
        const Json entries = db.queryValue("SELECT COUNT(*) FROM (SELECT 1 FROM journal_entries LIMIT 1)");
        if (!entries.is_number_integer() || entries.get<int>() == 0) fillBigLedger(db);
        return dir;
    }();
    return folder;
}

}  // namespace korvi::bench
