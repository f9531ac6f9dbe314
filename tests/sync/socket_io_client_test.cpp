// The push channel's Socket.IO client against the local cloud's real socket.io server.
#include "korvi_shared/sync/socket_io_client.h"
#include "tests/sync/push_peer.h"

#include <QTcpServer>

namespace korvi::test {
namespace {

class SocketIoClientTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(peer.isUp()) << "the local cloud did not start (node missing?)"; }

    std::unique_ptr<SocketIoClient> client(const QString& nsp, QList<QPair<QString, QString>> query = {},
                                           std::shared_ptr<SyncTimers> timers = {}) {
        SocketIoClient::Options o;
        o.host = peer.url();
        o.nsp = nsp;
        o.query = std::move(query);
        o.timers = std::move(timers);
        auto c = std::make_unique<SocketIoClient>(o);
        c->on("connect", [this](const Json&) { ++connects; });
        c->on("disconnect", [this](const Json& reason) { disconnects << qstr(reason); });
        c->on("connect_error", [this](const Json& error) { errors << qstr(error); });
        return c;
    }

    CloudPeer peer;
    int connects = 0;
    QStringList disconnects;
    QStringList errors;
};

TEST_F(SocketIoClientTest, ConnectsWithItsQueryAndTalksBothWays) {
    auto c = client("/device", {{"uuid", "u-1"}});
    c->emitEvent("register", Json{{"deviceId", "u-1"}});  // buffered until the namespace is joined
    c->open();
    ASSERT_TRUE(waitUntil([&] { return c->connected(); }));
    EXPECT_EQ(connects, 1);

    ASSERT_TRUE(waitUntil([&] { return !sentEvents(peer, "/device", "register").empty(); }));
    const Json log = socketLog(peer);
    ASSERT_EQ(log["connections"].size(), 1u);
    EXPECT_EQ(log["connections"][0]["nsp"], "/device");
    EXPECT_EQ(log["connections"][0]["query"], (Json{{"uuid", "u-1"}}));
    EXPECT_EQ(sentEvents(peer, "/device", "register").front(), (Json{{"deviceId", "u-1"}}));

    std::vector<Json> actions;
    c->on("action", [&](const Json& p) { actions.push_back(p); });
    c->on("device:update", [&](const Json&) { actions.push_back("update"); });
    EXPECT_EQ(pushEvent(peer, "/device", "action", Json{{"type", "item"}, {"n", 1}}), 1);
    EXPECT_EQ(pushEvent(peer, "/device", "device:update", nullptr), 1);
    ASSERT_TRUE(waitUntil([&] { return actions.size() == 2; }));
    EXPECT_EQ(actions[0], (Json{{"type", "item"}, {"n", 1}}));
    EXPECT_EQ(actions[1], "update");

    // A removed listener hears nothing more; the others still do.
    c->off("action");
    pushEvent(peer, "/device", "action", Json{{"n", 2}});
    pushEvent(peer, "/device", "device:update", Json{{"n", 3}});
    ASSERT_TRUE(waitUntil([&] { return actions.size() == 3; }));
    EXPECT_EQ(actions[2], "update");
}

// A pushed event nested deeper than any the cloud sends is dropped unread; the connection and
// the events after it carry on.
TEST_F(SocketIoClientTest, ADeeplyNestedEventIsDroppedAndTheConnectionGoesOn) {
    auto c = client("/device", {{"uuid", "u-1"}});
    std::vector<Json> actions;
    c->on("action", [&](const Json& p) { actions.push_back(p); });
    c->open();
    ASSERT_TRUE(waitUntil([&] { return c->connected(); }));
    Json deep = Json::array();
    for (int i = 0; i < 200; ++i) deep = Json::array({deep});
    EXPECT_EQ(pushEvent(peer, "/device", "action", deep), 1);
    EXPECT_EQ(pushEvent(peer, "/device", "action", Json{{"n", 1}}), 1);
    ASSERT_TRUE(waitUntil([&] { return !actions.empty(); }));
    EXPECT_EQ(actions, (std::vector<Json>{Json{{"n", 1}}}));
    EXPECT_TRUE(c->connected());
}

