// The bulk repairs at scale: the balance rebuild over 1,000,000 sales (5,000,000 journal lines),
// the stock rebuild over 5,000,000 movements and a terminal catalog of 100,000 items. The big
// files are built once and kept under /tmp.
#include "bench/bench_support.h"
#include "korvi_shared/ledger/account.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/shop/database_service_bulk.h"
#include "korvi_shared/sync/pos_catalog.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/ledger/chart_of_accounts.h"
#include "korvi_shared/utils/local_shared.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace korvi;

constexpr int kSales = 1000000;
constexpr int kItems = 100000;
// Fifty movements for each of the kItems items, since 5,000,000 / 100,000 = 50.
constexpr int kMovements = 5000000;

void seedChart(SqliteDatabase& db) {
    for (const auto& seed : kDefaultChartOfAccounts) db.insertRow("accounts", accountFromSeed(seed).toMap());
}

// Journal lines refer to an account by id, so the fixed account number is first turned into the id
// its row received.
QString idOf(SqliteDatabase& db, const char* no) {
    return qstr(db.queryValue("SELECT id FROM accounts WHERE accountNo = ?", Json::array({no})));
}

// Every sale posts five lines: cash, sales, VAT, cost of sales and inventory.
void fillLedger(SqliteDatabase& db) {
    // One transaction holds the whole fill; otherwise SQLite would commit each of the six million
    // inserts on its own.
    db.transaction([&] {
        // The chart goes in first because the id lookups below read the rows it inserts.
        seedChart(db);
        const std::string cash = idOf(db, "12101").toStdString(), sales = idOf(db, "42").toStdString(),
                          vat = idOf(db, "216").toStdString(), cogs = idOf(db, "545").toStdString(),
                          stock = idOf(db, "124").toStdString();
        // Both prepared statements are fetched once and used in turn, so this reference must stay
        // valid after the next cached() call and through the loop.
        auto& entry = db.cached("INSERT INTO journal_entries (id, serialNo, date, type, user, userName, createdAt, "
                                "syncStatus, lastModified) VALUES (?, ?, '2026-01-01T10:00:00.000', 'sale', 'u', 'u', "
                                "'2026-01-01T10:00:00.000', 1, '2026-01-01T10:00:00.000')");
        auto& line = db.cached("INSERT INTO journal_entry_lines (id, journalEntryId, accountId, accountNo, accountName, "
                               "debit, credit) VALUES (?, ?, ?, '', '', ?, ?)");
        for (int s = 0; s < kSales; ++s) {
            const std::string id = "je" + std::to_string(s);
            entry.run(Json::array({id, bench::pad9(s + 1)}));
            // Net runs from 10 to 99, and the five lines balance. For s = 0, net is 10, tax 1.5
            // and cost 6: debits are 11.5 + 6 = 17.5, credits 10 + 1.5 + 6 = 17.5.
            const double net = 10 + s % 90, tax = net * 0.15, cost = net * 0.6;
            const std::string l = "l" + std::to_string(s) + "-";
            line.run(Json::array({l + "1", id, cash, net + tax, 0}));
            line.run(Json::array({l + "2", id, sales, 0, net}));
            line.run(Json::array({l + "3", id, vat, 0, tax}));
            line.run(Json::array({l + "4", id, cogs, cost, 0}));
            line.run(Json::array({l + "5", id, stock, 0, cost}));
        }
    });
}

void fillStockLedger(SqliteDatabase& db) {
    db.transaction([&] {
        auto& item = db.cached("INSERT INTO items (id, name, type, unit, qty, category, syncStatus, lastModified) "
                               "VALUES (?, ?, 'item', ?, 0, '', 1, '2026-01-01T10:00:00.000')");
        for (int i = 0; i < kItems; ++i) {
            const std::string id = "item" + std::to_string(i);
            item.run(Json::array({id, id, id + "-u"}));
        }
        auto& move = db.cached("INSERT INTO stock_movements (id, itemUnit, type, quantity, user, createdAt, syncStatus, "
                               "lastModified) VALUES (?, ?, ?, ?, 'u', '2026-01-01T10:00:00.000', 1, "
                               "'2026-01-01T10:00:00.000')");
        for (int m = 0; m < kMovements; ++m) {
            // Movements go round the items in turn. As 5 divides kItems, an item's movements all
            // share one direction: item0 gets only OUT, item1 only IN. Quantities stay within 1 to
            // 7 and vary by round: item0 gets 1 at m = 0 and 6 at m = 100,000.
            move.run(Json::array({"m" + std::to_string(m), "item" + std::to_string(m % kItems),
                                  m % 5 == 0 ? "OUT" : "IN", 1 + m % 7}));
        }
    });
}

