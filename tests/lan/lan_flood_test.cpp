// No peer can hold the primary's server: while other machines on the shop's network (other
// loopback addresses here) hold connections, bodies, WebSockets or unread answers, a logged-in
// terminal keeps selling and each of its sales is answered within a second.
#include "tests/lan/lan_fixture.h"

#include <QFile>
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

// `count` connections from one address, opened again whenever the server closes them: each sends
// `start` on opening, then `trickle` bytes of a body every 100 ms until `bodyBytes` are sent. None
// reads what the server sends.
class Holder {
public:
    Holder(quint16 port, const QHostAddress& from, int count, QByteArray start, int trickle = 0, qint64 bodyBytes = 0)
        : _port(port), _from(from), _start(std::move(start)), _trickle(trickle), _bodyBytes(bodyBytes) {
        _sockets.resize(std::size_t(count));
        _timer.setInterval(100);
        QObject::connect(&_timer, &QTimer::timeout, [this] { tick(); });
        tick();
        _timer.start();
    }
    ~Holder() {
        _timer.stop();
        for (auto& socket : _sockets) {
            if (socket) socket->abort();
        }
    }
    int connected() const {
        int n = 0;
        for (const auto& socket : _sockets) n += socket && socket->state() == QAbstractSocket::ConnectedState;
        return n;
    }

private:
    void tick() {
        for (std::size_t i = 0; i < _sockets.size(); ++i) {
            auto& socket = _sockets[i];
            if (!socket || socket->state() == QAbstractSocket::UnconnectedState) {
                if (socket) socket.release()->deleteLater();
                socket = std::make_unique<QTcpSocket>();
                socket->setReadBufferSize(1);
                socket->bind(_from);
                QTcpSocket* raw = socket.get();
                QObject::connect(raw, &QTcpSocket::connected, raw, [raw, this] {
                    raw->write(_start);
                    raw->setProperty("sent", qint64(0));
                });
                socket->connectToHost(QHostAddress(QHostAddress::LocalHost), _port);
                continue;
            }
            if (_trickle > 0 && socket->state() == QAbstractSocket::ConnectedState) {
                const qint64 sent = socket->property("sent").toLongLong();
                const qint64 piece = std::min<qint64>(_trickle, _bodyBytes - sent);
                if (piece > 0) {
                    socket->write(QByteArray(piece, 'x'));
                    socket->setProperty("sent", sent + piece);
                }
            }
        }
    }
    quint16 _port;
    QHostAddress _from;
    QByteArray _start;
    int _trickle;
    qint64 _bodyBytes;
    std::vector<std::unique_ptr<QTcpSocket>> _sockets;
    QTimer _timer;
};

// The resident memory of this process (the primary and its peers), in MiB.
qint64 residentMiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').front().toLongLong() / 1024;
    }
    return 0;
}

constexpr int kTerminals = 20;

// A primary under floods from eight other machines while twenty linked terminals sell.
class LanHostileFloodTest : public LanFixture {
protected:
    void SetUp() override {
        LanFixture::SetUp();
        stockCola();
        db().execute("UPDATE items SET qty = 1000000 WHERE id = 'cola'");
        serve();
        ASSERT_TRUE(waiter->start());
        addUser(QStringLiteral("cashier2"), {QStringLiteral("sell")});
        for (int t = 0; t < kTerminals; ++t) {
            const QString token = pair(QStringLiteral("term-%1").arg(t));
            auto http = std::make_unique<QNetworkAccessManager>();
            http->setProxy(QNetworkProxy::NoProxy);
            terminals.push_back({std::move(http), {{"X-Pos-Device-Token", token.toUtf8()},
                                                   {"X-Pos-User-Session", login(token, QStringLiteral("cashier2")).toUtf8()}}});
        }
    }
    static QHostAddress machine(int n) { return QHostAddress(QStringLiteral("127.0.0.%1").arg(10 + n)); }
    // Every terminal sells one sale after another for `ms`: how many were sent, and how many
    // of them were answered 200 within a second.
    std::pair<int, int> sellFor(int ms) {
        const Json line = {{"item", "cola"}, {"unit", "cola-u"}, {"qty", 2}, {"price", 5}, {"tax", 0.75}, {"discount", 0}};
        struct Run {
            QByteArray sale;
            QString url;
            int ms = 0;
            int sent = 0, quick = 0, waiting = 0;
            QElapsedTimer clock;
        };
        auto run = std::make_shared<Run>();
        run->sale = QByteArray::fromStdString(
            Json({{"type", "Cash"}, {"cash", 11.5}, {"tax", 1.5}, {"total", 11.5}, {"items", Json::array({line})}}).dump());
        run->url = base() + QStringLiteral("/api/pos/sales");
        run->ms = ms;
        run->clock.start();
        // Each step holds the run, never this frame: what is still on its way when time is up
        // ends on its own.
        struct Step {
            static void sell(std::shared_ptr<Run> run, Terminal* term) {
                if (run->clock.elapsed() >= run->ms) return;
                QNetworkRequest request{QUrl(run->url)};
                for (auto it = term->headers.cbegin(); it != term->headers.cend(); ++it) request.setRawHeader(it.key(), it.value());
                request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
                request.setTransferTimeout(3000);
                ++run->sent;
                ++run->waiting;
                const qint64 started = run->clock.elapsed();
                QNetworkReply* reply = term->http->post(request, run->sale);
                QObject::connect(reply, &QNetworkReply::finished, [run, reply, started, term] {
                    --run->waiting;
                    reply->deleteLater();
                    if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200 && run->clock.elapsed() - started <= 1000)
                        ++run->quick;
                    QTimer::singleShot(50, [run, term] { sell(run, term); });
                });
            }
        };
        for (Terminal& term : terminals) Step::sell(run, &term);
        while (run->clock.elapsed() < ms + 5000 && (run->clock.elapsed() < ms || run->waiting > 0))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        RawClient::spin(100);
        return {run->sent, run->quick};
    }
    void expectTerminalsServed(const char* flood) {
        const auto [sent, quick] = sellFor(6000);
        EXPECT_GT(sent, kTerminals * 5) << flood;
        EXPECT_GE(quick * 100, sent * 95) << flood << ": " << quick << " of " << sent << " answered within a second";
    }
    struct Terminal {
        std::unique_ptr<QNetworkAccessManager> http;
        QHash<QByteArray, QByteArray> headers;
    };
    std::vector<Terminal> terminals;
};

