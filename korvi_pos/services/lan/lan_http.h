#pragma once
// The request and answer of the LAN server, its route table and the small HTTP/1.1 server that
// carries them. The server is our own over QTcpServer so that a body is refused on its declared
// length before any of it is buffered, and so that every answer passes one after-request hook.
#include "korvi_shared/utils/json.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrlQuery>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

class QTcpServer;
class QTimer;
class QTcpSocket;
class QWebSocket;
class QWebSocketServer;

namespace korvi {

struct LanRequest {
    QByteArray method;
    QString path;  // percent-decoded, without the query
    QUrlQuery query;
    QHash<QByteArray, QByteArray> headers;  // names lower-cased
    QByteArray body;
    QHostAddress peer;
    QHash<QString, QString> params;  // path parameters of the matched route

    // The header's value, its name matched without regard to case; empty when absent.
    QByteArray header(const char* name) const;
    QString queryValue(const QString& key) const;
    // The body as a JSON value; a body that is not JSON, or nests deeper than outside JSON may,
    // throws LanRequestError 400.
    Json jsonBody() const;
    // The body as a JSON object (400 "JSON object expected" otherwise).
    Json jsonObjectBody() const;
};

struct LanResponse {
    int status = 200;
    std::vector<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;

    static LanResponse text(int status, const QString& body);
    static LanResponse json(const Json& body, int status = 200);
    // Sets the header, replacing one of the same name (case-insensitive).
    void setHeader(const QByteArray& name, const QByteArray& value);
    QByteArray header(const QByteArray& name) const;
};

// A request the route refuses with its own status and plain text, without a log entry.
class LanRequestError : public std::runtime_error {
public:
    LanRequestError(int status, const QString& text) : std::runtime_error(text.toStdString()), _status(status) {}
    int status() const { return _status; }

private:
    int _status;
};

using LanHandler = std::function<QCoro::Task<LanResponse>(LanRequest)>;

// The text of a body's field; empty when absent or null. Any other kind of value is refused
// (400 "<key> must be text"): it is never turned back into text.
QString textField(const Json& body, const char* key);

// Lines of one sale or order beyond which a body is refused (413): every line costs the server
// a lookup, and one client must not hold it for the others.
inline constexpr std::size_t kMaxLinesPerSale = 2000;
// Throws LanRequestError 413 with the user's message beyond kMaxLinesPerSale.
void refuseTooManyLines(std::size_t count);

// A text field of a wire form: the text, or null.
inline Json nullableText(const std::optional<QString>& text) { return text ? toJson(*text) : Json(); }

// An answer that is ready now, as a task.
QCoro::Task<LanResponse> readyResponse(LanResponse response);

// Method and path to handler. Patterns are paths whose "<name>" segments match any one segment
// (the empty one included) and are handed over as parameters.
class LanRouter {
public:
    void add(const QByteArray& method, const QString& pattern, LanHandler handler);
    // Every route of `router` under `prefix` ("/api/pos" or "" for the root).
    void mount(const QString& prefix, const LanRouter& router);
    bool empty() const { return _routes.empty(); }
    // The matching route's answer, else 404 "Route not found".
    QCoro::Task<LanResponse> dispatch(LanRequest request) const;

private:
    struct Route {
        QByteArray method;
        QStringList segments;
        LanHandler handler;
    };
    std::vector<Route> _routes;
};

class LanHttpServer : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kMaxBodyBytes = 1024 * 1024;
    static constexpr qint64 kMaxHeaderBytes = 64 * 1024;
    static constexpr int kDefaultMaxConnections = 256;
    // Connections (WebSockets included) of one peer address: no one peer holds the server.
    static constexpr int kMaxConnectionsPerPeer = 32;
    static constexpr int kDefaultRequestTimeoutMs = 10 * 1000;
    // Declared bodies being read at one time, over every connection and of one peer address.
    static constexpr qint64 kMaxBodyBytesInFlight = 32 * 1024 * 1024;
    static constexpr qint64 kMaxBodyBytesInFlightPerPeer = 4 * 1024 * 1024;
    // What peers that are not known (below) may hold of those bodies, and of the connections:
    // the rest stays for the linked terminals and the logged-in waiters.
    static constexpr qint64 kMaxAnonymousBodyBytesInFlight = kMaxBodyBytesInFlight / 4;
    static constexpr int kAnonymousConnectionsPercent = 75;
    // A declared body keeps arriving at this rate once its head is in, after a short grace, and
    // at its rate since its head it is in before the request's time-out.
    static constexpr qint64 kMinBodyBytesPerSecond = 32 * 1024;
    static constexpr qint64 kBodyGraceMs = 2000;
    // Answers waiting for a client that does not read them: past this, its requests are not read.
    static constexpr qint64 kMaxUnsentBytes = 1024 * 1024;
    // What the socket buffers of a request before the server takes it.
    static constexpr qint64 kSocketReadBuffer = kMaxHeaderBytes + 16 * 1024;
    // A WebSocket message or frame from a client, and how long one may stay without answering
    // the server's ping.
    static constexpr qint64 kMaxWebSocketMessageBytes = 64 * 1024;
    static constexpr int kDefaultWebSocketIdleMs = 60 * 1000;

