// No peer can hold the primary's server: while other machines on the shop's network (other
// loopback addresses here) hold connections, bodies, WebSockets or unread answers, a logged-in
// terminal keeps selling and each of its sales is answered within a second.
#include "tests/lan/lan_fixture.h"

#include <QWebSocket>

namespace korvi::test {
namespace {

QHostAddress stranger(int n) { return QHostAddress(QStringLiteral("127.0.0.%1").arg(2 + n)); }

using Flood = std::vector<std::unique_ptr<RawClient>>;

class LanFloodTest : public LanFixture {
protected:
    void SetUp() override {
        LanFixture::SetUp();
        stockCola();
        db().execute("UPDATE items SET qty = 100000 WHERE id = 'cola'");
        server->setWebSocketIdleTimeout(1500);
        serve();
        ASSERT_TRUE(waiter->start());
        signIn();
    }
    // One 11.50 cash sale, waited for at most a second.
    bool sellsWithinASecond() {
        const Json line = {{"item", "cola"}, {"unit", "cola-u"}, {"qty", 2}, {"price", 5}, {"tax", 0.75}, {"discount", 0}};
        const Json sale = {{"type", "Cash"}, {"cash", 11.5}, {"tax", 1.5}, {"total", 11.5}, {"items", Json::array({line})}};
        const Answer a = client.call("POST", QStringLiteral("/api/pos/sales"), QByteArray::fromStdString(sale.dump()), {}, 1000);
        return a.status == 200;
    }
    // `count` connections from `from`, each sent `start`.
    Flood open(int count, const QHostAddress& from, const QByteArray& start = {}) {
        Flood flood;
        for (int i = 0; i < count; ++i) {
            flood.push_back(std::make_unique<RawClient>(*server->port(), from));
            if (flood.back()->connectedServing() && !start.isEmpty()) flood.back()->send(start);
        }
        RawClient::spin(20);
        return flood;
    }
    static int stillOpen(Flood& flood) {
        int open = 0;
        for (auto& raw : flood) open += raw->closedWithin(0) ? 0 : 1;
        return open;
    }
    QByteArray upgrade() const {
        return "GET /ws HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
               "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
    }
};

TEST_F(LanFloodTest, DeclaredBodiesThatNeverComeHoldNothing) {
    Flood flood = open(40, stranger(0), "POST /api/pos/link HTTP/1.1\r\nContent-Length: 1048576\r\n\r\n");
    RawClient::spin(100);
    // One machine holds a few dozen connections and a few bodies' worth of memory, no more.
    EXPECT_LE(stillOpen(flood), 4);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(sellsWithinASecond()) << i;
    // A body that does not keep coming is given up.
    RawClient trickle(*server->port(), stranger(1));
    ASSERT_TRUE(trickle.connected());
    trickle.send("POST /api/pos/link HTTP/1.1\r\nContent-Length: 100000\r\n\r\n");
    for (int i = 0; i < 20 && !trickle.closedWithin(0); ++i) trickle.send("x");
    EXPECT_TRUE(trickle.closedWithin(4000));
    EXPECT_EQ(stillOpen(flood), 0);
    EXPECT_TRUE(sellsWithinASecond());
}

TEST_F(LanFloodTest, IdleConnectionsOfManyMachinesLeaveRoomForTheTerminal) {
    std::vector<Flood> floods;
    // 10 machines × 30 idle connections, more than the server's total.
    for (int n = 0; n < 10; ++n) floods.push_back(open(30, stranger(n)));
    RawClient::spin(100);
    Flood more = open(40, stranger(0));
    RawClient::spin(100);
    EXPECT_LE(stillOpen(floods[0]) + stillOpen(more), LanHttpServer::kMaxConnectionsPerPeer);
    for (int i = 0; i < 5; ++i) {
        // The flood comes back as it is dropped.
        for (int n = 0; n < 10; ++n) {
            Flood again = open(2, stranger(n));
            floods[n].insert(floods[n].end(), std::make_move_iterator(again.begin()), std::make_move_iterator(again.end()));
        }
        EXPECT_TRUE(sellsWithinASecond()) << i;
    }
}

TEST_F(LanFloodTest, WebSocketsCountAndCloseWhenIdleOrOversized) {
    // A waiter logged in on another machine, which then opens more sockets than it may hold.
    addUser(QStringLiteral("waiter1"), {QStringLiteral("sell")});
    const QByteArray credentials = R"({"username":"waiter1","password":"pw-1"})";
    ASSERT_EQ(RawClient::request(*server->port(), stranger(0), "POST", QStringLiteral("/login"), credentials).status, 200);
    Flood sockets = open(40, stranger(0), upgrade());
    RawClient::spin(300);
    EXPECT_LE(stillOpen(sockets), LanHttpServer::kMaxConnectionsPerPeer);
    EXPECT_GT(waiter->wsClientCount(), 0);
    EXPECT_TRUE(sellsWithinASecond());
    // None of them answers the server's pings.
    for (auto& socket : sockets) EXPECT_TRUE(socket->closedWithin(5000));
    EXPECT_TRUE(sellsWithinASecond());

    // A message that would not end closes its socket.
    waiterLogin(QStringLiteral("waiter1"));
    QWebSocket oversized;
    QEventLoop loop;
    QObject::connect(&oversized, &QWebSocket::connected, &loop, &QEventLoop::quit);
    QTimer::singleShot(3000, &loop, &QEventLoop::quit);
    oversized.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(*server->port())));
    loop.exec();
    ASSERT_EQ(oversized.state(), QAbstractSocket::ConnectedState);
    oversized.sendTextMessage(QString(1024 * 1024, QLatin1Char('x')));
    for (int i = 0; i < 150 && oversized.state() == QAbstractSocket::ConnectedState; ++i) RawClient::spin(20);
    EXPECT_NE(oversized.state(), QAbstractSocket::ConnectedState);
    EXPECT_TRUE(sellsWithinASecond());
}

TEST_F(LanFloodTest, AClientThatReadsNoAnswersIsNoLongerRead) {
    RawClient greedy(*server->port(), stranger(0));
    ASSERT_TRUE(greedy.connected());
    QByteArray requests;
    for (int i = 0; i < 4000; ++i) requests += "GET /api/health HTTP/1.1\r\nHost: x\r\n\r\n";
    ConsoleCapture console;
    // 40,000 requests whose answers are never read: the server answers what its buffers hold
    // and reads no further.
    for (int round = 0; round < 10; ++round) {
        greedy.sendWithoutReading(requests);
        EXPECT_TRUE(sellsWithinASecond()) << round;
    }
    RawClient::spin(500);
    const qsizetype answered = console.lines().filter(QStringLiteral("GET /api/health")).size();
    EXPECT_GT(answered, 0);
    EXPECT_LT(answered, 15000);
}

}  // namespace
}  // namespace korvi::test
