/*
 * Answers the LAN routes of waiter devices and POS terminals, on a server of its own or inside a
 * host's server. POS routes identify the caller by terminal token and user session, waiter routes
 * by logins noted per address; handlers run inside runSafe, which turns exceptions into responses.
 * Waiter routes and new WebSocket clients depend on _running, which start and stop switch, while
 * posRoute does not look at it. Sessions, logins and refusals are held in memory with
 * epoch-microsecond times, and a timer clears aged sessions and logins.
 */
#include "korvi_pos/services/lan/waiter_server.h"

#include "korvi_shared/models/record_io.h"
#include "korvi_shared/platform/firewall.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/device/pos_terminal_helper.h"
#include "korvi_shared/device/user_helper.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/utils/app_log.h"
#include "korvi_shared/utils/bson_id.h"
#include "korvi_shared/device/permissions.h"
#include "korvi_shared/l10n/logic_text.h"

#include <QDebug>
#include <QNetworkInterface>
#include <QWebSocket>

#include <algorithm>
#include <limits>

namespace korvi {

namespace {

// What a 500 may say: the reader's own short text, never a database error (its SQL) or a path.
QString shortError(const std::exception& e) {
    if (dynamic_cast<const SqliteError*>(&e)) return QStringLiteral("database error");
    QString text = QString::fromUtf8(e.what());
    // Any slash counts as a possible path, so even "n/a" in a message turns it into "internal
    // error". A text of exactly 160 characters still passes.
    if (text.contains(QLatin1Char('/')) || text.size() > 160) return QStringLiteral("internal error");
    return text;
}

// One key per machine, whether the socket reports its address as IPv4 or IPv4-mapped IPv6.
QString addressKey(const QHostAddress& peer) {
    // The mapped form ::ffff:a.b.c.d and plain a.b.c.d both give the key "a.b.c.d"; a true IPv6
    // address keeps its own text. _terminalPeers and _waiterLogins are both keyed this way, so a
    // lookup with another form would miss.
    bool mapped = false;
    const quint32 v4 = peer.toIPv4Address(&mapped);
    return mapped ? QHostAddress(v4).toString() : peer.toString();
}

}  // namespace

// The sweep runs from construction on, not from start(), because terminal sessions exist whether
// or not the waiter switch is on. _addresses is held as a callable, which start() asks anew each
// time it binds.
WaiterServer::WaiterServer(DatabaseService& database, QObject* parent)
    : QObject(parent), _database(database), _addresses(&WaiterServer::lanAddresses) {
    _sweep.setInterval(kSweepIntervalMs);
    connect(&_sweep, &QTimer::timeout, this, &WaiterServer::sweepSessions);
    _sweep.start();
}

WaiterServer::~WaiterServer() {
    closeWsClients();
    // Deleted at once rather than with deleteLater, since the server's callbacks hold this and
    // must not run after the destructor. It is null when the routes are hosted or stopped, which
    // delete accepts.
    delete _standalone;
}

DatabaseReaders& WaiterServer::readers() {
    // Made on first use, over the file open then (the program may open another one meanwhile).
    const QString path = _database.database().path();
    // A changed path replaces the whole pool and destroys the old one, so the returned reference
    // must not be kept across a later call that may find another file open.
    if (!_readers || _readersPath != path) {
        _readers = std::make_unique<DatabaseReaders>(path, kReaderThreads);
        _readersPath = path;
    }
    return *_readers;
}

QList<QHostAddress> WaiterServer::lanAddresses() {
    QList<QHostAddress> out;
    for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces()) {
        if (!(iface.flags() & QNetworkInterface::IsUp)) continue;
        for (const QNetworkAddressEntry& entry : iface.addressEntries()) {
            const QHostAddress a = entry.ip();
            // Loopback and link-local addresses are left out because other devices on the network
            // could not use them in the connect URL.
            if (a.protocol() != QAbstractSocket::IPv4Protocol || a.isLoopback() || a.isLinkLocal()) continue;
            out << a;
        }
    }
    return out;
}

// Wraps a plain function as a coroutine. The parameters are taken by value so that they live in
// the coroutine frame and not in the caller's.
QCoro::Task<LanResponse> WaiterServer::runSync(SyncHandler handler, LanRequest request) { co_return handler(request); }

QCoro::Task<LanResponse> WaiterServer::runPosSync(PosSyncHandler handler, LanRequest request, PosContext context) {
    co_return handler(request, context);
}

