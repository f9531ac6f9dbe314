/*
 * Answers HTTP/1.1 requests on a LAN port and passes WebSocket upgrades to Qt's WebSocket server.
 * A new socket goes through admit(), then onReadyRead() reads a head and its declared body,
 * serve() runs the handler as a coroutine and write() sends the answer; a connection has one
 * request in progress at a time. Connections, WebSockets and body bytes are counted per peer
 * address in shared tables, so a socket that ends must give back what was counted for it. Two
 * timers, started by listen(), end connections that stall and WebSockets that stop answering
 * pings. LanRouter finds the handler for a method and path, and its dispatch() has the shape of a
 * LanHandler. The state is used without locks, so it all belongs to one thread's event loop.
 */
#include "korvi_pos/services/lan/lan_http.h"

#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/utils/json_input.h"

#include <QDateTime>
#include <QDebug>
#include <QMetaObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>
#include <QWebSocketServer>

#include <algorithm>
#include <chrono>
#include <limits>

namespace korvi {

namespace {

QByteArray reasonPhrase(int status) {
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 409: return "Conflict";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// One key per machine, whether the socket reports its address as IPv4 or IPv4-mapped IPv6.
QString peerKey(const QHostAddress& address) {
    // The flag is also set for a plain IPv4 address, so both forms of one machine end in the same
    // dotted text. The per-peer limits depend on that: two keys would give one machine two shares.
    bool mapped = false;
    const quint32 v4 = address.toIPv4Address(&mapped);
    return mapped ? QHostAddress(v4).toString() : address.toString();
}

// Only the empty part before a leading slash is dropped. "/a/b" gives [a, b], "/a/" gives [a, ""]
// and so does not match the pattern "/a", "/" gives [""], and an empty path gives no parts at all.
QStringList splitPath(const QString& path) {
    QStringList parts = path.split(QLatin1Char('/'));
    if (!parts.isEmpty() && parts.front().isEmpty()) parts.removeFirst();
    return parts;
}

}  // namespace

QCoro::Task<LanResponse> readyResponse(LanResponse response) { co_return response; }

// Lowering the name is enough because onReadyRead() stores the names lower-cased. An absent header
// and one with an empty value look the same to the caller.
QByteArray LanRequest::header(const char* name) const { return headers.value(QByteArray(name).toLower()); }

QString LanRequest::queryValue(const QString& key) const { return query.queryItemValue(key, QUrl::FullyDecoded); }

Json LanRequest::jsonBody() const {
    auto value = parseJsonInput(std::string_view(body.constData(), std::size_t(body.size())));
    if (!value) throw LanRequestError(400, QStringLiteral("invalid JSON body"));
    return std::move(*value);
}

// Null is tested before the type, so {"note": null} reads as empty while {"note": 5} is refused
// with "note must be text". The exception becomes the answer in serve().
QString textField(const Json& body, const char* key) {
    const auto found = body.find(key);
    if (found == body.end() || found->is_null()) return {};
    if (!found->is_string()) throw LanRequestError(400, QStringLiteral("%1 must be text").arg(QString::fromLatin1(key)));
    return qstr(*found);
}

Json LanRequest::jsonObjectBody() const {
    Json value = jsonBody();
    if (!value.is_object()) throw LanRequestError(400, QStringLiteral("JSON object expected"));
    return value;
}

void refuseTooManyLines(std::size_t count) {
    // The limit itself passes: 2000 lines are accepted, 2001 are refused.
    if (count <= kMaxLinesPerSale) return;
    const QString max = QString::number(kMaxLinesPerSale);
    throw LanRequestError(413, logicText("lanTooManyLines", QStringLiteral("At most %1 lines per sale or order").arg(max), {max}));
}

LanResponse LanResponse::text(int status, const QString& body) {
    LanResponse r;
    r.status = status;
    r.body = body.toUtf8();
    r.setHeader("Content-Type", "text/plain; charset=utf-8");
    return r;
}

LanResponse LanResponse::json(const Json& body, int status) {
    LanResponse r;
    r.status = status;
    r.body = QByteArray::fromStdString(body.dump());
    r.setHeader("Content-Type", "application/json");
    return r;
}

// Keeps one entry per name, at its first position, and takes over the new spelling. Content-Length
// and Connection are written by LanHttpServer::write() itself, so a handler leaves those two out.
void LanResponse::setHeader(const QByteArray& name, const QByteArray& value) {
    for (auto& [n, v] : headers) {
        if (n.compare(name, Qt::CaseInsensitive) == 0) {
            n = name;
            v = value;
            return;
        }
    }
    headers.emplace_back(name, value);
}

QByteArray LanResponse::header(const QByteArray& name) const {
    for (const auto& [n, v] : headers) {
        if (n.compare(name, Qt::CaseInsensitive) == 0) return v;
    }
    return {};
}

// Order matters: dispatch() takes the first route that fits, so "/sale/new" has to be added before
// "/sale/<id>" to be reached.
void LanRouter::add(const QByteArray& method, const QString& pattern, LanHandler handler) {
    _routes.push_back({method, splitPath(pattern), std::move(handler)});
}

void LanRouter::mount(const QString& prefix, const LanRouter& router) {
    QStringList head;
    for (const QString& part : splitPath(prefix)) {
        // Dropping empty parts lets "", "/api" and "/api/" all work as prefixes. "/api" with the
        // pattern "/sales" becomes [api, sales].
        if (!part.isEmpty()) head << part;
    }
    // The routes are copied, so a route added to the other router after this call does not appear
    // here.
    for (const Route& route : router._routes) _routes.push_back({route.method, head + route.segments, route.handler});
}

QCoro::Task<LanResponse> LanRouter::dispatch(LanRequest request) const {
    const QStringList parts = splitPath(request.path);
    for (const Route& route : _routes) {
        // A path that exists under another method is passed over like an unknown one and ends in
        // the 404 below.
        if (route.method != request.method || route.segments.size() != parts.size()) continue;
        QHash<QString, QString> params;
        bool match = true;
        for (qsizetype i = 0; i < parts.size() && match; ++i) {
            const QString& seg = route.segments[i];
            // A segment "<id>" accepts whatever stands in its place and is stored under "id",
            // without the angle brackets. The other segments must be equal, including case.
            if (seg.startsWith(QLatin1Char('<')) && seg.endsWith(QLatin1Char('>'))) params.insert(seg.mid(1, seg.size() - 2), parts[i]);
            else match = seg == parts[i];
        }
        if (!match) continue;
        request.params = std::move(params);
        // The handler's closure lives in _routes and may be in use while its coroutine is
        // suspended, so the table should be complete before requests are served.
        co_return co_await route.handler(std::move(request));
    }
    co_return LanResponse::text(404, QStringLiteral("Route not found"));
}

// A connection moves through three phases: waiting for a head (haveHead false), reading a body
// (haveHead true, remaining above zero) and being answered (busy). It is held by shared_ptr
// because a socket can be dropped while onReadyRead() or serve() still works with its state.
struct LanHttpServer::Connection {
    bool haveHead = false;
    bool busy = false;
    bool closeAfter = false;  // the request being read or answered is the connection's last
    bool finished = false;    // no further request is read
    // Body bytes still to come for the current request; it starts at the declared length and
    // reaches zero when the body is whole.
    qint64 remaining = 0;
    qint64 reserved = 0;      // this connection's share of the bodies in flight
    bool reservedAnonymous = false;  // ... counted among those of peers not known
    // Start of the current wait: when the connection opened or its last answer was written. Both
    // the request time-out and the choice of the longest-idle connection go by it.
    qint64 waitingSinceMs = 0;
    qint64 headMs = 0;        // when the head of the request being read was in
    qint64 bodyReceived = 0;
    QString peer;
    LanRequest request;
};

LanHttpServer::LanHttpServer(LanHandler handler, QObject* parent) : QObject(parent), _handler(std::move(handler)) {
    // The timers are only set up here and run between listen() and close(). With the default
    // time-outs stalled connections are looked for every second (10000 / 10) and WebSockets are
    // pinged every 20 seconds (60000 / 3).
    _stallTimer = new QTimer(this);
    _stallTimer->setInterval(std::max(50, _requestTimeoutMs / 10));
    connect(_stallTimer, &QTimer::timeout, this, &LanHttpServer::closeStalled);
    _pingTimer = new QTimer(this);
    _pingTimer->setInterval(_webSocketIdleMs / 3);
    connect(_pingTimer, &QTimer::timeout, this, &LanHttpServer::pingWebSockets);
}

void LanHttpServer::setWebSocketIdleTimeout(int ms) {
    _webSocketIdleMs = ms;
    _pingTimer->setInterval(std::max(20, ms / 3));
}

void LanHttpServer::setRequestTimeout(int ms) {
    _requestTimeoutMs = ms;
    // The time-out is checked on ticks, so a connection may outlive it by about one interval. The
    // floor of 50 ms keeps a very short time-out from making the timer spin.
    _stallTimer->setInterval(std::max(50, ms / 10));
    if (_wsServer) _wsServer->setHandshakeTimeout(std::chrono::milliseconds(ms));
}

// Gives back what onReadyRead() reserved for a body. It runs when the body is whole and again when
// the connection is dropped; reserved is zeroed so that the second call changes nothing.
void LanHttpServer::release(Connection& conn) {
    _bodyBytesInFlight -= conn.reserved;
    if (conn.reservedAnonymous) _anonymousBodyBytes -= conn.reserved;
    conn.reservedAnonymous = false;
    if (conn.reserved != 0) {
        qint64& ofPeer = _bodyBytesOfPeer[conn.peer];
        ofPeer -= conn.reserved;
        // An entry that reaches zero is removed, so the table holds only peers with a body in
        // flight and does not grow with each address ever seen.
        if (ofPeer <= 0) _bodyBytesOfPeer.remove(conn.peer);
    }
    conn.reserved = 0;
}

void LanHttpServer::notePeerGone(const QString& peer) {
    const auto found = _connectionsOfPeer.find(peer);
    if (found == _connectionsOfPeer.end()) return;
    if (--found.value() <= 0) _connectionsOfPeer.erase(found);
}

int LanHttpServer::anonymousConnectionCount() const {
    // Without a predicate isKnown() accepts every peer, so nobody counts as anonymous.
    if (!_knownPeer) return 0;
    int count = 0;
    for (auto it = _connectionsOfPeer.cbegin(); it != _connectionsOfPeer.cend(); ++it) {
        if (!_knownPeer(it.key())) count += it.value();
    }
    return count;
}

// Decides only whether there is room, evicting someone if that helps; the caller does the counting
// after a true result.
bool LanHttpServer::admit(const QString& peer) {
    const int own = _connectionsOfPeer.value(peer);
    // A peer's own cap comes first and holds for known peers too, so a peer at its cap cannot push
    // out others.
    if (own >= std::min(kMaxConnectionsPerPeer, _maxConnections)) return false;
    const bool known = isKnown(peer);
    // With the default cap of 256, peers that are not known get 256 * 75 / 100 = 192 connections.
    // The lower bound of 1 still lets one in when the cap is 1, where the division gives 0.
    const bool anonymousFull =
        !known && anonymousConnectionCount() >= std::max(1, _maxConnections * kAnonymousConnectionsPercent / 100);
    if (!anonymousFull && connectionCount() < _maxConnections) return true;
    // A terminal or waiter comes before anyone else.
    if (known && evictIdlest([this](const QString& p) { return !isKnown(p); })) return true;
    // Else the peer holding the most (another anonymous one, once those hold their whole
    // share) gives up its longest-idle connection, if it holds more than the newcomer would.
    QString top;
    int most = 0;
    for (auto it = _connectionsOfPeer.cbegin(); it != _connectionsOfPeer.cend(); ++it) {
        // When the anonymous share is full the connection given up has to be an anonymous one;
        // closing a known peer's would leave that share over its limit.
        if (it.key() != peer && it.value() > most && (!anonymousFull || !isKnown(it.key()))) {
            most = it.value();
            top = it.key();
        }
    }
    // The margin keeps two peers from evicting each other in turn. A newcomer holding 3 gets
    // nothing from a peer holding 4, but from one holding 5 it takes one, and both then hold 4.
    if (top.isEmpty() || most <= own + 1) return false;
    return evictIdlest([&top](const QString& p) { return p == top; });
}

bool LanHttpServer::evictIdlest(const std::function<bool(const QString& peer)>& which) {
    QTcpSocket* idlest = nullptr;
    qint64 since = std::numeric_limits<qint64>::max();
    for (auto it = _connections.cbegin(); it != _connections.cend(); ++it) {
        const Connection& conn = *it.value();
        // A connection whose request is being answered is not a candidate; one that is still
        // sending its request is.
        if (!conn.busy && conn.waitingSinceMs < since && which(conn.peer)) {
            since = conn.waitingSinceMs;
            idlest = it.key();
        }
    }
    QTcpSocket* upgraded = nullptr;
    for (auto it = _upgraded.cbegin(); it != _upgraded.cend(); ++it) {
        // The search goes on from the oldest time found above, so a WebSocket is chosen only if it
        // opened before the longest-idle HTTP connection began its wait. Its age counts from its
        // opening, whatever traffic it has had since.
        if (it->openedMs < since && which(it->peer)) {
            since = it->openedMs;
            upgraded = it.key();
        }
    }
    if (upgraded) {
        // The WebSocket's owner hears it close and lets it go.
        const std::function<void()> gone = _upgraded.value(upgraded).gone;
        // gone is a copy because the call removes its own entry from _upgraded, which would
        // destroy the function while it runs. Called before abort(), it frees the place at once,
        // and the later disconnected signal finds it already counted out.
        gone();
        upgraded->abort();
        return true;
    }
    if (!idlest) return false;
    abortConnection(idlest);
    return true;
}

void LanHttpServer::abortConnection(QTcpSocket* socket) {
    // The signals are cut first so that abort() does not come back into dropConnection() or the
    // reader through disconnected or readyRead.
    socket->disconnect(this);
    dropConnection(socket);
    socket->abort();
}

void LanHttpServer::closeStalled() {
    const qint64 nowMs = QDateTime::currentMSecsSinceEpoch();
    QList<QTcpSocket*> stalled;
    for (auto it = _connections.cbegin(); it != _connections.cend(); ++it) {
        const Connection& conn = *it.value();
        // A handler may take as long as it needs: the time-out concerns the client's sending, not
        // the server's work.
        if (conn.busy) continue;
        // A body that stopped coming, or comes a few bytes at a time, holds its share for nothing.
        const qint64 bodyMs = nowMs - conn.headMs - kBodyGraceMs;
        // Once the grace is over the bytes received must keep up with the minimum rate. Three
        // seconds after the head bodyMs is 1000, so fewer than 32768 bytes received means too
        // slow.
        bool slowBody = conn.haveHead && conn.remaining > 0 && bodyMs > 0 &&
                        conn.bodyReceived < bodyMs * kMinBodyBytesPerSecond / 1000;
        // At its rate so far the rest would come after the time-out: it is given up now, not
        // when it has held its share of the bodies all that time.
        if (!slowBody && conn.haveHead && conn.remaining > 0 && bodyMs > 0) {
            // For example, a body of 1048576 bytes has 300000 in after 3000 ms, with 7000 ms left.
            // At 100 bytes per ms another 700000 would come, less than the 748576 missing, so the
            // connection is closed now.
            const qint64 sinceHeadMs = std::max<qint64>(1, nowMs - conn.headMs);
            const qint64 leftMs = _requestTimeoutMs - (nowMs - conn.waitingSinceMs);
            slowBody = double(conn.bodyReceived) / double(sinceHeadMs) * double(std::max<qint64>(0, leftMs)) < double(conn.remaining);
        }
        if (slowBody || nowMs - conn.waitingSinceMs >= _requestTimeoutMs) stalled << it.key();
    }
    // The sockets are gathered first because abortConnection() removes entries from _connections,
    // which must not happen during the loop above.
    for (QTcpSocket* socket : stalled) abortConnection(socket);
}

void LanHttpServer::pingWebSockets() {
    const qint64 nowMs = QDateTime::currentMSecsSinceEpoch();
    for (auto it = _webSocketPongMs.cbegin(); it != _webSocketPongMs.cend(); ++it) {
        QWebSocket* socket = it.key();
        // The abort is queued because the socket's owner may delete it on closing, and the
        // destroyed handler would then remove an entry from the table being walked.
        if (nowMs - it.value() >= _webSocketIdleMs) QMetaObject::invokeMethod(socket, &QWebSocket::abort, Qt::QueuedConnection);
        else socket->ping();
    }
}

LanHttpServer::~LanHttpServer() { close(); }

void LanHttpServer::setWebSocketPath(const QString& path, std::function<void(QWebSocket*)> onSocket) {
    _wsPath = path;
    _onWebSocket = std::move(onSocket);
    // The WebSocket server is created once; a later call replaces only the path and the callback.
    // It does not listen on a port itself but gets its sockets from upgrade().
    if (!_wsServer) {
        _wsServer = new QWebSocketServer(QStringLiteral("korvi"), QWebSocketServer::NonSecureMode, this);
        _wsServer->setHandshakeTimeout(std::chrono::milliseconds(_requestTimeoutMs));
        connect(_wsServer, &QWebSocketServer::newConnection, this, [this] {
            while (QWebSocket* socket = _wsServer->nextPendingConnection()) {
                // A client's messages are small; one that never ends is closed, not buffered.
                socket->setMaxAllowedIncomingMessageSize(kMaxWebSocketMessageBytes);
                socket->setMaxAllowedIncomingFrameSize(kMaxWebSocketMessageBytes);
                _webSocketPongMs.insert(socket, QDateTime::currentMSecsSinceEpoch());
                connect(socket, &QWebSocket::pong, this, [this, socket] {
                    // Looked up again rather than inserted, so that a pong cannot bring back an
                    // entry already removed.
                    if (auto found = _webSocketPongMs.find(socket); found != _webSocketPongMs.end())
                        found.value() = QDateTime::currentMSecsSinceEpoch();
                });
                connect(socket, &QObject::destroyed, this, [this, socket] { _webSocketPongMs.remove(socket); });
                if (_onWebSocket) _onWebSocket(socket);
                else socket->deleteLater();
            }
        });
    }
}

bool LanHttpServer::listen(const QHostAddress& address, quint16 port) {
    // Listening again starts from a clean state: the old port, connections and counts go first,
    // even if the new address then fails.
    close();
    _server = new QTcpServer(this);
    connect(_server, &QTcpServer::newConnection, this, &LanHttpServer::onNewConnection);
    if (!_server->listen(address, port)) {
        // The text is taken before the server that holds it is deleted.
        _error = _server->errorString();
        delete _server;
        _server = nullptr;
        return false;
    }
    _error.clear();
    _stallTimer->start();
    _pingTimer->start();
    return true;
}

bool LanHttpServer::isListening() const { return _server && _server->isListening(); }
quint16 LanHttpServer::serverPort() const { return _server ? _server->serverPort() : 0; }
QHostAddress LanHttpServer::serverAddress() const { return _server ? _server->serverAddress() : QHostAddress(); }

void LanHttpServer::close() {
    if (_server) {
        _server->close();
        _server->deleteLater();
        _server = nullptr;
    }
    if (_stallTimer) _stallTimer->stop();
    if (_pingTimer) _pingTimer->stop();
    // The keys are copied and the tables emptied before any socket is aborted. A handler that
    // finishes later finds no connection in serve() and drops its answer.
    const auto sockets = _connections.keys();
    _connections.clear();
    _bodyBytesInFlight = 0;
    _anonymousBodyBytes = 0;
    _bodyBytesOfPeer.clear();
    _upgraded.clear();
    // The WebSockets' own owner closes them; those of before are no longer counted.
    _connectionsOfPeer.clear();
    _webSocketCount = 0;
    // WebSockets from before stay open with their owner and still call their gone function when
    // they end. The new generation makes those calls do nothing; otherwise the first would take
    // _webSocketCount from 0 to -1.
    ++_generation;
    for (QTcpSocket* socket : sockets) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
}

void LanHttpServer::onNewConnection() {
    while (_server && _server->hasPendingConnections()) {
        QTcpSocket* socket = _server->nextPendingConnection();
        socket->setParent(this);
        const QString peer = peerKey(socket->peerAddress());
        if (!admit(peer)) {
            // Every descriptor kept for the clients already served.
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Requests are read one at a time: the socket buffers no more than one head and a piece.
        socket->setReadBufferSize(kSocketReadBuffer);
        auto conn = std::make_shared<Connection>();
        conn->waitingSinceMs = QDateTime::currentMSecsSinceEpoch();
        conn->peer = peer;
        ++_connectionsOfPeer[peer];
        _connections.insert(socket, std::move(conn));
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { dropConnection(socket); });
        // Reading goes on once the client has taken its answers.
        connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] {
            // Bytes left unread while too many answers were unsent raise no further readyRead, so
            // the reader has to be called from here.
            if (socket->bytesAvailable() > 0 && socket->bytesToWrite() <= kMaxUnsentBytes) onReadyRead(socket);
        });
    }
}

