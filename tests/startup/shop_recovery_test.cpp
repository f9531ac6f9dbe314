// A whole shop brought back from the local cloud: one device works and uploads everything, a
// second one in a fresh folder recovers it, and the two databases are compared table by table.
#include "korvi_pos/screens/startup/device_recovery_state.h"
#include "korvi_shared/alerts/alert_center.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/sync/recovery_mark.h"
#include "korvi_shared/production/bom.h"
#include "korvi_shared/ledger/bond.h"
#include "korvi_shared/ledger/cost_center.h"
#include "korvi_shared/fixed_assets/depreciation_run.h"
#include "korvi_shared/sales/fee_definition.h"
#include "korvi_shared/fixed_assets/fixed_asset.h"
#include "korvi_shared/ledger/journal_entry.h"
#include "korvi_shared/sales/restaurant_table.h"
#include "korvi_shared/production/work_order.h"
#include "korvi_shared/sales/fee_helper.h"
#include "korvi_shared/catalog/item_helper.h"
#include "korvi_shared/ledger/journal_entry_helper.h"
#include "korvi_shared/sales/sales_helper.h"
#include "korvi_shared/sales/session_helper.h"
#include "korvi_shared/catalog/stock_movement_helper.h"
#include "korvi_shared/catalog/unit_helper.h"
#include "korvi_shared/device/user_helper.h"
#include "korvi_shared/ledger/bond_to_journal_entry_migration.h"
#include "tests/sync/push_peer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <random>

namespace korvi::test {
namespace {

// Drops the requested delay and queues the callback with a zero timer, so the recovery's pauses
// cost the tests no time but still end only after the caller has returned to the event loop. The
// context object goes along as the receiver: if it is destroyed first, Qt drops the callback
// instead of running it on a dead object.
struct QuickClock : StartupClock {
    void after(int, QObject* context, std::function<void()> fn) override { QTimer::singleShot(0, context, std::move(fn)); }
};

// What is compared of each table, in a stable order.
const std::vector<std::pair<const char*, const char*>>& comparedTables() {
    // The first half of a pair is only a label for failure messages ("device counters" is no table
    // name), the second is the query run on both databases. The rows are compared by position, so
    // a query over several rows needs its ORDER BY. Rounding keeps sums that were added up in
    // another order from differing in their last binary digits. A column not selected here is not
    // compared.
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
         "SELECT id, journalEntryId, accountId, accountNo, ROUND(debit, 2) AS debit, ROUND(credit, 2) AS credit FROM journal_entry_lines "
         "ORDER BY id"},
        {"stock_movements", "SELECT id, itemUnit, type, quantity FROM stock_movements ORDER BY id"},
        {"fee_definitions", "SELECT id, name, calcMode, percent, fixedAmount, accountNo, isActive FROM fee_definitions ORDER BY id"},
        {"cost_centers", "SELECT id, name, parentId, archived FROM cost_centers ORDER BY id"},
        {"restaurant_tables", "SELECT id, name, active FROM restaurant_tables ORDER BY id"},
        {"boms", "SELECT id, itemId, revision, isActive, productionMode FROM boms ORDER BY id"},
        {"bom_items", "SELECT id, bomId, itemId, qty FROM bom_items ORDER BY id"},
        {"work_orders", "SELECT id, serialNo, itemId, qtyOrdered, status, bomId FROM work_orders ORDER BY id"},
        {"work_order_materials", "SELECT id, workOrderId, itemId, qtyIssued, costPerUnit FROM work_order_materials ORDER BY id"},
        {"bonds", "SELECT id, serialNo, type, price FROM bonds ORDER BY id"},
        {"fixed_assets",
         "SELECT id, name, category, acquisitionCost, salvageValue, usefulLifeMonths, assetAccountId, status, accumulatedDepreciation "
         "FROM fixed_assets ORDER BY id"},
        {"depreciation_runs", "SELECT id, year, month, journalEntryId, assetCount, totalAmount FROM depreciation_runs ORDER BY id"},
        {"device counters", "SELECT currentSell, currentBuy, currentBond, currentJournalEntry FROM device"},
    };
    return tables;
}

