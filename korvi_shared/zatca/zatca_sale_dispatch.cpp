#include "korvi_shared/zatca/zatca_sale_dispatch.h"

#include "korvi_shared/database/database_console.h"
#include "korvi_shared/sales/sales_helper.h"
#include "korvi_shared/sync/sync_service.h"
#include "korvi_shared/database/database_worker.h"
#include "korvi_shared/zatca/zatca_group_signing.h"
#include "korvi_shared/zatca/zatca_manager.h"
#include "korvi_shared/zatca/zatca_reporting_service.h"
#include "korvi_shared/zatca/zatca_retry_service.h"
#include "korvi_shared/zatca/zatca_sale_document.h"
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

// A return or a note: its e-invoice names the invoice it refers to.
bool refersToSale(const Sell& sale) { return ZatcaSaleDocument::isNote(sale.type); }

}  // namespace

ZatcaSaleDispatch::ZatcaSaleDispatch(Parts parts) : _parts(std::move(parts)) {}

ZatcaSaleDispatch::~ZatcaSaleDispatch() = default;

ZatcaEInvoiceStore& ZatcaSaleDispatch::invoices() {
    if (!_invoices) _invoices = std::make_unique<ZatcaEInvoiceStore>(_parts.database());
    return *_invoices;
}

void ZatcaSaleDispatch::useGateway(const QString& host) {
    _ownInvoices = true;
    _gatewayHost = host.isEmpty() ? ZatcaReportingService::kDefaultGatewayHost : host;
    const QString gateway = host.isEmpty() ? ZatcaReportingService::kDefaultGatewayHost : host;
    _reporting = [this, gateway] { return std::make_unique<ZatcaReportingService>(invoices(), gateway); };
}

bool ZatcaSaleDispatch::holdsCredentials() const {
    const std::optional<Device>& device = _parts.device;
    return device && device->zatcaCertificate && !device->zatcaCertificate->isEmpty() && device->zatcaPrivateKey &&
           !device->zatcaPrivateKey->isEmpty();
}

ZatcaDocumentToSign ZatcaSaleDispatch::documentToSign(const Sell& sale) {
    std::optional<QString> referencedNo;
    if (refersToSale(sale) && sale.invoiceId) {
        if (const auto original = _parts.sales().findSale(*sale.invoiceId)) referencedNo = original->invoiceNo;
    }
    return {sale, referencedNo, sale.address.value_or(QString())};
}

std::vector<ZatcaDocumentToSign> ZatcaSaleDispatch::takeBacklog(const QSet<QString>& besides) {
    std::vector<ZatcaDocumentToSign> backlog;
    if (_backlogTaken) return backlog;
    _backlogTaken = true;
    invoices();  // its table exists
    // The documents the retry sweep would sign at their report, in its order.
    const std::vector<Json> rows = _parts.database().query(
        "SELECT s.id FROM sales s LEFT JOIN zatca_einvoices e ON e.saleId = s.id WHERE e.saleId IS NULL"
        " AND s.status = 'closed' AND (s.zatcaStatus IS NULL OR s.zatcaStatus = 'Server Error')"
        " ORDER BY s.createdAt ASC, s.rowid ASC");
    for (const Json& row : rows) {
        const QString id = qstr(row["id"]);
        if (besides.contains(id)) continue;
        if (const auto sale = _parts.sales().findSale(id)) backlog.push_back(documentToSign(*sale));
    }
    if (!backlog.empty())
        databaseConsole(QStringLiteral("[ZATCA] %1 stored document(s) without an e-invoice signed first").arg(backlog.size()));
    return backlog;
}

void ZatcaSaleDispatch::prepareInvoice(const Sell& sale) {
    if (!holdsCredentials() || !sale.id || !_ownInvoices) return;
    try {
        for (const ZatcaDocumentToSign& earlier : takeBacklog({*sale.id})) {
            try {
                invoices().obtain(earlier.document, *_parts.device, earlier.referencedInvoiceNo, earlier.customerAddress);
            } catch (const std::exception& e) {
                appLogError(QStringLiteral("zatca.prepareInvoice"),
                            QString::fromUtf8(e.what()) + QStringLiteral(" (invoiceNo=%1)").arg(earlier.document.invoiceNo));
            }
        }
        const ZatcaDocumentToSign document = documentToSign(sale);
        invoices().obtain(sale, *_parts.device, document.referencedInvoiceNo, document.customerAddress);
    } catch (const std::exception& e) {
        appLogError(QStringLiteral("zatca.prepareInvoice"),
                    QString::fromUtf8(e.what()) + QStringLiteral(" (invoiceNo=%1)").arg(sale.invoiceNo));
    }
}

