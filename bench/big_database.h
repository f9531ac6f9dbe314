/*
 * Builds a year of a large shop's trade in one database file and hands out the folder that holds
 * it. bigFileFolder looks for a finished file first; failing that, it has DatabaseModel set up the
 * tables in a side folder, lets fillBigFile write the rows and renames the folder into place. The
 * rows go in by dependency: accounts, then items, whose generated ids are kept in memory, then the
 * sales and purchases that refer to both. Sales and purchases share one run of entry numbers and
 * one of movement numbers. Balances are settled last, from the posted lines.
 */
#pragma once
// The big korvi.db of the start-up and screen benchmarks (sizes below), built once and kept in
// /tmp, keyed by the declared schema and the fixture's own version.
#include "bench/bench_support.h"
#include "korvi_shared/database/database_model.h"
#include "korvi_shared/database/schema/table_definitions.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/utils/bson_id.h"
#include "korvi_shared/ledger/chart_of_accounts.h"
#include "korvi_shared/utils/date_time.h"
#include "korvi_shared/utils/local_shared.h"

#include <QDir>
#include <QFile>

#include <string>
#include <vector>

namespace korvi::bench {

// A big shop's data: 100,000 items of two units in 50 categories, 2,000 customers and 50 suppliers, 1,000,000
// sales of 3 lines (every fifth on a customer's account), 20,000 purchases of 10 lines, a journal
// entry of 5 lines per sale and of 3 per purchase (1,020,000 entries, 5,060,000 lines) and a
// stock movement per document line (3,200,000), all dated in 2025 over the default chart.
constexpr int kItems = 100'000;
// Item i belongs to category i % 50, which gives each category 2,000 items.
constexpr int kCategories = 50;
constexpr int kSales = 1'000'000;
constexpr int kLinesPerSale = 3;
constexpr int kCustomers = 2'000;
// Sales 0, 5, 10 and so on go on account: 200,000 in all, or 100 for each customer.
constexpr int kCustomerSaleEvery = 5;
constexpr int kSuppliers = 50;
constexpr int kPurchases = 20'000;
constexpr int kLinesPerPurchase = 10;
// fillBigFile writes this total and its parts as the literals 34.5, 30 and 4.5, so they have to
// change together.
constexpr double kSaleTotal = 34.5;  // 30 + 15 % VAT

namespace detail {

// "2025-MM-DDT10:00:00.000" of the n-th document of `count`, spread over the year in order.
inline std::string yearDay(int64_t n, int64_t count) {
    // Multiplying before dividing keeps the spread even, and the 64-bit type leaves room for the
    // product. Of 1,000,000 sales, n = 2,739 still gives 1 January, n = 2,740 gives 2 January and
    // n = 999,999 gives day 364, which is 31 December. n must stay below count, or the date leaves
    // the year.
    const DateTime day = DateTime::fromCivil(2025, 1, 1).addDays(int(n * 365 / count));
    // Documents of one day share the same time, so sorting by date alone leaves ties among them.
    return day.toIso().substr(0, 10) + "T10:00:00.000";
}

// The stored balance of every account, its groups' included: the sum of its lines in its own sense.
inline void settleBalances(SqliteDatabase& db) {
    // Sets every balance afresh from the account's own lines, matched by accountId; an account
    // without lines gets 0. A debtor account counts debit minus credit, others the reverse. A
    // customer with 100 sales of 34.5 on account ends at 3,450.
    db.execute(
        "UPDATE accounts SET balance = COALESCE((SELECT CASE WHEN accounts.type = 'debtor' THEN SUM(debit) - SUM(credit) "
        "ELSE SUM(credit) - SUM(debit) END FROM journal_entry_lines WHERE accountId = accounts.id), 0)");
    // Groups deepest first: an account number's parent is a prefix, so longer numbers come first.
    const Json groups = db.query("SELECT id, accountNo, type FROM accounts WHERE isPrimary = 1 ORDER BY length(accountNo) DESC");
    for (const Json& group : groups) {
        // Adds the direct children only; their own children are already in, since deeper groups
        // were handled before. A child of the other type counts negatively: a debtor group with a
        // debtor child at 300 and a creditor child at 50 gains 250. The sum is added to the
        // present balance, so this pass may run only once after the update above.
        db.execute("UPDATE accounts SET balance = balance + COALESCE((SELECT SUM(CASE WHEN c.type = ? THEN c.balance ELSE "
                   "-c.balance END) FROM accounts c WHERE c.parentNo = ?), 0) WHERE id = ?",
                   Json::array({group["type"], group["accountNo"], group["id"]}));
    }
}

}  // namespace detail

// Expects the tables to exist without these rows, because many ids, such as dev, acc-, cust- and
// je-, are fixed and would collide on a second fill.
inline void fillBigFile(SqliteDatabase& db) {
    // Building only: no journal while filling, the file's usual WAL mode afterwards.
    db.execute("PRAGMA journal_mode = OFF");
    // Without a journal or syncing, a build that breaks off can leave a damaged file. That is
    // acceptable only because bigFileFolder fills a side folder and clears it before the next try.
    db.execute("PRAGMA synchronous = OFF");
    // A negative size is in KiB, so this allows about 1 GB of pages in memory.
    db.execute("PRAGMA cache_size = -1000000");
    db.transaction([&] {
        // The counters hold the last number used, matching the rows below: 001000000 for sales,
        // 000020000 for purchases and 001020000 for journal entries.
        db.execute(
            "INSERT INTO device (id, uuid, companyName, shopName, currentSell, currentBuy, currentBond, "
            "currentJournalEntry, taxPerc, lastModified) VALUES ('dev', 'bench-device', 'Bench Co', 'Bench Shop', ?, ?, "
            "'000000000', ?, 15, '2025-01-01T00:00:00.000')",
            Json::array({pad9(kSales), pad9(kPurchases), pad9(kSales + kPurchases)}));
        // Ids made from the account number let the postings below name an account directly, as in
        // acc-12101, without a look-up. Every number posted to must therefore be in the default
        // chart.
        for (const auto& seed : kDefaultChartOfAccounts) {
            Account account = accountFromSeed(seed);
            account.id = QString::fromLatin1("acc-") + account.accountNo;
            account.lastModified = DateTime::fromCivil(2025, 1, 1);
            db.insertRow("accounts", account.toMap());
        }
        auto& partner = db.cached("INSERT INTO accounts (id, name, accountNo, parentNo, isGeneral, isPrimary, type, subType, "
                                  "balance, creditLimit, archived, phone, syncStatus, lastModified) VALUES (?, ?, ?, ?, 0, 0, ?, "
                                  "'budget', 0, 0, 0, ?, 1, '2025-01-01T00:00:00.000')");
        // The account number is the parent's 125 plus five digits: customer 0 gets 12500001. Five
        // digits last for 99,999 customers; the next would be cut to 00000.
        for (int c = 0; c < kCustomers; ++c) {
            partner.run(Json::array({"cust-" + std::to_string(c), "عميل " + std::to_string(c), "125" + pad9(c + 1).substr(4),
                                     "125", "debtor", "05" + pad9(c)}));
        }
        // The same scheme under 211, with the opposite balance side.
        for (int s = 0; s < kSuppliers; ++s) {
            partner.run(Json::array({"supp-" + std::to_string(s), "مورد " + std::to_string(s), "211" + pad9(s + 1).substr(4),
                                     "211", "creditor", "06" + pad9(s)}));
        }

        auto& category = db.cached("INSERT INTO categories (id, name, nameEn, type, reorderIndex, syncStatus, lastModified) "
                                   "VALUES (?, ?, ?, 'sellAndPurchase', ?, 1, '2025-01-01T00:00:00.000')");
        for (int c = 0; c < kCategories; ++c)
            category.run(Json::array({"cat-" + std::to_string(c), "فئة " + std::to_string(c), "Category " + std::to_string(c), c}));
        auto& item = db.cached("INSERT INTO items (id, name, nameEn, taxPerc, type, unit, category, categoryName, qty, "
                               "reorderIndex, syncStatus, lastModified) VALUES (?, ?, ?, 15, 'item', ?, ?, ?, ?, "
                               "?, 1, '2025-01-01T00:00:00.000')");
        auto& unit = db.cached("INSERT INTO item_units (id, item, unitId, name, serialNo, price, qty, purchasePrice, "
                               "syncStatus, lastModified) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1, '2025-01-01T00:00:00.000')");
        // Position k in both vectors is item k, which is how sales and purchases find the
        // generated ids. Only the piece unit is kept, so no document uses the box.
        std::vector<std::string> itemIds;
        std::vector<std::string> unitIds;
        itemIds.reserve(kItems);
        unitIds.reserve(kItems);
        for (int i = 0; i < kItems; ++i) {
            itemIds.push_back(BsonId::generate().toStdString());
            unitIds.push_back(BsonId::generate().toStdString());
            // Stock varies, so that an order by stock differs from the order of entry.
            item.run(Json::array({itemIds.back(), "صنف " + std::to_string(i), "Item " + std::to_string(i), unitIds.back(),
                                  "cat-" + std::to_string(i % kCategories), "Category " + std::to_string(i % kCategories),
                                  (int64_t(i) * 7919) % 500, i}));
            // Piece and box barcodes start 10,000,000,000 apart, so the two runs cannot meet. The
            // price of 11.5 is the sale line's 10 plus 1.5 tax, and 7.25 is the cost used in the
            // purchases, movements and cost postings.
            unit.run(Json::array({unitIds.back(), itemIds.back(), "pc", "حبة", std::to_string(6280000000000LL + i), 11.5, 1, 7.25}));
            unit.run(Json::array({BsonId::generate().toStdString(), itemIds.back(), "box", "كرتون",
                                  std::to_string(6290000000000LL + i), 126.5, 12, 80.0}));
        }

        auto& header = db.cached("INSERT INTO journal_entries (id, serialNo, date, type, sourceType, sourceId, user, userName, "
                                 "createdAt, syncStatus, lastModified) VALUES (?, ?, ?, ?, ?, ?, 'u1', 'Cashier', ?, 1, ?)");
        auto& posting = db.cached("INSERT INTO journal_entry_lines (id, journalEntryId, accountId, accountNo, accountName, "
                                  "debit, credit) VALUES (?, ?, ?, ?, ?, ?, ?)");
        auto& movement = db.cached("INSERT INTO stock_movements (id, itemUnit, type, quantity, priceAtTransaction, reference, "
                                   "user, createdAt, syncStatus, lastModified) VALUES (?, ?, ?, ?, ?, ?, 'u1', ?, 1, ?)");
        // Neither counter is reset between sales and purchases, which keeps the ids made from them
        // unique.
        int64_t entryNo = 0;
        int64_t movementNo = 0;
        // n has to differ within an entry, as it completes the line's id. The account number also
        // serves as the account name.
        const auto post = [&](const std::string& entry, int n, const char* accountNo, const std::string& accountId,
                              double debit, double credit) {
            posting.run(Json::array({entry + "-" + std::to_string(n), entry, accountId, accountNo, accountNo, debit, credit}));
        };
        // The sign of qty gives the direction: -1 for a piece sold, 10 for pieces bought.
        const auto move = [&](const std::string& unitId, const char* type, double qty, const std::string& ref,
                              const std::string& at) {
            movement.run(Json::array({"sm-" + pad9(movementNo++), unitId, type, qty, 7.25, ref, at, at}));
        };

        auto& sale = db.cached(
            "INSERT INTO sales (id, invoiceNo, customer, customerName, user, userName, type, cash, ePayment, tax, discount, "
            "total, createdAt, syncStatus, lastModified, zatcaStatus) VALUES (?, ?, ?, ?, 'u1', 'Cashier', ?, ?, 0, 4.5, 0, "
            "34.5, ?, 1, ?, 'PASS')");
        auto& line = db.cached(
            "INSERT INTO sales_items (id, item, category, unit, unitName, name, qty, price, tax, discount, invoiceId, "
            "syncStatus, lastModified) VALUES (?, ?, ?, ?, 'حبة', ?, 1, 10, 1.5, 0, ?, 1, ?)");
        for (int s = 0; s < kSales; ++s) {
            const std::string saleId = BsonId::generate().toStdString();
            const std::string at = detail::yearDay(s, kSales);
            const bool onAccount = s % kCustomerSaleEvery == 0;
            // Customers take turns: sale 0 goes to customer 0, sale 5 to 1, sale 9,995 to 1,999
            // and sale 10,000 to 0 again.
            const int customer = (s / kCustomerSaleEvery) % kCustomers;
            // A cash sale has a null customer and its total under cash; a sale on account names
            // the customer and has 0 there.
            sale.run(Json::array({saleId, pad9(s + 1), onAccount ? Json("cust-" + std::to_string(customer)) : Json(),
                                  onAccount ? "عميل " + std::to_string(customer) : std::string("عميل نقدي"),
                                  onAccount ? "Delayed" : "Cash", onAccount ? 0.0 : 34.5, at, at}));
            for (int l = 0; l < kLinesPerSale; ++l) {
                // Lines walk through the items in order and wrap: sale 33,333 takes item 99,999,
                // then 0 and 1. Each item is sold 30 times.
                const int k = (s * kLinesPerSale + l) % kItems;
                line.run(Json::array({BsonId::generate().toStdString(), itemIds[k], "cat-" + std::to_string(k % kCategories),
                                      unitIds[k], "Item " + std::to_string(k), saleId, at}));
                move(unitIds[k], "sale", -1, saleId, at);
            }
            // Ids sort in the order made, as the program's own (time-led) ids do.
            const std::string entry = "je-" + pad9(entryNo);
            // The number goes up here, after the id was made from it, so entry je-000000000
            // carries serial number 000000001.
            header.run(Json::array({entry, pad9(++entryNo), at, "sale", "Sell", saleId, at, at}));
            // The five lines balance at 56.25 a side: 34.5 and the cost of 21.75 (three pieces at
            // 7.25) against 30, 4.5 and 21.75. A line on account keeps the number 125 but the
            // customer's own id, and the id decides the balance.
            if (onAccount) post(entry, 0, "125", "cust-" + std::to_string(customer), 34.5, 0);
            else post(entry, 0, "12101", "acc-12101", 34.5, 0);
            post(entry, 1, "421", "acc-421", 0, 30);
            post(entry, 2, "216", "acc-216", 0, 4.5);
            post(entry, 3, "545", "acc-545", 21.75, 0);
            post(entry, 4, "124", "acc-124", 0, 21.75);
        }

        auto& purchase = db.cached(
            "INSERT INTO purchases (id, invoiceNo, supplier, supplierName, user, userName, type, cash, ePayment, tax, discount, "
            "total, createdAt, syncStatus, lastModified) VALUES (?, ?, ?, ?, 'u1', 'Cashier', 'Delayed', 0, 0, ?, 0, ?, ?, 1, ?)");
        auto& bought = db.cached(
            "INSERT INTO purchases_items (id, item, unit, unitName, name, qty, price, tax, invoiceId, syncStatus, lastModified) "
            "VALUES (?, ?, ?, 'حبة', ?, 10, 7.25, 1.0875, ?, 1, ?)");
        for (int p = 0; p < kPurchases; ++p) {
            const std::string purchaseId = BsonId::generate().toStdString();
            const std::string at = detail::yearDay(p, kPurchases);
            const int supplier = p % kSuppliers;
            // Ten lines of ten pieces at 7.25 make 725 net, with 108.75 tax, so the supplier is
            // owed 833.75.
            const double net = 72.5 * kLinesPerPurchase, tax = 10.875 * kLinesPerPurchase;
            purchase.run(Json::array({purchaseId, pad9(p + 1), "supp-" + std::to_string(supplier),
                                      "مورد " + std::to_string(supplier), tax, net + tax, at, at}));
            for (int l = 0; l < kLinesPerPurchase; ++l) {
                const int k = (p * kLinesPerPurchase + l) % kItems;
                bought.run(Json::array({BsonId::generate().toStdString(), itemIds[k], unitIds[k], "Item " + std::to_string(k),
                                        purchaseId, at}));
                move(unitIds[k], "purchase", 10, purchaseId, at);
            }
            // Numbering goes on from the sales: the first purchase is je-001000000, dated 1
            // January again, so serial order is not date order across the whole journal.
            const std::string entry = "je-" + pad9(entryNo);
            header.run(Json::array({entry, pad9(++entryNo), at, "purchase", "Buy", purchaseId, at, at}));
            post(entry, 0, "124", "acc-124", net, 0);
            post(entry, 1, "129", "acc-129", tax, 0);
            post(entry, 2, "211", "supp-" + std::to_string(supplier), 0, net + tax);
        }
        // Has to come after the last posting, since it sums the lines.
        detail::settleBalances(db);
    });
    db.execute("PRAGMA journal_mode = WAL");
}

// The folder holding the big korvi.db, built on first use.
inline QString bigFileFolder() {
    // The static runs the search or the build once per process; later calls return the same path.
    static const QString folder = [] {
        // The key covers the schema but not the data: after a change to the sizes or rows above,
        // only a new version in this name gets the file rebuilt.
        const QString dir = QDir::temp().filePath(QStringLiteral("korvi_bench_shop_v2_") + schemaKey());
        if (QFile::exists(dir + QStringLiteral("/korvi.db"))) return dir;
        const QString building = dir + QStringLiteral(".building");
        QDir(building).removeRecursively();
        QDir().mkpath(building);
        qputenv("KORVI_APP_SUPPORT_DIR", building.toUtf8());
        {
            // The inner block ends the life of the settings and the model, and with them their
            // hold on the files, before the folder is renamed.
            LocalShared settings(building + QStringLiteral("/store.bl"));
            DatabaseModel model(settings, TableDefinitions::getAllTables());
            model.init();
            fillBigFile(*model.database());
        }
        // A folder left here without a korvi.db would stand in the way of the rename.
        QDir(dir).removeRecursively();
        QDir().rename(building, dir);  // only a complete file is ever found under the final name
        return dir;
    }();
    return folder;
}

// The big korvi.db for the ledger's documents: its journal is part of the big file.
inline QString bigLedgerFolder() { return bigFileFolder(); }

}  // namespace korvi::bench