LanHandler WaiterServer::sync(SyncHandler handler) {
    // The lambda is not a coroutine itself: it passes copies of its captures to runSync. A
    // coroutine lambda would read its captures through the lambda object, which may be gone by the
    // time it resumes.
    return [handler](LanRequest request) { return runSync(handler, std::move(request)); };
}

QCoro::Task<LanResponse> WaiterServer::runSafe(QString name, LanHandler handler, LanRequest request) {
    try {
        // The co_await has to stay inside the try: returning the handler's task unawaited would
        // let whatever it throws after its first suspension pass these catches by. The two
        // specific types come before std::exception, which would otherwise take a bad body for a
        // 500.
        co_return co_await handler(std::move(request));
    } catch (const LanRequestError& e) {
        co_return LanResponse::text(e.status(), QString::fromUtf8(e.what()));
    } catch (const RecordReadError& e) {
        // A body whose fields cannot be read as the record they must form is bad input.
        co_return LanResponse::text(400, shortError(e));
    } catch (const std::exception& e) {
        // The full text goes to the log only. For a route named "sales" a database failure is
        // logged under "waiter.sales" and answered with "waiter.sales: database error".
        appLogError(QStringLiteral("waiter.") + name, QString::fromUtf8(e.what()));
        co_return LanResponse::text(500, QStringLiteral("waiter.%1: %2").arg(name, shortError(e)));
    }
}

LanHandler WaiterServer::safe(const QString& name, LanHandler handler) {
    return [name, handler](LanRequest request) { return runSafe(name, handler, std::move(request)); };
}

// ---- guards ----

std::optional<LanResponse> WaiterServer::checkDevice(const LanRequest& request, PosTerminal& terminal) {
    const QString token = QString::fromUtf8(request.header("x-pos-device-token")).trimmed();
    if (token.isEmpty()) return LanResponse::text(401, QStringLiteral("missing X-Pos-Device-Token"));
    auto found = _database.posTerminalHelper->validateToken(token);
    if (!found || !found->id) return LanResponse::text(401, QStringLiteral("invalid or revoked terminal token"));
    terminal = *found;
    const qint64 nowMicros = now().epochMicros();
    // Noted on each request with a valid token, so the address counts as known in isKnownPeer
    // until kSessionLifetimeMicros after its last such request.
    _terminalPeers.insert(addressKey(request.peer), nowMicros);
    // Last seen to the minute: a write of its own on every request would cost each sale a commit.
    qint64& touched = _lastTouched[*found->id];
    // An id not seen since the program started reads as 0 and is written at once. The time is
    // stored before the write is tried, so a failing write is not repeated until the interval has
    // passed, and it does not refuse the request.
    if (touched == 0 || nowMicros - touched >= kTouchIntervalMicros) {
        touched = nowMicros;
        try {
            _database.posTerminalHelper->touchLastSeen(*found->id);
        } catch (const std::exception& e) {
            qWarning().noquote() << QStringLiteral("[pos-api] touchLastSeen failed: ") + QString::fromUtf8(e.what());
        }
    }
    return std::nullopt;
}

std::optional<LanResponse> WaiterServer::checkSession(const LanRequest& request, PosContext& context) {
    // The terminal comes first: the session check below compares against context.terminal, which
    // checkDevice fills.
    if (auto refused = checkDevice(request, context.terminal)) return refused;
    const QString token = QString::fromUtf8(request.header("x-pos-user-session")).trimmed();
    if (token.isEmpty()) return LanResponse::text(401, QStringLiteral("missing X-Pos-User-Session"));
    // Sessions are keyed by the digest of the token, so the token as sent has to be digested
    // before the lookup.
    const QString key = PosTerminal::digestToken(token);
    const auto found = _sessions.constFind(key);
    // One answer serves an unknown token, another terminal's session, an aged session and a
    // deleted user, so the client cannot tell them apart and simply logs in again.
    const LanResponse expired = LanResponse::text(401, QStringLiteral("session expired"));
    if (found == _sessions.constEnd()) return expired;
    // A session opened on one terminal is no key for another.
    if (found->terminalId != context.terminal.id.value_or(QString())) return expired;
    // Age counts from the login and is not extended by use. The check is needed here because the
    // sweep runs only at intervals and may not have removed the entry yet.
    if (now().epochMicros() - found->created.epochMicros() > kSessionLifetimeMicros) {
        _sessions.remove(key);
        return expired;
    }
    // The user is read again on each request, so changed rights apply from the next request and a
    // deleted user's session ends here.
    auto user = _database.userHelper->findUserWithoutPassword(found->userId);
    if (!user) {
        _sessions.remove(key);
        return expired;
    }
    context.user = *user;
    context.sessionKey = key;
    return std::nullopt;
}

