/*
 * Checks reading stored sales and filling a new device with its starting data. The query tests
 * share three closed cash sales and one open row, so each result shows whether open documents are
 * left out. The seeding tests start from a device without accounts and run the initial setup,
 * which stores the chart of accounts before the administrator, and then look at the rows, the sync
 * queue and the reported progress. Rows already present decide what is added: existing users and
 * units are kept, while a clashing account ends the run with an exception.
 */
#include "korvi_shared/device/device_seeding.h"
#include "korvi_shared/device/user_helper.h"
#include "tests/sales/sale_road_fixture.h"

#include <QMap>
#include <QThread>

namespace korvi::test {
namespace {

class SaleRoadQueries : public SaleRoadFixture {
protected:
    // The base setup and readyToSell come first because create needs both. The three sales get the
    // numbers 000000001 to 000000003, which the tests below rely on.
    void SetUp() override {
        SaleRoadFixture::SetUp();
        readyToSell();
        addItem("i1", "Tea", 100);
        for (int i = 0; i < 3; ++i) create(cashSale({line("i1", "i1-u", 1, 10)}, 10));
        Sell open = cashSale({line("i1", "i1-u", 1, 10)}, 10);
        // The open document is written straight to the table, so it takes no invoice number and
        // moves no stock, and the closed sales keep their numbering.
        Json row = open.toMap();
        row["id"] = "open-1";
        row["status"] = "open";
        row["invoiceNo"] = "";
        row["syncStatus"] = -2;
        db().insertRow("sales", row);
    }
};

TEST_F(SaleRoadQueries, ListsAndCountsClosedDocumentsOnly) {
    Json byText = Json::object();
    // The pattern % also matches the open row's empty invoice number. The OR group therefore has
    // to be held together when the closed condition is added, or the open row could slip in
    // through one of its branches.
    byText["invoiceNo LIKE ? OR customerName LIKE ? OR userName LIKE ?"] = Json::array({"%", "%", "%"});
    // Separate keys narrow the result together: all three sales are Cash, but one of them has this
    // number.
    Json byTypeAndNo = Json::object();
    byTypeAndNo["type = ?"] = Json::array({"Cash"});
    byTypeAndNo["invoiceNo = ?"] = Json::array({"000000002"});
    const Json filters[] = {Json::object(), byText, byTypeAndNo};
    const std::size_t expected[] = {3, 3, 1};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto found = sales->findSales(filters[i]);
        EXPECT_EQ(found.size(), expected[i]) << filters[i].dump();
        EXPECT_EQ(sales->countSales(filters[i]), qint64(found.size()));
        for (const Sell& s : found) EXPECT_EQ(s.status, "closed");
    }
    // Skipping 2 of 3 leaves one row although the limit allows two. The page's sales come with
    // their lines loaded.
    const auto page = sales->findSales({}, {.limit = 2, .offset = 2, .orderBy = "invoiceNo ASC"});
    ASSERT_EQ(page.size(), 1u);
    EXPECT_EQ(page.front().invoiceNo, "000000003");
    EXPECT_EQ(page.front().items.size(), 1u);
}

TEST_F(SaleRoadQueries, ReadsAnyDocumentById) {
    // Reading by id does not filter on status, unlike findSales, and an unknown id gives an empty
    // result.
    EXPECT_EQ(sales->findSale("open-1")->status, "open");
    EXPECT_FALSE(sales->findSale("nope"));
}

TEST_F(SaleRoadQueries, EInvoiceResultKeepsTheLastStore) {
    const QString id = *sales->findSales().front().id;
    // Kept for the last check: storing an e-invoice result must not count as an edit of the sale.
    const QString lastModified = qstr(db().queryValue("SELECT lastModified FROM sales WHERE id = ?", Json::array({id.toStdString()})));
    sales->updateSaleZatcaStatus(id, "ERROR", "h1", "u1", "[\"bad\"]", std::nullopt);
    const QString firstAt = *sales->findSale(id)->zatcaReportedAt;
    // The report times are compared as text, so the pause lets the second one differ from the
    // first.
    QThread::msleep(2);
    sales->updateSaleZatcaStatus(id, "PASS", "h2", "u2", std::nullopt, std::nullopt);
    const Sell s = *sales->findSale(id);
    EXPECT_EQ(*s.zatcaStatus, "PASS");
    EXPECT_EQ(*s.zatcaHash, "h2");
    // The second call passes no errors, and that clears the ones stored by the first instead of
    // keeping them.
    EXPECT_FALSE(s.zatcaErrors);
    EXPECT_GT(*s.zatcaReportedAt, firstAt);
    EXPECT_EQ(s.syncStatus, 0);
    EXPECT_EQ(qstr(db().queryValue("SELECT lastModified FROM sales WHERE id = ?", Json::array({id.toStdString()}))), lastModified);
}

class SaleRoadSeeding : public DbServiceFixture {};

TEST_F(SaleRoadSeeding, EmptyDeviceGetsChartAdministratorUnitAndPeriod) {
    seedDevice();
    // Drops whatever seeding the device queued, so that the counts below belong to initDeviceData
    // alone.
    clearQueue();
    std::vector<std::pair<int, int>> progress;
    EXPECT_TRUE(EnhancedSalesExtension::initDeviceData(*service, [&](int done, int total) { progress.emplace_back(done, total); }));
    // Progress is reported once per account, counting from 1 to 65; the administrator, unit and
    // period add no steps.
    ASSERT_EQ(progress.size(), 65u);
    EXPECT_EQ(progress.front(), std::make_pair(1, 65));
    EXPECT_EQ(progress.back(), std::make_pair(65, 65));

    EXPECT_EQ(db().queryValue("SELECT COUNT(*) FROM accounts").get<int>(), 65);
    const auto users = service->userHelper->findUsers();
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0].username, "admin");
    EXPECT_EQ(users[0].roles.size(), 17);
    EXPECT_EQ(qstr(db().queryValue("SELECT name FROM units")), QString::fromUtf8("قطعة"));
    EXPECT_EQ(qstr(db().queryValue("SELECT nameEn FROM units")), "Piece");
    EXPECT_EQ(db().queryValue("SELECT COUNT(*) FROM financial_periods").get<int>(), 1);

    // Counting per table shows that each seeded row was queued exactly once, and as a CREATE.
    QMap<QString, int> creates;
    // (The first period also records itself on the device row, which the ledger queues apart.)
    for (const Json& r : db().query("SELECT tableName, operation FROM sync_queue WHERE tableName <> 'devices'")) {
        EXPECT_EQ(qstr(r["operation"]), "CREATE") << qstr(r["tableName"]).toStdString();
        ++creates[qstr(r["tableName"])];
    }
    EXPECT_EQ(creates.value("accounts"), 65);
    EXPECT_EQ(creates.value("users"), 1);
    EXPECT_EQ(creates.value("units"), 1);
    EXPECT_EQ(creates.value("financial_periods"), 1);

    // 12101 → 121 → 12 → 1
    QStringList chain;
    // Climbs by parent number until a parent is not text, which is the case at the root and ends
    // the loop.
    for (QString no = "12101"; !no.isEmpty();) {
        chain << no;
        const Json parent = db().queryValue("SELECT parentNo FROM accounts WHERE accountNo = ?", Json::array({no.toStdString()}));
        no = parent.is_string() ? qstr(parent) : QString();
    }
    EXPECT_EQ(chain, QStringList({"12101", "121", "12", "1"}));
}

