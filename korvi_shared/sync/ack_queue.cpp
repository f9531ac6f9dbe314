/*
 * Collects action ids and reports them to the cloud in batches. A new id goes into memory and then
 * into the table; a full batch or the timer starts flush, which posts a snapshot of the ids and
 * passes the reply to finishFlush, which drops the acknowledged ones and schedules another try for
 * the rest. _isFlushing keeps a single request out at a time. The deque holds the order of arrival
 * and _held answers whether an id is waiting, so the two must change together. Database errors are
 * logged, and the queue goes on from memory.
 */
#include "korvi_shared/sync/ack_queue.h"
#include "korvi_shared/sync/refused_records.h"

#include "korvi_shared/database/sqlite_database.h"

#include <QDateTime>
#include <QtDebug>

namespace korvi {

AckQueue::AckQueue(SqliteDatabase& db, Post post, std::shared_ptr<SyncTimers> timers)
    : _db(db), _post(std::move(post)), _timers(std::move(timers)) {}

// A flush still waiting for its reply sees the cleared flag and stops; the timer is cancelled
// because its callback captures this object.
AckQueue::~AckQueue() {
    *_alive = false;
    cancelTimer();
}

void AckQueue::append(const QString& id) {
    _actionIds.push_back(id);
    _held.insert(id);
}

void AckQueue::enqueue(const QString& actionId) {
    if (actionId.isEmpty() || _held.contains(actionId)) return;
    append(actionId);
    try {
        _db.cached("INSERT OR IGNORE INTO ack_queue (actionId, queuedAt) VALUES (?, ?)")
            .run(Json::array({actionId.toStdString(), QDateTime::currentMSecsSinceEpoch()}));
    } catch (const std::exception& e) {
        qWarning().noquote() << "[AckQueue] persist failed for" << actionId << e.what();
    }
    // With 5000 ids held, one more drops the oldest from the deque, the set and the table.
    while (_actionIds.size() > kCapacity) {
        const QString oldest = _actionIds.front();
        _actionIds.pop_front();
        _held.remove(oldest);
        qWarning().noquote() << "[AckQueue] capacity reached — dropping" << oldest;
        try {
            _db.cached("DELETE FROM ack_queue WHERE actionId = ?").run(Json::array({oldest.toStdString()}));
        } catch (const std::exception&) {
        }
    }
    if (_actionIds.size() >= kBatchSize) {
        (void)flush();
    } else {
        scheduleFlush();
    }
}

void AckQueue::scheduleFlush() {
    // While a request is out, the flush that ends it schedules the next one.
    if (_isFlushing || (_flushTimer && _timers->isActive(_flushTimer))) return;
    _flushTimer = _timers->start(kFlushDelayMs, false, [this] {
        // Zeroed first, so that cancelTimer inside flush does not cancel a timer that has already
        // fired.
        _flushTimer = 0;
        (void)flush();
    });
}

void AckQueue::cancelTimer() {
    if (_flushTimer) _timers->cancel(_flushTimer);
    _flushTimer = 0;
}

QCoro::Task<void> AckQueue::flush() {
    if (_isFlushing || _actionIds.empty()) co_return;
    _isFlushing = true;
    cancelTimer();
    const std::vector<QString> snapshot(_actionIds.begin(), _actionIds.end());
    const Json body = requestBody(snapshot);
    // A copy in the coroutine's own frame, still readable after the queue is destroyed during the
    // wait.
    const std::shared_ptr<bool> alive = _alive;
    CloudReply reply;
    try {
        reply = co_await _post(body);
    } catch (const std::exception& e) {
        // Marks a failure logged here; finishFlush logs only 0 and positive codes, so it is not
        // reported twice.
        reply.status = -1;
        logFailure(QString::fromUtf8(e.what()));
    }
    if (!*alive) co_return;
    finishFlush(snapshot, reply);
}

Json AckQueue::requestBody(const std::vector<QString>& snapshot) const {
    Json ids = Json::array();
    for (const QString& id : snapshot) ids.push_back(id.toStdString());
    Json body = Json::object();
    body["actionIds"] = std::move(ids);
    // The actions the ledger refused are acknowledged with their reason: received, not applied.
    std::vector<std::pair<QString, QString>> refused;
    // If the reasons cannot be read, the ids still go out without them.
    try {
        refused = RefusedRecords::reasonsOf(_db, snapshot);
    } catch (const std::exception& e) {
        qWarning().noquote() << "[AckQueue] refusals not read:" << e.what();
    }
    if (!refused.empty()) {
        Json list = Json::array();
        for (const auto& [id, reason] : refused) list.push_back({{"actionId", id.toStdString()}, {"reason", reason.toStdString()}});
        body["refused"] = std::move(list);
    }
    return body;
}

void AckQueue::logFailure(const QString& error) { qWarning().noquote() << "[AckQueue] flush failed:" << error; }

void AckQueue::finishFlush(const std::vector<QString>& snapshot, const CloudReply& reply) {
    if (reply.status == 200) {
        const QSet<QString> sent(snapshot.begin(), snapshot.end());
        // Ids queued while the request was out are not in the snapshot and stay for the next
        // flush.
        std::erase_if(_actionIds, [&](const QString& id) { return sent.contains(id); });
        Json ids = Json::array();
        for (const QString& id : snapshot) {
            _held.remove(id);
            ids.push_back(id.toStdString());
        }
        try {
            std::string sql = "DELETE FROM ack_queue WHERE actionId IN (";
            // One placeholder for each id: three ids give "?,?,?".
            for (std::size_t i = 0; i < snapshot.size(); ++i) sql += i ? ",?" : "?";
            _db.execute(sql + ")", ids);
        } catch (const std::exception& e) {
            qWarning().noquote() << "[AckQueue] persistence cleanup failed:" << e.what();
        }
    } else if (reply.status > 0) {
        qWarning().noquote() << "[AckQueue] non-200 response:" << reply.status;
    } else if (reply.status == 0) {
        logFailure(QStringLiteral("no answer from the cloud"));
    }
    // Must come before scheduleFlush, which does nothing while a flush is marked as running.
    _isFlushing = false;
    if (!_actionIds.empty()) scheduleFlush();
}

void AckQueue::load() {
    try {
        for (const Json& row : _db.query("SELECT actionId FROM ack_queue ORDER BY queuedAt ASC")) {
            // Uses append rather than enqueue, so loading neither writes rows back nor starts a
            // flush.
            const QString id = qstr(row["actionId"]);
            if (!id.isEmpty() && !_held.contains(id)) append(id);
        }
    } catch (const std::exception& e) {
        qWarning().noquote() << "[AckQueue] init load failed:" << e.what();
    }
}

QCoro::Task<void> AckQueue::init() {
    load();
    if (!_actionIds.empty()) co_await flush();
}

void AckQueue::onSocketDisconnect() { (void)flush(); }

}  // namespace korvi
