// The local cloud's store at a big shop's size, on loopback: 200,000 sales of three lines posted
// eight at a time, as the shop's devices would (the rate of the first and of the last 20,000, and
// the cloud's largest memory meanwhile); then the device's own recovery download of all of them.
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/database/database_service_lock.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/sync/sync_service.h"
#include "korvi_shared/utils/json.h"
#include "korvi_shared/utils/local_shared.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <array>
#include <memory>

namespace {

using namespace korvi;

constexpr int kSales = 200000;
constexpr int kLines = 3;
constexpr int kInFlight = 8;
// Must divide kSales evenly: 200,000 / 20,000 gives the ten blocks that the posting benchmark
// checks for.
constexpr int kBlock = 20000;

// The cloud form of sale `s` with its lines.
QByteArray saleBody(int s) {
    // The id depends only on the number, so a sale has the same id each time it is built, and its
    // lines add their own index, as in sale-7-0.
    const std::string id = "sale-" + std::to_string(s);
    Json lines = Json::array();
    for (int l = 0; l < kLines; ++l) {
        lines.push_back({{"_id", id + "-" + std::to_string(l)}, {"item", "item-" + std::to_string(l)}, {"category", "cat"},
                         {"name", "صنف تجريبي " + std::to_string(l)}, {"nameEn", "Test item " + std::to_string(l)},
                         {"unit", "pc"}, {"qty", 2}, {"price", 11.5}, {"discount", 0}, {"tax", 3}, {"total", 23}, {"cost", 7.25}});
    }
    // The sums agree with the lines: 2 * 11.5 is 23 a line, three lines make 69, and their tax 3 *
    // 3 is 9. These figures are written out, so a change to kLines or to a line's price needs them
    // changed too.
    return QByteArray::fromStdString(Json{{"_id", id}, {"invoiceNo", std::to_string(100000000 + s)}, {"user", "u-1"},
                                          {"userName", "Cashier"}, {"type", "sale"}, {"cash", 69}, {"ePayment", 0},
                                          {"tax", 9}, {"discount", 0}, {"total", 69}, {"createdAt", "2026-11-01T10:00:00.000"},
                                          {"items", std::move(lines)}}
                                         .dump());
}

// Owns the cloud process and its store folder. The folder is declared before the process, so it is
// removed after it.
struct World {
    QTemporaryDir dir;
    QProcess cloud;
    QUrl url;
    // Set by post(), so the recovery benchmark posts the sales itself only when the store was not
    // already filled.
    bool posted = false;

    World() {
        // As scripts/run starts it: on a store folder, without the test hooks.
        cloud.start(QStringLiteral("node"), {QStringLiteral(KORVI_SOURCE_DIR "/cloud_local/server.js"), "--port", "0",
                                             "--store", dir.filePath("cloud")});
        cloud.waitForStarted();
        // A read may bring only part of the line, so the pieces are joined until the newline. The
        // wait ends early if nothing comes for ten seconds or the process stops.
        QByteArray line;
        while (!line.contains('\n') && cloud.waitForReadyRead(10000)) line += cloud.readLine();
        // The port is known only from this printed line. Words before the address are dropped, and
        // trimming removes the newline.
        url = QUrl(QString::fromUtf8(line.mid(line.indexOf("http")).trimmed()));
    }
    ~World() {
        // The process has to end before the members are destroyed, as its store lies in the folder
        // that goes with them.
        cloud.terminate();
        cloud.waitForFinished();
    }

    // The cloud's largest resident memory so far, in MB (the kernel's high-water mark).
    double peakMb() const {
        QFile status(QStringLiteral("/proc/%1/status").arg(cloud.processId()));
        if (!status.open(QIODevice::ReadOnly)) return -1;
        for (const QByteArray& l : status.readAll().split('\n')) {
            // The kernel gives the figure in kB after a six-character label, so "VmHWM: 204800 kB"
            // becomes 200. A status file that can't be opened, or has no such line, gives -1.
            if (l.startsWith("VmHWM:")) return l.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
        }
        return -1;
    }