void LanHttpServer::dropConnection(QTcpSocket* socket) {
    const auto found = _connections.find(socket);
    // A second call for the same socket ends here, so the peer is counted out only once.
    if (found == _connections.end()) return;
    release(*found.value());
    notePeerGone(found.value()->peer);
    _connections.erase(found);
    socket->deleteLater();
}

// Driven by readyRead, by bytesWritten and by the queued call in serve(). It goes as far as the
// buffered bytes allow, keeps its place in the Connection and may be called when there is nothing
// to do.
void LanHttpServer::onReadyRead(QTcpSocket* socket) {
    const auto found = _connections.constFind(socket);
    if (found == _connections.constEnd()) return;
    const std::shared_ptr<Connection> conn = found.value();
    // The loop handles requests sent back to back. If the handler ends without suspending, busy is
    // false again and the next one is read here; if it suspends, the loop stops and serve()
    // resumes the reading.
    while (!conn->busy && !conn->finished && socket->bytesToWrite() <= kMaxUnsentBytes) {
        if (!conn->haveHead) {
            // The head is peeked, not read, so that a partial one stays for the next call and an
            // upgrade leaves its bytes for the WebSocket server. The four extra bytes are for the
            // blank line after a head of full size.
            const QByteArray peeked = socket->peek(kMaxHeaderBytes + 4);
            const qsizetype end = peeked.indexOf("\r\n\r\n");
            LanRequest request;
            request.peer = socket->peerAddress();
            const qint64 started = QDateTime::currentMSecsSinceEpoch();
            if (end < 0) {
                if (peeked.size() > kMaxHeaderBytes) {
                    write(socket, request, LanResponse::text(431, QStringLiteral("request headers too large")), true, started);
                }
                return;
            }
            const QList<QByteArray> lines = peeked.left(end).split('\n');
            const QList<QByteArray> first = lines.front().trimmed().split(' ');
            // The request line must have exactly three parts separated by single spaces; two
            // spaces in a row give a fourth, empty part and a 400.
            if (first.size() != 3 || !first[2].startsWith("HTTP/1.")) {
                write(socket, request, LanResponse::text(400, QStringLiteral("bad request")), true, started);
                return;
            }
            request.method = first[0];
            const QByteArray target = first[1];
            const qsizetype q = target.indexOf('?');
            // Decoding comes before the router splits the path, so an encoded slash separates
            // segments: "/a%2Fb" is matched as [a, b]. The query stays encoded until queryValue()
            // reads it.
            request.path = QUrl::fromPercentEncoding(q < 0 ? target : target.left(q));
            if (q >= 0) request.query = QUrlQuery(QString::fromUtf8(target.mid(q + 1)));
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const QByteArray line = lines[i].trimmed();
                const qsizetype colon = line.indexOf(':');
                if (colon <= 0) continue;
                // When a header is repeated, the last value stays.
                request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
            }
            if (_wsServer && request.method == "GET" && request.path == _wsPath &&
                request.header("upgrade").toLower().contains("websocket")) {
                // The local conn keeps the peer text alive here, since upgrade() removes the
                // connection from the table while still using that reference.
                upgrade(socket, conn->peer);
                return;
            }
            socket->read(end + 4);
            const QByteArray connection = request.header("connection").toLower();
            // HTTP/1.1 keeps the connection open unless the client says close; HTTP/1.0 closes it
            // unless the client asks for keep-alive.
            conn->closeAfter = connection.contains("close") || (first[2] == "HTTP/1.0" && !connection.contains("keep-alive"));
            // Only bodies with a declared length are read. The refusals from here on close the
            // connection, because bytes of an unread body would otherwise be taken for the next
            // head.
            if (!request.header("transfer-encoding").isEmpty()) {
                write(socket, request, LanResponse::text(411, QStringLiteral("length required")), true, started);
                return;
            }
            bool ok = true;
            const QByteArray lengthText = request.header("content-length");
            const qint64 length = lengthText.isEmpty() ? 0 : lengthText.toLongLong(&ok);
            if (!ok || length < 0) {
                write(socket, request, LanResponse::text(400, QStringLiteral("bad request")), true, started);
                return;
            }
            if (length > kMaxBodyBytes) {
                write(socket, request, LanResponse::text(413, QStringLiteral("request body too large")), true, started);
                return;
            }
            const bool anonymous = length > 0 && !isKnown(conn->peer);
            // The declared length counts in full before a byte of the body is read. With bodies of
            // 1 MiB, one peer can have four arriving at once and gets a 503 for the fifth.
            if (_bodyBytesInFlight + length > kMaxBodyBytesInFlight ||
                (anonymous && _anonymousBodyBytes + length > kMaxAnonymousBodyBytesInFlight) ||
                _bodyBytesOfPeer.value(conn->peer) + length > kMaxBodyBytesInFlightPerPeer) {
                write(socket, request, LanResponse::text(503, QStringLiteral("server busy")), true, started);
                return;
            }
            _bodyBytesInFlight += length;
            if (anonymous) _anonymousBodyBytes += length;
            // Remembered rather than asked again in release(): the peer may become known while its
            // body arrives, and the anonymous total must lose exactly what was added to it.
            conn->reservedAnonymous = anonymous;
            if (length > 0) _bodyBytesOfPeer[conn->peer] += length;
            conn->reserved = length;
            conn->headMs = QDateTime::currentMSecsSinceEpoch();
            conn->bodyReceived = 0;
            conn->request = std::move(request);
            conn->remaining = length;
            conn->haveHead = true;
        }
        if (conn->remaining > 0) {
            // Reads no more than the body still lacks, so the start of a following request stays
            // in the socket.
            const QByteArray chunk = socket->read(conn->remaining);
            conn->request.body += chunk;
            conn->remaining -= chunk.size();
            conn->bodyReceived += chunk.size();
            if (conn->remaining > 0) return;
        }
        conn->haveHead = false;
        // Must be set before serve(), which clears it again when the handler ends at once; set
        // afterwards, it would stay true and the connection would read nothing more.
        conn->busy = true;
        // A request that closes its connection is the last one read from it.
        if (conn->closeAfter) conn->finished = true;
        // The limits cover bodies being received, so the share is given back before the handler
        // runs, however long that takes.
        release(*conn);
        serve(socket, std::move(conn->request));
        conn->request = LanRequest();
    }
}

