// The register at scale: a barcode scanned into a 100-line cart with the tab's lines stored and
// totals recomputed, a search-dialog query, and a scale PLU lookup, on a korvi.db of 100,000
// items (every tenth unit a scale unit). The file is built once and kept in /tmp.
#include "bench/bench_support.h"
#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/providers/sell_tabs_provider.h"
#include "korvi_pos/screens/sell/dialogs/catalog_pick_states.h"
#include "korvi_pos/screens/sell/sell_screen_state.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/database/database_service_lock.h"
#include "korvi_shared/catalog/item_helper.h"
#include "korvi_shared/utils/local_shared.h"
#include "korvi_shared/utils/navigator_key.h"
#include "korvi_shared/device/permissions.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace korvi;

namespace {

constexpr int kItems = 100'000;
// Items take these words in turn, so each word names 12,500 of the 100,000 items.
static const char* const kWords[] = {"Cola", "Tea", "Coffee", "Rice", "Sugar", "Milk", "Bread", "Water"};

std::string barcode(int i) { return std::to_string(6280000000000LL + i); }
// Five digits made from the item number divided by ten: item 42,130 gets "04213". Ten neighbouring
// items would share a code, but only the one divisible by ten is stored with it, so stored codes
// are unique.
std::string plu(int i) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%05d", i / 10);
    return buf;
}

void fillItems(SqliteDatabase& db) {
    // Speeds up the one long insert at the price of rollback. An interrupted fill leaves a file
    // that has to be built again.
    db.execute("PRAGMA journal_mode = OFF");
    db.execute("PRAGMA synchronous = OFF");
    db.transaction([&] {
        db.execute("INSERT INTO device (id, uuid, companyName, shopName, currentSell, currentBuy, currentBond, "
                   "currentJournalEntry, taxPerc, lastModified) VALUES ('dev', 'bench-device', 'Bench Co', 'Bench Shop', "
                   "'000000000', '000000000', '000000000', '000000000', 15, '2025-01-01T00:00:00.000')");
        // The reorder index is the item number, so the stored order of items matches the order of
        // insertion.
        auto& item = db.cached("INSERT INTO items (id, name, nameEn, taxPerc, type, unit, category, categoryName, qty, "
                               "reorderIndex, syncStatus, lastModified) VALUES (?, ?, ?, 15, 'item', ?, 'cat', ?, 1000, "
                               "?, 1, '2025-01-01T00:00:00.000')");
        auto& unit = db.cached("INSERT INTO item_units (id, item, unitId, name, serialNo, price, qty, purchasePrice, "
                               "isScaleItem, pluCode, syncStatus, lastModified) VALUES (?, ?, 'pc', 'pc', ?, 11.5, 1, 7.25, "
                               "?, ?, 1, '2025-01-01T00:00:00.000')");
        for (int i = 0; i < kItems; ++i) {
            const std::string id = "item-" + std::to_string(i);
            const std::string word = kWords[i % 8];
            item.run(Json::array({id, word + " " + std::to_string(i), "Item", "unit-" + std::to_string(i), word + " shelf", i}));
            // Items 0, 10, 20 and so on are scale units, 10,000 in all. The rest store a null
            // code, not an empty one: item 30 gets "00003" and item 31 gets null.
            const bool scale = i % 10 == 0;
            unit.run(Json::array({"unit-" + std::to_string(i), id, barcode(i), scale ? 1 : 0,
                                  scale ? Json(plu(i)) : Json(nullptr)}));
        }
    });
    // The rows were committed before this switch, so they are in the main database file and not in
    // a write-ahead log.
    db.execute("PRAGMA journal_mode = WAL");
}

