#pragma once
// The cloud synchronisation service: the change queue (`sync_queue`), the REST client every cloud
// call shares, and the upload pass with its periodic tick. Every local change of a synchronised
// record becomes at most one pending row per record, coalesced as changes follow each other, and
// the pass sends each row once, oldest first.
#include "korvi_shared/device/device.h"
#include "korvi_shared/sync/sync_queue_writer.h"
#include "korvi_shared/sync/sync_timers.h"
#include "korvi_shared/utils/date_time.h"
#include "korvi_shared/utils/json.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QSet>
#include <QString>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QNetworkAccessManager;
class QObject;

namespace korvi {

class AckQueue;
class ActionHandler;
class DatabaseReaders;
class DatabaseService;
class LocalShared;
class SocketIoClient;
class SqliteDatabase;
class SyncStatusService;
struct RefusedRecord;
class ZatcaRetryService;

// The outcome of one record call; never an exception for network reasons.
struct SyncResponse {
    bool success = false;
    std::optional<QString> code;
    // No answer, a time-out or a 5xx: the cloud is away, so the rest of a pass would fail alike.
    bool unreachable = false;

    static inline const QString kNetworkError = QStringLiteral("NETWORK_ERROR");
    // "success" must be a boolean (absent or null: false) and "code" text; anything else throws
    // std::invalid_argument.
    static SyncResponse fromMap(const Json& m);
    static SyncResponse networkError(bool unreachable = false) { return {false, kNetworkError, unreachable}; }
};

// One answer of the cloud as the client saw it. `status` 0: no answer (no connection, time-out).
struct CloudReply {
    int status = 0;
    QByteArray body;
    // What was asked and how the client failed, for failure descriptions (never the headers).
    QByteArray method;
    QUrl url;
    QString statusText;
    QString clientError;  // empty when an answer came
    // The transfer failed after the status line came (the connection dropped, a time-out): the
    // body is only the part that arrived.
    bool cut = false;
    QList<QPair<QByteArray, QByteArray>> headers;
    // A header's value by its name in any case; empty when absent.
    QByteArray header(const QByteArray& name) const {
        for (const auto& [key, value] : headers)
            if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
        return {};
    }
    bool ok() const { return status >= 200 && status <= 299; }
    bool unreachable() const { return status == 0 || status >= 500; }
};

// What drives the periodic tick; the tests drive it by hand.
class SyncClock {
public:
    virtual ~SyncClock() = default;
    virtual void start(int intervalMs, std::function<void()> onTick) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
};

class SyncService {
public:
    static inline const QString kCreate = QStringLiteral("CREATE");
    static inline const QString kUpdate = QStringLiteral("UPDATE");
    static inline const QString kDelete = QStringLiteral("DELETE");
    static constexpr int kTickIntervalMs = 5000;

    SyncService(SqliteDatabase& db, DatabaseService& service);
    ~SyncService();

    // The cloud's address: KORVI_CLOUD_URL, else the "cloudUrl" setting. https, or plain http to
    // a loopback host only; anything else counts as no address (and is said on the console).
    static std::optional<QUrl> cloudAddress(const LocalShared& shared);
    bool hasCloud() const { return _baseUrl.has_value(); }
    // For tests and the settings page: points the client elsewhere (nullopt: no cloud).
    void setCloudAddress(const std::optional<QUrl>& address);

    // Queues a change of one record. A record has at most one pending row, and a new change is
    // folded into it: a later UPDATE or CREATE adds nothing; a DELETE after a pending CREATE
    // removes the row (the cloud never knew the record), after a pending UPDATE it turns the row
    // into a DELETE. A change made while the record's row is being uploaded, or after a pending
    // DELETE, gets a row of its own, sent after it.
    void markForSync(const QString& tableName, const QString& recordId, const QString& operation = kUpdate);
    // The same, inside the caller's open transaction: the queue row commits (or rolls back) with
    // the record it sends, so a crash can never leave a committed record out of the queue.
    void markForSyncInTxn(const QString& tableName, const QString& recordId, const QString& operation = kUpdate);
    SyncQueueWriter& queueWriter() { return _queue; }
    // After another connection's commit: each record whose change joined a row that went up to
    // the cloud meanwhile (in flight now, or gone) is queued once more, so its new state is sent.
    void requeueFolded(const std::vector<SyncQueueWriter::Fold>& folds);

