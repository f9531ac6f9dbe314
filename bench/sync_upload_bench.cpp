// The upload pass against the local cloud on loopback: 10,000 queued items (each with its unit)
// sent one request per row, beside the bare round trip of the same client (the floor); and a
// draft stocktake of 100,000 lines, one record, as the pass sends it: the longest stall of the
// event loop and the peak memory of the process beside their goals.
#include "bench/loop_stall.h"
#include "bench/process_memory.h"
#include "bench/sync_bench_world.h"
#include "korvi_shared/catalog/stocktake.h"
#include "korvi_shared/catalog/stocktake_helper.h"
#include "korvi_shared/catalog/item.h"
#include "korvi_shared/database/database_service_lock.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/models/record_io.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>

namespace {

using namespace korvi;

constexpr int kRows = 10000;

struct World : CloudWorld {
    World() {
        auto& db = service->database();
        db.transaction([&] {
            for (int i = 0; i < kRows; ++i) {
                Item item;
                item.id = QStringLiteral("item-%1").arg(i);
                item.name = QStringLiteral("Item %1").arg(i);
                item.unit = *item.id + "-pc";
                db.insertRow("items", item.toMap());
                ItemUnit unit;
                unit.id = item.unit;
                unit.item = *item.id;
                unit.name = QStringLiteral("pc");
                unit.qty = 1;
                unit.serialNo = item.unit;
                db.insertRow("item_units", unit.toMap());
            }
        });
    }
    void queueAll(int rows = kRows) {
        auto& db = service->database();
        db.execute("DELETE FROM sync_queue");
        db.transaction([&] {
            for (int i = 0; i < rows; ++i)
                service->syncService().markForSyncInTxn("items", QStringLiteral("item-%1").arg(i), SyncService::kCreate);
        });
    }
};

World& world() {
    static World w;
    return w;
}

// Per row: one pass over 10,000 rows divided by the rows (first pass: created; later: the cloud
// answers DUPLICATE_RECORD, also accepted).
void BM_UploadPassPerRow(benchmark::State& state) {
    World& w = world();
    for (auto _ : state) {
        state.PauseTiming();
        w.queueAll();
        state.ResumeTiming();
        awaitBlocking(w.service->syncService().syncAllTables());
    }
    const auto left = w.service->database().queryValue("SELECT COUNT(*) FROM sync_queue").get<qint64>();
    if (left != 0) state.SkipWithError("rows left in the queue");
    state.SetItemsProcessed(state.iterations() * kRows);
    state.counters["ms_per_row"] = benchmark::Counter(double(state.iterations()) * kRows / 1000.0,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UploadPassPerRow)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();

// Against a cloud that takes at most kRate requests a second and refuses the rest (429): passes
// run until the queue is empty. Accepted rows a second should come out at the cloud's rate, with
// every record at the cloud in the end.
constexpr int kRateRows = 1000;
constexpr int kRate = 200;
void BM_UploadRateLimited(benchmark::State& state) {
    World& w = world();
    double seconds = 0, passes = 0, requests = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w.hook("reset");
        w.hook("script", Json{{"method", "POST"}, {"path", "/sync/items"}, {"ratePerSecond", kRate}});
        w.db().execute("UPDATE items SET syncStatus = 0");
        w.queueAll(kRateRows);
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        while (w.db().queryValue("SELECT COUNT(*) FROM sync_queue").get<qint64>() > 0) {
            awaitBlocking(w.sync().syncAllTables());
            ++passes;
        }
        seconds += clock.nsecsElapsed() / 1e9;
        state.PauseTiming();
        requests += double(w.read("requests").size());
        const auto atCloud = w.read("records")["items"].size();
        if (atCloud != size_t(kRateRows)) state.SkipWithError("rows lost");
        state.ResumeTiming();
    }
    const double runs = double(state.iterations());
    state.counters["rate_limit_per_s"] = kRate;
    state.counters["accepted_per_s"] = runs * kRateRows / seconds;
    state.counters["requests_per_row"] = requests / (runs * kRateRows);
    state.counters["passes"] = passes / runs;
}
BENCHMARK(BM_UploadRateLimited)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: the same client's bare round trip to the same cloud.
void BM_BareRoundTrip(benchmark::State& state) {
    World& w = world();
    for (auto _ : state) {
        benchmark::DoNotOptimize(awaitBlocking(w.service->syncService().request("GET", "/commands")));
    }
}
BENCHMARK(BM_BareRoundTrip)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

constexpr int kSheetLines = 100000;
void BM_UploadOfAStocktakeOfTheWholeCatalog(benchmark::State& state) {
    World& w = world();
    auto& db = w.service->database();
    db.execute("DELETE FROM sync_queue");
    const std::optional<Stocktake> sheet = w.service->stocktakeHelper->createStocktake();
    if (!sheet) return state.SkipWithError("no sheet");
    db.transaction([&] {
        for (int i = 0; i < kSheetLines; ++i) {
            StocktakeLine line;
            line.id = QStringLiteral("line-%1").arg(i);
            line.stocktakeId = *sheet->id;
            line.itemId = QStringLiteral("item-%1").arg(i % kRows);
            line.itemName = QStringLiteral("Item %1").arg(i);
            line.systemQtyAtCount = 50;
            db.insertRow("stocktake_lines", line.toMap());
        }
        // Counted and left: a sheet still being counted waits for the counting to pause.
        db.execute("UPDATE stocktakes SET lastModified = ? WHERE id = ?",
                   Json::array({wr::date(DateTime::now().addDays(-1)), sheet->id->toStdString()}));
    });
    double stall = 0, own = 0, peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        db.execute("DELETE FROM sync_queue");
        w.service->syncService().markForSync("stocktakes", *sheet->id, SyncService::kCreate);
        bench::resetPeak();
        state.ResumeTiming();
        bench::LoopStallWatch watch;
        awaitBlocking(w.service->syncService().syncAllTables());
        stall = std::max(stall, watch.longestMs());
        own = std::max(own, watch.longestOwnMs());
        peak = std::max(peak, bench::peakMb());
    }
    if (db.queryValue("SELECT COUNT(*) FROM sync_queue").get<qint64>() != 0) state.SkipWithError("the sheet was not taken");
    state.counters["longest_stall_ms"] = stall;
    state.counters["longest_own_stall_ms"] = own;
    state.counters["stall_goal_ms"] = 100;
    state.counters["peak_rss_mb"] = peak;
}
BENCHMARK(BM_UploadOfAStocktakeOfTheWholeCatalog)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) { return runSyncBenchmarks(argc, argv); }
