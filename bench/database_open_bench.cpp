// Start-up cost of korvi.db at scale: opening, migrating and repairing a file that holds
// 1,000,000 sales with 5 lines each and 100,000 items must stay well under a second.
// The big file is built once and kept in /tmp, keyed by the declared schema.
#include "bench/bench_support.h"
#include "bench/big_database.h"
#include "korvi_shared/database/database_model.h"
#include "korvi_shared/database/schema/table_definitions.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/utils/bson_id.h"
#include "korvi_shared/utils/local_shared.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace korvi;

namespace {

using korvi::bench::pad9;
using korvi::bench::schemaKey;

using korvi::bench::bigFileFolder;
using korvi::bench::kSales;

void BM_OpenMigrateRepairBigDatabase(benchmark::State& state) {
    const QString dir = bigFileFolder();
    qputenv("KORVI_APP_SUPPORT_DIR", dir.toUtf8());
    LocalShared settings(dir + QStringLiteral("/store.bl"));
    for (auto _ : state) {
        DatabaseModel model(settings, TableDefinitions::getAllTables(settings));
        model.init();
        benchmark::DoNotOptimize(model.database());
    }
}
BENCHMARK(BM_OpenMigrateRepairBigDatabase)->Unit(benchmark::kMillisecond)->Iterations(5);

// The lookups that justify the extra indexes, each beside the same query forced to scan: the
// returns of one sale among a million, and the change-queue probe made before every queued change.
void returnsOfOneSale(benchmark::State& state, const char* sql) {
    SqliteDatabase db(bigFileFolder() + QStringLiteral("/korvi.db"), SqliteDatabase::OpenMode::ReadOnly);
    const Json someSale = db.queryValue("SELECT id FROM sales WHERE invoiceNo = ?", Json::array({pad9(kSales / 2)}));
    for (auto _ : state) benchmark::DoNotOptimize(db.cached(sql).all(Json::array({someSale})));
}
BENCHMARK_CAPTURE(returnsOfOneSale, indexed, "SELECT * FROM sales WHERE invoiceId = ?")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(returnsOfOneSale, scanned, "SELECT * FROM sales NOT INDEXED WHERE invoiceId = ?")
    ->Unit(benchmark::kMicrosecond);

void BM_LinesOfOneSale(benchmark::State& state) {
    SqliteDatabase db(bigFileFolder() + QStringLiteral("/korvi.db"), SqliteDatabase::OpenMode::ReadOnly);
    const Json someSale = db.queryValue("SELECT id FROM sales WHERE invoiceNo = ?", Json::array({pad9(kSales / 2)}));
    for (auto _ : state) {
        benchmark::DoNotOptimize(db.cached("SELECT * FROM sales_items WHERE invoiceId = ?").all(Json::array({someSale})));
    }
}
BENCHMARK(BM_LinesOfOneSale)->Unit(benchmark::kMicrosecond);

// A device that was offline for a while holds a long change queue.
void syncQueueProbe(benchmark::State& state, const char* sql) {
    const QString dir = QDir::temp().filePath(QStringLiteral("korvi_bench_queue_") + schemaKey());
    QDir().mkpath(dir);
    qputenv("KORVI_APP_SUPPORT_DIR", dir.toUtf8());
    LocalShared settings(dir + QStringLiteral("/store.bl"));
    DatabaseModel model(settings, TableDefinitions::getAllTables());
    model.init();
    auto& db = *model.database();
    constexpr int kQueued = 200'000;
    if (db.queryValue("SELECT COUNT(*) FROM sync_queue").get<int64_t>() != kQueued) {
        db.execute("DELETE FROM sync_queue");
        db.transaction([&] {
            auto& add = db.cached("INSERT INTO sync_queue (tableName, recordId, operation, createdAt) VALUES (?, ?, 'UPDATE', ?)");
            for (int i = 0; i < kQueued; ++i) {
                add.run(Json::array({i % 3 ? "items" : "sales", BsonId::generate().toStdString(), "2025-01-01T00:00:00.000"}));
            }
        });
    }
    const Json probe = Json::array({"items", BsonId::generate().toStdString()});
    for (auto _ : state) benchmark::DoNotOptimize(db.cached(sql).all(probe));
}
BENCHMARK_CAPTURE(syncQueueProbe, indexed, "SELECT id FROM sync_queue WHERE tableName = ? AND recordId = ? LIMIT 1")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(syncQueueProbe, scanned,
                  "SELECT id FROM sync_queue NOT INDEXED WHERE tableName = ? AND recordId = ? LIMIT 1")
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
