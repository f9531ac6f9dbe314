// "/finance-reports" in a real window, in Arabic and English: it opens on the income statement's
// document, the trial balance and the cost-centre table are reached from the sidebar, a range is
// picked in the dialog, and leaving a tab and returning starts its page again.
#include "korvi_shared/l10n/bidi_isolate.h"
#include "korvi_shared/l10n/locale_controller.h"
#include "tests/finance_reports/finance_reports_world.h"
#include "tests/support/calendar_pick.h"

namespace korvi::test {
namespace {

class FinanceReportsViewTest : public ::testing::TestWithParam<const char*>, public FinanceReportsWorld {
protected:
    FinanceReportsViewTest() : FinanceReportsWorld(GetParam()) {}
    void SetUp() override { setUpWorld(); }
};

TEST_P(FinanceReportsViewTest, OpensOnTheIncomeStatementAndReachesTheOtherPages) {
    ASSERT_TRUE(kit.load(QUrl(QStringLiteral("qrc:/korvi_pos/screens/finance/FinanceReportsScreen.qml"))));
    ASSERT_TRUE(loaded("incomeStatementPage"));
    StatementFrameState* income = statementOf("incomeStatementPage");
    EXPECT_GE(income->pageCount(), 1);
    EXPECT_DOUBLE_EQ(income->result().total, 100 - 150);
    EXPECT_TRUE(kit.item(QStringLiteral("financeToolbar"))->isVisible());
    // Every tab's name reads whole in the sidebar (the Arabic statement of changes in equity is long).
    for (int tab = 0; kit.item(QStringLiteral("navLabel_%1").arg(tab)); ++tab)
        EXPECT_FALSE(kit.item(QStringLiteral("navLabel_%1").arg(tab))->property("truncated").toBool())
            << kit.item(QStringLiteral("navLabel_%1").arg(tab))->property("text").toString().toStdString();
    // The date chip in the interface's language.
    EXPECT_EQ(kit.item(QStringLiteral("financeToolbar"))->property("rangeLabel").toString(),
              kit.locale().s().periodFromTo(isolateLeftToRight(income->firstDayText()), isolateLeftToRight(income->lastDayText())));

    // A range in the calendar: yesterday's entries drop out of a range that ended before them.
    ASSERT_TRUE(kit.click(QStringLiteral("datePill")));
    const QDate day = QDate::currentDate().addDays(-30);
    ASSERT_TRUE(pickInCalendar(kit, QStringLiteral("statementRangePicker"), day, day));
    ASSERT_TRUE(ViewKit::waitFor([&] { return !income->loading() && income->result().total == 0; }, 15000));
    EXPECT_EQ(income->firstDayText(), day.toString(Qt::ISODate));
    EXPECT_EQ(income->lastDayText(), day.toString(Qt::ISODate));

    chooseTab(2);  // trial balance
    ASSERT_TRUE(loaded("accountsBalancesPage"));
    EXPECT_DOUBLE_EQ(statementOf("accountsBalancesPage")->result().total, 150);  // the debit total
    chooseTab(6);  // cost centres
    ASSERT_TRUE(loaded("costCenterBalancesPage"));
    EXPECT_TRUE(kit.item(QStringLiteral("costCenterTable"))->isVisible());

    // Back to the income statement: a new page on the default range.
    chooseTab(0);
    ASSERT_TRUE(loaded("incomeStatementPage"));
    EXPECT_NE(statementOf("incomeStatementPage")->firstDayText(), day.toString(Qt::ISODate));
    EXPECT_TRUE(kit.warnings().isEmpty()) << kit.warnings().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, FinanceReportsViewTest, ::testing::Values("ar", "en"));

}  // namespace
}  // namespace korvi::test
