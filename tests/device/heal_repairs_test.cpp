// The once-only start-up repairs: their markers, the sync backfills, the opening inventory entry,
// the balance rebuild and the stock ledger reconcile.
#include "korvi_shared/database/migrations/heal_marker.h"
#include "korvi_shared/device/startup_repairs.h"
#include "korvi_shared/utils/app_version.h"
#include "korvi_shared/ledger/chart_of_accounts.h"
#include "tests/shop/stock_ledger_fixture.h"

namespace korvi::test {
namespace {

// A marker holds the version that wrote it, then "@" and a time. isApplied() compares the version
// part with the minimum asked for; without a minimum, having a marker is enough.
TEST(HealMarkerVersions, MinimumVersionIsComparedNumerically) {
    TempAppSupport env;
    LocalShared store(env.file("store.bl"));
    struct Case {
        const char* marker;  // nullptr: no marker
        std::optional<QString> since;
        bool applied;
    };
    // 2.1.10 passes a minimum of 2.1.7 because 10 is above 7, although as text it would sort
    // lower. A suffix such as -beta+3 does not count, and 2.1 is below 2.1.1. The word "legacy"
    // passes whatever the minimum, while a marker with no version passes only if no minimum is
    // asked for.
    const Case cases[] = {
        {nullptr, std::nullopt, false},
        {"2.1.5@2026-01-01T00:00:00.000", QStringLiteral("2.1.7"), false},
        {"2.1.10@2026-01-01T00:00:00.000", QStringLiteral("2.1.7"), true},
        {"2.1.7-beta+3@2026-01-01T00:00:00.000", QStringLiteral("2.1.7"), true},
        {"2.1@2026-01-01T00:00:00.000", QStringLiteral("2.1.1"), false},
        {"3.0.0@2026-01-01T00:00:00.000", QStringLiteral("2.9.9"), true},
        {"legacy@2020-01-01", QStringLiteral("9.9.9"), true},
        {"@2026-01-01T00:00:00.000", std::nullopt, true},
        {"@2026-01-01T00:00:00.000", QStringLiteral("1.5.3"), false},
    };
    for (const Case& c : cases) {
        // One key serves all the cases, so it is overwritten or removed each time and no case sees
        // the marker of the one before.
        if (c.marker) store.setString(QStringLiteral("heal:x"), QString::fromUtf8(c.marker));
        else store.remove(QStringLiteral("heal:x"));
        EXPECT_EQ(HealMarker::isApplied(store, QStringLiteral("x"), c.since), c.applied)
            << (c.marker ? c.marker : "none") << " vs " << c.since.value_or("-").toStdString();
    }
}

class HealRepairsTest : public RepairFixture {
protected:
    // Acts out closing and starting the program. The service goes first because it was built on
    // the settings object that is replaced next. The settings are then loaded from their file, so
    // only markers that really reached it count. Balances changed by SQL beforehand are seen by
    // the new service, as it opens the database afresh.
    void restart() {
        service.reset();
        shared = std::make_unique<LocalShared>(env.file("store.bl"));
        shared->load();
        service = std::make_unique<DatabaseService>(*shared);
        service->open();
        service->runStartupRepairs();
    }
    // Lists, as "TYPE quantity" and in order of insertion, the movements whose note begins with
    // "Opening stock". These are the ones the reconcile writes; movements a test makes with move()
    // are left out.
    QStringList movementsOf(const QString& item) {
        QStringList out;
        for (const Json& r : db().query("SELECT type, quantity, notes FROM stock_movements WHERE itemUnit = ? "
                                        "AND notes LIKE 'Opening stock%' ORDER BY rowid",
                                        Json::array({item.toStdString()}))) {
            out << qstr(r["type"]) + " " + QString::number(r["quantity"].get<double>());
        }
        return out;
    }
    qint64 openingEntries() {
        return db().queryValue("SELECT COUNT(*) FROM journal_entries WHERE type = 'opening'").get<qint64>();
    }
};

TEST_F(HealRepairsTest, BalanceRebuildMarkerWithDotsSurvivesARestartAndSkipsTheRebuild) {
    readyToSell();
    service->runStartupRepairs();
    // The marker's name has dots in it, and it must come back from the settings file under that
    // very name, or the repair would count as never done.
    ASSERT_TRUE(HealMarker::raw(*shared, QStringLiteral("v1.5.3_balance_heal")).has_value());
    // A balance the journal does not explain: a rebuild would set it back to 0.
    db().execute("UPDATE accounts SET balance = 77 WHERE accountNo = '12101'");
    restart();
    EXPECT_TRUE(shared->keys().contains(QStringLiteral("heal:v1.5.3_balance_heal")));
    EXPECT_EQ(storedBalance("12101"), 77);

    // The counter-check: with the marker gone the same start does reset the balance, so the 77
    // above survived because of the marker and not because the rebuild had nothing to do.
    HealMarker::forget(*shared, QStringLiteral("v1.5.3_balance_heal"));
    restart();
    EXPECT_EQ(storedBalance("12101"), 0);
}

TEST_F(HealRepairsTest, ARecordedRepairNeverRunsAgainWhateverTheVersionNumbering) {
    readyToSell();
    addItem("i1", "Rice", 10, {{"i1-u", 1, {}, 15}});
    // The program's own version, an empty one (the host did not tell) and an odd one: none may
    // make a recorded repair run again.
    for (const QString& version : {QStringLiteral(KORVI_VERSION), QString(), QStringLiteral("dev")}) {
        SCOPED_TRACE(version.toStdString());
        // With all markers forgotten, the run below records every guarded repair afresh under this
        // round's version.
        for (const GuardedRepair& r : guardedStartupRepairs()) HealMarker::forget(*shared, QString::fromUtf8(r.marker));
        AppVersion::version = version;
        service->runStartupRepairs();
        for (const GuardedRepair& r : guardedStartupRepairs())
            EXPECT_EQ(HealMarker::raw(*shared, QString::fromUtf8(r.marker))->section('@', 0, 0), version) << r.marker;
        db().execute("UPDATE accounts SET balance = 77, syncStatus = 1 WHERE accountNo = '12101'");  // a rebuild would undo it
        // All accounts count as sent and the queue is empty before the restart, so an "accounts/"
        // entry found after it can only come from a repair that ran again.
        db().execute("UPDATE accounts SET syncStatus = 1");
        clearQueue();
        ConsoleCapture console;
        restart();
        // Repeated work would show in four places: the list of due repairs, the console, the
        // spoiled balance and the queue.
        EXPECT_TRUE(dueStartupRepairs(*shared).empty());
        EXPECT_FALSE(console.contains("balance heal"));
        EXPECT_FALSE(console.contains("backfill"));
        EXPECT_EQ(storedBalance("12101"), 77);
        EXPECT_FALSE(queued().join(' ').contains("accounts/")) << queued().join(' ').toStdString();
    }
}

TEST_F(HealRepairsTest, BalanceRebuildRewritesAndQueuesOnlyTheAccountsItCorrects) {
    readyToSell();
    addItem("i1", "Tea", 100, {{"i1-u", 1, {}, 2}});
    ASSERT_TRUE(create(cashSale({line("i1", "i1-u", 3, 10)}, 30)));
    // Everything is marked sent and the queue emptied, so whatever is unsent or queued at the end
    // is the rebuild's doing.
    db().execute("UPDATE accounts SET syncStatus = 1");
    clearQueue();
    const Account& cash = byNo("12101");
    const double right = storedBalance("12101");
    ASSERT_NE(right, 0);
    // Only cash is put wrong. The sale moved other accounts too, and those still agree with the
    // journal, so the rebuild must recompute them without writing them.
    db().execute("UPDATE accounts SET balance = balance + 5 WHERE id = ?", Json::array({cash.id->toStdString()}));

    service->rebuildBalancesFromJEs();

    // The wrong balance is put right and sent; every other account, right already, is left as it
    // was, and nothing is left marked unsent without a queued upload.
    const QStringList q = queued();
    EXPECT_EQ(q.join(' ').toStdString(), ("accounts/" + *cash.id + "/UPDATE").toStdString());
    for (const Json& r : db().query("SELECT id, accountNo FROM accounts WHERE syncStatus = 0"))
        EXPECT_TRUE(q.contains("accounts/" + qstr(r["id"]) + "/UPDATE")) << r["accountNo"];
    EXPECT_NEAR(storedBalance("12101"), right, 1e-9);
}

TEST_F(HealRepairsTest, BalanceRebuildEqualsPostingEveryEntryFromZero) {
    readyToSell();
    addItem("i1", "Tea", 100, {{"i1-u", 1, {}, 2}});
    ASSERT_TRUE(create(cashSale({line("i1", "i1-u", 3, 10)}, 30)));
    ASSERT_TRUE(create(cashSale({line("i1", "i1-u", 1, 10)}, 10)));
    // The balances that ordinary posting left behind are the expected values, so they are copied
    // before any is spoiled.
    std::map<std::string, double> posted;
    for (const Json& r : db().query("SELECT accountNo, balance FROM accounts")) posted[r["accountNo"]] = r["balance"];
    ASSERT_NE(posted["12101"], 0);
    // Every stored balance is shifted by 13, and the service's own cash account is set to -5
    // separately. A rebuild that started from either figure instead of from zero, or that
    // corrected only the table, would fail the checks below.
    db().execute("UPDATE accounts SET balance = balance + 13");
    service->accounts.setBalance(*byNo("12101").id, -5);

    const auto result = service->rebuildBalancesFromJEs();

    EXPECT_GT(result.count, 0);
    for (const Json& r : db().query("SELECT accountNo, balance FROM accounts")) {
        EXPECT_NEAR(r["balance"].get<double>(), posted[r["accountNo"]], 1e-9) << r["accountNo"];
    }
    EXPECT_NEAR(byNo("12101").balance, posted["12101"], 1e-9);
}

TEST_F(HealRepairsTest, LineSidesAreCountedOnlyWhenAboveZero) {
    readyToSell();
    const Account& cash = byNo("12101");
    // Line l1 is zero on both sides and adds nothing. Line l2 has both a debit and a credit and
    // counts as two, hence the 2 below and a cash balance of 5 - 2 = 3. No entry "e" is inserted
    // here: the rebuild goes by the lines.
    db().execute("INSERT INTO journal_entry_lines (id, journalEntryId, accountId, accountNo, accountName, debit, credit) "
                 "VALUES ('l1', 'e', ?, '12101', 'c', 0, 0), ('l2', 'e', ?, '12101', 'c', 5, 2)",
                 Json::array({cash.id->toStdString(), cash.id->toStdString()}));
    EXPECT_EQ(service->rebuildBalancesFromJEs().count, 2);
    EXPECT_NEAR(storedBalance("12101"), 3, 1e-9);
}

TEST_F(HealRepairsTest, OpeningInventoryEntryIsPostedOnce) {
    readyToSell();
    addItem("i1", "Rice", 10, {{"i1-u", 1, {}, 15}});
    // Half a cent still counts as an empty account, so rounding remains do not keep the entry from
    // being posted. The next test shows that 0.02 does.
    db().execute("UPDATE accounts SET balance = 0.005 WHERE accountNo = '124'");
    service->applicationStarted();

    service->_postOpeningInventoryJournalEntryIfNeeded();
    // By now the entry exists and account 124 carries its amount, so the second call must add
    // nothing.
    service->_postOpeningInventoryJournalEntryIfNeeded();

    ASSERT_EQ(openingEntries(), 1);
    const auto lines = db().query(
        "SELECT l.accountNo, l.debit, l.credit FROM journal_entry_lines l JOIN journal_entries e "
        "ON e.id = l.journalEntryId WHERE e.type = 'opening' ORDER BY l.debit DESC");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["accountNo"], "124");
    EXPECT_NEAR(lines[0]["debit"].get<double>(), 150, 1e-9);
    EXPECT_EQ(lines[1]["accountNo"], "3201");
    EXPECT_NEAR(lines[1]["credit"].get<double>(), 150, 1e-9);
}

TEST_F(HealRepairsTest, OpeningInventoryEntryNeedsAnEmptyInventoryAccountAndValue) {
    readyToSell();
    addItem("i1", "Rice", 10, {{"i1-u", 1, {}, 15}});
    struct Case {
        double balance124;
        double cost;
    };
    // The first two cases miss the tolerance around zero on either side, so the sign of the
    // balance does not matter. In the third the account is empty, but 10 pieces at 0.0005 are
    // worth only 0.005, too little to post. As no round posts anything, the rounds do not affect
    // each other.
    for (const Case c : {Case{-0.02, 15}, Case{0.02, 15}, Case{0, 0.0005}}) {
        SCOPED_TRACE(c.balance124);
        db().execute("UPDATE accounts SET balance = ? WHERE accountNo = '124'", Json::array({c.balance124}));
        db().execute("UPDATE item_units SET purchasePrice = ? WHERE id = 'i1-u'", Json::array({c.cost}));
        service->applicationStarted();
        service->_postOpeningInventoryJournalEntryIfNeeded();
        EXPECT_EQ(openingEntries(), 0);
    }
}

// The difference between the stock on hand and the sum of the movements is written as one more
// movement. For a that sum is 12 - 1 = 11 against 10 in stock, so OUT 1; b has no movements, so IN
// 5; c is off by 0.00005, which is within the tolerance.
TEST_F(HealRepairsTest, StockLedgerReconcileExplainsTheStockOnHand) {
    readyToSell();
    addItem("a", "A", 10);
    move("a", "IN", 12);
    move("a", "OUT", 1);
    addItem("b", "B", 5);
    addItem("c", "C", 3.00005);
    move("c", "IN", 3);
    clearQueue();

    const auto result = service->runStockLedgerReconcile();

    EXPECT_EQ(result.count, 2);
    EXPECT_EQ(movementsOf("a"), QStringList{"OUT 1"});
    EXPECT_EQ(movementsOf("b"), QStringList{"IN 5"});
    EXPECT_TRUE(movementsOf("c").isEmpty());
    // The stock on hand is taken as right and stays as it is; only the history is completed, with
    // one queued upload per added movement.
    EXPECT_EQ(qtyOf("a"), 10);
    EXPECT_EQ(queued().size(), 2);
}

// A primary unit must have the factor 1. The 12 of a-u is corrected, while the 0.99995 of b-u is
// close enough to be left alone, and c-box is not the primary unit of its item.
TEST_F(HealRepairsTest, PrimaryUnitHealTouchesOnlyAnItemsOwnPrimaryUnit) {
    readyToSell();
    addItem("a", "A", 0, {{"a-u", 12}});
    addItem("b", "B", 0, {{"b-u", 0.99995}});
    addItem("c", "C", 0, {{"c-u", 1}, {"c-box", 6}});
    // An item naming another item's unit as its primary one.
    addItem("d", "D", 0, {{"d-u", 1}});
    // Without a check of who owns the unit, c-box would be reset from 6 to 1, and a box of item c
    // would count as a single piece.
    db().execute("UPDATE items SET unit = 'c-box' WHERE id = 'd'");
    EXPECT_EQ(service->runPrimaryUnitConversionHeal().count, 1);
    auto factor = [&](const char* unit) {
        return db().queryValue("SELECT qty FROM item_units WHERE id = ?", Json::array({unit})).get<double>();
    };
    EXPECT_EQ(factor("a-u"), 1.0);
    EXPECT_EQ(factor("b-u"), 0.99995);
    EXPECT_EQ(factor("c-box"), 6);
}

TEST_F(HealRepairsTest, BackfillsQueueOnlyWhatIsNotQueued) {
    readyToSell();
    addItem("fresh", "Fresh", 0);
    addItem("synced", "Synced", 0);
    db().execute("UPDATE items SET syncStatus = 1 WHERE id = 'synced'");
    // This order is marked as sent but has no queue entry, and it is still picked up: the work
    // order backfill goes by the queue and not by syncStatus.
    db().execute("INSERT INTO work_orders (id, itemId, syncStatus) VALUES ('wo1', 'fresh', 1)");
    clearQueue();
    // This account already waits in the queue, and its UPDATE must still be there after the
    // backfill.
    service->syncService().markForSync(QStringLiteral("accounts"), *byNo("545").id, SyncService::kUpdate);

    EXPECT_EQ(service->runAccountSyncBackfill().count, 2);
    EXPECT_EQ(service->runWorkOrderSyncBackfill().count, 1);
    EXPECT_EQ(service->runWorkOrderSyncBackfill().count, 0);
    service->runImportedCatalogSyncBackfill();

    const QStringList q = queued();
    EXPECT_TRUE(q.contains("accounts/" + *byNo("129").id + "/CREATE"));
    EXPECT_TRUE(q.contains("accounts/" + *byNo("545").id + "/UPDATE"));
    EXPECT_TRUE(q.contains("work_orders/wo1/CREATE"));
    EXPECT_TRUE(q.contains("items/fresh/CREATE"));
    // Neither item was queued before the run, so here it is syncStatus that decides: the catalog
    // backfill leaves out what is marked as sent.
    EXPECT_FALSE(q.contains("items/synced/CREATE"));
}

// A chart stored when the expenses under "51" were groups: the empty ones open for posting, once;
// one with a sub-account or a journal line stays a group, as do the employees' parents.
TEST_F(HealRepairsTest, EmptyExpenseGroupsOfAStoredChartBecomePostingAccounts) {
    readyToSell();
    db().execute("UPDATE accounts SET isPrimary = 1 WHERE parentNo = '51' AND accountNo != '5112'");  // as seeded then
    // A sub-account keeps 512 a group, and the journal line inserted below does the same for 5110.
    // Posting accounts could not be told from groups by number alone, so both reasons are set up.
    Account rentForShop2 = accountFromSeed({"51201", "Shop 2 rent", "debtor", "profits_and_losses", false, false, "512"});
    ASSERT_TRUE(service->accountHelper->createAccount(rentForShop2));
    db().execute("INSERT INTO journal_entry_lines (id, journalEntryId, accountId, accountNo, accountName, debit, credit) "
                 "SELECT 'l1', 'je1', id, accountNo, name, 9, 0 FROM accounts WHERE accountNo = '5110'");
    clearQueue();
    service->runStartupRepairs();
    QStringList groups, opened;
    // Goes through the service's own accounts and not the table, so the repair must have updated
    // these as well.
    for (const Account& a : service->accounts.list()) {
        if (a.parentNo != QStringLiteral("51")) continue;
        (a.isPrimary ? groups : opened) << a.accountNo;
    }
    groups.sort();
    opened.sort();
    EXPECT_EQ(groups, (QStringList{"511", "5110", "512", "518"}));
    EXPECT_EQ(opened, (QStringList{"5111", "5112", "513", "514", "515", "516", "517", "519"}));
    EXPECT_TRUE(queued().contains("accounts/" + *byNo("519").id + "/UPDATE"));
    // An account that stays a group was not changed and must not be sent.
    EXPECT_FALSE(queued().contains("accounts/" + *byNo("512").id + "/UPDATE"));
    // Done once: an account the owner makes a group again stays one.
    db().execute("UPDATE accounts SET isPrimary = 1 WHERE accountNo = '519'");
    // Account 519 is once more an empty group under 51, just what the repair looks for, so only
    // the marker keeps it from being opened again.
    restart();
    EXPECT_TRUE(byNo("519").isPrimary);
}

TEST_F(HealRepairsTest, LegacyMarkersAreMirroredAndStopTheirRepair) {
    readyToSell();
    addItem("a", "A", 4);
    db().execute("CREATE TABLE db_migrations (name TEXT, appliedAt TEXT)");
    // The first row names a known repair but gives no time, and must count all the same. The
    // second has no name and must not upset the run.
    db().execute("INSERT INTO db_migrations VALUES ('stock_ledger_reconcile', ''), ('', 'x')");
    ConsoleCapture console;
    service->runStartupRepairs();
    // The old record is copied into the settings under the word "legacy", which satisfies
    // isApplied() for any minimum version.
    EXPECT_TRUE(HealMarker::raw(*shared, QStringLiteral("stock_ledger_reconcile"))->startsWith("legacy@"));
    // Item a has 4 in stock and no movements, so a reconcile that ran would have written IN 4.
    EXPECT_TRUE(movementsOf("a").isEmpty());
    // The repairs without an old record still run, and this one reports even when it finds nothing
    // to do.
    EXPECT_TRUE(console.contains("[database] bom sync backfill: 0 bom(s) enqueued, in "));
}

TEST_F(HealRepairsTest, AFailedRepairWritesNoMarkerAndTheStartGoesOn) {
    readyToSell();
    db().execute("UPDATE accounts SET balance = 5 WHERE accountNo = '12101'");  // the rebuild must write
    // From here on every UPDATE of accounts on this connection aborts. The trigger has to come
    // after the line above, which is such an update itself.
    db().execute("CREATE TEMP TRIGGER no_updates BEFORE UPDATE ON accounts BEGIN SELECT RAISE(ABORT, 'locked'); END");
    ConsoleCapture console;
    service->runStartupRepairs();
    // Without a marker the repair stays due and is tried again at the next start. The reconcile
    // has its marker, so the failure stayed with the one repair.
    EXPECT_FALSE(HealMarker::raw(*shared, QStringLiteral("v1.5.3_balance_heal")).has_value());
    EXPECT_TRUE(console.contains("[database] v1.5.3 balance heal failed (will retry next boot): "));
    EXPECT_TRUE(HealMarker::raw(*shared, QStringLiteral("stock_ledger_reconcile")).has_value());
}

}  // namespace
}  // namespace korvi::test
