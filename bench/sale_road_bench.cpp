// The sale road at scale: storing a five-line cash sale with its journal entry among 1,000,000
// sales and 100,000 items, the barcode lookup, the ranked name search and a page of the sales
// list with its count. The big file is built once and kept in /tmp, keyed by the declared
// schema; every run works on a copy of it.
#include "bench/bench_support.h"
#include "korvi_shared/ledger/account.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/sales/fee_helper.h"
#include "korvi_shared/catalog/item_helper.h"
#include "korvi_shared/sales/sales_helper.h"
#include "korvi_shared/catalog/stock_movement_helper.h"
#include "korvi_shared/database/schema/table_definitions.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/utils/bson_id.h"
#include "korvi_shared/ledger/chart_of_accounts.h"
#include "korvi_shared/utils/local_shared.h"
#include "korvi_shared/device/permissions.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>

using namespace korvi;

namespace {

using korvi::bench::pad9;

constexpr int kItems = 100'000;
constexpr int kSales = 1'000'000;


std::string itemId(int i) { return "item-" + std::to_string(i); }
std::string unitId(int i) { return "unit-" + std::to_string(i); }
std::string barcode(int i) { return std::to_string(6280000000000LL + i); }

// The id a record made `n` steps of half a minute after 2025-01-01 would have had: creation time
// in hex milliseconds, then the step in place of the random part. Like a shop's real ids they
// sort in the order the records were made, so new records land after them, not among them.
std::string pastId(int64_t n, int part = 0) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%llx%013llx", static_cast<unsigned long long>(1735689600000LL + n * 30000),
                  static_cast<unsigned long long>(n * 8 + part));
    return buf;
}

void fillBigFile(SqliteDatabase& db) {
    db.execute("PRAGMA journal_mode = OFF");
    db.execute("PRAGMA synchronous = OFF");
    db.execute("PRAGMA cache_size = -1000000");
    db.transaction([&] {
        db.execute("INSERT INTO device (id, uuid, companyName, shopName, currentSell, currentBuy, currentBond, "
                   "currentJournalEntry, taxPerc, lastModified) VALUES ('dev', 'bench-device', 'Bench Co', 'Bench Shop', ?, "
                   "'000000000', '000000000', '000000000', 15, '2025-01-01T00:00:00.000')",
                   Json::array({pad9(kSales)}));
        for (const auto& seed : kDefaultChartOfAccounts) {
            db.insertRow("accounts", accountFromSeed(seed).toMap());
        }
        static const char* const kWords[] = {"Cola", "Tea", "Coffee", "Rice", "Sugar", "Milk", "Bread", "Water"};
        auto& item = db.cached("INSERT INTO items (id, name, nameEn, taxPerc, type, unit, category, categoryName, qty, "
                               "reorderIndex, syncStatus, lastModified) VALUES (?, ?, ?, 15, 'item', ?, 'cat', ?, 1000000, "
                               "?, 1, '2025-01-01T00:00:00.000')");
        auto& unit = db.cached("INSERT INTO item_units (id, item, unitId, name, serialNo, price, qty, purchasePrice, "
                               "syncStatus, lastModified) VALUES (?, ?, 'pc', 'حبة', ?, 11.5, 1, 7.25, 1, "
                               "'2025-01-01T00:00:00.000')");
        for (int i = 0; i < kItems; ++i) {
            const std::string word = kWords[i % 8];
            item.run(Json::array({itemId(i), word + " " + std::to_string(i), "Item " + std::to_string(i), unitId(i),
                                  word + " shelf", i}));
            unit.run(Json::array({unitId(i), itemId(i), barcode(i)}));
        }
        auto& sale = db.cached("INSERT INTO sales (id, invoiceNo, customerName, user, userName, type, cash, ePayment, tax, "
                               "discount, total, createdAt, syncStatus, lastModified) VALUES (?, ?, 'Walk-in', 'u1', "
                               "'Cashier', 'Cash', 11.5, 0, 1.5, 0, 11.5, ?, 1, ?)");
        auto& line = db.cached("INSERT INTO sales_items (id, item, category, unit, unitName, name, qty, price, tax, discount, "
                               "invoiceId, syncStatus, lastModified) VALUES (?, ?, 'cat', ?, 'حبة', ?, 1, 10, 1.5, 0, ?, 1, ?)");
        for (int s = 0; s < kSales; ++s) {
            const std::string saleId = pastId(s);
            char at[32];
            std::snprintf(at, sizeof at, "2025-%02d-%02dT%02d:%02d:00.000", s % 12 + 1, s % 28 + 1, s % 24, s % 60);
            sale.run(Json::array({saleId, pad9(s + 1), at, at}));
            const int k = s % kItems;
            line.run(Json::array({pastId(s, 1), itemId(k), unitId(k), "Item", saleId, at}));
        }
    });
    db.execute("PRAGMA journal_mode = WAL");
}

