// The catalog exchange at scale: 100,000 items with two units each, 500 categories and 50 units
// of measure. Export; import under keepBoth into an installation holding the same catalog (a
// duplicate test for every record); under replace over the same catalog (nothing changes, so
// nothing is queued for upload); and the floor: the same rows by a bare prepared-statement loop in
// one transaction. The export and the replace say the process's peak memory beside the goal of
// 600 MiB. The replace is also run as the program runs it, from its preview screen's state (the
// header read on a thread, the import on a worker, its progress posted to the window's thread):
// the longest stall of the event loop and the peak memory of the process beside their goals.
#include "bench/bench_support.h"
#include "bench/gui_bench_main.h"
#include "bench/loop_stall.h"
#include "bench/process_memory.h"
#include "korvi_pos/import_export/import_preview_state.h"
#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/import_export/export_service.h"
#include "korvi_pos/import_export/import_service.h"
#include "korvi_pos/import_export/kpos_format.h"

#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

namespace korvi {
namespace {

constexpr int kItems = 100000;
constexpr int kCategories = 500;
constexpr int kUnits = 50;
const char* kStamp = "2025-01-01T00:00:00.000";

QString catalogDatabase() {
    return bench::cachedBigFile(QStringLiteral("korvi_catalog_exchange_"), [](SqliteDatabase& db) {
        db.transaction([&] {
            db.execute("INSERT INTO device (id, uuid, companyName, shopName, currentSell, currentBuy, currentBond, "
                       "currentJournalEntry, taxPerc, lastModified) VALUES ('dev', 'bench-device', 'Bench Co', 'Bench Shop', "
                       "'000000000', '000000000', '000000000', '000000000', 15, ?)", Json::array({kStamp}));
            for (int c = 0; c < kCategories; ++c)
                db.execute("INSERT INTO categories (id, name, type, syncStatus, lastModified) VALUES (?, ?, 'sellAndPurchase', 1, ?)",
                           Json::array({"cat-" + std::to_string(c), "Category " + std::to_string(c), kStamp}));
            for (int u = 0; u < kUnits; ++u)
                db.execute("INSERT INTO units (id, name, nameEn, syncStatus, lastModified) VALUES (?, ?, ?, 1, ?)",
                           Json::array({"uom-" + std::to_string(u), "Unit " + std::to_string(u), "U" + std::to_string(u), kStamp}));
            auto& item = db.cached("INSERT INTO items (id, name, nameEn, taxPerc, type, unit, category, categoryName, qty, "
                                   "lowStockThreshold, reorderIndex, syncStatus, lastModified) VALUES (?, ?, ?, 15, 'item', ?, "
                                   "?, ?, 10, 5, ?, 1, ?)");
            auto& unit = db.cached("INSERT INTO item_units (id, item, unitId, name, serialNo, price, qty, purchasePrice, "
                                   "syncStatus, lastModified) VALUES (?, ?, ?, 'pc', ?, 11.5, ?, 7.25, 1, ?)");
            for (int i = 0; i < kItems; ++i) {
                const std::string id = "item-" + std::to_string(i);
                const int c = i % kCategories;
                item.run(Json::array({id, "Item " + std::to_string(i), "Item " + std::to_string(i), id + "-u0",
                                      "cat-" + std::to_string(c), "Category " + std::to_string(c), i, kStamp}));
                for (int u = 0; u < 2; ++u)
                    unit.run(Json::array({id + "-u" + std::to_string(u), id, "uom-" + std::to_string((i + u) % kUnits),
                                          std::to_string(6280000000000LL + i * 2 + u), u == 0 ? 1 : 6, kStamp}));
            }
        });
    });
}

QString exportedFile() {
    static const QString file = [] {
        const QString dir = catalogDatabase();
        return ExportService(dir + QStringLiteral("/korvi.db")).exportCatalog(dir, QStringLiteral("catalog"));
    }();
    return file;
}

// The catalog's database copied to `db`, for an import to change.
void freshCopy(const QString& db) {
    QFile::remove(db);
    QFile::copy(catalogDatabase() + QStringLiteral("/korvi.db"), db);
}

void BM_Export(benchmark::State& state) {
    const QString db = catalogDatabase() + QStringLiteral("/korvi.db");
    QTemporaryDir out;
    double peak = 0;
    for (auto _ : state) {
        bench::resetPeak();
        benchmark::DoNotOptimize(ExportService(db).exportCatalog(out.path(), QStringLiteral("catalog")));
        peak = std::max(peak, bench::peakMb());
    }
    state.counters["peak_rss_mb"] = peak;
    state.counters["peak_goal_mb"] = 600;
}

// An installation importing its own catalog under replace: every item is matched and replaced by
// what it holds, so nothing is marked for upload.
void BM_ImportReplaceOverTheSameCatalog(benchmark::State& state) {
    const QString file = exportedFile();
    QTemporaryDir work;
    const QString db = work.filePath(QStringLiteral("korvi.db"));
    double peak = 0;
    int64_t queued = 0;
    for (auto _ : state) {
        state.PauseTiming();
        freshCopy(db);
        {
            // The flags and the lowest price as the program stores them (the fixture leaves them out).
            SqliteDatabase shop(db);
            shop.execute("UPDATE items SET qtyReminderEnabled = 0, expiryReminderEnabled = 0");
            shop.execute("UPDATE item_units SET minSellPrice = 0");
        }
        bench::resetPeak();
        state.ResumeTiming();
        const ImportResult r = ImportService(db).importCatalog(ConflictResolution::replace, file);
        if (!r.succeeded || r.items.replaced != kItems) state.SkipWithError("import failed");
        state.PauseTiming();
        peak = std::max(peak, bench::peakMb());
        queued = SqliteDatabase(db).queryValue("SELECT COUNT(*) FROM sync_queue").get<int64_t>();
        state.ResumeTiming();
    }
    state.counters["peak_rss_mb"] = peak;
    state.counters["peak_goal_mb"] = 600;
    state.counters["queued_for_upload"] = static_cast<double>(queued);
}

// Waits on the loop, a watch ticking, until `done` holds.
template <typename Done>
void spinUntil(Done&& done) {
    while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

void BM_ImportReplaceFromThePreview(benchmark::State& state) {
    const QString file = exportedFile();
    double peak = 0, stall = 0, own = 0;
    int64_t queued = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir work;
        freshCopy(work.filePath(QStringLiteral("korvi.db")));
        {
            SqliteDatabase shop(work.filePath(QStringLiteral("korvi.db")));
            shop.execute("UPDATE items SET qtyReminderEnabled = 0, expiryReminderEnabled = 0");
            shop.execute("UPDATE item_units SET minSellPrice = 0");
        }
        bench::Service service(work.path());
        AppProvider provider;
        provider.init(*service.service, *service.shared);
        provider.setPendingImportFile(file);
        ImportPreviewState preview(provider);
        preview.setStepPauseMs(0);
        bench::resetPeak();
        state.ResumeTiming();
        bench::LoopStallWatch watch;
        preview.load();
        watch.mark();
        spinUntil([&] { return !preview.loading(); });
        preview.setMode(static_cast<int>(ConflictResolution::replace));
        preview.startImport();
        watch.mark();
        spinUntil([&] { return preview.hasResult() && !preview.importing(); });
        state.PauseTiming();
        stall = std::max(stall, watch.longestMs());
        own = std::max(own, watch.longestOwnMs());
        peak = std::max(peak, bench::peakMb());
        if (!preview.succeeded() || preview.result()->items.replaced != kItems) state.SkipWithError("import failed");
        queued = service.service->database().queryValue("SELECT COUNT(*) FROM sync_queue").get<int64_t>();
        state.ResumeTiming();
    }
    state.counters["peak_rss_mb"] = peak;
    state.counters["peak_goal_mb"] = 600;
    state.counters["longest_stall_ms"] = stall;
    state.counters["longest_own_stall_ms"] = own;
    state.counters["stall_goal_ms"] = 100;
    state.counters["queued_for_upload"] = static_cast<double>(queued);
}

void BM_ImportKeepBothOverTheSameCatalog(benchmark::State& state) {
    const QString file = exportedFile();
    QTemporaryDir work;
    const QString db = work.filePath(QStringLiteral("korvi.db"));
    qint64 reports = 0;
    qint64 widest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        freshCopy(db);
        qint64 last = 0;
        state.ResumeTiming();
        const ImportResult r = ImportService(db).importCatalog(ConflictResolution::keepBoth, file, [&](qint64 done, qint64) {
            ++reports;
            widest = std::max(widest, done - last);
            last = done;
        });
        if (!r.succeeded || r.itemsImported != kItems) state.SkipWithError("import failed");
    }
    state.counters["progress_reports"] = static_cast<double>(reports);
    state.counters["widest_gap"] = static_cast<double>(widest);
}

// The floor: the import's rows (units, categories, items, item units) by a bare loop.
void BM_FloorBareInserts(benchmark::State& state) {
    QTemporaryDir work;
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = work.filePath(QStringLiteral("floor.db"));
        QFile::remove(path);
        SqliteDatabase db(path);
        db.execute("CREATE TABLE rows (id TEXT PRIMARY KEY, name TEXT, ref TEXT, amount REAL, at TEXT)");
        state.ResumeTiming();
        db.transaction([&] {
            auto& insert = db.cached("INSERT INTO rows (id, name, ref, amount, at) VALUES (?, ?, ?, ?, ?)");
            const int rows = kUnits + kCategories + kItems * 3;
            for (int r = 0; r < rows; ++r)
                insert.run(Json::array({"row-" + std::to_string(r), "Row " + std::to_string(r), "ref", 11.5, kStamp}));
        });
    }
}

// One object of n members: reading a file costs in step with its size (the figure is O(n)).
void BM_ParseManyMembersInOneObject(benchmark::State& state) {
    std::string text = "{";
    for (int64_t i = 0; i < state.range(0); ++i) text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
    text += "}";
    for (auto _ : state) benchmark::DoNotOptimize(kpos::parseStrict(text));
    state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_ParseManyMembersInOneObject)->RangeMultiplier(4)->Range(5000, 80000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_Export)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_ImportReplaceOverTheSameCatalog)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(1);
BENCHMARK(BM_ImportReplaceFromThePreview)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(1)->UseRealTime();
BENCHMARK(BM_ImportKeepBothOverTheSameCatalog)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_FloorBareInserts)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace korvi

int main(int argc, char** argv) { return korvi::bench::runGuiBenchmarks(argc, argv); }
