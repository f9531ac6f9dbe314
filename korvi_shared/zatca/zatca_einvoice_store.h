#pragma once
// One e-invoice per stored sales document, kept on this device: made once (UUID, counter, previous
// hash, signed XML, hash, QR) and sent as the same bytes by every report and retry. The counter and
// previous hash form the device's chain, so making the next e-invoice is serialised.
#include "korvi_shared/device/device.h"
#include "korvi_shared/sales/sell.h"
#include "korvi_shared/zatca/zatca_manager.h"
#include "korvi_shared/zatca/zatca_sale_document.h"
#include "korvi_shared/utils/json.h"

#include <QHash>
#include <QString>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace korvi {

class SqliteDatabase;

struct ZatcaEInvoice {
    QString saleId;
    qint64 counter = 0;       // ICV
    QString previousHash;     // PIH
    QString uuid;
    QString invoiceHash;
    QString signedXml;        // UTF-8 text, as sent
    QString clearedXml;       // the gateway's cleared copy of a standard invoice, once cleared
    QString qr;               // the QR of the document of record
    bool standard = false;    // cleared (buyer with a VAT number) rather than reported
    int attempts = 0;         // reports sent to the gateway so far
    // Accepted, or refused for its own content: later documents of the chain no longer wait for it.
    bool settled = false;

    // The document of record: the cleared copy once the gateway has cleared it, else what was signed.
    const QString& recordXml() const { return clearedXml.isEmpty() ? signedXml : clearedXml; }
    bool cleared() const { return !clearedXml.isEmpty(); }
};

struct ZatcaChainHead {
    qint64 nextCounter = 1;
    QString previousHash;
};

class WritingLine;
class ZatcaManager;
class ZatcaSigningPool;

// A stored document to sign as the next link, with what its e-invoice names beside it.
struct ZatcaDocumentToSign {
    Sell document;
    std::optional<QString> referencedInvoiceNo;
    QString customerAddress;
    // Filled by the store from the invoice a note corrects.
    ZatcaCorrectedInvoice corrected;
};

class ZatcaEInvoiceStore {
public:
    // Creates the device-local table when it is missing.
    explicit ZatcaEInvoiceStore(SqliteDatabase& db);

    // The chain, held by one who makes several links over a while (the sales writer's group);
    // not held when another holds it now. Whoever else makes a link waits until it is let go.
    static std::unique_lock<std::mutex> tryHoldChain();

    std::optional<ZatcaEInvoice> find(const QString& saleId) const;
    // The QR of the document's e-invoice (its record's), without reading the rest: every sale's
    // answer carries it. Empty when there is none.
    QString qrOf(const QString& saleId) const;
    // Where the next e-invoice continues the chain: after the latest stored one; on a device with
    // none, after the latest recovered document carrying a hash (counter = how many carry one);
    // else from the device's previous hash (or the published first value) with counter 1.
    ZatcaChainHead head(const Device& device) const;
    // The document's e-invoice: the stored one, else a new one signed now as the next link.
    // Throws when the document cannot be signed (no seller name, bad key or certificate).
    ZatcaEInvoice obtain(const Sell& sale, const Device& device, const std::optional<QString>& referencedInvoiceNo,
                         const QString& customerAddress);
    // The same for documents stored together, as the next links in their order, on a thread of
    // its own with a manager of its own: the chain is held for the whole batch, the counters and
    // hashes are fixed here in order, the signatures made side by side on `pool`, and all are
    // stored in order in one short transaction, over `storeOn` when given (the sales writer's
    // connection; its failure stores none of them and is thrown). One that cannot be signed is
    // left without (and the next takes its place in the chain); why is returned, by its id.
    QHash<QString, QString> obtainAll(const std::vector<ZatcaDocumentToSign>& documents, const Device& device,
                                      ZatcaManager& manager, ZatcaSigningPool& pool, WritingLine* storeOn = nullptr);
    // The e-invoice as it travels inside its document's cloud form, under kCloudKey: the link of
    // the chain (counter, previous hash), what was sent (UUID, hash, signed XML), the cleared
    // copy and QR, and how far it got. A device that recovers the shop keeps it as it is, so the
    // document is never signed or reported again and the chain goes on after it.
    static constexpr const char* kCloudKey = "zatcaInvoice";
    static Json cloudForm(const ZatcaEInvoice& e);
    // Stores a recovered document's e-invoice unless the document or its counter has one here
    // already; a form without its counter, UUID, hash or signed XML is not a link and is left.
    void keepRecovered(const QString& saleId, const Json& cloudForm);
    // The document was renumbered before it was ever sent: its e-invoice, and the unsent ones
    // signed after it on top of its hash, go, so that each is signed again with its number.
    void dropUnsentFrom(const QString& saleId);