// The fixture's own `service` plays the first device, `second` the recovered one, and `peer` the
// cloud between them. A test usually runs workAndUpload(), then secondDevice(), then recover(),
// and checks the outcome through `state` and expectSameShop().
class ShopRecovery : public CloudFixture {
protected:
    // The device row and the chart of accounts are in place before a helper is used. SalesHelper
    // comes last because it is handed the three others.
    void SetUp() override {
        CloudFixture::SetUp();
        seedDevice();
        seedChart();
        items = std::make_unique<ItemHelper>(db(), *service);
        stock = std::make_unique<StockMovementHelper>(db(), *service);
        fees = std::make_unique<FeeHelper>(db(), *service);
        sales = std::make_unique<SalesHelper>(db(), *service, *items, *stock, *fees);
    }
    // Takes things down against the direction they depend on each other: the recovery state holds
    // a pointer to the second service, and that service was built on `secondShared`. The sockets
    // of each service are closed while it still exists, and the base fixture goes last.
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
        // Both users are stored through createUser and so belong to what is uploaded and compared.
        // Their ids are not chosen here, which is why a later test looks the owner up by username.
        for (const auto& [username, roles] : {std::pair{"owner", QStringList{"admin", "sell", "reports"}},
                                              std::pair{"sara", QStringList{"sell"}}}) {
            User u = makeUser(QString::fromUtf8(username), QString::fromUtf8(username).toUpper());
            u.roles = roles;
            ASSERT_TRUE(service->userHelper->createUser(u));
        }
        // The signed-in cashier is set on the service directly, without createUser. Its fixed id
        // "user-1" is the one the sales and the manual entry below name as their user.
        User cashier = makeUser(QStringLiteral("sara"), QStringLiteral("SARA"));
        cashier.id = QStringLiteral("user-1");
        cashier.roles = {QStringLiteral("sell"), QStringLiteral("sellIntoMinus")};
        service->user = cashier;

        Unit box;
        box.name = QStringLiteral("Box");
        ASSERT_TRUE(service->unitHelper->createUnit(box));
        // The item and its unit point at each other: tea.unit names "tea-pc" and piece.item names
        // "tea". The fixed ids let the sale lines, the BOM and the work order refer to them as
        // plain text.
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

        // Two cash sales at a price of 10: quantity 3 gives 30 and quantity 2 gives 20. Total and
        // cash are equal, so both are paid in full. Tea started at quantity 0, so the stock and
        // the item's quantity have something to differ in if the recovery loses a movement.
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
        // Accounts are looked up by number because seeded accounts carry generated ids; the
        // journal lines then need the id, the name and the number together.
        const Account& cash = byNo("12101");
        const Account& partners = byNo("3201");
        JournalEntry entry;
        // The number is drawn from the device's own counter, after the sales were made. The
        // recovered device has to arrive at the same counter from the documents alone.
        entry.serialNo = service->getCurrentJournalEntryNo();
        entry.date = entry.createdAt = DateTime::now();
        entry.type = QStringLiteral("manual");
        entry.user = QStringLiteral("user-1");
        entry.userName = QStringLiteral("SARA");
        // The shop's one voucher of the earlier layout, turned into this entry long ago.
        entry.note = QStringLiteral("capital [bondId:bond-1]");
        // One debit and one credit of 663 keep the entry balanced. The tag in the note above is
        // what ties it to voucher bond-1.
        entry.lines = {JournalEntryLine::makeDebit(*cash.id, cash.name, cash.accountNo, 663),
                       JournalEntryLine::makeCredit(*partners.id, partners.name, partners.accountNo, 663)};
        ASSERT_TRUE(service->journalEntryHelper->createJournalEntry(entry));

        // The entry was given no id above, so this relies on createJournalEntry having filled it
        // in; the depreciation run stored here links to it.
        addEveryOtherTable(*entry.id);

