// A whole shop brought back from the local cloud: one device works and uploads everything, a
// second one in a fresh folder recovers it, and the two databases are compared table by table.
#include "korvi_pos/screens/startup/device_recovery_state.h"
#include "korvi_shared/models/journal_entry.h"
#include "korvi_shared/services/helpers/fee_helper.h"
#include "korvi_shared/services/helpers/item_helper.h"
#include "korvi_shared/services/helpers/journal_entry_helper.h"
#include "korvi_shared/services/helpers/sales_helper.h"
#include "korvi_shared/services/helpers/stock_movement_helper.h"
#include "korvi_shared/services/helpers/unit_helper.h"
#include "korvi_shared/services/helpers/user_helper.h"
#include "tests/sync/push_peer.h"

#include <QTimer>

namespace korvi::test {
namespace {

struct QuickClock : StartupClock {
    void after(int, QObject* context, std::function<void()> fn) override { QTimer::singleShot(0, context, std::move(fn)); }
};

// What is compared of each table, in a stable order.
const std::vector<std::pair<const char*, const char*>>& comparedTables() {
    static const std::vector<std::pair<const char*, const char*>> tables = {
        {"users", "SELECT id, name, username, roles FROM users ORDER BY id"},
        {"accounts", "SELECT id, accountNo, name, type, parentNo, ROUND(balance, 2) AS balance FROM accounts ORDER BY accountNo"},
        {"units", "SELECT id, name FROM units ORDER BY id"},
        {"items", "SELECT id, name, price, unit, ROUND(qty, 4) AS qty FROM items ORDER BY id"},
        {"item_units", "SELECT id, item, name, qty, price FROM item_units ORDER BY id"},
        {"sales", "SELECT id, invoiceNo, type, total, tax, cash FROM sales ORDER BY id"},
        {"sales_items", "SELECT id, invoiceId, item, unit, qty, price FROM sales_items ORDER BY id"},
        {"journal_entries", "SELECT id, serialNo, type, note, sourceId FROM journal_entries ORDER BY id"},
        {"journal_entry_lines",
         "SELECT journalEntryId, accountId, accountNo, ROUND(debit, 2) AS debit, ROUND(credit, 2) AS credit FROM journal_entry_lines "
         "ORDER BY journalEntryId, accountId, debit, credit"},
        {"stock_movements", "SELECT id, itemUnit, type, quantity FROM stock_movements ORDER BY id"},
    };
    return tables;
}

class ShopRecovery : public CloudFixture {
protected:
    void SetUp() override {
        CloudFixture::SetUp();
        seedDevice();
        seedChart();
        items = std::make_unique<ItemHelper>(db(), *service);
        stock = std::make_unique<StockMovementHelper>(db(), *service);
        fees = std::make_unique<FeeHelper>(db(), *service);
        sales = std::make_unique<SalesHelper>(db(), *service, *items, *stock, *fees);
    }
    void TearDown() override {
        state.reset();
        if (second) second->syncService().closeSockets();
        second.reset();
        secondShared.reset();
        sync().closeSockets();
        CloudFixture::TearDown();
    }

    // The first device's day: users, an item, two sales and a manual entry, all uploaded.
    void workAndUpload() {
        for (const auto& [username, roles] : {std::pair{"owner", QStringList{"admin", "sell", "reports"}},
                                              std::pair{"sara", QStringList{"sell"}}}) {
            User u = makeUser(QString::fromUtf8(username), QString::fromUtf8(username).toUpper());
            u.roles = roles;
            ASSERT_TRUE(service->userHelper->createUser(u));
        }
        User cashier = makeUser(QStringLiteral("sara"), QStringLiteral("SARA"));
        cashier.id = QStringLiteral("user-1");
        cashier.roles = {QStringLiteral("sell"), QStringLiteral("sellIntoMinus")};
        service->user = cashier;

        Unit box;
        box.name = QStringLiteral("Box");
        ASSERT_TRUE(service->unitHelper->createUnit(box));
        Item tea;
        tea.id = QStringLiteral("tea");
        tea.name = QStringLiteral("Tea");
        tea.unit = QStringLiteral("tea-pc");
        tea.price = 10;
        tea.qty = 0;
        ItemUnit piece;
        piece.id = QStringLiteral("tea-pc");
        piece.item = QStringLiteral("tea");
        piece.name = QStringLiteral("pc");
        piece.qty = 1;
        piece.price = 10;
        piece.serialNo = QStringLiteral("tea-pc");
        ASSERT_TRUE(service->itemHelper->createItem(tea));
        ASSERT_TRUE(service->itemHelper->createItemUnit(piece));

        for (double qty : {3.0, 2.0}) {
            Sell s;
            s.type = QStringLiteral("Cash");
            s.user = QStringLiteral("user-1");
            s.userName = QStringLiteral("SARA");
            SellItem l;
            l.item = l.name = QStringLiteral("tea");
            l.unit = l.unitName = QStringLiteral("tea-pc");
            l.qty = qty;
            l.price = 10;
            s.items = {l};
            s.total = s.cash = qty * 10;
            s.createdAt = DateTime::now();
            ASSERT_TRUE(awaitBlocking(sales->createSale(s)));
        }
        const Account& cash = byNo("12101");
        const Account& partners = byNo("3201");
        JournalEntry entry;
        entry.serialNo = service->getCurrentJournalEntryNo();
        entry.date = entry.createdAt = DateTime::now();
        entry.type = QStringLiteral("manual");
        entry.user = QStringLiteral("user-1");
        entry.userName = QStringLiteral("SARA");
        entry.note = QStringLiteral("capital");
        entry.lines = {JournalEntryLine::makeDebit(*cash.id, cash.name, cash.accountNo, 663),
                       JournalEntryLine::makeCredit(*partners.id, partners.name, partners.accountNo, 663)};
        ASSERT_TRUE(service->journalEntryHelper->createJournalEntry(entry));

        sync().queueUnsyncedRows();
        for (int i = 0; i < 5 && !queued().isEmpty(); ++i) awaitBlocking(sync().syncAllTables());
        ASSERT_TRUE(queued().isEmpty()) << queued().join(' ').toStdString();
        ASSERT_GT(db().queryValue("SELECT COUNT(*) FROM accounts WHERE ABS(balance) > 0.001").get<int>(), 3);
    }