TEST_F(SocketIoClientTest, NamespacesAreKeptApart) {
    auto device = client("/device", {{"uuid", "u-2"}});
    auto recover = client("/recover");
    int onDevice = 0, onRecover = 0;
    device->on("code-1", [&](const Json&) { ++onDevice; });
    recover->on("code-1", [&](const Json&) { ++onRecover; });
    device->open();
    recover->open();
    ASSERT_TRUE(waitUntil([&] { return device->connected() && recover->connected(); }));
    EXPECT_EQ(pushEvent(peer, "/recover", "code-1", Json{{"_id", "d"}}), 1);
    ASSERT_TRUE(waitUntil([&] { return onRecover == 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(onDevice, 0);
}

TEST_F(SocketIoClientTest, ADroppedConnectionComesBackByItself) {
    auto c = client("/device", {{"uuid", "u-3"}});
    c->open();
    ASSERT_TRUE(waitUntil([&] { return c->connected(); }));
    ASSERT_EQ(dropConnections(peer, "/device"), 1);
    ASSERT_TRUE(waitUntil([&] { return disconnects.size() == 1; }));
    EXPECT_FALSE(c->connected());
    ASSERT_TRUE(waitUntil([&] { return connects == 2; }));
    EXPECT_TRUE(c->connected());
    EXPECT_EQ(socketLog(peer)["connections"].size(), 2u);

    // Closed on purpose: no disconnect listener and no reconnection.
    c->close();
    waitUntil([] { return false; }, 2000);
    EXPECT_EQ(disconnects.size(), 1);
    EXPECT_EQ(connects, 2);
}

TEST_F(SocketIoClientTest, SilenceLongerThanThePingWindowCountsAsADrop) {
    auto timers = std::make_shared<ManualSyncTimers>();
    auto c = client("/device", {}, timers);
    c->open();
    ASSERT_TRUE(waitUntil([&] { return c->connected(); }));
    // The server pings every 25 s and allows 20 s more; the test clock passes that at once.
    timers->advance(25000 + 20000 - 1);
    EXPECT_TRUE(c->connected());
    timers->advance(1);
    EXPECT_FALSE(c->connected());
    ASSERT_EQ(disconnects, QStringList{"ping timeout"});
    timers->advance(5000);  // the longest reconnection wait
    ASSERT_TRUE(waitUntil([&] { return c->connected(); }));
}

TEST_F(SocketIoClientTest, RefusedConnectionsAreReportedAndRetriedForever) {
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();  // nothing listens there now

    auto timers = std::make_shared<ManualSyncTimers>();
    SocketIoClient::Options o;
    o.host = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
    o.nsp = "/recover";
    o.timers = timers;
    SocketIoClient c(o);
    c.on("connect_error", [&](const Json& e) { errors << qstr(e); });
    c.open();
    for (int attempt = 1; attempt <= 6; ++attempt) {
        ASSERT_TRUE(waitUntil([&] { return errors.size() == attempt; })) << attempt;
        timers->advance(5000);
    }
    EXPECT_TRUE(errors.first().contains("Connection refused")) << errors.join("|").toStdString();
    EXPECT_FALSE(c.connected());
}

TEST(SocketIoBackoff, DoublesFromOneSecondToFiveWithHalfJitter) {
    SocketIoClient::Options o;
    o.host = QUrl("http://127.0.0.1:9");
    o.timers = std::make_shared<ManualSyncTimers>();
    for (int run = 0; run < 200; ++run) {
        SocketIoClient c(o);
        const std::pair<qint64, qint64> bounds[] = {{500, 1500}, {1000, 3000}, {2000, 5000}, {4000, 5000}, {4000, 5000}};
        for (const auto& [low, high] : bounds) {
            const qint64 delay = c.nextReconnectDelay();
            EXPECT_GE(delay, low);
            EXPECT_LE(delay, high);
        }
    }
}

}  // namespace
}  // namespace korvi::test
