// Claims of documents created in the cloud against the local cloud: numbering from the device's
// series, the counters, the local writes and their balance effects.
#include "korvi_shared/ledger/bond.h"
#include "korvi_shared/purchases/buy.h"
#include "korvi_shared/ledger/journal_entry.h"
#include "korvi_shared/ledger/account_helper.h"
#include "korvi_shared/ledger/journal_entry_helper.h"
#include "korvi_shared/purchases/purchase_helper.h"
#include "tests/sync/cloud_peer.h"

#include <map>

namespace korvi::test {
namespace {

class SyncClaims : public CloudFixture {
protected:
    void SetUp() override {
        CloudFixture::SetUp();
        sync().setCloudAddress(std::nullopt);  // no credential pull while seeding
        seedChart();
        sync().setCloudAddress(peer.url());
        seedDevice();
        clearQueue();
    }
    void pending(const char* kind, Json row) { peer.put("pending", Json{{"kind", kind}, {"row", std::move(row)}}); }
    Json pendingPurchase(const char* id, double total) {
        Buy b;
        b.id = QString::fromUtf8(id);
        b.supplierName = QStringLiteral("Supplier");
        b.type = QStringLiteral("Cash");
        b.total = total;
        b.createdAt = DateTime::now();
        BuyItem line;
        line.id = QString::fromUtf8(id) + "-l1";
        line.name = QStringLiteral("Flour");
        line.qty = 2;
        line.price = total / 2;
        b.items.push_back(line);
        Json m = b.toServerCreate();
        m.erase("invoiceNo");
        return m;
    }
    void addAccount(const QString& accountNo, const QString& parentNo) {
        Account a;
        a.id = "acc-" + accountNo;
        a.accountNo = accountNo;
        a.parentNo = parentNo;
        a.name = "Account " + accountNo;
        a.type = QStringLiteral("debtor");
        db().insertRow("accounts", a.toMap());
    }
    QString counter(const char* column) { return qstr(db().queryValue(std::string("SELECT ") + column + " FROM device")); }
    QStringList claimBodies() {
        QStringList out;
        for (const Json& r : peer.requests()) {
            if (qstr(r["method"]) == "PUT") out << qstr(r["path"]) + " " + QString::fromStdString(r["body"].dump());
        }
        return out;
    }
};

TEST_F(SyncClaims, PurchasesTakeTheNextNumbersOneAfterAnother) {
    pending("purchases", pendingPurchase("p1", 10));
    pending("purchases", pendingPurchase("p2", 20));
    ConsoleCapture console;
    awaitBlocking(sync().claimPendingPurchases());
    EXPECT_EQ(claimBodies(), (QStringList{R"(/sync/pending/purchases/p1/claim {"invoiceNo":"000000001"})",
                                          R"(/sync/pending/purchases/p2/claim {"invoiceNo":"000000002"})"}));
    EXPECT_EQ(counter("currentBuy"), "000000002");
    EXPECT_EQ(service->device->currentBuy, "000000002");
    const auto p2 = service->purchaseHelper->findPurchase(QStringLiteral("p2"));
    ASSERT_TRUE(p2);
    EXPECT_EQ(p2->invoiceNo, "000000002");
    EXPECT_EQ(p2->syncStatus, 1);
    EXPECT_EQ(db().queryValue("SELECT COUNT(*) FROM purchases_items WHERE invoiceId = 'p2'").get<int>(), 1);
    EXPECT_TRUE(console.contains("[pending-purchases] 2 row(s) to claim"));
    EXPECT_TRUE(console.contains("[pending-purchases] claimed p1 → 000000001"));
}

TEST_F(SyncClaims, RefusedClaimGivesTheNumberBackUnlessALaterOneWasTaken) {
    pending("purchases", pendingPurchase("p1", 10));
    peer.script({{"method", "PUT"}, {"path", "/sync/pending/purchases/p1/claim"}, {"status", 409},
                 {"body", {{"success", false}, {"code", "NUMBER_TAKEN"}}}, {"times", 1}});
    ConsoleCapture console;
    awaitBlocking(sync().claimPendingPurchases());
    EXPECT_TRUE(console.contains("[pending-purchases] 409 on p1, retry next tick"));
    EXPECT_FALSE(service->purchaseHelper->findPurchase(QStringLiteral("p1")));
    EXPECT_EQ(counter("currentBuy"), "000000000");

    // Refused again, while a local purchase took the number after it: that one stays taken.
    peer.script({{"method", "PUT"}, {"path", "/sync/pending/purchases/p1/claim"}, {"delayMs", 300}, {"status", 500},
                 {"body", {{"success", false}, {"code", "DOWN"}}}, {"times", 1}});
    auto running = sync().claimPendingPurchases();
    spinFor(100);
    EXPECT_EQ(awaitBlocking(service->reserveNextBuyNo()), "000000002");
    awaitBlocking(std::move(running));
    EXPECT_TRUE(console.contains("[pending-purchases] p1 failed: HTTP 500 DOWN"));
    EXPECT_EQ(counter("currentBuy"), "000000002");

    awaitBlocking(sync().claimPendingPurchases());
    EXPECT_EQ(service->purchaseHelper->findPurchase(QStringLiteral("p1"))->invoiceNo, "000000003");
}

TEST_F(SyncClaims, EmptyRowMovesTheCounterAndWritesNothing) {
    pending("bonds", {{"_id", "b1"}});
    peer.script({{"method", "PUT"}, {"path", "/sync/pending/bonds/b1/claim"}, {"status", 200}, {"body", {{"row", Json::object()}}}});
    ConsoleCapture console;
    awaitBlocking(sync().claimPendingBonds());
    EXPECT_TRUE(console.contains("[pending-bonds] claimed b1 → 000000001"));
    EXPECT_EQ(counter("currentBond"), "000000001");
    EXPECT_EQ(db().queryValue("SELECT COUNT(*) FROM bonds").get<int>(), 0);
}

TEST_F(SyncClaims, AccountTakesTheFirstFreeChildNumber) {
    addAccount(QStringLiteral("77"), QStringLiteral("1"));
    addAccount(QStringLiteral("77001"), QStringLiteral("77"));
    addAccount(QStringLiteral("77002"), QStringLiteral("77"));
    addAccount(QStringLiteral("7701"), QStringLiteral("77"));  // not a three-digit suffix
    service->reloadAccountCache();
    pending("accounts", {{"_id", "a1"}, {"name", "From the cloud"}, {"parentNo", "77"}, {"type", "debtor"}, {"subType", "customer"}});
    pending("accounts", {{"_id", "a2"}, {"name", "No parent"}});
    ConsoleCapture console;
    awaitBlocking(sync().claimPendingAccounts());
    EXPECT_EQ(claimBodies(), QStringList{R"(/sync/pending/accounts/a1/claim {"accountNo":"77003"})"});
    EXPECT_TRUE(console.contains("[pending-accounts] skip row with missing id/parentNo"));
    const auto stored = service->accountHelper->findAccount(QStringLiteral("a1"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->accountNo, "77003");
    EXPECT_EQ(stored->syncStatus, 1);
    EXPECT_NE(service->accounts.findByNo(QStringLiteral("77003")), nullptr);
    EXPECT_EQ(queued(), QStringList{"accounts/a1/CREATE"});
}

TEST_F(SyncClaims, ChildNumbersGoToFourDigitsOnceThreeAreUsed) {
    db().transaction([&] {
        for (int n = 1; n <= 999; ++n) {
            Account a;
            a.id = QStringLiteral("c%1").arg(n);
            a.accountNo = "55" + QString::number(n).rightJustified(3, '0');
            a.parentNo = QStringLiteral("55");
            db().insertRow("accounts", a.toMap());
        }
    });
    EXPECT_EQ(sync().nextFreeChildAccountNo(QStringLiteral("55")), "551000");
    db().execute("DELETE FROM accounts WHERE accountNo = '55500'");
    EXPECT_EQ(sync().nextFreeChildAccountNo(QStringLiteral("55")), "55500");
    EXPECT_EQ(sync().nextFreeChildAccountNo(QStringLiteral("56")), "56001");
}

TEST_F(SyncClaims, JournalEntryAndVoucherPostOnceThroughTheLedger) {
    std::map<std::string, double> before;
    for (const auto& seed : kDefaultChartOfAccounts) before[seed.accountNo] = storedBalance(seed.accountNo);
    const Account cash = byNo("12101"), sales = byNo("421");
    JournalEntry entry;
    entry.id = QStringLiteral("je1");
    entry.type = QStringLiteral("manual");
    entry.date = entry.createdAt = DateTime::now();
    entry.lines = {JournalEntryLine::makeDebit(*cash.id, cash.name, cash.accountNo, 100),
                   JournalEntryLine::makeCredit(*sales.id, sales.name, sales.accountNo, 100)};
    Json row = entry.toServerCreate();
    row.erase("serialNo");
    pending("journal_entries", row);
    Bond bond;
    bond.id = QStringLiteral("v1");
    bond.fromAccount = *sales.id;
    bond.toAccount = *cash.id;
    bond.price = 40;
    bond.createdAt = DateTime::now();
    Json voucher = bond.toServerUpdate();
    voucher.erase("serialNo");
    pending("bonds", voucher);

    awaitBlocking(sync().claimPendingJournalEntries());
    awaitBlocking(sync().claimPendingBonds());

    const auto stored = service->journalEntryHelper->findJournalEntryWithLines(QStringLiteral("je1"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->serialNo, "000000001");
    EXPECT_EQ(stored->lines.size(), 2u);
    // The claimed voucher became journal lines at once, numbered after the claimed entry; it is
    // not uploaded again (the cloud holds the claimed copy).
    EXPECT_EQ(counter("currentJournalEntry"), "000000002");
    EXPECT_EQ(service->device->currentJournalEntry, "000000002");
    EXPECT_EQ(counter("currentBond"), "000000001");
    EXPECT_EQ(db().queryValue("SELECT COUNT(*) FROM bonds").get<int>(), 0);
    EXPECT_EQ(qstr(db().queryValue("SELECT serialNo FROM journal_entries WHERE note LIKE '%[bondId:v1]%'")), "000000002");
    EXPECT_FALSE(queued().contains("bonds/v1/CREATE"));
    const std::map<std::string, double> moved = {{"12101", 140}, {"121", 140}, {"12", 140}, {"1", 140},
                                                 {"421", 140},   {"42", 140},  {"4", 140}};
    for (const auto& seed : kDefaultChartOfAccounts) {
        const auto it = moved.find(seed.accountNo);
        EXPECT_DOUBLE_EQ(storedBalance(seed.accountNo), before[seed.accountNo] + (it == moved.end() ? 0.0 : it->second))
            << seed.accountNo;
        EXPECT_DOUBLE_EQ(byNo(seed.accountNo).balance, storedBalance(seed.accountNo)) << "cache of " << seed.accountNo;
    }
    // The trial balance: every debit has its credit.
    double net = 0;
    for (const Json& r : db().query("SELECT SUM(debit) - SUM(credit) AS net FROM journal_entry_lines")) net += r["net"].get<double>();
    EXPECT_DOUBLE_EQ(net, 0);
    EXPECT_TRUE(queued().contains("accounts/" + *cash.id + "/UPDATE"));
}

TEST_F(SyncClaims, APassAskedForMeanwhileRunsOnceMoreAfterIt) {
    peer.script({{"method", "GET"}, {"path", "/sync/pending/accounts"}, {"delayMs", 300}, {"times", 1}});
    auto first = sync().claimPendingAccounts();
    spinFor(100);
    awaitBlocking(sync().claimPendingAccounts());
    awaitBlocking(sync().claimPendingAccounts());
    awaitBlocking(std::move(first));
    EXPECT_EQ(peer.requestLines(), (QStringList{"GET /sync/pending/accounts", "GET /sync/pending/accounts"}));
}

TEST_F(SyncClaims, TheTickClaimsUntilThePushSocketIsTheSyncPath) {
    pending("purchases", pendingPurchase("p1", 10));
    awaitBlocking(sync().tick());
    EXPECT_EQ(peer.requestLines().filter("/pending/").size(), 5);  // four lists and one claim
    EXPECT_TRUE(service->purchaseHelper->findPurchase(QStringLiteral("p1")));

    db().execute("UPDATE device SET socketSyncEnabled = 1");
    service->device->socketSyncEnabled = true;
    awaitBlocking(sync().tick());
    EXPECT_EQ(peer.requestLines().filter("/pending/").size(), 5);
}

}  // namespace
}  // namespace korvi::test