// Stands in for the screens that would ask the cashier something. Optional answers come back empty
// and yes/no answers come back false, both at once, so a scan that raises a question goes on as if
// it was cancelled and no benchmark waits for input.
struct NoDialogs final : SellPresenter {
    QCoro::Task<std::optional<ItemUnit>> chooseUnit(Item) override { co_return std::nullopt; }
    QCoro::Task<std::optional<Item>> searchItem() override { co_return std::nullopt; }
    QCoro::Task<std::optional<Item>> searchService() override { co_return std::nullopt; }
    QCoro::Task<std::optional<Item>> newProduct() override { co_return std::nullopt; }
    QCoro::Task<std::optional<SellItem>> addService(Item) override { co_return std::nullopt; }
    QCoro::Task<std::optional<double>> changeQuantity(double) override { co_return std::nullopt; }
    QCoro::Task<std::optional<std::pair<double, double>>> changePrice(double, double) override { co_return std::nullopt; }
    QCoro::Task<std::optional<double>> itemDiscount(SellItem, std::optional<ItemUnit>) override { co_return std::nullopt; }
    QCoro::Task<void> additives(SellItem, std::vector<Item>, std::function<void(QString)>,
                                std::function<void(QString)>) override {
        // The bare co_return is what makes this function a coroutine. Without it the function
        // would end without returning its Task.
        co_return;
    }
    QCoro::Task<std::optional<std::vector<FeeDefinition>>> fees(std::vector<FeeDefinition>) override { co_return std::nullopt; }
    QCoro::Task<std::optional<QString>> address(QString) override { co_return std::nullopt; }
    QCoro::Task<std::optional<TransactionResult>> tender(QString, double) override { co_return std::nullopt; }
    QCoro::Task<std::optional<TransactionResult>> printChoice() override { co_return std::nullopt; }
    // This return type has no empty case to stand for a cancel, so a fixed order type is given.
    QCoro::Task<QString> orderType() override { co_return QStringLiteral("parcel"); }
    QCoro::Task<std::optional<TablePickResult>> pickTable() override { co_return std::nullopt; }
    QCoro::Task<bool> savePricePreview(std::vector<SellItem>, double, double, double, std::optional<Account>) override {
        co_return false;
    }
    QCoro::Task<bool> askResetAfterPreview() override { co_return false; }
    QCoro::Task<bool> askResetLines() override { co_return false; }
    QCoro::Task<std::optional<PricePreview>> loadPricePreview() override { co_return std::nullopt; }
    QCoro::Task<bool> offerEPaymentAccount(bool) override { co_return false; }
    void confirm(QString) override {}
};

// Members are listed from the bottom up: the screen state uses the tabs and the app, and those use
// the service and settings. Reverse destruction takes the screen down first and removes the
// temporary folder last.
struct World {
    QTemporaryDir dir;
    std::unique_ptr<LocalShared> shared;
    std::unique_ptr<DatabaseService> service;
    AppProvider app;
    std::unique_ptr<SellTabsProvider> tabs;
    std::unique_ptr<SellScreenState> state;

    World() {
        const QString folder = korvi::bench::cachedBigFile(QStringLiteral("korvi_bench_register_"), fillItems);
        // The benchmarks store cart lines, so they work on a copy in a fresh folder and the built
        // file stays as it was filled. QFile::copy does not overwrite, which is no limit here
        // because the folder is new.
        QFile::copy(folder + QStringLiteral("/korvi.db"), dir.filePath(QStringLiteral("korvi.db")));
        qputenv("KORVI_APP_SUPPORT_DIR", dir.path().toUtf8());
        shared = std::make_unique<LocalShared>(dir.filePath(QStringLiteral("store.bl")));
        service = std::make_unique<DatabaseService>(*shared);
        service->open();
        service->initDevice();
        // The cashier exists only in memory and holds each role in the canonical list. It is set
        // on the service before app.init and before the screen starts.
        User cashier;
        cashier.id = QStringLiteral("u1");
        cashier.name = QStringLiteral("Cashier");
        cashier.roles = canonicalRoleNames();
        service->user = cashier;
        app.init(*service, *shared);
        NavigatorKey::Context context;
        context.localeCode = [] { return QStringLiteral("en"); };
        navigatorKey().attach(context);
        // The tabs get a callback instead of a number, so the VAT rate is read from the app when
        // it is needed. The lambda holds this, so a World must stay where it was built.
        tabs = std::make_unique<SellTabsProvider>([this] { return app.vatRate(); });
        state = std::make_unique<SellScreenState>(app, *tabs, std::make_shared<NoDialogs>());
        // Waits for the screen to finish starting, so the first scan does not run against a
        // half-built state.
        awaitBlocking(state->initializeScreen());
    }
};