void LanHttpServer::upgrade(QTcpSocket* socket, const QString& peer) {
    // The handshake is read by the WebSocket server from the untouched bytes; the connection
    // still counts for its peer until the socket goes.
    _connections.remove(socket);
    // Our handlers go before the handover, or readyRead would still call the HTTP reader for this
    // socket. Nothing needs release(), since no body is reserved while a head is awaited.
    socket->disconnect(this);
    socket->setParent(nullptr);
    ++_webSocketCount;
    // Shared by the copies of gone in _upgraded and in the two connections below, so whichever
    // runs first does the counting and the others do nothing.
    auto counted = std::make_shared<bool>(true);
    const std::function<void()> gone = [this, socket, peer, counted, generation = _generation] {
        if (!*counted || generation != _generation) return;
        *counted = false;
        --_webSocketCount;
        _upgraded.remove(socket);
        notePeerGone(peer);
    };
    _upgraded.insert(socket, {peer, QDateTime::currentMSecsSinceEpoch(), gone});
    connect(socket, &QObject::destroyed, this, gone);
    connect(socket, &QTcpSocket::disconnected, this, gone);
    _wsServer->handleConnection(socket);
}

void LanHttpServer::serve(QTcpSocket* socket, LanRequest request) {
    const qint64 started = QDateTime::currentMSecsSinceEpoch();
    QPointer<LanHttpServer> self(this);
    QPointer<QTcpSocket> peer(socket);
    // The lambda captures nothing and takes all it needs as parameters, which are kept in the
    // coroutine's frame. Captures would live in the closure, which is gone once serve() returns
    // while the handler may still be suspended.
    auto run = [](QPointer<LanHttpServer> self, QPointer<QTcpSocket> peer, LanRequest request,
                  qint64 started) -> QCoro::Task<void> {
        LanResponse response;
        try {
            // The handler gets a copy, because write() still needs the request for the hook and
            // the log line.
            response = co_await self->_handler(request);
        } catch (const LanRequestError& e) {
            response = LanResponse::text(e.status(), QString::fromStdString(e.what()));
        } catch (const std::exception&) {
            response = LanResponse::text(500, QStringLiteral("internal error"));
        }
        // The server or the socket may have been destroyed during the await. The lookup that
        // follows also catches a socket that was dropped but is still waiting for its
        // deleteLater().
        if (!self || !peer) co_return;
        const auto found = self->_connections.constFind(peer.data());
        if (found == self->_connections.constEnd()) co_return;
        const std::shared_ptr<Connection> conn = found.value();
        self->write(peer, request, std::move(response), conn->closeAfter, started);
        conn->busy = false;
        conn->waitingSinceMs = QDateTime::currentMSecsSinceEpoch();
        // Bytes that came while busy was set raise no new readyRead. The call is queued because a
        // handler that ended at once is still inside onReadyRead(), which resets conn->request
        // after serve() returns.
        if (!conn->finished && peer->bytesAvailable() > 0) {
            QMetaObject::invokeMethod(self, [self, peer] {
                if (self && peer) self->onReadyRead(peer);
            }, Qt::QueuedConnection);
        }
    };
    // The returned task is not kept: a QCoro task starts at once and runs on to its end without
    // its Task object.
    run(self, peer, std::move(request), started);
}

