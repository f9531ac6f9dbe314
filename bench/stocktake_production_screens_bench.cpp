// The stocktake sheet and the production views over a catalog of 100,000 items, 200 of them
// produced from four materials each: the first draft (filled on a worker; the longest stall of
// the event loop is reported), opening a draft, a search or filter change with its first window,
// storing one count, the material picker's search and the production lines list.
#include "bench/bench_support.h"
#include "bench/gui_bench_main.h"
#include "bench/loop_stall.h"
#include "bench/process_memory.h"
#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/production/material_picker_state.h"
#include "korvi_pos/screens/production/production_lines_state.h"
#include "korvi_pos/screens/stocktake/stocktake_sheet_state.h"

#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

using namespace korvi;

namespace {

constexpr int kItems = 100'000;
// Products take the first ids, item-0 to item-199, and their materials the 800 after them.
constexpr int kProducts = 200;
constexpr int kMaterials = 4;

std::string num(int i) { return std::to_string(i); }

void fillFile(SqliteDatabase& db) {
    // Without a journal the bulk load writes less but cannot be rolled back. The mode is switched
    // outside the transaction, since SQLite does not change it within one.
    db.execute("PRAGMA journal_mode = OFF");
    db.transaction([&] {
        db.execute("INSERT INTO device (id, uuid, companyName, shopName, currentSell, currentBuy, currentBond, "
                   "currentJournalEntry, taxPerc, lastModified) VALUES ('dev', 'bench-device', 'Bench Co', 'Bench Shop', "
                   "'000000000', '000000000', '000000000', '000000000', 15, '2025-01-01T00:00:00.000')");
        for (const auto& seed : kDefaultChartOfAccounts) db.insertRow("accounts", accountFromSeed(seed).toMap());
        // The statements are prepared once and run for every row, which matters at 100,000 items.
        auto& item = db.cached("INSERT INTO items (id, name, taxPerc, type, unit, qty, isProductionItem, syncStatus, lastModified) "
                               "VALUES (?, ?, 15, 'item', ?, ?, ?, 1, '2025-01-01T00:00:00.000')");
        auto& unit = db.cached("INSERT INTO item_units (id, item, unitId, name, serialNo, price, qty, purchasePrice, syncStatus, "
                               "lastModified) VALUES (?, ?, 'pc', 'حبة', ?, 11.5, 1, 2.5, 1, '2025-01-01T00:00:00.000')");
        for (int i = 0; i < kItems; ++i) {
            // The name follows the kind: item-199 is "Product 199" and item-200 is "Item 200". The
            // searches for "item 4…" and "item 7…" below are written for the second form.
            const bool produced = i < kProducts;
            item.run(Json::array({"item-" + num(i), (produced ? "Product " : "Item ") + num(i), "unit-" + num(i), 50, produced ? 1 : 0}));
            // Adding i keeps the serial numbers distinct: item-5 gets 628000005.
            unit.run(Json::array({"unit-" + num(i), "item-" + num(i), num(628000000 + i)}));
        }
        auto& bom = db.cached("INSERT INTO boms (id, itemId, revision, isActive, productionMode, syncStatus, lastModified) "
                              "VALUES (?, ?, 1, 1, 'manual', 1, '2025-01-01T00:00:00.000')");
        auto& line = db.cached("INSERT INTO bom_items (id, bomId, itemId, qty, lastModified) VALUES (?, ?, ?, 0.5, "
                               "'2025-01-01T00:00:00.000')");
        for (int p = 0; p < kProducts; ++p) {
            bom.run(Json::array({"bom-" + num(p), "item-" + num(p)}));
            // No material is shared: product p takes the four items from 200 + 4p, so product 0
            // uses item-200 to item-203 and product 199 uses item-996 to item-999.
            for (int m = 0; m < kMaterials; ++m)
                line.run(Json::array({"bl-" + num(p) + "-" + num(m), "bom-" + num(p), "item-" + num(kProducts + p * kMaterials + m)}));
        }
    });
    db.execute("PRAGMA journal_mode = WAL");
}

// Members are destroyed in reverse order: the provider goes before the service and settings it was
// given, and the folder goes last.
struct World {
    QTemporaryDir dir;
    std::unique_ptr<LocalShared> shared;
    std::unique_ptr<DatabaseService> service;
    AppProvider provider;

