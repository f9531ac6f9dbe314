// The push channel's heavy paths against the local cloud on loopback: a recovery download of
// 50,000 sales with 5 lines each (one answer of over 100 MB), with the longest event-loop stall
// meanwhile; and a burst of 1,000 pushed item changes applied and then acknowledged.
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/database/database_service_lock.h"
#include "korvi_shared/device/device_helper.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/sync/ack_queue.h"
#include "korvi_shared/sync/socket_io_client.h"
#include "korvi_shared/sync/sync_service.h"
#include "korvi_shared/utils/local_shared.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace korvi;

constexpr int kSales = 50000;
constexpr int kLines = 5;
constexpr int kBurst = 1000;

// Polls the condition while running this thread's event loop, because sockets, replies and timers
// make progress only when that loop runs. A condition that already holds returns true at once. The
// timeout is checked between rounds, so one long event handler can overrun it.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 120000) {
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Owns the server process, the temporary data folder and the client services. Reverse destruction
// ends the service before its settings, and removes the folder last.
struct World {
    QTemporaryDir dir;
    QProcess cloud;
    QUrl url;
    std::unique_ptr<LocalShared> shared;
    std::unique_ptr<DatabaseService> service;

    World() {
        // Port 0 lets the system pick a free port, so runs do not collide. The 4 GB heap limit
        // gives node room to hold the seeded sales and build one very large answer.
        cloud.start(QStringLiteral("node"), {QStringLiteral("--max-old-space-size=4096"),
                                             QStringLiteral(KORVI_SOURCE_DIR "/cloud_local/server.js"), "--port", "0",
                                             "--test-hooks"});
        cloud.waitForStarted();
        // The server prints its address on its first line. A read can return only part of that
        // line, so the pieces are joined until the newline arrives or 10 seconds pass without
        // output. The address is then cut out from "http" onwards.
        QByteArray line;
        while (!line.contains('\n') && cloud.waitForReadyRead(10000)) line += cloud.readLine();
        url = QUrl(QString::fromUtf8(line.mid(line.indexOf("http")).trimmed()));

        qputenv("KORVI_APP_SUPPORT_DIR", dir.path().toUtf8());
        shared = std::make_unique<LocalShared>(dir.filePath("store.bl"));
        service = std::make_unique<DatabaseService>(*shared);
        service->open();
        // The cloud address and the device row are both in place before initDevice, after which
        // the device socket is expected to connect. Keep this order.
        service->syncService().setCloudAddress(url);
        Device d;
        d.uuid = "bench-device";
        d.socketSyncEnabled = true;
        d.currentSell = d.currentBuy = d.currentBond = d.currentJournalEntry = "000000000";
        service->deviceHelper->createDevice(d);
        service->initDevice();
        // The burst benchmark pushes to the /device namespace, so the socket should be up before
        // the first benchmark starts. Both pointer and state are tested because the socket may not
        // exist yet.
        waitUntil([&] { return sync().deviceSocket() && sync().deviceSocket()->connected(); }, 10000);
    }
    ~World() {
        // The sockets close first, while the service still exists and the server still answers, so
        // the client ends the connection itself. Waiting for the process keeps QProcess from being
        // destroyed while its child still runs.
        sync().closeSockets();
        cloud.terminate();
        cloud.waitForFinished();
    }
    SyncService& sync() { return service->syncService(); }

    // Posts JSON to one of the server's test paths and returns the body of the answer. It blocks
    // the caller but not the event loop, so pushed messages can be handled before it returns. The
    // long timeouts are there for the seed, whose body is very large.
    QByteArray hook(const QString& path, const QByteArray& body) {
        QNetworkAccessManager client;
        QUrl target = url;
        target.setPath(path);
        QNetworkRequest req(target);
        req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        req.setTransferTimeout(600000);
        QNetworkReply* reply = client.post(req, body);
        waitUntil([&] { return reply->isFinished(); }, 600000);
        // Read before leaving, because the reply belongs to the local client and goes away with
        // it.
        const QByteArray answer = reply->readAll();
        reply->deleteLater();
        return answer;
    }

    // Builds all sales in memory and sends them to the server in one request. The ids depend only
    // on the indexes, so each call sends the same sales.
    void seedSales() {
        Json rows = Json::array();
        for (int s = 0; s < kSales; ++s) {
            const std::string id = "sale-" + std::to_string(s);
            Json lines = Json::array();
            for (int l = 0; l < kLines; ++l) {
                // The amounts add up: 2 x 11.5 gives a line total of 23, and five lines give the
                // sale's 115, with 5 x 3 = 15 tax. The 120-character note is padding: over 250,000
                // lines it alone adds 30 MB to the answer.
                lines.push_back({{"_id", id + "-" + std::to_string(l)}, {"item", "item-" + std::to_string(l)},
                                 {"category", "cat"}, {"name", "صنف تجريبي للاسترداد " + std::to_string(l)},
                                 {"nameEn", "Recovered test item " + std::to_string(l)}, {"unit", "pc"}, {"qty", 2},
                                 {"price", 11.5}, {"discount", 0}, {"tax", 3}, {"total", 23}, {"cost", 7.25},
                                 {"note", std::string(120, 'x')}});
            }
            rows.push_back({{"_id", id}, {"invoiceNo", std::to_string(100000000 + s)}, {"user", "u-1"},
                            {"userName", "Cashier"}, {"type", "sale"}, {"cash", 115}, {"ePayment", 0}, {"tax", 15},
                            {"discount", 0}, {"total", 115}, {"createdAt", "2026-11-01T10:00:00.000"},
                            {"items", std::move(lines)}});
        }
        // The rows are moved, not copied, into the request, which avoids a second tree of 250,000
        // lines in memory.
        hook("/__test/seed", QByteArray::fromStdString(Json{{"table", "sales"}, {"rows", std::move(rows)}}.dump()));
    }
};

