// A big shop brought back from the local cloud: its sales (three lines each), a journal entry for
// each and three stock movements for each, downloaded page by page into a fresh installation.
// Reported: the time, the installation's peak resident memory during the download (the goal is
// 400 MB at 1,000,000 sales) and, beside it, the time the cloud takes to serve the same pages to a
// client that only reads them.
//   KORVI_RECOVERY_BENCH_SALES=N  the shop's size (1,000,000 unless set)
#include "bench/process_memory.h"
#include "bench/sync_bench_world.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/database/database_service_lock.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/sync/sync_service.h"
#include "korvi_shared/utils/local_shared.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace korvi;

// Both the recovery and the plain read of the cloud walk this list, so the two times cover the
// same records. Each sale gives 1 + 1 + 3 = 5 records over the three tables, the factor in the
// last check.
const char* const kTables[] = {"sales", "journal_entries", "stock_movements"};

// An unset, non-numeric, out-of-range, zero or negative value falls back to 1,000,000, so the shop
// is never empty.
qint64 shopSales() {
    bool ok = false;
    const qint64 n = qEnvironmentVariable("KORVI_RECOVERY_BENCH_SALES").toLongLong(&ok);
    return ok && n > 0 ? n : 1000000;
}

// Fills the cloud's store with the shop through the store's own code, a block of sales per
// transaction.
const char* const kFill = R"JS(
const { Store } = require(process.argv[1] + '/cloud_local/store.js');
const store = new Store(process.argv[2]);
const sales = Number(process.argv[3]);
const pad = (n) => String(n).padStart(9, '0');
for (let start = 0; start < sales; start += 10000) {
  store.transaction(() => {
    for (let s = start; s < Math.min(sales, start + 10000); s++) {
      const id = `sale-${s}`;
      const items = [0, 1, 2].map((l) => ({ _id: `${id}-${l}`, item: `item-${l}`, category: 'cat', name: `صنف تجريبي ${l}`,
        nameEn: `Test item ${l}`, unit: 'pc', qty: 2, price: 11.5, discount: 0, tax: 3, total: 23, cost: 7.25 }));
      store.insert('sales', id, { _id: id, invoiceNo: pad(s + 1), user: 'u-1', userName: 'Cashier', type: 'Cash', cash: 69,
        ePayment: 0, tax: 9, discount: 0, total: 69, createdAt: '2026-11-01T10:00:00.000', items });
      store.insert('journal_entries', `je-${s}`, { _id: `je-${s}`, serialNo: pad(s + 1), type: 'sale', note: `sale ${pad(s + 1)}`,
        sourceId: id, user: 'u-1', userName: 'Cashier', date: '2026-11-01T10:00:00.000', createdAt: '2026-11-01T10:00:00.000',
        lines: [{ accountId: 'cash', accountNo: '12101', accountName: 'Cash', debit: 69, credit: 0 },
                { accountId: 'sales', accountNo: '41', accountName: 'Sales', debit: 0, credit: 60 },
                { accountId: 'vat', accountNo: '2201', accountName: 'VAT', debit: 0, credit: 9 }] });
      for (let l = 0; l < 3; l++) {
        store.insert('stock_movements', `sm-${s}-${l}`, { _id: `sm-${s}-${l}`, item: `item-${l}`, type: 'sale', quantity: -2,
          reference: id, user: 'u-1', createdAt: '2026-11-01T10:00:00.000' });
      }
    }
  });
}
store.close();
)JS";

// The fill runs to its end before the server starts, so the two never have the store open
// together. A fill that exits with an error leaves url empty, which the benchmark tests before
// going on. dir is declared first so that it is removed last, after the process using the store in
// it.
struct Shop {
    QTemporaryDir dir;
    QProcess cloud;
    QUrl url;
    qint64 sales = shopSales();
    double fillSeconds = 0;

    Shop() {
        const QString store = dir.filePath(QStringLiteral("cloud"));
        QElapsedTimer clock;
        clock.start();
        QProcess fill;
        // With -e there is no script path in process.argv, so the script finds the source folder
        // at index 1, the store at 2 and the number of sales at 3.
        fill.start(QStringLiteral("node"), {QStringLiteral("-e"), QString::fromUtf8(kFill), QStringLiteral(KORVI_SOURCE_DIR), store,
                                            QString::number(sales)});
        // -1 lifts QProcess's default limit of 30 s, which a big fill can outlast.
        fill.waitForFinished(-1);
        fillSeconds = double(clock.elapsed()) / 1000.0;
        if (fill.exitCode() != 0) return;
        // Port 0 leaves the choice of a free port to the system, so the address has to be read
        // from what the server prints.
        cloud.start(QStringLiteral("node"), {QStringLiteral(KORVI_SOURCE_DIR "/cloud_local/server.js"), "--port", "0", "--store", store});
        cloud.waitForStarted();
        // readLine may hand over part of a line, so the pieces are joined until the newline is
        // there. A wait of 10 s without output ends the loop.
        QByteArray line;
        while (!line.contains('\n') && cloud.waitForReadyRead(10000)) line += cloud.readLine();
        url = QUrl(QString::fromUtf8(line.mid(line.indexOf("http")).trimmed()));
    }
    ~Shop() {
        cloud.terminate();
        cloud.waitForFinished();
    }

