// A shop linked for e-invoicing at rest, over 1,000,000 closed sales all reported: the retry
// sweep's passes (one a second here, one every two minutes in the program) with the cloud tick running,
// and the window's longest stall meanwhile beside the goal of 50 ms; the time of one pass (its read
// of the pending documents on its own connection), and the process's peak memory.
#include "bench/bench_support.h"
#include "bench/gui_bench_main.h"
#include "bench/loop_stall.h"
#include "bench/process_memory.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/sync/sync_service.h"
#include "korvi_shared/utils/date_time.h"
#include "korvi_shared/utils/local_shared.h"
#include "korvi_shared/zatca/zatca_retry_service.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QTimer>

#include <memory>

#include <benchmark/benchmark.h>

using namespace korvi;

namespace {

constexpr int kSales = 1'000'000;

void fill(SqliteDatabase& db) {
    db.execute("PRAGMA journal_mode = OFF");
    db.execute("PRAGMA synchronous = OFF");
    db.execute("PRAGMA cache_size = -1000000");
    const DateTime first = DateTime::fromCivil(2023, 1, 1, 8);
    db.transaction([&] {
        db.execute("INSERT INTO device (id, uuid, companyName, shopName, currentSell, currentBuy, currentBond, "
                   "currentJournalEntry, taxPerc, lastModified) VALUES ('dev', 'bench', 'Bench Co', 'Bench Shop', ?, "
                   "'000000000', '000000000', '000000000', 15, '2025-01-01T00:00:00.000')",
                   Json::array({bench::pad9(kSales)}));
        auto& sale = db.cached("INSERT INTO sales (id, invoiceNo, customerName, user, userName, type, cash, tax, discount, "
                               "total, createdAt, syncStatus, lastModified, zatcaStatus, zatcaReportedAt) VALUES "
                               "(?, ?, 'عميل نقدي', 'u1', 'Cashier', 'Cash', 57.5, 7.5, 0, 57.5, ?, 1, ?, ?, ?)");
        for (int s = 0; s < kSales; ++s) {
            const std::string at = first.addMicros(int64_t(s) * 90'000'000).toIso();
            sale.run(Json::array({"s" + bench::pad9(s), bench::pad9(s + 1), at, at, s % 50 == 0 ? "WARNING" : "PASS", at}));
        }
    });
    db.execute("PRAGMA journal_mode = WAL");
}

struct Shop {
    std::unique_ptr<LocalShared> settings;
    std::unique_ptr<DatabaseService> database;

    Shop() {
        const QString folder = bench::cachedBigFile(QStringLiteral("korvi_bench_einvoice_sweep_"), fill);
        qputenv("KORVI_APP_SUPPORT_DIR", folder.toUtf8());
        settings = std::make_unique<LocalShared>(folder + QStringLiteral("/store.bl"));
        database = std::make_unique<DatabaseService>(*settings);
        database->open();
        // Linked: the sweep runs only with the device's e-invoice credentials.
        database->device->zatcaCertificate = QStringLiteral("certificate");
        database->device->zatcaPrivateKey = QStringLiteral("key");
    }
};

Shop& shop() {
    static Shop s;
    return s;
}

void BM_LinkedShopAtRest(benchmark::State& state) {
    Shop& s = shop();
    using namespace std::chrono_literals;
    double longestStall = 0, longestOwn = 0, longestPass = 0, peak = 0;
    int passes = 0;
    for (auto _ : state) {
        bench::resetPeak();
        ZatcaRetryService retry(*s.database);
        s.database->beginAutoSync();  // the cloud tick, as started; no cloud address, so nothing is sent
        bench::LoopStallWatch stall;
        // A pass a second, as the service's own timer starts them, each timed to its end.
        QTimer every;
        every.setInterval(1000);
        QObject::connect(&every, &QTimer::timeout, [&] {
            if (retry.running()) return;
            auto started = std::make_shared<QElapsedTimer>();
            started->start();
            QCoro::connect(retry.runOnce(), &every, [&, started] {
                ++passes;
                longestPass = std::max(longestPass, double(started->nsecsElapsed()) / 1e6);
            });
        });
        every.start();
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < state.range(0) * 1000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        every.stop();
        while (retry.running()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        longestStall = std::max(longestStall, stall.longestMs());
        longestOwn = std::max(longestOwn, stall.longestOwnMs());
        peak = std::max(peak, bench::peakMb());
        s.database->syncService().stopAutoSync();
    }
    state.counters["sales"] = kSales;
    state.counters["passes"] = passes;
    state.counters["longest_pass_ms"] = longestPass;
    state.counters["longest_stall_ms"] = longestStall;
    state.counters["longest_own_stall_ms"] = longestOwn;
    state.counters["stall_goal_ms"] = 50;
    state.counters["peak_rss_mb"] = peak;
}
BENCHMARK(BM_LinkedShopAtRest)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return korvi::bench::runGuiBenchmarks(argc, argv); }