void WaiterServer::posRoute(LanRouter& router, const QByteArray& method, const QString& path, const QString& name,
                            Guard guard, const QString& role, PosHandler handler) {
    // The guards run inside the function given to safe(), so a database error thrown while
    // checking a token also becomes a 500. With a guard other than Device or Full the handler gets
    // an empty context, and role is looked at only under Full.
    auto guarded = [this, guard, role, handler](LanRequest request) {
        PosContext context;
        if (guard == Guard::Device) {
            if (auto refused = checkDevice(request, context.terminal)) return readyResponse(*refused);
        } else if (guard == Guard::Full) {
            if (auto refused = checkSession(request, context)) return readyResponse(*refused);
            if (!role.isEmpty() && !userHas(context.user, role)) {
                return readyResponse(
                    LanResponse::text(403, QStringLiteral("role %1 required").arg(role)));
            }
        }
        return handler(std::move(request), std::move(context));
    };
    router.add(method, path, safe(name, guarded));
}

void WaiterServer::posSyncRoute(LanRouter& router, const QByteArray& method, const QString& path, const QString& name,
                                const QString& role,
                                PosSyncHandler handler) {
    posRoute(router, method, path, name, Guard::Full, role,
             [handler](LanRequest request, PosContext context) {
                 return runPosSync(handler, std::move(request), std::move(context));
             });
}

void WaiterServer::waiterRoute(LanRouter& router, const QByteArray& method, const QString& path, const QString& name,
                               const QString& role, LanHandler handler) {
    LanHandler wrapped = safe(name, std::move(handler));
    // _running is read per request, so the routes can be added once and switched on and off
    // without rebuilding the router. An empty role lets a request through without a login, which a
    // login route itself needs.
    router.add(method, path, [this, wrapped, role](LanRequest request) {
        // Switched off: the waiter routes are not there at all.
        if (!_running) return readyResponse(LanResponse::text(404, QStringLiteral("Route not found")));
        if (!role.isEmpty()) {
            // 401 means that no live login is noted for this address, 403 that there are some but
            // none of their users has the role.
            if (!waiterUser(request.peer))
                return readyResponse(LanResponse::text(401, logicText("lanWaiterLoginRequired", QStringLiteral("Log in on this device first"))));
            if (!waiterMay(request.peer, role)) return readyResponse(LanResponse::text(403, QStringLiteral("role %1 required").arg(role)));
        }
        return wrapped(std::move(request));
    });
}

// ---- waiter logins ----

void WaiterServer::noteWaiterLogin(const QHostAddress& peer, const QString& userId) {
    // One address can hold several users, each with the time of the last login; logging in again
    // renews that time instead of adding an entry.
    _waiterLogins[addressKey(peer)].insert(userId, now().epochMicros());
}

std::optional<User> WaiterServer::waiterUser(const QHostAddress& peer, const QString& userId) {
    const auto found = _waiterLogins.find(addressKey(peer));
    if (found == _waiterLogins.end()) return std::nullopt;
    const qint64 cutoff = now().epochMicros() - kSessionLifetimeMicros;
    QString chosen;
    qint64 latest = std::numeric_limits<qint64>::min();
    for (auto it = found->cbegin(); it != found->cend(); ++it) {
        if (it.value() < cutoff) continue;
        // Without a userId the most recent live login wins; with one, only that user's own login
        // will do. If A logged in at 100 and B at 200, an empty userId gives B, while asking for A
        // gives A.
        if (userId.isEmpty() ? it.value() > latest : it.key() == userId) {
            chosen = it.key();
            latest = it.value();
        }
    }
    if (chosen.isEmpty()) return std::nullopt;
    return _database.userHelper->findUser(chosen);
}

bool WaiterServer::isKnownPeer(const QString& address) const {
    const qint64 cutoff = now().epochMicros() - kSessionLifetimeMicros;
    // The default for an address not in the table is the smallest value, which is below any
    // cutoff. The address is looked up as it stands, so it must have the form that addressKey
    // gives.
    if (_terminalPeers.value(address, std::numeric_limits<qint64>::min()) >= cutoff) return true;
    const auto logins = _waiterLogins.constFind(address);
    if (logins == _waiterLogins.constEnd()) return false;
    for (const qint64 at : *logins) {
        if (at >= cutoff) return true;
    }
    return false;
}