TEST_F(SaleRoadSeeding, DownloadedUsersAndUnitsAreKept) {
    seedDevice();
    service->userHelper->createUser(makeUser("owner"));
    // One existing row is enough to keep the default unit from being added; the accounts are still
    // seeded in full.
    db().execute("INSERT INTO units (id, name, syncStatus, lastModified) VALUES ('u1', 'Box', 1, '2024-01-01T00:00:00')");
    EnhancedSalesExtension::initDeviceData(*service);
    EXPECT_EQ(db().queryValue("SELECT COUNT(*) FROM users").get<int>(), 1);
    EXPECT_EQ(db().queryValue("SELECT COUNT(*) FROM units").get<int>(), 1);
    EXPECT_EQ(db().queryValue("SELECT COUNT(*) FROM accounts").get<int>(), 65);
}

TEST_F(SaleRoadSeeding, AClashingAccountStopsTheSeeding) {
    seedDevice();
    // Takes the place of the third account in the chart. The first two are stored and reported,
    // the third insert throws, and the run ends before any user is created, hence 2 calls and 0
    // users.
    db().insertRow("accounts", accountFromSeed(kDefaultChartOfAccounts[2]).toMap());
    int calls = 0;
    EXPECT_THROW(EnhancedSalesExtension::initDeviceData(*service, [&](int, int) { ++calls; }), SqliteError);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(db().queryValue("SELECT COUNT(*) FROM users").get<int>(), 0);
}

TEST_F(SaleRoadSeeding, InitialPasswordComesFromTheSetting) {
    struct Case {
        const char* value;
        const char* expected;
    } cases[] = {{nullptr, "807192"}, {"123456", "123456"}, {"12345", "807192"}, {"abcdef", "807192"}};
    for (const Case& c : cases) {
        if (c.value) qputenv(EnhancedSalesExtension::kInitialAdminPasswordVariable, c.value);
        else qunsetenv(EnhancedSalesExtension::kInitialAdminPasswordVariable);
        EXPECT_EQ(EnhancedSalesExtension::initialAdminPassword(), c.expected) << (c.value ? c.value : "unset");
    }
    // The environment belongs to the whole process, so the variable is removed to keep the last
    // case from reaching other tests.
    qunsetenv(EnhancedSalesExtension::kInitialAdminPasswordVariable);
}

}  // namespace
}  // namespace korvi::test
