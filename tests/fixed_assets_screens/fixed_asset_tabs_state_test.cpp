// The asset detail's Postings and Disposal tabs: each asset's own depreciation lines (older
// lines without their asset matched by the expense account), and a disposal shown with its
// entry or offered to the users who may dispose.
#include "korvi_pos/screens/fixed_assets/fixed_asset_disposal_state.h"
#include "korvi_pos/screens/fixed_assets/fixed_asset_disposal_tab_state.h"
#include "korvi_pos/screens/fixed_assets/fixed_asset_postings_state.h"
#include "korvi_shared/fixed_assets/depreciation_run_helper.h"
#include "tests/fixed_assets_screens/fixed_asset_fixture.h"
#include "tests/fixed_assets_screens/months_run.h"
#include "tests/support/view_kit.h"

#include <QTest>

namespace korvi::test {
namespace {

class FixedAssetTabs : public FixedAssetFixture {
protected:
    QVariantList postingsOf(const FixedAsset& a) {
        FixedAssetPostingsState state;
        state.setProviderObject(&provider);
        state.setAssetId(*a.id);
        EXPECT_TRUE(ViewKit::waitFor([&] { return !state.loading(); }));
        return state.rows();
    }
    void run(int year, int month) { service->depreciationRunHelper->runDepreciation(year, month, QStringLiteral("u1"), QStringLiteral("Mona")); }
};

TEST_F(FixedAssetTabs, EachAssetListsItsOwnChargesNewestFirst) {
    // Two assets on one expense account, a third on another.
    const FixedAsset oven = asset(12000);      // 1,000.00 a month
    const FixedAsset fridge = asset(6000);     // 500.00 a month
    const FixedAsset van = asset(2400, 0, QStringLiteral("Van"), DateTime::fromCivil(2024, 1, 15), "5111");
    run(2024, 2);
    run(2024, 3);

    // Every line of a run names its asset.
    EXPECT_EQ(count("SELECT COUNT(*) FROM journal_entry_lines WHERE note IS NULL"), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM journal_entry_lines WHERE note = '%1'").arg(*oven.id).toUtf8().constData()), 4);

    const QVariantList ovenRows = postingsOf(oven);
    ASSERT_EQ(ovenRows.size(), 2);
    EXPECT_EQ(ovenRows[0].toMap()[QStringLiteral("date")], QStringLiteral("2024-03-31"));
    EXPECT_EQ(ovenRows[1].toMap()[QStringLiteral("date")], QStringLiteral("2024-02-29"));
    EXPECT_EQ(ovenRows[0].toMap()[QStringLiteral("amount")], QStringLiteral("1,000.00"));
    EXPECT_EQ(ovenRows[0].toMap()[QStringLiteral("account")], byNo("5112").name);
    const QVariantList fridgeRows = postingsOf(fridge);
    ASSERT_EQ(fridgeRows.size(), 2);
    EXPECT_EQ(fridgeRows[0].toMap()[QStringLiteral("amount")], QStringLiteral("500.00"));
    EXPECT_EQ(postingsOf(van).size(), 2);

    // Another asset asked for before the first answer came: only the newest answer is shown.
    {
        FixedAssetPostingsState state;
        state.setProviderObject(&provider);
        state.setAssetId(*van.id);
        state.setAssetId(*fridge.id);
        ASSERT_TRUE(ViewKit::waitFor([&] { return !state.loading(); }));
        QTest::qWait(50);
        ASSERT_EQ(state.rows().size(), 2);
        EXPECT_EQ(state.rows()[0].toMap()[QStringLiteral("amount")], QStringLiteral("500.00"));
    }

    // An asset never depreciated, and one that is gone.
    const FixedAsset fresh = asset(100);
    EXPECT_TRUE(postingsOf(fresh).isEmpty());
    FixedAsset gone = asset(100);
    service->fixedAssetHelper->applyServerDelete(*gone.id);
    EXPECT_TRUE(postingsOf(gone).isEmpty());

    // Lines posted before they carried their asset match by the expense account alone (so an
    // asset on a shared account lists the others' too).
    db().execute("UPDATE journal_entry_lines SET note = NULL");
    EXPECT_EQ(postingsOf(oven).size(), 4);
    EXPECT_EQ(postingsOf(fresh).size(), 4);
    EXPECT_EQ(postingsOf(van).size(), 2);
}

TEST_F(FixedAssetTabs, DisposalTabShowsTheEntryOrOffersTheDialogToTheRightUser) {
    const User mona = logIn();
    setDefaults();
    const FixedAsset oven = asset(10000, 6000);
    FixedAssetDisposalTabState tab;
    tab.setProviderObject(&provider);
    tab.setAssetId(*oven.id);
    EXPECT_TRUE(tab.found());
    EXPECT_FALSE(tab.disposed());
    EXPECT_TRUE(tab.canDispose());
    provider.setUser(service->userHelper->createUser(makeUser(QStringLiteral("clerk"))));
    EXPECT_FALSE(tab.canDispose());
    provider.setUser(std::nullopt);
    EXPECT_FALSE(tab.canDispose());
    provider.setUser(mona);

    markMonthsRun(*service, 2020, 1);
    FixedAssetDisposalState dialog;
    dialog.setProviderObject(&provider);
    dialog.setAssetId(*oven.id);
    ASSERT_TRUE(dialog.reset());
    dialog.typeProceeds(QStringLiteral("4000"));
    dialog.chooseProceedsAccount(idOf("12201"));
    dialog.setNotes(QStringLiteral("Sold to the bakery"));
    ASSERT_TRUE(dialog.confirm());

    tab.load();
    EXPECT_TRUE(tab.disposed());
    EXPECT_FALSE(tab.canDispose());
    EXPECT_EQ(tab.proceeds(), QStringLiteral("4,000.00"));
    EXPECT_EQ(tab.notes(), QStringLiteral("Sold to the bakery"));
    EXPECT_EQ(tab.disposalDate().size(), 10);
    EXPECT_TRUE(tab.hasEntry());
    const QVariantList lines = tab.lines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].toMap()[QStringLiteral("debit")], QStringLiteral("4,000.00"));
    EXPECT_EQ(lines[0].toMap()[QStringLiteral("credit")], QStringLiteral("-"));
    EXPECT_EQ(lines[2].toMap()[QStringLiteral("account")], byNo("1101").name);
    EXPECT_EQ(lines[2].toMap()[QStringLiteral("credit")], QStringLiteral("10,000.00"));

    // A disposal entry that cannot be found: the disposal's own fields only.
    db().execute("UPDATE fixed_assets SET disposalJournalEntryId = 'missing' WHERE id = ?", Json::array({oven.id->toStdString()}));
    tab.load();
    EXPECT_TRUE(tab.disposed());
    EXPECT_FALSE(tab.hasEntry());
    EXPECT_TRUE(tab.lines().isEmpty());
    EXPECT_EQ(tab.proceeds(), QStringLiteral("4,000.00"));
}

}  // namespace
}  // namespace korvi::test