bool WaiterServer::waiterMay(const QHostAddress& peer, const QString& role) {
    const auto found = _waiterLogins.constFind(addressKey(peer));
    if (found == _waiterLogins.constEnd()) return false;
    const qint64 cutoff = now().epochMicros() - kSessionLifetimeMicros;
    // One live login with the role is enough, so on a device shared by two waiters the rights of
    // both count.
    for (auto it = found->cbegin(); it != found->cend(); ++it) {
        if (it.value() < cutoff) continue;
        // The stored user's rights: one taken away holds from the next request on.
        if (const auto user = _database.userHelper->findUserWithoutPassword(it.key()); user && userHas(*user, role)) return true;
    }
    return false;
}

// ---- login attempts ----

bool WaiterServer::tooManyRefusals(const QHostAddress& peer) {
    // Counts refusals in a sliding window. Times are appended in order, so the old ones sit at the
    // front and dropping stops at the first that is recent enough. An emptied entry is erased to
    // keep the table from holding addresses without refusals.
    auto found = _refusals.find(peer.toString());
    if (found == _refusals.end()) return false;
    const qint64 cutoff = now().epochMicros() - kRefusalWindowMicros;
    while (!found->empty() && found->front() < cutoff) found->pop_front();
    if (found->empty()) {
        _refusals.erase(found);
        return false;
    }
    return int(found->size()) >= kMaxRefusals;
}

void WaiterServer::noteRefusal(const QHostAddress& peer) { _refusals[peer.toString()].push_back(now().epochMicros()); }

LanResponse WaiterServer::tooManyAttempts() { return LanResponse::text(429, logicText("lanTooManyAttempts", QStringLiteral("too many attempts"))); }

std::optional<LanResponse> WaiterServer::userHeldOff(const QString& username) {
    const auto found = _userRefusals.constFind(username);
    if (found == _userRefusals.constEnd()) return std::nullopt;
    const qint64 left = found->heldUntil - now().epochMicros();
    if (left <= 0) return std::nullopt;
    // Rounds up, so the text never says 0 minutes while the user is still held: 61 seconds left
    // gives 2, a single microsecond gives 1.
    const QString minutes = QString::number((left + 60LL * 1000000 - 1) / (60LL * 1000000));
    return LanResponse::text(429, logicText("lanUserLoginHeldOff",
                                            QStringLiteral("Too many wrong passwords for this user: try again in %1 min").arg(minutes),
                                            {minutes}));
}

void WaiterServer::noteWrongPassword(const QString& username) {
    // The count is per username, whatever address the attempts come from, and it is not reset when
    // a hold runs out: the next wrong password then brings a longer hold.
    UserRefusals& refusals = _userRefusals[username];
    ++refusals.count;
    if (refusals.count < kMaxRefusals) return;
    // The wait doubles with each failure past the limit, so that guessing from many addresses
    // gets a handful of tries an hour.
    const int doublings = std::min(refusals.count - kMaxRefusals, 10);
    // Reaching kMaxRefusals gives no doubling and so the first hold, one more failure twice that,
    // two more four times. The limit of 10 on the shift keeps it from overflowing as the count
    // grows, and the longest hold caps the result.
    const qint64 hold = std::min(kFirstUserHoldMicros << doublings, kLongestUserHoldMicros);
    refusals.heldUntil = now().epochMicros() + hold;
}

LanResponse WaiterServer::refusedLogin(const LanRequest& request, int status, const QString& text) {
    noteRefusal(request.peer);
    return LanResponse::text(status, text);
}

std::optional<User> WaiterServer::userByUsername(const QString& username) {
    for (User& user : _database.userHelper->findUsers()) {
        if (user.username == username) return std::move(user);
    }
    return std::nullopt;
}

std::variant<User, LanResponse> WaiterServer::checkLogin(const LanRequest& request, const Json& body) {
    // The username is trimmed, the password is not, since spaces may be part of it.
    const QString username = textField(body, "username").trimmed();
    const QString password = textField(body, "password");
    if (username.isEmpty()) return LanResponse::text(400, logicText("lanUsernameRequired", QStringLiteral("username required")));
    // A username that waits is refused before its password is looked at.
    if (auto held = userHeldOff(username)) return *held;
    auto user = userByUsername(username);
    // An unknown name counts against the address alone. A wrong password counts against both
    // address and username, so the username table gains entries only for users that exist.
    if (!user) return refusedLogin(request, 404, logicText("lanUserNotFound", QStringLiteral("user not found")));
    if (!user->passwordMatches(password)) {
        noteWrongPassword(username);
        return refusedLogin(request, 401, logicText("lanWrongPassword", QStringLiteral("wrong password")));
    }
    noteLoginSucceeded(username);
    return *user;
}