        // The rows just inserted straight into the tables went past the helpers, so the unsynced
        // rows are gathered into the queue first. Up to five passes then empty it, stopping early
        // when nothing is left; whatever still waits is printed by the assertion that follows.
        sync().queueUnsyncedRows();
        for (int i = 0; i < 5 && !queued().isEmpty(); ++i) awaitBlocking(sync().syncAllTables());
        ASSERT_TRUE(queued().isEmpty()) << queued().join(' ').toStdString();
        // Guards the later comparison: with the balances at zero, a recovery that rebuilt none of
        // them would still look equal. More than three accounts must have moved.
        ASSERT_GT(db().queryValue("SELECT COUNT(*) FROM accounts WHERE ABS(balance) > 0.001").get<int>(), 3);
        // As this device's next start leaves it: the voucher its entry holds is gone from the
        // vouchers, the one without its account stays.
        BondToJournalEntryMigration(db()).run();
        // bond-1 is recognised by the tag in the manual entry's note, while bond-2 names an
        // account that does not exist and stays. The migration runs after the upload, so both
        // vouchers had been sent, and a recovering device must get down to bond-2 by itself.
        ASSERT_EQ(qstr(db().queryValue("SELECT group_concat(id) FROM bonds")), "bond-2");
    }

    // One record of each further table the shop keeps, stored as its screens would leave it.
    void addEveryOtherTable(const QString& entryId) {
        // These rows are built by hand and never go through a screen or helper, so their numbers
        // have to agree with each other as written. Each id is fixed, and the links between them
        // (bom-1, wo-1, tea) use the same text.
        FeeDefinition fee;
        fee.id = QStringLiteral("fee-1");
        fee.name = QStringLiteral("Service");
        fee.calcMode = QStringLiteral("percentOfNet");
        fee.percent = 10;
        fee.accountNo = QStringLiteral("41");
        CostCenter centre;
        centre.id = QStringLiteral("cc-1");
        centre.name = QStringLiteral("Kitchen");
        RestaurantTable table;
        table.id = QStringLiteral("t-1");
        table.name = QStringLiteral("Table 1");
        BOM bom;
        bom.id = QStringLiteral("bom-1");
        bom.itemId = QStringLiteral("tea");
        bom.productionMode = QStringLiteral("manual");
        BOMItem material;
        material.id = QStringLiteral("bi-1");
        material.bomId = QStringLiteral("bom-1");
        material.itemId = QStringLiteral("tea");
        material.qty = 2;
        WorkOrder order;
        order.id = QStringLiteral("wo-1");
        order.serialNo = QStringLiteral("000000003");
        order.itemId = QStringLiteral("tea");
        order.qtyOrdered = 4;
        order.bomId = QStringLiteral("bom-1");
        WorkOrderMaterial issued;
        issued.id = QStringLiteral("wom-1");
        issued.workOrderId = QStringLiteral("wo-1");
        issued.itemId = QStringLiteral("tea");
        // Follows from the rows above: 4 ordered times the 2 that the BOM line takes for each
        // makes 8 issued.
        issued.qtyIssued = 8;
        issued.costPerUnit = 1.5;
        Bond voucher;
        voucher.id = QStringLiteral("bond-1");
        voucher.serialNo = QStringLiteral("000000009");
        voucher.type = QStringLiteral("receipt");
        voucher.price = 12;
        voucher.createdAt = DateTime::now();
        // One whose account this shop does not have: it waits as a voucher, on every device.
        Bond waiting = voucher;
        // The copy keeps the type, the price and the creation time of bond-1; only the id, the
        // number and the two accounts are its own. Just one account is unknown, the other is the
        // real cash account.
        waiting.id = QStringLiteral("bond-2");
        waiting.serialNo = QStringLiteral("000000008");
        waiting.fromAccount = QStringLiteral("account-not-here");
        waiting.toAccount = *byNo("12101").id;
        const Account& cash = byNo("12101");
        FixedAsset asset;
        asset.id = QStringLiteral("fa-1");
        asset.name = QStringLiteral("Oven");
        asset.category = QStringLiteral("equipment");
        asset.acquisitionDate = DateTime::now();
        asset.acquisitionCost = 1200;
        asset.salvageValue = 200;
        asset.usefulLifeMonths = 60;
        // One account stands in all three roles, which is enough here because only the stored
        // columns are compared and no depreciation is posted.
        asset.assetAccountId = asset.accumDeprAccountId = asset.deprExpenseAccountId = *cash.id;
        // One month of straight-line depreciation: (1200 - 200) / 60 = 16.67 after rounding. The
        // run below carries the same amount as its total for its single asset.
        asset.accumulatedDepreciation = 16.67;
        DepreciationRun run;
        run.id = QStringLiteral("dr-1");
        run.year = 2026;
        run.month = 11;
        run.runAt = DateTime::now();
        run.runByUser = QStringLiteral("SARA");
        run.journalEntryId = entryId;
        run.assetCount = 1;
        run.totalAmount = 16.67;
        // Gives every further table in comparedTables() at least one row; expectSameShop() fails
        // on a table that is empty on the first device. A table added there needs a row here or in
        // workAndUpload().
        const std::pair<const char*, Json> rows[] = {
            {"fee_definitions", fee.toMap()}, {"cost_centers", centre.toMap()}, {"restaurant_tables", table.toMap()},
            {"boms", bom.toMap()},            {"bom_items", material.toMap()},  {"work_orders", order.toMap()},
            {"work_order_materials", issued.toMap()}, {"bonds", voucher.toMap()}, {"bonds", waiting.toMap()}, {"fixed_assets", asset.toMap()},
            {"depreciation_runs", run.toMap()},
        };
        for (const auto& [name, row] : rows) db().insertRow(name, row);
        // Inserting rows does not draw numbers, so the voucher counter is moved by hand to the
        // higher of the two serials, 9 and 8.
        db().execute("UPDATE device SET currentBond = '000000009'");
    }

    // A second installation in a fresh folder, linked to the same shop.
    DatabaseService& secondDevice() {
        // The folder must exist before the settings file inside it can be named, and the service
        // is built on those settings. The returned reference is to `second` and ends when that is
        // reset or replaced.
        secondEnv = std::make_unique<TempAppSupport>();
        secondShared = std::make_unique<LocalShared>(secondEnv->file("store.bl"));
        second = std::make_unique<DatabaseService>(*secondShared);
        second->open();
        // The row is copied with its id, so both installations belong to the same shop record,
        // while the new uuid tells them apart.
        Device d = *service->deviceHelper->getDevice();
        d.uuid = QStringLiteral("second-uuid");
        // The cloud's copy of the device row keeps no counters: the shop's documents carry them.
        d.currentSell = d.currentBuy = d.currentBond = d.currentJournalEntry = QStringLiteral("000000000");
        // The row is stored first and initDevice() called after it, and the cloud address is set
        // before the caller starts a recovery.
        second->deviceHelper->createDevice(d);
        second->initDevice();
        second->syncService().setCloudAddress(peer.url());
        return *second;
    }

    // Returns whether the recovery came to a stop within 60 seconds, not whether it succeeded: a
    // run that ended in an error returns true as well. Callers check completed() or errorKey()
    // afterwards. Each call works with a new state object, which stays in `state` for those checks
    // and for retry().
    bool recover(DatabaseService& into) {
        state = std::make_unique<DeviceRecoveryState>();
        state->setDatabase(&into);
        state->setClock(std::make_shared<QuickClock>());
        state->setOpenLogin([this] { ++loginsOpened; });
        // Only a test that sets `deviceNow` replaces the time the recovery sees; otherwise the
        // state keeps its own.
        if (deviceNow) state->setNow(deviceNow);
        state->start();
        return waitUntil([&] { return !state->running(); }, 60000);
    }

    // Every compared table of `other` equals this device's.
    void expectSameShop(SqliteDatabase& other) {
        // The trace puts the table's name on a failure, since the same few assertions serve every
        // table.
        for (const auto& [table, sql] : comparedTables()) {
            SCOPED_TRACE(table);
            const auto mine = db().query(sql);
            const auto theirs = other.query(sql);
            // Two empty results would be equal and prove nothing.
            EXPECT_FALSE(mine.empty());
            // Has to be an ASSERT: the loop below indexes `theirs` by the size of `mine`. A
            // differing count ends the comparison there, and the tables after it are not looked
            // at.
            ASSERT_EQ(mine.size(), theirs.size());
            // Comparing the dumped rows checks every selected column at once and shows both rows
            // in full on a failure.
            for (std::size_t i = 0; i < mine.size(); ++i) EXPECT_EQ(mine[i].dump(), theirs[i].dump());
        }
    }

    // Members are destroyed in reverse order of declaration, so the recovery state goes before the
    // service it points to, the service before its settings, and the folder after both. Keep that
    // order when adding one.
    std::unique_ptr<ItemHelper> items;
    std::unique_ptr<StockMovementHelper> stock;
    std::unique_ptr<FeeHelper> fees;
    std::unique_ptr<SalesHelper> sales;
    std::unique_ptr<TempAppSupport> secondEnv;
    std::unique_ptr<LocalShared> secondShared;
    std::unique_ptr<DatabaseService> second;
    std::unique_ptr<DeviceRecoveryState> state;
    // Counts over the whole test and is not reset by recover(), so a stop followed by a retry must
    // still add up to one.
    int loginsOpened = 0;
    std::function<DateTime()> deviceNow;
};

