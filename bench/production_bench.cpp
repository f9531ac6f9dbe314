// Stock counts and production at shop scale: posting a stocktake of 10,000 counted lines (on the
// program's connection and on a worker's), and a sale of five items made at the moment of sale
// from four materials each (the sale with its material checks, consumption, movements and entry).
// The file is built once and kept in /tmp.
#include "bench/bench_support.h"
#include "bench/loop_stall.h"
#include "korvi_shared/ledger/account.h"
#include "korvi_shared/database/database_listener.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/sales/sales_helper.h"
#include "korvi_shared/catalog/stocktake_helper.h"
#include "korvi_shared/ledger/chart_of_accounts.h"
#include "korvi_shared/utils/local_shared.h"
#include "korvi_shared/device/permissions.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <optional>

using namespace korvi;

namespace {

constexpr int kItems = 20'000;
constexpr int kProducts = 50;
constexpr int kMaterialsPerProduct = 4;
constexpr int kCounted = 10'000;

std::string itemId(int i) { return "item-" + std::to_string(i); }
std::string unitId(int i) { return "unit-" + std::to_string(i); }
std::string productId(int p) { return "product-" + std::to_string(p); }

void fillFile(SqliteDatabase& db) {
    db.execute("PRAGMA journal_mode = OFF");
    db.transaction([&] {
        db.execute("INSERT INTO device (id, uuid, companyName, shopName, currentSell, currentBuy, currentBond, "
                   "currentJournalEntry, taxPerc, lastModified) VALUES ('dev', 'bench-device', 'Bench Co', 'Bench Shop', "
                   "'000000000', '000000000', '000000000', '000000000', 15, '2025-01-01T00:00:00.000')");
        for (const auto& seed : kDefaultChartOfAccounts) db.insertRow("accounts", accountFromSeed(seed).toMap());
        auto& item = db.cached("INSERT INTO items (id, name, nameEn, taxPerc, type, unit, qty, isProductionItem, syncStatus, "
                               "lastModified) VALUES (?, ?, ?, 15, 'item', ?, ?, ?, 1, '2025-01-01T00:00:00.000')");
        auto& unit = db.cached("INSERT INTO item_units (id, item, unitId, name, serialNo, price, qty, purchasePrice, "
                               "syncStatus, lastModified) VALUES (?, ?, 'pc', 'حبة', ?, 11.5, 1, 2.5, 1, "
                               "'2025-01-01T00:00:00.000')");
        for (int i = 0; i < kItems; ++i) {
            item.run(Json::array({itemId(i), "Item " + std::to_string(i), "Item " + std::to_string(i), unitId(i), 1e9, 0}));
            unit.run(Json::array({unitId(i), itemId(i), std::to_string(6280000000000LL + i)}));
        }
        auto& bom = db.cached("INSERT INTO boms (id, itemId, revision, isActive, productionMode, syncStatus, lastModified) "
                              "VALUES (?, ?, 1, 1, 'auto', 1, '2025-01-01T00:00:00.000')");
        auto& line = db.cached("INSERT INTO bom_items (id, bomId, itemId, qty, lastModified) VALUES (?, ?, ?, 0.5, "
                               "'2025-01-01T00:00:00.000')");
        for (int p = 0; p < kProducts; ++p) {
            const std::string id = productId(p);
            item.run(Json::array({id, "Product " + std::to_string(p), "Product", "pu-" + id, 0, 1}));
            unit.run(Json::array({"pu-" + id, id, "p" + std::to_string(p)}));
            bom.run(Json::array({"bom-" + id, id}));
            for (int m = 0; m < kMaterialsPerProduct; ++m)
                line.run(Json::array({"bl-" + id + "-" + std::to_string(m), "bom-" + id, itemId(p * kMaterialsPerProduct + m)}));
        }
    });
    db.execute("PRAGMA journal_mode = WAL");
}

struct World {
    QTemporaryDir dir;
    std::unique_ptr<LocalShared> shared;
    std::unique_ptr<DatabaseService> service;

