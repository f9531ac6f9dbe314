/*
 * Runs period closing end to end on the accounting fixture's service. The fixture makes one period
 * for May 2024, and the tests then move a fake clock, post journal entries, close periods and read
 * the rows back from storage. The clock belongs to the period helper and keeps its last setting,
 * so a test has to move it past the end of a period before a close can succeed. The copy of the
 * period held by the fixture is a snapshot: after a close, the new state comes from reading the
 * row again.
 */
#include "tests/ledger/accounting_fixture.h"
#include "tests/support/interface_language.h"

#include "korvi_shared/device/device_helper.h"
#include "korvi_shared/ledger/financial_period_helper.h"
#include "korvi_shared/ledger/chart_of_accounts.h"
#include "korvi_shared/ledger/financial_period_database.h"

namespace korvi::test {
namespace {

class PeriodClose : public AccountingFixture {
protected:
    // The device setting and the clock go in before the default period is created. With closeEvery
    // at 1 and the clock on 16 May, the period ends on 31 May, which the closes below rely on.
    void SetUp() override {
        AccountingFixture::SetUp();
        Device d = *service->deviceHelper->getDevice();
        d.closeEvery = 1;
        service->deviceHelper->updateDevice(d);
        at(DateTime::fromCivil(2024, 5, 16));
        may = periods().createDefaultFinancialPeriod();
    }
    FinancialPeriodHelper& periods() { return *service->financialPeriodHelper; }
    void at(const DateTime& now) {
        // The lambda copies the date, so the clock stays valid after the caller's temporary is
        // gone.
        periods().setClock([now] { return now; });
    }
    // ASSERT_TRUE returns from this helper, not from the test that called it. After a refused post
    // the test runs on, and its later figures fail too.
    void post(std::initializer_list<Amount> amounts, const DateTime& date) {
        ASSERT_TRUE(journal().createJournalEntry(entry(amounts, service->getCurrentJournalEntryNo(), date)));
    }
    FinancialPeriod stored(const FinancialPeriod& p) { return *periods().getFinancialPeriodById(*p.id); }

