// Sales handed to the writer together are stored in one transaction, each on its own: one refused
// or failing leaves the others of its group stored, numbered without a gap.
#include "tests/sales/books_checks.h"
#include "tests/sales/sale_road_fixture.h"

#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/l10n/s_logic_lookup.h"
#include "korvi_shared/ledger/chart_of_accounts.h"
#include "korvi_shared/sync/sync_service.h"
#include "korvi_shared/utils/navigator_key.h"

#include <QTimer>

namespace korvi::test {
namespace {

class SaleGroupCommit : public SaleRoadFixture {};

TEST_F(SaleGroupCommit, ASaleRefusedOrFailingInAGroupLeavesTheOthersStored) {
    readyToSell();
    addItem("i1", "Tea", 5);
    addItem("i2", "Cup", 5);
    const qint64 groupsBefore = sales->saleGroupsWritten();

    // Handed over before the writer's turn: one group.
    auto first = sales->createSale(cashSale({line("i1", "i1-u", 3, 2)}, 6));
    auto noStock = sales->createSale(cashSale({line("i1", "i1-u", 3, 2)}, 6));  // 2 left after the first
    SellItem clashing = line("i2", "i2-u", 1, 3);
    clashing.id = QStringLiteral("line-1");
    SellItem before = line("i2", "i2-u", 1, 3);
    before.id = QStringLiteral("line-1");  // the second insert clashes on the line id
    auto failing = sales->createSale(cashSale({before, clashing}, 6));
    Sell repeated = cashSale({line("i1", "i1-u", 2, 2)}, 4);
    repeated.id = QStringLiteral("sale-last");
    auto last = sales->createSale(repeated);
    auto again = sales->createSale(repeated);  // the same sale sent twice in one group

    const auto storedFirst = awaitBlocking(std::move(first));
    const auto refused = awaitBlocking(std::move(noStock));
    EXPECT_THROW(awaitBlocking(std::move(failing)), SqliteError);
    const auto storedLast = awaitBlocking(std::move(last));
    const auto storedAgain = awaitBlocking(std::move(again));

    EXPECT_EQ(sales->saleGroupsWritten(), groupsBefore + 1);
    ASSERT_TRUE(storedFirst && storedLast && storedAgain);
    EXPECT_FALSE(refused);
    EXPECT_EQ(storedFirst->invoiceNo, "000000001");
    EXPECT_EQ(storedLast->invoiceNo, "000000002");
    EXPECT_EQ(storedAgain->invoiceNo, "000000002");
    EXPECT_EQ(storedSellCounter(), "000000002");
    EXPECT_EQ(service->device->currentSell, "000000002");
    EXPECT_EQ(count("sales"), 2);
    EXPECT_EQ(count("journal_entries"), 2);
    EXPECT_EQ(count("stock_movements"), 2);
    EXPECT_EQ(itemQty("i1"), 0);
    EXPECT_EQ(itemQty("i2"), 5);
    ASSERT_EQ(alerts->shown.size(), 1u);
    EXPECT_TRUE(alerts->shown.front().message.startsWith("Insufficient stock for i1.")) << alerts->shown.front().message.toStdString();
    EXPECT_EQ(books::leafTrialBalance(db()), 0);
    EXPECT_EQ(books::balancesOffTheirLines(db()).join("; ").toStdString(), "");
    EXPECT_EQ(books::unqueuedRows(db(), {"sales", "journal_entries", "stock_movements"}).join("; ").toStdString(), "");
}

// A group writes each account's balance once, before its commit; a customer's credit limit is
// still checked against what the group's earlier sales owe.
TEST_F(SaleGroupCommit, ACreditSaleInAGroupCountsWhatTheGroupsEarlierSalesOwe) {
    readyToSell();
    addItem("i1", "Tea", 100);
    Account customer = accountFromSeed({"125999", "Customer", "debtor", "budget", false, false, "125"});
    customer.accountNo = QStringLiteral("1251");
    customer.creditLimit = 10;
    const auto stored = service->accountHelper->createAccount(customer);
    ASSERT_TRUE(stored && stored->id);
    auto credit = [&](double total) {
        Sell sale = cashSale({line("i1", "i1-u", 1, total)}, total);
        sale.type = QStringLiteral("Delayed");
        sale.cash = 0;
        sale.customer = stored->id;
        return sale;
    };
    const qint64 groupsBefore = sales->saleGroupsWritten();
    auto cash = sales->createSale(cashSale({line("i1", "i1-u", 2, 3)}, 6));
    auto first = sales->createSale(credit(6));
    auto second = sales->createSale(credit(6));  // 12 owed with the first: over the limit
    auto third = sales->createSale(credit(4));   // exactly the limit
    EXPECT_TRUE(awaitBlocking(std::move(cash)));
    EXPECT_TRUE(awaitBlocking(std::move(first)));
    EXPECT_FALSE(awaitBlocking(std::move(second)));
    EXPECT_TRUE(awaitBlocking(std::move(third)));
    EXPECT_EQ(sales->saleGroupsWritten(), groupsBefore + 1);
    ASSERT_EQ(alerts->shown.size(), 1u);
    EXPECT_EQ(alerts->shown[0].title, "Credit Limit Exceeded");
    EXPECT_EQ(db().queryValue("SELECT balance FROM accounts WHERE id = ?", Json::array({stored->id->toStdString()})).get<double>(), 10);
    // The cache follows the stored rows.
    EXPECT_EQ(service->accounts.findById(*stored->id)->balance, 10);
    EXPECT_EQ(books::leafTrialBalance(db()), 0);
    EXPECT_EQ(books::balancesOffTheirLines(db()).join("; ").toStdString(), "");
    EXPECT_EQ(books::unqueuedRows(db(), {"sales", "journal_entries"}).join("; ").toStdString(), "");
    EXPECT_EQ(db().queryValue("SELECT COUNT(*) FROM sync_queue WHERE tableName = 'accounts' AND recordId = ?",
                              Json::array({stored->id->toStdString()})).get<qint64>(), 1);
}

TEST_F(SaleGroupCommit, AGroupThatCannotCommitStoresNothingAndGivesItsNumbersBack) {
    readyToSell();
    addItem("i1", "Tea", 5);
    // The balances are written once for the whole group, after its sales: refused there, the
    // group cannot commit (in the file, so that the writer's own connection meets it).
    db().execute("CREATE TRIGGER balances_fail BEFORE UPDATE OF balance ON accounts BEGIN SELECT RAISE(ABORT, 'disk gone'); END");
    auto first = sales->createSale(cashSale({line("i1", "i1-u", 1, 2)}, 2));
    auto second = sales->createSale(cashSale({line("i1", "i1-u", 1, 2)}, 2));
    EXPECT_THROW(awaitBlocking(std::move(first)), SqliteError);
    EXPECT_THROW(awaitBlocking(std::move(second)), SqliteError);
    db().execute("DROP TRIGGER balances_fail");
    EXPECT_EQ(service->device->currentSell, "000000000");
    EXPECT_EQ(count("sales"), 0);

    // The numbers were never used: the next sale takes the first.
    EXPECT_EQ(create(cashSale({line("i1", "i1-u", 1, 2)}, 2))->invoiceNo, "000000001");
}

// The writer works on a thread of its own: a sale waiting for the file's write lock leaves the
// window's thread turning, and is stored once the lock is free.
TEST_F(SaleGroupCommit, ASaleWaitingForTheFileLeavesTheWindowsThreadFree) {
    readyToSell();
    addItem("i1", "Tea", 5);
    SqliteDatabase other(db().path());
    other.execute("BEGIN IMMEDIATE");
    int turns = 0;
    QTimer tick;
    tick.setInterval(2);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        // Only the window's thread can let the lock go.
        if (++turns == 10) other.execute("COMMIT");
    });
    tick.start();
    const auto stored = awaitBlocking(sales->createSale(cashSale({line("i1", "i1-u", 1, 2)}, 2)));
    ASSERT_TRUE(stored);
    EXPECT_GE(turns, 10);
    EXPECT_EQ(stored->invoiceNo, "000000001");
    EXPECT_EQ(service->device->currentSell, "000000001");
    EXPECT_EQ(itemQty("i1"), 4);
}

