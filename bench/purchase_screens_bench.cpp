// The purchase screens at scale, through their state classes: the purchases list over 100,000
// purchases of 5 lines each (page 1 and the last page with the count, with and without the type
// filter; a search), under 50 ms median; and a scanned line added to the purchase entry on a
// catalog of 100,000 items, from the code to the refreshed totals, under 5 ms median.
#include "bench/bench_support.h"
#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/documents/buy_entry_state.h"
#include "korvi_pos/screens/documents/purchases_list_state.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/ledger/chart_of_accounts.h"
#include "korvi_shared/utils/date_time.h"
#include "korvi_shared/utils/local_shared.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

using namespace korvi;

namespace {

// Invoice numbers, dates, suppliers, clerks and types are all derived from the purchase index
// below kPurchases, so two fills of the file hold the same rows.
constexpr int kPurchases = 100'000;
constexpr int kLines = 5;
constexpr int kItems = 100'000;

// Gives item i a 13-digit code: item 42 gets 6280000000042. The LL suffix keeps the sum out of
// 32-bit range. The fill and the scan benchmark both call this, so a scanned code is one that the
// catalog holds.
std::string barcode(int i) { return std::to_string(6280000000000LL + i); }

void fill(SqliteDatabase& db) {
    // With no journal and no syncs the bulk load is fast, but a failure part way cannot be rolled
    // back. This suits only a file that can be built again from nothing.
    db.execute("PRAGMA journal_mode = OFF");
    db.execute("PRAGMA synchronous = OFF");
    const DateTime first = DateTime::fromCivil(2024, 1, 1, 8);
    db.transaction([&] {
        // The purchase counter is set to kPurchases, which is also the number of the last purchase
        // stored below (p + 1 at p = 99,999), so the device row agrees with the invoices.
        db.execute("INSERT INTO device (id, uuid, companyName, shopName, currentSell, currentBuy, currentBond, "
                   "currentJournalEntry, taxPerc, lastModified) VALUES ('dev', 'bench', 'Bench Co', 'Bench Shop', "
                   "'000000000', ?, '000000000', '000000000', 15, '2025-01-01T00:00:00.000')",
                   Json::array({bench::pad9(kPurchases)}));
        for (const auto& seed : kDefaultChartOfAccounts) db.insertRow("accounts", accountFromSeed(seed).toMap());
        auto& item = db.cached("INSERT INTO items (id, name, taxPerc, type, unit, qty, expiryReminderEnabled, syncStatus, "
                               "lastModified) VALUES (?, ?, 15, 'item', ?, 100, 1, 1, '2025-01-01T00:00:00.000')");
        auto& unit = db.cached("INSERT INTO item_units (id, item, unitId, name, serialNo, price, qty, purchasePrice, "
                               "syncStatus, lastModified) VALUES (?, ?, 'pc', 'حبة', ?, 11.5, 1, 7.25, 1, "
                               "'2025-01-01T00:00:00.000')");
        // Item i, its unit and its barcode share the index, and each item has exactly one unit, so
        // a code leads to one item and one price.
        for (int i = 0; i < kItems; ++i) {
            const std::string id = "item-" + std::to_string(i);
            item.run(Json::array({id, "صنف " + std::to_string(i), "unit-" + std::to_string(i)}));
            unit.run(Json::array({"unit-" + std::to_string(i), id, barcode(i)}));
        }
        // Picked by p % 8, so half of the purchases are cash and one in eight is a return: 12,500
        // of the 100,000.
        static const char* const kTypes[] = {"Cash", "E-Payment", "Cash", "Delayed", "Dual", "Cash", "Return", "Cash"};
        // The fixed amounts agree with the five lines below: 5 x 10 net plus 5 x 1.5 tax gives
        // 57.5. Changing kLines means changing these figures too.
        auto& buy = db.cached("INSERT INTO purchases (id, supplier, supplierName, user, userName, type, invoiceNo, cash, "
                              "ePayment, tax, discount, total, createdAt, syncStatus, lastModified) VALUES (?, 's', ?, "
                              "'u1', ?, ?, ?, 57.5, 0, 7.5, 0, 57.5, ?, 1, ?)");
        auto& line = db.cached("INSERT INTO purchases_items (id, item, name, unit, unitName, qty, price, tax, invoiceId, "
                               "syncStatus, lastModified) VALUES (?, 'item-1', 'Item', 'unit-1', 'حبة', 1, 10, 1.5, ?, 1, ?)");
        for (int p = 0; p < kPurchases; ++p) {
            const std::string id = "b" + bench::pad9(p);
            // Purchases are 5 minutes apart (300,000,000 microseconds), which spreads them from
            // January to mid December 2024 with no two at the same time. The cast is needed
            // because the product passes the 32-bit range from p = 8 on.
            const std::string at = first.addMicros(int64_t(p) * 300'000'000).toIso();
            buy.run(Json::array({id, "مورد " + std::to_string(p % 500), "Clerk " + std::to_string(p % 10), kTypes[p % 8],
                                 bench::pad9(p + 1), at, at}));
            for (int l = 0; l < kLines; ++l) line.run(Json::array({id + "-" + std::to_string(l), id, at}));
        }
    });
    // SQLite cannot switch to WAL inside a transaction, so this comes after the commit. The mode
    // is stored in the file and holds for later connections.
    db.execute("PRAGMA journal_mode = WAL");
}

// Members are destroyed in reverse order: the provider goes before the database and settings it
// was initialised with, and the database before the settings it was built on. Keep the declaration
// order.
struct Shop {
    std::unique_ptr<LocalShared> settings;
    std::unique_ptr<DatabaseService> database;
    std::unique_ptr<AppProvider> provider;

