#pragma once
// Acknowledgements of pushed actions: ids are kept (in memory and in `ack_queue`, so none is lost
// when the program stops) until the cloud answers 200 to a POST /ack that carries them. Short
// bursts wait 2 s to be sent together; 20 ids go at once; at most 5000 are held.
#include "korvi_shared/sync/sync_service.h"
#include "korvi_shared/sync/sync_timers.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <deque>
#include <functional>
#include <vector>
#include <memory>
#include <QSet>

namespace korvi {

class SqliteDatabase;

class AckQueue {
public:
    static constexpr qint64 kFlushDelayMs = 2000;
    static constexpr std::size_t kBatchSize = 20;
    static constexpr std::size_t kCapacity = 5000;

    // `post` sends POST /ack with the body it is given.
    using Post = std::function<QCoro::Task<CloudReply>(Json body)>;
    AckQueue(SqliteDatabase& db, Post post, std::shared_ptr<SyncTimers> timers);
    ~AckQueue();

    void enqueue(const QString& actionId);
    QCoro::Task<void> flush();
    // Loads what an earlier run did not get acknowledged (load), and sends it (init).
    void load();
    QCoro::Task<void> init();
    void onSocketDisconnect();

    const std::deque<QString>& ids() const { return _actionIds; }
    bool isFlushing() const { return _isFlushing; }

private:
    void append(const QString& id);
    void scheduleFlush();
    void cancelTimer();
    // The ids, and the reason of each one the ledger refused.
    Json requestBody(const std::vector<QString>& snapshot) const;
    static void logFailure(const QString& error);
    void finishFlush(const std::vector<QString>& snapshot, const CloudReply& reply);

    SqliteDatabase& _db;
    Post _post;
    std::shared_ptr<SyncTimers> _timers;
    std::deque<QString> _actionIds;
    QSet<QString> _held;
    SyncTimers::Id _flushTimer = 0;
    bool _isFlushing = false;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace korvi