    FinancialPeriod may;
};

TEST_F(PeriodClose, LastDayMustHaveEndedBeforeClosing) {
    struct Case {
        DateTime now;
        bool refused;
    };
    // The last day counts whole: one second before midnight on 31 May is still refused, and the
    // first moment of 1 June is accepted.
    const Case cases[] = {
        {DateTime::fromCivil(2024, 5, 20), true},
        {DateTime::fromCivil(2024, 5, 31), true},
        {DateTime::fromCivil(2024, 5, 31, 23, 59, 59), true},
        {DateTime::fromCivil(2024, 6, 1), false},
        {DateTime::fromCivil(2024, 7, 3), false},
    };
    // The check below looks for the Arabic wording, so the interface language is fixed for the
    // length of the test.
    const test::InterfaceLanguage arabic(QStringLiteral("ar"));
    for (const auto& c : cases) {
        at(c.now);
        const auto errors = periods().validatePeriodForClosing(may).errors;
        EXPECT_EQ(errors.contains(QStringLiteral("لا يمكن إغلاق فترة مستقبلية")), c.refused) << c.now.toIso();
    }
}

TEST_F(PeriodClose, EndingInventoryIsReadStrictly) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // Outer spaces are ignored, but a decimal comma, a negative, an infinite or an overflowing
    // number (1e999) gives no value. Empty text also gives no value, which keeps it apart from a
    // typed 0.
    const Case cases[] = {
        {"0", 0.0},       {" 1250.5 ", 1250.5}, {"12", 12.0},          {"-1", std::nullopt},
        {"abc", std::nullopt}, {"1e999", std::nullopt}, {"nan", std::nullopt}, {"inf", std::nullopt},
        {"1,5", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FinancialPeriodHelper::parseEndingInventory(QString::fromUtf8(c.text)), c.value) << c.text;
    }
}

TEST_F(PeriodClose, CloseStoresOptionsOpensNextAndKeepsNumbering) {
    post({{"12101", 100, 0}, {"421", 0, 100}}, DateTime::fromCivil(2024, 5, 10));
    // Read after the first post and before the second, so the last check of this test can tell how
    // many numbers were used in between.
    const QString counter = storedCounter();
    at(DateTime::fromCivil(2024, 6, 3));
    // Posted after the page computed its figures, still dated in May: the close counts it.
    post({{"512", 30, 0}, {"12101", 0, 30}}, DateTime::fromCivil(2024, 5, 31, 22));

    PeriodCloseOptions options;
    options.setInventory = true;
    options.endingInventoryValue = 750;
    options.endingInventoryNote = QStringLiteral("Counted on the 31st");
    options.isYearEnd = true;
    options.notes = QStringLiteral("  Closed after audit ");
    const PeriodCloseResult result = periods().closePeriod(*may.id, QStringLiteral("admin"), options);

    const FinancialPeriod closed = stored(may);
    EXPECT_EQ(closed.status, "closed");
    EXPECT_EQ(closed.closedBy, "admin");
    // 421 was credited 100 and 512 debited 30, so net income is 100 - 30 = 70. Account 12101 took
    // 100 in and 30 out, which leaves the same 70 as assets.
    EXPECT_DOUBLE_EQ(closed.totalRevenue, 100);
    EXPECT_DOUBLE_EQ(closed.totalExpenses, 30);
    EXPECT_DOUBLE_EQ(closed.netIncome, 70);
    EXPECT_DOUBLE_EQ(closed.totalAssets, 70);
    EXPECT_EQ(closed.endingInventoryValue, 750.0);
    EXPECT_EQ(closed.endingInventoryNote, "Counted on the 31st");
    EXPECT_TRUE(closed.isYearEnd);
    EXPECT_EQ(closed.notes, "Closed after audit");
    ASSERT_TRUE(result.next);
    EXPECT_TRUE(result.next->startDate.sameAs(DateTime::fromCivil(2024, 6, 1)));
    EXPECT_EQ(result.next->status, "open");
    EXPECT_EQ(result.next->openingBalances, closed.closingBalances);
    // The device takes the end date of the newly opened period, not that of the period just
    // closed.
    EXPECT_TRUE(service->deviceHelper->getDevice()->lastClosing.sameAs(result.next->endDate));
    // One number was used, by the second post; the close takes none. The expected text is padded
    // to nine digits, so 000000005 would become 000000006.
    EXPECT_EQ(storedCounter(), QString("%1").arg(counter.toLongLong() + 1, 9, 10, QLatin1Char('0')));
}

TEST_F(PeriodClose, SecondPeriodCountsOnlyItsOwnRevenue) {
    post({{"12101", 100, 0}, {"421", 0, 100}}, DateTime::fromCivil(2024, 5, 10));
    at(DateTime::fromCivil(2024, 6, 3));
    const auto june = periods().closePeriod(*may.id, QStringLiteral("admin"), {}).next;
    ASSERT_TRUE(june);
    post({{"12101", 40, 0}, {"421", 0, 40}}, DateTime::fromCivil(2024, 6, 12));
    at(DateTime::fromCivil(2024, 7, 1));
    // Totals can be computed while June is still open. The result is 40 and not 140, because May's
    // revenue already sits in June's opening balances.
    const auto live = periods().computePeriodTotals(*june);
    EXPECT_DOUBLE_EQ(live.at("revenue"), 40);
    PeriodCloseOptions noNext;
    noNext.createNext = false;
    const auto result = periods().closePeriod(*june->id, QStringLiteral("admin"), noNext);
    EXPECT_FALSE(result.next);
    EXPECT_DOUBLE_EQ(result.closed.totalRevenue, 40);
    EXPECT_DOUBLE_EQ(result.closed.netIncome, 40);
    // Assets and closing balances run on from period to period, 100 + 40 = 140, while revenue is
    // the movement within June, 140 - 100 = 40.
    EXPECT_DOUBLE_EQ(result.closed.totalAssets, 140);
    EXPECT_DOUBLE_EQ(result.closed.closingBalances.at("421"), 140);
    EXPECT_EQ(periods().getAllFinancialPeriods().size(), 2u);
}

TEST_F(PeriodClose, RefusedCloseWritesNothing) {
    struct Case {
        const char* what;
        DateTime now;
        QString closedBy;
    };
    // Each case breaks one condition: the first has a user but closes too early, the second has a
    // valid date but a null user name.
    const Case cases[] = {
        {"last day not over", DateTime::fromCivil(2024, 5, 31, 20), QStringLiteral("admin")},
        {"nobody signed in", DateTime::fromCivil(2024, 6, 3), QString()},
    };
    // These values differ from those of the untouched period, so a close that saved its options
    // before refusing would show up in the row.
    PeriodCloseOptions options;
    options.setInventory = true;
    options.endingInventoryValue = 5;
    options.isYearEnd = true;
    for (const auto& c : cases) {
        at(c.now);
        EXPECT_ANY_THROW(periods().closePeriod(*may.id, c.closedBy, options)) << c.what;
        const FinancialPeriod p = stored(may);
        EXPECT_EQ(p.status, "open") << c.what;
        EXPECT_FALSE(p.endingInventoryValue) << c.what;
        EXPECT_FALSE(p.isYearEnd) << c.what;
        EXPECT_EQ(periods().getAllFinancialPeriods().size(), 1u) << c.what;
    }
    // A second close of the same period is refused and leaves the first close as it was.
    at(DateTime::fromCivil(2024, 6, 3));
    periods().closePeriod(*may.id, QStringLiteral("admin"), {});
    EXPECT_ANY_THROW(periods().closePeriod(*may.id, QStringLiteral("other"), {}));
    EXPECT_EQ(stored(may).closedBy, "admin");
    EXPECT_EQ(periods().getAllFinancialPeriods().size(), 2u);
}

TEST_F(PeriodClose, EmptyInventoryInputsKeepStoredValues) {
    FinancialPeriod p = stored(may);
    p.endingInventoryValue = 90;
    p.endingInventoryNote = QStringLiteral("earlier");
    periods().updateFinancialPeriod(p);
    at(DateTime::fromCivil(2024, 6, 3));
    // setInventory is left alone here, so the close must keep the stored 90 and its note instead
    // of clearing them.
    PeriodCloseOptions keep;
    keep.createNext = false;
    periods().closePeriod(*may.id, QStringLiteral("admin"), keep);
    EXPECT_EQ(stored(may).endingInventoryValue, 90.0);
    EXPECT_EQ(stored(may).endingInventoryNote, "earlier");
}

TEST_F(PeriodClose, TotalsNestByParentLinksNotNumbers) {
    // "4210" hangs under "42", not under "421": prefix nesting would drop it.
    Account other = accountFromSeed({"4210", "Other income", "creditor", "profits_and_losses", false, false, "42"});
    service->accountHelper->createAccount(other);
    // The opening map passed below is empty, so these closing figures count in full: revenue 40 +
    // 5 = 45, net income 45 - 10 = 35.
    const FinancialPeriod::BalanceMap closing = {{"421", 40}, {"4210", 5}, {"5", 10}, {"12101", 45}};
    const auto totals = periods().totalsOf({}, closing);
    EXPECT_DOUBLE_EQ(totals.at("revenue"), 45);
    EXPECT_DOUBLE_EQ(totals.at("netIncome"), 35);
    EXPECT_DOUBLE_EQ(totals.at("assets"), 45);
    // A number the chart lacks counts on its own.
    EXPECT_DOUBLE_EQ(periods().totalsOf({}, {{"299", 7}, {"2", 3}}).at("liabilities"), 10);
}

// Monthly closes: December is a month like the others, not the fiscal year, and a day before
// the books' first period is refused as such, not as a day of that period.
TEST_F(PeriodClose, MonthlyDecemberIsAMonthAndDaysBeforeTheBooksAreNamedSo) {
    const test::InterfaceLanguage english(QStringLiteral("en"));
    FinancialPeriod current = may;
    // Seven closes, each on the 2nd of the following month, take the chain from May to an open
    // December.
    for (int month = 6; month <= 12; ++month) {
        at(DateTime::fromCivil(2024, month, 2));
        current = *periods().closePeriod(*current.id, QStringLiteral("admin"), {}).next;
    }
    EXPECT_TRUE(current.startDate.sameAs(DateTime::fromCivil(2024, 12, 1)));
    EXPECT_FALSE(current.isYearEnd);
    EXPECT_EQ(FinancialPeriodDatabase::displayName(current), QStringLiteral("December 2024"));

    // May is read again because the fixture's copy still says open.
    const FinancialPeriod first = stored(may);
    struct Case {
        DateTime date;
        const char* says;
    };
    const Case cases[] = {
        {DateTime::fromCivil(2024, 5, 20), "falls in the closed period"},
        {DateTime::fromCivil(2024, 4, 15), "comes before the books' first period"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(FinancialPeriodHelper::closedPeriodRefusal(c.date, first).contains(QLatin1String(c.says))) << c.says;
    }
}

}  // namespace
}  // namespace korvi::test
