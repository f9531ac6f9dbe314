#pragma once
// The e-invoice dispatch of the stored sales documents of this device: each document's e-invoice
// made with its commit (a group's sales while the sales writer stores them) or after it (one at a
// time on the loop, or a commit's sales on a signing thread of their own), and its report to the
// tax gateway, never holding up the register, one report per document at a time, its outcome
// stored on the document.
#include "korvi_shared/device/device.h"
#include "korvi_shared/zatca/zatca_einvoice_store.h"
#include "korvi_shared/zatca/zatca_reporting.h"

#include <QFuture>
#include <QPromise>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace korvi {

class DatabaseReaders;
class SaleGroupSigning;
class SalesHelper;
class SqliteDatabase;
class SyncService;
struct ZatcaSigners;

class ZatcaSaleDispatch {
public:
    // What the dispatch works with, asked for at each use (none of them exists before the
    // database is open): the database, the loaded device, the sales, the cloud's sync, and the
    // queueing of a changed row for the cloud (whose failure changes nothing here).
    struct Parts {
        std::function<SqliteDatabase&()> database;
        std::optional<Device>& device;
        std::function<SalesHelper&()> sales;
        std::function<SyncService&()> sync;
        std::function<void(const QString& table, const QString& id, const QString& operation)> queue;
    };
    explicit ZatcaSaleDispatch(Parts parts);
    ~ZatcaSaleDispatch();
    ZatcaSaleDispatch(const ZatcaSaleDispatch&) = delete;
    ZatcaSaleDispatch& operator=(const ZatcaSaleDispatch&) = delete;

    // Reports the document through the installed gateway client, stores the outcome on it and
    // logs every failure ("zatca.reportSale"); never throws. Does nothing on a device without
    // certificate and key, or while the same document is being reported.
    QCoro::Task<void> reportSale(Sell sale);
    // The same report asked for by hand: its outcome, logged under `logTag` when not "PASS";
    // nothing when no report was made (no credentials, no client, the document already being
    // reported, or a failure, which is logged).
    QCoro::Task<std::optional<ZatcaReportResult>> reportStoredSale(Sell sale, QString logTag);
    bool isReportRunning(const QString& saleId) const { return _reportsInFlight.contains(saleId); }
    QString gatewayHost() const { return _gatewayHost; }
    void setReportingFactory(ZatcaReportingFactory factory) { _reporting = std::move(factory); }
    // Reports through the tax gateway at `host` (scheme and host; empty for the default one).
    void useGateway(const QString& host);
    // The device's e-invoices, one per document (made on first use).
    ZatcaEInvoiceStore& invoices();
    // Makes the document's e-invoice now, on a device with credentials; a failure is logged and
    // left to the report, which tries again.
    void prepareInvoice(const Sell& sale);
    // The same for the sales of one commit, signed in their order on a thread of its own (the
    // signature is most of a sale's time on the loop); the future is finished once they are
    // stored. A failure is logged and left to the report, as above.
    QFuture<void> prepareInvoices(const std::vector<Sell>& sales);
    // The same made while the sales writer stores a group, in its transaction: nothing when the
    // device signs nothing, or while batches wait to be signed after their commit.
    std::shared_ptr<SaleGroupSigning> groupSigning();

private:
    struct Signing {
        std::vector<ZatcaDocumentToSign> documents;
        std::shared_ptr<QPromise<void>> done;
    };
    void startSigning();
    // A certificate and a private key on the device: its documents are signed and reported.
    bool holdsCredentials() const;
    // The document with the number of the sale it refers to (a return's or a note's) and its address.
    ZatcaDocumentToSign documentToSign(const Sell& sale);
    // The closed, unreported documents that have no e-invoice (the program stopped between their
    // commit and their signing), in the order they were made, but for `besides`. Taken once a
    // run, before the first document the run signs, so that the counters keep the documents' order.
    std::vector<ZatcaDocumentToSign> takeBacklog(const QSet<QString>& besides);

    Parts _parts;
    ZatcaReportingFactory _reporting;
    QString _gatewayHost;
    QSet<QString> _reportsInFlight;
    std::unique_ptr<ZatcaEInvoiceStore> _invoices;
    bool _ownInvoices = false;  // the gateway client sends the store's e-invoices
    bool _backlogTaken = false;
    // The e-invoices made off the loop: one thread, so that the batches keep the chain's order.
    std::unique_ptr<DatabaseReaders> _signer;
    // What the signing thread and the writer's groups sign with. Shared with the job on its way,
    // which may outlive the dispatch at quit.
    std::shared_ptr<ZatcaSigners> _signers;
    std::vector<Signing> _signingQueue;
    bool _signingBusy = false;
    std::shared_ptr<int> _signingAlive = std::make_shared<int>(0);
};

}  // namespace korvi
