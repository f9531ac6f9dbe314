// The start-up repairs of a running program on their worker thread, and the bulk operations'
// worker forms.
#include "korvi_shared/shop/database_service_bulk.h"
#include "korvi_shared/sync/pos_catalog.h"
#include "korvi_shared/database/migrations/heal_marker.h"
#include "korvi_shared/device/startup_maintenance.h"
#include "korvi_shared/sync/sync_service.h"
#include "korvi_shared/utils/app_version.h"
#include "tests/shop/stock_ledger_fixture.h"
#include "tests/support/view_kit.h"

#include <QCoro/QCoroTask>

namespace korvi::test {
namespace {

// Fixture shared by the start-up repair tests. It adds a look at the repair markers, a list of an
// item's opening stock movements and a run that waits for its end, all on top of the database and
// service that RepairFixture brings.
class StartupMaintenanceTest : public RepairFixture {
protected:
    // Asks only whether the marker has a stored value, not what that value is, so a repair counts
    // as marked as soon as its row exists.
    bool marked(const char* name) { return HealMarker::raw(*shared, QString::fromUtf8(name)).has_value(); }
    // Gives one text for each movement row, such as "IN 10". The tests compare the whole list, so
    // a second opening movement from a repeated repair fails them just as a missing one does.
    QStringList openingMovements(const QString& item) {
        QStringList out;
        for (const Json& r : db().query("SELECT type, quantity FROM stock_movements WHERE itemUnit = ? AND notes LIKE 'Opening stock%'",
                                        Json::array({item.toStdString()})))
            out << qstr(r["type"]) + " " + QString::number(r["quantity"].get<double>());
        return out;
    }
    // Connect to the progress signal before calling this, or the early repairs go unheard. A
    // timeout fails the test, but the ASSERT returns from this helper alone and the caller carries
    // on.
    void runToEnd(StartupMaintenance& maintenance) {
        maintenance.start();
        ASSERT_TRUE(ViewKit::waitFor([&] { return maintenance.isDone(); }, 20000));
    }
};

TEST_F(StartupMaintenanceTest, RepairsRunOffTheLoopAndEachIsMarkedAfterItsCommit) {
    readyToSell();
    addItem("i1", "Rice", 10, {{"i1-u", 1, {}, 15}});
    // The later checks rest on these figures: the 10 in stock at 15 make the 150 expected on
    // account 124, and the stray 77 must come back as 0.
    db().execute("UPDATE accounts SET balance = 77 WHERE accountNo = '12101'");  // no entry explains it
    service->applicationStarted();

    StartupMaintenance maintenance(*service);
    QList<int> progress;
    // A lambda connected without a context object runs directly in the emitting thread. It records
    // each step, so the size of the list can be held against total().
    QObject::connect(&maintenance, &StartupMaintenance::progress, [&](int done, int, const QString&, bool failed) {
        EXPECT_FALSE(failed);
        progress << done;
    });
    maintenance.start();
    // start() returned at once: nothing is marked before the loop hears back from the worker,
    // and the upload is held off meanwhile.
    EXPECT_TRUE(maintenance.isRunning());
    EXPECT_FALSE(marked("v1.5.3_balance_heal"));
    // The depth is a counter, so it must return to 0 at the end. A hold left at 1 would keep the
    // upload waiting after the repairs are done.
    EXPECT_EQ(service->syncService().recoveryDepth, 1);

    ASSERT_TRUE(ViewKit::waitFor([&] { return maintenance.isDone(); }, 20000));
    EXPECT_EQ(service->syncService().recoveryDepth, 0);
    EXPECT_EQ(progress.size(), maintenance.total());
    EXPECT_EQ(maintenance.total(), 11);
    // These are the eleven markers behind the total above. A new repair needs its marker here and
    // the count raised, or the test fails.
    for (const char* marker : {"v1.5.3_balance_heal", "primary_unit_conversion_heal", "account_sync_backfill", "bom_sync_backfill",
                               "cost_center_sync_backfill", "work_order_sync_backfill", "imported_catalog_sync_backfill",
                               "stock_ledger_reconcile", "expense_posting_accounts", "group_posting_leaves", "open_order_unit_lines"})
        EXPECT_TRUE(marked(marker)) << marker;
    // The reconcile's movement, the rebuilt balance and the opening entry, with the cache following.
    EXPECT_EQ(openingMovements("i1"), QStringList{"IN 10"});
    // The repair's movement must also be queued, since a row written to the table alone would not
    // reach the other devices.
    EXPECT_FALSE(db().query("SELECT 1 FROM sync_queue WHERE tableName = 'stock_movements'").empty());
    EXPECT_NEAR(storedBalance("12101"), 0, 1e-9);
    EXPECT_EQ(db().queryValue("SELECT COUNT(*) FROM journal_entries WHERE type = 'opening'").get<qint64>(), 1);
    EXPECT_NEAR(storedBalance("124"), 150, 1e-9);
    EXPECT_NEAR(byNo("124").balance, 150, 1e-9);
    EXPECT_NEAR(byNo("12101").balance, 0, 1e-9);

    // The next start finds every marker and does nothing.
    StartupMaintenance again(*service);
    runToEnd(again);
    // With no repair due, the total is 0 rather than eleven skipped steps, and the counts below
    // show that nothing was posted twice.
    EXPECT_EQ(again.total(), 0);
    EXPECT_EQ(openingMovements("i1"), QStringList{"IN 10"});
    EXPECT_EQ(db().queryValue("SELECT COUNT(*) FROM journal_entries WHERE type = 'opening'").get<qint64>(), 1);
}

TEST_F(StartupMaintenanceTest, AFailedRepairIsLoggedLeftUnmarkedAndTheOthersStillRun) {
    readyToSell();
    // Without its table the one repair that needs boms throws, while the others have what they
    // need.
    db().execute("DROP TABLE boms");
    StartupMaintenance maintenance(*service);
    QStringList failed;
    QObject::connect(&maintenance, &StartupMaintenance::progress, [&](int, int, const QString& marker, bool f) {
        if (f) failed << marker;
    });
    runToEnd(maintenance);
    EXPECT_EQ(failed, QStringList{"bom_sync_backfill"});
    EXPECT_FALSE(marked("bom_sync_backfill"));
    EXPECT_TRUE(marked("cost_center_sync_backfill"));
    EXPECT_TRUE(marked("stock_ledger_reconcile"));
    const QString log = QString::fromUtf8(readAll(env.file("app_log.txt")));
    EXPECT_TRUE(log.contains("[startup.repair] bom_sync_backfill: ")) << log.toStdString();
    // The hold on the upload is released after a failed repair too.
    EXPECT_EQ(service->syncService().recoveryDepth, 0);
}

TEST_F(StartupMaintenanceTest, StockRebuildAndCatalogHydrationRunOnTheirOwnConnection) {
    readyToSell();
    addItem("i1", "Tea", 5, {{"i1-u", 1}});
    move("i1", "IN", 10);
    move("i1", "OUT", 3);
    // The ledger gives 10 - 3 = 7, so a stored 5 is wrong on purpose and the rebuild has exactly
    // one item to change.
    db().execute("UPDATE items SET qty = 5 WHERE id = 'i1'");

    std::optional<StockRebuildResult> rebuilt;
    bool hydrated = false;
    double qtyAfterRebuild = 0;
    // The captures live in the lambda object, not in the coroutine's frame, so run has to stay in
    // scope until the coroutine has finished.
    auto run = [&]() -> QCoro::Task<void> {
        rebuilt = co_await service->runStockRebuildFromLedgerOnWorker();
        // Read here, between the two steps, because the catalog below carries no items and its
        // hydration empties the table.
        qtyAfterRebuild = qtyOf("i1");
        PosCatalog catalog;
        Account customer;
        customer.id = QStringLiteral("cust-1");
        customer.name = QStringLiteral("Walk-in");
        customer.accountNo = QStringLiteral("12501");
        customer.type = QStringLiteral("debtor");
        catalog.accounts.push_back(customer);
        co_await service->hydratePosCatalogOnWorker(catalog);
        hydrated = true;
    };
    auto task = run();
    // The flag is set after the second await, so waiting for it covers the rebuild as well.
    ASSERT_TRUE(ViewKit::waitFor([&] { return hydrated; }, 20000));
    ASSERT_TRUE(rebuilt);
    EXPECT_EQ(rebuilt->changed, 1);
    EXPECT_EQ(qtyAfterRebuild, 7);
    // The catalog replaced the items (none sent) and the account cache follows the new account.
    EXPECT_EQ(count("items"), 0);
    EXPECT_NE(service->accounts.findById(QStringLiteral("cust-1")), nullptr);
}

}  // namespace
}  // namespace korvi::test