    World() {
        const QString folder = korvi::bench::cachedBigFile(QStringLiteral("korvi_bench_production_"), fillFile);
        QFile::copy(folder + QStringLiteral("/korvi.db"), dir.filePath(QStringLiteral("korvi.db")));
        qputenv("KORVI_APP_SUPPORT_DIR", dir.path().toUtf8());
        shared = std::make_unique<LocalShared>(dir.filePath(QStringLiteral("store.bl")));
        service = std::make_unique<DatabaseService>(*shared);
        service->open();
        User cashier;
        cashier.id = QStringLiteral("u1");
        cashier.name = QStringLiteral("Cashier");
        cashier.roles = canonicalRoleNames();
        cashier.roles.removeAll(QStringLiteral("sellIntoMinus"));  // the material checks run
        service->user = cashier;
    }
};

World& world() {
    static World w;
    return w;
}

// A new draft of the last 10,000 items, every line counted one off the stock, half up and half down.
QString countedDraft(World& w) {
    static const QStringList ids = [] {
        QStringList out;
        for (int i = 0; i < kCounted; ++i) out << QString::fromStdString(itemId(kItems - 1 - i));
        return out;
    }();
    auto& sheets = *w.service->stocktakeHelper;
    const auto draft = sheets.createStocktake();
    sheets.addItems(*draft->id, ids);
    w.service->database().execute(
        "UPDATE stocktake_lines SET countedQty = systemQtyAtCount + (CASE WHEN rowid % 2 = 0 THEN 1 ELSE -1 END) "
        "WHERE stocktakeId = ?",
        Json::array({draft->id->toStdString()}));
    return *draft->id;
}

void BM_PostStocktakeOf10000Lines(benchmark::State& state) {
    auto& w = world();
    auto& sheets = *w.service->stocktakeHelper;
    for (auto _ : state) {
        state.PauseTiming();
        const QString id = countedDraft(w);
        state.ResumeTiming();
        const StocktakePlan plan = sheets.postStocktake(id);
        if (plan.adjustments.size() != std::size_t(kCounted)) state.SkipWithError("not every line was corrected");
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_PostStocktakeOf10000Lines)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// The same posting as the sheet runs it: on a worker's connection, the program's caches and every
// stock notice following on the loop. The longest gap between 1 ms ticks of the loop is reported.
void BM_PostStocktakeOf10000LinesOnWorker(benchmark::State& state) {
    auto& w = world();
    auto& sheets = *w.service->stocktakeHelper;
    auto& listener = w.service->databaseListener();
    const DatabaseListener::IdSlot notice = listener.onItemStockChanged;
    std::size_t noticed = 0;
    listener.onItemStockChanged = [&](const QString& id) {
        ++noticed;
        if (notice) notice(id);
    };
    double worstStall = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString id = countedDraft(w);
        noticed = 0;
        state.ResumeTiming();
        QEventLoop loop;
        std::optional<StocktakePlan> plan;
        auto run = [](StocktakeHelper* sheets, QString id, std::optional<StocktakePlan>* plan, QEventLoop* loop) -> QCoro::Task<void> {
            try {
                QCoro::Task<StocktakePlan> posting = sheets->postStocktakeOnWorker(id);
                *plan = co_await posting;
            } catch (...) {
            }
            loop->quit();
        };
        korvi::bench::LoopStallWatch stall;
        auto running = run(&sheets, id, &plan, &loop);
        stall.mark();
        loop.exec();
        while (plan && noticed < plan->adjustments.size()) QCoreApplication::processEvents();
        worstStall = std::max(worstStall, stall.longestMs());
        if (!plan || plan->adjustments.size() != std::size_t(kCounted)) state.SkipWithError("not every line was corrected");
    }
    listener.onItemStockChanged = notice;
    state.counters["longest_stall_ms"] = worstStall;
}
BENCHMARK(BM_PostStocktakeOf10000LinesOnWorker)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaleOfFiveProducedItems(benchmark::State& state) {
    auto& w = world();
    int next = 0;
    for (auto _ : state) {
        Sell sale;
        sale.type = QStringLiteral("Cash");
        sale.user = QStringLiteral("u1");
        sale.userName = QStringLiteral("Cashier");
        sale.createdAt = DateTime::now();
        for (int l = 0; l < 5; ++l) {
            const std::string id = productId(next++ % kProducts);
            SellItem line;
            line.item = QString::fromStdString(id);
            line.unit = QString::fromStdString("pu-" + id);
            line.name = QStringLiteral("Product");
            line.unitName = QStringLiteral("حبة");
            line.qty = 1;
            line.price = 10;
            line.tax = 1.5;
            sale.items.push_back(line);
        }
        sale.total = sale.cash = 57.5;
        sale.tax = 7.5;
        if (!awaitBlocking(w.service->salesHelper->createSale(sale))) state.SkipWithError("sale refused");
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_SaleOfFiveProducedItems)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
