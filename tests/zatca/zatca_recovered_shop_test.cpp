// A shop recovered on a second installation against the local cloud and the gateway double: the
// documents come back with their e-invoices as reported, nothing is signed or sent again, the
// counters are the shop's, and the next sale continues the chain. The installation it replaced
// is fenced off when it next reaches the cloud.
#include "tests/sales/after_sale_fixture.h"

#include "korvi_pos/screens/startup/device_recovery_state.h"
#include "korvi_shared/alerts/alert_center.h"
#include "korvi_shared/ledger/bond.h"
#include "korvi_shared/catalog/stock_movement.h"
#include "korvi_shared/catalog/stock_movement_helper.h"
#include "korvi_shared/sync/socket_io_client.h"
#include "korvi_shared/sync/sync_service.h"
#include "korvi_shared/zatca/zatca_einvoice_store.h"
#include "korvi_shared/zatca/zatca_retry_service.h"
#include "tests/sync/push_peer.h"
#include "tests/zatca/gateway_double.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QUuid>

#include <map>
#include <set>

namespace korvi::test {
namespace {

struct QuickClock : StartupClock {
    void after(int, QObject* context, std::function<void()> fn) override { QTimer::singleShot(0, context, std::move(fn)); }
};

class RecoveredShop : public AfterSaleFixture {
protected:
    void SetUp() override {
        AfterSaleFixture::SetUp();
        if (ztest::dataDir().empty()) GTEST_SKIP() << "no e-invoice test material";
        if (QProcess::execute(QStringLiteral("node"), {QStringLiteral("--version")}) != 0) GTEST_SKIP() << "no node";
        ASSERT_TRUE(gateway.start(*ztest::gatewayDevice().zatcaSecurityToken));
        ASSERT_TRUE(peer.isUp());
        service->syncService().setCloudAddress(peer.url());
        ASSERT_TRUE(ztest::linkToGateway(*service, gateway));
        // As the program has it: a sale made while the one before it is still out is sent by
        // the sweep once that one is answered.
        firstSweep = std::make_unique<ZatcaRetryService>(*service);
        service->syncService().setZatcaRetry(firstSweep.get());
        // The bread's stock came in as a movement, as on a real shop: a recovery rebuilds the
        // stock from the movements.
        StockMovement opening;
        opening.itemUnit = QStringLiteral("i2");
        opening.type = QStringLiteral("IN");
        opening.quantity = 500;
        opening.reference = QStringLiteral("Opening stock");
        opening.user = QStringLiteral("user-1");
        opening.createdAt = DateTime::now();
        ASSERT_TRUE(service->stockMovementHelper->createStockMovement(opening));
    }
    void TearDown() override {
        state.reset();
        if (second) second->syncService().closeSockets();
        second.reset();
        secondShared.reset();
        if (service) service->syncService().setZatcaRetry(nullptr);
        firstSweep.reset();
        if (service) service->syncService().closeSockets();
        AfterSaleFixture::TearDown();
    }

    static Sell sellOn(DatabaseService& on, const Sell& draft) {
        auto stored = awaitBlocking(on.salesHelper->createSale(draft));
        EXPECT_TRUE(stored);
        return stored.value_or(Sell{});
    }
    // Lets the reports started by the sales end: `n` documents have reached the gateway.
    void reachGateway(std::size_t n) { ASSERT_TRUE(waitUntil([&] { return gateway.log().size() >= n; }, 30000)) << gateway.log().dump(); }
    // Sends the whole queue; every record is taken.
    static void uploadAll(DatabaseService& on) {
        const char* waiting = "SELECT COUNT(*) FROM sync_queue";
        for (int i = 0; i < 6; ++i) {
            awaitBlocking(on.syncService().syncAllTables());
            if (on.database().queryValue(waiting).get<int>() == 0) return;
            QTest::qWait(20);
        }
        EXPECT_EQ(on.database().queryValue(waiting).get<int>(), 0) << Json(on.database().query("SELECT * FROM sync_queue")).dump();
    }

