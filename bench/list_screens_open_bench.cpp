// The main screens opening over the big korvi.db of bench/big_database.h: what their state
// classes run on the window's thread before the first frame (the view's first calls, timed) and
// the longest stall of the event loop until their figures or first page have arrived, each beside
// the goal of 100 ms; "ready_ms" is the longest whole wait, beside the lists' goal of 0.5 s. The lists
// also sort by each of their columns: the wait for the first page of the sorted whole.
#include "bench/big_database.h"
#include "bench/gui_bench_main.h"
#include "bench/loop_stall.h"
#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/providers/sell_tabs_provider.h"
#include "korvi_pos/screens/catalog/products_list_state.h"
#include "korvi_pos/screens/documents/purchases_list_state.h"
#include "korvi_pos/screens/documents/sales_list_state.h"
#include "korvi_pos/screens/finance/partner_accounts_state.h"
#include "korvi_pos/screens/home/attention_panel_state.h"
#include "korvi_pos/screens/home/home_state.h"
#include "korvi_pos/screens/home/today_strip_state.h"
#include "korvi_pos/screens/sell/dialogs/catalog_pick_states.h"
#include "korvi_pos/screens/sell/item_grid_state.h"
#include "korvi_pos/screens/sell/sell_screen_controller.h"
#include "korvi_pos/shell/router.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/catalog/item_helper.h"
#include "korvi_shared/utils/local_shared.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>
#include <memory>

using namespace korvi;

namespace {

constexpr double kGoalMs = 100;
constexpr double kListGoalMs = 500;

struct Shop {
    std::unique_ptr<LocalShared> settings;
    std::unique_ptr<DatabaseService> database;  // outlives the provider
    AppProvider provider;

