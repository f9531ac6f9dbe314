// The e-invoice dispatch of a stored sales document: after its commit, never holding up the
// register, one report per document at a time, its outcome stored on the document.
#include "korvi_shared/shop/database_service.h"

#include "korvi_shared/database/database_console.h"
#include "korvi_shared/sales/sales_helper.h"
#include "korvi_shared/sync/sync_service.h"
#include "korvi_shared/database/database_worker.h"
#include "korvi_shared/zatca/zatca_manager.h"
#include "korvi_shared/zatca/zatca_reporting_service.h"
#include "korvi_shared/zatca/zatca_retry_service.h"
#include "korvi_shared/zatca/zatca_signing_pool.h"
#include "korvi_shared/utils/app_log.h"
#include "korvi_shared/utils/json.h"

#include <QCoreApplication>

namespace korvi {
namespace {

// The list as JSON array text, nothing when empty.
std::optional<QString> jsonList(const QStringList& list) {
    if (list.isEmpty()) return std::nullopt;
    Json array = Json::array();
    for (const QString& item : list) array.push_back(item.toStdString());
    return QString::fromStdString(array.dump());
}

QString bracketed(const QStringList& list) { return QLatin1Char('[') + list.join(QStringLiteral(", ")) + QLatin1Char(']'); }

bool refersToSale(const Sell& sale) {
    return sale.type == QLatin1String("Return") || sale.type == QLatin1String("CreditNote") ||
           sale.type == QLatin1String("DebitNote");
}

}  // namespace

struct DatabaseService::ZatcaSigners {
    ZatcaManager manager;
    ZatcaSigningPool pool;
};

void DatabaseService::installSaleDispatch() {
    if (auto* reporter = dynamic_cast<DeviceSaleReporter*>(&salesHelper->saleReporter())) {
        reporter->setDispatch([this](Sell sale) { return reportSaleToZatca(std::move(sale)); });
        reporter->setPrepare([this](const Sell& sale) { prepareZatcaInvoice(sale); });
        reporter->setPrepareMany([this](const std::vector<Sell>& sales) { return prepareZatcaInvoices(sales); });
    }
}

ZatcaEInvoiceStore& DatabaseService::zatcaInvoices() {
    if (!_zatcaInvoices) _zatcaInvoices = std::make_unique<ZatcaEInvoiceStore>(database());
    return *_zatcaInvoices;
}

void DatabaseService::useZatcaGateway(const QString& host) {
    _zatcaOwnInvoices = true;
    _zatcaGatewayHost = host.isEmpty() ? ZatcaReportingService::kDefaultGatewayHost : host;
    const QString gateway = host.isEmpty() ? ZatcaReportingService::kDefaultGatewayHost : host;
    _zatcaReporting = [this, gateway] { return std::make_unique<ZatcaReportingService>(zatcaInvoices(), gateway); };
}

bool DatabaseService::holdsZatcaCredentials() const {
    return device && device->zatcaCertificate && !device->zatcaCertificate->isEmpty() && device->zatcaPrivateKey &&
           !device->zatcaPrivateKey->isEmpty();
}

ZatcaDocumentToSign DatabaseService::documentToSign(const Sell& sale) {
    std::optional<QString> referencedNo;
    if (refersToSale(sale) && sale.invoiceId) {
        if (const auto original = salesHelper->findSale(*sale.invoiceId)) referencedNo = original->invoiceNo;
    }
    return {sale, referencedNo, sale.address.value_or(QString())};
}

std::vector<ZatcaDocumentToSign> DatabaseService::takeZatcaBacklog(const QSet<QString>& besides) {
    std::vector<ZatcaDocumentToSign> backlog;
    if (_zatcaBacklogTaken) return backlog;
    _zatcaBacklogTaken = true;
    zatcaInvoices();  // its table exists
    // The documents the retry sweep would sign at their report, in its order.
    const std::vector<Json> rows = database().query(
        "SELECT s.id FROM sales s LEFT JOIN zatca_einvoices e ON e.saleId = s.id WHERE e.saleId IS NULL"
        " AND s.status = 'closed' AND (s.zatcaStatus IS NULL OR s.zatcaStatus = 'Server Error')"
        " ORDER BY s.createdAt ASC, s.rowid ASC");
    for (const Json& row : rows) {
        const QString id = qstr(row["id"]);
        if (besides.contains(id)) continue;
        if (const auto sale = salesHelper->findSale(id)) backlog.push_back(documentToSign(*sale));
    }
    if (!backlog.empty())
        databaseConsole(QStringLiteral("[ZATCA] %1 stored document(s) without an e-invoice signed first").arg(backlog.size()));
    return backlog;
}

void DatabaseService::prepareZatcaInvoice(const Sell& sale) {
    if (!holdsZatcaCredentials() || !sale.id || !_zatcaOwnInvoices) return;
    try {
        for (const ZatcaDocumentToSign& earlier : takeZatcaBacklog({*sale.id})) {
            try {
                zatcaInvoices().obtain(earlier.document, *device, earlier.referencedInvoiceNo, earlier.customerAddress);
            } catch (const std::exception& e) {
                appLogError(QStringLiteral("zatca.prepareInvoice"),
                            QString::fromUtf8(e.what()) + QStringLiteral(" (invoiceNo=%1)").arg(earlier.document.invoiceNo));
            }
        }
        const ZatcaDocumentToSign document = documentToSign(sale);
        zatcaInvoices().obtain(sale, *device, document.referencedInvoiceNo, document.customerAddress);
    } catch (const std::exception& e) {
        appLogError(QStringLiteral("zatca.prepareInvoice"),
                    QString::fromUtf8(e.what()) + QStringLiteral(" (invoiceNo=%1)").arg(sale.invoiceNo));
    }
}

QFuture<void> DatabaseService::prepareZatcaInvoices(const std::vector<Sell>& sales) {
    if (!holdsZatcaCredentials() || !_zatcaOwnInvoices || sales.empty()) return QtFuture::makeReadyFuture();
    // What the signing thread works from is copied here, on the loop.
    ZatcaSigning batch;
    QSet<QString> ids;
    for (const Sell& sale : sales) {
        if (sale.id) ids.insert(*sale.id);
    }
    batch.documents = takeZatcaBacklog(ids);
    for (const Sell& sale : sales) {
        if (sale.id) batch.documents.push_back(documentToSign(sale));
    }
    batch.done = std::make_shared<QPromise<void>>();
    batch.done->start();
    QFuture<void> done = batch.done->future();
    _zatcaSigningQueue.push_back(std::move(batch));
    if (!_zatcaSigningBusy) startZatcaSigning();
    return done;
}

// The batches handed over while the thread signs are signed together next, in the order they came:
// one transaction for all, however many commits of sales they come from.
void DatabaseService::startZatcaSigning() {
    std::vector<ZatcaSigning> batches = std::exchange(_zatcaSigningQueue, {});
    if (batches.empty()) return;
    _zatcaSigningBusy = true;
    std::vector<ZatcaDocumentToSign> documents;
    QHash<QString, QString> numbers;
    for (const ZatcaSigning& batch : batches) {
        for (const ZatcaDocumentToSign& d : batch.documents) {
            documents.push_back(d);
            numbers.insert(d.document.id.value_or(QString()), d.document.invoiceNo);
        }
    }
    zatcaInvoices();  // the table exists before the thread's first batch
    if (!_zatcaSigner) _zatcaSigner = std::make_unique<DatabaseReaders>(database().path(), 1);
    if (!_zatcaSigners) _zatcaSigners = std::make_shared<ZatcaSigners>();
    auto signing = _zatcaSigner->runWriting<QHash<QString, QString>>(
        [documents = std::move(documents), device = *device, signers = _zatcaSigners](SqliteDatabase& db) {
            return ZatcaEInvoiceStore(db).obtainAll(documents, device, signers->manager, signers->pool);
        });
    // Back on the loop: failures are logged, the sales handed back, and what came meanwhile signed.
    auto finished = [this, alive = std::weak_ptr<int>(_zatcaSigningAlive), batches](const QString& failure,
                                                                                   const QHash<QString, QString>& failures,
                                                                                   const QHash<QString, QString>& numbers) {
        if (!failure.isEmpty()) appLogError(QStringLiteral("zatca.prepareInvoice"), failure);
        for (auto it = failures.cbegin(); it != failures.cend(); ++it)
            appLogError(QStringLiteral("zatca.prepareInvoice"), it.value() + QStringLiteral(" (invoiceNo=%1)").arg(numbers.value(it.key())));
        for (const ZatcaSigning& batch : batches) batch.done->finish();
        if (alive.expired()) return;
        _zatcaSigningBusy = false;
        startZatcaSigning();
    };
    signing
        .then(QCoreApplication::instance(),
              [finished, numbers](const QHash<QString, QString>& failures) { finished({}, failures, numbers); })
        .onFailed(QCoreApplication::instance(), [finished](const std::exception& e) {
            finished(QString::fromUtf8(e.what()), {}, {});
        })
        .onFailed(QCoreApplication::instance(), [finished] { finished(QStringLiteral("the signing failed"), {}, {}); });
}

QCoro::Task<void> DatabaseService::reportSaleToZatca(Sell sale) {
    QCoro::Task<std::optional<ZatcaReportResult>> report = reportStoredSale(std::move(sale), QStringLiteral("zatca.reportSale"));
    co_await report;
}

QCoro::Task<std::optional<ZatcaReportResult>> DatabaseService::reportStoredSale(Sell sale, QString logTag) {
    // A replaced installation's numbers belong to the one that replaced it: nothing goes out.
    if (!holdsZatcaCredentials() || syncService().recoveryUnfinished() || syncService().installationReplaced()) co_return std::nullopt;
    const QString id = sale.id.value_or(QString());
    QString invoiceNo = sale.invoiceNo;
    if (!_zatcaReporting) {
        // The document keeps no outcome, so the retry sweep reports it once a client exists.
        databaseConsole(QStringLiteral("[ZATCA Auto] no gateway client; %1 left for the retry sweep").arg(invoiceNo));
        co_return std::nullopt;
    }
    // Two reports of one document at once would sign it twice with the same counter.
    if (id.isEmpty() || _zatcaReportsInFlight.contains(id)) co_return std::nullopt;
    if (_zatcaOwnInvoices && zatcaInvoices().waitsBehindEarlier(id)) {
        // The gateway takes the chain in order: this one joins the queue behind the older ones,
        // and the sweep is asked to send them now.
        databaseConsole(QStringLiteral("[ZATCA Auto] %1 waits behind older unreported documents").arg(invoiceNo));
        if (ZatcaRetryService* retry = syncService().zatcaRetry()) retry->requestPass();
        co_return std::nullopt;
    }
    _zatcaReportsInFlight.insert(id);
    std::optional<ZatcaReportResult> outcome;
    bool resendEarlier = false;
    try {
        // The number goes to the tax gateway only once it is the shop's: it is never changed after.
        QCoro::Task<bool> claimed = syncService().claimSaleNumber(id);
        if (!co_await claimed) {
            databaseConsole(QStringLiteral("[ZATCA Auto] %1 waits until the cloud has taken its number").arg(invoiceNo));
            _zatcaReportsInFlight.remove(id);
            co_return std::nullopt;
        }
        // Renumbered while it was claimed: the report carries the number the shop knows it by.
        if (const auto current = salesHelper->findSale(id)) sale.invoiceNo = invoiceNo = current->invoiceNo;
        std::optional<QString> referencedNo;
        if (refersToSale(sale) && sale.invoiceId) {
            if (const auto original = salesHelper->findSale(*sale.invoiceId)) referencedNo = original->invoiceNo;
        }
        if (refersToSale(sale) && sale.invoiceId && !referencedNo) {
            // A note must name the invoice it corrects; without it the gateway could only refuse it.
            const QStringList why{QStringLiteral("Referenced sale %1 not found").arg(*sale.invoiceId)};
            salesHelper->updateSaleZatcaStatus(id, QStringLiteral("ERROR"), std::nullopt, std::nullopt, jsonList(why),
                                               std::nullopt);
            if (_zatcaOwnInvoices) zatcaInvoices().noteOutcome(id, false, true);
            appLogError(logTag, QStringLiteral("invoiceNo=%1 status=ERROR errors=%2").arg(invoiceNo, bracketed(why)));
            _zatcaReportsInFlight.remove(id);
            co_return ZatcaReportResult{QStringLiteral("ERROR"), {}, {}, why, {}};
        }
        std::unique_ptr<ZatcaReportingClient> client = _zatcaReporting();
        if (!client) throw std::runtime_error("no e-invoice gateway client");
        const std::optional<QString> address = sale.address;
        QCoro::Task<ZatcaReportResult> sent = client->reportSale(sale, *device, referencedNo, address);
        ZatcaReportResult result = co_await sent;
        const bool wasSettled = _zatcaOwnInvoices && [&] {
            const auto e = zatcaInvoices().find(id);
            return e && e->settled;
        }();
        // Once refused for its own content, a document's later refusals are its own too.
        if (wasSettled) result.retry = false;
        const bool refusedForOrder = result.retry && result.status != QLatin1String("Server Error") && !result.isSuccess();
        // A document refused for the chain's order waits its turn again, the gateway's words kept.
        salesHelper->updateSaleZatcaStatus(id, refusedForOrder ? std::optional<QString>() : result.status,
                                           result.invoiceHash, result.uuid, jsonList(result.errors),
                                           jsonList(result.warnings));
        // The cloud's record of the document carries the verdict and its e-invoice too.
        database().execute("UPDATE sales SET syncStatus = 0 WHERE id = ?", Json::array({id.toStdString()}));
        queue(QStringLiteral("sales"), id, SyncService::kUpdate);
        if (_zatcaOwnInvoices) {
            const bool judged = result.isSuccess() || (!result.retry && result.status != QLatin1String("Server Error"));
            zatcaInvoices().noteOutcome(id, true, judged);
            // The gateway lacks the link before this one (lost, or never kept): that document goes
            // again first, or this one would be refused for the chain for good.
            if (refusedForOrder) {
                if (const auto earlier = zatcaInvoices().reopenEarlierLink(id)) {
                    databaseConsole(QStringLiteral("[ZATCA Auto] the gateway misses the document before %1; it is sent again")
                                        .arg(invoiceNo));
                    salesHelper->updateSaleZatcaStatus(*earlier, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                       std::nullopt);
                    database().execute("UPDATE sales SET syncStatus = 0 WHERE id = ?", Json::array({earlier->toStdString()}));
                    queue(QStringLiteral("sales"), *earlier, SyncService::kUpdate);
                    resendEarlier = true;
                }
            }
        }
        outcome = result;
        // The cloud shows each sale's gateway status; its failure is printed there and changes nothing here.
        QCoro::Task<bool> forwarded = syncService().reportZatca(invoiceNo, result.status, result.invoiceHash, result.uuid,
                                                                result.errors, result.warnings);
        co_await forwarded;
        if (result.status != QLatin1String("PASS")) {
            appLogError(logTag, QStringLiteral("invoiceNo=%1 status=%2 errors=%3 warnings=%4")
                                    .arg(invoiceNo, result.status, bracketed(result.errors), bracketed(result.warnings)));
        }
    } catch (const std::exception& e) {
        const QString what = QString::fromUtf8(e.what());
        databaseConsole(QStringLiteral("[ZATCA Auto] Reporting failed for %1: %2").arg(invoiceNo, what));
        appLogError(logTag, QStringLiteral("%1 (invoiceNo=%2)").arg(what, invoiceNo));
    }
    _zatcaReportsInFlight.remove(id);
    if (outcome && outcome->isSuccess())
        if (ZatcaRetryService* retry = syncService().zatcaRetry()) retry->reportGotThrough();
    if (resendEarlier)
        if (ZatcaRetryService* retry = syncService().zatcaRetry()) retry->requestPass();
    co_return outcome;
}

}  // namespace korvi
