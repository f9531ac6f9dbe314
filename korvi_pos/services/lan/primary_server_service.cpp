/*
 * Opens the primary's HTTP and WebSocket port and ties the waiter server to it. start() builds the
 * routes, binds the port and only then keeps the server in _server; stop() undoes this in reverse.
 * A request passes through the handler given to LanHttpServer, which answers OPTIONS itself and
 * sends the rest to _router; addCors then runs on the response. The waiter server is borrowed, not
 * owned: when one is set, its routes, its peer test and its /ws sockets are wired in at start, so
 * it has to be set beforehand.
 */
#include "korvi_pos/services/lan/primary_server_service.h"

#include "korvi_shared/platform/firewall.h"
#include "korvi_pos/services/lan/waiter_server.h"
#include "korvi_shared/utils/date_time.h"

#include <QDebug>
#include <QWebSocket>

namespace korvi {

namespace {

void addCors(LanResponse& response) {
    response.setHeader("access-control-allow-origin", "*");
    response.setHeader("access-control-allow-methods", "GET, POST, PUT, DELETE, OPTIONS");
    response.setHeader("access-control-allow-headers", "Content-Type, Authorization");
}

}  // namespace

PrimaryServerService::PrimaryServerService(QObject* parent) : QObject(parent) {}

// stop() calls into the waiter server, so one that was set must still exist when this object is
// destroyed.
PrimaryServerService::~PrimaryServerService() { stop(); }

PrimaryServerService& PrimaryServerService::instance() {
    // Created on first use and not deleted, so the destructor does not run for this instance when
    // the process ends.
    static PrimaryServerService* service = new PrimaryServerService();
    return *service;
}

void PrimaryServerService::setListenAddress(const QHostAddress& address, quint16 port) {
    _address = address;
    _port = port;
}

// The port really bound, which differs from _port when that is 0; nothing while no server is
// running.
std::optional<quint16> PrimaryServerService::port() const {
    if (!_server) return std::nullopt;
    return _server->serverPort();
}

Json PrimaryServerService::health() const {
    // Asked for on each call, so a changed device row shows in the next answer. Without a provider
    // or a row, the shop's fields go out as null and the probe still answers.
    const std::optional<Device> device = _device ? _device() : std::nullopt;
    Json out = Json::object();
    out["status"] = "ok";
    out["deviceType"] = "primary";
    out["serverVersion"] = 1;
    out["companyName"] = device ? toJson(device->companyName) : Json();
    out["shopName"] = device ? toJson(device->shopName) : Json();
    out["taxNo"] = device ? nullableText(device->taxNo) : Json();
    out["deviceId"] = device ? nullableText(device->id) : Json();
    out["timestamp"] = DateTime::now().toIso();
    return out;
}

LanRouter PrimaryServerService::buildRouter() {
    LanRouter router;
    router.add("GET", QStringLiteral("/api/health"), [this](LanRequest) { return readyResponse(LanResponse::json(health())); });
    if (_waiter) {
        router.mount(QStringLiteral("/api/pos/"), _waiter->buildPosRouter());
        router.mount(QStringLiteral("/"), _waiter->buildRouter());
    }
    return router;
}

void PrimaryServerService::start() {
    // Already serving where asked (a port of 0 takes any free one, once).
    if (_server && (_port == 0 || _server->serverPort() == _port)) return;
    if (_server) stop();
    platform::ensureFirewallRule(QStringLiteral("KorviPrimary"), kPort, QStringLiteral("[PrimaryServer] "));
    // Rebuilt on each start so that a waiter server set since the last one gets its routes. The
    // handler below reads _router through this, so it must be filled before listening begins.
    _router = buildRouter();
    auto server = new LanHttpServer(
        [this](LanRequest request) {
            // Preflight requests are answered here, before any route or credential check.
            if (request.method == "OPTIONS") return readyResponse(LanResponse());
            return _router.dispatch(std::move(request));
        },
        this);
    server->setAfterRequest([](const LanRequest&, LanResponse& response) { addCors(response); });
    server->setLogTag(QStringLiteral("[PrimaryServer] "));
    server->setMaxConnections(_maxConnections);
    server->setRequestTimeout(_requestTimeoutMs);
    server->setWebSocketIdleTimeout(_webSocketIdleMs);
    // The pointer is copied into the callbacks, so a later setWaiterServer does not change a
    // server that is already running.
    if (_waiter) server->setKnownPeer([waiter = _waiter](const QString& peer) { return waiter->isKnownPeer(peer); });
    if (_waiter) server->setWebSocketPath(QStringLiteral("/ws"), [waiter = _waiter](QWebSocket* socket) { waiter->acceptWebSocket(socket); });
    const bool takeOver = _waiter && _waiter->isStandalone();
    // A standalone waiter server gives up its own serving before the bind and takes it back if the
    // bind fails, so a failed start leaves waiter devices with the server they had.
    if (takeOver) _waiter->releaseStandalone();
    if (!server->listen(_address, _port)) {
        // The text is copied out first because the next line deletes the object it comes from.
        const QString error = server->errorString();
        delete server;
        if (takeOver) _waiter->resumeStandalone();
        qWarning().noquote() << QStringLiteral("[PrimaryServer] BIND FAILED on %1:%2 — %3. Something else may already be listening on "
                                               "this port, or the installer firewall rule (KorviPrimary) is blocking it.")
                                    .arg(_address.toString())
                                    .arg(_port)
                                    .arg(error);
        throw ServerBindError(error.toStdString());
    }
    // Set only after a successful bind, so isRunning() and port() do not report a server that
    // failed to listen.
    _server = server;
    if (_waiter) {
        // The callback reads _server when it is called, not now. That is why stop() detaches the
        // host before it clears the pointer.
        _waiter->attachHost([this] {
            if (_lanAddress) return _lanAddress();
            const auto addresses = WaiterServer::lanAddresses();
            return addresses.isEmpty() ? _server->serverAddress().toString() : addresses.front().toString();
        }, _server->serverPort());
    }
    qInfo().noquote() << QStringLiteral("[PrimaryServer] listening on http://%1:%2").arg(_server->serverAddress().toString()).arg(_server->serverPort());
}

void PrimaryServerService::stop() {
    if (_waiter) {
        _waiter->closeWsClients();
        if (_server) _waiter->detachHost();
    }
    if (_server) {
        _server->close();
        // Destruction is left to the event loop, since stop() may be reached while the server is
        // still handling an event. Clearing the pointer makes a second stop() skip this block.
        _server->deleteLater();
        _server = nullptr;
    }
}

}  // namespace korvi