    explicit LanHttpServer(LanHandler handler, QObject* parent = nullptr);
    ~LanHttpServer() override;

    // Upgrade requests for `path` become WebSockets handed to `onSocket` (which owns them).
    void setWebSocketPath(const QString& path, std::function<void(QWebSocket*)> onSocket);
    // Runs on every answer before it is written (404s and refusals of the reader included).
    void setAfterRequest(std::function<void(const LanRequest&, LanResponse&)> hook) { _after = std::move(hook); }
    // One console line per answered request, written with this tag: method, path, status and
    // duration, never header values or bodies.
    void setLogTag(const QString& tag) { _logTag = tag; }

    // Connections beyond the cap, or beyond the share of peers that are not known, are closed as
    // they arrive unless room is made: for a known peer by the longest-idle connection (a
    // WebSocket counts as idle) of a peer that is not known, else by the longest-idle one of the
    // peer that holds the most, if that holds more than the newcomer would.
    void setMaxConnections(int count) { _maxConnections = count; }
    // Whether an address is a linked terminal's or a logged-in waiter's (none: every peer is).
    void setKnownPeer(std::function<bool(const QString& address)> known) { _knownPeer = std::move(known); }
    // A WebSocket that has not answered the server's ping this long is closed.
    void setWebSocketIdleTimeout(int ms);
    // A connection that has not sent a whole request this long after it opened or after its last
    // answer is closed (a request being answered is not counted).
    void setRequestTimeout(int ms);
    int connectionCount() const { return int(_connections.size()) + _webSocketCount; }

    bool listen(const QHostAddress& address, quint16 port);
    QString errorString() const { return _error; }
    bool isListening() const;
    quint16 serverPort() const;
    QHostAddress serverAddress() const;
    // Stops listening and drops every open connection; requests in progress are abandoned.
    void close();

private:
    struct Connection;
    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    void serve(QTcpSocket* socket, LanRequest request);
    void write(QTcpSocket* socket, const LanRequest& request, LanResponse response, bool close, qint64 startedMs);
    void dropConnection(QTcpSocket* socket);
    void closeStalled();
    void release(Connection& conn);
    // Room for one more connection from `peer`, evicting another peer's idle one if need be.
    bool admit(const QString& peer);
    bool isKnown(const QString& peer) const { return !_knownPeer || _knownPeer(peer); }
    int anonymousConnectionCount() const;
    // Drops the longest-idle connection or WebSocket of the peers `which` accepts; false when
    // none of them holds one.
    bool evictIdlest(const std::function<bool(const QString& peer)>& which);
    void abortConnection(QTcpSocket* socket);
    void upgrade(QTcpSocket* socket, const QString& peer);
    void pingWebSockets();
    void notePeerGone(const QString& peer);

    LanHandler _handler;
    std::function<void(const LanRequest&, LanResponse&)> _after;
    QString _logTag;
    QString _wsPath;
    std::function<void(QWebSocket*)> _onWebSocket;
    QTcpServer* _server = nullptr;
    QWebSocketServer* _wsServer = nullptr;
    QHash<QTcpSocket*, std::shared_ptr<Connection>> _connections;
    QString _error;
    int _maxConnections = kDefaultMaxConnections;
    int _requestTimeoutMs = kDefaultRequestTimeoutMs;
    qint64 _bodyBytesInFlight = 0;
    QHash<QString, qint64> _bodyBytesOfPeer;
    QHash<QString, int> _connectionsOfPeer;  // HTTP connections and WebSockets of each address
    qint64 _anonymousBodyBytes = 0;          // of the bodies in flight, those of peers not known
    std::function<bool(const QString&)> _knownPeer;
    int _webSocketCount = 0;
    // The upgraded sockets still counted: their address, when they opened and how to stop
    // counting them.
    struct Upgraded {
        QString peer;
        qint64 openedMs = 0;
        std::function<void()> gone;
    };
    QHash<QTcpSocket*, Upgraded> _upgraded;
    quint64 _generation = 0;  // moves on at each close
    QHash<QWebSocket*, qint64> _webSocketPongMs;  // open WebSockets, when each last answered
    int _webSocketIdleMs = kDefaultWebSocketIdleMs;
    QTimer* _stallTimer = nullptr;
    QTimer* _pingTimer = nullptr;
};

}  // namespace korvi