// The plain case: nothing fails and nothing is skipped, so each compared table, the counters and
// the balances must match the first device.
TEST_F(ShopRecovery, ASecondInstallationGetsTheWholeShopBackBalancesIncluded) {
    workAndUpload();
    DatabaseService& other = secondDevice();
    ASSERT_TRUE(recover(other));
    ASSERT_TRUE(state->completed()) << state->errorArgument().toStdString() << "\n" << state->errorDetails().toStdString();
    EXPECT_TRUE(state->skippedRecords().isEmpty()) << state->skippedRecords().join('\n').toStdString();

    expectSameShop(other.database());
    // The recovered shop has its users: no administrator of the device's own was made.
    EXPECT_EQ(other.database().queryValue("SELECT COUNT(*) FROM users WHERE username = 'admin'").get<int>(), 0);
    // The cache the screens read holds the rebuilt balances too.
    EXPECT_NEAR(other.accounts.findByNo(QStringLiteral("12101"))->balance, byNo("12101").balance, 1e-9);
}

// A voucher the cloud holds that no entry of the shop holds yet becomes journal lines once on
// the recovered installation: numbered on from the shop's entries, its amount in the balances,
// and not again at the next start.
TEST_F(ShopRecovery, ARecoveredVoucherNotInTheBooksYetBecomesOneEntry) {
    // The voucher is put into the cloud only after the upload, so the first device never sees it
    // and its counters and balances serve as the "before" values.
    workAndUpload();
    const Account& cash = byNo("12101");
    const Account& partners = byNo("3201");
    Bond voucher;
    voucher.id = QStringLiteral("bond-3");
    voucher.serialNo = QStringLiteral("000000010");
    voucher.type = QStringLiteral("receipt");
    // Both accounts exist in the shop, unlike those of bond-2, so this voucher can be turned into
    // an entry.
    voucher.fromAccount = *partners.id;
    voucher.toAccount = *cash.id;
    voucher.price = 50;
    voucher.createdAt = DateTime::now();
    seedCloudTable(peer, "bonds", Json::array({voucher.toServerUpdate()}));

    DatabaseService& other = secondDevice();
    ASSERT_TRUE(recover(other));
    ASSERT_TRUE(state->completed()) << state->errorDetails().toStdString();
    const qint64 lastOfShop = service->device->currentJournalEntry.toLongLong();
    // The entry is found by the tag in its note, the same form that ties bond-1 to the manual
    // entry.
    const auto entryOf = [](SqliteDatabase& on) {
        return on.query("SELECT serialNo FROM journal_entries WHERE note LIKE '%[bondId:bond-3]%'");
    };
    const auto converted = entryOf(other.database());
    ASSERT_EQ(converted.size(), 1u);
    // If the counter were not rebuilt from the shop's entries before the conversion, the new entry
    // would take a number already in use. With the shop's last number n, it must get n + 1 and the
    // counter must stand there too.
    EXPECT_EQ(qstr(converted[0]["serialNo"]).toLongLong(), lastOfShop + 1);
    EXPECT_EQ(other.device->currentJournalEntry.toLongLong(), lastOfShop + 1);
    // The voucher counter rises from 9 to 10 through bond-3, although that voucher itself has left
    // the table by now.
    EXPECT_EQ(other.device->currentBond, QStringLiteral("000000010"));
    EXPECT_EQ(qstr(other.database().queryValue("SELECT group_concat(id) FROM bonds")), "bond-2");
    EXPECT_NEAR(other.accounts.findByNo(QStringLiteral("12101"))->balance, byNo("12101").balance + 50, 1e-9);

    // Plays a restart: the state and the old service are released, then a new service opens on the
    // same settings and so on the same folder.
    state.reset();
    other.syncService().closeSockets();
    second.reset();
    second = std::make_unique<DatabaseService>(*secondShared);
    second->open();
    // Still exactly one entry: the opening must recognise the voucher as already converted.
    EXPECT_EQ(entryOf(second->database()).size(), 1u);
}

