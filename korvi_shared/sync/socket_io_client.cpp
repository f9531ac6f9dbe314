/*
 * A Socket.IO client for one namespace over a WebSocket. open starts the transport; the server's
 * open packet brings the ping times, the client then asks for its namespace, and only the server's
 * answer makes it Connected, sends the buffered events and fires "connect". Failures and lost
 * connections go through drop, which releases the socket, tells the listeners and plans a retry.
 * `_active` says that a connection is wanted and `_state` how far it has come, so a client waiting
 * to retry is active and Idle.
 */
#include "korvi_shared/sync/socket_io_client.h"
#include "korvi_shared/utils/json_input.h"

#include <QRandomGenerator>
#include <QUrlQuery>
#include <QWebSocket>

#include <cmath>

namespace korvi {

namespace {
// Engine.IO packet types.
constexpr QChar kOpen = u'0';
constexpr QChar kClose = u'1';
constexpr QChar kPing = u'2';
constexpr QChar kPong = u'3';
constexpr QChar kMessage = u'4';
// Socket.IO packet types.
constexpr QChar kConnect = u'0';
constexpr QChar kDisconnect = u'1';
constexpr QChar kEvent = u'2';
constexpr QChar kConnectError = u'4';
}  // namespace

SocketIoClient::SocketIoClient(Options options, QObject* parent) : QObject(parent), _o(std::move(options)) {
    if (!_o.timers) _o.timers = SyncTimers::system();
    // Incoming namespaces are compared with this text and start with a slash, so "chat" becomes
    // "/chat" and an empty name becomes "/".
    if (_o.nsp.isEmpty() || !_o.nsp.startsWith('/')) _o.nsp.prepend('/');
}

SocketIoClient::~SocketIoClient() {
    _listeners.clear();
    close();
}

void SocketIoClient::open() {
    // While a retry is pending the state is Idle, so the call goes on, cancels the timer and
    // connects at once. During an attempt or a live connection it does nothing.
    if (_active && _state != State::Idle) return;
    _active = true;
    if (_reconnectTimer) _o.timers->cancel(_reconnectTimer);
    _reconnectTimer = 0;
    openTransport();
}

void SocketIoClient::close() {
    // Cleared first, as this is what stops scheduleReconnect's callback and drop from connecting
    // again.
    _active = false;
    if (_reconnectTimer) _o.timers->cancel(_reconnectTimer);
    _reconnectTimer = 0;
    if (_ws && _state == State::Connected) _ws->sendTextMessage(QString(kMessage) + kDisconnect + namespacePrefix());
    releaseTransport();
    // Events still waiting are lost on close; drop keeps them for the next connection.
    _sendBuffer.clear();
    setState(State::Idle);
}

void SocketIoClient::on(const QString& event, Listener listener) { _listeners[event].push_back(std::move(listener)); }
void SocketIoClient::off(const QString& event) { _listeners.erase(event); }
void SocketIoClient::offAll() { _listeners.clear(); }

void SocketIoClient::emitEvent(const QString& event, const Json& payload) {
    Json packet = Json::array({event.toStdString(), payload});
    // Event "join" with {"a":1} in namespace "/chat" becomes 42/chat,["join",{"a":1}]; in the
    // default namespace the "/chat," part is left out.
    const QString text = QString(kMessage) + kEvent + namespacePrefix() + QString::fromStdString(packet.dump());
    if (connected()) {
        _ws->sendTextMessage(text);
    } else {
        // Held until the namespace is confirmed, then sent in the order of the calls.
        _sendBuffer.push_back(text);
    }
}

QString SocketIoClient::namespacePrefix() const { return _o.nsp == QLatin1String("/") ? QString() : _o.nsp + ','; }

QUrl SocketIoClient::transportUrl() const {
    QUrl url = _o.host;
    url.setScheme(url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? QStringLiteral("wss")
                                                                                          : QStringLiteral("ws"));
    url.setPath(QStringLiteral("/socket.io/"));
    QUrlQuery query;
    for (const auto& [key, value] : _o.query) query.addQueryItem(key, value);
    query.addQueryItem(QStringLiteral("EIO"), QStringLiteral("4"));
    query.addQueryItem(QStringLiteral("transport"), QStringLiteral("websocket"));
    // Replaces any query the host URL had by the one built here.
    url.setQuery(query);
    url.setFragment(QString());
    return url;
}

void SocketIoClient::openTransport() {
    releaseTransport();
    setState(State::Opening);
    _ws = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    // Each handler remembers the socket it was made for, so a late signal of an earlier socket
    // cannot disturb the current one.
    QWebSocket* ws = _ws;
    QObject::connect(ws, &QWebSocket::textMessageReceived, this, [this, ws](const QString& text) {
        if (ws == _ws) onText(text);
    });
    QObject::connect(ws, &QWebSocket::disconnected, this, [this, ws] {
        if (ws != _ws) return;
        // A connection that never opened says why (the error signal may come after this one).
        const bool failedToOpen = _state == State::Opening && ws->error() != QAbstractSocket::UnknownSocketError;
        drop(failedToOpen ? ws->errorString() : QStringLiteral("transport close"), _state != State::Connected);
    });
    QObject::connect(ws, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, [this, ws](QAbstractSocket::SocketError) {
        if (ws == _ws) drop(ws->errorString(), true);
    });
    ws->open(transportUrl());
}

void SocketIoClient::releaseTransport() {
    if (_pingTimer) _o.timers->cancel(_pingTimer);
    _pingTimer = 0;
    if (!_ws) return;
    QWebSocket* ws = _ws;
    // The member is cleared and the signals are cut before abort, because abort can report a
    // disconnect at once and would lead back into drop. It also means that a failure raising both
    // the error and the disconnected signal is reported once.
    _ws = nullptr;
    ws->disconnect(this);
    ws->abort();
    // Often reached from one of the socket's own signals, where deleting it directly would destroy
    // an object still in use.
    ws->deleteLater();
}

void SocketIoClient::onText(const QString& text) {
    if (text.isEmpty()) return;
    // The first character is the Engine.IO type and the rest its content: 42["new"] is a message
    // holding the Socket.IO packet 2["new"]. Types not handled below are ignored.
    const QChar type = text.at(0);
    if (type == kOpen) {
        onOpenPacket(text.mid(1));
    } else if (type == kPing) {
        _ws->sendTextMessage(QString(kPong));
        watchPing();
    } else if (type == kClose) {
        drop(QStringLiteral("transport close"), false);
    } else if (type == kMessage) {
        onSocketIoPacket(text.mid(1));
    }
}

void SocketIoClient::onOpenPacket(const QString& json) {
    try {
        // Unreadable JSON becomes null, fails the object test and ends in the same "parse error"
        // as a value of the wrong kind.
        const Json handshake = parseJsonInput(json.toStdString()).value_or(Json());
        if (!handshake.is_object()) throw std::invalid_argument("the handshake is not a JSON object");
        // A time the server leaves out keeps the value the client had before.
        if (handshake.contains("pingInterval") && handshake["pingInterval"].is_number())
            _pingIntervalMs = handshake["pingInterval"].get<qint64>();
        if (handshake.contains("pingTimeout") && handshake["pingTimeout"].is_number())
            _pingTimeoutMs = handshake["pingTimeout"].get<qint64>();
    } catch (const std::exception&) {
        drop(QStringLiteral("parse error"), true);
        return;
    }
    setState(State::Handshaking);
    watchPing();
    // The transport is open but the namespace is not joined yet; events go on being buffered until
    // the server answers this packet.
    _ws->sendTextMessage(QString(kMessage) + kConnect + namespacePrefix());
}

// Restarted by the open packet and by each ping. With an interval of 25000 ms and a timeout of
// 20000 ms, a silence of 45000 ms drops the connection.
void SocketIoClient::watchPing() {
    if (_pingTimer) _o.timers->cancel(_pingTimer);
    // No ping within the interval and its grace time: the connection is gone without a word.
    _pingTimer = _o.timers->start(_pingIntervalMs + _pingTimeoutMs, false, [this] {
        _pingTimer = 0;
        drop(QStringLiteral("ping timeout"), false);
    });
}

void SocketIoClient::onSocketIoPacket(const QString& packet) {
    if (packet.isEmpty()) return;
    const QChar type = packet.at(0);
    int i = 1;
    // A binary packet puts its attachment count and a dash after the type, as in 51-["file"].
    // Digits without a dash are an acknowledgement id, so `i` stays where it is and they are
    // skipped further down.
    int digits = i;
    while (digits < packet.size() && packet.at(digits).isDigit()) ++digits;
    if (digits > i && digits < packet.size() && packet.at(digits) == '-') return;  // binary: not used here
    QString nsp = QStringLiteral("/");
    // In 2/chat,17["new",{"a":1}] the namespace is "/chat", the 17 is skipped and the JSON begins
    // at the bracket. A packet that names no namespace belongs to "/".
    if (i < packet.size() && packet.at(i) == '/') {
        const int comma = packet.indexOf(',', i);
        nsp = comma < 0 ? packet.mid(i) : packet.mid(i, comma - i);
        i = comma < 0 ? packet.size() : comma + 1;
    }
    if (nsp != _o.nsp) return;
    while (i < packet.size() && packet.at(i).isDigit()) ++i;  // an acknowledgement id we do not answer
    Json data;
    if (i < packet.size()) {
        // A packet nested deeper than any the cloud sends is dropped like one that is not JSON.
        const auto parsed = parseJsonInput(packet.mid(i).toStdString());
        if (!parsed) return;
        data = *parsed;
    }
    if (type == kConnect) {
        // The next loss starts again from the shortest delay.
        _attempts = 0;
        setState(State::Connected);
        // The buffer is emptied before sending, so no text is sent a second time on a later
        // connection.
        for (const QString& text : std::exchange(_sendBuffer, {})) _ws->sendTextMessage(text);
        fire(QStringLiteral("connect"), Json());
    } else if (type == kEvent) {
        if (!data.is_array() || data.empty() || !data[0].is_string()) return;
        // Listeners receive the first argument only: ["new",1,2] passes 1, and ["new"] passes
        // null.
        fire(qstr(data[0]), data.size() > 1 ? data[1] : Json());
    } else if (type == kConnectError) {
        const QString message =
            data.is_object() && data.contains("message") && data["message"].is_string() ? qstr(data["message"]) : QString();
        drop(message.isEmpty() ? QStringLiteral("connect error") : message, true);
    } else if (type == kDisconnect) {
        // The server closed this namespace on purpose: like the usual client, do not come back.
        const bool was = connected();
        _active = false;
        releaseTransport();
        setState(State::Idle);
        if (was) fire(QStringLiteral("disconnect"), "io server disconnect");
    }
}

void SocketIoClient::drop(const QString& reason, bool wasError) {
    // Read before the state changes below, since it decides between "disconnect" for a lost
    // connection and "connect_error" for an attempt that never got there.
    const bool wasConnected = connected();
    releaseTransport();
    setState(State::Idle);
    if (wasConnected) {
        fire(QStringLiteral("disconnect"), reason.toStdString());
    } else if (wasError || _active) {
        fire(QStringLiteral("connect_error"), reason.toStdString());
    }
    // Checked after the listeners ran, so one that calls close() also prevents the retry.
    if (_active && _o.reconnection) scheduleReconnect();
}

qint64 SocketIoClient::nextReconnectDelay() {
    // Doubles with each attempt: a base of 1000 ms gives 1000, 2000, 4000. The limit of 30 on the
    // exponent keeps the power within bounds however long the server is away.
    double ms = double(_o.reconnectionDelayMs) * std::pow(2.0, std::min(_attempts, 30));
    ++_attempts;
    if (_o.randomizationFactor > 0) {
        const double r = QRandomGenerator::global()->generateDouble();
        const double deviation = std::floor(r * _o.randomizationFactor * ms);
        // One random number sets both size and direction. For 4000 ms and a factor of 0.5, r =
        // 0.25 gives a deviation of 500 and an even digit 2, so 3500 ms; r = 0.75 gives 1500 and
        // an odd digit 7, so 5500 ms, before the maximum is applied.
        ms = (int(std::floor(r * 10)) & 1) == 0 ? ms - deviation : ms + deviation;
    }
    return qint64(std::min(ms, double(_o.reconnectionDelayMaxMs)));
}

void SocketIoClient::scheduleReconnect() {
    // At most one retry is pending; a second request keeps the first delay and does not count as
    // an attempt.
    if (_reconnectTimer) return;
    _reconnectTimer = _o.timers->start(nextReconnectDelay(), false, [this] {
        // Zeroed before connecting; otherwise a failure of this attempt would find a timer still
        // set and plan no further retry.
        _reconnectTimer = 0;
        if (_active) openTransport();
    });
}

void SocketIoClient::setState(State state) {
    const bool was = connected();
    _state = state;
    // Signals only when being connected changes, so the step from Opening to Handshaking is
    // silent.
    if (was != connected()) Q_EMIT connectedChanged();
}

void SocketIoClient::fire(const QString& event, const Json& payload) {
    auto it = _listeners.find(event);
    if (it == _listeners.end()) return;
    // A listener may add or remove listeners, or close this client.
    const std::vector<Listener> listeners = it->second;
    // Runs over the copy, so a listener removed by an earlier one in the same round is still
    // called this time.
    for (const Listener& listener : listeners) listener(payload);
}

}  // namespace korvi
