// The upload pass against the local cloud on loopback: 10,000 queued items (each with its unit)
// sent one request per row, beside the bare round trip of the same client (the floor).
#include "korvi_shared/models/item.h"
#include "korvi_shared/services/database_service.h"
#include "korvi_shared/services/database_service_lock.h"
#include "korvi_shared/services/helpers/device_helper.h"
#include "korvi_shared/services/sqlite_database.h"
#include "korvi_shared/services/sync/sync_service.h"
#include "korvi_shared/utils/local_shared.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace korvi;

constexpr int kRows = 10000;

struct World {
    QTemporaryDir dir;
    QProcess cloud;
    std::unique_ptr<LocalShared> shared;
    std::unique_ptr<DatabaseService> service;

    World() {
        cloud.start(QStringLiteral("node"), {QStringLiteral(KORVI_SOURCE_DIR "/cloud_local/server.js"), "--port", "0"});
        cloud.waitForStarted();
        QByteArray line;
        while (!line.contains('\n') && cloud.waitForReadyRead(10000)) line += cloud.readLine();
        const QUrl url(QString::fromUtf8(line.mid(line.indexOf("http")).trimmed()));

        qputenv("KORVI_APP_SUPPORT_DIR", dir.path().toUtf8());
        shared = std::make_unique<LocalShared>(dir.filePath("store.bl"));
        service = std::make_unique<DatabaseService>(*shared);
        service->open();
        Device d;
        d.uuid = "bench";
        d.currentSell = d.currentBuy = d.currentBond = d.currentJournalEntry = "000000000";
        service->deviceHelper->createDevice(d);
        service->initDevice();
        service->syncService().setCloudAddress(url);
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
    ~World() {
        cloud.terminate();
        cloud.waitForFinished();
    }
    void queueAll() {
        auto& db = service->database();
        db.execute("DELETE FROM sync_queue");
        db.transaction([&] {
            for (int i = 0; i < kRows; ++i)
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

// The floor: the same client's bare round trip to the same cloud.
void BM_BareRoundTrip(benchmark::State& state) {
    World& w = world();
    for (auto _ : state) {
        benchmark::DoNotOptimize(awaitBlocking(w.service->syncService().request("GET", "/commands")));
    }
}
BENCHMARK(BM_BareRoundTrip)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The client's request log would time the terminal, not the pass.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
