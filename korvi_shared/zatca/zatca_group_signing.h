#pragma once
// The e-invoices of a group of sales made while the sales writer stores the group: each sale is
// hashed as the next link on a thread of its own as soon as the writer has stored it, signed on
// the signing pool meanwhile, and the links are written in the group's own transaction, so a sale
// is committed with its e-invoice or not at all.
#include "korvi_shared/device/device.h"
#include "korvi_shared/sales/sale_road_hooks.h"
#include "korvi_shared/zatca/zatca_einvoice_store.h"
#include "korvi_shared/zatca/zatca_manager.h"
#include "korvi_shared/zatca/zatca_signing_pool.h"

#include <QHash>
#include <QString>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace korvi {

// What the e-invoices are made with off the loop, kept from batch to batch (the key and
// certificate are read once): the manager that fixes the hashes in order, and the pool making
// the signatures. Used only by whoever holds the chain.
struct ZatcaSigners {
    ZatcaManager manager;
    ZatcaSigningPool pool;
};

class ZatcaGroupSigning final : public SaleGroupSigning {
public:
    // `backlog`: stored documents without an e-invoice, made first, in their order. `giveBack`
    // runs on the window's thread when the group did not keep them (they are signed later).
    ZatcaGroupSigning(Device device, std::shared_ptr<ZatcaSigners> signers, std::vector<ZatcaDocumentToSign> backlog,
                      std::function<void()> giveBack);
    ~ZatcaGroupSigning() override;

    bool begin(SqliteDatabase& db) override;
    void add(SqliteDatabase& db, const Sell& stored) override;
    void allAdded() override;
    bool store(SqliteDatabase& db) override;
    void end() override;
    bool stored() const override { return _stored; }
    // Logs what could not be signed; hands the backlog back unless the group committed it.
    void finished(bool committed) override;

    // By sale id, why its document was left without an e-invoice.
    const QHash<QString, QString>& failures() const { return _failures; }

private:
    using SignedLink = ZatcaEInvoiceStore::SignedLink;
    // The chain's thread: hashes what was added, in order, and has the pool sign each batch.
    void hashAndSign();
    void stopThread();

    Device _device;
    std::shared_ptr<ZatcaSigners> _signers;
    std::vector<ZatcaDocumentToSign> _backlog;
    std::function<void()> _giveBack;
    std::unique_lock<std::mutex> _chain;
    ZatcaChainHead _head;

    // Between the writer and the chain's thread.
    std::mutex _mutex;
    std::condition_variable _wake;
    std::vector<ZatcaDocumentToSign> _waiting;
    bool _ending = false;
    std::thread _thread;

    // The chain's thread's, read once it is joined: each link with its document and its refusal.
    std::vector<SignedLink> _links;
    std::vector<ZatcaDocumentToSign> _documents;
    std::vector<QString> _refused;
    QString _broken;  // the thread itself failed: nothing of it is kept

    QHash<QString, QString> _failures;
    QHash<QString, QString> _numbers;  // invoice numbers by sale id, for the log
    QString _storeFailure;
    bool _stored = false;
};

}  // namespace korvi