QFuture<void> ZatcaSaleDispatch::prepareInvoices(const std::vector<Sell>& sales) {
    if (!holdsCredentials() || !_ownInvoices || sales.empty()) return QtFuture::makeReadyFuture();
    // What the signing thread works from is copied here, on the loop.
    Signing batch;
    QSet<QString> ids;
    for (const Sell& sale : sales) {
        if (sale.id) ids.insert(*sale.id);
    }
    batch.documents = takeBacklog(ids);
    for (const Sell& sale : sales) {
        if (sale.id) batch.documents.push_back(documentToSign(sale));
    }
    batch.done = std::make_shared<QPromise<void>>();
    batch.done->start();
    QFuture<void> done = batch.done->future();
    _signingQueue.push_back(std::move(batch));
    if (!_signingBusy) startSigning();
    return done;
}

std::shared_ptr<SaleGroupSigning> ZatcaSaleDispatch::groupSigning() {
    // Batches still to sign after their commit go first: the chain keeps the order of the commits.
    if (!holdsCredentials() || !_ownInvoices || _signingBusy || !_signingQueue.empty()) return nullptr;
    invoices();  // its table exists before the writer's thread reads it
    if (!_signers) _signers = std::make_shared<ZatcaSigners>();
    std::vector<ZatcaDocumentToSign> backlog = takeBacklog({});
    // Not kept by the group: the next signing takes them again, first.
    auto giveBack = [this, alive = std::weak_ptr<int>(_signingAlive)] {
        if (!alive.expired()) _backlogTaken = false;
    };
    return std::make_shared<ZatcaGroupSigning>(*_parts.device, _signers, std::move(backlog), std::move(giveBack));
}

// The batches handed over while the thread signs are signed together next, in the order they came:
// one transaction for all, however many commits of sales they come from.
void ZatcaSaleDispatch::startSigning() {
    std::vector<Signing> batches = std::exchange(_signingQueue, {});
    if (batches.empty()) return;
    _signingBusy = true;
    std::vector<ZatcaDocumentToSign> documents;
    QHash<QString, QString> numbers;
    for (const Signing& batch : batches) {
        for (const ZatcaDocumentToSign& d : batch.documents) {
            documents.push_back(d);
            numbers.insert(d.document.id.value_or(QString()), d.document.invoiceNo);
        }
    }
    invoices();  // the table exists before the thread's first batch
    if (!_signer) _signer = std::make_unique<DatabaseReaders>(_parts.database().path(), 1);
    if (!_signers) _signers = std::make_shared<ZatcaSigners>();
    // The e-invoices are stored over the sales writer's connection, between its groups, where the
    // writer has one.
    std::shared_ptr<WritingLine> storeOn = _parts.sales().writerLine();
    auto signing = _signer->runWriting<QHash<QString, QString>>(
        [documents = std::move(documents), device = *_parts.device, signers = _signers, storeOn](SqliteDatabase& db) {
            return ZatcaEInvoiceStore(db).obtainAll(documents, device, signers->manager, signers->pool, storeOn.get());
        });
    // Back on the loop: failures are logged, the sales handed back, and what came meanwhile signed.
    auto finished = [this, alive = std::weak_ptr<int>(_signingAlive), batches](const QString& failure,
                                                                              const QHash<QString, QString>& failures,
                                                                              const QHash<QString, QString>& numbers) {
        if (!failure.isEmpty()) appLogError(QStringLiteral("zatca.prepareInvoice"), failure);
        for (auto it = failures.cbegin(); it != failures.cend(); ++it)
            appLogError(QStringLiteral("zatca.prepareInvoice"), it.value() + QStringLiteral(" (invoiceNo=%1)").arg(numbers.value(it.key())));
        for (const Signing& batch : batches) batch.done->finish();
        if (alive.expired()) return;
        _signingBusy = false;
        startSigning();
    };
    signing
        .then(QCoreApplication::instance(),
              [finished, numbers](const QHash<QString, QString>& failures) { finished({}, failures, numbers); })
        .onFailed(QCoreApplication::instance(), [finished](const std::exception& e) {
            finished(QString::fromUtf8(e.what()), {}, {});
        })
        .onFailed(QCoreApplication::instance(), [finished] { finished(QStringLiteral("the signing failed"), {}, {}); });
}

QCoro::Task<void> ZatcaSaleDispatch::reportSale(Sell sale) {
    QCoro::Task<std::optional<ZatcaReportResult>> report = reportStoredSale(std::move(sale), QStringLiteral("zatca.reportSale"));
    co_await report;
}

