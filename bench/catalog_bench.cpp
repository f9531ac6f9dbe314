// The catalog screens at scale, 100,000 items with 2 units each: a products page with its count
// by id, by name and by the ranked search under 50 ms median; the stock value under 100 ms; a
// scale-screen page and a scale switch under 50 ms; opening the form of an item with 10 units
// under 30 ms.
#include "bench/bench_support.h"
#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/catalog/item_form_state.h"
#include "korvi_pos/screens/catalog/products_list_state.h"
#include "korvi_pos/screens/catalog/scale_products_state.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/utils/local_shared.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

using namespace korvi;

namespace {

constexpr int kItems = 100'000;

// Runs inside cachedBigFile, which has just created the empty tables. The cached folder is named
// by prefix and schema only, so a change to these rows needs a new prefix in Shop to take effect.
void fill(SqliteDatabase& db) {
    db.execute("PRAGMA journal_mode = OFF");
    db.execute("PRAGMA synchronous = OFF");
    db.transaction([&] {
        db.execute("INSERT INTO device (id, uuid, companyName, shopName, currentSell, currentBuy, currentBond, currentJournalEntry, "
                   "taxPerc, lastModified) VALUES ('dev', 'bench', 'Bench', 'Bench Shop', '000000000', '000000000', '000000000', "
                   "'000000000', 15, '2025-01-01T00:00:00.000')");
        db.execute("INSERT INTO units (id, name, nameEn, lastModified) VALUES ('pc', 'حبة', 'Piece', '2025-01-01T00:00:00.000')");
        db.execute("INSERT INTO units (id, name, nameEn, lastModified) VALUES ('box', 'كرتون', 'Box', '2025-01-01T00:00:00.000')");
        auto& item = db.cached("INSERT INTO items (id, name, nameEn, taxPerc, type, unit, category, categoryName, qty, reorderIndex, "
                               "syncStatus, lastModified) VALUES (?, ?, ?, 15, 'item', ?, 'cat', 'Cat', ?, ?, 1, '2025-01-01T00:00:00.000')");
        auto& unit = db.cached("INSERT INTO item_units (id, item, unitId, name, serialNo, price, qty, purchasePrice, isScaleItem, pluCode, "
                               "syncStatus, lastModified) VALUES (?, ?, ?, ?, ?, 11.5, ?, 7.25, ?, ?, 1, '2025-01-01T00:00:00.000')");
        for (int i = 0; i < kItems; ++i) {
            // Zero-padding makes the text order of the ids the same as their number order.
            const std::string id = "item-" + bench::pad9(i);
            const std::string primary = id + "-pc";
            // Names in a shuffled order, so that name order is not id order.
            const int n = int((int64_t(i) * 7919) % kItems);
            // 7919 shares no factor with 100,000, so each number from 0 to 99,999 is used exactly
            // once: item 1 is named 7919, item 2 is 15838 and item 13 is 2947. Another kItems must
            // keep that property, or names repeat.
            item.run(Json::array({id, "صنف " + std::to_string(n), "Item " + std::to_string(n), primary, i % 50, i}));
            // Every hundredth item is sold by scale, 1,000 in all, through its piece unit only.
            const bool scale = i % 100 == 0;
            // Pieces take the even barcodes and boxes the odd ones, so none is used twice. The PLU
            // code has five digits, from 00001 for item 0 to 01000 for item 99,900, and is null
            // for other units.
            unit.run(Json::array({primary, id, "pc", "حبة", std::to_string(6280000000000LL + 2 * i), 1, scale ? 1 : 0,
                                  scale ? Json(bench::pad9(i / 100 + 1).substr(4)) : Json()}));
            unit.run(Json::array({id + "-box", id, "box", "كرتون", std::to_string(6280000000001LL + 2 * i), 12, 0, Json()}));
        }
        // The item whose form opens with 10 units.
        item.run(Json::array({"big", "Big item", "Big item", "big-0", 5, kItems}));
        // big-0 must be among these units, as the item's row names it as its main unit. The
        // barcodes 990 to 999 are far from the long ones above.
        for (int u = 0; u < 10; ++u)
            unit.run(Json::array({"big-" + std::to_string(u), "big", "pc", "حبة", "99" + std::to_string(u), u + 1, 0, Json()}));
    });
    db.execute("PRAGMA journal_mode = WAL");
}

// The provider is declared last and so destroyed first, before the database and settings it was
// given.
struct Shop {
    std::unique_ptr<LocalShared> settings;
    std::unique_ptr<DatabaseService> database;
    AppProvider provider;