    // The synchronised tables whose rows travel to the cloud on their own (lines and units go
    // with their parent record).
    static const std::vector<const char*>& queuedTables();
    // Rows that travel inside a parent record of a queued table: `table`.`parentColumn` names
    // the row of `parent`.
    struct NestedTable {
        const char* table;
        const char* parentColumn;
        const char* parent;
    };
    static const std::vector<NestedTable>& nestedTables();
    // Gives every row with syncStatus 0 that has no queue row a CREATE row, one statement per
    // table, in one transaction; returns how many rows were queued. Run at start-up, so that what
    // an earlier run committed without its queue row is still sent.
    qint64 queueUnsyncedRows();

    // The uploader marks a queue row before sending it, so that changes made meanwhile are not
    // folded into what is already on its way.
    void markInFlight(qint64 queueRowId);
    bool isInFlight(qint64 queueRowId) const { return _inFlight.contains(queueRowId); }
    const QSet<qint64>* inFlightRows() const { return &_inFlight; }
    // Ends a row's upload. Accepted: the row goes. Refused: its retryCount grows and a change
    // queued for the record during the upload is folded into it by the rules above. Returns
    // whether a change of that record is still queued (then the record must stay unsynchronised).
    bool finishUpload(qint64 queueRowId, bool accepted);

    // REST calls below the cloud's "/sync" path. Without a cloud address nothing is sent and the
    // answer is a network error.
    QCoro::Task<CloudReply> request(QByteArray method, QString path, std::optional<Json> body = std::nullopt, QUrlQuery query = {});
    // The same with a body already written out.
    QCoro::Task<CloudReply> send(QByteArray method, QString path, std::optional<QByteArray> body, QUrlQuery query = {});
    QCoro::Task<SyncResponse> serverCreate(QString tableName, Json payload);
    QCoro::Task<SyncResponse> serverUpdate(QString tableName, Json payload, QString recordId);
    QCoro::Task<SyncResponse> serverDelete(QString tableName, QString recordId);
    // The record calls' reading of an answer.
    static SyncResponse responseOf(const CloudReply& reply);

    // One upload pass over the queue; a pass asked for while one runs returns at once. The pass
    // stops at the first row the cloud did not answer (refused, time-out, 5xx) and the ticks then
    // back off: the next pass waits 5 s, then twice as long each time up to 5 min; the first
    // accepted row ends the back-off.
    QCoro::Task<void> syncAllTables();
    static constexpr qint64 kFirstBackoffMs = 5000;
    static constexpr qint64 kLongestBackoffMs = 300000;
    // A pass reads the queue's order on a connection of its own and writes its answers down
    // together, in one transaction per batch: a batch closes at this many answers, or once its
    // first answer is this old, and when the pass ends.
    static constexpr int kUploadBatchRows = 100;
    static constexpr qint64 kUploadBatchMs = 1000;
    // A sale's number is the shop's once the cloud has taken the sale, and only then may it be
    // reported to the tax gateway: a sale still queued is sent now (and renumbered there when
    // another installation took its number). True when the cloud has it, or the device works
    // without a cloud; false while it waits (cloud away, or its upload under way).
    QCoro::Task<bool> claimSaleNumber(QString saleId);
    // The wait before the next tick's pass, 0 while the cloud answers.
    qint64 syncBackoffMs() const { return _syncBackoffMs; }
    // Milliseconds on the service's clock until the tick may try again (0: now).
    qint64 syncBackoffRemainingMs();
    bool isSyncing() const { return _isSyncing; }
    void refreshPendingSyncCount();
    // Records one row's outcome: accepted (or already known / already gone at the cloud) removes
    // it and marks the record synchronised when nothing else of it waits.
    void updateQueue(const SyncResponse& response, qint64 queueRowId, const QString& tableName,
                     const QString& recordId);
    // The cloud forms of a queued record; nullopt when it is gone or its table has no lookup.
    std::optional<Json> getCreatedData(const QString& tableName, const QString& recordId);
    std::optional<Json> getUpdatedData(const QString& tableName, const QString& recordId);
    static bool hasLookup(const QString& tableName);
    // A draft stocktake changes with every count typed and each upload carries all its lines (a
    // line per item of the catalog): its row waits until the counting has paused this long, and
    // then takes every count typed until then at once. A posted sheet goes at once.
    static constexpr qint64 kCountPauseMs = 30000;
    bool beingCounted(const QString& tableName, const QString& recordId);

    // The tick: count, upload, then note the time. Runs every 5 s between start and stop.
    QCoro::Task<void> tick();
    void startAutoSync();
    void stopAutoSync();
    void setClock(std::unique_ptr<SyncClock> clock);
    int recoveryDepth = 0;  // a recovery download runs while above 0: ticks do nothing
    // A recovery was begun and has not completed (it runs, or was interrupted): the shop is only
    // partly here, and nothing is uploaded, claimed or reported until it has completed.
    bool recoveryUnfinished();
    void beginRecovery() { ++recoveryDepth; }
    // A later installation was linked to this device record and the cloud refused this one as
    // replaced: nothing more is sent, claimed or reported from here, and nothing more is sold.
    bool installationReplaced();
    void endRecovery() { recoveryDepth = std::max(0, recoveryDepth - 1); }