TEST_F(ShopRecovery, AnUnreadableRecordIsSkippedNamedAndTheRecoveryGoesOn) {
    DatabaseService& other = secondDevice();
    // The three users differ in the form of their roles: a comma-separated string, a number, and
    // an array. The string and the array can be read; the number cannot, and only that record may
    // be lost.
    seedCloudTable(peer, "users",
                   Json::array({{{"_id", "u-good"}, {"name", "Sara"}, {"username", "sara"}, {"password", "p-1"}, {"roles", "sell,reports"}},
                                {{"_id", "u-bad"}, {"name", "Omar"}, {"username", "omar"}, {"password", "p-2"}, {"roles", 7}},
                                {{"_id", "u-list"}, {"name", "Lina"}, {"username", "lina"}, {"password", "p-3"},
                                 {"roles", Json::array({"sell"})}}}));
    ASSERT_TRUE(recover(other));
    ASSERT_TRUE(state->completed()) << state->errorDetails().toStdString();
    // The inner query sorts before the rows are joined, so the expected text has a fixed order.
    // The array ["sell"] must end up stored like the string form, as plain "sell".
    EXPECT_EQ(qstr(other.database().queryValue("SELECT group_concat(id || '=' || roles, ' ') FROM (SELECT * FROM users ORDER BY id)")),
              "u-good=sell,reports u-list=sell");
    // An entry starts with the table and the record's id and goes on with the reason, which has to
    // name the field at fault.
    ASSERT_EQ(state->skippedRecords().size(), 1);
    EXPECT_TRUE(state->skippedRecords()[0].startsWith("users u-bad: ")) << state->skippedRecords()[0].toStdString();
    EXPECT_TRUE(state->skippedRecords()[0].contains("roles"));
    // The same record must be in the log of the second device's own folder, where it can still be
    // found after the screen is closed.
    const QString log = QString::fromUtf8(readAll(secondEnv->file("app_log.txt")));
    EXPECT_TRUE(log.contains("u-bad")) << log.toStdString();
    // Something was left out: the screen shows it and waits to be closed.
    EXPECT_EQ(loginsOpened, 0);
    // completed() is already true at this point; with a skipped record the login waits for this
    // call. When nothing was skipped it opens by itself, as the retry test below shows.
    state->continueToLogin();
    EXPECT_EQ(loginsOpened, 1);
    EXPECT_EQ(other.database().queryValue("SELECT COUNT(*) FROM users WHERE username = 'admin'").get<int>(), 0);
}