    Shop() {
        // The folder is used directly, not copied as in the register benchmarks. A benchmark added
        // here that saves something would change the data the others read.
        const QString folder = bench::cachedBigFile(QStringLiteral("korvi_bench_purchase_screens_"), fill);
        qputenv("KORVI_APP_SUPPORT_DIR", folder.toUtf8());
        settings = std::make_unique<LocalShared>(folder + QStringLiteral("/store.bl"));
        database = std::make_unique<DatabaseService>(*settings);
        database->open();
        provider = std::make_unique<AppProvider>();
        provider->init(*database, *settings);
    }
};

// Built on first call, so after main has created the application object. The benchmarks call it
// before their timed loops, which keeps the fill and the opening of the database out of the
// figures.
Shop& shop() {
    static Shop s;
    return s;
}

// Publishes the page size and the full count beside the time, and turns an empty page into an
// error so that a query that found nothing cannot pass as a fast one.
void report(benchmark::State& bm, const PurchasesListState& list) {
    bm.counters["rows"] = double(list.rows().size());
    bm.counters["count"] = double(list.total());
    if (list.rows().isEmpty()) bm.SkipWithError("no rows");
}

// Page 1 or the last page (-1), all types or the "return" filter (1).
void BM_PurchasesPage(benchmark::State& bm) {
    PurchasesListState list(*shop().provider);
    if (bm.range(1)) list.setTypeFilter(QStringLiteral("return"));
    list.loadData();
    // The last page is known only after loadData has counted the rows under the chosen filter, so
    // the filter, the load and this line must stay in this order. All three run before timing
    // starts.
    const int page = bm.range(0) < 0 ? list.pageCount() : int(bm.range(0));
    for (auto _ : bm) list.choosePage(page);
    report(bm, list);
}
// Each pair is the page, then the filter switch: {-1, 1} is the last page of returns only.
BENCHMARK(BM_PurchasesPage)
    ->Args({1, 0})->Args({-1, 0})->Args({1, 1})->Args({-1, 1})
    ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_PurchasesSearch(benchmark::State& bm) {
    PurchasesListState list(*shop().provider);
    // Eleven of the 500 supplier names begin with this text (number 42 and numbers 420 to 429).
    // Each name is on 200 purchases, so 2,200 purchases carry it.
    for (auto _ : bm) list.setSearch(QStringLiteral("مورد 42"));
    report(bm, list);
}
BENCHMARK(BM_PurchasesSearch)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One scan: the item found by its barcode, the line added on top and the totals shown again.
void BM_ScanAddsALine(benchmark::State& bm) {
    BuyEntryState entry(shop().provider.get(), nullptr);
    int next = 0;
    for (auto _ : bm) {
        // The entry is emptied at 50 lines with the clock paused, so a timed scan meets 0 to 49
        // lines and the cost does not grow with the number of iterations.
        if (entry.lines().size() >= 50) {
            bm.PauseTiming();
            entry.resetScreen();
            bm.ResumeTiming();
        }
        // 7919 shares no factor with 100,000, so the first 100,000 scans hit each item once, in
        // jumps: items 0, 7919, 15838 and so on. One entry therefore gets 50 different items.
        entry.handleBarcodeScanned(QString::fromStdString(barcode((next++ * 7919) % kItems)));
        // Reading the total and the rows is part of the timed work, and DoNotOptimize keeps the
        // compiler from dropping results that nothing else uses.
        benchmark::DoNotOptimize(entry.totalText());
        benchmark::DoNotOptimize(entry.rows());
    }
    if (entry.lines().empty()) bm.SkipWithError("nothing added");
}
BENCHMARK(BM_ScanAddsALine)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    // Initialize removes the benchmark flags it knows from argv, so the check after it sees only
    // what is left and ends the program with 1 on a mistyped flag.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
