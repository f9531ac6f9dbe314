#pragma once
// A Socket.IO v4 client (Engine.IO v4, WebSocket transport only) for the cloud's push channel:
// one namespace per client, events ["name", payload] both ways, emits without acknowledgement,
// query parameters on the connection, and automatic reconnection (1 s doubling to 5 s, ±50 %
// jitter, no limit) like the usual client.
//
// Reserved event names for listeners: "connect", "disconnect" (payload: the reason) and
// "connect_error" (payload: the error text).
#include "korvi_shared/sync/sync_timers.h"
#include "korvi_shared/utils/json.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QWebSocket;

namespace korvi {

class SocketIoClient : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool connected READ connected NOTIFY connectedChanged)
public:
    using Listener = std::function<void(const Json&)>;

    struct Options {
        QUrl host;                                 // http(s)://host:port, any path is ignored
        QString nsp = QStringLiteral("/");         // the namespace
        QList<QPair<QString, QString>> query;      // sent with the connection
        std::shared_ptr<SyncTimers> timers;        // the event loop's when not set
        bool reconnection = true;
        qint64 reconnectionDelayMs = 1000;
        qint64 reconnectionDelayMaxMs = 5000;
        double randomizationFactor = 0.5;
    };

    explicit SocketIoClient(Options options, QObject* parent = nullptr);
    ~SocketIoClient() override;

    // Opens the connection (again, after close()); reconnects by itself after a drop.
    void open();
    // Closes for good: no reconnection and no "disconnect" listener call.
    void close();
    bool connected() const { return _state == State::Connected; }
    bool active() const { return _active; }

    void on(const QString& event, Listener listener);
    void off(const QString& event);
    void offAll();
    // Sends at once while connected, else when the connection is (re)made.
    void emitEvent(const QString& event, const Json& payload);

    // The delay before the next reconnection attempt, by the client's back-off (counts the attempt).
    qint64 nextReconnectDelay();
    int reconnectAttempts() const { return _attempts; }

Q_SIGNALS:
    void connectedChanged();

private:
    enum class State { Idle, Opening, Handshaking, Connected };

    void openTransport();
    void onText(const QString& text);
    void onSocketIoPacket(const QString& packet);
    void onOpenPacket(const QString& json);
    void watchPing();
    void drop(const QString& reason, bool wasError);
    void scheduleReconnect();
    void releaseTransport();
    void setState(State state);
    void fire(const QString& event, const Json& payload);
    void sendPacket(const QString& text);
    QString namespacePrefix() const;  // "/device," or "" for the main namespace
    QUrl transportUrl() const;

    Options _o;
    State _state = State::Idle;
    bool _active = false;  // open() called and close() not yet
    QWebSocket* _ws = nullptr;
    int _attempts = 0;
    qint64 _pingIntervalMs = 25000;
    qint64 _pingTimeoutMs = 20000;
    SyncTimers::Id _pingTimer = 0;
    SyncTimers::Id _reconnectTimer = 0;
    std::map<QString, std::vector<Listener>> _listeners;
    std::vector<QString> _sendBuffer;
};

}  // namespace korvi
