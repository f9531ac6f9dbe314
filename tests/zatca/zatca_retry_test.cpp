// The retry sweep over stored documents: oldest first, the backlog drained while the gateway
// answers, rejected documents left alone until asked, open orders never, and a document that
// keeps failing backed off.
#include "tests/sales/after_sale_fixture.h"

#include "korvi_shared/zatca/zatca_reporting.h"
#include "korvi_shared/sync/sync_timers.h"
#include "korvi_shared/zatca/zatca_retry_service.h"
#include "tests/sync/push_peer.h"

#include <QTest>

#include <map>

namespace korvi::test {
namespace {

// Answers each invoice number with its scripted status ("PASS" when none), counting the reports.
class Gateway final : public ZatcaReportingClient {
public:
    Gateway(std::map<QString, QString>& answers, std::vector<QString>& sent) : _answers(answers), _sent(sent) {}
    QCoro::Task<ZatcaReportResult> reportSale(Sell sale, Device, std::optional<QString>, std::optional<QString>) override {
        _sent.push_back(sale.invoiceNo);
        const auto it = _answers.find(sale.invoiceNo);
        const QString status = it == _answers.end() ? QStringLiteral("PASS") : it->second;
        co_return ZatcaReportResult{status, QStringLiteral("h"), QStringLiteral("u"), {}, {}};
    }

private:
    std::map<QString, QString>& _answers;
    std::vector<QString>& _sent;
};

class ZatcaRetry : public AfterSaleFixture {
protected:
    void SetUp() override {
        AfterSaleFixture::SetUp();
        service->setZatcaReportingFactory([this] { return std::make_unique<Gateway>(answers, sent); });
        retry = std::make_unique<ZatcaRetryService>(*service, [this] { return now; });
    }
    void link() {
        service->device->zatcaCertificate = QStringLiteral("certificate");
        service->device->zatcaPrivateKey = QStringLiteral("key");
    }
    // Sales stored while the device was not linked: none of them reported yet.
    std::vector<Sell> unreported(int n) {
        std::vector<Sell> out;
        for (int i = 0; i < n; ++i) out.push_back(sold({line("i2", "i2-u", 1, 10)}));
        return out;
    }
    void pass() { awaitBlocking(retry->runOnce()); }

    std::map<QString, QString> answers;
    std::vector<QString> sent;
    std::chrono::steady_clock::time_point now{};
    std::unique_ptr<ZatcaRetryService> retry;
};

}  // namespace

// A gateway that answers takes the whole backlog in one pass, 25 at a time, oldest first.
TEST_F(ZatcaRetry, ThirtyPendingGoOldestFirstInOnePass) {
    const auto sales = unreported(30);
    pass();
    EXPECT_TRUE(sent.empty());  // no credentials, no pass
    link();
    pass();
    ASSERT_EQ(sent.size(), 30u);
    for (size_t i = 0; i < 30; ++i) EXPECT_EQ(sent[i], sales[i].invoiceNo);
    pass();
    EXPECT_EQ(sent.size(), 30u);
}

TEST_F(ZatcaRetry, RejectedAreSkippedUntilAskedAndOpenOrdersNeverGo) {
    const auto sales = unreported(3);
    db().execute("UPDATE sales SET status = 'open' WHERE id = ?", Json::array({sales[2].id->toStdString()}));
    answers[sales[0].invoiceNo] = QStringLiteral("ERROR");
    link();
    pass();
    EXPECT_EQ(sent, (std::vector<QString>{sales[0].invoiceNo, sales[1].invoiceNo}));
    EXPECT_TRUE(appLog().contains(QStringLiteral("Skipped inv=%1 status=ERROR; continuing sweep.").arg(sales[0].invoiceNo)));
    pass();
    EXPECT_EQ(sent.size(), 2u);
    answers.clear();
    EXPECT_EQ(retry->retryAllErrored(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !retry->running(); }, 10000));  // the pass it started
    pass();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2], sales[0].invoiceNo);
}

TEST_F(ZatcaRetry, AServerErrorWaitsLongerEachTimeWithoutHoldingBackOthers) {
    const auto sales = unreported(2);
    answers[sales[0].invoiceNo] = QStringLiteral("Server Error");
    link();
    pass();
    EXPECT_EQ(sent.size(), 2u);
    pass();  // the failing one waits; nothing else is pending
    EXPECT_EQ(sent.size(), 2u);
    now += ZatcaRetryService::kInterval;
    pass();
    EXPECT_EQ(sent.size(), 3u);
    now += ZatcaRetryService::kInterval;  // the second wait is twice as long
    pass();
    EXPECT_EQ(sent.size(), 3u);
    now += ZatcaRetryService::kInterval;
    answers.clear();
    pass();
    EXPECT_EQ(sent.size(), 4u);
}

