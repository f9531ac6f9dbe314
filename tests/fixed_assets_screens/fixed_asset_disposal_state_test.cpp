// The disposal dialog's state and the one-transaction disposal behind it: the entry of each
// kind of disposal, the summary, the refusals before posting, and nothing stored when the entry
// or the marking fails or the asset was disposed meanwhile.
#include "korvi_pos/screens/fixed_assets/fixed_asset_detail_state.h"
#include "korvi_pos/screens/fixed_assets/fixed_asset_disposal_state.h"
#include "korvi_shared/fixed_assets/depreciation_run_helper.h"
#include "korvi_shared/fixed_assets/asset_disposal.h"
#include "tests/fixed_assets_screens/fixed_asset_fixture.h"

#include <QSignalSpy>

namespace korvi::test {
namespace {

class AssetDisposalState : public FixedAssetFixture {
protected:
    void SetUp() override {
        FixedAssetFixture::SetUp();
        logIn();
        setDefaults();
        // Every month before the dialog's day has had its run.
        for (int m = 2024 * 12; m < 2025 * 12 + 2; ++m) storeRun(m / 12, m % 12 + 1);
    }
    void open(FixedAssetDisposalState& state, const FixedAsset& a) {
        state.setProviderObject(&provider);
        state.setClock([this] { return openedAt; });
        state.setAssetId(*a.id);
        ASSERT_TRUE(state.reset());
    }
    qint64 disposals() { return count("SELECT COUNT(*) FROM journal_entries WHERE type = 'asset_disposal'"); }
    std::optional<FixedAsset> stored(const FixedAsset& a) { return service->fixedAssetHelper->findFixedAsset(*a.id); }