    // A second installation in a fresh folder, linked on the local cloud's link page to the
    // shop's device record (the cloud's copy keeps no counters and no chain), recovered through
    // the recovery screen. The first installation's own link made the record it takes over.
    DatabaseService& recoverSecond() {
        const Device first = *service->device;
        EXPECT_FALSE(first.uuid.isEmpty());
        seedCloudTable(peer, QStringLiteral("devices"),
                       Json::array({{{"_id", first.id.value_or(QString()).toStdString()},
                                     {"uuid", first.uuid.toStdString()},
                                     {"shopName", first.shopName.toStdString()},
                                     {"taxNo", kShopTaxNo}}}));
        secondEnv = std::make_unique<TempAppSupport>();
        secondShared = std::make_unique<LocalShared>(secondEnv->file("store.bl"));
        second = std::make_unique<DatabaseService>(*secondShared);
        second->open();
        second->syncService().setCloudAddress(peer.url());
        second->syncService().initializeRecoverySocket();
        const QString code = QUuid::createUuid().toString(QUuid::WithoutBraces);
        std::optional<Json> record;
        second->syncService().recoverySocket()->on(code, [&](const Json& payload) { record = payload; });
        EXPECT_TRUE(waitUntil([&] { return second->syncService().recoverySocket()->connected(); }));
        int status = 0;
        postLinkForm(peer.url(), {{"code", code}, {"shopName", first.shopName}, {"taxNo", QString::fromLatin1(kShopTaxNo)}}, &status);
        EXPECT_EQ(status, 200);
        EXPECT_TRUE(waitUntil([&] { return record.has_value(); }));
        // The shop's record, not a second one: the link replaced the installation that held it.
        EXPECT_EQ(qstr((*record)["_id"]), first.id.value_or(QString()));
        EXPECT_NE(qstr((*record)["uuid"]), first.uuid);
        EXPECT_TRUE(awaitBlocking(second->syncService().handleDeviceRecovery(*record)));
        // The gateway credentials come to an installation from the cloud, not in the device row
        // (whose key is protected for the installation that stored it).
        EXPECT_TRUE(ztest::linkToGateway(*second, gateway));
        state = std::make_unique<DeviceRecoveryState>();
        state->setDatabase(second.get());
        state->setClock(std::make_shared<QuickClock>());
        state->setOpenLogin([] {});
        state->start();
        EXPECT_TRUE(waitUntil([&] { return !state->running(); }, 60000));
        EXPECT_TRUE(state->completed()) << state->errorArgument().toStdString() << "\n" << state->errorDetails().toStdString();
        second->user = service->user;
        return *second;
    }

    static constexpr const char* kShopTaxNo = "399999999900003";

    // The number each e-invoice sent to the gateway carries, by sale id.
    static std::map<QString, QString> sentNumbers(DatabaseService& on) {
        static const QRegularExpression number(QStringLiteral("<cbc:ProfileID>[^<]*</cbc:ProfileID>\\s*<cbc:ID>([^<]*)</cbc:ID>"));
        std::map<QString, QString> out;
        for (const Json& row : on.database().query("SELECT saleId, signedXml FROM zatca_einvoices WHERE attempts > 0")) {
            const auto m = number.match(qstr(row["signedXml"]));
            EXPECT_TRUE(m.hasMatch());
            out[qstr(row["saleId"])] = m.captured(1);
        }
        return out;
    }