QString bigFileFolder() {
    static const QString folder = korvi::bench::cachedBigFile(QStringLiteral("korvi_bench_sale_road2_"), fillBigFile);
    return folder;
}

// A working copy of the big file with the sale road's services over it.
struct World {
    QTemporaryDir dir;
    std::unique_ptr<LocalShared> shared;
    std::unique_ptr<DatabaseService> service;
    std::unique_ptr<ItemHelper> items;
    std::unique_ptr<StockMovementHelper> stock;
    std::unique_ptr<FeeHelper> fees;
    std::unique_ptr<SalesHelper> sales;

    World() {
        QFile::copy(bigFileFolder() + QStringLiteral("/korvi.db"), dir.filePath(QStringLiteral("korvi.db")));
        qputenv("KORVI_APP_SUPPORT_DIR", dir.path().toUtf8());
        shared = std::make_unique<LocalShared>(dir.filePath(QStringLiteral("store.bl")));
        service = std::make_unique<DatabaseService>(*shared);
        service->open();
        User cashier;
        cashier.id = QStringLiteral("u1");
        cashier.name = QStringLiteral("Cashier");
        cashier.roles = canonicalRoleNames();
        service->user = cashier;
        auto& db = service->database();
        items = std::make_unique<ItemHelper>(db, *service);
        stock = std::make_unique<StockMovementHelper>(db, *service);
        fees = std::make_unique<FeeHelper>(db, *service);
        sales = std::make_unique<SalesHelper>(db, *service, *items, *stock, *fees);
    }
};

World& world() {
    static World w;
    return w;
}

// Five lines of one piece each at 10 + 1.5 VAT, paid in cash.
Sell fiveLineCashSale(int& next) {
    Sell sale;
    sale.type = QStringLiteral("Cash");
    sale.user = QStringLiteral("u1");
    sale.userName = QStringLiteral("Cashier");
    sale.createdAt = DateTime::now();
    for (int l = 0; l < 5; ++l) {
        const int k = int((int64_t(next++) * 7919) % kItems);  // wide enough for the later runs' starting points
        SellItem line;
        line.item = QString::fromStdString(itemId(k));
        line.unit = QString::fromStdString(unitId(k));
        line.name = QStringLiteral("Item");
        line.unitName = QStringLiteral("حبة");
        line.qty = 1;
        line.price = 10;
        line.tax = 1.5;
        sale.items.push_back(line);
    }
    sale.total = sale.cash = 57.5;
    sale.tax = 7.5;
    return sale;
}

