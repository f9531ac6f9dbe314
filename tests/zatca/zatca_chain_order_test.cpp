// Reporting through gateway outages against the gateway double, which refuses a document whose
// previous hash and counter do not follow the last one it took: sales made during an outage and
// during the sweep's back-off wait behind the older ones and go in the chain's order; a document
// refused for its own content stays refused without holding back the rest.
#include "tests/sales/after_sale_fixture.h"

#include "korvi_shared/sync/sync_service.h"
#include "korvi_shared/zatca/zatca_einvoice_store.h"
#include "korvi_shared/zatca/zatca_retry_service.h"
#include "tests/sync/push_peer.h"
#include "tests/zatca/gateway_double.h"

#include <QProcess>
#include <QTest>

namespace korvi::test {
namespace {

class ZatcaChainOrder : public AfterSaleFixture {
protected:
    void SetUp() override {
        AfterSaleFixture::SetUp();
        if (ztest::dataDir().empty()) GTEST_SKIP() << "no e-invoice test material";
        if (QProcess::execute(QStringLiteral("node"), {QStringLiteral("--version")}) != 0) GTEST_SKIP() << "no node";
        ASSERT_TRUE(gateway.start(*ztest::gatewayDevice().zatcaSecurityToken));
        ASSERT_TRUE(ztest::linkToGateway(*service, gateway));
        retry = std::make_unique<ZatcaRetryService>(*service, [this] { return now; });
        service->syncService().setZatcaRetry(retry.get());
    }
    void TearDown() override {
        if (service) service->syncService().setZatcaRetry(nullptr);
        AfterSaleFixture::TearDown();
    }

    // A sale made at the register: its report goes out once the loop runs.
    Sell sell() {
        auto stored = awaitBlocking(service->salesHelper->createSale(cashSale({line("i2", "i2-u", 1, 10)}, 10)));
        EXPECT_TRUE(stored);
        return *stored;
    }
    QString status(const Sell& s) {
        const Json v = db().queryValue("SELECT zatcaStatus FROM sales WHERE id = ?", Json::array({s.id->toStdString()}));
        return v.is_null() ? QString() : QString::fromStdString(v.get<std::string>());
    }
    // Lets the live reports and any pass they started finish.
    void settle() {
        QTest::qWait(50);
        ASSERT_TRUE(waitUntil([&] { return !retry->running() && inFlight() == 0; }));
    }
    int inFlight() {
        int n = 0;
        for (const Sell& s : made) n += service->isZatcaReportRunning(*s.id);
        return n;
    }
    Sell sellAndSettle() {
        made.push_back(sell());
        settle();
        return made.back();
    }
    // What the double took, in the order it took it: the counters of its accepted documents.
    std::vector<int> accepted() {
        std::vector<int> out;
        for (const Json& e : gateway.log())
            if (e["mode"] == "PASS" && e["chainOk"].get<bool>() && e["hashOk"].get<bool>() && e["signatureOk"].get<bool>())
                out.push_back(e["icv"].get<int>());
        return out;
    }
    int refusedForChain() {
        int n = 0;
        for (const Json& e : gateway.log()) n += !e["chainOk"].get<bool>();
        return n;
    }