TEST_F(ShopRecovery, AFailedUsersDownloadMakesNoAdministrator) {
    DatabaseService& other = secondDevice();
    // Three failing answers in a row, so that trying the download again within the same run does
    // not help.
    peer.script({{"method", "GET"}, {"path", "/sync/users"}, {"status", 500}, {"body", "down"}, {"times", 3}});
    ASSERT_TRUE(recover(other));
    EXPECT_FALSE(state->completed());
    EXPECT_EQ(state->errorKey(), "recoveryMissingData");
    // An empty users table is exactly what a new shop looks like too. A count of 0 shows that the
    // failure was not taken for one and answered with a user of the device's own.
    EXPECT_EQ(other.database().queryValue("SELECT COUNT(*) FROM users").get<int>(), 0);
}

// A sales download whose answer is cut inside a record is no finished table: the recovery stops
// on its error with Retry and the shop stays marked as partly here; Retry brings every sale.
TEST_F(ShopRecovery, ACutShortSalesDownloadStopsWithRetryAndNeverFinishes) {
    workAndUpload();
    DatabaseService& other = secondDevice();
    // The status is 200 and only the body is broken: it ends inside a string, so it is no valid
    // JSON. The success of the request alone must not count as a finished table.
    peer.script({{"method", "GET"}, {"path", "/sync/sales"}, {"status", 200}, {"body", "[{\"_id\":\"cut"}, {"times", 3}});
    ASSERT_TRUE(recover(other));
    EXPECT_FALSE(state->completed());
    EXPECT_EQ(state->errorKey(), "recoveryMissingData");
    EXPECT_TRUE(state->errorArgument().contains("sales")) << state->errorArgument().toStdString();
    // Both marks are read from the database and not from the state object, since a restart has
    // only the database to tell it where the recovery stopped.
    EXPECT_TRUE(RecoveryMark::unfinished(other.database()));
    EXPECT_FALSE(RecoveryMark::tablesDone(other.database()).contains(QStringLiteral("sales")));
    EXPECT_EQ(loginsOpened, 0);

    // Retry runs on the same state object, and the cloud now answers with the real sales. With
    // nothing skipped the login opens without continueToLogin(), and only once over both runs.
    state->retry();
    ASSERT_TRUE(waitUntil([&] { return !state->running(); }, 60000));
    ASSERT_TRUE(state->completed()) << state->errorDetails().toStdString();
    EXPECT_EQ(loginsOpened, 1);
    expectSameShop(other.database());
}