    std::optional<DateTime> lastSyncAt;
    qint64 pendingSyncCount = 0;
    qint64 failedSyncCount = 0;

    // The push channel (sync_push.cpp). `/device` is (re)opened on every device reload; without a
    // device row `/recover` waits for the device's record. The socket address carries the device
    // uuid and is never logged.
    void initializeSyncSocket();
    void initializeRecoverySocket();
    void closeSockets();
    SocketIoClient* deviceSocket() const { return _deviceSocket.get(); }
    SocketIoClient* recoverySocket() const { return _recoverySocket.get(); }
    SyncStatusService& statusService();
    AckQueue& ackQueue();
    bool ackQueueStarted() const { return _ackQueueStarted; }
    // Asks the cloud to deliver changes over the socket while the device row does not say so.
    QCoro::Task<void> selfFlipSocketSyncIfNeeded();
    // Applies a pushed "action" and queues its acknowledgement; errors go to app_log.txt.
    void onAction(const Json& payload);
    // Keeps a record the ledger refused aside with its reason and tells the alert bell.
    void keepRefused(const RefusedRecord& record, const Json& data);
    // After an action of `type` on `recordId` was applied: a refusal of the same record is
    // replaced by it, and once an account arrives the pushed records held aside are tried again
    // (one may have named it before it came); those the ledger now takes are no longer held.
    void retryRefused(const QString& type, const QString& recordId);
    void logSocketError(const QString& error);
    // The timers of the push channel, the acknowledgements, the status and the recovery waits.
    void setTimers(std::shared_ptr<SyncTimers> timers);
    SyncTimers& timers();
    // The e-invoice retry sweep, run again on each push connection; null when none runs.
    void setZatcaRetry(ZatcaRetryService* retry) { _zatcaRetry = retry; }
    ZatcaRetryService* zatcaRetry() const { return _zatcaRetry; }
    // The connect step, the "device:" events and the pushed documents without a number fetch the
    // commands and run the claim passes; tests put their own calls in these places.
    std::function<QCoro::Task<void>()> commandFetchHook;
    std::function<void(const QString& kind)> claimPassHook;
    // Starts the claim pass of one kind: "accounts", "purchases", "bonds" or "journal_entries".
    void runClaimPass(const QString& kind);

    // Device recovery (sync_recovery.cpp).
    // A downloaded record that could not be read, left out so that the rest still comes in.
    struct SkippedRecord {
        QString id;
        QString reason;
    };
    struct RecoveryTableResult {
        QString table;
        std::optional<QString> error;
        // The failure told in full for the log and the screen: kind, message, status, request
        // line and body, cut at kFailureDescriptionChars; empty without an error.
        QString description;
        qint64 rows = 0;  // records the cloud sent
        std::vector<SkippedRecord> skipped;
    };
    static constexpr int kFailureDescriptionChars = 2000;
    // Records asked for in one page of a table's download.
    static constexpr qint64 kRecoveryPageRows = 500;
    static QString describeFailure(const CloudReply& reply);
    using RecoveryProgress = std::function<void(const QString& table, qint64 total, qint64 done)>;
    QCoro::Task<bool> handleDeviceRecovery(Json deviceRecord);
    QCoro::Task<bool> claimDeviceUuid(QString deviceId, QString newUuid);
    QCoro::Task<RecoveryTableResult> recoverDataFromServer(QString table, RecoveryProgress progress = {});

    // Remote commands (sync_commands.cpp). Fetches the waiting commands, runs each in order and
    // reports it executed, then pulls the e-invoice credentials. A fetch asked for while one runs
    // runs once more after it, so no announcement of new commands is lost.
    QCoro::Task<void> fetchAndExecuteCommands();
    bool isFetchingCommands() const { return _isFetchingCommands; }
    // Takes the cloud's e-invoice credentials when they were linked later than the local ones,
    // and drops the local ones when the cloud has unlinked them. Never throws.
    QCoro::Task<void> pullAndApplyZatca();
    int zatcaPullsRunning() const { return _zatcaPulls; }
    // Forwards one e-invoice outcome to the cloud; false when it was not taken (nothing retried).
    QCoro::Task<bool> reportZatca(QString invoiceNo, QString status, QString hash, QString uuid,
                                  QStringList errors, QStringList warnings);

