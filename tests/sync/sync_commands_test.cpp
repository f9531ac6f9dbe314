// Remote commands, the e-invoice credential pull and the forwarding of e-invoice outcomes against
// the local cloud.
#include "korvi_shared/sales/sell.h"
#include "korvi_shared/platform/secret_protector.h"
#include "korvi_shared/database/database_listener.h"
#include "korvi_shared/device/device_helper.h"
#include "korvi_shared/zatca/zatca_reporting.h"
#include "tests/sync/push_peer.h"
#include "tests/zatca/zatca_test_support.h"

#include <QFile>

namespace korvi::test {
namespace {

class SyncCommands : public CloudFixture {
protected:
    void fetch() { awaitBlocking(sync().fetchAndExecuteCommands()); }
    void pull() { awaitBlocking(sync().pullAndApplyZatca()); }
    void command(const char* id, const char* type, Json payload = Json::object()) {
        peer.put("commands", Json{{"_id", id}, {"type", type}, {"payload", std::move(payload)}});
    }
    int countOf(const QString& line) { return int(peer.requestLines().count(line)); }
    QString appLog() {
        QFile f(env.file("app_log.txt"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    Device device() { return *service->deviceHelper->getDevice(); }
    int remoteCallbacks = 0;
    void SetUp() override {
        CloudFixture::SetUp();
        service->databaseListener().onRemoteCommandsApplied = [this](const Json& m) {
            EXPECT_TRUE(m.is_object() && m.empty());
            ++remoteCallbacks;
        };
        // The push connection a stored device opens would fetch and claim on its own; these tests
        // count the fetches they make themselves.
        sync().commandFetchHook = []() -> QCoro::Task<void> { co_return; };
        sync().claimPassHook = [](const QString&) {};
    }
    void TearDown() override {
        sync().closeSockets();
        sync().commandFetchHook = nullptr;
        sync().claimPassHook = nullptr;
    }
};

TEST_F(SyncCommands, NullCommandsRunNothingAndPullNothing) {
    seedDevice();
    peer.script({{"method", "GET"}, {"path", "/sync/commands"}, {"status", 200}, {"body", {{"commands", nullptr}}}});
    fetch();
    EXPECT_EQ(remoteCallbacks, 0);
    EXPECT_EQ(peer.requestLines(), (QStringList{"GET /sync/commands"}));
    EXPECT_FALSE(sync().isFetchingCommands());
}

TEST_F(SyncCommands, CredentialsArePulledOnceAfterLinkingThenOnACommandOrNearExpiry) {
    seedDevice();
    // Reloads of the device and the caches, command fetches without commands: one pull in all.
    for (int i = 0; i < 3; ++i) {
        service->initDevice();
        service->applicationStarted();
        fetch();
    }
    ASSERT_TRUE(waitUntil([&] { return sync().zatcaPullsRunning() == 0; }));
    EXPECT_EQ(countOf("GET /sync/zatca"), 1);
    command("c1", "frobnicate");
    fetch();
    EXPECT_EQ(countOf("GET /sync/zatca"), 2);
    // A new link (another uuid) asks once more.
    db().execute("UPDATE device SET uuid = 'relinked-uuid'");
    service->initDevice();
    service->applicationStarted();
    ASSERT_TRUE(waitUntil([&] { return sync().zatcaPullsRunning() == 0; }));
    EXPECT_EQ(countOf("GET /sync/zatca"), 3);
    // A certificate that runs out within the month: asked for again, at most once a day.
    const QString soon = QString::fromStdString(ztest::makeCertificate({{"CN", "Shop"}}).certificateBase64);  // one day left
    db().execute("UPDATE device SET zatcaCertificate = ?", Json::array({soon.toStdString()}));
    service->applicationStarted();
    EXPECT_EQ(countOf("GET /sync/zatca"), 3);  // pulled less than a day ago
    shared->setString(QStringLiteral("zatca:lastPull"),
                      shared->getString(QStringLiteral("zatca:lastPull"))->section('@', 0, 0) + "@2020-01-01T00:00:00.000");
    service->initDevice();
    service->applicationStarted();
    ASSERT_TRUE(waitUntil([&] { return sync().zatcaPullsRunning() == 0; }));
    EXPECT_EQ(countOf("GET /sync/zatca"), 4);
}

TEST_F(SyncCommands, EachCommandRunsInOrderAndIsReportedWithoutItsPayload) {
    seedDevice();
    // The cloud's own link is older than the one the commands bring: the pull afterwards keeps them.
    peer.put("zatca", {{"linked", true}, {"linkedAt", "2025-12-01T10:00:00.000"}, {"zatca", {{"certificate", "OTHER"}}}});
    command("c1", "frobnicate");
    command("c2", "update_info", {{"shopName", "New name"}, {"zatca", {{"privateKey", "pk-secret-1"}, {"linkedAt", "2026-01-01T10:00:00.000"}}}});
    command("c3", "link_zatca", {{"privateKey", "pk-secret-2"}, {"secret", "s-secret"}, {"certificate", "CERT"},
                                 {"linkedAt", "2026-02-01T10:00:00.000"}, {"city", "Riyadh"}});
    ConsoleCapture console;
    fetch();

    EXPECT_EQ(remoteCallbacks, 1);
    const QStringList lines = peer.requestLines();
    EXPECT_EQ(lines.filter("/executed"), (QStringList{"POST /sync/commands/c1/executed", "POST /sync/commands/c2/executed",
                                                      "POST /sync/commands/c3/executed"}));
    EXPECT_EQ(lines.last(), "GET /sync/zatca");
    const Device d = device();
    EXPECT_EQ(d.shopName, "New name");
    EXPECT_EQ(d.zatcaCity.value_or(QString()), "Riyadh");
    EXPECT_EQ(d.zatcaCertificate.value_or(QString()), "CERT");
    const QString storedKey = qstr(db().queryValue("SELECT zatcaPrivateKey FROM device"));
    EXPECT_TRUE(storedKey.startsWith(platform::SecretProtector::kPrefix)) << storedKey.toStdString();
    EXPECT_EQ(platform::SecretProtector::unprotect(storedKey).value_or(QString()), "pk-secret-2");
    EXPECT_TRUE(qstr(db().queryValue("SELECT zatcaSecret FROM device")).startsWith(platform::SecretProtector::kPrefix));
    EXPECT_TRUE(console.contains("Executing command: update_info (c2)"));
    EXPECT_TRUE(console.contains("Command executed: frobnicate"));
    const QString log = appLog();
    EXPECT_TRUE(log.contains("type=link_zatca id=c3")) << log.toStdString();
    for (const QString& text : console.lines() + QStringList{log}) {
        EXPECT_FALSE(text.contains("pk-secret") || text.contains("s-secret") || text.contains("dev-uuid")) << text.toStdString();
    }

    // Reported commands are gone from the cloud: the next fetch runs nothing.
    fetch();
    EXPECT_EQ(remoteCallbacks, 1);
}

TEST_F(SyncCommands, AFailedReportLeavesTheCommandForTheNextFetch) {
    seedDevice();
    command("c1", "unlink_zatca");
    db().execute("UPDATE device SET zatcaCertificate = 'CERT', zatcaLinkedAt = '2026-01-01T10:00:00.000'");
    peer.script({{"method", "POST"}, {"path", "/sync/commands/c1/executed"}, {"status", 500}, {"body", "down"}, {"times", 1}});
    ConsoleCapture console;
    fetch();
    EXPECT_TRUE(console.contains("Failed to execute command unlink_zatca: "));
    EXPECT_FALSE(device().zatcaCertificate.has_value());
    EXPECT_TRUE(appLog().contains("sync.command.failed"));
    fetch();
    EXPECT_EQ(countOf("POST /sync/commands/c1/executed"), 2);
    fetch();
    EXPECT_EQ(countOf("POST /sync/commands/c1/executed"), 2) << "reported once it went through";
}

TEST_F(SyncCommands, LinkWithoutADeviceRowChangesNothingAndIsReported) {
    command("c1", "link_zatca", {{"privateKey", "pk"}});
    fetch();
    EXPECT_FALSE(service->deviceHelper->getDevice().has_value());
    EXPECT_EQ(countOf("POST /sync/commands/c1/executed"), 1);
}

TEST_F(SyncCommands, ResetDataEmptiesTheDocumentsAfterABackup) {
    seedDevice(QStringLiteral("000000007"));
    Sell sale;
    sale.id = QStringLiteral("s1");
    sale.invoiceNo = QStringLiteral("000000007");
    db().insertRow("sales", sale.toMap());
    command("r1", "reset_data");
    fetch();
    EXPECT_EQ(db().queryValue("SELECT COUNT(*) FROM sales").get<int>(), 0);
    EXPECT_EQ(qstr(db().queryValue("SELECT currentSell FROM device")), "000000000");
    EXPECT_EQ(countOf("POST /sync/commands/r1/executed"), 1);
    const QString log = appLog();
    const qsizetype at = log.indexOf("backup=");
    ASSERT_GE(at, 0) << log.toStdString();
    const QString backup = log.mid(at + 7).section('\n', 0, 0).trimmed();
    EXPECT_TRUE(QFile::exists(backup)) << backup.toStdString();
}

TEST_F(SyncCommands, AFetchAskedForDuringAFetchRunsOnceMoreAfterIt) {
    seedDevice();
    peer.script({{"method", "GET"}, {"path", "/sync/commands"}, {"delayMs", 300}, {"times", 1}});
    auto first = sync().fetchAndExecuteCommands();
    spinFor(100);
    ASSERT_TRUE(sync().isFetchingCommands());
    command("late", "frobnicate");  // announced while the first fetch is out
    fetch();
    fetch();
    awaitBlocking(std::move(first));
    EXPECT_EQ(countOf("GET /sync/commands"), 2);
    EXPECT_EQ(countOf("POST /sync/commands/late/executed"), 1);
    EXPECT_FALSE(sync().isFetchingCommands());
}

TEST_F(SyncCommands, CredentialPullFollowsTheLaterLinkTime) {
    struct Case {
        const char* local;  // zatcaLinkedAt on the device ("": none)
        Json answer;
        const char* certificate;  // afterwards ("": none)
    };
    const Json later = {{"linked", true}, {"linkedAt", "2026-03-01T10:00:00.000Z"},
                        {"zatca", {{"certificate", "NEW"}, {"privateKey", "pk-new"}}}};
    const Case cases[] = {
        {"", later, "NEW"},
        {"2026-02-01T10:00:00.000Z", later, "NEW"},
        {"2026-04-01T10:00:00.000Z", later, "OLD"},
        {"", {{"linked", false}}, "OLD"},
        {"2026-02-01T10:00:00.000Z", {{"linked", false}}, ""},
        {"2026-02-01T10:00:00.000Z", {{"linked", true}}, "OLD"},
    };
    seedDevice();
    for (const auto& c : cases) {
        db().execute("UPDATE device SET zatcaCertificate = 'OLD', zatcaPrivateKey = NULL, zatcaLinkedAt = ?",
                     Json::array({*c.local ? Json(c.local) : Json()}));
        peer.put("zatca", c.answer);
        const int before = countOf("GET /sync/zatca");
        pull();
        const std::string label = std::string(c.local) + " " + c.answer.dump();
        EXPECT_EQ(device().zatcaCertificate.value_or(QString()), QString::fromUtf8(c.certificate)) << label;
        // Storing reloads the device, which asks for a pull again: not one more request.
        EXPECT_EQ(countOf("GET /sync/zatca"), before + 1) << label;
        if (QString::fromUtf8(c.certificate) == "NEW") {
            EXPECT_TRUE(qstr(db().queryValue("SELECT zatcaPrivateKey FROM device")).startsWith("kvp1:")) << label;
            EXPECT_EQ(device().zatcaLinkedAt.value_or(QString()), "2026-03-01T10:00:00.000Z") << label;
        }
    }
    peer.script({{"method", "GET"}, {"path", "/sync/zatca"}, {"status", 500}, {"body", "down"}});
    ConsoleCapture console;
    pull();
    EXPECT_TRUE(console.contains("[zatca] pullAndApplyZatca failed: "));
    EXPECT_EQ(device().zatcaCertificate.value_or(QString()), "OLD");
}

TEST_F(SyncCommands, ReportGoesToTheCloudAndFailsQuietlyOffline) {
    seedDevice();
    EXPECT_TRUE(awaitBlocking(sync().reportZatca("000000001", "WARNING", "h", "u", {"e1"}, {"w1", "w2"})));
    const Json body = peer.requests().back()["body"];
    EXPECT_EQ(body, (Json{{"invoiceNo", "000000001"}, {"status", "WARNING"}, {"hash", "h"}, {"uuid", "u"},
                          {"errors", {"e1"}}, {"warnings", {"w1", "w2"}}}));
    peer.stop();
    ConsoleCapture console;
    EXPECT_FALSE(awaitBlocking(sync().reportZatca("000000002", "PASS", "h", "u", {}, {})));
    EXPECT_TRUE(console.contains("[ZATCA] Server report update failed: "));
}

// A gateway that answers every document with warnings.
class WarningGateway final : public ZatcaReportingClient {
public:
    QCoro::Task<ZatcaReportResult> reportSale(Sell, Device, std::optional<QString>, std::optional<QString>) override {
        co_return ZatcaReportResult{QStringLiteral("WARNING"), QStringLiteral("hash-1"), QStringLiteral("uuid-1"), {}, {QStringLiteral("w")}};
    }
};

TEST_F(SyncCommands, EveryGatewayOutcomeIsForwardedToTheCloud) {
    seedDevice();
    service->device->zatcaCertificate = QStringLiteral("certificate");
    service->device->zatcaPrivateKey = QStringLiteral("key");
    service->setZatcaReportingFactory([] { return std::make_unique<WarningGateway>(); });
    Sell sale;
    sale.id = QStringLiteral("s1");
    sale.invoiceNo = QStringLiteral("000000005");
    sale.type = QStringLiteral("Cash");
    db().insertRow("sales", sale.toMap());
    awaitBlocking(service->reportSaleToZatca(sale));
    ASSERT_EQ(peer.requestLines(), QStringList{"POST /sync/zatca/report"});
    const Json body = peer.requests()[0]["body"];
    EXPECT_EQ(body["invoiceNo"], "000000005");
    EXPECT_EQ(body["status"], "WARNING");
    EXPECT_EQ(body["hash"], "hash-1");
    EXPECT_EQ(body["warnings"], Json::array({"w"}));
}

}  // namespace
}  // namespace korvi::test