TEST_F(ZatcaRetry, ANoteWhoseSaleIsGoneIsNotSentAndSaysWhy) {
    const Sell sale = sold({line("i2", "i2-u", 3, 10)});
    const auto ret = giveBack(sale, {line("i2", "i2-u", 1, 10)});
    ASSERT_TRUE(ret);
    Sell orphan = *ret;
    orphan.invoiceId = QStringLiteral("gone");  // as after the sale's row was lost
    link();
    awaitBlocking(service->reportSaleToZatca(orphan));
    EXPECT_TRUE(sent.empty());
    const auto stored = service->salesHelper->findSale(*ret->id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->zatcaStatus, QStringLiteral("ERROR"));
    EXPECT_TRUE(stored->zatcaErrors.value_or(QString()).contains(QStringLiteral("not found")));
}

// A shop that has reported a million sales has a handful pending: the sweep's query reads those
// through their index, with or without the planner's statistics, never a walk over every sale.
TEST_F(ZatcaRetry, ThePendingAreReadThroughTheirIndex) {
    unreported(3);
    db().execute("UPDATE sales SET zatcaStatus = 'PASS'");
    // Enough reported sales for the planner's statistics to tell the indexes apart.
    db().execute("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 2000) INSERT INTO sales (id, invoiceNo,"
                 " status, createdAt, zatcaStatus, syncStatus, lastModified) SELECT 'r' || x, x, 'closed', '2025-01-01T10:00:00.000',"
                 " 'PASS', 1, '2025-01-01T10:00:00.000' FROM n");
    service->zatcaInvoices();
    for (const bool analysed : {false, true}) {
        if (analysed) db().execute("ANALYZE");
        std::string plan;
        for (const Json& row : db().query(std::string("EXPLAIN QUERY PLAN ") + ZatcaRetryService::kPendingQuery))
            plan += row["detail"].get<std::string>() + "\n";
        EXPECT_NE(plan.find("INDEX idx_sales_zatca_pending"), std::string::npos) << plan;
    }
}

// A second start() leaves the first timers as they are: the first pass runs once and the periodic
// pass once per interval, not twice. Every pass reports the one pending sale: its "Server Error"
// keeps it pending, and the clock the back-off reads moves a day at every look.
TEST_F(ZatcaRetry, StartingTwiceArmsOneSetOfTimers) {
    using namespace std::chrono_literals;
    retry = std::make_unique<ZatcaRetryService>(*service, [this] { return now += 24h; },
                                                ZatcaRetryService::Schedule{20ms, 1000ms});
    const auto sales = unreported(1);
    answers[sales[0].invoiceNo] = QStringLiteral("Server Error");
    link();
    retry->start();
    retry->start();
    EXPECT_TRUE(retry->started());

    ASSERT_TRUE(QTest::qWaitFor([&] { return !sent.empty(); }, 10000));
    QTest::qWait(150);  // a second first-pass timer would have fired by now
    EXPECT_EQ(sent.size(), 1u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent.size() >= 2; }, 10000));
    QTest::qWait(150);  // and a second periodic timer too
    EXPECT_EQ(sent.size(), 2u);
}

// The sweep hangs off the cloud's push connection: every connection, the first and each one
// after a drop, starts a pass.
class ZatcaRetryOnPush : public ZatcaRetry {
protected:
    void SetUp() override {
        ZatcaRetry::SetUp();
        ASSERT_TRUE(peer.isUp()) << "the local cloud did not start (node missing?)";
        sync().setTimers(timers);
        sync().commandFetchHook = []() -> QCoro::Task<void> { co_return; };
        sync().claimPassHook = [](const QString&) {};
    }
    void TearDown() override {
        sync().closeSockets();
        sync().setZatcaRetry(nullptr);
        sync().commandFetchHook = nullptr;
        sync().claimPassHook = nullptr;
        ZatcaRetry::TearDown();
    }
    SyncService& sync() { return service->syncService(); }

    CloudPeer peer;
    std::shared_ptr<ManualSyncTimers> timers = std::make_shared<ManualSyncTimers>();
};

TEST_F(ZatcaRetryOnPush, EachConnectionOfThePushSocketRunsAPass) {
    using namespace std::chrono_literals;
    const auto sales = unreported(1);
    answers[sales[0].invoiceNo] = QStringLiteral("Server Error");  // stays pending for the next pass
    link();
    service->deviceHelper->updateDevice(*service->device);  // a device reload on connecting keeps the credentials
    sync().setZatcaRetry(retry.get());  // never started: no timer runs a pass here
    sync().setCloudAddress(peer.url());
    sync().initializeSyncSocket();
    ASSERT_TRUE(waitUntil([&] { return sent.size() == 1 && !retry->running(); }));  // a pass still running drops a new one

    now += 24h;  // past the failing document's back-off
    ASSERT_EQ(dropConnections(peer, QStringLiteral("/device")), 1);
    timers->advance(5000);  // the longest reconnection wait
    ASSERT_TRUE(waitUntil([&] { return sent.size() == 2; }));
    EXPECT_EQ(sent[1], sales[0].invoiceNo);
}

}  // namespace korvi::test