// A queue row the upload takes while the writer waits for the file went up without the group's
// change: the record is queued again after the commit.
TEST_F(SaleGroupCommit, AnAccountsRowThatWentUpWhileTheGroupWaitedIsQueuedAgain) {
    readyToSell();
    addItem("i1", "Tea", 5);
    ASSERT_TRUE(create(cashSale({line("i1", "i1-u", 1, 2)}, 2)));
    const Account* till = service->accounts.findByNo(QString::fromLatin1(system_accounts::kMainCash));
    ASSERT_TRUE(till && till->id);
    const Json tillId = Json::array({till->id->toStdString()});
    const auto tillRows = [&] {
        return db().queryValue("SELECT COUNT(*) FROM sync_queue WHERE tableName = 'accounts' AND recordId = ?", tillId).get<qint64>();
    };
    const Json waiting = db().queryValue("SELECT id FROM sync_queue WHERE tableName = 'accounts' AND recordId = ?", tillId);
    ASSERT_TRUE(waiting.is_number_integer());
    ASSERT_EQ(tillRows(), 1);

    SqliteDatabase other(db().path());
    other.execute("BEGIN IMMEDIATE");
    auto second = sales->createSale(cashSale({line("i1", "i1-u", 1, 2)}, 2));
    QTimer::singleShot(20, [&] {
        service->syncService().markInFlight(waiting.get<qint64>());
        other.execute("COMMIT");
    });
    ASSERT_TRUE(awaitBlocking(std::move(second)));
    EXPECT_EQ(tillRows(), 2);

    // A row still waiting takes the change in: nothing more is queued.
    ASSERT_TRUE(create(cashSale({line("i1", "i1-u", 1, 2)}, 2)));
    EXPECT_EQ(tillRows(), 2);
}

// Texts made on the writer's thread are in the interface's language as it was when the sales
// were handed over: the thread never reads the view, which may change or go meanwhile.
TEST_F(SaleGroupCommit, ARefusalMadeOnTheWritersThreadIsInTheInterfacesLanguage) {
    readyToSell();
    addItem("i1", "Tea", 1);
    installSLogicTextLookup();
    navigatorKey().attach({[] { return QStringLiteral("ar"); }, nullptr});
    const QString arabic = logicText("saleInsufficientStock", QString(), {"i1", "1.00", "i1-u", "3.00"});
    ASSERT_FALSE(arabic.isEmpty());
    SqliteDatabase other(db().path());
    other.execute("BEGIN IMMEDIATE");
    auto refused = sales->createSale(cashSale({line("i1", "i1-u", 3, 2)}, 6));
    QTimer::singleShot(20, [&] {
        navigatorKey().detach();
        other.execute("COMMIT");
    });
    EXPECT_FALSE(awaitBlocking(std::move(refused)));
    ASSERT_EQ(alerts->shown.size(), 1u);
    EXPECT_EQ(alerts->shown.front().message, arabic);
}

}  // namespace
}  // namespace korvi::test
