// The stock alert centre at scale: a full rebuild over 100,000 items (2,000 of them low) and
// 100,000 purchase lines with expiry dates under 100 ms, one item's rebuild under 1 ms.
#include "korvi_shared/alerts/alert_center.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/catalog/stock_alert_helper.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/utils/bson_id.h"
#include "korvi_shared/utils/date_time.h"
#include "korvi_shared/utils/local_shared.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace korvi;

namespace {

constexpr int kItems = 100'000;
// Items 0 to 1,999 get a stock of 5, under the threshold of 10 in the insert below; the others get
// 50. BM_IncrementalUpdate relies on the low ones coming first.
constexpr int kLowItems = 2'000;
constexpr int kBatches = 100'000;

// The members are built in the order declared, each from the one before, and destroyed in reverse,
// so the centre goes before its database and the temporary folder goes last.
struct Shop {
    QTemporaryDir dir;
    std::unique_ptr<LocalShared> settings;
    std::unique_ptr<DatabaseService> database;
    std::unique_ptr<AlertCenter> center;

    Shop() {
        // Set before the settings and the service are made: DatabaseService is given no folder of
        // its own here.
        qputenv("KORVI_APP_SUPPORT_DIR", dir.path().toUtf8());
        settings = std::make_unique<LocalShared>(dir.filePath(QStringLiteral("store.bl")));
        database = std::make_unique<DatabaseService>(*settings);
        database->open();
        SqliteDatabase& db = database->database();
        const DateTime today = DateTime::now().startOfDay();
        // One transaction for both loops, so 200,000 rows cost one commit.
        db.transaction([&] {
            auto& item = db.cached("INSERT INTO items (id, name, nameEn, type, unit, qty, lowStockThreshold, qtyReminderEnabled, "
                                   "expiryReminderEnabled, syncStatus, lastModified) VALUES (?, ?, ?, 'item', 'pc', ?, 10, 1, 1, 1, "
                                   "'2025-01-01T00:00:00.000')");
            for (int i = 0; i < kItems; ++i)
                item.run(Json::array({"item-" + std::to_string(i), "صنف " + std::to_string(i), "Item " + std::to_string(i),
                                      i < kLowItems ? 5 : 50}));
            auto& line = db.cached("INSERT INTO purchases_items (id, item, qty, invoiceId, expiryDate, syncStatus, "
                                   "lastModified) VALUES (?, ?, 1, 'buy', ?, 1, '2025-01-01T00:00:00.000')");
            for (int i = 0; i < kBatches; ++i) {
                // Expiry dates spread over a year around today: about one in six is near or past.
                line.run(Json::array({"line-" + std::to_string(i), "item-" + std::to_string(i % kItems),
                                      today.addDays(i % 365 - 30).toIso()}));
            }
        });
        center = std::make_unique<AlertCenter>(*database);
        // A first rebuild, so that the single-item benchmark starts from a filled centre even when
        // it is run alone.
        center->recompute();
    }
};

// Built on the first call and shared by the benchmarks. Each of them calls it before its loop, so
// the seeding is never timed.
Shop& shop() {
    static Shop s;
    return s;
}

void BM_Recompute(benchmark::State& state) {
    Shop& s = shop();
    for (auto _ : state) s.center->recompute();
    state.counters["alerts"] = s.center->count();
}
BENCHMARK(BM_Recompute)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The low-stock read alone, for where the rebuild's time goes.
void BM_LowStockRead(benchmark::State& state) {
    Shop& s = shop();
    for (auto _ : state) benchmark::DoNotOptimize(s.database->stockAlertHelper->getLowStockItems());
}
BENCHMARK(BM_LowStockRead)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One batch's entry, as the rebuild makes it for every near or past batch.
void BM_ExpiryEntry(benchmark::State& state) {
    Shop& s = shop();
    // The day is read once and handed in, so the loop does not time the clock.
    const DateTime today = DateTime::now().startOfDay();
    const std::string expiry = today.addDays(5).toIso();
    for (auto _ : state)
        benchmark::DoNotOptimize(s.center->expiryEntry(QStringLiteral("line-1"), QString::fromStdString(expiry),
                                                       QStringLiteral("item-1"), QStringLiteral("صنف 1 / Item 1"), today));
}
BENCHMARK(BM_ExpiryEntry)->Unit(benchmark::kMicrosecond);

// Goes round item-0 to item-1999, all of them low on stock, so an update does not land on an item
// with plenty. After item-1999 it returns to item-0.
void BM_IncrementalUpdate(benchmark::State& state) {
    Shop& s = shop();
    int i = 0;
    for (auto _ : state) s.center->incrementalUpdate(QStringLiteral("item-%1").arg(i++ % kLowItems));
}
BENCHMARK(BM_IncrementalUpdate)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