    enum class ClaimKind { Accounts, Purchases, Bonds, JournalEntries };
    // Claims of documents created in the cloud (sync_claims.cpp): each numbered from the device's
    // own series and stored here. One pass per kind at a time; a pass asked for meanwhile runs once
    // more after it. They never throw.
    QCoro::Task<void> claimPendingAccounts();
    QCoro::Task<void> claimPendingPurchases();
    QCoro::Task<void> claimPendingBonds();
    QCoro::Task<void> claimPendingJournalEntries();
    // The first free child number under a parent account: its number and a 3-digit suffix, then
    // 4 digits and up once 001 to 999 are taken.
    QString nextFreeChildAccountNo(const QString& parentNo);

private:
    void ensureDeviceInfo();
    enum class Upload { NotSent, Answered, Unreachable };
    // Answers received and not yet written down; their rows stay in flight until then.
    struct UploadBatch {
        struct Answer {
            SyncResponse response;
            qint64 queueRowId = 0;
            QString tableName;
            QString recordId;
        };
        std::vector<Answer> answers;
        qint64 firstAtMs = 0;
    };
    // Sends one queue row. With a batch its answer joins it; without one it is written at once.
    QCoro::Task<Upload> uploadRow(qint64 queueRowId, QSet<QString>& failedRecords, UploadBatch* batch = nullptr);
    void writeAnswers(UploadBatch& batch);
    // The queue's row ids oldest first, read on the queue's own connection.
    QCoro::Task<std::vector<qint64>> readQueueOrder();
    std::unique_ptr<DatabaseReaders> _queueReader;
    // The cloud form of a record too big to read on the window's thread, read and written out on
    // the queue's connection; nothing when the table is not one of those, nullopt inside when the
    // record is gone.
    QCoro::Task<std::optional<std::optional<QByteArray>>> readBigRecord(QString tableName, QString recordId, bool create);
    // Sends such a record and reads the answer off the window's thread too.
    QCoro::Task<SyncResponse> sendBigRecord(QByteArray method, QString at, QByteArray body);
    std::shared_ptr<int> _alive = std::make_shared<int>(0);  // a pass awaiting a read outlives no service
    void cloudUnreachable();
    void cloudReached();
    qint64 _syncBackoffMs = 0;
    qint64 _nextPassAtMs = 0;
    QCoro::Task<SyncResponse> renumberSale(Json payload, QString saleId);
    QCoro::Task<void> runCommands();
    void runCommand(const QString& type, const Json& payload);
    QCoro::Task<void> claimPending(ClaimKind kind);
    QCoro::Task<void> claimPass(ClaimKind kind);
    QCoro::Task<void> claimRow(ClaimKind kind, Json row);
    void insertClaimed(ClaimKind kind, const QString& id, Json row);

    SqliteDatabase& _db;
    DatabaseService& _service;
    QSet<qint64> _inFlight;
    SyncQueueWriter _queue{_db, &_inFlight};
    std::unique_ptr<QObject> _owner;
    QNetworkAccessManager* _dio = nullptr;
    std::optional<QUrl> _baseUrl;
    QByteArray _userAgent;
    std::optional<Device> _cachedDevice;
    bool _isSyncing = false;
    std::optional<bool> _replaced;  // read from the database once
    bool _replacedAnnounced = false;
    void noteIfReplaced(const CloudReply& reply);
    void announceReplaced();
    bool _isFetchingCommands = false;
    bool _fetchAgain = false;
    bool _applyingZatca = false;
    int _zatcaPulls = 0;
    QSet<int> _claiming;     // kinds whose pass runs
    QSet<int> _claimAgain;   // kinds asked for again meanwhile
    std::unique_ptr<SyncClock> _clock;

    QCoro::Task<void> onDeviceConnected();
    void onDeviceDisconnected();
    void runCommandFetch();
    std::shared_ptr<SocketIoClient> makeSocket(const QString& nsp, QList<QPair<QString, QString>> query);
    // Shared pointers: this class's other files need not know these types.
    std::shared_ptr<SyncTimers> _timers;
    std::shared_ptr<SocketIoClient> _deviceSocket;
    std::shared_ptr<SocketIoClient> _recoverySocket;
    std::shared_ptr<SyncStatusService> _statusService;
    std::shared_ptr<AckQueue> _ackQueue;
    std::shared_ptr<ActionHandler> _actionHandler;
    bool _ackQueueStarted = false;
    QString _lastSocketError;
    ZatcaRetryService* _zatcaRetry = nullptr;
};

}  // namespace korvi