World& world() {
    static World w;
    return w;
}

void BM_RecoverFiftyThousandSales(benchmark::State& state) {
    World& w = world();
    w.seedSales();
    qint64 longestStall = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Emptied with the clock paused, lines before their sales, so the recovery inserts into
        // empty tables each time and the count at the end can come only from it.
        w.service->database().execute("DELETE FROM sales_items");
        w.service->database().execute("DELETE FROM sales");
        state.ResumeTiming();
        // A 5 ms tick on the loop: the longest gap between two ticks is the longest stall.
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0;
        QTimer tick;
        // Ticks at 5, 10 and 260 ms give a longest stall of 250. An idle loop still shows about 5,
        // the timer's own interval, so read the counter against that floor.
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longestStall = std::max(longestStall, clock.elapsed() - last);
            last = clock.elapsed();
        });
        tick.start(5);
        // The recovery has to run on this thread's event loop for the ticks above to measure it.
        const auto result = awaitBlocking(w.sync().recoverDataFromServer(QStringLiteral("sales")));
        tick.stop();
        if (result.error) state.SkipWithError(result.error->toStdString().c_str());
    }
    // Lines are counted rather than sales, so a sale stored without all its lines is noticed too:
    // 50,000 x 5 = 250,000 are expected.
    const auto stored = w.service->database().queryValue("SELECT COUNT(*) FROM sales_items").get<qint64>();
    if (stored != qint64(kSales) * kLines) state.SkipWithError("lines missing after the recovery");
    state.counters["longest_stall_ms"] = double(longestStall);
}
// One iteration per repetition, since a single recovery is already long. Real time is used because
// part of the wait is spent in the server process, which this process's CPU time leaves out.
BENCHMARK(BM_RecoverFiftyThousandSales)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PushedBurstOfItemChanges(benchmark::State& state) {
    World& w = world();
    int round = 0;
    for (auto _ : state) {
        // Building and serialising the 1,000 payloads stays outside the measured time.
        state.PauseTiming();
        Json payloads = Json::array();
        for (int i = 0; i < kBurst; ++i) {
            const std::string id = "item-" + std::to_string(i);
            // Each payload is a complete item with a single unit, and the item's unit field
            // repeats that unit's id: item-7 refers to item-7-pc.
            payloads.push_back({{"type", "item"}, {"operation", "new"},
                                {"actionId", "r" + std::to_string(round) + "-" + std::to_string(i)},
                                {"data", {{"_id", id}, {"name", "Item " + std::to_string(i) + " r" + std::to_string(round)},
                                          {"price", 5}, {"unit", id + "-pc"},
                                          {"units", Json::array({{{"_id", id + "-pc"}, {"item", id}, {"name", "pc"}, {"qty", 1}, {"price", 5}}})}}}});
        }
        const std::string lastName = "Item " + std::to_string(kBurst - 1) + " r" + std::to_string(round);
        const QByteArray body = QByteArray::fromStdString(
            Json{{"nsp", "/device"}, {"event", "action"}, {"payloads", std::move(payloads)}}.dump());
        state.ResumeTiming();
        w.hook("/__test/push", body);
        const bool applied = waitUntil([&] {
            return w.service->database()
                       .queryValue("SELECT COUNT(*) FROM items WHERE name = ?", Json::array({lastName}))
                       .get<qint64>() == 1;
        });
        // Acknowledging is left out of the time because it follows a flush delay, which would hide
        // the cost of applying the changes.
        state.PauseTiming();
        // Every id is acknowledged by the flushes that follow (the last few wait their 2 s).
        const bool acknowledged = waitUntil([&] {
            // Both the queue in memory and its table must be empty, since either one could still
            // hold ids when the other has none. The 30 seconds leave ample room for the 2 second
            // flush.
            return w.sync().ackQueue().ids().empty() &&
                   w.service->database().queryValue("SELECT COUNT(*) FROM ack_queue").get<qint64>() == 0;
        }, 30000);
        if (!applied || !acknowledged) state.SkipWithError("burst not applied and acknowledged");
        ++round;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PushedBurstOfItemChanges)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Drops all Qt log output, warnings included, so it does not mix with the results. Take this
    // out when a connection or SQL problem needs tracing.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