    Shop() {
        const QString folder = bench::bigFileFolder();
        qputenv("KORVI_APP_SUPPORT_DIR", folder.toUtf8());
        settings = std::make_unique<LocalShared>(folder + QStringLiteral("/store.bl"));
        database = std::make_unique<DatabaseService>(*settings);
        database->open();
        provider.init(*database, *settings);
    }
};

Shop& shop() {
    static Shop s;
    return s;
}

struct Opening {
    double beforeFrameMs = 0;  // the synchronous part: the window draws once it returns
    double longestStallMs = 0;
    double ownStallMs = 0;  // the same without the thread's waits for a CPU
    double readyMs = 0;
};

// Runs `open` as the view would and turns the loop until `ready`, watching its stalls.
Opening measure(const std::function<void()>& open, const std::function<bool()>& ready) {
    Opening figures;
    QElapsedTimer clock;
    bench::LoopStallWatch stall;
    clock.start();
    open();
    figures.beforeFrameMs = double(clock.nsecsElapsed()) / 1e6;
    stall.mark();
    while (!ready()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    figures.readyMs = double(clock.nsecsElapsed()) / 1e6;
    figures.longestStallMs = stall.longestMs();
    figures.ownStallMs = stall.longestOwnMs();
    return figures;
}

// One opening of a screen per iteration: `openOnce` makes the state, opens it through measure()
// and returns its figures, with `figure` (what the screen showed) set for the report.
void benchOpenings(benchmark::State& bm, const char* figureName, const std::function<Opening(double& figure)>& openOnce) {
    Opening worst;
    double ready = 0;
    double figure = 0;
    for (auto _ : bm) {
        const Opening run = openOnce(figure);
        worst.beforeFrameMs = std::max(worst.beforeFrameMs, run.beforeFrameMs);
        worst.longestStallMs = std::max(worst.longestStallMs, run.longestStallMs);
        worst.ownStallMs = std::max(worst.ownStallMs, run.ownStallMs);
        ready = std::max(ready, run.readyMs);
    }
    bm.counters["window_before_frame_ms"] = worst.beforeFrameMs;
    bm.counters["longest_stall_ms"] = worst.longestStallMs;
    bm.counters["own_stall_ms"] = worst.ownStallMs;
    bm.counters["goal_ms"] = kGoalMs;
    bm.counters["ready_ms"] = ready;
    bm.counters["ready_goal_ms"] = kListGoalMs;
    bm.counters[figureName] = figure;
    if (worst.beforeFrameMs > kGoalMs || worst.ownStallMs > kGoalMs) bm.SetLabel("over the goal");
    else if (worst.longestStallMs > kGoalMs) bm.SetLabel("over the goal only while waiting for a CPU");
    else if (ready > kListGoalMs) bm.SetLabel("ready over 0.5 s");
}

// The products list's first page, and its stock value (a sum over every unit) after it:
// "ready_ms" is the page, "stock_value_ms" the value; the stalls are watched until both are shown.
void BM_ProductsListOpens(benchmark::State& bm) {
    double valuedMs = 0;
    benchOpenings(bm, "stock_value", [&](double& figure) {
        ProductsListState list(shop().provider);
        QElapsedTimer clock;
        clock.start();
        Opening run = measure([&] { list.start(); }, [&] { return !list.loading(); });
        if (list.rows().size() != ProductsListState::kPageSize) bm.SkipWithError("the first page is not full");
        bench::LoopStallWatch stall;
        while (!list.stockValueReady()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        valuedMs = std::max(valuedMs, double(clock.nsecsElapsed()) / 1e6);
        run.longestStallMs = std::max(run.longestStallMs, stall.longestMs());
        run.ownStallMs = std::max(run.ownStallMs, stall.longestOwnMs());
        figure = list.stockValue();
        return run;
    });
    bm.counters["stock_value_ms"] = valuedMs;
}
BENCHMARK(BM_ProductsListOpens)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// The sales list shows its first page before the count of its million sales (the paginator's),
// which follows on the worker: "ready_ms" is the first page, "counted_ms" the count; the stalls
// are watched until the count is shown.
Opening openSalesList(benchmark::State& bm, double& figure, double& countedMs) {
    SalesListState list(&shop().provider);
    QElapsedTimer clock;
    clock.start();
    Opening run = measure([&] { list.componentComplete(); }, [&] { return !list.loading(); });
    if (list.rows().size() != SalesListState::kPageSize) bm.SkipWithError("the first page is not full");
    bench::LoopStallWatch stall;
    while (list.counting()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    countedMs = std::max(countedMs, double(clock.nsecsElapsed()) / 1e6);
    run.longestStallMs = std::max(run.longestStallMs, stall.longestMs());
    run.ownStallMs = std::max(run.ownStallMs, stall.longestOwnMs());
    figure = list.totalCount();
    if (list.totalCount() != bench::kSales) bm.SkipWithError("the count is not every sale");
    return run;
}

void BM_SalesListOpens(benchmark::State& bm) {
    double countedMs = 0;
    benchOpenings(bm, "sales", [&](double& figure) { return openSalesList(bm, figure, countedMs); });
    bm.counters["counted_ms"] = countedMs;
}
BENCHMARK(BM_SalesListOpens)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PurchasesListOpens(benchmark::State& bm) {
    benchOpenings(bm, "purchases", [&](double& figure) {
        PurchasesListState list(shop().provider);
        const Opening run = measure([&] { list.componentComplete(); }, [&] { return !list.loading(); });
        if (list.rows().size() != PurchasesListState::kPageSize) bm.SkipWithError("the first page is not full");
        figure = double(list.total());
        return run;
    });
}
BENCHMARK(BM_PurchasesListOpens)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CustomersListOpens(benchmark::State& bm) {
    benchOpenings(bm, "customers", [&](double& figure) {
        PartnerAccountsState list;
        const Opening run = measure(
            [&] {
                list.setAppProviderObject(&shop().provider);
                list.loadData();
            },
            [&] { return !list.loading(); });
        if (list.rows().size() != PartnerAccountsState::kPageSize) bm.SkipWithError("the first page is not full");
        figure = double(list.total());
        return run;
    });
}
BENCHMARK(BM_CustomersListOpens)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HomeOpens(benchmark::State& bm) {
    Router router([]() -> const User* { return nullptr; });
    benchOpenings(bm, "parked", [&](double& figure) {
        HomeState home(&shop().provider, &router, nullptr);
        const Opening run = measure([&] { home.start(); },
                                    [&] { return home.today()->figures().has_value() && !home.attention()->refreshPending(); });
        figure = double(home.attention()->counts().parked);
        return run;
    });
}
BENCHMARK(BM_HomeOpens)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// The register's controller from its start to the first grid page of its first category.
void BM_RegisterOpens(benchmark::State& bm) {
    benchOpenings(bm, "tiles", [&](double& figure) {
        SellTabsProvider tabs([] { return 15.0; });
        SellScreenController controller;
        controller.setAppProvider(&shop().provider);
        controller.setTabs(&tabs);
        const auto grid = [&] { return qobject_cast<ItemGridState*>(controller.itemGridObject()); };
        const Opening run = measure([&] { controller.start(); },
                                    [&] { return grid() && !grid()->items().empty() && !grid()->loading(); });
        figure = double(grid()->items().size());
        return run;
    });
}
BENCHMARK(BM_RegisterOpens)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// The item search dialog's start list (the newest items) as it opens.
void BM_ProductSearchOpens(benchmark::State& bm) {
    benchOpenings(bm, "items", [&](double& figure) {
        CatalogSearchState search(CatalogSearchState::Kind::Item, *shop().database->itemHelper);
        const Opening run = measure([&] { search.loadPreloaded(); }, [&] { return !search.preloaded().empty(); });
        figure = double(search.preloaded().size());
        return run;
    });
}
BENCHMARK(BM_ProductSearchOpens)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// A column header's sort on an opened list, one benchmark per list and column.
template <typename List>
void benchSort(benchmark::State& bm, const std::function<std::unique_ptr<List>()>& open, const QString& field,
               bool ascending) {
    std::unique_ptr<List> list = open();
    while (list->loading()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    benchOpenings(bm, "rows", [&](double& figure) {
        const Opening run = measure([&] { list->sortBy(field, ascending); }, [&] { return !list->loading(); });
        figure = double(list->rows().size());
        if (!list->loadError().isEmpty()) bm.SkipWithError("the sorted page failed");
        return run;
    });
}

void registerSorts() {
    const auto products = [] {
        auto list = std::make_unique<ProductsListState>(shop().provider);
        list->loadData();
        return list;
    };
    for (const char* field : {"name", "nameEn", "category", "units", "stock", "taxPerc"})
        for (bool ascending : {true, false})
            benchmark::RegisterBenchmark((std::string("BM_ProductsSortBy/") + field + (ascending ? "/asc" : "/desc")).c_str(),
                                         [=](benchmark::State& bm) {
                                             benchSort<ProductsListState>(bm, products, QString::fromLatin1(field), ascending);
                                         })
                ->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
    const auto purchases = [] {
        auto list = std::make_unique<PurchasesListState>(shop().provider);
        list->loadData();
        return list;
    };
    for (const char* field : {"invoiceNo", "supplier", "date", "type", "total", "tax", "discount", "user"})
        for (bool ascending : {true, false})
            benchmark::RegisterBenchmark((std::string("BM_PurchasesSortBy/") + field + (ascending ? "/asc" : "/desc")).c_str(),
                                         [=](benchmark::State& bm) {
                                             benchSort<PurchasesListState>(bm, purchases, QString::fromLatin1(field), ascending);
                                         })
                ->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
}

// The sales list's and the customers list's orders (their menus are their sorts): each
// iteration takes the next of `options`, whose `key` holds the order `choose` is given.
template <typename List>
void benchOrders(benchmark::State& bm, List& list, const QVariantList& options, const QString& key,
                 const std::function<void(const QString&)>& choose) {
    list.loadData();
    while (list.loading()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    int next = 0;
    benchOpenings(bm, "rows", [&](double& figure) {
        const QString order = options[next++ % options.size()].toMap().value(key).toString();
        const Opening run = measure([&] { choose(order); }, [&] { return !list.loading(); });
        figure = double(list.rows().size());
        return run;
    });
}

void BM_SalesListOrders(benchmark::State& bm) {
    SalesListState list(&shop().provider);
    benchOrders(bm, list, list.sortOptions(), QStringLiteral("clause"), [&](const QString& o) { list.setSortOrder(o); });
}
BENCHMARK(BM_SalesListOrders)->Iterations(8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CustomersListOrders(benchmark::State& bm) {
    PartnerAccountsState list;
    list.setAppProviderObject(&shop().provider);
    benchOrders(bm, list, list.orderOptions(), QStringLiteral("value"), [&](const QString& o) { list.chooseOrder(o); });
}
BENCHMARK(BM_CustomersListOrders)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// The sales list from a cold disk: the file's pages are dropped from the system's cache before
// each opening (the program's own connection keeps its cache, as it would after the start). Last,
// so that no other screen is timed over the cold file (registered after the sorts in main()).
void BM_SalesListOpensFromColdDisk(benchmark::State& bm) {
    shop();
    double countedMs = 0;
    benchOpenings(bm, "sales", [&](double& figure) {
        bm.PauseTiming();
        for (const char* name : {"/korvi.db", "/korvi.db-wal"}) bench::dropFromDiskCache(bench::bigFileFolder() + QLatin1String(name));
        bm.ResumeTiming();
        return openSalesList(bm, figure, countedMs);
    });
    bm.counters["counted_ms"] = countedMs;
}

}  // namespace

int main(int argc, char** argv) {
    registerSorts();
    benchmark::RegisterBenchmark("BM_SalesListOpensFromColdDisk", BM_SalesListOpensFromColdDisk)
        ->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
    return bench::runGuiBenchmarks(argc, argv);
}