    // Keeps the gateway's cleared copy of the invoice, with its QR, as the document of record.
    void keepCleared(const QString& saleId, const QString& clearedXml, const QString& qr);

    // The outcome of a report: `sent` when it reached the gateway (counted), `settled` when it was
    // accepted or refused for its own content.
    void noteOutcome(const QString& saleId, bool sent, bool settled);
    // Whether a closed document made before this one in the chain still waits for the gateway: the
    // gateway takes a document only after the one before it.
    bool waitsBehindEarlier(const QString& saleId) const;
    // The gateway refused this document because it misses the link before it: the earlier
    // document, settled here, waits to be sent again ahead of it. Its id, or nothing when there is
    // no such link on this device or it already waits.
    std::optional<QString> reopenEarlierLink(const QString& saleId);

private:
    friend class ZatcaGroupSigning;
    struct AlreadyMade {};
    // Over a connection whose table is made and up to date already.
    ZatcaEInvoiceStore(SqliteDatabase& db, AlreadyMade) : _db(db) {}
    struct SignedLink {
        ZatcaEInvoice invoice;
        std::string signedXml;
        ZatcaQr qr;  // the hashed document until it is signed
    };
    // The document's link on top of `head`: its counter, UUID and hash, not yet signed.
    static SignedLink prepare(const ZatcaDocumentToSign& document, const Device& device, const ZatcaChainHead& head,
                              ZatcaManager& manager);
    // Its signature, QR and signed XML, by any manager holding the device's credentials (each
    // thread its own).
    static void finishSigning(SignedLink& link, ZatcaManager& manager);
    // The document signed on top of `head`; nothing is stored.
    static SignedLink sign(const ZatcaDocumentToSign& document, const Device& device, const ZatcaChainHead& head,
                           ZatcaManager& manager);
    static ZatcaChainHead after(const SignedLink& link) { return {link.invoice.counter + 1, link.invoice.invoiceHash}; }
    // The documents hashed as the next links on top of `next`, in order, `next` moved on past
    // them. One that cannot be hashed is left out, why kept in `failures` by its id; `hashed`
    // gets the others, each at its link's place.
    static std::vector<SignedLink> prepareInOrder(std::vector<ZatcaDocumentToSign> documents, ZatcaChainHead& next,
                                                  const Device& device, ZatcaManager& manager,
                                                  QHash<QString, QString>& failures,
                                                  std::vector<ZatcaDocumentToSign>& hashed);
    // The signatures of links hashed already, side by side on `pool`: why each one was refused,
    // empty for those signed.
    static std::vector<QString> signSideBySide(std::vector<SignedLink>& links, const Device& device, ZatcaSigningPool& pool);
    // The documents as the next links on top of `next`, in order. One that cannot be signed is
    // left out, why kept in `failures` by its id, and the next takes its place in the chain.
    static std::vector<SignedLink> signInOrder(const std::vector<ZatcaDocumentToSign>& documents, ZatcaChainHead next,
                                               const Device& device, ZatcaManager& manager, ZatcaSigningPool& pool,
                                               QHash<QString, QString>& failures);
    // `links` (each made from `documents` at the same place) as signed by signSideBySide: those
    // after the first refused one were hashed on top of it and are made again from its place.
    static std::vector<SignedLink> keepSigned(std::vector<SignedLink> links, const std::vector<QString>& refused,
                                              const std::vector<ZatcaDocumentToSign>& documents, const Device& device,
                                              ZatcaManager& manager, ZatcaSigningPool& pool,
                                              QHash<QString, QString>& failures);
    void insert(const SignedLink& link) { insertOn(_db, link); }
    static void insertOn(SqliteDatabase& db, const SignedLink& link);
    // What a note takes from the invoice it corrects: its tender and the kind it was reported as.
    ZatcaCorrectedInvoice correctedOf(const Sell& note) const;

    SqliteDatabase& _db;
};

}  // namespace korvi