    // Posts every sale with eight requests out at once; the seconds each block of 20,000 took,
    // or an empty list when an answer was not 201.
    std::vector<double> post() {
        // One manager for each request in flight, because a single QNetworkAccessManager runs at
        // most six HTTP/1.1 requests to one host at a time and would hold back the other two.
        std::array<QNetworkAccessManager, kInFlight> clients;
        QUrl target = url;
        target.setPath(QStringLiteral("/sync/sales"));
        // `next` counts the sales sent and `done` the answers received; their difference is the
        // number still out.
        int next = 0, done = 0;
        bool failed = false;
        std::vector<double> blocks;
        QElapsedTimer clock;
        clock.start();
        qint64 blockStart = 0;
        // A loop of its own: the answers are deleted as they come, not at the end.
        QEventLoop loop;
        // A std::function because the lambda calls itself through its own name when an answer
        // arrives.
        std::function<void(QNetworkAccessManager&)> send = [&](QNetworkAccessManager& client) {
            if (next >= kSales || failed) {
                // With nothing more to send, the loop ends only at the last outstanding answer.
                // When sale 200,000 has gone out and 199,995 are answered, five clients are still
                // awaited. A failure drains the same way.
                if (done == next) loop.quit();
                return;
            }
            QNetworkRequest req(target);
            req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
            QNetworkReply* reply = client.post(req, saleBody(next++));
            // The reply pointer is captured by value since it is local to this call; `client`
            // refers to an element of the array, which outlives the call.
            QObject::connect(reply, &QNetworkReply::finished, [&, reply] {
                // A request that got no HTTP answer has no status attribute, which reads as 0 and
                // counts as a failure too.
                if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 201) failed = true;
                reply->deleteLater();
                // Blocks follow the order of the answers, not the sale numbers.
                if (++done % kBlock == 0) {
                    blocks.push_back(double(clock.elapsed() - blockStart) / 1000.0);
                    blockStart = clock.elapsed();
                }
                // Each answer frees its client for one more sale, which keeps eight out until the
                // sales run out.
                send(client);
            });
        };
        for (auto& client : clients) send(client);
        // Ends a hung run after an hour and marks it failed, so partial timings are not returned.
        // With the loop as context, the timer does nothing once the loop is gone.
        QTimer::singleShot(3600000, &loop, [&] { failed = true; loop.quit(); });
        loop.exec();
        posted = !failed;
        return failed ? std::vector<double>{} : blocks;
    }
};

World& world() {
    static World w;
    return w;
}

void BM_PostTwoHundredThousandSales(benchmark::State& state) {
    World& w = world();
    for (auto _ : state) {
        const std::vector<double> blocks = w.post();
        // A failed run returns an empty list, so this also guards front() and back() below.
        if (blocks.size() != size_t(kSales / kBlock)) {
            state.SkipWithError("a sale was not answered 201");
            return;
        }
        // A block that took 4 seconds gives 5,000 sales a second. A ratio of 1 between last and
        // first means no slowdown as the store grew, and 0.5 half the speed.
        const double first = kBlock / blocks.front();
        const double last = kBlock / blocks.back();
        state.counters["first_20k_per_s"] = first;
        state.counters["last_20k_per_s"] = last;
        state.counters["last_to_first"] = last / first;
    }
    state.counters["cloud_peak_mb"] = w.peakMb();
}
// A second iteration would post the same ids into a full store. Real time is used because much of
// the work happens in the cloud's process, which this one's CPU time leaves out.
BENCHMARK(BM_PostTwoHundredThousandSales)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_RecoverTwoHundredThousandSales(benchmark::State& state) {
    World& w = world();
    // When this benchmark runs alone the store is still empty; filling it here stays outside the
    // timed loop.
    if (!w.posted) w.post();
    QTemporaryDir device;
    // Set before the settings and the service are made, so that any read of it by them finds the
    // temporary folder.
    qputenv("KORVI_APP_SUPPORT_DIR", device.path().toUtf8());
    LocalShared shared(device.filePath("store.bl"));
    DatabaseService service(shared);
    service.open();
    service.syncService().setCloudAddress(w.url);
    for (auto _ : state) {
        const auto result = awaitBlocking(service.syncService().recoverDataFromServer(QStringLiteral("sales")));
        if (result.error) state.SkipWithError(result.error->toStdString().c_str());
    }
    // Counted after the timed loop: 200,000 sales and 600,000 lines must have arrived, so a
    // download without an error but with rows missing is still reported.
    const qint64 sales = service.database().queryValue("SELECT COUNT(*) FROM sales").get<qint64>();
    const qint64 lines = service.database().queryValue("SELECT COUNT(*) FROM sales_items").get<qint64>();
    if (sales != kSales || lines != qint64(kSales) * kLines) state.SkipWithError("rows missing after the recovery");
    // The high-water mark covers the process's whole life, so it includes the posting as well as
    // the recovery.
    state.counters["cloud_peak_mb"] = w.peakMb();
}
BENCHMARK(BM_RecoverTwoHundredThousandSales)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Drops Qt's own messages, which would otherwise mix with the benchmark's output.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