// ---- stand-alone server and the waiter switch ----

bool WaiterServer::bindStandalone(const QHostAddress& address, QString& error) {
    LanRouter router = buildRouter();
    // The lambda holds its own copy of the router, which therefore outlives this function.
    // Everything is set on the server before listen(), so the first connection already finds the
    // /ws path and the peer check in place.
    auto server = new LanHttpServer([router](LanRequest request) { return router.dispatch(std::move(request)); });
    server->setLogTag(QStringLiteral("[waiter-server] "));
    server->setAfterRequest([](const LanRequest&, LanResponse& response) { response.setHeader("X-Powered-By", "Korvi Waiter"); });
    server->setWebSocketPath(QStringLiteral("/ws"), [this](QWebSocket* socket) { acceptWebSocket(socket); });
    server->setKnownPeer([this](const QString& peer) { return isKnownPeer(peer); });
    if (!server->listen(address, _port)) {
        // The error text has to be copied before the server that holds it is deleted.
        error = server->errorString();
        delete server;
        return false;
    }
    _standalone = server;
    _boundPort = _port;
    return true;
}

bool WaiterServer::start() {
    if (_running) return true;
    // In hosted mode no socket is opened here; setting _running is what makes the waiter routes
    // answer.
    if (_host) {
        // The primary's server already holds the port: the waiter routes are enabled there.
        _boundHost = _host();
        _boundPort = _hostPort;
        _running = true;
        qInfo().noquote() << QStringLiteral("[waiter-server] serving on the primary's server at %1:%2").arg(*_boundHost).arg(_hostPort);
        return true;
    }
    platform::ensureFirewallRule(QStringLiteral("KorviWaiter"), kPort, QStringLiteral("[waiter-server] "));
    QString error;
    // The first address that binds is used and the rest are not tried. When none does, loopback is
    // the last resort, reachable from this machine only.
    for (const QHostAddress& address : _addresses()) {
        if (address.isLoopback()) continue;
        if (bindStandalone(address, error)) {
            _boundHost = address.toString();
            _running = true;
            qInfo().noquote() << QStringLiteral("[waiter-server] listening on %1:%2").arg(*_boundHost).arg(_port);
            return true;
        }
        qInfo().noquote() << QStringLiteral("[waiter-server] bind %1:%2 failed → %3").arg(address.toString()).arg(_port).arg(error);
    }
    if (bindStandalone(QHostAddress(QHostAddress::LocalHost), error)) {
        _boundHost = QStringLiteral("127.0.0.1");
        _running = true;
        qInfo().noquote() << QStringLiteral("[waiter-server] fallback bind 127.0.0.1:%1").arg(_port);
        return true;
    }
    appLogError(QStringLiteral("waiter-server.start"), error);
    return false;
}

void WaiterServer::stop() {
    if (!_running) return;
    closeWsClients();
    // When hosted there is no server to close, and clearing _running alone turns the waiter routes
    // into 404s. _host is kept, so a later start() goes back to the host. Noted logins are kept
    // too and count again after a restart until they age out.
    if (_standalone) {
        _standalone->close();
        _standalone->deleteLater();
        _standalone = nullptr;
    }
    _boundHost.reset();
    _running = false;
    qInfo().noquote() << QStringLiteral("[waiter-server] stopped");
}

std::optional<QString> WaiterServer::connectUrl() const {
    if (!_running || !_boundHost) return std::nullopt;
    return QStringLiteral("http://%1:%2").arg(*_boundHost).arg(_boundPort);
}

void WaiterServer::attachHost(std::function<QString()> lanAddress, quint16 port) {
    _host = std::move(lanAddress);
    _hostPort = port;
    // Applies at once only when running without a server of its own. While _standalone still
    // listens, the host is just remembered and connectUrl keeps giving the old address.
    if (_running && !_standalone) {
        _boundHost = _host();
        _boundPort = _hostPort;
    }
}