// A device whose clock is behind the shop's last document is told so before its first sale.
TEST_F(ShopRecovery, AClockBehindTheShopsLastDocumentIsNoticed) {
    workAndUpload();
    // Two days are 2 * 24 * 60 = 2880 minutes and must raise the alert; one minute behind is
    // ordinary drift and must not.
    const struct {
        const char* name;
        qint64 behindMinutes;
        bool noticed;
    } cases[] = {{"two days behind", 2 * 24 * 60, true}, {"a minute behind", 1, false}, {"on time", 0, false}};
    const DateTime last = *DateTime::parse(qstr(db().queryValue("SELECT max(createdAt) FROM sales")).toStdString());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Turns minutes into microseconds: two days are 172,800,000,000, which needs 64 bits. The
        // function reads the loop's `c` by reference, so it holds only for the pass that set it.
        deviceNow = [&] { return last.addMicros(-c.behindMinutes * 60 * 1000000LL); };
        DatabaseService& other = secondDevice();
        // Must be there before the recovery runs, because the notice is expected among its alerts
        // right afterwards.
        other.alertCenter = std::make_shared<AlertCenter>(other);
        ASSERT_TRUE(recover(other));
        ASSERT_TRUE(state->completed()) << state->errorDetails().toStdString();
        const auto alerts = other.alertCenter->activeAlerts();
        const auto notice = std::find_if(alerts.begin(), alerts.end(), [](const AlertEntry& a) { return a.key == "clockBehind"; });
        ASSERT_EQ(notice != alerts.end(), c.noticed);
        // The message has to name the day of the last document; the first ten characters of the
        // ISO time are that date.
        if (c.noticed) EXPECT_TRUE(notice->message.contains(QString::fromStdString(last.toIso()).left(10))) << notice->message.toStdString();
        // The alert center was built over this service, so it is released along with the state
        // before the next pass sets up another device.
        state.reset();
        other.alertCenter.reset();
        other.syncService().closeSockets();
    }
}

// The shift the replaced installation left open comes with the shop; the recovered installation
// still opens its own at its first login, and after a restart too.
TEST_F(ShopRecovery, ARecoveredInstallationOpensItsOwnShiftAtItsFirstLogin) {
    workAndUpload();
    // The id was made when the user was created, and the session below must carry it to count as
    // this user's.
    const User owner = service->userHelper->findUsers(Json{{"username = ?", "owner"}}).at(0);
    // The record has no end, so the recovered installation sees an open shift of the very user who
    // is about to log in.
    seedCloudTable(peer, "sessions",
                   Json::array({{{"_id", "shift-of-the-other"}, {"user", owner.id->toStdString()}, {"userName", owner.name.toStdString()},
                                 {"started", "2026-12-01T08:00:00.000"}}}));
    DatabaseService& other = secondDevice();
    ASSERT_TRUE(recover(other));
    ASSERT_TRUE(state->completed()) << state->errorDetails().toStdString();
    ASSERT_TRUE(other.sessionHelper->findSession(QStringLiteral("shift-of-the-other")));
    // Stands for the login. It must start a shift of its own instead of taking up the recovered
    // one, although that one is open and belongs to the same user.
    other.setUser(owner);
    ASSERT_TRUE(other.session);
    EXPECT_NE(other.session->id, QStringLiteral("shift-of-the-other"));
    EXPECT_FALSE(other.session->finished);
    // Copied out because the service holding the session is destroyed just below.
    const QString own = *other.session->id;

    state.reset();
    other.syncService().closeSockets();
    second.reset();
    second = std::make_unique<DatabaseService>(*secondShared);
    second->open();
    // Nobody logs in after the restart: open() alone has to bring the session back. Two open
    // shifts of the same user are now in the database, and both the service and the lookup must
    // settle on the installation's own.
    ASSERT_TRUE(second->session);
    EXPECT_EQ(second->session->id, own);
    EXPECT_EQ(second->sessionHelper->getUserActiveSession(*owner.id)->id, own);
}

