// A shop recovered on a second installation against the local cloud and the gateway double: the
// documents come back with their e-invoices as reported, nothing is signed or sent again, the
// counters are the shop's, and the next sale continues the chain. Two installations selling at
// once never change a number the gateway has seen.
#include "tests/sales/after_sale_fixture.h"

#include "korvi_pos/screens/startup/device_recovery_state.h"
#include "korvi_shared/ledger/bond.h"
#include "korvi_shared/catalog/stock_movement.h"
#include "korvi_shared/catalog/stock_movement_helper.h"
#include "korvi_shared/sync/sync_service.h"
#include "korvi_shared/zatca/zatca_einvoice_store.h"
#include "korvi_shared/zatca/zatca_retry_service.h"
#include "tests/sync/push_peer.h"
#include "tests/zatca/gateway_double.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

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
    // Everything but a journal entry whose number the other installation took first: the cloud
    // refuses a repeated number, and such an entry waits on the installation that made it.
    static void uploadAll(DatabaseService& on) {
        const char* waiting = "SELECT COUNT(*) FROM sync_queue WHERE tableName <> 'journal_entries'";
        for (int i = 0; i < 6; ++i) {
            awaitBlocking(on.syncService().syncAllTables());
            if (on.database().queryValue(waiting).get<int>() == 0) return;
            QTest::qWait(20);
        }
        EXPECT_EQ(on.database().queryValue(waiting).get<int>(), 0);
    }

    // A second installation in a fresh folder, linked to the shop's device record (the cloud's
    // copy of the row keeps no counters and no chain), recovered through the recovery screen.
    DatabaseService& recoverSecond() {
        secondEnv = std::make_unique<TempAppSupport>();
        secondShared = std::make_unique<LocalShared>(secondEnv->file("store.bl"));
        second = std::make_unique<DatabaseService>(*secondShared);
        second->open();
        second->syncService().setCloudAddress(peer.url());
        Device d = *service->deviceHelper->getDevice();
        d.uuid = QStringLiteral("second-uuid");
        d.currentSell = d.currentBuy = d.currentBond = d.currentJournalEntry = QStringLiteral("000000000");
        d.zatcaPih.reset();
        second->deviceHelper->createDevice(d);
        second->initDevice();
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

TEST_F(RecoveredShop, TwoInstallationsSellingAtOnceNeverChangeAReportedNumber) {
    for (int i = 0; i < 2; ++i) sellOn(*service, cashSale({line("i2", "i2-u", 1, 10)}, 10));
    reachGateway(2);
    uploadAll(*service);
    DatabaseService& other = recoverSecond();
    ASSERT_EQ(other.device->currentSell, service->device->currentSell);

    // Both installations take the next number before either has told the cloud.
    for (int round = 0; round < 3; ++round) {
        sellOn(*service, cashSale({line("i2", "i2-u", 1, 10)}, 10));
        sellOn(other, cashSale({line("i2", "i2-u", 1, 10)}, 10));
    }
    for (int i = 0; i < 4; ++i) {
        for (DatabaseService* on : {service.get(), &other}) {
            uploadAll(*on);
            ZatcaRetryService sweep(*on);
            awaitBlocking(sweep.runOnce());
        }
    }
    const Json cloudSales = peer.records()["sales"];
    // A number reported belongs to one sale; the recovered installation holds the first one's
    // reported documents as they were sent, so the same sale may be seen on both.
    std::map<QString, QString> saleOfNumber;
    for (DatabaseService* on : {service.get(), &other}) {
        for (const auto& [saleId, sentNo] : sentNumbers(*on)) {
            SCOPED_TRACE(saleId.toStdString());
            EXPECT_EQ(on->salesHelper->findSale(saleId)->invoiceNo, sentNo);
            EXPECT_EQ(qstr(cloudSales[saleId.toStdString()]["invoiceNo"]), sentNo);
            const auto [it, fresh] = saleOfNumber.emplace(sentNo, saleId);
            EXPECT_TRUE(fresh || it->second == saleId) << "reported for two sales: " << sentNo.toStdString();
        }
    }
    EXPECT_GE(saleOfNumber.size(), 4u);
}

}  // namespace
}  // namespace korvi::test