// A facade opened on a cached big file.
struct BigWorld {
    // Declared before the service, which is built on it, so that it is destroyed after the
    // service.
    std::unique_ptr<LocalShared> shared;
    std::unique_ptr<DatabaseService> service;
    explicit BigWorld(const QString& dir) {
        // The variable belongs to the whole process: a BigWorld built later replaces the folder
        // set by an earlier one.
        qputenv("KORVI_APP_SUPPORT_DIR", dir.toUtf8());
        shared = std::make_unique<LocalShared>(dir + "/store.bl");
        service = std::make_unique<DatabaseService>(*shared);
        service->open();
        service->reloadAccountCache();
    }
};

void BM_BalanceRebuild1MSales(benchmark::State& state) {
    // Static, so the file is prepared and opened once, outside the timed loop, and the repetitions
    // share it.
    static BigWorld world(bench::cachedBigFile(QStringLiteral("korvi-bench-ledger-"), fillLedger));
    for (auto _ : state) benchmark::DoNotOptimize(world.service->rebuildBalancesFromJEs());
}
// A fixed single iteration keeps the library from choosing its own count for so long a run; the
// spread comes from the three repetitions.
BENCHMARK(BM_BalanceRebuild1MSales)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

void BM_StockRebuild5MMovements(benchmark::State& state) {
    static BigWorld world(bench::cachedBigFile(QStringLiteral("korvi-bench-stock-"), fillStockLedger));
    for (auto _ : state) {
        // The reset is itself a write to 100,000 rows, so the clock stops while it runs.
        state.PauseTiming();
        world.service->database().execute("UPDATE items SET qty = 0");  // every item must be rewritten
        state.ResumeTiming();
        benchmark::DoNotOptimize(world.service->runStockRebuildFromLedger());
    }
}
BENCHMARK(BM_StockRebuild5MMovements)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

PosCatalog bigCatalog() {
    PosCatalog c;
    Category cat;
    cat.id = "cat";
    cat.name = "All";
    cat.type = "sellAndPurchase";
    c.categories.push_back(cat);
    Unit unit;
    unit.id = "pc";
    unit.name = "Piece";
    c.units.push_back(unit);
    c.items.reserve(kItems);
    for (int i = 0; i < kItems; ++i) {
        Item item;
        item.id = "item" + QString::number(i);
        item.name = "Item " + QString::number(i);
        item.type = "item";
        item.category = "cat";
        // Must match the id of the first unit built below, the one with quantity 1.
        item.unit = *item.id + "-u";
        item.price = 5 + i % 50;
        for (int u = 0; u < 2; ++u) {
            ItemUnit iu;
            iu.id = *item.id + (u == 0 ? "-u" : "-box");
            iu.item = *item.id;
            iu.unitId = "pc";
            iu.name = u == 0 ? "Piece" : "Box";
            iu.qty = u == 0 ? 1 : 12;
            // A box costs twelve pieces: item 3 has price 8, so its units cost 8 and 96.
            iu.price = item.price.value_or(0) * iu.qty;
            item.units.push_back(iu);
        }
        c.items.push_back(std::move(item));
    }
    return c;
}

void BM_HydrateCatalog100kItems(benchmark::State& state) {
    // Declared before the world so that it is destroyed after it: the folder is removed only once
    // the database in it is closed.
    static QTemporaryDir dir;
    static BigWorld world(dir.path());
    static const PosCatalog catalog = bigCatalog();
    // The first repetition meets a new store; the later two hydrate the same catalog into the
    // store that already took it.
    for (auto _ : state) world.service->hydratePosCatalog(catalog);
}
BENCHMARK(BM_HydrateCatalog100kItems)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Takes the library's own flags out of argv, so it must come before the run that obeys them.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
