// The push channel: the `/device` and `/recover` Socket.IO connections, the connect and
// disconnect steps, pushed actions with their acknowledgements, and the socket delivery switch.
#include "korvi_shared/sync/sync_service.h"

#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/sync/ack_queue.h"
#include "korvi_shared/sync/action_handler.h"
#include "korvi_shared/sync/refused_records.h"
#include "korvi_shared/alerts/alert_center.h"
#include "korvi_shared/database/database_listener.h"
#include "korvi_shared/ledger/journal_entry_helper.h"
#include "korvi_shared/sync/socket_io_client.h"
#include "korvi_shared/sync/sync_status_service.h"
#include "korvi_shared/zatca/zatca_retry_service.h"
#include "korvi_shared/utils/app_log.h"

#include <QtDebug>

namespace korvi {

namespace {

// Errors of a connection that cannot reach the cloud at all.
bool isOfflineError(const QString& text) {
    // Matched as case-sensitive parts of the text, so "websocket error: closed" counts as offline
    // and "Websocket error" does not.
    static const char* const kOffline[] = {"SocketException", "Failed host lookup", "Connection refused",
                                           "Connection reset", "Network is unreachable", "TimeoutException",
                                           "xhr poll error", "websocket error"};
    for (const char* marker : kOffline) {
        if (text.contains(QLatin1String(marker))) return true;
    }
    return false;
}

// Missing, null and "" are blank; a number, even 0, is not.
bool isBlank(const Json& m, const char* key) {
    return !m.contains(key) || m[key].is_null() || (m[key].is_string() && m[key].get<std::string>().empty());
}

// A "serialStatus" of another type simply compares unequal, so no type check is needed first.
bool isPendingSerial(const Json& m) { return m.contains("serialStatus") && m["serialStatus"] == "pending"; }

// The claim pass a pushed new document calls for, when it came without a number.
QString claimKindFor(const QString& type, const Json& data) {
    // The pending mark wins even when a number is present. Without the mark, an account needs a
    // pass only if its number is missing or null; the purchases and journal entries below also
    // count an empty text.
    if (type == QLatin1String("account") && (isPendingSerial(data) || !data.contains("accountNo") || data["accountNo"].is_null()))
        return QStringLiteral("accounts");
    if (type == QLatin1String("purchase") && (isPendingSerial(data) || isBlank(data, "invoiceNo")))
        return QStringLiteral("purchases");
    if (type == QLatin1String("journal_entry") && (isPendingSerial(data) || isBlank(data, "serialNo")))
        return QStringLiteral("journal_entries");
    // Any other type starts no pass from a pushed action; the bonds pass is started by
    // onDeviceConnected.
    return {};
}

// Writes to out only on success. An empty text passes as present.
bool textField(const Json& m, const char* key, QString& out) {
    if (!m.contains(key) || !m[key].is_string()) return false;
    out = qstr(m[key]);
    return true;
}

}  // namespace

// Falls back to the system timers on first use. Code that hands on _timers itself calls this
// first, so the pointer is set by then.
SyncTimers& SyncService::timers() {
    if (!_timers) _timers = SyncTimers::system();
    return *_timers;
}

// The status service and the acknowledgement queue were built with the old timers, so both are
// dropped and built anew on next use. Clearing the started flag makes the next action load the
// queue again. A socket that is already open keeps the timers it was made with.
void SyncService::setTimers(std::shared_ptr<SyncTimers> timers) {
    _timers = std::move(timers);
    _statusService.reset();
    _ackQueue.reset();
    _ackQueueStarted = false;
}

SyncStatusService& SyncService::statusService() {
    timers();
    if (!_statusService) _statusService = std::make_shared<SyncStatusService>(_timers);
    return *_statusService;
}

// Built on first use; its sender posts each body to /ack through request(), so acknowledgements
// travel by HTTP and not over the socket.
AckQueue& SyncService::ackQueue() {
    timers();
    if (!_ackQueue) {
        _ackQueue = std::make_shared<AckQueue>(
            _db, [this](Json body) { return request("POST", QStringLiteral("/ack"), std::move(body)); }, _timers);
    }
    return *_ackQueue;
}

// Needs _baseUrl to be set: it is dereferenced unchecked, and both callers test it first. The
// client is returned unopened so that listeners can be added before open().
std::shared_ptr<SocketIoClient> SyncService::makeSocket(const QString& nsp, QList<QPair<QString, QString>> query) {
    SocketIoClient::Options options;
    QUrl host = *_baseUrl;
    // Only scheme, host and port are kept: a base URL ending in "/api?x=1" loses that part, as the
    // namespace is passed separately.
    host.setPath(QString());
    host.setQuery(QString());
    options.host = host;
    options.nsp = nsp;
    options.query = std::move(query);
    timers();
    options.timers = _timers;
    // Silenced and closed at once, deleted from the event loop: a socket may be replaced from
    // inside one of its own handlers, and its listeners must never outlive this service.
    return std::shared_ptr<SocketIoClient>(new SocketIoClient(options), [](SocketIoClient* s) {
        s->offAll();
        s->close();
        s->deleteLater();
    });
}

// May be called again, for instance after the device changed: the old connection is replaced.
// Errors are logged here and do not reach the caller.
void SyncService::initializeSyncSocket() {
    try {
        ensureDeviceInfo();
        // Started without waiting for it, so a slow or failed answer does not hold up the
        // connection.
        if (_baseUrl) (void)selfFlipSocketSyncIfNeeded();
        _deviceSocket.reset();  // replaced, not dropped: its closing runs no disconnect step
        // The old socket is already gone here, so without a cloud address or a device uuid the
        // service is left with no push connection.
        if (!_baseUrl || !_cachedDevice || _cachedDevice->uuid.isEmpty()) return;
        _deviceSocket = makeSocket(QStringLiteral("/device"), {{QStringLiteral("uuid"), _cachedDevice->uuid}});
        SocketIoClient& socket = *_deviceSocket;
        // All listeners are registered before open(), so no early event can be missed.
        socket.on(QStringLiteral("connect"), [this](const Json&) { (void)onDeviceConnected(); });
        socket.on(QStringLiteral("disconnect"), [this](const Json&) { onDeviceDisconnected(); });
        socket.on(QStringLiteral("action"), [this](const Json& payload) { onAction(payload); });
        // The payload of these events is ignored. They only say that commands are waiting, and the
        // commands themselves are fetched over HTTP.
        for (const char* event : {"device:update", "device:zatca-linked", "device:reset-data"}) {
            socket.on(QString::fromLatin1(event), [this](const Json&) { runCommandFetch(); });
        }
        socket.open();
    } catch (const std::exception& e) {
        qDebug().noquote() << "[sync] push connection not opened:" << e.what();
    }
}

// Runs at each connect, reconnections included, and so catches up on what was missed while
// offline. The command fetch is awaited before the claim passes start, but if another fetch is
// already running it returns at once.
QCoro::Task<void> SyncService::onDeviceConnected() {
    qInfo().noquote() << "Sync socket connected to device namespace successfully";
    statusService().onSocketConnected();
    const QString uuid = _cachedDevice ? _cachedDevice->uuid : QString();
    // Sent before the first await, while the socket that has just connected is still the current
    // one.
    if (_deviceSocket) _deviceSocket->emitEvent(QStringLiteral("register"), Json{{"deviceId", uuid.toStdString()}});
    // A failed fetch is only logged, so the claims and the retry below still run.
    try {
        if (commandFetchHook) co_await commandFetchHook();
        else co_await fetchAndExecuteCommands();
    } catch (const std::exception& e) {
        qWarning().noquote() << "[sync] command fetch failed:" << e.what();
    }
    // Started without waiting for one another, so passes of different kinds may overlap;
    // claimPending keeps two of the same kind apart.
    for (const char* kind : {"accounts", "purchases", "bonds", "journal_entries"}) runClaimPass(QString::fromLatin1(kind));
    if (_zatcaRetry) (void)_zatcaRetry->runOnce();
}

void SyncService::onDeviceDisconnected() {
    qInfo().noquote() << "Sync socket disconnected";
    statusService().onSocketDisconnected();
    // The check keeps a disconnect from building a queue, through ackQueue(), that no action has
    // needed yet.
    if (_ackQueueStarted) ackQueue().onSocketDisconnect();
}

// A set hook replaces the real fetch entirely. Nobody awaits the result, and
// fetchAndExecuteCommands logs its own failures.
void SyncService::runCommandFetch() {
    if (commandFetchHook) (void)commandFetchHook();
    else (void)fetchAndExecuteCommands();
}

void SyncService::runClaimPass(const QString& kind) {
    // A set hook takes over fully and gets the kind as it is; without one, an unknown kind does
    // nothing.
    if (claimPassHook) return claimPassHook(kind);
    if (kind == QLatin1String("accounts")) (void)claimPendingAccounts();
    else if (kind == QLatin1String("purchases")) (void)claimPendingPurchases();
    else if (kind == QLatin1String("bonds")) (void)claimPendingBonds();
    else if (kind == QLatin1String("journal_entries")) (void)claimPendingJournalEntries();
}

void SyncService::initializeRecoverySocket() {
    try {
        // Unlike the device connection, an existing one is kept: a repeated call does nothing
        // until closeSockets has released it.
        if (_recoverySocket || !_baseUrl) return;
        _recoverySocket = makeSocket(QStringLiteral("/recover"), {});
        SocketIoClient& socket = *_recoverySocket;
        socket.on(QStringLiteral("connect"), [](const Json&) {
            qInfo().noquote() << "Recovery socket connected to recover namespace successfully";
        });
        socket.on(QStringLiteral("disconnect"), [](const Json&) { qInfo().noquote() << "Recovery socket disconnected"; });
        // An error payload that is not text is passed on as an empty string, which logSocketError
        // treats as a real error and not as offline.
        socket.on(QStringLiteral("connect_error"), [this](const Json& error) {
            logSocketError(error.is_string() ? qstr(error) : QString());
        });
        socket.open();
    } catch (const std::exception& e) {
        qDebug().noquote() << "[sync] recovery connection not opened:" << e.what();
    }
}

void SyncService::closeSockets() {
    // The sockets' deleter removes the listeners before closing, so onDeviceDisconnected does not
    // run and the status service is not told from here.
    _deviceSocket.reset();
    _recoverySocket.reset();
}

// Offline errors are logged as information, others as warnings. "Connection refused" three times
// in a row gives one line; a "Connection reset" after it gives another.
void SyncService::logSocketError(const QString& error) {
    if (isOfflineError(error)) {
        // A reconnection that keeps failing the same way says so once.
        if (error == _lastSocketError) return;
        _lastSocketError = error;
        qInfo().noquote() << "Socket offline: " + error;
        return;
    }
    // Forgets the last offline text, so the same one is logged again if it returns after a
    // different kind of error.
    _lastSocketError.clear();
    qWarning().noquote() << "Error socket " + error;
}

// Tells the cloud that this device takes its changes over the socket, then records that locally. A
// device already marked asks nothing.
QCoro::Task<void> SyncService::selfFlipSocketSyncIfNeeded() {
    if (_service.device && _service.device->socketSyncEnabled) co_return;
    const CloudReply reply = co_await request("POST", QStringLiteral("/device/enable-socket-sync"));
    // Only 200 counts as the acknowledgement; another success status also leaves the flag unset.
    if (reply.status != 200) {
        qWarning().noquote() << "[socketSync] self-flip deferred: " +
                                    (reply.status ? QStringLiteral("HTTP %1").arg(reply.status) : QStringLiteral("no answer"));
        co_return;
    }
    // Checked after the wait, since the request also goes out when no device is loaded and the
    // device may have changed meanwhile.
    if (!_service.device) co_return;
    try {
        // The table is written before the copies in memory. If the write throws, both flags stay
        // as they were and the next initializeSyncSocket asks again.
        _db.execute("UPDATE device SET socketSyncEnabled = 1 WHERE id = ?",
                    Json::array({_service.device->id.value_or(QString()).toStdString()}));
        _service.device->socketSyncEnabled = true;
        if (_cachedDevice) _cachedDevice->socketSyncEnabled = true;
        qInfo().noquote() << "[socketSync] self-flip acknowledged by server";
    } catch (const std::exception& e) {
        qWarning().noquote() << "[socketSync] self-flip deferred: " + QString::fromUtf8(e.what());
    }
}

// Handles one pushed change: apply, queue the acknowledgement, retry held records, then claim a
// number if the document came without one.
void SyncService::onAction(const Json& payload) {
    QString type, operation, actionId;
    // An action lacking one of the three texts is dropped without a log line or an
    // acknowledgement.
    if (!payload.is_object() || !textField(payload, "type", type) || !textField(payload, "operation", operation) ||
        !textField(payload, "actionId", actionId)) {
        return;
    }
    const Json data = payload.contains("data") ? payload["data"] : Json();
    try {
        if (!_actionHandler) _actionHandler = std::make_shared<ActionHandler>(_service);
        // Applied before the next event is read, and acknowledged only once its table service
        // has committed.
        _actionHandler->apply(type, operation, data);
        if (!_ackQueueStarted) {
            _ackQueueStarted = true;
            // What an earlier run left goes with this id in one request.
            ackQueue().load();
        }
        // Reached only if apply did not throw, so a change that failed to apply is not confirmed
        // to the cloud.
        ackQueue().enqueue(actionId);
        retryRefused(type, RefusedRecords::recordIdOf(data));
        // Only a new document can call for a number here; other operations start no claim pass.
        if (operation == QLatin1String("new") && data.is_object()) {
            const QString kind = claimKindFor(type, data);
            if (!kind.isEmpty()) runClaimPass(kind);
        }
    } catch (const JournalEntryInvalid& refused) {
        // Refused by the ledger: nothing was applied. It is kept aside with its reason and
        // acknowledged as refused, so the cloud does not deliver it again and again.
        const QString reason = QString::fromUtf8(refused.what());
        appLogError(QStringLiteral("action.%1.%2").arg(type, operation), QStringLiteral("refused: ") + reason);
        // Needs its own try: an exception thrown inside a catch block is not caught by the next
        // catch of the same try and would escape into the socket's listener call.
        try {
            // Stored before its id is queued: if storing fails, the action stays unacknowledged
            // and the refusal is not lost.
            keepRefused({actionId, type, operation, RefusedRecords::recordIdOf(data), reason, DateTime::now()}, data);
            if (!_ackQueueStarted) {
                _ackQueueStarted = true;
                ackQueue().load();
            }
            ackQueue().enqueue(actionId);
        } catch (const std::exception& e) {
            appLogError(QStringLiteral("action.%1.%2").arg(type, operation), QString::fromUtf8(e.what()));
        }
    } catch (const std::exception& e) {
        // Other failures are only logged. When apply is what failed, the id was never queued and
        // nothing is kept aside.
        appLogError(QStringLiteral("action.%1.%2").arg(type, operation), QString::fromUtf8(e.what()));
    }
}

void SyncService::keepRefused(const RefusedRecord& record, const Json& data) {
    // The record is written first, so the alerts and the screen that read it afterwards already
    // see it.
    RefusedRecords::keep(_db, record, data);
    if (_service.alertCenter) _service.alertCenter->recompute();
    _service.databaseListener().notifyUIUpdate(QStringLiteral("refused_records"));
}

// Called after an action was applied. It first drops what was held for the same record, which the
// applied change replaces, and then, if an account arrived, tries the held actions again.
void SyncService::retryRefused(const QString& type, const QString& recordId) {
    try {
        bool changed = RefusedRecords::dropFor(_db, type, recordId);
        // A held action may have been refused for naming an account that was not here yet. Which
        // account it needs is not looked up, so each held action is tried.
        if (type == QLatin1String("account")) {
            for (const auto& [held, data] : RefusedRecords::heldActions(_db)) {
                try {
                    // Uses the handler that onAction has created before calling here; it is not
                    // checked again.
                    _actionHandler->apply(held.type, held.operation, data);
                } catch (const JournalEntryInvalid&) {
                    continue;  // still refused: it stays held with its reason
                } catch (const std::exception& e) {
                    appLogError(QStringLiteral("action.%1.%2").arg(held.type, held.operation), QString::fromUtf8(e.what()));
                    continue;
                }
                // The drop stands on the left of || on purpose: the other way round, it would be
                // skipped as soon as changed is true, and an applied action would stay held.
                changed = RefusedRecords::drop(_db, held.key) || changed;
                qInfo().noquote() << "[sync] applied once what it named arrived:" << held.type << held.recordId;
            }
        }
        // With nothing dropped, the alerts and the screen are left alone, which spares that work
        // on ordinary actions.
        if (!changed) return;
        if (_service.alertCenter) _service.alertCenter->recompute();
        _service.databaseListener().notifyUIUpdate(QStringLiteral("refused_records"));
    } catch (const std::exception& e) {
        // Caught here so that a failed retry does not look like a failure of the action just
        // applied, whose claim pass must still follow.
        appLogError(QStringLiteral("action.%1.retry").arg(type), QString::fromUtf8(e.what()));
    }
}

}  // namespace korvi
