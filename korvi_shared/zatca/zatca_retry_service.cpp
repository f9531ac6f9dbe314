#include "korvi_shared/zatca/zatca_retry_service.h"

#include "korvi_shared/sync/sync_service.h"

#include "korvi_shared/database/database_console.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/database/database_worker.h"
#include "korvi_shared/sales/sales_helper.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/zatca/zatca_einvoice_store.h"
#include "korvi_shared/utils/app_log.h"

#include <QCoro/QCoroFuture>
#include <QSet>

#include <algorithm>

namespace korvi {
namespace {

bool linked(const DatabaseService& s) {
    return s.device && s.device->zatcaCertificate && !s.device->zatcaCertificate->isEmpty() &&
           s.device->zatcaPrivateKey && !s.device->zatcaPrivateKey->isEmpty();
}

// The wait after the n-th server error in a row: 2, 4, 8 … minutes, at most a day.
std::chrono::seconds backOff(int times) {
    return std::min<std::chrono::seconds>(ZatcaRetryService::kInterval * (1LL << std::min(times - 1, 10)),
                                          std::chrono::hours(24));
}

// No verdict yet: nothing stored, or the gateway could not be reached.
bool waitingForReport(const QString& status) {
    return status.isEmpty() || status == QLatin1String("Server Error");
}

}  // namespace

ZatcaRetryService::ZatcaRetryService(DatabaseService& service,
                                     std::function<std::chrono::steady_clock::time_point()> now, Schedule schedule)
    : _service(service), _now(now ? std::move(now) : [] { return std::chrono::steady_clock::now(); }),
      _schedule(schedule) {
    _first.setSingleShot(true);
    auto pass = [this] { runOnce(); };
    QObject::connect(&_first, &QTimer::timeout, pass);
    QObject::connect(&_periodic, &QTimer::timeout, pass);
}

ZatcaRetryService::~ZatcaRetryService() = default;

DatabaseReaders& ZatcaRetryService::reader() {
    if (!_reader) {
        _service.zatcaInvoices();  // the chain's table exists before the first read joins it
        _reader = std::make_unique<DatabaseReaders>(_service.database().path(), 1);
    }
    return *_reader;
}

void ZatcaRetryService::start() {
    if (_started) return;
    _started = true;
    _first.start(_schedule.first);
    _periodic.start(_schedule.every);
}

bool ZatcaRetryService::backedOff(const QString& saleId) const {
    const auto it = _failing.constFind(saleId);
    return it != _failing.constEnd() && _now() < it->notBefore;
}

QCoro::Task<void> ZatcaRetryService::runOnce() {
    QCoro::Task<void> p = pass(false);
    co_await p;
}

void ZatcaRetryService::requestPass() {
    if (_running) {
        _again = true;
        return;
    }
    pass(true);
}

void ZatcaRetryService::reportGotThrough() {
    if (!_afterHead) return;
    _afterHead = false;
    requestPass();
}

QCoro::Task<void> ZatcaRetryService::pass(bool probe) {
    // A shop still being recovered holds documents that were reported before: nothing goes out.
    if (_running || !linked(_service) || _service.syncService().recoveryUnfinished()) co_return;
    _running = true;
    const std::weak_ptr<int> alive = _alive;
    try {
        co_await sweep(probe);
    } catch (const std::exception& e) {
        appLogError(QStringLiteral("zatcaRetry.runOnce"), QString::fromUtf8(e.what()));
    }
    if (!alive.expired()) _running = false;
}

QCoro::Task<void> ZatcaRetryService::sweep(bool probe) {
    ZatcaEInvoiceStore& chain = _service.zatcaInvoices();  // its table holds the order
    QSet<QString> failed;  // tried once in this pass already
    QSet<QString> reopened;  // sent an earlier link back into the queue in this pass
    for (;;) {
        _again = false;
        const std::weak_ptr<int> alive = _alive;
        QFuture<std::vector<Json>> read =
            reader().run<std::vector<Json>>([](SqliteDatabase& db) { return db.query(kPendingQuery); });
        const std::vector<Json> rows = co_await read;
        if (alive.expired() || rows.empty()) co_return;
        databaseConsole(QStringLiteral("[ZATCA Retry] %1 pending sale(s); reporting in chain order").arg(rows.size()));
        bool sentAny = false;
        bool stopped = false;
        int tried = 0;
        for (const Json& row : rows) {
            if (tried == kBatch) break;
            const QString id = QString::fromStdString(row.at("id").get<std::string>());
            const bool inChain = !row.at("counter").is_null();
            if (failed.contains(id)) continue;
            if (!probe && backedOff(id)) {
                // Nothing after the chain's head can get through before it.
                if (inChain) {
                    stopped = true;
                    break;
                }
                continue;
            }
            if (_service.isZatcaReportRunning(id)) {
                // Its own report is under way; the queue goes on once that one gets through.
                _afterHead = true;
                stopped = true;
                break;
            }
            // The read is a moment old: a report that ended since needs no other.
            const auto sale = _service.salesHelper->findSale(id);
            if (!sale || !waitingForReport(sale->zatcaStatus.value_or(QString()))) continue;
            ++tried;
            co_await _service.reportSaleToZatca(*sale);
            if (alive.expired()) co_return;
            const auto after = _service.salesHelper->findSale(id);
            const QString status = after ? after->zatcaStatus.value_or(QString()) : QString();
            if (status == QLatin1String("PASS") || status == QLatin1String("WARNING")) {
                _failing.remove(id);
                sentAny = true;
                probe = true;  // the gateway answers again: the rest need not wait for their back-off
                continue;
            }
            appLogError(QStringLiteral("zatcaRetry.skipped"),
                        QStringLiteral("Skipped inv=%1 status=%2; continuing sweep.").arg(sale->invoiceNo, status));
            if (!waitingForReport(status)) continue;  // refused for its own content: the chain goes on after it
            if (status.isEmpty() && inChain && !reopened.contains(id) && chain.waitsBehindEarlier(id)) {
                // The gateway missed the link before it, which now waits again: the queue is read
                // again so that the earlier one goes first.
                reopened.insert(id);
                _again = true;
                break;
            }
            failed.insert(id);
            Failing& f = _failing[id];
            ++f.times;
            f.notBefore = _now() + backOff(f.times);
            if (inChain && !chain.find(id).value_or(ZatcaEInvoice{}).settled) {
                stopped = true;
                break;
            }
        }
        if (stopped || !(sentAny || _again)) co_return;
        probe = probe || _again;
    }
}

int ZatcaRetryService::retryAllErrored() {
    const int changed = int(_service.database().execute(
        "UPDATE sales SET zatcaStatus = NULL, zatcaErrors = NULL, zatcaWarnings = NULL, zatcaHash = NULL,"
        " zatcaUuid = NULL, zatcaReportedAt = NULL WHERE zatcaStatus = 'ERROR'"));
    runOnce();
    return changed;
}

}  // namespace korvi
