// The cloud client's set-up: its address, the headers of every call and the reading of answers.
#include "korvi_shared/utils/app_version.h"
#include "tests/sync/cloud_peer.h"

namespace korvi::test {
namespace {

TEST(SyncCloudAddress, HttpsOrLoopbackHttpOnly) {
    struct Case {
        const char* env;
        const char* setting;
        const char* expected;  // "" : no cloud
    };
    const Case cases[] = {
        {"", "", ""},
        {"https://cloud.example.com", "", "https://cloud.example.com"},
        {"", "https://cloud.example.com/base/", "https://cloud.example.com/base/"},
        {"https://env.example.com", "https://setting.example.com", "https://env.example.com"},
        {"http://127.0.0.1:4100", "", "http://127.0.0.1:4100"},
        {"http://localhost:4100", "", "http://localhost:4100"},
        {"http://[::1]:4100", "", "http://[::1]:4100"},
        {"http://cloud.example.com", "", ""},
        {"http://10.0.0.5:4100", "", ""},
        {"ftp://127.0.0.1", "", ""},
        {"not a url", "", ""},
    };
    TempAppSupport env;
    const QByteArray old = qgetenv("KORVI_CLOUD_URL");
    for (const auto& c : cases) {
        LocalShared shared(env.file("store.bl"));
        if (*c.setting) shared.setString(QStringLiteral("cloudUrl"), QString::fromUtf8(c.setting));
        qputenv("KORVI_CLOUD_URL", c.env);
        const auto address = SyncService::cloudAddress(shared);
        EXPECT_EQ(address ? address->toString() : QString(), QString::fromUtf8(c.expected)) << c.env << " / " << c.setting;
        shared.remove(QStringLiteral("cloudUrl"));
    }
    qputenv("KORVI_CLOUD_URL", old);
}

TEST(SyncResponseReading, StatusAndBodyGiveTheOutcome) {
    struct Case {
        int status;
        const char* body;
        bool success;
        const char* code;  // "" : none
    };
    const Case cases[] = {
        {200, R"({"success": true})", true, ""},
        {201, R"({"success": true, "data": {"x": 1}})", true, ""},
        {200, R"({"code": "X"})", false, "X"},
        {200, R"({"success": null})", false, ""},
        {409, R"({"success": false, "code": "DUPLICATE_RECORD"})", false, "DUPLICATE_RECORD"},
        {404, R"({"success": false, "code": "RECORD_NOT_FOUND"})", false, "RECORD_NOT_FOUND"},
        {500, "Internal error", false, "NETWORK_ERROR"},
        {500, "", false, "NETWORK_ERROR"},
        {0, "", false, "NETWORK_ERROR"},
        {200, "[1, 2]", false, "NETWORK_ERROR"},
        {400, "[1, 2]", false, ""},
        {200, R"({"success": "yes"})", false, "NETWORK_ERROR"},
        {200, R"({"success": true, "code": 7})", false, "NETWORK_ERROR"},
    };
    for (const auto& c : cases) {
        const SyncResponse r = SyncService::responseOf(CloudReply{c.status, QByteArray(c.body)});
        EXPECT_EQ(r.success, c.success) << c.status << " " << c.body;
        EXPECT_EQ(r.code.value_or(QString()), QString::fromUtf8(c.code)) << c.status << " " << c.body;
    }
}

class SyncClient : public CloudFixture {
protected:
    SyncResponse create(const Json& payload) {
        return awaitBlocking(sync().serverCreate(QStringLiteral("items"), payload));
    }
};

TEST_F(SyncClient, HeadersWithAndWithoutADevice) {
    const QString savedVersion = AppVersion::version;
    AppVersion::version.clear();
    SyncService fresh(db(), *service);  // built while the version is unknown
    AppVersion::version = savedVersion;
    fresh.setCloudAddress(peer.url());
    ConsoleCapture console;
    EXPECT_TRUE(awaitBlocking(fresh.serverCreate(QStringLiteral("items"), Json{{"_id", "a"}})).success);
    seedDevice();
    EXPECT_TRUE(awaitBlocking(fresh.serverUpdate(QStringLiteral("items"), Json{{"name", "b"}}, QStringLiteral("a"))).success);

    const Json requests = peer.recordRequests();
    ASSERT_EQ(requests.size(), 2u);
    for (const Json& r : requests) {
        EXPECT_EQ(r["headers"]["user-agent"], "KorviPOS/1.0.0");
        EXPECT_EQ(r["headers"]["content-type"], "application/json");
    }
    EXPECT_FALSE(requests[0]["headers"].contains("device-id"));
    EXPECT_EQ(requests[1]["headers"]["device-id"], "dev-uuid");
    EXPECT_EQ(requests[1]["path"], "/sync/items/a");
    EXPECT_FALSE(console.contains(QStringLiteral("dev-uuid")));
    EXPECT_TRUE(console.contains(QStringLiteral("Device-ID: <redacted>")));
    EXPECT_FALSE(console.contains(QStringLiteral("\"b\"")));  // no body in the log
}

TEST_F(SyncClient, RefusalsAndFailuresReachTheCaller) {
    peer.script({{"method", "POST"}, {"path", "/sync/items"}, {"status", 426}, {"body", {{"code", "CLIENT_TOO_OLD"}}}, {"times", 1}});
    peer.script({{"method", "POST"}, {"path", "/sync/items"}, {"status", 500}, {"body", "oops"}, {"times", 1}});
    ConsoleCapture console;
    const SyncResponse tooOld = create({{"_id", "a"}});
    EXPECT_FALSE(tooOld.success);
    EXPECT_EQ(console.lines().filter(QStringLiteral("[sync] CLIENT_TOO_OLD received but listener not wired yet")).size(), 1);
    EXPECT_EQ(create({{"_id", "a"}}).code, SyncResponse::kNetworkError);
    EXPECT_TRUE(create({{"_id", "a"}}).success);
    EXPECT_EQ(create({{"_id", "a"}}).code, QStringLiteral("DUPLICATE_RECORD"));  // the cloud's own refusal
}

TEST_F(SyncClient, NoAddressOrNoPeerIsANetworkError) {
    sync().setCloudAddress(std::nullopt);
    EXPECT_EQ(create({{"_id", "a"}}).code, SyncResponse::kNetworkError);
    const QUrl address = peer.url();
    peer.stop();
    sync().setCloudAddress(address);
    EXPECT_EQ(create({{"_id", "a"}}).code, SyncResponse::kNetworkError);
}

TEST(SyncLocalCloud, KeepsUploadsOnDisk) {
    QTemporaryDir dir;
    {
        CloudPeer peer(dir.path());
        ASSERT_TRUE(peer.isUp());
        TempAppSupport env;
        LocalShared shared(env.file("store.bl"));
        DatabaseService service(shared);
        service.open();
        service.syncService().setCloudAddress(peer.url());
        EXPECT_TRUE(awaitBlocking(service.syncService().serverCreate(QStringLiteral("items"), Json{{"_id", "k1"}, {"name", "Tea"}})).success);
        EXPECT_TRUE(awaitBlocking(service.syncService().serverDelete(QStringLiteral("items"), QStringLiteral("gone"))).code ==
                    QStringLiteral("RECORD_NOT_FOUND"));
    }
    CloudPeer again(dir.path());  // a restarted cloud still holds it
    ASSERT_TRUE(again.isUp());
    EXPECT_EQ(again.records()["items"]["k1"]["name"], "Tea");
}

}  // namespace
}  // namespace korvi::test