TEST_F(ShopRecovery, ARecoveryKilledAtAnyPointEndsInTheSameWholeShopAfterARestart) {
    workAndUpload();
    // Takes a snapshot of the cloud's shop data as text. Only the tables that devices upload are
    // kept, and empty ones are dropped, so a table that merely comes into being without records
    // does not count as a change.
    const auto cloudTables = [&] {
        const Json all = peer.records();
        Json kept = Json::object();
        for (const char* table : SyncService::queuedTables())
            if (all.contains(table) && !all[table].empty()) kept[table] = all[table];
        return kept.dump();
    };
    const std::string cloudBefore = cloudTables();
    // Each download takes a moment, so that the kills land inside downloads as well as between them.
    peer.script({{"method", "GET"}, {"path", "/sync/"}, {"prefix", true}, {"delayMs", 40}});
    QTemporaryDir files;
    const QString recordFile = files.filePath(QStringLiteral("device.json"));
    {
        // The block closes the file before a child process reads it; until then the text could
        // still sit in the buffer.
        QFile out(recordFile);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // Carries the id of the first device, so that the child joins the same shop, and zero
        // counters, which the recovery has to rebuild from the documents.
        const Json record = {{"_id", service->device->id->toStdString()}, {"uuid", "child-uuid"}, {"company", {{"name", "Shop"}}},
                             {"shopName", "Shop"}, {"taxPerc", 15}, {"currentSell", "000000000"}, {"currentBuy", "000000000"},
                             {"currentBond", "000000000"}, {"currentJournalEntry", "000000000"}, {"closeEvery", 12},
                             {"lastClosing", "2026-01-01T00:00:00.000Z"}, {"createdAt", "2026-01-01T00:00:00.000Z"}};
        out.write(QByteArray::fromStdString(record.dump()));
    }
    // The fixed seed gives the same series of kill times on each run, so a failing round can be
    // run again.
    std::mt19937 rng(20261219);
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        QTemporaryDir folder;
        // Kills and restarts of one round share `folder`, and that is what carries the
        // half-finished state across. The record file is passed each time, but the child reads it
        // only while its database has no device row.
        const auto startChild = [&](QProcess& child) {
            QProcessEnvironment childEnv = QProcessEnvironment::systemEnvironment();
            childEnv.insert(QStringLiteral("KORVI_APP_SUPPORT_DIR"), folder.path());
            child.setProcessEnvironment(childEnv);
            child.start(QStringLiteral(KORVI_RECOVERY_CHILD), {peer.url().toString(), recordFile});
            return child.waitForStarted(10000);
        };
        {
            QProcess killed;
            ASSERT_TRUE(startChild(killed));
            const int at = std::uniform_int_distribution<int>(0, 2500)(rng);
            // Serves as a sleep of `at` milliseconds that ends early if the child finishes by
            // itself; the kill then has nothing left to do.
            killed.waitForFinished(at);
            killed.kill();
            // The process must be gone before the next one opens the same folder.
            killed.waitForFinished(10000);
        }
        // The restarts: the first that finds the shop whole opens the login, one way or the other.
        QString said;
        // Normally the first restart already prints its word. An empty output leads to another
        // run, four at most, and a non-zero exit code is reported each time.
        for (int run = 0; run < 4 && said.isEmpty(); ++run) {
            QProcess child;
            ASSERT_TRUE(startChild(child));
            ASSERT_TRUE(child.waitForFinished(60000));
            said = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
            EXPECT_EQ(child.exitCode(), 0) << QString::fromUtf8(child.readAllStandardError()).right(2000).toStdString();
        }
        // "recovered" means this run finished the job; "login" means the killed one had already
        // finished before the kill. The child's third word, "elsewhere", fails here.
        ASSERT_TRUE(said == "recovered" || said == "login") << said.toStdString();

        // Opened as a bare database, without the service and its start-up work, so the comparison
        // sees what the child left behind.
        SqliteDatabase recovered(QDir(folder.path()).filePath(QStringLiteral("korvi.db")), SqliteDatabase::OpenMode::ReadWrite);
        EXPECT_FALSE(RecoveryMark::unfinished(recovered));
        expectSameShop(recovered);
        // The balances must come from the shop's own entries; an entry of type 'opening' would
        // mean that the device had made up a starting balance.
        EXPECT_EQ(recovered.queryValue("SELECT COUNT(*) FROM journal_entries WHERE type = 'opening'").get<int>(), 0);
    }
    // Nothing of a half shop reached the cloud.
    EXPECT_EQ(cloudTables(), cloudBefore);
}

}  // namespace
}  // namespace korvi::test
