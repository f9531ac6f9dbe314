/*
 * Runs monthly depreciation on fixed assets against a real database and checks what it leaves in
 * the journal, the account balances and the asset records. An asset is created first, previewRun
 * tells what a month would charge, and runDepreciation posts that charge as one entry, raises the
 * asset's accumulated depreciation and stores a run record. The tests then read the rows back,
 * since the asset objects they hold are copies from the time of creation. Failures are provoked as
 * well, to show that a run is stored whole or not at all. The last test covers paging, counting
 * and the copies applied from the server.
 */
#include "tests/ledger/accounting_fixture.h"

#include "korvi_shared/fixed_assets/depreciation_run_helper.h"
#include "korvi_shared/fixed_assets/fixed_asset_helper.h"

namespace korvi::test {
namespace {

class AccountingAssets : public AccountingFixture {
protected:
    // Stores an asset on three accounts of the chart: 1101 for its cost, 126 for accumulated
    // depreciation and 5112 for the expense. A nonzero accumulated value starts it partway through
    // its life without any run. The returned copy carries the id, but later runs do not change it.
    FixedAsset asset(double cost, double salvage, qint64 life, const DateTime& acquired, double accumulated = 0) {
        FixedAsset a;
        a.name = QStringLiteral("Oven");
        a.category = QStringLiteral("Kitchen");
        a.acquisitionDate = acquired;
        a.acquisitionCost = cost;
        a.salvageValue = salvage;
        a.usefulLifeMonths = life;
        a.assetAccountId = idOf("1101");
        a.accumDeprAccountId = idOf("126");
        a.deprExpenseAccountId = idOf("5112");
        a.accumulatedDepreciation = accumulated;
        return *assets().createFixedAsset(a);
    }
    FixedAssetHelper& assets() { return *service->fixedAssetHelper; }
    DepreciationRunHelper& runs() { return *service->depreciationRunHelper; }
    // The middle of a month: January itself is not charged, and the first charge falls in
    // February.
    const DateTime jan15 = DateTime::fromCivil(2024, 1, 15);
};

TEST_F(AccountingAssets, PreviewChargesStraightLineFromTheMonthAfterAcquisition) {
    const FixedAsset oven = asset(12000, 0, 12, jan15);
    EXPECT_TRUE(runs().previewRun(2024, 1).empty());
    const auto feb = runs().previewRun(2024, 2);
    ASSERT_EQ(feb.size(), 1u);
    // 12000 over 12 months is 1000 a month, which takes the book value from 12000 to 11000.
    EXPECT_DOUBLE_EQ(feb[0].amount, 1000);
    EXPECT_EQ(feb[0].monthsDone, 0);
    EXPECT_DOUBLE_EQ(feb[0].bookBefore, 12000);
    EXPECT_DOUBLE_EQ(feb[0].bookAfter, 11000);

    struct Case {
        double cost, salvage;
        qint64 life;
        double accumulated, amount;
    };
    // The charge is (cost − salvage) / life, but here never more than what is left: (1000 − 100) /
    // 4 = 225, while 12000 with 11500 already charged leaves 500 instead of 1000.
    const Case cases[] = {
        {12000, 0, 12, 11500, 500},  // the last month takes the rest
        {12000, 0, 12, 12000, 0},    // used up: left out
        {1000, 100, 4, 0, 225},
        {1000, 0, 3, 0, 333.33},      // rounded to the cent once
        {1000, 1000, 4, 0, 0},        // nothing above salvage
        {1000, 0, 0, 0, 0},           // no life
    };
    for (const auto& c : cases) {
        FixedAsset a = asset(c.cost, c.salvage, c.life, jan15, c.accumulated);
        EXPECT_DOUBLE_EQ(DepreciationRunHelper::monthlyCharge(a), c.amount) << c.cost << "/" << c.accumulated;
        // Each case's asset is removed again, so the oven is the only active one when March is
        // previewed below.
        assets().applyServerDelete(*a.id);
    }
    // Still active, this asset would be listed in March with 5000 / 10 = 500. Disposed on 1
    // February, it is left out and only the oven remains.
    FixedAsset disposed = asset(5000, 0, 10, jan15);
    assets().markDisposed(*disposed.id, DateTime::fromCivil(2024, 2, 1), QStringLiteral("je-x"), std::nullopt, 4000.0);
    EXPECT_EQ(runs().previewRun(2024, 3).size(), 1u);
    EXPECT_EQ(runs().previewRun(2024, 3)[0].asset.id, oven.id);
}

TEST_F(AccountingAssets, MonthlyRunPostsOnceWithItsEntryBumpsAndRecord) {
    const FixedAsset oven = asset(12000, 0, 12, jan15);
    // February was never run, yet the March run charges 1000 and not 2000: a run posts its own
    // month and does not catch up on earlier ones.
    const auto run = runs().runDepreciation(2024, 3, QStringLiteral("u1"), QStringLiteral("Manager"));
    EXPECT_EQ(run.assetCount, 1);
    EXPECT_DOUBLE_EQ(run.totalAmount, 1000);
    auto posted = journal().findJournalEntryWithLines(run.journalEntryId);
    ASSERT_TRUE(posted);
    // The entry is dated the last day of the month it charges, not the day the run was made.
    EXPECT_TRUE(posted->date.sameAs(DateTime::fromCivil(2024, 3, 31)));
    EXPECT_EQ(posted->note, "Monthly depreciation 2024-03");
    EXPECT_EQ(posted->serialNo, "000000001") << "the entry keeps the number the counter gave it";
    EXPECT_EQ(posted->type, "depreciation");
    ASSERT_EQ(posted->lines.size(), 2u);
    EXPECT_EQ(posted->lines[0].accountNo, "5112");
    EXPECT_DOUBLE_EQ(posted->lines[0].debit, 1000);
    EXPECT_EQ(posted->lines[1].accountNo, "126");
    EXPECT_DOUBLE_EQ(posted->lines[1].credit, 1000);
    EXPECT_DOUBLE_EQ(assets().findFixedAsset(*oven.id)->accumulatedDepreciation, 1000);
    EXPECT_DOUBLE_EQ(storedBalance("5112"), 1000);
    // Balances are kept as debit minus credit, so the credit of 1000 on 126 reads −1000.
    EXPECT_DOUBLE_EQ(storedBalance("126"), -1000);
    expectCacheMatchesRows();
    EXPECT_EQ(storedCounter(), "000000001");

    // A repeated month answers with the run already stored, even for another user. It posts no
    // second entry and does not raise the accumulated depreciation again.
    const auto again = runs().runDepreciation(2024, 3, QStringLiteral("u2"), QStringLiteral("Other"));
    EXPECT_EQ(again.id, run.id);
    EXPECT_EQ(count("SELECT COUNT(*) FROM journal_entries"), 1);
    EXPECT_DOUBLE_EQ(assets().findFixedAsset(*oven.id)->accumulatedDepreciation, 1000);

    // Here no asset is old enough and no run is stored for the month, so the call throws instead
    // of returning an empty run. Callers can tell the case by the text of what().
    try {
        runs().runDepreciation(2023, 12, QStringLiteral("u1"), QStringLiteral("Manager"));
        FAIL() << "a month before every acquisition has nothing to depreciate";
    } catch (const DepreciationStateError& e) {
        EXPECT_STREQ(e.what(), "no_eligible_assets");
    }
    // Neither the repeated month nor the refused one left a record of its own.
    ASSERT_EQ(runs().findDepreciationRuns(10).size(), 1u);
}

TEST_F(AccountingAssets, RunIsAllOrNothing) {
    const FixedAsset oven = asset(12000, 0, 12, jan15);
    // The run record cannot be stored (the write fails inside the same transaction): the entry,
    // the balances and the asset bumps go with it.
    db().execute("CREATE TRIGGER other_run BEFORE INSERT ON depreciation_runs BEGIN SELECT RAISE(ABORT, 'disk gone'); END");
    // The trigger lets everything before the run record succeed and then aborts that insert, so
    // the checks below see whether the earlier writes were rolled back. The database error reaches
    // the caller.
    EXPECT_THROW(runs().runDepreciation(2024, 4, QStringLiteral("u1"), QStringLiteral("Manager")), SqliteError);
    // The trigger would also stop the insert of the other device's run further down.
    db().execute("DROP TRIGGER other_run");
    EXPECT_EQ(count("SELECT COUNT(*) FROM journal_entries"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM depreciation_runs"), 0);
    EXPECT_DOUBLE_EQ(assets().findFixedAsset(*oven.id)->accumulatedDepreciation, 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM accounts WHERE balance != 0"), 0);
    expectCacheMatchesRows();
    // The serial counter is rolled back with the entry, so the failed run uses up no number.
    EXPECT_EQ(storedCounter(), "000000000");

    // Once stored by another device (a run whose entry is not here covers every asset), the month
    // answers with that run.
    db().execute("INSERT INTO depreciation_runs (id, year, month, runAt, runByUser, journalEntryId, assetCount, "
                 "totalAmount, lastModified) VALUES ('other', 2024, 4, '2024-04-30T00:00:00.000', 'u9', 'je-other', 1, "
                 "1000, '2024-04-30T00:00:00.000')");
    EXPECT_EQ(runs().runDepreciation(2024, 4, QStringLiteral("u1"), QStringLiteral("Manager")).id, "other");
    EXPECT_EQ(count("SELECT COUNT(*) FROM journal_entries"), 0);
}

// A line on an account the chart no longer holds would be in no balance: the ledger refuses the
// run's entry, and nothing of the run is posted.
TEST_F(AccountingAssets, AMissingExpenseAccountRefusesTheRun) {
    FixedAsset a = asset(1200, 0, 12, jan15);
    // Changed on the stored copy, whose id lets the update find the row. The asset is otherwise
    // due in February with 1200 / 12 = 100, so only the account can stop the run.
    a.deprExpenseAccountId = QStringLiteral("deleted-account");
    assets().updateFixedAsset(a);
    EXPECT_ANY_THROW(runs().runDepreciation(2024, 2, QStringLiteral("u1"), QStringLiteral("Manager")));
    EXPECT_EQ(db().queryValue("SELECT COUNT(*) FROM journal_entry_lines WHERE accountId = 'deleted-account'").get<qint64>(), 0);
    // Account 126 is valid and would have taken the credit; its zero shows that no half of the
    // entry was posted.
    EXPECT_DOUBLE_EQ(storedBalance("126"), 0);
    EXPECT_DOUBLE_EQ(storedBalance("5"), 0);
}

TEST_F(AccountingAssets, RegisterPagesAndCloudCopies) {
    // Seventeen assets are two more than one page of 15. Each has its own day, so the order can be
    // checked: the newest, day 17, comes first.
    for (int day = 1; day <= 17; ++day) asset(100, 0, 10, DateTime::fromCivil(2024, 1, day));
    const auto first = assets().findFixedAssets({});
    ASSERT_EQ(first.size(), 15u);
    EXPECT_EQ(first[0].acquisitionDate.day(), 17);
    // The second argument is an offset in rows, not a page number: 17 − 15 leaves 2.
    EXPECT_EQ(assets().findFixedAssets({}, 15).size(), 2u);
    // The bound is exclusive: days 1 to 4 count, day 5 does not.
    EXPECT_EQ(assets().countFixedAssets({{"acquisitionDate < ?", {"2024-01-05"}}}), 4);

    assets().applyServerUpsert({{"_id", "fa-cloud"}, {"name", "Van"}, {"category", "Vehicles"},
                                {"acquisitionDate", "2024-02-01T00:00:00.000Z"}, {"acquisitionCost", 60000},
                                {"salvageValue", 0}, {"usefulLifeMonths", 60}, {"assetAccountId", "a"},
                                {"accumDeprAccountId", "b"}, {"deprExpenseAccountId", "c"}, {"status", "active"},
                                {"accumulatedDepreciation", 0}});
    // The same _id again, with a new name and 1000 accumulated: the second copy must overwrite the
    // first.
    assets().applyServerUpsert({{"_id", "fa-cloud"}, {"name", "Delivery van"}, {"category", "Vehicles"},
                                {"acquisitionDate", "2024-02-01T00:00:00.000Z"}, {"acquisitionCost", 60000},
                                {"salvageValue", 0}, {"usefulLifeMonths", 60}, {"assetAccountId", "a"},
                                {"accumDeprAccountId", "b"}, {"deprExpenseAccountId", "c"}, {"status", "active"},
                                {"accumulatedDepreciation", 1000}});
    const auto van = assets().findFixedAsset("fa-cloud");
    ASSERT_TRUE(van);
    EXPECT_EQ(van->name, "Delivery van");
    EXPECT_DOUBLE_EQ(van->accumulatedDepreciation, 1000);
    // Neither payload has a syncStatus, so the value does not come from the server's data.
    EXPECT_EQ(van->syncStatus, 1);
    assets().applyServerDelete("fa-cloud");
    EXPECT_FALSE(assets().findFixedAsset("fa-cloud"));
}

}  // namespace
}  // namespace korvi::test