// One World serves all benchmarks here. What one leaves behind, such as cart lines, is there for
// the next, so a benchmark has to set up its own starting state.
World& world() {
    static World w;
    return w;
}

void BM_ScanIntoA100LineCart(benchmark::State& bm) {
    auto& w = world();
    qint64 now = 0;
    // The screen reads time from this counter and not from the system, and it moves by 1,000
    // before each scan. No two scans carry the same time, however fast the loop runs.
    w.state->setClock([&] { return now; });
    int next = 0;
    for (auto _ : bm) {
        // Each iteration starts again from an empty tab and scans 100 lines with the clock paused,
        // so the timed scan meets the same cart size every time.
        bm.PauseTiming();
        w.tabs->clearActiveTab();
        for (int i = 0; i < 100; ++i) {
            now += 1000;
            // Steps of 997 give 100 different items spread over the catalog, from item 1 to item
            // 98,704, which stays below kItems.
            awaitBlocking(w.state->handleBarcodeScanned(QString::fromStdString(barcode(1 + i * 997))));
        }
        now += 1000;
        // The timed code moves on by one item each iteration, from item 50,000 to 89,999, and then
        // starts over, so successive scans do not look up the same row.
        const QString code = QString::fromStdString(barcode(50'000 + (next++ % 40'000)));
        bm.ResumeTiming();
        awaitBlocking(w.state->handleBarcodeScanned(code));
        // Reading the total inside the timed part makes its computation count towards the scan.
        benchmark::DoNotOptimize(w.tabs->activeTab()->totalPrice());
    }
}
BENCHMARK(BM_ScanIntoA100LineCart)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

void BM_FloorBarcodeLookup(benchmark::State& bm) {
    auto& items = *world().service->itemHelper;
    int next = 0;
    // The bare lookup, with no cart. Set beside the scan benchmark, it shows how much of a scan
    // goes to finding the item and how much to the cart. The time includes building the code
    // string.
    for (auto _ : bm) benchmark::DoNotOptimize(items.findItemBySerial(QString::fromStdString(barcode(next++ % kItems))));
}
BENCHMARK(BM_FloorBarcodeLookup)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

void BM_SearchDialogQuery(benchmark::State& bm) {
    CatalogSearchState search(CatalogSearchState::Kind::Item, *world().service->itemHelper);
    int next = 0;
    for (auto _ : bm) {
        // Each word names 12,500 items, far more than the 100 of one page, so a result of any
        // other size means the query or the fill has changed.
        const auto found = search.query(QString::fromLatin1(kWords[next++ % 8]));
        if (found.size() != 100) bm.SkipWithError("expected a full page");
    }
}
BENCHMARK(BM_SearchDialogQuery)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

void BM_ScalePluLookup(benchmark::State& bm) {
    auto& items = *world().service->itemHelper;
    int next = 0;
    for (auto _ : bm) {
        // Rounds down to an item that has a code: 57 becomes 50, which gives "00005". Ten
        // iterations in a row therefore ask for the same code, and 10,000 different codes are used
        // in turn.
        const auto found = items.findItemByPluCode(QString::fromStdString(plu((next++ % kItems) / 10 * 10)));
        if (!found) bm.SkipWithError("PLU not found");
    }
}
BENCHMARK(BM_ScalePluLookup)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The application object comes first because World is built inside the first benchmark and its
    // blocking waits need Qt's event loop.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
