// Whatever any client sends to the LAN server over a real socket: it is answered or refused, the
// server stays up for everyone else, and nothing is written.
#include "tests/lan/lan_fixture.h"

namespace korvi::test {
namespace {

class LanHostileInputTest : public LanFixture {
protected:
    void SetUp() override {
        LanFixture::SetUp();
        readyToSell();
        addItem(QStringLiteral("cola"), QStringLiteral("Cola"), 50);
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

}  // namespace
}  // namespace korvi::test
