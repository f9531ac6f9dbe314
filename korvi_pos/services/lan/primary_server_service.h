#pragma once
// The server a primary opens on the shop's network: the health probe that terminals find it by,
// the terminal routes under /api/pos/ and the waiter routes at the root, all on one port with
// CORS headers on every answer.
#include "korvi_shared/device/device.h"
#include "korvi_pos/services/lan/lan_http.h"

#include <QHostAddress>
#include <QObject>

#include <functional>
#include <optional>
#include <stdexcept>

namespace korvi {

class WaiterServer;

// The port could not be bound; the message is the socket's.
class ServerBindError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class PrimaryServerService : public QObject {
    Q_OBJECT
public:
    static constexpr quint16 kPort = 4242;

    explicit PrimaryServerService(QObject* parent = nullptr);
    ~PrimaryServerService() override;
    // The process's server.
    static PrimaryServerService& instance();

    // Where to listen: 0.0.0.0:4242 unless a test says otherwise.
    void setListenAddress(const QHostAddress& address, quint16 port);
    void setDeviceProvider(std::function<std::optional<Device>()> provider) { _device = std::move(provider); }
    void setWaiterServer(WaiterServer* waiter) { _waiter = waiter; }
    // The LAN address shown for the waiter routes served here (the first LAN address by default).
    void setLanAddress(std::function<QString()> lanAddress) { _lanAddress = std::move(lanAddress); }
    // How many clients are served at once and how long one may take to send its request; taken
    // at the next start.
    void setConnectionLimits(int maxConnections, int requestTimeoutMs) {
        _maxConnections = maxConnections;
        _requestTimeoutMs = requestTimeoutMs;
    }
    // How long a WebSocket may leave the server's ping unanswered; taken at the next start.
    void setWebSocketIdleTimeout(int ms) { _webSocketIdleMs = ms; }

    // Throws ServerBindError when the port cannot be bound (after the BIND FAILED line).
    void start();
    void stop();
    bool isRunning() const { return _server != nullptr; }
    std::optional<quint16> port() const;

    // The health answer for the current device row.
    Json health() const;

private:
    LanRouter buildRouter();

    LanHttpServer* _server = nullptr;
    int _maxConnections = LanHttpServer::kDefaultMaxConnections;
    int _requestTimeoutMs = LanHttpServer::kDefaultRequestTimeoutMs;
    int _webSocketIdleMs = LanHttpServer::kDefaultWebSocketIdleMs;
    LanRouter _router;
    std::function<std::optional<Device>()> _device;
    WaiterServer* _waiter = nullptr;
    std::function<QString()> _lanAddress;
    QHostAddress _address = QHostAddress(QHostAddress::AnyIPv4);
    quint16 _port = kPort;
};

}  // namespace korvi