TEST_F(LanHostileFloodTest, SlowBodiesFromEightMachinesLeaveTheTerminalsSelling) {
    // Four bodies of 1 MiB from each machine, each at 40 KB/s, above the floor of a slow body.
    std::vector<std::unique_ptr<Holder>> floods;
    for (int n = 0; n < 8; ++n)
        floods.push_back(std::make_unique<Holder>(*server->port(), machine(n), 4,
                                                  "POST /api/pos/link HTTP/1.1\r\nHost: x\r\nContent-Length: 1048576\r\n\r\n", 4000, 1048576));
    RawClient::spin(1000);
    expectTerminalsServed("slow bodies");
    // A new terminal can still link.
    EXPECT_EQ(client.post(QStringLiteral("/api/pos/link"), {{"nickname", "Till 21"}, {"deviceUuid", "term-21"}, {"username", "manager"},
                                                            {"password", "pw-1"}}).status, 200);
}

TEST_F(LanHostileFloodTest, WebSocketsOfEightLoggedInMachinesLeaveRoomForTheTerminals) {
    addUser(QStringLiteral("waiter1"), {QStringLiteral("sell")});
    std::vector<std::unique_ptr<Holder>> floods;
    const QByteArray upgrade = "GET /ws HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                               "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
    for (int n = 0; n < 8; ++n) {
        ASSERT_EQ(RawClient::request(*server->port(), machine(n), "POST", QStringLiteral("/login"), R"({"username":"waiter1","password":"pw-1"})").status, 200);
        floods.push_back(std::make_unique<Holder>(*server->port(), machine(n), LanHttpServer::kMaxConnectionsPerPeer, upgrade));
    }
    RawClient::spin(1500);
    EXPECT_GT(waiter->wsClientCount(), 200);
    expectTerminalsServed("WebSockets");
    EXPECT_EQ(RawClient::request(*server->port(), machine(9), "GET", QStringLiteral("/api/health")).status, 200);
}

TEST_F(LanHostileFloodTest, WebSocketsThatReadNothingHoldNoMoreThanTheirQueue) {
    // A table whose order has 1,500 lines; each change announces them all.
    const QString table = addTable(QStringLiteral("T1"));
    Json lines = Json::array();
    for (int i = 0; i < 1500; ++i) {
        const QString id = QStringLiteral("dish-%1").arg(i);
        addItem(id, QStringLiteral("Dish number %1 of the long menu").arg(i), 1000000);
        lines.push_back({{"item", id.toStdString()}, {"unit", (id + QStringLiteral("-u")).toStdString()}, {"qty", 1}, {"price", 0}});
    }
    db().execute("UPDATE item_units SET price = 0");
    waiterLogin(QStringLiteral("waiter1"));
    ASSERT_EQ(client.post(QStringLiteral("/items?table=") + table, lines).status, 200);
    ASSERT_EQ(RawClient::request(*server->port(), machine(0), "POST", QStringLiteral("/login"), R"({"username":"waiter1","password":"pw-1"})").status, 200);
    const QByteArray upgrade = "GET /ws HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                               "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
    auto unread = std::make_unique<Holder>(*server->port(), machine(0), 31, upgrade);
    RawClient::spin(1000);
    ASSERT_GT(waiter->wsClientCount(), 20);
    const qint64 before = residentMiB();
    qint64 peak = before;
    const Json one = Json::array({{{"item", "dish-0"}, {"unit", "dish-0-u"}, {"qty", 1}, {"price", 0}}});
    for (int i = 0; i < 300; ++i) {
        ASSERT_EQ(client.post(QStringLiteral("/items?table=") + table, one).status, 200) << i;
        peak = std::max(peak, residentMiB());
    }
    // 31 queues of 1 MiB at most, where 300 announcements of some 130 KB to each are over a GiB,
    // of which the sockets' own buffers take a few MiB each.
    EXPECT_LT(peak - before, 300) << before << " MiB before, " << peak << " at the peak";
}

}  // namespace
}  // namespace korvi::test
