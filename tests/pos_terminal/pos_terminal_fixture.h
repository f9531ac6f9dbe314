#pragma once
// A primary serving the terminal routes on 127.0.0.1 in this process, and a terminal client
// pointed at it with the real HTTP stack.
#include "korvi_pos/pos_terminal/pos_terminal_api_client.h"
#include "korvi_shared/platform/secure_storage.h"
#include "korvi_shared/database/database_service_lock.h"
#include "tests/lan/lan_fixture.h"

#include <QTcpServer>
#include <QTcpSocket>

namespace korvi::test {

// Passes requests on to the primary and, while `dropAnswers` is set, closes the connection when
// the primary's answer arrives instead of handing it on: the primary did the work, the terminal
// never hears of it. While `holdAnswers` is set the answer is kept back instead, so that the
// terminal waits past its time-out. `requests` lists the request lines passed on.
class DroppingRelay : public QObject {
public:
    explicit DroppingRelay(quint16 upstream) : _upstream(upstream) {
        _server.listen(QHostAddress(QHostAddress::LocalHost), 0);
        connect(&_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* in = _server.nextPendingConnection()) relay(in);
        });
    }
    quint16 port() const { return _server.serverPort(); }
    bool dropAnswers = true;
    bool holdAnswers = false;
    int dropped = 0;
    int held = 0;
    QStringList requests;

private:
    void relay(QTcpSocket* in) {
        auto* out = new QTcpSocket(in);
        out->connectToHost(QHostAddress(QHostAddress::LocalHost), _upstream);
        out->waitForConnected(2000);
        connect(in, &QTcpSocket::readyRead, out, [this, in, out] { pass(in->readAll(), out); });
        connect(out, &QTcpSocket::readyRead, in, [this, in, out] {
            const QByteArray answer = out->readAll();
            if (holdAnswers) {
                ++held;
                return;
            }
            if (dropAnswers) {
                ++dropped;
                in->abort();
                in->deleteLater();
                return;
            }
            in->write(answer);
        });
        connect(in, &QTcpSocket::disconnected, in, &QObject::deleteLater);
        if (in->bytesAvailable()) pass(in->readAll(), out);
    }
    void pass(const QByteArray& bytes, QTcpSocket* out) {
        for (const char* method : {"GET ", "POST ", "PUT ", "PATCH ", "DELETE "}) {
            if (bytes.startsWith(method)) requests << QString::fromLatin1(bytes.left(bytes.indexOf(" HTTP/")));
        }
        out->write(bytes);
    }
    QTcpServer _server;
    quint16 _upstream;
};

class PosTerminalFixture : public LanFixture {
protected:
    void SetUp() override {
        LanFixture::SetUp();
        platform::SecureStorage::remove(QString::fromLatin1(PosTerminalApiClient::kTokenKey));
    }

    // A selling primary with one item, serving; the client points at it, unlinked.
    void startPrimary() {
        stockCola();
        serve();
        api.setPort(*server->port());
        api.setTimeouts(2000, 3000);
        api.init(QStringLiteral("127.0.0.1"));
    }
    // Paired (token stored) and, with a username, logged in.
    void linkAndLogin(const QString& username = QStringLiteral("cashier2")) {
        api.setDeviceToken(pair());
        if (!service->userHelper->userExists(username)) addUser(username, {QStringLiteral("sell"), QStringLiteral("closeSession")});
        const PosLoginOutcome outcome = awaitBlocking(api.login(username, QStringLiteral("pw-1")));
        ASSERT_TRUE(outcome.user.has_value()) << outcome.message.toStdString();
    }
    Sell terminalSale(const QString& id) {
        Sell sale = cashSale({line(QStringLiteral("cola"), QStringLiteral("cola-u"), 2, 5, 0.75)}, 11.5, 1.5);
        sale.id = id;
        return sale;
    }

    PosTerminalApiClient api;
};

}  // namespace korvi::test
