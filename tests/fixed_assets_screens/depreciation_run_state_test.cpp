// The monthly depreciation run screen's state: the default month, the preview and its totals,
// the once-only run, months after the current one, and the user who may run it.
#include "korvi_pos/screens/fixed_assets/depreciation_run_state.h"
#include "korvi_shared/fixed_assets/depreciation_run_helper.h"
#include "korvi_shared/fixed_assets/fixed_asset_helper.h"
#include "tests/finance_screens/finance_fixture.h"

#include <QSignalSpy>

namespace korvi::test {
namespace {

class DepreciationRunScreen : public FinanceFixture {
protected:
    FixedAsset asset(double cost, const DateTime& acquired) {
        FixedAsset a;
        a.name = QStringLiteral("Oven");
        a.category = QStringLiteral("Kitchen");
        a.acquisitionDate = acquired;
        a.acquisitionCost = cost;
        a.usefulLifeMonths = 12;
        a.assetAccountId = idOf("1101");
        a.accumDeprAccountId = idOf("126");
        a.deprExpenseAccountId = idOf("5112");
        return *service->fixedAssetHelper->createFixedAsset(a);
    }
    void open(DepreciationRunState& state, const DateTime& today) {
        state.setProviderObject(&provider);
        state.setClock([today] { return today; });
        state.loadPreview();
    }
    qint64 entries() { return count("SELECT COUNT(*) FROM journal_entries WHERE type = 'depreciation'"); }
};

TEST_F(DepreciationRunScreen, DefaultMonthIsTheOneBeforeToday) {
    struct Case {
        DateTime today;
        int year, month;
    };
    const Case cases[] = {{DateTime::fromCivil(2026, 1, 15), 2025, 12}, {DateTime::fromCivil(2026, 7, 1), 2026, 6}};
    for (const auto& c : cases) {
        DepreciationRunState state;
        open(state, c.today);
        EXPECT_EQ(state.year(), c.year);
        EXPECT_EQ(state.month(), c.month);
        EXPECT_TRUE(state.years().contains(c.year));
        EXPECT_EQ(state.years().size(), 3);
    }
    EXPECT_EQ(DepreciationRunState::monthNames().at(2), QStringLiteral("March"));
}

TEST_F(DepreciationRunScreen, PreviewConfirmOnceAndRefusals) {
    const User mona = logIn();  // holds "suppliers"
    asset(12000, DateTime::fromCivil(2025, 11, 10));
    asset(6000, DateTime::fromCivil(2025, 11, 30));  // last day of the month before: included
    asset(9000, DateTime::fromCivil(2025, 12, 1));   // first day of the month: not yet
    DepreciationRunState state;
    QSignalSpy done(&state, &DepreciationRunState::done);
    open(state, DateTime::fromCivil(2026, 1, 15));
    ASSERT_EQ(state.rows().size(), 2);
    EXPECT_EQ(state.rows()[0].toMap()[QStringLiteral("amount")].toString(), QStringLiteral("1,000.00"));
    EXPECT_EQ(state.total(), QStringLiteral("1,500.00"));
    EXPECT_TRUE(state.canConfirm());

    // A month after the current one is never run, nor the current one before its last day.
    for (int month : {3, 1}) {
        state.choose(2026, month);
        EXPECT_FALSE(state.canConfirm()) << month;
        EXPECT_FALSE(state.confirm()) << month;
    }
    state.choose(2025, 12);

    ASSERT_TRUE(state.confirm());
    ASSERT_EQ(done.size(), 1);
    EXPECT_EQ(entries(), 1);
    ASSERT_TRUE(service->depreciationRunHelper->findRunForMonth(2025, 12));
    EXPECT_DOUBLE_EQ(service->depreciationRunHelper->findRunForMonth(2025, 12)->totalAmount, 1500);

    // Opened again on the month: the notice names the user, Confirm is off, nothing posts twice.
    DepreciationRunState again;
    open(again, DateTime::fromCivil(2026, 1, 15));
    EXPECT_TRUE(again.alreadyPosted().contains(mona.name));
    EXPECT_TRUE(again.alreadyPosted().contains(QStringLiteral("-")));
    EXPECT_FALSE(again.canConfirm());
    EXPECT_FALSE(again.confirm());
    EXPECT_EQ(entries(), 1);
}

// A month run before an asset was added stays open for that asset. The screen opens on the month
// due (the earliest an asset still waits for), lists the asset with the months it waits for,
// Confirm posts it alone, and once no asset is due the month reads as posted.
TEST_F(DepreciationRunScreen, AMonthRunForSomeAssetsStaysOpenForTheOthers) {
    logIn();
    asset(12000, DateTime::fromCivil(2025, 11, 10));  // its months start in December
    service->depreciationRunHelper->runDepreciation(2025, 12, QStringLiteral("u1"), QStringLiteral("Mona"));
    asset(6000, DateTime::fromCivil(2025, 10, 1));  // its months start in November
    struct Step {
        int month;
        const char* due;
    };
    for (const Step& step : {Step{11, "2025-11"}, Step{12, "2025-12"}}) {
        DepreciationRunState state;
        open(state, DateTime::fromCivil(2026, 1, 15));
        EXPECT_EQ(state.year(), 2025);
        EXPECT_EQ(state.month(), step.month);
        ASSERT_EQ(state.rows().size(), 1);
        EXPECT_EQ(state.rows()[0].toMap()[QStringLiteral("due")].toString(), QLatin1String(step.due));
        EXPECT_EQ(state.rows()[0].toMap()[QStringLiteral("amount")].toString(), QStringLiteral("500.00"));
        EXPECT_TRUE(state.alreadyPosted().isEmpty());
        ASSERT_TRUE(state.canConfirm());
        ASSERT_TRUE(state.confirm());
    }
    EXPECT_EQ(entries(), 3);

    DepreciationRunState again;
    open(again, DateTime::fromCivil(2026, 1, 15));
    EXPECT_EQ(again.month(), 12);  // nothing due: the month before today
    EXPECT_TRUE(again.rows().isEmpty());
    EXPECT_FALSE(again.alreadyPosted().isEmpty());
    EXPECT_FALSE(again.canConfirm());
}

TEST_F(DepreciationRunScreen, NeedsASignedInUserHoldingSuppliers) {
    asset(12000, DateTime::fromCivil(2025, 6, 10));
    User clerk = makeUser(QStringLiteral("clerk"), QStringLiteral("Clerk"));
    clerk.roles = {QStringLiteral("sales")};
    provider.setUser(*service->userHelper->createUser(clerk));
    DepreciationRunState state;
    open(state, DateTime::fromCivil(2026, 1, 15));
    ASSERT_TRUE(state.canConfirm());
    EXPECT_FALSE(state.confirm());
    EXPECT_FALSE(state.error().isEmpty());
    EXPECT_EQ(entries(), 0);
}

TEST_F(DepreciationRunScreen, TheEngineRefusesAFutureMonth) {
    asset(12000, DateTime::fromCivil(2025, 6, 10));
    const DateTime today = DateTime::now().toLocal();
    const int year = today.month() == 12 ? today.year() + 1 : today.year(), month = today.month() % 12 + 1;
    EXPECT_THROW(service->depreciationRunHelper->runDepreciation(year, month, QStringLiteral("u"), QStringLiteral("U")),
                 DepreciationStateError);
    EXPECT_EQ(entries(), 0);
}

}  // namespace
}  // namespace korvi::test