QCoro::Task<std::optional<ZatcaReportResult>> ZatcaSaleDispatch::reportStoredSale(Sell sale, QString logTag) {
    // A replaced installation's numbers belong to the one that replaced it: nothing goes out.
    if (!holdsCredentials() || _parts.sync().recoveryUnfinished() || _parts.sync().installationReplaced()) co_return std::nullopt;
    const QString id = sale.id.value_or(QString());
    QString invoiceNo = sale.invoiceNo;
    if (!_reporting) {
        // The document keeps no outcome, so the retry sweep reports it once a client exists.
        databaseConsole(QStringLiteral("[ZATCA Auto] no gateway client; %1 left for the retry sweep").arg(invoiceNo));
        co_return std::nullopt;
    }
    // Two reports of one document at once would sign it twice with the same counter.
    if (id.isEmpty() || _reportsInFlight.contains(id)) co_return std::nullopt;
    if (_ownInvoices && invoices().waitsBehindEarlier(id)) {
        // The gateway takes the chain in order: this one joins the queue behind the older ones,
        // and the sweep is asked to send them now.
        databaseConsole(QStringLiteral("[ZATCA Auto] %1 waits behind older unreported documents").arg(invoiceNo));
        if (ZatcaRetryService* retry = _parts.sync().zatcaRetry()) retry->requestPass();
        co_return std::nullopt;
    }
    _reportsInFlight.insert(id);
    std::optional<ZatcaReportResult> outcome;
    bool resendEarlier = false;
    try {
        // The number goes to the tax gateway only once it is the shop's: it is never changed after.
        QCoro::Task<bool> claimed = _parts.sync().claimSaleNumber(id);
        if (!co_await claimed) {
            databaseConsole(QStringLiteral("[ZATCA Auto] %1 waits until the cloud has taken its number").arg(invoiceNo));
            _reportsInFlight.remove(id);
            co_return std::nullopt;
        }
        // Renumbered while it was claimed: the report carries the number the shop knows it by.
        if (const auto current = _parts.sales().findSale(id)) sale.invoiceNo = invoiceNo = current->invoiceNo;
        std::optional<QString> referencedNo;
        if (refersToSale(sale) && sale.invoiceId) {
            if (const auto original = _parts.sales().findSale(*sale.invoiceId)) referencedNo = original->invoiceNo;
        }
        if (refersToSale(sale) && sale.invoiceId && !referencedNo) {
            // A note must name the invoice it corrects; without it the gateway could only refuse it.
            const QStringList why{QStringLiteral("Referenced sale %1 not found").arg(*sale.invoiceId)};
            _parts.sales().updateSaleZatcaStatus(id, QStringLiteral("ERROR"), std::nullopt, std::nullopt, jsonList(why),
                                               std::nullopt);
            if (_ownInvoices) invoices().noteOutcome(id, false, true);
            appLogError(logTag, QStringLiteral("invoiceNo=%1 status=ERROR errors=%2").arg(invoiceNo, bracketed(why)));
            _reportsInFlight.remove(id);
            co_return ZatcaReportResult{QStringLiteral("ERROR"), {}, {}, why, {}};
        }
        std::unique_ptr<ZatcaReportingClient> client = _reporting();
        if (!client) throw std::runtime_error("no e-invoice gateway client");
        const std::optional<QString> address = sale.address;
        QCoro::Task<ZatcaReportResult> sent = client->reportSale(sale, *_parts.device, referencedNo, address);
        ZatcaReportResult result = co_await sent;
        const bool wasSettled = _ownInvoices && [&] {
            const auto e = invoices().find(id);
            return e && e->settled;
        }();
        // Once refused for its own content, a document's later refusals are its own too.
        if (wasSettled) result.retry = false;
        const bool refusedForOrder = result.retry && result.status != QLatin1String("Server Error") && !result.isSuccess();
        // A document refused for the chain's order waits its turn again, the gateway's words kept.
        _parts.sales().updateSaleZatcaStatus(id, refusedForOrder ? std::optional<QString>() : result.status,
                                           result.invoiceHash, result.uuid, jsonList(result.errors),
                                           jsonList(result.warnings));
        // The cloud's record of the document carries the verdict and its e-invoice too.
        _parts.database().execute("UPDATE sales SET syncStatus = 0 WHERE id = ?", Json::array({id.toStdString()}));
        _parts.queue(QStringLiteral("sales"), id, SyncService::kUpdate);
        if (_ownInvoices) {
            const bool judged = result.isSuccess() || (!result.retry && result.status != QLatin1String("Server Error"));
            invoices().noteOutcome(id, true, judged);
            // The gateway lacks the link before this one (lost, or never kept): that document goes
            // again first, or this one would be refused for the chain for good.
            if (refusedForOrder) {
                if (const auto earlier = invoices().reopenEarlierLink(id)) {
                    databaseConsole(QStringLiteral("[ZATCA Auto] the gateway misses the document before %1; it is sent again")
                                        .arg(invoiceNo));
                    _parts.sales().updateSaleZatcaStatus(*earlier, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                       std::nullopt);
                    _parts.database().execute("UPDATE sales SET syncStatus = 0 WHERE id = ?", Json::array({earlier->toStdString()}));
                    _parts.queue(QStringLiteral("sales"), *earlier, SyncService::kUpdate);
                    resendEarlier = true;
                }
            }
        }
        outcome = result;
        // The cloud shows each sale's gateway status; its failure is printed there and changes nothing here.
        QCoro::Task<bool> forwarded = _parts.sync().reportZatca(invoiceNo, result.status, result.invoiceHash, result.uuid,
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
    _reportsInFlight.remove(id);
    if (outcome && outcome->isSuccess())
        if (ZatcaRetryService* retry = _parts.sync().zatcaRetry()) retry->reportGotThrough();
    if (resendEarlier)
        if (ZatcaRetryService* retry = _parts.sync().zatcaRetry()) retry->requestPass();
    co_return outcome;
}

}  // namespace korvi
