// Whatever any client sends to the LAN server over a real socket: it is answered or refused, the
// server stays up for everyone else, and nothing is written.
#include "tests/lan/lan_fixture.h"

namespace korvi::test {
namespace {

class LanHostileInputTest : public LanFixture {
protected:
    void SetUp() override {
        LanFixture::SetUp();
        stockCola();
        serve();
    }
    bool stillServing() { return client.get(QStringLiteral("/api/health")).status == 200; }
};

QByteArray deeplyNested(int depth) { return QByteArray(depth, '[') + QByteArray(depth, ']'); }

TEST_F(LanHostileInputTest, DeepOrMistypedBodiesAreRefusedBeforeAnyCredentialCheck) {
    const QString table = addTable(QStringLiteral("T1"));
    const QByteArray deep = deeplyNested(80000);
    struct Case {
        const char* what;
        QByteArray method;
        QString path;
        QByteArray body;
        int status;
        const char* text;
    } cases[] = {
        {"deep nickname", "POST", QStringLiteral("/api/pos/link"), "{\"nickname\":" + deep + "}", 400, "invalid JSON body"},
        {"deep waiter login", "POST", QStringLiteral("/login"), "{\"username\":" + deep + "}", 400, "invalid JSON body"},
        {"deep waiter lines", "POST", QStringLiteral("/items?table=") + table, deep, 400, "invalid JSON body"},
        {"deep pos login", "POST", QStringLiteral("/api/pos/login"), "{\"username\":" + deep + "}", 401, "missing X-Pos-Device-Token"},
        {"nickname not text", "POST", QStringLiteral("/api/pos/link"), R"({"nickname":{"a":[1,2]},"username":"manager","password":"pw-1"})", 400,
         "nickname must be text"},
        {"waiter username not text", "POST", QStringLiteral("/login"), R"({"username":["admin"],"password":"x"})", 400,
         "username must be text"},
        {"waiter line item not text", "POST", QStringLiteral("/items?table=") + table, R"([{"item":{"x":1},"qty":1,"price":1}])", 400,
         "item must be text"},
        {"waiter add-on not text", "POST", QStringLiteral("/items?table=") + table,
         R"([{"item":"cola","unit":"cola-u","qty":1,"price":1,"extras":[[1]]}])", 400, "extras must be text"},
    };
    waiter->start();
    waiterLogin(QStringLiteral("waiter1"));
    addUser(QStringLiteral("manager"), {QStringLiteral("posManage"), QStringLiteral("sell")});
    const Json before = books();
    for (const Case& c : cases) {
        const Answer a = client.call(c.method, c.path, c.body);
        EXPECT_EQ(a.status, c.status) << c.what;
        EXPECT_EQ(a.text(), QString::fromUtf8(c.text)) << c.what;
        ASSERT_TRUE(stillServing()) << c.what;
    }
    EXPECT_EQ(books(), before);
    EXPECT_EQ(count("sales"), 0);
}

TEST_F(LanHostileInputTest, ABodyInPiecesIsReadWholeWhateverTheConnectionHeaderSays) {
    const QByteArray body = "{\"nickname\":\"" + QByteArray(300 * 1024, 'x') + "\"}";
    for (const QByteArray& head : {QByteArray("POST /api/pos/link HTTP/1.1\r\nConnection: close\r\n"),
                                   QByteArray("POST /api/pos/link HTTP/1.0\r\n"), QByteArray("POST /api/pos/link HTTP/1.1\r\n")}) {
        RawClient raw(*server->port());
        ASSERT_TRUE(raw.connected());
        raw.send(head + "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n");
        for (qsizetype at = 0; at < body.size(); at += 64 * 1024) raw.send(body.mid(at, 64 * 1024));
        const QByteArray reply = raw.answer();
        EXPECT_TRUE(reply.startsWith("HTTP/1.1 401")) << head.toStdString() << reply.left(200).toStdString();
        EXPECT_TRUE(reply.endsWith("pairing credentials required")) << head.toStdString();
    }
}

TEST_F(LanHostileInputTest, StalledAndSurplusConnectionsAreClosedWhileOthersAreServed) {
    server->stop();
    server->setConnectionLimits(8, 400);
    serve();
    // Half-sent requests: a head without its end, a body short of its length, nothing at all.
    std::vector<std::unique_ptr<RawClient>> held;
    for (const QByteArray& start : {QByteArray("GET /api/health HTTP/1.1\r\nHost: x\r\n"),
                                    QByteArray("POST /api/pos/link HTTP/1.1\r\nContent-Length: 100\r\n\r\n{\"nick"), QByteArray()}) {
        held.push_back(std::make_unique<RawClient>(*server->port()));
        ASSERT_TRUE(held.back()->connected());
        if (!start.isEmpty()) held.back()->send(start);
    }
    for (auto& raw : held) EXPECT_TRUE(raw->closedWithin(3000));
    EXPECT_TRUE(stillServing());

    // A flood beyond the cap: the surplus is closed at once, and once the flood is gone (or
    // timed out) the next client is answered.
    std::vector<std::unique_ptr<RawClient>> flood;
    for (int i = 0; i < 20; ++i) {
        flood.push_back(std::make_unique<RawClient>(*server->port()));
        flood.back()->connected();
    }
    RawClient::spin(100);
    int closed = 0;
    for (auto& raw : flood) closed += raw->closedWithin(0) ? 1 : 0;
    EXPECT_GE(closed, 12);
    for (auto& raw : flood) EXPECT_TRUE(raw->closedWithin(3000));
    EXPECT_TRUE(stillServing());
}

}  // namespace
}  // namespace korvi::test