    // A second installation in a fresh folder, linked to the same shop.
    DatabaseService& secondDevice() {
        secondEnv = std::make_unique<TempAppSupport>();
        secondShared = std::make_unique<LocalShared>(secondEnv->file("store.bl"));
        second = std::make_unique<DatabaseService>(*secondShared);
        second->open();
        Device d = *service->deviceHelper->getDevice();
        d.uuid = QStringLiteral("second-uuid");
        second->deviceHelper->createDevice(d);
        second->initDevice();
        second->syncService().setCloudAddress(peer.url());
        return *second;
    }

    bool recover(DatabaseService& into) {
        state = std::make_unique<DeviceRecoveryState>();
        state->setDatabase(&into);
        state->setClock(std::make_shared<QuickClock>());
        state->setOpenLogin([this] { ++loginsOpened; });
        state->start();
        return waitUntil([&] { return !state->running(); }, 60000);
    }

    std::unique_ptr<ItemHelper> items;
    std::unique_ptr<StockMovementHelper> stock;
    std::unique_ptr<FeeHelper> fees;
    std::unique_ptr<SalesHelper> sales;
    std::unique_ptr<TempAppSupport> secondEnv;
    std::unique_ptr<LocalShared> secondShared;
    std::unique_ptr<DatabaseService> second;
    std::unique_ptr<DeviceRecoveryState> state;
    int loginsOpened = 0;
};

TEST_F(ShopRecovery, ASecondInstallationGetsTheWholeShopBackBalancesIncluded) {
    workAndUpload();
    DatabaseService& other = secondDevice();
    ASSERT_TRUE(recover(other));
    ASSERT_TRUE(state->completed()) << state->errorArgument().toStdString() << "\n" << state->errorDetails().toStdString();
    EXPECT_TRUE(state->skippedRecords().isEmpty()) << state->skippedRecords().join('\n').toStdString();

    for (const auto& [table, sql] : comparedTables()) {
        SCOPED_TRACE(table);
        const auto mine = db().query(sql);
        const auto theirs = other.database().query(sql);
        EXPECT_FALSE(mine.empty());
        ASSERT_EQ(mine.size(), theirs.size());
        for (std::size_t i = 0; i < mine.size(); ++i) EXPECT_EQ(mine[i].dump(), theirs[i].dump());
    }
    // The recovered shop has its users: no administrator of the device's own was made.
    EXPECT_EQ(other.database().queryValue("SELECT COUNT(*) FROM users WHERE username = 'admin'").get<int>(), 0);
    // The cache the screens read holds the rebuilt balances too.
    EXPECT_NEAR(other.accounts.findByNo(QStringLiteral("12101"))->balance, byNo("12101").balance, 1e-9);
}

TEST_F(ShopRecovery, AnUnreadableRecordIsSkippedNamedAndTheRecoveryGoesOn) {
    DatabaseService& other = secondDevice();
    seedCloudTable(peer, "users",
                   Json::array({{{"_id", "u-good"}, {"name", "Sara"}, {"username", "sara"}, {"password", "p-1"}, {"roles", "sell,reports"}},
                                {{"_id", "u-bad"}, {"name", "Omar"}, {"username", "omar"}, {"password", "p-2"}, {"roles", 7}},
                                {{"_id", "u-list"}, {"name", "Lina"}, {"username", "lina"}, {"password", "p-3"},
                                 {"roles", Json::array({"sell"})}}}));
    ASSERT_TRUE(recover(other));
    ASSERT_TRUE(state->completed()) << state->errorDetails().toStdString();
    EXPECT_EQ(qstr(other.database().queryValue("SELECT group_concat(id || '=' || roles, ' ') FROM (SELECT * FROM users ORDER BY id)")),
              "u-good=sell,reports u-list=sell");
    ASSERT_EQ(state->skippedRecords().size(), 1);
    EXPECT_TRUE(state->skippedRecords()[0].startsWith("users u-bad: ")) << state->skippedRecords()[0].toStdString();
    EXPECT_TRUE(state->skippedRecords()[0].contains("roles"));
    const QString log = QString::fromUtf8(readAll(secondEnv->file("app_log.txt")));
    EXPECT_TRUE(log.contains("u-bad")) << log.toStdString();
    // Something was left out: the screen shows it and waits to be closed.
    EXPECT_EQ(loginsOpened, 0);
    state->continueToLogin();
    EXPECT_EQ(loginsOpened, 1);
    EXPECT_EQ(other.database().queryValue("SELECT COUNT(*) FROM users WHERE username = 'admin'").get<int>(), 0);
}

TEST_F(ShopRecovery, AFailedUsersDownloadMakesNoAdministrator) {
    DatabaseService& other = secondDevice();
    peer.script({{"method", "GET"}, {"path", "/sync/users"}, {"status", 500}, {"body", "down"}, {"times", 3}});
    ASSERT_TRUE(recover(other));
    EXPECT_FALSE(state->completed());
    EXPECT_EQ(state->errorKey(), "recoveryMissingData");
    EXPECT_EQ(other.database().queryValue("SELECT COUNT(*) FROM users").get<int>(), 0);
}

}  // namespace
}  // namespace korvi::test