    // Every page of a table as the recovery asks for it, only read; the records it got.
    qint64 readAll(const char* table) {
        QNetworkAccessManager client;
        qint64 received = 0;
        QString after, until;
        // The first request carries only the limit. Each answer names the end of its page and an
        // upper bound, which the next request hands back as after and until.
        for (;;) {
            QUrl target = url;
            target.setPath(QStringLiteral("/sync/") + QLatin1String(table));
            QUrlQuery query;
            query.addQueryItem(QStringLiteral("limit"), QString::number(SyncService::kRecoveryPageRows));
            if (!until.isEmpty()) {
                query.addQueryItem(QStringLiteral("after"), after);
                query.addQueryItem(QStringLiteral("until"), until);
            }
            target.setQuery(query);
            QNetworkReply* reply = client.get(QNetworkRequest(target));
            QEventLoop loop;
            QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
            // The nested loop turns the request into a blocking call, so pages are fetched
            // strictly one after another.
            loop.exec();
            // The body is taken and dropped unparsed; the count comes from a header, so the time
            // holds no decoding or storing.
            reply->readAll();
            const qint64 count = reply->rawHeader("X-Page-Count").toLongLong();
            after = QString::fromLatin1(reply->rawHeader("X-Page-End"));
            until = QString::fromLatin1(reply->rawHeader("X-Until"));
            const bool failed = reply->error() != QNetworkReply::NoError;
            reply->deleteLater();
            // Tested before the count: a failed answer without the count header reads as 0 records
            // and would pass for the last page.
            if (failed) return -1;
            received += count;
            // A page that is not full is the last. If a table fills its pages exactly, say 2,000
            // records in pages of 1,000, a third request returns 0 and ends the loop.
            if (count < SyncService::kRecoveryPageRows) return received;
        }
    }
};

void BM_RecoverABigShop(benchmark::State& state) {
    Shop shop;
    if (shop.url.isEmpty()) return state.SkipWithError("the cloud's store could not be filled or the cloud did not start");
    QTemporaryDir device;
    // Set before the service is built and opened, so that the recovery starts from the empty
    // temporary folder.
    qputenv("KORVI_APP_SUPPORT_DIR", device.path().toUtf8());
    LocalShared shared(device.filePath("store.bl"));
    DatabaseService service(shared);
    service.open();
    service.syncService().setCloudAddress(shop.url);

    double recoverSeconds = 0;
    double peak = 0;
    for (auto _ : state) {
        // Restarts the peak, so that memory used while opening the database does not count against
        // the download.
        bench::resetPeak();
        QElapsedTimer clock;
        clock.start();
        for (const char* table : kTables) {
            const auto result = awaitBlocking(service.syncService().recoverDataFromServer(QString::fromLatin1(table)));
            if (result.error) return state.SkipWithError((std::string(table) + ": " + result.error->toStdString()).c_str());
        }
        // Time and peak are taken before the row counts below, which would otherwise add to both.
        recoverSeconds = double(clock.elapsed()) / 1000.0;
        peak = bench::peakMb();
    }
    SqliteDatabase& db = service.database();
    const auto rows = [&](const char* sql) { return db.queryValue(sql).get<qint64>(); };
    // Sale items and entry lines travel inside their records but are stored as rows of their own,
    // so they are counted apart: 1,000,000 sales must give 3,000,000 of each.
    if (rows("SELECT COUNT(*) FROM sales") != shop.sales || rows("SELECT COUNT(*) FROM sales_items") != shop.sales * 3 ||
        rows("SELECT COUNT(*) FROM journal_entries") != shop.sales || rows("SELECT COUNT(*) FROM journal_entry_lines") != shop.sales * 3 ||
        rows("SELECT COUNT(*) FROM stock_movements") != shop.sales * 3)
        return state.SkipWithError("rows missing after the recovery");

    QElapsedTimer clock;
    clock.start();
    qint64 served = 0;
    // Here nested lines do not count: 1,000,000 sales make 5,000,000 records. A failed table adds
    // -1, which spoils the sum even when the other two are complete.
    for (const char* table : kTables) served += shop.readAll(table);
    const double cloudSeconds = double(clock.elapsed()) / 1000.0;
    if (served != shop.sales * 5) return state.SkipWithError("the cloud's own read did not get every record");

    state.counters["sales"] = double(shop.sales);
    state.counters["recover_s"] = recoverSeconds;
    state.counters["cloud_read_s"] = cloudSeconds;
    state.counters["peak_mb"] = peak;
    state.counters["peak_goal_mb"] = 400;
    state.counters["fill_s"] = shop.fillSeconds;
}
// One iteration, because a second would recover into a database that already holds the shop. Real
// time, because much of the work is done in the cloud's process.
BENCHMARK(BM_RecoverABigShop)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return runSyncBenchmarks(argc, argv); }