    ztest::GatewayDouble gateway;
    std::unique_ptr<ZatcaRetryService> retry;
    std::chrono::steady_clock::time_point now{};
    std::vector<Sell> made;
};

}  // namespace

TEST_F(ZatcaChainOrder, SalesDuringAnOutageAndTheBackOffGoAfterTheBacklogInOrder) {
    for (int i = 0; i < 2; ++i) EXPECT_EQ(status(sellAndSettle()), "PASS");

    gateway.setMode("503");
    for (int i = 0; i < 3; ++i) sellAndSettle();  // during the outage: each new one tries the head again
    EXPECT_EQ(status(made[2]), "Server Error");
    EXPECT_EQ(status(made[3]), "");  // waiting behind it

    gateway.setMode("PASS");
    const size_t before = gateway.log().size();
    awaitBlocking(retry->runOnce());  // within the back-off the periodic pass sends nothing
    EXPECT_EQ(gateway.log().size(), before);
    for (int i = 0; i < 2; ++i) sellAndSettle();  // a new sale drains the queue at once

    for (const Sell& s : made) EXPECT_EQ(status(s), "PASS") << s.invoiceNo.toStdString();
    EXPECT_EQ(accepted(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(refusedForChain(), 0);
    // Each document's reports are counted on it: the head of the outage went live, once for each
    // sale that waited behind it, and once more when the gateway was back.
    EXPECT_EQ(service->zatcaInvoices().find(*made[2].id)->attempts, 4);
    EXPECT_EQ(service->zatcaInvoices().find(*made[0].id)->attempts, 1);
}

// A sale made while the one before is still on its way waits for it, and goes once it got through.
TEST_F(ZatcaChainOrder, SalesMadeBackToBackAllGetThrough) {
    for (int i = 0; i < 5; ++i) made.push_back(sell());
    settle();
    ASSERT_TRUE(waitUntil([&] { return status(made.back()) == "PASS"; }));
    for (const Sell& s : made) EXPECT_EQ(status(s), "PASS") << s.invoiceNo.toStdString();
    EXPECT_EQ(accepted(), (std::vector<int>{1, 2, 3, 4, 5}));
}

// Sales handed to the writer together are signed while the group is written: each is handed back
// with its e-invoice stored, the links follow the sales' order, and a return, signed on the loop,
// takes the next link after them.
TEST_F(ZatcaChainOrder, SalesStoredTogetherAreSignedInTheirOrderBeforeTheyAreHandedBack) {
    const qint64 groups = service->salesHelper->saleGroupsWritten();
    std::vector<QCoro::Task<std::optional<Sell>>> handed;
    for (int i = 0; i < 4; ++i) handed.push_back(service->salesHelper->createSale(cashSale({line("i2", "i2-u", 1, 10)}, 10)));
    for (auto& task : handed) {
        const auto stored = awaitBlocking(std::move(task));
        ASSERT_TRUE(stored);
        const auto einvoice = service->zatcaInvoices().find(*stored->id);
        ASSERT_TRUE(einvoice) << stored->invoiceNo.toStdString();
        EXPECT_FALSE(einvoice->qr.isEmpty());
        made.push_back(*stored);
    }
    EXPECT_EQ(service->salesHelper->saleGroupsWritten(), groups + 1);
    const auto returned = awaitBlocking(service->salesHelper->processReturn(true, *made[1].id, QStringLiteral("back"), {},
                                                                            QStringLiteral("user-1"), QStringLiteral("Cashier")));
    ASSERT_TRUE(returned);
    made.push_back(*returned);
    QString previous;
    for (size_t i = 0; i < made.size(); ++i) {
        const auto e = service->zatcaInvoices().find(*made[i].id);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->counter, qint64(i + 1)) << made[i].invoiceNo.toStdString();
        if (i > 0) EXPECT_EQ(e->previousHash, previous);
        previous = e->invoiceHash;
    }
    settle();
    ASSERT_TRUE(waitUntil([&] { return status(made.back()) == "PASS"; }));
    EXPECT_EQ(accepted(), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(refusedForChain(), 0);
}

// A group that finds the chain held by another signer is committed without its e-invoices and
// signed after, before its sales are handed back; the next group is signed while it is written,
// after it.
TEST_F(ZatcaChainOrder, AGroupThatFindsTheChainHeldIsSignedAfterItsCommitInTheChainsOrder) {
    const qint64 groups = service->salesHelper->saleGroupsWritten();
    std::unique_lock held = ZatcaEInvoiceStore::tryHoldChain();
    ASSERT_TRUE(held.owns_lock());
    std::vector<QCoro::Task<std::optional<Sell>>> first;
    for (int i = 0; i < 2; ++i) first.push_back(service->salesHelper->createSale(cashSale({line("i2", "i2-u", 1, 10)}, 10)));
    ASSERT_TRUE(waitUntil([&] { return service->salesHelper->saleGroupsWritten() == groups + 1; }));
    QTest::qWait(50);
    EXPECT_EQ(db().queryValue("SELECT COUNT(*) FROM sales").get<qint64>(), 2);
    EXPECT_EQ(db().queryValue("SELECT COUNT(*) FROM zatca_einvoices").get<qint64>(), 0);
    EXPECT_FALSE(first[0].isReady()) << "handed back before its e-invoice was made";
    held.unlock();
    for (auto& task : first) {
        const auto stored = awaitBlocking(std::move(task));
        ASSERT_TRUE(stored);
        made.push_back(*stored);
    }
    made.push_back(sell());
    for (size_t i = 0; i < made.size(); ++i) {
        const auto e = service->zatcaInvoices().find(*made[i].id);
        ASSERT_TRUE(e) << made[i].invoiceNo.toStdString();
        EXPECT_EQ(e->counter, qint64(i + 1)) << made[i].invoiceNo.toStdString();
    }
    settle();
    ASSERT_TRUE(waitUntil([&] { return status(made.back()) == "PASS"; }));
    EXPECT_EQ(accepted(), (std::vector<int>{1, 2, 3}));
}

TEST_F(ZatcaChainOrder, WithoutNewSalesThePassAfterTheBackOffDrainsTheQueue) {
    gateway.setMode("503");
    for (int i = 0; i < 3; ++i) sellAndSettle();
    awaitBlocking(retry->runOnce());
    gateway.setMode("PASS");
    now += std::chrono::hours(1);
    awaitBlocking(retry->runOnce());
    for (const Sell& s : made) EXPECT_EQ(status(s), "PASS");
    EXPECT_EQ(accepted(), (std::vector<int>{1, 2, 3}));
}

TEST_F(ZatcaChainOrder, BusyAndOrderRefusalsAreRetriedAContentRefusalIsKept) {
    // A busy gateway judges nothing, even with a verdict in its answer.
    gateway.setMode("429");
    const Sell busy = sellAndSettle();
    EXPECT_EQ(status(busy), "Server Error");

    // Refused for its own content: kept with the gateway's words; the next one does not wait for it.
    gateway.setMode("PASS");
    now += ZatcaRetryService::kInterval;
    awaitBlocking(retry->runOnce());
    EXPECT_EQ(status(busy), "PASS");
    gateway.setMode("400");
    const Sell refused = sellAndSettle();
    EXPECT_EQ(status(refused), "ERROR");
    EXPECT_TRUE(db().queryValue("SELECT zatcaErrors FROM sales WHERE id = ?", Json::array({refused.id->toStdString()}))
                    .get<std::string>()
                    .find("[C] M") != std::string::npos);
    gateway.setMode("PASS");
    const Sell next = sellAndSettle();
    EXPECT_EQ(status(next), "PASS");
    now += std::chrono::hours(48);
    awaitBlocking(retry->runOnce());
    EXPECT_EQ(service->zatcaInvoices().find(*refused.id)->attempts, 1);  // not taken again
}

// A link the gateway lost after taking it, or one it refused for its signature, stops nothing: the
// lost one is sent again before the later ones, the refused one stays refused with its reason, and
// every document ends accepted or refused, none waiting.
TEST_F(ZatcaChainOrder, ALostOrRefusedLinkDoesNotStopTheQueue) {
    struct Case {
        const char* name;
        bool lost;  // else refused for its signature
    };
    for (const Case c : {Case{"lost", true}, Case{"bad signature", false}}) {
        SCOPED_TRACE(c.name);
        Sell broken;
        if (c.lost) {
            ASSERT_EQ(status(sellAndSettle()), "PASS");  // the gateway holds a chain to go back to
            broken = sellAndSettle();
            ASSERT_EQ(status(broken), "PASS");
            gateway.call(QStringLiteral("/__forget"), "{}");  // as if it had lost what it took last
        } else {
            gateway.setMode("503");
            broken = sellAndSettle();
            // Its stored signature no longer verifies; its hash is still its own.
            db().execute("UPDATE zatca_einvoices SET signedXml = replace(signedXml, '<ds:SignatureValue>',"
                         " '<ds:SignatureValue>AAAA') WHERE saleId = ?",
                         Json::array({broken.id->toStdString()}));
            gateway.setMode("PASS");
            now += std::chrono::hours(1);
        }
        for (int i = 0; i < 2; ++i) sellAndSettle();
        now += std::chrono::hours(48);
        awaitBlocking(retry->runOnce());
        for (const Sell& s : made) {
            const QString st = status(s);
            EXPECT_TRUE(st == "PASS" || st == "ERROR") << s.invoiceNo.toStdString() << " " << st.toStdString();
            EXPECT_TRUE(service->zatcaInvoices().find(*s.id)->settled) << s.invoiceNo.toStdString();
        }
        EXPECT_EQ(status(broken), c.lost ? "PASS" : "ERROR");
        if (!c.lost)
            EXPECT_NE(db().queryValue("SELECT zatcaErrors FROM sales WHERE id = ?", Json::array({broken.id->toStdString()}))
                          .get<std::string>()
                          .find("invalid-signature"),
                      std::string::npos);
        EXPECT_EQ(status(made.back()), "PASS");
    }
}

// A rule refusal is told by its code, not its words: one whose message names the previous hash and
// the counter is the document's own fault, and the documents after it go on.
TEST_F(ZatcaChainOrder, AContentRefusalNamingThePreviousHashLeavesLaterDocumentsFlowing) {
    gateway.refuseWith({{"type", "ERROR"}, {"code", "BR-KSA-26"}, {"category", "KSA"},
                        {"message", "The PIH of the document (ICV 1) must be base64 encoded SHA256."}});
    const Sell refused = sellAndSettle();
    EXPECT_EQ(status(refused), "ERROR");
    EXPECT_TRUE(service->zatcaInvoices().find(*refused.id)->settled);
    gateway.setMode("PASS");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(status(sellAndSettle()), "PASS");
    now += std::chrono::hours(48);
    awaitBlocking(retry->runOnce());
    EXPECT_EQ(service->zatcaInvoices().find(*refused.id)->attempts, 1);
    EXPECT_EQ(accepted(), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(refusedForChain(), 0);
}

}  // namespace korvi::test