// Frees the port but leaves _running set, so the service counts as on while it has no server.
// Either attachHost then supplies the host's address, or resumeStandalone starts it again.
void WaiterServer::releaseStandalone() {
    if (!_standalone) return;
    _standalone->close();
    _standalone->deleteLater();
    _standalone = nullptr;
}

void WaiterServer::resumeStandalone() {
    if (!_running || _standalone) return;
    // start() returns at once when _running is set, so it is cleared first. If starting then
    // fails, the waiter service stays off.
    _running = false;
    _boundHost.reset();
    start();
}

void WaiterServer::detachHost() {
    _host = nullptr;
    // Without a server of its own the service cannot outlast the host, so it ends here; a
    // stand-alone one keeps running.
    if (_running && !_standalone) {
        closeWsClients();
        _boundHost.reset();
        _running = false;
    }
}

// ---- /ws ----

void WaiterServer::acceptWebSocket(QWebSocket* socket) {
    // Only a device where a waiter who may sell has logged in hears the tables.
    if (!_running || !waiterMay(socket->peerAddress(), QStringLiteral("sell"))) {
        socket->close();
        socket->deleteLater();
        return;
    }
    socket->setParent(this);
    socket->setObjectName(BsonId::generate());
    _wsClients << socket;
    auto drop = [this, socket] {
        // Both signals below may fire for one failure. Only the call that still finds the socket
        // in the list deletes it, so the second does nothing.
        if (_wsClients.removeOne(socket)) socket->deleteLater();
    };
    connect(socket, &QWebSocket::disconnected, this, drop);
    connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, drop);
}

void WaiterServer::broadcast(const Json& data) {
    Json message = Json::object();
    message["type"] = "table";
    message["data"] = data;
    const QString text = QString::fromStdString(message.dump());
    // bytesToWrite counts bytes, while a QString's size counts UTF-16 units, so the message is
    // measured in UTF-8 before the two are added.
    const qint64 size = text.toUtf8().size();
    // Walks a copy, because clients are removed from _wsClients inside the loop.
    for (QWebSocket* client : QList<QWebSocket*>(_wsClients)) {
        // A device that does not read its messages is closed rather than queued for without end:
        // it reconnects and reloads the tables.
        if (client->state() == QAbstractSocket::ConnectedState && client->bytesToWrite() + size > kMaxWebSocketQueueBytes) {
            qInfo().noquote() << QStringLiteral("[waiter-server] %1 does not read its messages: closed").arg(client->objectName());
            _wsClients.removeOne(client);
            // Disconnected before abort(), which can emit signals at once, so that the drop
            // handler does not run in the middle of this clean-up.
            client->disconnect(this);
            client->abort();
            client->deleteLater();
            continue;
        }
        if (client->state() != QAbstractSocket::ConnectedState ||
            client->sendTextMessage(text) < 0) {
            qInfo().noquote() << QStringLiteral("[waiter-server] broadcast to %1 failed: %2").arg(client->objectName(), client->errorString());
        }
    }
}

void WaiterServer::closeWsClients() {
    const QList<QWebSocket*> clients = _wsClients;
    // The list is emptied and the handlers are disconnected before close(), so closing a socket
    // cannot change the list or schedule a second deletion.
    _wsClients.clear();
    for (QWebSocket* client : clients) {
        client->disconnect(this);
        client->close();
        client->deleteLater();
    }
}

// Only frees memory: the checks made on use test the age themselves and do not rely on it. Like
// them it keeps an entry that is exactly kSessionLifetimeMicros old.
void WaiterServer::sweepSessions() {
    const qint64 nowMicros = now().epochMicros();
    for (auto it = _sessions.begin(); it != _sessions.end();) {
        if (nowMicros - it->created.epochMicros() > kSessionLifetimeMicros) it = _sessions.erase(it);
        else ++it;
    }
    for (auto it = _terminalPeers.begin(); it != _terminalPeers.end();) {
        if (nowMicros - it.value() > kSessionLifetimeMicros) it = _terminalPeers.erase(it);
        else ++it;
    }
    for (auto address = _waiterLogins.begin(); address != _waiterLogins.end();) {
        for (auto it = address->begin(); it != address->end();) {
            if (nowMicros - it.value() > kSessionLifetimeMicros) it = address->erase(it);
            else ++it;
        }
        // An address goes once its last login has aged out. erase returns the next entry, so the
        // iterator is advanced only when nothing was erased.
        if (address->isEmpty()) address = _waiterLogins.erase(address);
        else ++address;
    }
}

}  // namespace korvi