    const DateTime openedAt = DateTime::fromCivil(2025, 3, 9, 14, 25, 30);
};

TEST_F(AssetDisposalState, EachDisposalPostsItsBalancedEntryAndMarksTheAsset) {
    struct Case {
        const char* what;
        const char* mode;
        double cost, accumulated;
        const char* proceeds;
        std::vector<Line> lines;
        const char* outcomeKind;
        const char* outcomeText;
        const char* outcomeTone;
    };
    const Case cases[] = {
        {"sale above book value", "sale", 10000, 6000, "5000",
         {{"12201", 5000, 0}, {"126", 6000, 0}, {"1101", 0, 10000}, {"4101", 0, 1000}}, "gain", "1,000.00", "gain"},
        {"sale below book value", "sale", 10000, 6000, "3000",
         {{"12201", 3000, 0}, {"126", 6000, 0}, {"1101", 0, 10000}, {"5111", 1000, 0}}, "loss", "1,000.00", "loss"},
        {"sale at book value", "sale", 10000, 6000, "4000", {{"12201", 4000, 0}, {"126", 6000, 0}, {"1101", 0, 10000}},
         "gain", "0.00", "none"},
        {"scrap", "scrap", 10000, 6000, "", {{"126", 6000, 0}, {"5111", 4000, 0}, {"1101", 0, 10000}}, "loss", "4,000.00", "loss"},
        {"scrap fully depreciated", "scrap", 10000, 10000, "", {{"126", 10000, 0}, {"1101", 0, 10000}}, "loss", "0.00", "none"},
        // Nothing depreciated: no line of 0.00 on the accumulated depreciation.
        {"sale never depreciated", "sale", 800, 0, "800", {{"12201", 800, 0}, {"1101", 0, 800}}, "gain", "0.00", "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FixedAsset a = asset(c.cost, c.accumulated);
        FixedAssetDisposalState state;
        QSignalSpy disposed(&state, &FixedAssetDisposalState::disposed);
        open(state, a);
        state.chooseMode(QString::fromLatin1(c.mode));
        if (state.mode() == QLatin1String("sale")) {
            state.typeProceeds(QString::fromLatin1(c.proceeds));
            state.chooseProceedsAccount(idOf("12201"));
        }
        EXPECT_EQ(state.outcomeKind(), QString::fromLatin1(c.outcomeKind));
        EXPECT_EQ(state.outcomeText(), QString::fromLatin1(c.outcomeText));
        EXPECT_EQ(state.outcomeTone(), QString::fromLatin1(c.outcomeTone));
        EXPECT_EQ(state.outcomeBold(), QString::fromLatin1(c.outcomeTone) != QLatin1String("none") || state.mode() == QLatin1String("scrap"));
        ASSERT_TRUE(state.confirm()) << state.error().toStdString();
        EXPECT_EQ(disposed.size(), 1);

        const auto marked = stored(a);
        ASSERT_TRUE(marked && marked->disposalJournalEntryId);
        EXPECT_EQ(marked->status, "disposed");
        EXPECT_EQ(linesOf(*marked->disposalJournalEntryId), c.lines);
        const auto entry = service->journalEntryHelper->findJournalEntry(*marked->disposalJournalEntryId);
        EXPECT_EQ(entry->type, "asset_disposal");
        EXPECT_EQ(entry->note, QStringLiteral("Disposal of Oven"));
        EXPECT_EQ(entry->serialNo, storedCounter());  // numbered like every other entry
        EXPECT_EQ(entry->userName, "Mona");
        // The day not picked: the entry and the asset carry the moment the dialog opened.
        EXPECT_TRUE(entry->date.sameAs(openedAt));
        EXPECT_TRUE(marked->disposalDate->sameAs(openedAt));
        if (state.mode() == QLatin1String("sale")) EXPECT_DOUBLE_EQ(*marked->disposalProceeds, QString::fromLatin1(c.proceeds).toDouble());
        else EXPECT_FALSE(marked->disposalProceeds.has_value());
        EXPECT_FALSE(marked->disposalNotes.has_value());
    }
    EXPECT_DOUBLE_EQ(storedBalance("4101"), 1000);
    EXPECT_DOUBLE_EQ(storedBalance("5111"), 1000 + 4000);
    EXPECT_DOUBLE_EQ(storedBalance("1101"), -(10000 * 5 + 800));
    expectCacheMatchesRows();
}

TEST_F(AssetDisposalState, FiguresEndingInHalfACentOrInRoundingDustPostABalancedEntry) {
    // Monthly charges leave accumulated depreciation in fractions of a cent: 100.01 over two months
    // is 50.005 a month, and six sixths of 1000 add up to a hair under 1000.
    struct Case {
        const char* what;
        const char* mode;
        double cost, accumulated;
        std::vector<Line> lines;
    };
    const Case cases[] = {
        {"scrap at half a cent", "scrap", 100.01, 50.005, {{"126", 50.01, 0}, {"5111", 50, 0}, {"1101", 0, 100.01}}},
        {"sale at half a cent", "sale", 100.01, 50.005, {{"12201", 10, 0}, {"126", 50.01, 0}, {"1101", 0, 100.01}, {"5111", 40, 0}}},
        {"scrap fully depreciated by sixths", "scrap", 1000, 1000 - 1.1e-13, {{"126", 1000, 0}, {"1101", 0, 1000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FixedAsset a = asset(c.cost, c.accumulated);
        FixedAssetDisposalState state;
        open(state, a);
        state.chooseMode(QString::fromLatin1(c.mode));
        if (state.mode() == QLatin1String("sale")) {
            state.typeProceeds(QStringLiteral("10"));
            state.chooseProceedsAccount(idOf("12201"));
        }
        ASSERT_TRUE(state.confirm()) << state.error().toStdString();
        const auto marked = stored(a);
        ASSERT_TRUE(marked && marked->disposalJournalEntryId);
        EXPECT_EQ(linesOf(*marked->disposalJournalEntryId), c.lines);
    }
}

TEST_F(AssetDisposalState, ProceedsFieldKeepsTwoDecimalsAndSaleNeedsPositiveProceedsAndAnAccount) {
    struct Typed {
        const char* typed;
        const char* kept;
        double value;
    };
    const Typed typed[] = {{"12.345", "12.34", 12.34}, {"12a", "12", 12}, {".", ".", 0}, {"", "", 0},
                           {"1.2.3", "1.2", 1.2}, {"abc", "", 0}, {"0", "0", 0}};
    const FixedAsset a = asset(10000, 6000);
    FixedAssetDisposalState state;
    open(state, a);
    for (const Typed& t : typed) {
        EXPECT_EQ(state.typeProceeds(QString::fromLatin1(t.typed)), QString::fromLatin1(t.kept)) << t.typed;
        EXPECT_DOUBLE_EQ(state.proceeds(), t.value) << t.typed;
    }
    for (const char* notPositive : {"0", "", "."}) {
        state.typeProceeds(QString::fromLatin1(notPositive));
        EXPECT_FALSE(state.confirm());
        EXPECT_EQ(state.error(), QStringLiteral("Proceeds must be greater than zero for a sale.")) << notPositive;
    }
    state.typeProceeds(QStringLiteral("500"));
    EXPECT_FALSE(state.confirm());
    EXPECT_EQ(state.error(), QStringLiteral("Please select a proceeds account."));
    // Scrap needs neither; back on sale the typed proceeds and the account are still there.
    state.chooseProceedsAccount(idOf("12201"));
    state.chooseMode(QStringLiteral("scrap"));
    EXPECT_EQ(state.outcomeText(), QStringLiteral("4,000.00"));
    state.chooseMode(QStringLiteral("sale"));
    EXPECT_EQ(state.proceedsText(), QStringLiteral("500"));
    EXPECT_EQ(state.proceedsAccountMap()[QStringLiteral("accountNo")], QStringLiteral("12201"));
    EXPECT_EQ(disposals(), 0);
    EXPECT_EQ(stored(a)->status, "active");
}

TEST_F(AssetDisposalState, MissingDefaultsAccountsOrRightsRefuseBeforeAnythingIsPosted) {
    const FixedAsset a = asset(10000, 6000);
    FixedAssetDisposalState state;
    open(state, a);
    state.chooseMode(QStringLiteral("scrap"));
    EXPECT_TRUE(state.canSave());

    // No loss account: the banner's case; setting it on the device row is seen at once.
    setDefaults("4101", nullptr);
    EXPECT_TRUE(state.defaultsMissing());
    EXPECT_FALSE(state.canSave());
    EXPECT_FALSE(state.confirm());
    EXPECT_EQ(state.error(), QStringLiteral("Set Gain/Loss on Disposal accounts in Fixed Assets Defaults before disposing."));
    setDefaults();
    EXPECT_FALSE(state.defaultsMissing());

    // A gain account gone from the chart fails even a scrap, which posts no gain.
    db().execute("UPDATE device SET gainOnDisposalAccountId = 'deleted' WHERE id = ?", Json::array({service->device->id->toStdString()}));
    service->device->gainOnDisposalAccountId = QStringLiteral("deleted");
    EXPECT_FALSE(state.confirm());
    EXPECT_EQ(state.error(), QStringLiteral("Could not resolve gain/loss on disposal account."));
    EXPECT_FALSE(state.saving());
    setDefaults();

    // The asset's own accounts must be in the chart too.
    FixedAsset orphan = asset(500, 0, QStringLiteral("Printer"));
    orphan.accumDeprAccountId = QStringLiteral("deleted");
    service->fixedAssetHelper->updateFixedAsset(orphan);
    FixedAssetDisposalState other;
    open(other, orphan);
    other.chooseMode(QStringLiteral("scrap"));
    EXPECT_FALSE(other.confirm());
    EXPECT_EQ(other.error(), QStringLiteral("Could not resolve asset or accumulated depreciation account."));

    // Only a signed-in user holding "suppliers" disposes.
    User clerk = makeUser(QStringLiteral("clerk"), QStringLiteral("Clerk"));
    provider.setUser(service->userHelper->createUser(clerk));
    EXPECT_FALSE(state.confirm());
    EXPECT_EQ(state.error(), QStringLiteral("This needs a signed-in user with the suppliers permission"));
    provider.setUser(std::nullopt);
    EXPECT_FALSE(state.confirm());
    EXPECT_EQ(disposals(), 0);
    EXPECT_EQ(stored(a)->status, "active");
}

// A printer of 1,200 over 12 months bought on the first of the month three months back, disposed
// of today: the two months since wait for their runs, and the disposal asks for them first.
// Once they are run it posts under the next journal number, the next entry takes the number
// after it, and the detail shows the book value at disposal and the plan up to it.
TEST_F(AssetDisposalState, DepreciationDueBeforeTheDayIsRunFirstThenTheEntryTakesTheNextNumber) {
    const DateTime today = DateTime::now().toLocal();
    const int thisMonth = today.year() * 12 + today.month() - 1;
    const auto ym = [](int m) { return QStringLiteral("%1-%2").arg(m / 12).arg(m % 12 + 1, 2, 10, QLatin1Char('0')); };
    const FixedAsset printer = asset(1200, 0, QStringLiteral("Printer"), DateTime::fromCivil((thisMonth - 3) / 12, (thisMonth - 3) % 12 + 1, 1));
    FixedAssetDisposalState state;
    state.setProviderObject(&provider);
    state.setAssetId(*printer.id);
    ASSERT_TRUE(state.reset());
    state.chooseMode(QStringLiteral("scrap"));
    EXPECT_FALSE(state.confirm());
    EXPECT_EQ(state.error(), QStringLiteral("Run the depreciation of %1, %2 first: the asset's book value is taken after it.")
                                 .arg(ym(thisMonth - 2), ym(thisMonth - 1)));
    EXPECT_EQ(disposals(), 0);
    EXPECT_EQ(stored(printer)->status, "active");

    for (int m : {thisMonth - 2, thisMonth - 1})
        service->depreciationRunHelper->runDepreciation(m / 12, m % 12 + 1, QStringLiteral("u1"), QStringLiteral("Mona"));
    const QString afterRuns = storedCounter();
    ASSERT_TRUE(state.confirm()) << state.error().toStdString();
    const auto marked = stored(printer);
    const auto entry = service->journalEntryHelper->findJournalEntry(*marked->disposalJournalEntryId);
    EXPECT_EQ(entry->serialNo.toInt(), afterRuns.toInt() + 1);
    EXPECT_EQ(linesOf(*marked->disposalJournalEntryId), (std::vector<Line>{{"126", 200, 0}, {"5111", 1000, 0}, {"1101", 0, 1200}}));
    EXPECT_EQ(storedCounter(), entry->serialNo);  // the next entry takes the number after it

    FixedAssetDetailState detail;
    detail.setProviderObject(&provider);
    detail.setAssetId(*printer.id);
    EXPECT_EQ(detail.bookValue(), QStringLiteral("1,000.00"));
    const QVariantList plan = detail.schedule();
    ASSERT_EQ(plan.size(), 2);
    EXPECT_EQ(plan.back().toMap().value(QStringLiteral("ym")).toString(), ym(thisMonth - 1));
}

TEST_F(AssetDisposalState, RefusedEntryFailedMarkingAndASecondDisposalStoreNothing) {
    // Accumulated above cost: the scrap entry cannot balance.
    const FixedAsset over = asset(1000, 1200);
    FixedAssetDisposalState state;
    open(state, over);
    state.chooseMode(QStringLiteral("scrap"));
    EXPECT_FALSE(state.confirm());
    EXPECT_EQ(state.error(), QStringLiteral("JE post failed"));
    EXPECT_FALSE(state.saving());
    EXPECT_EQ(count("SELECT COUNT(*) FROM journal_entries"), 0);
    EXPECT_EQ(stored(over)->status, "active");

    // The marking fails after the entry was posted: the entry, its balances and the counter go.
    const FixedAsset oven = asset(10000, 6000);
    FixedAssetDisposalState second;
    open(second, oven);
    second.chooseMode(QStringLiteral("scrap"));
    db().execute("CREATE TRIGGER refuse_marking BEFORE UPDATE ON fixed_assets BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    EXPECT_FALSE(second.confirm());
    EXPECT_TRUE(second.error().contains(QStringLiteral("disk full"))) << second.error().toStdString();
    db().execute("DROP TRIGGER refuse_marking");
    EXPECT_EQ(count("SELECT COUNT(*) FROM journal_entries"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM journal_entry_lines"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM accounts WHERE balance != 0"), 0);
    EXPECT_EQ(storedCounter(), "000000000");
    expectCacheMatchesRows();

    // Confirmed again it goes through once; a second window on the same asset is refused whole.
    FixedAssetDisposalState otherWindow;
    open(otherWindow, oven);
    otherWindow.chooseMode(QStringLiteral("scrap"));
    ASSERT_TRUE(second.confirm());
    EXPECT_FALSE(otherWindow.confirm());
    EXPECT_EQ(otherWindow.error(), QStringLiteral("Asset already disposed"));
    EXPECT_EQ(disposals(), 1);
    EXPECT_DOUBLE_EQ(storedBalance("5111"), 4000);
    expectCacheMatchesRows();

    // The table service marks only an active asset.
    EXPECT_FALSE(service->fixedAssetHelper->markDisposed(*oven.id, openedAt, QStringLiteral("je-other"), std::nullopt, 1.0));
    EXPECT_NE(stored(oven)->disposalJournalEntryId, QStringLiteral("je-other"));
}

TEST_F(AssetDisposalState, DayPickedWithinTheOfferedDaysAndNotesAsTyped) {
    const FixedAsset a = asset(10000, 6000, QStringLiteral("Oven"), DateTime::fromCivil(2024, 6, 20, 9));
    FixedAssetDisposalState state;
    open(state, a);
    EXPECT_EQ(state.dateText(), QStringLiteral("2025-03-09"));
    EXPECT_EQ(state.earliestDay(), QStringLiteral("2024-06-20"));
    EXPECT_EQ(state.latestDay(), QStringLiteral("2026-03-09"));
    for (const char* refused : {"2024-06-19", "2026-03-10", "2025-02-30", "soon"}) EXPECT_FALSE(state.pickDay(QString::fromLatin1(refused))) << refused;
    EXPECT_EQ(state.dateText(), QStringLiteral("2025-03-09"));
    ASSERT_TRUE(state.pickDay(QStringLiteral("2024-06-20")));
    state.chooseMode(QStringLiteral("scrap"));
    state.setNotes(QStringLiteral("  "));
    ASSERT_TRUE(state.confirm());
    const auto marked = stored(a);
    EXPECT_TRUE(marked->disposalDate->sameAs(DateTime::fromCivil(2024, 6, 20)));
    EXPECT_EQ(marked->disposalNotes, QStringLiteral("  "));
}

}  // namespace
}  // namespace korvi::test
