#pragma once
// The device pages' fixture: a LAN server of the test's own on 127.0.0.1 (a free port) wired into
// the central state as the program wires the real one, and a sync double whose counts, pass time
// and manual pass the test sets.
#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/settings/sync_status_source.h"
#include "korvi_pos/services/lan/primary_server_service.h"
#include "korvi_pos/services/lan/waiter_server.h"

#include <QCoro/QCoroTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTimer>

#include <memory>
#include <stdexcept>

namespace korvi::test {

// A free TCP port on 127.0.0.1 at the moment of asking.
inline quint16 freeLoopbackPort() {
    QTcpServer probe;
    probe.listen(QHostAddress(QHostAddress::LocalHost), 0);
    return probe.serverPort();
}

// Points `server` at 127.0.0.1 (a free port) and makes it the provider's LAN server, as the
// program's start wires the real one.
inline void wireLanServer(AppProvider& provider, PrimaryServerService& server) {
    server.setListenAddress(QHostAddress(QHostAddress::LocalHost), freeLoopbackPort());
    server.setDeviceProvider([&provider] { return provider.device(); });
    server.setWaiterServer(&provider.waiterServer());
    server.setLanAddress([] { return QStringLiteral("127.0.0.1"); });
    PrimaryServerService* raw = &server;
    provider.setPosServerControl({.start = [raw]() -> QString {
                                      try {
                                          raw->start();
                                          return {};
                                      } catch (const std::exception& e) {
                                          return QString::fromUtf8(e.what());
                                      }
                                  },
                                  .stop = [raw] { raw->stop(); }});
}

// The waiter server on a free loopback port, with no LAN address to try first.
inline quint16 loopbackWaiter(AppProvider& provider) {
    const quint16 port = freeLoopbackPort();
    provider.waiterServer().setPort(port);
    provider.waiterServer().setAddressLookup([] { return QList<QHostAddress>{}; });
    return port;
}

class SyncDouble : public SyncStatusSource {
public:
    std::optional<DateTime> lastPass;
    qint64 pending = 0;
    qint64 failed = 0;
    // What the next recount finds.
    qint64 queuedPending = 0;
    qint64 queuedFailed = 0;
    int recounts = 0;
    int passes = 0;
    int passMs = 0;
    QString passFailure;

    std::optional<DateTime> lastPassAt() const override { return lastPass; }
    qint64 pendingCount() const override { return pending; }
    qint64 failedCount() const override { return failed; }
    void refreshCounts() override {
        ++recounts;
        pending = queuedPending;
        failed = queuedFailed;
    }
    QCoro::Task<void> syncAllTables() override {
        ++passes;
        if (passMs > 0) {
            QTimer timer;
            timer.setSingleShot(true);
            timer.start(passMs);
            co_await timer;
        }
        if (!passFailure.isEmpty()) throw std::runtime_error(passFailure.toStdString());
    }
};

}  // namespace korvi::test
