// The products list and the sales list opening over the big korvi.db (100,000 items, 1,000,000
// sales): what their state classes run on the window's thread before the first frame (start() and
// the view's first load, timed), and the longest stall of the event loop until the stock value or
// the first page has arrived, each beside the goal of 100 ms. "ready_ms" is the whole wait.
#include "bench/big_database.h"
#include "bench/gui_bench_main.h"
#include "bench/loop_stall.h"
#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/catalog/products_list_state.h"
#include "korvi_pos/screens/documents/sales_list_state.h"
#include "korvi_shared/services/database_service.h"
#include "korvi_shared/utils/local_shared.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>
#include <memory>

using namespace korvi;

namespace {

constexpr double kGoalMs = 100;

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
        ready = run.readyMs;
    }
    bm.counters["window_before_frame_ms"] = worst.beforeFrameMs;
    bm.counters["longest_stall_ms"] = worst.longestStallMs;
    bm.counters["goal_ms"] = kGoalMs;
    bm.counters["ready_ms"] = ready;
    bm.counters[figureName] = figure;
    if (worst.longestStallMs > kGoalMs) bm.SetLabel("over the goal");
}

void BM_ProductsListOpens(benchmark::State& bm) {
    benchOpenings(bm, "stock_value", [&](double& figure) {
        ProductsListState list(shop().provider);
        const Opening run = measure([&] { list.start(); }, [&] { return list.stockValueReady(); });
        if (list.rows().size() != ProductsListState::kPageSize) bm.SkipWithError("the first page is not full");
        figure = list.stockValue();
        return run;
    });
}
BENCHMARK(BM_ProductsListOpens)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SalesListOpens(benchmark::State& bm) {
    benchOpenings(bm, "sales", [&](double& figure) {
        SalesListState list(&shop().provider);
        const Opening run = measure([&] { list.componentComplete(); }, [&] { return !list.loading(); });
        if (list.rows().size() != SalesListState::kPageSize) bm.SkipWithError("the first page is not full");
        figure = list.totalCount();
        return run;
    });
}
BENCHMARK(BM_SalesListOpens)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return bench::runGuiBenchmarks(argc, argv); }
