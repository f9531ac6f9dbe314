/*
 * Tests the database service as its callers meet it: errors before opening, row counts, a cached
 * answer, UI callbacks, and the account helper. The account cases write through the helper, then
 * compare the stored result with the chart cached in service->accounts and with the entries left
 * in the change queue. Queue checks compare the whole list, so a case empties the queue first when
 * earlier steps have filled it.
 */
#include "korvi_shared/ledger/ledger_balances.h"
#include "tests/shop/dbs_fixture.h"

namespace korvi::test {
namespace {

class DbServiceFacade : public DbServiceFixture {};

// Builds the service by hand because the fixture's SetUp() would already have opened it.
TEST(DbServiceFacadeStart, TableServicesBeforeOpeningAreAProgrammingError) {
    TempAppSupport env;
    LocalShared shared(env.file("store.bl"));
    DatabaseService service(shared);
    EXPECT_THROW(service.userHelper->findUser("x"), std::logic_error);
    EXPECT_THROW(service.database(), std::logic_error);
}

TEST_F(DbServiceFacade, FirstStartWithoutDeviceAndStats) {
    EXPECT_FALSE(service->device);
    EXPECT_TRUE(service->accounts.empty());
    QStringList keys;
    for (const auto& [table, count] : service->getDatabaseStats()) {
        keys << table;
        EXPECT_EQ(count, 0) << table.toStdString();
    }
    // Compared as a list, so the order of the tables counts as well as their names.
    EXPECT_EQ(keys, (QStringList{"users", "categories", "items", "item_units", "units", "accounts", "sessions", "sales",
                                 "purchases", "bonds", "financial_periods", "stock_movements"}));
}

TEST_F(DbServiceFacade, ProductionItemAnswerIsCachedUntilInvalidated) {
    EXPECT_FALSE(service->hasAnyProductionItem());
    // Plants an answer that contradicts the empty database, so a true result can come only from
    // the cache.
    service->productionItemCache = true;
    EXPECT_TRUE(service->hasAnyProductionItem()) << "the cached answer stands";
    service->invalidateProductionItemCache();
    EXPECT_FALSE(service->hasAnyProductionItem());
}

TEST_F(DbServiceFacade, UiCallbacksRunPerRegistrationAndSurviveAThrow) {
    auto& listener = service->databaseListener();
    QStringList calls;
    // Each registration returns a handle of its own. "first" and "again" do the same thing but are
    // called separately, and removing one leaves the other in place.
    auto first = listener.registerUIUpdateCallback("sales", [&] { calls << "first"; });
    // The exception is caught around this one callback and written to the console, so "last" still
    // runs.
    listener.registerUIUpdateCallback("sales", [&] { calls << "thrower"; throw std::runtime_error("boom"); });
    listener.registerUIUpdateCallback("sales", [&] { calls << "last"; });
    auto again = listener.registerUIUpdateCallback("sales", [&] { calls << "first"; });
    ConsoleCapture console;
    listener.notifyUIUpdate("sales");
    EXPECT_EQ(calls, (QStringList{"first", "thrower", "last", "first"}));
    EXPECT_TRUE(console.contains("Error in UI update callback for sales: boom"));
    calls.clear();
    listener.unregisterUIUpdateCallback("sales", first);
    // The handle belongs to "sales", so under "items" it matches nothing and the last "first" is
    // still called below.
    listener.unregisterUIUpdateCallback("items", again);  // another table: nothing
    listener.notifyUIUpdate("sales");
    EXPECT_EQ(calls, (QStringList{"thrower", "last", "first"}));
    listener.notifyUIUpdate("purchases");  // none registered
}

class DbServiceAccounts : public DbServiceFixture {};

TEST_F(DbServiceAccounts, CreateQueuesReloadsAndRefusesATakenNumber) {
    Account a;
    a.accountNo = QStringLiteral("12101");
    a.name = QStringLiteral("Cash");
    a.type = QStringLiteral("debtor");
    auto created = service->accountHelper->createAccount(a);
    ASSERT_TRUE(created);
    EXPECT_NE(service->accounts.findByNo("12101"), nullptr);
    EXPECT_EQ(queued(), QStringList{"accounts/" + *created->id + "/CREATE"});
    // The database itself refuses the second row with the same number, and the error reaches the
    // caller as SqliteError.
    EXPECT_THROW(service->accountHelper->createAccount(a), SqliteError);
    EXPECT_TRUE(service->accountHelper->accountNoExists("12101"));
    // The account was given no parent, yet it does not count as a root of the chart.
    EXPECT_EQ(service->accountHelper->countRoots(), 0);
}

TEST_F(DbServiceAccounts, ArchiveDeleteAndCloudCopies) {
    seedChart();
    clearQueue();
    // A copy taken now; its id is still good after the reloads below rebuild the cache.
    const Account cash = byNo("12101");
    Account customer;
    customer.accountNo = QStringLiteral("12501");
    customer.name = QStringLiteral("Customer");
    customer.type = QStringLiteral("debtor");
    customer.parentNo = QStringLiteral("125");
    customer.phone = QStringLiteral("0500");
    auto stored = service->accountHelper->createAccount(customer);
    EXPECT_EQ(service->accountHelper->archiveAccount(*stored->id), 1);
    // byNo() returns by value, and binding the result to a const reference keeps that copy alive
    // to the end of the test.
    const Account& archived = byNo("12501");
    EXPECT_TRUE(archived.archived);
    EXPECT_EQ(archived.phone, "0500");

    // Posts 25 to the cash account and returns the accounts that were written. The cached chart is
    // reloaded from that list after the transaction has ended.
    const QStringList posted = db().transaction([&] {
        LedgerBalances balances(service->accounts);
        balances.debit(*cash.id, 25);
        return balances.write(db());
    });
    reloadPostedAccounts(*service, posted);
    // Differs from the local row in name, balance and archived. The name is taken over, while the
    // local balance of 25 and the unarchived state win over 999 and true.
    Json pushed = {{"_id", cash.id->toStdString()}, {"name", "Renamed"}, {"accountNo", "12101"}, {"isGeneral", false},
                   {"isPrimary", false}, {"type", "debtor"}, {"subType", "budget"}, {"balance", 999}, {"creditLimit", 0},
                   {"parentNo", "121"}, {"archived", true}, {"lastModified", "2026-01-01T10:00:00.000"}};
    service->accountHelper->applyServerUpsert(pushed);
    EXPECT_EQ(byNo("12101").name, "Renamed");
    EXPECT_DOUBLE_EQ(byNo("12101").balance, 25) << "the local balance stays";
    EXPECT_FALSE(byNo("12101").archived);
    Json pending = pushed;
    // With this status the whole record is passed over, so even the new name does not arrive.
    pending["serialStatus"] = "pending";
    pending["name"] = "Ignored";
    service->accountHelper->applyServerUpsert(pending);
    EXPECT_EQ(byNo("12101").name, "Renamed");

    // Removes the entries of the earlier steps, so that the list below holds the deletion alone.
    clearQueue();
    EXPECT_EQ(service->accountHelper->deleteAccount(*stored), 1);
    EXPECT_EQ(service->accounts.findByNo("12501"), nullptr);
    EXPECT_EQ(queued(), QStringList{"accounts/" + *stored->id + "/DELETE"});
}

TEST_F(DbServiceAccounts, EmployeesComeWithTheirRelatedAccounts) {
    seedChart();
    auto make = [&](const char* no, const char* parent, std::optional<QString> relatedTo) {
        Account a;
        a.accountNo = QString::fromUtf8(no);
        a.name = QString::fromUtf8(no);
        a.type = QStringLiteral("debtor");
        a.parentNo = QString::fromUtf8(parent);
        a.relatedTo = relatedTo;
        return *service->accountHelper->createAccount(a);
    };
    const Account emp = make("51101", "511", std::nullopt);
    // The parent decides the role: under 12801 it becomes the employee's advances account, under
    // 518 the petty expenses account. relatedTo ties both to the employee's id.
    make("1280101", "12801", emp.id);
    make("51801", "518", emp.id);
    make("51102", "511", std::nullopt);
    // The key is an SQL condition and the value its bound arguments. The two related accounts have
    // other parents, so two employees remain of the four accounts made.
    Json filter = {{"parentNo = ?", Json::array({"511"})}};
    const auto employees = service->accountHelper->findEmployees(filter, 0, "accountNo");
    ASSERT_EQ(employees.size(), 2u);
    // Sorted by accountNo, so index 0 is 51101, which has related accounts, and index 1 is 51102,
    // which has none.
    EXPECT_EQ(employees[0].advancesAccount->accountNo, "1280101");
    EXPECT_EQ(employees[0].pettyExpensesAccount->accountNo, "51801");
    EXPECT_FALSE(employees[1].advancesAccount);
    EXPECT_EQ(service->accountHelper->countEmployees(filter), 2);
    // Starting at 12 lies past the two matches and gives an empty list, not an error.
    EXPECT_TRUE(service->accountHelper->findEmployees(filter, 12, "accountNo").empty());
}

}  // namespace
}  // namespace korvi::test
