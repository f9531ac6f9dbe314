#include "korvi_shared/services/zatca/zatca_retry_service.h"

#include "korvi_shared/services/database_console.h"
#include "korvi_shared/services/database_service.h"
#include "korvi_shared/services/helpers/sales_helper.h"
#include "korvi_shared/services/sqlite_database.h"
#include "korvi_shared/utils/app_log.h"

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
    if (_running || !linked(_service)) co_return;
    _running = true;
    try {
        co_await sweep();
    } catch (const std::exception& e) {
        appLogError(QStringLiteral("zatcaRetry.runOnce"), QString::fromUtf8(e.what()));
    }
    _running = false;
}

QCoro::Task<void> ZatcaRetryService::sweep() {
    const std::vector<Json> rows = _service.database().query(
        "SELECT id FROM sales WHERE status = 'closed' AND (zatcaStatus IS NULL OR zatcaStatus = 'Server Error')"
        " ORDER BY createdAt ASC, rowid ASC");
    QStringList pending;
    for (const Json& row : rows) {
        const QString id = QString::fromStdString(row.at("id").get<std::string>());
        if (!backedOff(id)) pending << id;
        if (pending.size() == kBatch) break;
    }
    if (pending.isEmpty()) co_return;
    databaseConsole(QStringLiteral("[ZATCA Retry] %1 pending sale(s); reporting in createdAt order").arg(pending.size()));
    for (const QString& id : pending) {
        const auto sale = _service.salesHelper->findSale(id);
        if (!sale) continue;
        co_await _service.reportSaleToZatca(*sale);
        const auto after = _service.salesHelper->findSale(id);
        const QString status = after ? after->zatcaStatus.value_or(QString()) : QString();
        if (status == QLatin1String("PASS") || status == QLatin1String("WARNING")) {
            _failing.remove(id);
            continue;
        }
        if (status == QLatin1String("Server Error")) {
            Failing& f = _failing[id];
            ++f.times;
            f.notBefore = _now() + backOff(f.times);
        }
        appLogError(QStringLiteral("zatcaRetry.skipped"),
                    QStringLiteral("Skipped inv=%1 status=%2; continuing sweep.").arg(sale->invoiceNo, status));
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