void LanHttpServer::write(QTcpSocket* socket, const LanRequest& request, LanResponse response, bool close,
                          qint64 startedMs) {
    // The hook may change status, headers and body, so it runs before any of them is put into
    // bytes and before the length is taken. For a refused head the request may be only partly
    // filled.
    if (_after) _after(request, response);
    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    for (const auto& [name, value] : response.headers) out += name + ": " + value + "\r\n";
    out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    out += close ? "Connection: close\r\n\r\n" : "Connection: keep-alive\r\n\r\n";
    out += response.body;
    socket->write(out);
    if (!_logTag.isEmpty()) {
        qInfo().noquote() << QStringLiteral("%1%2 %3 %4 %5ms")
                                 .arg(_logTag, QString::fromLatin1(request.method), request.path)
                                 .arg(response.status)
                                 .arg(QDateTime::currentMSecsSinceEpoch() - startedMs);
    }
    if (close) {
        // Refusals from the reader arrive here with the connection not yet marked, and finished
        // keeps bytes after the refused request from being read as another one.
        if (const auto found = _connections.constFind(socket); found != _connections.constEnd()) {
            found.value()->closeAfter = true;
            found.value()->finished = true;
        }
        // Unlike abort(), this lets the queued answer go out before the socket closes.
        socket->disconnectFromHost();
    }
}

}  // namespace korvi