void BM_CreateFiveLineCashSale(benchmark::State& state) {
    auto& w = world();
    int next = 0;
    const qint64 pagesBefore = w.sales->salePagesWritten();
    QElapsedTimer wall;
    wall.start();
    for (auto _ : state) {
        const Sell sale = fiveLineCashSale(next);
        auto stored = awaitBlocking(w.sales->createSale(sale));
        if (!stored) state.SkipWithError("sale refused");
        QCoreApplication::processEvents();
    }
    const double saleMs = double(wall.nsecsElapsed()) / 1e6 / double(std::max<int64_t>(1, state.iterations()));
    // Pages the sales wrote to the log (on the writer's connection): what the commit has to write and sync.
    state.counters["pagesPerSale"] = benchmark::Counter(double(w.sales->salePagesWritten() - pagesBefore), benchmark::Counter::kAvgIterations);
    // Against the 25-row floor on the same file in the same run; the goal is at most 3 times it.
    const double floorMs = korvi::bench::floorTransactionMs(w.service->database(), 25, 200);
    state.counters["floor_ms"] = floorMs;
    state.counters["x_floor"] = floorMs > 0 ? saleMs / floorMs : 0;
    state.counters["goal_max_x_floor"] = 3;
}
BENCHMARK(BM_CreateFiveLineCashSale)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// The disk's floor for a sale: one transaction writing 25 small rows (about what a five-line sale
// writes: its row, lines, movements, stock, entry, lines, balances and queue rows) on the same
// file and connection, so the sale's time can be read against it in one run.
void BM_FloorTransactionOf25SmallRows(benchmark::State& state) {
    korvi::bench::floorTransaction(state, world().service->database(), 25);
}
BENCHMARK(BM_FloorTransactionOf25SmallRows)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

void BM_FindItemByBarcode(benchmark::State& state) {
    auto& w = world();
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(w.items->findItem(QString::fromStdString(barcode((i++ * 104729) % kItems))));
}
BENCHMARK(BM_FindItemByBarcode)->Unit(benchmark::kMicrosecond);

void BM_SearchItemsRankedByName(benchmark::State& state) {
    auto& w = world();
    for (auto _ : state) benchmark::DoNotOptimize(w.items->searchItemsRanked(QStringLiteral("cola 12"), 0));
}
BENCHMARK(BM_SearchItemsRankedByName)->Unit(benchmark::kMillisecond);

void BM_SearchItemsCountByName(benchmark::State& state) {
    auto& w = world();
    for (auto _ : state) benchmark::DoNotOptimize(w.items->searchItemsCount(QStringLiteral("cola 12")));
}
BENCHMARK(BM_SearchItemsCountByName)->Unit(benchmark::kMillisecond);

void BM_FindSalesPageWithCount(benchmark::State& state) {
    auto& w = world();
    int page = 0;
    for (auto _ : state) {
        const int offset = 12 * (page++ % 50);
        benchmark::DoNotOptimize(w.sales->findSales({}, {.limit = 12, .offset = offset, .orderBy = QStringLiteral("createdAt DESC")}));
        benchmark::DoNotOptimize(w.sales->countSales({}));
    }
}
BENCHMARK(BM_FindSalesPageWithCount)->Unit(benchmark::kMillisecond);

// A return and a credit note of a five-line sale, each with its journal entry; the sale they
// refer to is made outside the timing.
void afterSaleDocument(benchmark::State& state, bool creditNote) {
    auto& w = world();
    int next = 500'000;
    for (auto _ : state) {
        state.PauseTiming();
        const auto sale = awaitBlocking(w.sales->createSale(fiveLineCashSale(next)));
        QCoreApplication::processEvents();
        state.ResumeTiming();
        if (!sale) {
            state.SkipWithError("sale refused");
            break;
        }
        std::vector<SellItem> lines = sale->items;
        for (SellItem& line : lines) {
            line.price = 2;
            line.tax = 0.3;
        }
        const auto doc = creditNote ? awaitBlocking(w.sales->createCreditNote(lines, *sale->id, "", "u1", "Cashier"))
                                    : awaitBlocking(w.sales->processReturn(false, *sale->id, "", lines, "u1", "Cashier"));
        if (!doc) state.SkipWithError("document refused");
        QCoreApplication::processEvents();
    }
}

void BM_ReturnOfFiveLines(benchmark::State& state) { afterSaleDocument(state, false); }
BENCHMARK(BM_ReturnOfFiveLines)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

void BM_CreditNoteOfFiveLines(benchmark::State& state) { afterSaleDocument(state, true); }
BENCHMARK(BM_CreditNoteOfFiveLines)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);


}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});  // console lines of every sale
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