    Shop() {
        const QString folder = bench::cachedBigFile(QStringLiteral("korvi_bench_catalog_"), fill);
        // Points at the finished folder before the services are made, so they open the cached file
        // and not another one.
        qputenv("KORVI_APP_SUPPORT_DIR", folder.toUtf8());
        settings = std::make_unique<LocalShared>(folder + QStringLiteral("/store.bl"));
        database = std::make_unique<DatabaseService>(*settings);
        database->open();
        // Comes after open, since the device is a row of the database, written by fill.
        database->initDevice();
        provider.init(*database, *settings);
    }
};

Shop& shop() {
    static Shop s;
    return s;
}

// The order is chosen before the loop, so only the page changes are timed. Page numbers jump about
// within 1 to 8,000 (38, 1407, 4060 and so on), so neighbouring pages are not read one after
// another. The counters describe the last page loaded.
void productsPage(benchmark::State& state, const QString& order) {
    ProductsListState list(shop().provider);
    list.chooseOrder(order);
    int page = 1;
    for (auto _ : state) {
        page = page * 37 % 8000 + 1;
        list.choosePage(page);
    }
    state.counters["rows"] = double(list.rows().size());
    state.counters["total"] = double(list.total());
}

void BM_ProductsPageById(benchmark::State& state) { productsPage(state, QStringLiteral("id DESC")); }
BENCHMARK(BM_ProductsPageById)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ProductsPageByName(benchmark::State& state) { productsPage(state, QStringLiteral("name ASC")); }
BENCHMARK(BM_ProductsPageByName)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ProductsRankedSearch(benchmark::State& state) {
    ProductsListState list(shop().provider);
    int n = 0;
    // The text changes on every pass, from Item 41 up to Item 49 and then Item 40, so no search
    // repeats the one just before it.
    for (auto _ : state) list.setSearch(QStringLiteral("Item 4") + QString::number(++n % 10));
    state.counters["total"] = double(list.total());
}
BENCHMARK(BM_ProductsRankedSearch)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_StockValue(benchmark::State& state) {
    ProductsListState list(shop().provider);
    for (auto _ : state) {
        // Running this thread's events between the checks lets a result posted from the worker
        // come in.
        list.calculateTotalStockValue();  // on a worker: the figure is the time until it arrives
        while (!list.stockValueReady()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    state.counters["value"] = list.stockValue();
}
BENCHMARK(BM_StockValue)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ScalePage(benchmark::State& state) {
    ScaleProductsState scales(shop().provider);
    int page = 1;
    for (auto _ : state) {
        // The same jumping order as for the products, within 1 to 4,000.
        page = page * 37 % 4000 + 1;
        scales.choosePage(page);
    }
    state.counters["rows"] = double(scales.rows().size());
}
BENCHMARK(BM_ScalePage)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ScaleSwitch(benchmark::State& state) {
    ScaleProductsState scales(shop().provider);
    // The rows must be loaded first: the next line takes the unit of the first row and needs at
    // least one.
    scales.loadData();
    const QString unit = scales.rows().front().toMap().value(QStringLiteral("unitId")).toString();
    bool on = true;
    for (auto _ : state) {
        // Switching on and off in turn makes each pass after the first reverse the one before,
        // instead of setting a value already there.
        scales.toggleScaleItem(unit, on);
        on = !on;
    }
}
BENCHMARK(BM_ScaleSwitch)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ItemFormOpenTenUnits(benchmark::State& state) {
    for (auto _ : state) {
        // A new form for every pass, so nothing from the last opening is reused; making and
        // destroying it is part of the time.
        ItemFormState form(shop().provider);
        form.open(QStringLiteral("big"));
        benchmark::DoNotOptimize(form.variations().size());
    }
}
BENCHMARK(BM_ItemFormOpenTenUnits)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    // Must be set before QGuiApplication is made, which picks its platform then. With offscreen
    // the benchmark runs on a machine without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
