/*
 * Keeps this device's chain of signed invoices in one table, where a row carries a counter and the
 * hash of the link before it. A link is made in two steps: prepare fixes counter, UUID and hash in
 * chain order, and finishSigning adds the signature and the QR text, which can run side by side.
 * obtain does this for one sale and obtainAll for a batch, both holding the chain mutex from
 * reading the head until the rows are stored. The other methods record what became of a document,
 * undo unsent links and carry links to and from their cloud form.
 */
#include "korvi_shared/zatca/zatca_einvoice_store.h"

#include "korvi_shared/database/database_worker.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/zatca/uuid_v1.h"
#include "korvi_shared/zatca/zatca_crypto.h"
#include "korvi_shared/zatca/zatca_manager.h"
#include "korvi_shared/zatca/zatca_sale_document.h"
#include "korvi_shared/zatca/zatca_signing_pool.h"

#include <mutex>

namespace korvi {
namespace {

// Not in the synchronised schema: the chain belongs to this device alone.
const char* const kCreateTable =
    "CREATE TABLE IF NOT EXISTS zatca_einvoices ("
    " saleId TEXT PRIMARY KEY NOT NULL, counter INTEGER NOT NULL UNIQUE, previousHash TEXT NOT NULL,"
    " uuid TEXT NOT NULL, invoiceHash TEXT NOT NULL, signedXml TEXT NOT NULL, qr TEXT NOT NULL,"
    " standard INTEGER NOT NULL, createdAt TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')),"
    " attempts INTEGER NOT NULL DEFAULT 0, settled INTEGER NOT NULL DEFAULT 0, clearedXml TEXT)";
// The documents still waiting for the gateway are few; the partial index finds them without
// walking the chain's history.
const char* const kCreateWaitingIndex =
    "CREATE INDEX IF NOT EXISTS zatca_einvoices_waiting ON zatca_einvoices(counter) WHERE settled = 0";

// Reports of other threads (none today) must not take the same link either.
std::mutex& chainMutex() {
    // One mutex for the whole process, not one for each store: two stores over the same table
    // would otherwise read the same head.
    static std::mutex m;
    return m;
}

// A missing column and a NULL both give a null QString. clearedXml depends on this, as it is NULL
// until a cleared document is kept.
QString text(const Json& row, const char* key) {
    const auto it = row.find(key);
    return it == row.end() || it->is_null() ? QString() : QString::fromStdString(it->get<std::string>());
}

// Needs a row with the table's full set of columns: the numbers are read with `at`, which throws
// when one is left out.
ZatcaEInvoice fromRow(const Json& row) {
    ZatcaEInvoice e;
    e.saleId = text(row, "saleId");
    e.counter = row.at("counter").get<qint64>();
    e.previousHash = text(row, "previousHash");
    e.uuid = text(row, "uuid");
    e.invoiceHash = text(row, "invoiceHash");
    e.signedXml = text(row, "signedXml");
    e.clearedXml = text(row, "clearedXml");
    e.qr = text(row, "qr");
    e.standard = row.at("standard").get<qint64>() != 0;
    e.attempts = int(row.at("attempts").get<qint64>());
    e.settled = row.at("settled").get<qint64>() != 0;
    return e;
}

// SQLite has no "add column if not exists", so the table is asked for its columns first.
bool hasColumn(SqliteDatabase& db, const char* column) {
    for (const Json& row : db.query("PRAGMA table_info(zatca_einvoices)"))
        if (row.at("name").get<std::string>() == column) return true;
    return false;
}

}  // namespace

ZatcaEInvoiceStore::ZatcaEInvoiceStore(SqliteDatabase& db) : _db(db) {
    // Leaves a table that exists as it is, so columns it lacks have to be added separately below.
    _db.execute(kCreateTable);
    // A table of an earlier version gets the newer columns.
    if (!hasColumn(_db, "settled")) {
        // What the gateway has judged already waits for nothing.
        _db.transaction([&] {
            // The columns and the filling of `settled` belong in one transaction: the presence of
            // `settled` is what the test above looks for, so a column added without the UPDATE
            // would not be filled on the next start.
            _db.execute("ALTER TABLE zatca_einvoices ADD COLUMN attempts INTEGER NOT NULL DEFAULT 0");
            _db.execute("ALTER TABLE zatca_einvoices ADD COLUMN settled INTEGER NOT NULL DEFAULT 0");
            _db.execute("UPDATE zatca_einvoices SET settled = 1 WHERE saleId IN (SELECT id FROM sales WHERE"
                        " zatcaStatus IN ('PASS', 'WARNING', 'ERROR'))");
            return true;
        });
    }
    if (!hasColumn(_db, "clearedXml")) _db.execute("ALTER TABLE zatca_einvoices ADD COLUMN clearedXml TEXT");
    // Has to come last, because the condition of the index names `settled`, which an older table
    // gains just above.
    _db.execute(kCreateWaitingIndex);
}

std::optional<ZatcaEInvoice> ZatcaEInvoiceStore::find(const QString& saleId) const {
    const auto row = _db.queryOne("SELECT * FROM zatca_einvoices WHERE saleId = ?", Json::array({saleId.toStdString()}));
    if (!row) return std::nullopt;
    return fromRow(*row);
}

// Fetches the one column, as a full row would bring the signed XML along. A sale without a link
// gives a null QString.
QString ZatcaEInvoiceStore::qrOf(const QString& saleId) const {
    const std::vector<Json> rows =
        _db.cached("SELECT qr FROM zatca_einvoices WHERE saleId = ?").all(Json::array({saleId.toStdString()}));
    return rows.empty() ? QString() : text(rows.front(), "qr");
}

// Gives the counter and previous hash for the next link, from the first source that has them: the
// stored chain, the hashes on the sales, the device's own previous hash, the fixed first hash. A
// last row with counter 41 gives 42 and that row's hash. To make a link from the answer, hold the
// chain mutex from this call until the row is stored, or two links could take the same counter.
ZatcaChainHead ZatcaEInvoiceStore::head(const Device& device) const {
    if (const auto last = _db.queryOne("SELECT counter, invoiceHash FROM zatca_einvoices ORDER BY counter DESC LIMIT 1"))
        return {last->at("counter").get<qint64>() + 1, text(*last, "invoiceHash")};
    // A recovered device: its documents carry the hashes the gateway saw.
    const qint64 carried =
        _db.queryValue("SELECT COUNT(*) FROM sales WHERE zatcaHash IS NOT NULL AND zatcaHash <> ''").get<qint64>();
    // With no stored links, the number of sales that carry a hash takes the place of the last
    // counter: 12 of them make the next link 13. rowid decides between sales with the same
    // creation time.
    if (carried > 0) {
        const Json latest = _db.queryValue(
            "SELECT zatcaHash FROM sales WHERE zatcaHash IS NOT NULL AND zatcaHash <> ''"
            " ORDER BY createdAt DESC, rowid DESC LIMIT 1");
        return {carried + 1, QString::fromStdString(latest.get<std::string>())};
    }
    return {1, device.zatcaPih && !device.zatcaPih->isEmpty() ? *device.zatcaPih : ZatcaSaleDocument::kFirstInvoiceHash};
}

namespace {

// The device's credentials and seller, held by `manager` (a no-op when it holds them already).
void holdCredentials(const Device& device, ZatcaManager& manager) {
    // The certificate is the one the security token carries.
    const std::string certificate = zatca::base64Decode(device.zatcaSecurityToken.value_or(QString()).toStdString(),
                                                        "security token");
    // Latin-1 maps each byte to one character, so the decoded bytes reach the manager unchanged in
    // value.
    manager.initializeZacta(QString::fromLatin1(certificate.data(), qsizetype(certificate.size())), device.zatcaPrivateKey,
                            ZatcaSaleDocument::sellerName(device), ZatcaSaleDocument::sellerVatNumber(device),
                            ZatcaSaleDocument::reportSupplier(device));
}

}  // namespace

// The first half of making a link: settles all that the invoice hash depends on. It stores nothing
// and does not move the head on; that is left to the caller.
ZatcaEInvoiceStore::SignedLink ZatcaEInvoiceStore::prepare(const ZatcaDocumentToSign& document, const Device& device,
                                                           const ZatcaChainHead& h, ZatcaManager& manager) {
    const Sell& sale = document.document;
    Device linked = device;
    // The invoice is built from a copy of the device that names the chain's head, so it points
    // back to the link before it and not to the previous hash the device record holds.
    linked.zatcaPih = h.previousHash;
    const QString uuid = newUuidV1();
    const auto invoice = ZatcaSaleDocument::reportInvoice(sale, linked, document.referencedInvoiceNo, document.customerAddress,
                                                          uuid, h.nextCounter, document.corrected);
    holdCredentials(device, manager);
    SignedLink link;
    link.qr = manager.prepareZatcaQr(invoice);
    ZatcaEInvoice& e = link.invoice;
    e.saleId = sale.id.value_or(QString());
    e.counter = h.nextCounter;
    e.previousHash = h.previousHash;
    e.uuid = uuid;
    e.invoiceHash = QString::fromStdString(link.qr.invoiceHash);
    e.standard = ZatcaSaleDocument::isStandard(sale, document.corrected);
    return link;
}

// The second half: signs what prepare left in `link.qr`, with the current UTC time. It reads
// neither the database nor the head, so links can be finished in any order and on several threads,
// each with a manager of its own.
void ZatcaEInvoiceStore::finishSigning(SignedLink& link, ZatcaManager& manager) {
    ZatcaManager::Signed done = manager.signPrepared(link.qr, ZatcaManager::signingTime(DateTime::nowUtc()));
    link.signedXml = std::move(done.signedXml);
    link.invoice.signedXml = QString::fromStdString(link.signedXml);
    link.invoice.qr = QString::fromStdString(done.qrText);
    // Releases the prepared input instead of carrying it until the batch is stored. A link can
    // therefore be finished once.
    link.qr = {};
}

ZatcaEInvoiceStore::SignedLink ZatcaEInvoiceStore::sign(const ZatcaDocumentToSign& document, const Device& device,
                                                        const ZatcaChainHead& h, ZatcaManager& manager) {
    SignedLink link = prepare(document, device, h, manager);
    finishSigning(link, manager);
    return link;
}

// Looks up what a note takes over from the invoice it corrects: how that was paid and which kind
// it was. A document that is not a note, or names no invoice, gets the defaults, and so does
// either part whose row is not found.
ZatcaCorrectedInvoice ZatcaEInvoiceStore::correctedOf(const Sell& note) const {
    ZatcaCorrectedInvoice c;
    if (!ZatcaSaleDocument::isNote(note.type) || !note.invoiceId) return c;
    const Json id = Json::array({note.invoiceId->toStdString()});
    if (const auto sale = _db.queryOne("SELECT type, cash, ePayment FROM sales WHERE id = ?", id)) {
        c.tender = text(*sale, "type");
        // A split sale paid one way only moved its money that way.
        const auto amount = [&](const char* key) { return sale->at(key).is_number() ? sale->at(key).get<double>() : 0.0; };
        // A Dual sale with cash 50 and ePayment 0 becomes Cash. If both are 0 this line has
        // already made it Cash, and the next one no longer applies.
        if (c.tender == QLatin1String("Dual") && !(amount("ePayment") > 0)) c.tender = QStringLiteral("Cash");
        if (c.tender == QLatin1String("Dual") && !(amount("cash") > 0)) c.tender = QStringLiteral("E-Payment");
    }
    // The kind stored when the invoice was signed, whatever its buyer's VAT number became since.
    if (const auto e = _db.queryOne("SELECT standard FROM zatca_einvoices WHERE saleId = ?", id))
        c.standard = e->at("standard").get<qint64>() != 0;
    return c;
}

// The database is a parameter so that a batch can be stored through another connection. attempts,
// settled and createdAt are left to the table's defaults, and clearedXml stays NULL.
void ZatcaEInvoiceStore::insertOn(SqliteDatabase& db, const SignedLink& link) {
    const ZatcaEInvoice& e = link.invoice;
    db.insertRow("zatca_einvoices", Json{{"saleId", e.saleId.toStdString()},
                                         {"counter", e.counter},
                                         {"previousHash", e.previousHash.toStdString()},
                                         {"uuid", e.uuid.toStdString()},
                                         {"invoiceHash", e.invoiceHash.toStdString()},
                                         {"signedXml", link.signedXml},
                                         {"qr", e.qr.toStdString()},
                                         {"standard", e.standard ? 1 : 0}});
}

ZatcaEInvoice ZatcaEInvoiceStore::obtain(const Sell& sale, const Device& device,
                                        const std::optional<QString>& referencedInvoiceNo,
                                        const QString& customerAddress) {
    const QString saleId = sale.id.value_or(QString());
    // One made before (each sale is signed after its commit, so nearly every report finds its
    // own) is read without the chain: a stored link never moves, and the signing thread may hold
    // the chain meanwhile until the sales writer has stored its batch.
    if (auto stored = find(saleId)) return *stored;
    std::lock_guard lock(chainMutex());
    // Looked up again under the lock, as another thread may have stored this sale's link between
    // the first look and the lock.
    if (auto stored = find(saleId)) return *stored;

    return _db.transaction([&] {
        // If signing throws, insert is not reached: no row is stored and the counter stays free
        // for the next sale.
        const SignedLink link = sign({sale, referencedInvoiceNo, customerAddress, correctedOf(sale)}, device, head(device),
                                     ZatcaManager::instance());
        insert(link);
        return link.invoice;
    });
}

// Does not wait, so the caller has to test the returned lock with owns_lock. The mutex is not
// recursive: a thread that holds it must let go before calling obtain, obtainAll,
// reopenEarlierLink or dropUnsentFrom, which lock it themselves.
std::unique_lock<std::mutex> ZatcaEInvoiceStore::tryHoldChain() { return std::unique_lock(chainMutex(), std::try_to_lock); }

// Finishes the links in the pool and returns one text for each link, at the same index: empty if
// it was signed, otherwise the reason it was not.
std::vector<QString> ZatcaEInvoiceStore::signSideBySide(std::vector<SignedLink>& links, const Device& device,
                                                        ZatcaSigningPool& pool) {
    std::vector<QString> refused(links.size());
    pool.forEach(links.size(), [&](size_t i, ZatcaManager& own) {
        // Caught for each link, so one refusal does not stop the others. A call touches just its
        // own entries of `links` and `refused`, so no lock is needed.
        try {
            holdCredentials(device, own);
            finishSigning(links[i], own);
        } catch (const std::exception& e) {
            refused[i] = QString::fromUtf8(e.what());
            // An empty text means signed, so an error without a message needs a text of its own.
            if (refused[i].isEmpty()) refused[i] = QStringLiteral("the document could not be signed");
        }
    });
    return refused;
}

// `links` and `hashed` grow together, so an index means the same document in both; keepSigned
// relies on this. A document that fails here is in neither, and its reason is in `failures`.
std::vector<ZatcaEInvoiceStore::SignedLink> ZatcaEInvoiceStore::prepareInOrder(std::vector<ZatcaDocumentToSign> documents,
                                                                               ZatcaChainHead& next, const Device& device,
                                                                               ZatcaManager& manager,
                                                                               QHash<QString, QString>& failures,
                                                                               std::vector<ZatcaDocumentToSign>& hashed) {
    // The counters and hashes in order, here: each hash is the next document's previous hash, and
    // none depends on a signature.
    std::vector<SignedLink> links;
    for (ZatcaDocumentToSign& document : documents) {
        try {
            links.push_back(prepare(document, device, next, manager));
            // Moved on after a success alone, so a failed document takes no counter. If the head
            // is 7 and the first document fails, the second one gets 7 and the same previous hash.
            next = after(links.back());
            hashed.push_back(std::move(document));
        } catch (const std::exception& e) {
            failures.insert(document.document.id.value_or(QString()), QString::fromUtf8(e.what()));
        }
    }
    return links;
}

// Hashes in order, signs side by side, then leaves refusals to keepSigned, which calls back here
// for the documents after a refused one. The list is at least one document shorter each time, so
// this ends. `next` is a copy, and the caller's head does not move.
std::vector<ZatcaEInvoiceStore::SignedLink> ZatcaEInvoiceStore::signInOrder(const std::vector<ZatcaDocumentToSign>& documents,
                                                                            ZatcaChainHead next, const Device& device,
                                                                            ZatcaManager& manager, ZatcaSigningPool& pool,
                                                                            QHash<QString, QString>& failures) {
    std::vector<ZatcaDocumentToSign> hashed;
    std::vector<SignedLink> links = prepareInOrder(documents, next, device, manager, failures, hashed);
    const std::vector<QString> refused = signSideBySide(links, device, pool);
    return keepSigned(std::move(links), refused, hashed, device, manager, pool, failures);
}

// Keeps the links before the first refusal and makes the later ones anew, because their previous
// hashes lead back to a document that gets no row. Given counters 5, 6, 7 and 8 with 6 refused, 5
// stays, the third document is made again as 6 and the fourth as 7.
std::vector<ZatcaEInvoiceStore::SignedLink> ZatcaEInvoiceStore::keepSigned(std::vector<SignedLink> links,
                                                                           const std::vector<QString>& refused,
                                                                           const std::vector<ZatcaDocumentToSign>& documents,
                                                                           const Device& device, ZatcaManager& manager,
                                                                           ZatcaSigningPool& pool,
                                                                           QHash<QString, QString>& failures) {
    size_t signedRun = 0;
    while (signedRun < links.size() && refused[signedRun].isEmpty()) ++signedRun;
    if (signedRun == links.size()) return links;
    failures.insert(links[signedRun].invoice.saleId, refused[signedRun]);
    // The refused link's own place in the chain, copied before the erase below removes that link.
    const ZatcaChainHead from{links[signedRun].invoice.counter, links[signedRun].invoice.previousHash};
    const std::vector<ZatcaDocumentToSign> rest(documents.begin() + qsizetype(signedRun) + 1, documents.end());
    links.erase(links.begin() + qsizetype(signedRun), links.end());
    for (SignedLink& link : signInOrder(rest, from, device, manager, pool, failures)) links.push_back(std::move(link));
    return links;
}

// Signs a batch as one stretch of the chain and returns the failures by sale id. A failed document
// gets no row, so a later batch can take it up again.
QHash<QString, QString> ZatcaEInvoiceStore::obtainAll(const std::vector<ZatcaDocumentToSign>& documents, const Device& device,
                                                      ZatcaManager& manager, ZatcaSigningPool& pool, WritingLine* storeOn) {
    QHash<QString, QString> failures;
    // Whoever else makes a link waits for the whole batch: between the head read here and the
    // rows stored below, the chain moves only through this batch.
    std::lock_guard lock(chainMutex());
    std::vector<ZatcaDocumentToSign> pending;
    for (const ZatcaDocumentToSign& document : documents) {
        const QString saleId = document.document.id.value_or(QString());
        // Skipped without an entry in the failures: a document without an id has no key to be
        // stored under, and one with a link keeps it.
        if (saleId.isEmpty() || find(saleId)) continue;
        pending.push_back(document);
        // Replaces whatever the caller set in `corrected` with what the database holds.
        pending.back().corrected = correctedOf(document.document);
    }
    if (pending.empty()) return failures;
    const std::vector<SignedLink> links = signInOrder(pending, head(device), device, manager, pool, failures);
    if (links.empty()) return failures;
    // Stored before the chain is let go: the next batch reads its head from these rows.
    const auto store = [&](SqliteDatabase& db) {
        // One transaction, so the links of the batch are committed together; each names the hash
        // of the one before.
        db.transaction([&] {
            for (const SignedLink& link : links) insertOn(db, link);
            return true;
        });
    };
    // The wait is needed: `store` refers to `links` on this stack, and the chain is let go when
    // this method returns.
    if (storeOn) storeOn->runAndWait(store);
    else store(_db);
    return failures;
}

// MAX keeps a settled document settled: 1 with a later `false` stays 1, so a late report cannot
// put it back among the waiting. The counting of attempts matters to dropUnsentFrom, which spares
// a document that has been sent.
void ZatcaEInvoiceStore::noteOutcome(const QString& saleId, bool sent, bool settled) {
    _db.execute("UPDATE zatca_einvoices SET attempts = attempts + ?, settled = MAX(settled, ?) WHERE saleId = ?",
                Json::array({sent ? 1 : 0, settled ? 1 : 0, saleId.toStdString()}));
}

// True while a link with a lower counter is unsettled and its sale is closed: if 5 still waits, 6
// is held back. Links of sales that are not closed hold nobody back. A sale without a link gives
// false, since the inner SELECT is then NULL and no counter compares as less.
bool ZatcaEInvoiceStore::waitsBehindEarlier(const QString& saleId) const {
    return _db
        .queryOne("SELECT 1 FROM zatca_einvoices e JOIN sales s ON s.id = e.saleId"
                  " WHERE e.settled = 0 AND s.status = 'closed' AND e.saleId <> ?1"
                  " AND e.counter < (SELECT counter FROM zatca_einvoices WHERE saleId = ?1) LIMIT 1",
                  Json::array({saleId.toStdString()}))
        .has_value();
}

// Puts the link just before this sale's back among the waiting and returns its sale id. An empty
// result means that nothing was changed.
std::optional<QString> ZatcaEInvoiceStore::reopenEarlierLink(const QString& saleId) {
    std::lock_guard lock(chainMutex());
    const auto own = find(saleId);
    if (!own) return std::nullopt;
    // Both the counter and the hash have to match, so a row that merely has the number before, but
    // is not the document this one points back to, is left alone.
    const auto earlier = _db.queryOne(
        "SELECT e.saleId FROM zatca_einvoices e JOIN sales s ON s.id = e.saleId"
        " WHERE e.counter = ? AND e.invoiceHash = ? AND e.settled = 1 AND s.status = 'closed'",
        Json::array({own->counter - 1, own->previousHash.toStdString()}));
    if (!earlier) return std::nullopt;
    const std::string id = earlier->at("saleId").get<std::string>();
    _db.execute("UPDATE zatca_einvoices SET settled = 0 WHERE saleId = ?", Json::array({id}));
    return QString::fromStdString(id);
}

// The keys are those keepRecovered reads back, so a change here needs the same change there. The
// sale id is not part of the form and travels beside it.
Json ZatcaEInvoiceStore::cloudForm(const ZatcaEInvoice& e) {
    Json m = Json::object();
    m["counter"] = e.counter;
    m["previousHash"] = e.previousHash.toStdString();
    m["uuid"] = e.uuid.toStdString();
    m["invoiceHash"] = e.invoiceHash.toStdString();
    m["signedXml"] = e.signedXml.toStdString();
    m["clearedXml"] = e.clearedXml.isEmpty() ? Json() : Json(e.clearedXml.toStdString());
    m["qr"] = e.qr.toStdString();
    m["standard"] = e.standard;
    m["attempts"] = e.attempts;
    m["settled"] = e.settled;
    return m;
}

// Takes back a form written by cloudForm. One without a counter of at least 1, a UUID, an invoice
// hash and the signed XML is passed over without an error, as it could not serve as a link; the
// other values fall back to empty, 0 or false.
void ZatcaEInvoiceStore::keepRecovered(const QString& saleId, const Json& form) {
    if (!form.is_object() || saleId.isEmpty()) return;
    const auto textOf = [&](const char* key) -> std::string {
        const auto it = form.find(key);
        return it != form.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    const auto it = form.find("counter");
    const qint64 counter = it != form.end() && it->is_number_integer() ? it->get<qint64>() : 0;
    if (counter < 1 || textOf("uuid").empty() || textOf("invoiceHash").empty() || textOf("signedXml").empty()) return;
    // Takes a boolean or a whole number, as the table holds these flags as 0 and 1 while cloudForm
    // writes booleans.
    const auto flag = [&](const char* key) {
        const auto f = form.find(key);
        return f != form.end() && ((f->is_boolean() && f->get<bool>()) || (f->is_number_integer() && f->get<qint64>() != 0));
    };
    const auto attempts = form.find("attempts");
    const std::string cleared = textOf("clearedXml");
    // OR IGNORE lets a row that is already here win: if the sale or the counter is taken nothing
    // is written, so recovering the same form twice has no further effect.
    _db.execute("INSERT OR IGNORE INTO zatca_einvoices (saleId, counter, previousHash, uuid, invoiceHash, signedXml, qr,"
                " standard, attempts, settled, clearedXml) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                Json::array({saleId.toStdString(), counter, textOf("previousHash"), textOf("uuid"), textOf("invoiceHash"),
                             textOf("signedXml"), textOf("qr"), flag("standard") ? 1 : 0,
                             attempts != form.end() && attempts->is_number_integer() ? attempts->get<qint64>() : 0,
                             flag("settled") ? 1 : 0, cleared.empty() ? Json() : Json(cleared)}));
}

// Removes an unsent link together with the unsent ones after it, whose previous hashes build on
// it. Their sales can then be signed again, and head goes on from the highest counter left.
void ZatcaEInvoiceStore::dropUnsentFrom(const QString& saleId) {
    std::lock_guard lock(chainMutex());
    const auto own = find(saleId);
    // A document sent even once stays, since its counter and hash have left the device.
    if (!own || own->attempts > 0) return;
    // Nothing signed after an unsent document has been sent either: each waits for the one before.
    _db.execute("DELETE FROM zatca_einvoices WHERE counter >= ? AND attempts = 0", Json::array({own->counter}));
}

// Stores the cleared document beside signedXml, which stays as it was signed. The QR text is
// replaced, so qrOf gives the new one from here on. The invoice hash is not touched, so the next
// link still points to the right value.
void ZatcaEInvoiceStore::keepCleared(const QString& saleId, const QString& clearedXml, const QString& qr) {
    _db.execute("UPDATE zatca_einvoices SET clearedXml = ?, qr = ? WHERE saleId = ?",
                Json::array({clearedXml.toStdString(), qr.toStdString(), saleId.toStdString()}));
}

}  // namespace korvi
