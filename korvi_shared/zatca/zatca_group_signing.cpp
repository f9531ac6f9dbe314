/*
 * Signs e-invoices on a thread of its own while the sales writer is still storing the group, then
 * writes them over the writer's connection. begin takes the chain and starts the thread, add feeds
 * it, store waits for it and inserts the links, end lets the chain go, and finished reports the
 * outcome. The mutex guards just the waiting documents and the ending flag; the results belong to
 * the thread until it is joined.
 */
#include "korvi_shared/zatca/zatca_group_signing.h"

#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/utils/app_log.h"
#include "korvi_shared/zatca/zatca_sale_document.h"

#include <exception>
#include <utility>

namespace korvi {

ZatcaGroupSigning::ZatcaGroupSigning(Device device, std::shared_ptr<ZatcaSigners> signers,
                                     std::vector<ZatcaDocumentToSign> backlog, std::function<void()> giveBack)
    : _device(std::move(device)), _signers(std::move(signers)), _backlog(std::move(backlog)), _giveBack(std::move(giveBack)) {}

// Destroying a joinable std::thread terminates the process, so a group abandoned halfway still has
// its thread joined here.
ZatcaGroupSigning::~ZatcaGroupSigning() { stopThread(); }

bool ZatcaGroupSigning::begin(SqliteDatabase& db) {
    _chain = ZatcaEInvoiceStore::tryHoldChain();
    if (!_chain.owns_lock()) return false;
    try {
        ZatcaEInvoiceStore store(db, ZatcaEInvoiceStore::AlreadyMade{});
        _head = store.head(_device);
        std::vector<ZatcaDocumentToSign> first;
        for (ZatcaDocumentToSign& document : _backlog) {
            const QString id = document.document.id.value_or(QString());
            // A backlog document may have got its e-invoice since it was queued; signing it again
            // would give it a second link.
            if (id.isEmpty() || store.find(id)) continue;
            document.corrected = store.correctedOf(document.document);
            _numbers.insert(id, document.document.invoiceNo);
            first.push_back(document);
        }
        _waiting = std::move(first);
        // Started last: the head and first batch are written without the lock because no thread
        // reads them yet, and a throw before this leaves nothing to join.
        _thread = std::thread([this] { hashAndSign(); });
    } catch (const std::exception& e) {
        _storeFailure = QString::fromUtf8(e.what());
        _chain.unlock();
        return false;
    }
    return true;
}

void ZatcaGroupSigning::add(SqliteDatabase& db, const Sell& stored) {
    // A joinable thread doubles as the sign that begin succeeded; otherwise the sale is passed
    // over here.
    if (!_thread.joinable() || !stored.id) return;
    ZatcaDocumentToSign document{stored, std::nullopt, stored.address.value_or(QString())};
    // What a return or note names is read over the writer's connection: the invoice may be of this group.
    if (ZatcaSaleDocument::isNote(stored.type) && stored.invoiceId) {
        const std::vector<Json> rows = db.cached("SELECT invoiceNo FROM sales WHERE id = ?").all(Json::array({stored.invoiceId->toStdString()}));
        if (!rows.empty() && rows.front()["invoiceNo"].is_string()) document.referencedInvoiceNo = qstr(rows.front()["invoiceNo"]);
    }
    document.corrected = ZatcaEInvoiceStore(db, ZatcaEInvoiceStore::AlreadyMade{}).correctedOf(stored);
    _numbers.insert(*stored.id, stored.invoiceNo);
    {
        std::lock_guard lock(_mutex);
        _waiting.push_back(std::move(document));
    }
    _wake.notify_one();
}

void ZatcaGroupSigning::hashAndSign() {
    ZatcaChainHead next = _head;
    std::unique_lock lock(_mutex);
    for (;;) {
        _wake.wait(lock, [&] { return _ending || !_waiting.empty(); });
        // Empty here means ending, so documents still waiting when the end is announced are signed
        // before the thread leaves.
        if (_waiting.empty()) return;
        std::vector<ZatcaDocumentToSign> batch = std::exchange(_waiting, {});
        lock.unlock();
        try {
            // Hashed one after another, each on top of the one before; what came meanwhile is the
            // next batch, hashed while this one is signed would only wait for the pool.
            std::vector<ZatcaDocumentToSign> hashed;
            // `next` carries over to the following batch: from counter 7, three documents take 7,
            // 8 and 9 and the next batch starts at 10. Should 8 then be refused, keepSigned makes
            // 9 again as 8.
            std::vector<SignedLink> links =
                ZatcaEInvoiceStore::prepareInOrder(std::move(batch), next, _device, _signers->manager, _failures, hashed);
            std::vector<QString> refused = ZatcaEInvoiceStore::signSideBySide(links, _device, _signers->pool);
            // The three lists must stay in step, since keepSigned matches link, document and
            // refusal by place.
            for (size_t i = 0; i < links.size(); ++i) {
                _links.push_back(std::move(links[i]));
                _documents.push_back(std::move(hashed[i]));
                _refused.push_back(std::move(refused[i]));
            }
        } catch (const std::exception& e) {
            // An exception leaving the thread would end the process, so it is kept as text for
            // store to report.
            _broken = QString::fromUtf8(e.what());
        } catch (...) {
            _broken = QStringLiteral("the signing failed");
        }
        lock.lock();
        if (!_broken.isEmpty()) return;
    }
}

void ZatcaGroupSigning::allAdded() {
    {
        // Set under the lock, or the thread could miss the wake-up between testing its condition
        // and going to sleep.
        std::lock_guard lock(_mutex);
        _ending = true;
    }
    _wake.notify_one();
}

void ZatcaGroupSigning::stopThread() {
    if (!_thread.joinable()) return;
    allAdded();
    _thread.join();
}

bool ZatcaGroupSigning::store(SqliteDatabase& db) {
    if (!_thread.joinable()) return false;
    // Joining also makes the thread's results visible here, so they are read without the lock.
    stopThread();
    if (!_broken.isEmpty()) {
        _storeFailure = _broken;
        return false;
    }
    try {
        const std::vector<SignedLink> links = ZatcaEInvoiceStore::keepSigned(std::move(_links), _refused, _documents, _device,
                                                                             _signers->manager, _signers->pool, _failures);
        // A savepoint: the links that cannot be written leave the group's sales as they are.
        db.transaction([&] {
            for (const SignedLink& link : links) ZatcaEInvoiceStore::insertOn(db, link);
            return true;
        });
        _stored = true;
    } catch (const std::exception& e) {
        _storeFailure = QString::fromUtf8(e.what());
        _failures.clear();
    }
    return _stored;
}

void ZatcaGroupSigning::end() {
    stopThread();
    // Held until the group's transaction is over: another connection can't see uncommitted links
    // and would reuse their counters. A std::mutex must be unlocked by the thread that locked it.
    if (_chain.owns_lock()) _chain.unlock();
}

void ZatcaGroupSigning::finished(bool committed) {
    const QString tag = QStringLiteral("zatca.prepareInvoice");
    if (!_storeFailure.isEmpty()) appLogError(tag, _storeFailure);
    if (committed && _stored) {
        for (auto it = _failures.cbegin(); it != _failures.cend(); ++it)
            appLogError(tag, it.value() + QStringLiteral(" (invoiceNo=%1)").arg(_numbers.value(it.key())));
    }
    // The backlog goes back whenever its links did not reach the database: chain held elsewhere,
    // signing or storing failed, or the group rolled back.
    if (!(committed && _stored) && !_backlog.empty() && _giveBack) _giveBack();
}

}  // namespace korvi