    ztest::GatewayDouble gateway;
    CloudPeer peer;
    std::unique_ptr<TempAppSupport> secondEnv;
    std::unique_ptr<LocalShared> secondShared;
    std::unique_ptr<DatabaseService> second;
    std::unique_ptr<DeviceRecoveryState> state;
    std::unique_ptr<ZatcaRetryService> firstSweep;
};

TEST_F(RecoveredShop, TheRecoveredInstallationKeepsTheReportedChainAndItsNextSaleIsAccepted) {
    std::vector<Sell> made;
    for (int i = 0; i < 4; ++i) {
        Sell s = cashSale({line("i2", "i2-u", 1, 10)}, 10);
        if (i == 2) {
            s.customerTaxNo = QStringLiteral("300000000000003");
            s.customerName = QStringLiteral("شركة الاختبار");
        }
        made.push_back(sellOn(*service, s));
        reachGateway(made.size());
    }
    Bond voucher;
    voucher.id = QStringLiteral("bond-1");
    voucher.serialNo = QStringLiteral("000000007");
    voucher.type = QStringLiteral("receipt");
    db().insertRow("bonds", voucher.toMap());
    // Its number was taken from this device's series when it was claimed.
    db().execute("UPDATE device SET currentBond = '000000007'");
    service->syncService().queueUnsyncedRows();
    uploadAll(*service);
    const Json cloudSales = peer.records()["sales"];
    for (const Sell& s : made) EXPECT_EQ(cloudSales[s.id->toStdString()]["zatcaStatus"], "PASS") << s.invoiceNo.toStdString();

    DatabaseService& other = recoverSecond();
    ZatcaRetryService sweep(other);
    other.syncService().setZatcaRetry(&sweep);
    awaitBlocking(sweep.runOnce());
    QTest::qWait(100);
    EXPECT_EQ(gateway.log().size(), made.size());  // nothing signed or sent again

    const char* const compared[] = {
        "SELECT id, invoiceNo, zatcaStatus, zatcaHash, zatcaUuid FROM sales ORDER BY id",
        "SELECT saleId, counter, previousHash, uuid, invoiceHash, signedXml, clearedXml, qr, standard, settled FROM zatca_einvoices "
        "ORDER BY counter",
        "SELECT currentSell, currentBuy, currentBond, currentJournalEntry FROM device",
        "SELECT id, serialNo FROM journal_entries ORDER BY id",
        "SELECT id, journalEntryId, accountId, debit, credit FROM journal_entry_lines ORDER BY id",
    };
    for (const char* sql : compared) {
        SCOPED_TRACE(sql);
        EXPECT_EQ(Json(db().query(sql)).dump(), Json(other.database().query(sql)).dump());
    }

    const Sell next = sellOn(other, cashSale({line("i2", "i2-u", 2, 10)}, 20));
    reachGateway(made.size() + 1);
    const Json last = gateway.log().back();
    EXPECT_EQ(last["icv"].get<int>(), int(made.size()) + 1);
    EXPECT_TRUE(last["chainOk"].get<bool>());
    EXPECT_TRUE(last["hashOk"].get<bool>());
    ASSERT_TRUE(waitUntil([&] { return other.salesHelper->findSale(*next.id)->zatcaStatus == QStringLiteral("PASS"); }));
    // Its journal entry and its number follow the shop's, not the first ones again.
    EXPECT_EQ(next.invoiceNo, QStringLiteral("%1").arg(made.size() + 1, 9, 10, QLatin1Char('0')));
    EXPECT_EQ(other.database().queryValue("SELECT COUNT(*) FROM (SELECT serialNo FROM journal_entries GROUP BY serialNo HAVING COUNT(*) > 1)")
                  .get<int>(),
              0);
    other.syncService().setZatcaRetry(nullptr);
}

TEST_F(RecoveredShop, TheInstallationALaterLinkReplacedIsFencedOffAndTheNewChainHolds) {
    service->alertCenter = std::make_shared<AlertCenter>(*service);
    for (int i = 0; i < 2; ++i) sellOn(*service, cashSale({line("i2", "i2-u", 1, 10)}, 10));
    reachGateway(2);
    uploadAll(*service);
    DatabaseService& other = recoverSecond();
    ASSERT_EQ(other.device->currentSell, service->device->currentSell);
    const QString firstUuid = service->device->uuid;

    // Both installations take the next numbers; the first one away from the cloud, so that it
    // sells as it would offline, under its own counters, and reports nothing meanwhile.
    service->syncService().setCloudAddress(QUrl(QStringLiteral("http://127.0.0.1:1")));
    for (int round = 0; round < 3; ++round) {
        sellOn(*service, cashSale({line("i2", "i2-u", 1, 10)}, 10));
        sellOn(other, cashSale({line("i2", "i2-u", 1, 10)}, 10));
    }
    service->syncService().setCloudAddress(peer.url());
    // It reaches the cloud again: its first upload is refused, and it stops.
    awaitBlocking(service->syncService().syncAllTables());
    ASSERT_TRUE(service->syncService().installationReplaced());
    const auto fromFirst = [&] {
        int n = 0;
        for (const Json& r : peer.requests()) n += r["headers"].value("device-id", "") == firstUuid.toStdString();
        return n;
    };
    const int sentBeforeTheFence = fromFirst();
    for (int i = 0; i < 3; ++i) {
        uploadAll(other);
        ZatcaRetryService sweep(other);
        awaitBlocking(sweep.runOnce());
        awaitBlocking(service->syncService().syncAllTables());
        awaitBlocking(firstSweep->runOnce());
        awaitBlocking(service->syncService().tick());
    }
    EXPECT_EQ(fromFirst(), sentBeforeTheFence);  // nothing more sent, claimed or reported
    reachGateway(5);

    // Its cashier is told, with what never reached the cloud, and its next sale is refused.
    const std::vector<AlertEntry> alerts = service->alertCenter->activeAlerts();
    const auto notice = std::find_if(alerts.begin(), alerts.end(), [](const AlertEntry& e) { return e.key == "installationReplaced"; });
    ASSERT_NE(notice, alerts.end());
    EXPECT_EQ(notice->title, QStringLiteral("This device was moved to another installation"));
    EXPECT_TRUE(notice->message.contains(QStringLiteral("3 sales"))) << notice->message.toStdString();
    EXPECT_FALSE(awaitBlocking(service->salesHelper->createSale(cashSale({line("i2", "i2-u", 1, 10)}, 10))).has_value());
    // Its data stays.
    EXPECT_EQ(service->database().queryValue("SELECT COUNT(*) FROM sales").get<int>(), 5);

    // The gateway saw the shop's chain alone, each link accepted.
    const Json log = gateway.log();
    ASSERT_EQ(log.size(), 5u);
    for (std::size_t i = 0; i < log.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(log[i]["icv"].get<int>(), int(i) + 1);
        EXPECT_TRUE(log[i]["chainOk"].get<bool>());
    }
    for (const Json& row : other.database().query("SELECT id, zatcaStatus FROM sales")) EXPECT_EQ(qstr(row["zatcaStatus"]), "PASS");
    const std::map<QString, QString> sentByOther = sentNumbers(other);
    for (const auto& [saleId, sentNo] : sentByOther) EXPECT_EQ(other.salesHelper->findSale(saleId)->invoiceNo, sentNo);

    // No number of any kind is held twice in the cloud.
    const Json cloud = peer.records();
    for (const auto& [table, key] : {std::pair{"sales", "invoiceNo"}, {"journal_entries", "serialNo"}, {"bonds", "serialNo"},
                                      {"purchases", "invoiceNo"}}) {
        if (!cloud.contains(table)) continue;
        std::set<std::string> seen;
        for (const auto& [id, row] : cloud[table].items()) {
            if (!row.contains(key) || !row[key].is_string()) continue;
            EXPECT_TRUE(seen.insert(row[key].get<std::string>()).second) << table << " " << row[key].get<std::string>();
        }
    }
    EXPECT_EQ(cloud["sales"].size(), 5u);
}

}  // namespace
}  // namespace korvi::test