    World() {
        const QString folder = korvi::bench::cachedBigFile(QStringLiteral("korvi_bench_stocktake_screens_"), fillFile);
        // The benches write drafts and counts, so they work on a copy and the cached file stays as
        // filled. QFile::copy does not overwrite, so this comes before the service opens a
        // database in the folder.
        QFile::copy(folder + QStringLiteral("/korvi.db"), dir.filePath(QStringLiteral("korvi.db")));
        qputenv("KORVI_APP_SUPPORT_DIR", dir.path().toUtf8());
        shared = std::make_unique<LocalShared>(dir.filePath(QStringLiteral("store.bl")));
        service = std::make_unique<DatabaseService>(*shared);
        service->open();
        provider.init(*service, *shared);
    }
    // Lines go before their stocktakes, so none is left without its parent. Afterwards the next
    // load has to make a first draft again.
    void dropSheets() {
        service->database().execute("DELETE FROM stocktake_lines");
        service->database().execute("DELETE FROM stocktakes");
    }
};

// Built on first use and shared by every bench here, so a draft made by one is there for the next.
// Each bench reaches it before its timed loop.
World& world() {
    static World w;
    return w;
}

// Loads the sheet and waits for it, reporting the longest stall of the loop.
double loadAndMeasureStall(StocktakeSheetState& sheet) {
    // Connected before load(), so the signal cannot be missed. If load() finishes at once, the
    // early quit has no effect on a loop not yet running, and the loading() test keeps exec() from
    // waiting for a signal already sent.
    QEventLoop loop;
    QObject::connect(&sheet, &StocktakeSheetState::loaded, &loop, &QEventLoop::quit);
    korvi::bench::LoopStallWatch stall;
    sheet.load();
    stall.mark();
    if (sheet.loading()) loop.exec();
    return stall.longestMs();
}

// Asks for the top row's name as a list would, so work the model puts off until a row is wanted
// falls inside the timing.
void firstWindow(StocktakeSheetState& sheet) {
    benchmark::DoNotOptimize(sheet.lines()->data(sheet.lines()->index(0), StocktakeLineModel::ItemNameRole));
}

void BM_FirstDraftOfTheWholeCatalog(benchmark::State& state) {
    auto& w = world();
    double worstStall = 0, peak = 0;
    for (auto _ : state) {
        // Deleting the old draft and building the state object are not timed; loading and the
        // first row are.
        state.PauseTiming();
        w.dropSheets();
        StocktakeSheetState sheet(w.provider);
        korvi::bench::resetPeak();
        state.ResumeTiming();
        worstStall = std::max(worstStall, loadAndMeasureStall(sheet));
        firstWindow(sheet);  // the first page as the list shows it
        if (sheet.lineCount() != kItems) state.SkipWithError("the draft does not hold every item");
        state.PauseTiming();
        peak = std::max(peak, korvi::bench::peakMb());
        state.ResumeTiming();
    }
    state.counters["longest_stall_ms"] = worstStall;
    state.counters["stall_goal_ms"] = 100;
    state.counters["first_page_goal_ms"] = 2000;
    state.counters["peak_rss_mb"] = peak;
    state.counters["peak_goal_mb"] = 600;
}
// Real time, because the draft is filled on a worker whose CPU time the benchmark's own thread
// does not show.
BENCHMARK(BM_FirstDraftOfTheWholeCatalog)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// One loaded sheet serves the search, filter and count benches, so each must put back the search
// or filter it changes. Its load is paid on the first call, outside their loops.
StocktakeSheetState& openSheet() {
    static StocktakeSheetState* sheet = [] {
        auto* s = new StocktakeSheetState(world().provider);
        loadAndMeasureStall(*s);
        return s;
    }();
    return *sheet;
}

void BM_OpenExistingDraft(benchmark::State& state) {
    openSheet();  // the draft exists
    for (auto _ : state) {
        StocktakeSheetState sheet(world().provider);
        // Nothing waits for the loaded signal here: the time is that of load() itself and the
        // first row read after it.
        sheet.load();
        firstWindow(sheet);
    }
}
BENCHMARK(BM_OpenExistingDraft)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

void BM_SearchChange(benchmark::State& state) {
    auto& sheet = openSheet();
    int n = 0;
    for (auto _ : state) {
        // The text runs from "item 40" to "item 49" and round again, so no search repeats the one
        // before it.
        sheet.setSearch(QStringLiteral("item 4%1").arg(n++ % 10));
        firstWindow(sheet);
    }
    sheet.setSearch(QString());
}
BENCHMARK(BM_SearchChange)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

void BM_NotCountedFilterChange(benchmark::State& state) {
    auto& sheet = openSheet();
    for (auto _ : state) {
        // Iterations switch the filter on and off in turn, so the result averages both directions.
        sheet.setNotCountedOnly(!sheet.notCountedOnly());
        firstWindow(sheet);
    }
    sheet.setNotCountedOnly(false);
}
BENCHMARK(BM_NotCountedFilterChange)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

void BM_StoreOneCount(benchmark::State& state) {
    auto& sheet = openSheet();
    const QString lineId = sheet.lines()->data(sheet.lines()->index(500), StocktakeLineModel::LineIdRole).toString();
    int n = 0;
    // Counts run from 1 to 90 and start over, so the value is never zero and differs from the last
    // one stored. Every write goes to the same line, looked up once before the timing.
    for (auto _ : state) sheet.setCount(lineId, QString::number(n++ % 90 + 1));
}
BENCHMARK(BM_StoreOneCount)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

void BM_MaterialPickerSearch(benchmark::State& state) {
    MaterialPickerState picker(world().provider);
    picker.setProductId(QStringLiteral("item-0"));
    int n = 0;
    for (auto _ : state) {
        picker.setSearch(QStringLiteral("item 7%1").arg(n++ % 10));
        // Reading the rows is part of the measured search, as it is when the picker shows them.
        benchmark::DoNotOptimize(picker.rows());
    }
}
BENCHMARK(BM_MaterialPickerSearch)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

void BM_ProductionLinesOf200Items(benchmark::State& state) {
    ProductionLinesState lines(world().provider);
    for (auto _ : state) {
        lines.load();
        // Guards against timing a partial list: all 200 products must be there after each load.
        if (lines.lineRows().size() != std::size_t(kProducts)) state.SkipWithError("not every production item listed");
        benchmark::DoNotOptimize(lines.rows());
    }
}
BENCHMARK(BM_ProductionLinesOf200Items)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return korvi::bench::runGuiBenchmarks(argc, argv); }
