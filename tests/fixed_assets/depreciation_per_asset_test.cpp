// Depreciation runs per asset and month: a month run for some assets stays open for an asset
// added later, runs in either order post what each asset's own plan holds, a disposal takes the
// book value of that plan up to its day, and no entry is dated before the shop's open period.
#include "korvi_shared/fixed_assets/asset_disposal.h"
#include "korvi_shared/fixed_assets/depreciation_run_helper.h"
#include "korvi_shared/ledger/financial_period_helper.h"
#include "korvi_shared/fixed_assets/fixed_asset_helper.h"
#include "korvi_shared/ledger/financial_period_database.h"
#include "korvi_shared/utils/money.h"
#include "tests/ledger/accounting_fixture.h"

namespace korvi::test {
namespace {

class DepreciationPerAsset : public AccountingFixture {
protected:
    // Months counted from January of year 0, from the present month back.
    static int monthsAgo(int n) {
        const DateTime today = DateTime::now().toLocal();
        return today.year() * 12 + today.month() - 1 - n;
    }
    static QString ym(int m) { return QStringLiteral("%1-%2").arg(m / 12).arg(m % 12 + 1, 2, 10, QLatin1Char('0')); }

    // Bought on the first day of the month `m`: its plan starts the month after.
    FixedAsset asset(const QString& name, double cost, qint64 life, int m, double salvage = 0) {
        FixedAsset a;
        a.name = name;
        a.category = QStringLiteral("Kitchen");
        a.acquisitionDate = DateTime::fromCivil(m / 12, m % 12 + 1, 1);
        a.acquisitionCost = cost;
        a.salvageValue = salvage;
        a.usefulLifeMonths = life;
        a.assetAccountId = idOf("1101");
        a.accumDeprAccountId = idOf("126");
        a.deprExpenseAccountId = idOf("5112");
        return *service->fixedAssetHelper->createFixedAsset(a);
    }
    DepreciationRun run(int m) {
        return service->depreciationRunHelper->runDepreciation(m / 12, m % 12 + 1, QStringLiteral("u1"), QStringLiteral("Mona"));
    }
    double accumulated(const FixedAsset& a) { return service->fixedAssetHelper->findFixedAsset(*a.id)->accumulatedDepreciation; }
    // Each asset's amount in the run's entry, by the asset named in the lines' notes.
    std::map<QString, double> chargesOf(const DepreciationRun& r) {
        std::map<QString, double> out;
        for (const JournalEntryLine& l : journal().loadLinesFor(r.journalEntryId))
            if (l.debit > 0) out[l.note.value_or(QString())] += l.debit;
        return out;
    }
    JournalEntry scrap(const FixedAsset& a, const DateTime& date = DateTime::now()) {
        DisposalRequest request;
        request.assetId = *a.id;
        request.mode = DisposalMode::scrap;
        request.date = date;
        request.accounts = {byNo("1101"), byNo("126"), byNo("4101"), byNo("5111"), std::nullopt};
        request.userId = QStringLiteral("u1");
        request.userName = QStringLiteral("Mona");
        return disposeFixedAsset(*service, request);
    }
    // In cents: Σ (credit − debit) over every line on the account.
    qint64 creditsOn(const char* accountNo) {
        return money::toCents(db().queryValue("SELECT COALESCE(SUM(credit - debit), 0) FROM journal_entry_lines WHERE accountNo = ?",
                                              Json::array({accountNo}))
                                  .get<double>());
    }
    using Line = std::tuple<std::string, double, double>;
    std::vector<Line> linesOf(const JournalEntry& e) {
        std::vector<Line> out;
        for (const JournalEntryLine& l : journal().loadLinesFor(*e.id)) out.emplace_back(l.accountNo.toStdString(), l.debit, l.credit);
        return out;
    }
};

// An oven (1,200 over 12 months) has its month run; a fryer (600 over 6) bought before that
// month is added afterwards. The month stays open for the fryer, and the two months are run in
// either order: every entry holds each asset's own planned charge, once.
TEST_F(DepreciationPerAsset, AMonthRunForOneAssetStaysOpenForAnAssetAddedLater) {
    for (const bool laterFirst : {true, false}) {
        SCOPED_TRACE(laterFirst ? "later month first" : "earlier month first");
        db().execute("DELETE FROM fixed_assets");
        db().execute("DELETE FROM depreciation_runs");
        const int early = monthsAgo(3), late = monthsAgo(2);
        const FixedAsset oven = asset(QStringLiteral("Oven"), 1200, 12, monthsAgo(5));
        const DepreciationRun ovenOnly = run(late);
        EXPECT_EQ(chargesOf(ovenOnly), (std::map<QString, double>{{*oven.id, 100}}));

        const FixedAsset fryer = asset(QStringLiteral("Fryer"), 600, 6, monthsAgo(4));
        const auto preview = service->depreciationRunHelper->previewRun(late / 12, late % 12 + 1);
        ASSERT_EQ(preview.size(), 1u) << "the month stays open for the fryer only";
        EXPECT_EQ(preview[0].asset.id, fryer.id);
        EXPECT_EQ(preview[0].dueMonths, (QStringList{ym(early), ym(late)}));

        const std::vector<int> order = laterFirst ? std::vector<int>{late, early} : std::vector<int>{early, late};
        std::map<int, DepreciationRun> runs;
        for (int m : order) runs[m] = run(m);
        EXPECT_EQ(chargesOf(runs[late]), (std::map<QString, double>{{*fryer.id, 100}}));
        EXPECT_EQ(chargesOf(runs[early]), (std::map<QString, double>{{*oven.id, 100}, {*fryer.id, 100}}));
        EXPECT_DOUBLE_EQ(accumulated(oven), 200);
        EXPECT_DOUBLE_EQ(accumulated(fryer), 200);
        for (int m : {early, late}) {
            EXPECT_TRUE(service->depreciationRunHelper->isMonthRunFor(*oven.id, m / 12, m % 12 + 1)) << ym(m).toStdString();
            EXPECT_TRUE(service->depreciationRunHelper->isMonthRunFor(*fryer.id, m / 12, m % 12 + 1)) << ym(m).toStdString();
        }
        // Nothing is due in either month any more: running one again posts nothing.
        const qint64 entries = count("SELECT COUNT(*) FROM journal_entries WHERE type = 'depreciation'");
        EXPECT_EQ(run(late).id, runs[late].id);
        EXPECT_EQ(count("SELECT COUNT(*) FROM journal_entries WHERE type = 'depreciation'"), entries);
    }
}

// Each asset's disposal takes the book value its own plan gives up to the disposal: a month still
// waiting for that asset's run is asked for first, whatever was run for the other asset.
TEST_F(DepreciationPerAsset, EachDisposalTakesItsOwnPlansBookValue) {
    const FixedAsset oven = asset(QStringLiteral("Oven"), 1200, 12, monthsAgo(4));
    run(monthsAgo(2));
    const FixedAsset fryer = asset(QStringLiteral("Fryer"), 600, 6, monthsAgo(3));
    run(monthsAgo(1));  // both assets

    // The fryer still waits for its first month, which the oven's run did not cover.
    try {
        scrap(fryer);
        FAIL() << "the fryer's month before was not run";
    } catch (const AssetDisposalError& e) {
        EXPECT_EQ(e.reason(), AssetDisposalError::Reason::depreciationDue);
        EXPECT_EQ(e.months(), QStringList{ym(monthsAgo(2))});
    }
    run(monthsAgo(2));
    EXPECT_EQ(linesOf(scrap(fryer)), (std::vector<Line>{{"126", 200, 0}, {"5111", 400, 0}, {"1101", 0, 600}}));

    try {
        scrap(oven);
        FAIL() << "the oven's first month was not run";
    } catch (const AssetDisposalError& e) {
        EXPECT_EQ(e.months(), QStringList{ym(monthsAgo(3))});
    }
    run(monthsAgo(3));
    EXPECT_EQ(linesOf(scrap(oven)), (std::vector<Line>{{"126", 300, 0}, {"5111", 900, 0}, {"1101", 0, 1200}}));
}

// With the shop's first period starting last month, an earlier month's depreciation is posted on
// the period's first day, its note naming the month; the period's expenses then are the ledger's.
TEST_F(DepreciationPerAsset, MonthsBeforeTheFirstPeriodArePostedOnItsFirstDay) {
    const int start = monthsAgo(1);
    const PeriodBounds bounds = FinancialPeriodDatabase::periodStartingIn(DateTime::fromCivil(start / 12, start % 12 + 1, 1), 2);
    FinancialPeriod period = FinancialPeriodDatabase::createPeriod(bounds.endDate, false, {}, bounds.startDate);
    period.id = service->financialPeriodHelper->insertFinancialPeriod(period);

    asset(QStringLiteral("Oven"), 1200, 12, monthsAgo(4));
    const auto before = journal().findJournalEntry(run(monthsAgo(2)).journalEntryId);
    const auto inside = journal().findJournalEntry(run(monthsAgo(1)).journalEntryId);
    EXPECT_TRUE(before->date.sameAs(bounds.startDate));
    EXPECT_EQ(before->note, QStringLiteral("Depreciation of %1, posted in the open period").arg(ym(monthsAgo(2))));
    EXPECT_TRUE(inside->date.sameAs(lastDayOfMonth(start / 12, start % 12 + 1)));
    EXPECT_EQ(inside->note, QStringLiteral("Monthly depreciation %1").arg(ym(start)));

    const PeriodTotals totals = service->financialPeriodHelper->computePeriodTotals(period);
    EXPECT_DOUBLE_EQ(totals.at(QStringLiteral("expenses")),
                     db().queryValue("SELECT SUM(debit - credit) FROM journal_entry_lines WHERE accountNo = '5112'").get<double>());
    EXPECT_DOUBLE_EQ(totals.at(QStringLiteral("expenses")), 200);
}

// Each month is rounded to the cent once and the last takes what is left: the runs add up to
// cost − salvage exactly, and the asset's record equals the ledger.
TEST_F(DepreciationPerAsset, TwelveMonthsAddUpToCostLessSalvageToTheCent) {
    struct Case {
        double cost, salvage;
        double first, last;  // the first and the last month's charge
    };
    const Case cases[] = {
        {1234.50, 0, 102.88, 102.82},  // 102.875 a month: rounded up, the last month takes less
        {1000, 0, 83.33, 83.37},       // 83.333…: rounded down, the last month takes more
        {999.99, 100, 75.00, 74.99},   // 74.999…: the last month a cent less
    };
    const int january2020 = 2020 * 12;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cost);
        const qint64 before = creditsOn("126");
        const FixedAsset a = asset(QStringLiteral("Espresso machine"), c.cost, 12, january2020, c.salvage);
        const auto plan = DepreciationRunHelper::plannedSchedule(a);
        ASSERT_EQ(plan.size(), 12u);
        EXPECT_DOUBLE_EQ(plan.front().charge, c.first);
        EXPECT_DOUBLE_EQ(plan.back().charge, c.last);
        EXPECT_DOUBLE_EQ(plan.back().bookValue, c.salvage);
        qint64 runTotals = 0;
        for (const DepreciationScheduleRow& month : plan) {
            const DepreciationRun r = service->depreciationRunHelper->runDepreciation(month.year, month.month, QStringLiteral("u1"), QStringLiteral("Mona"));
            EXPECT_EQ(money::toCents(r.totalAmount), money::toCents(month.charge)) << month.month;
            runTotals += money::toCents(r.totalAmount);
        }
        const qint64 base = money::toCents(c.cost) - money::toCents(c.salvage);
        EXPECT_EQ(runTotals, base);
        EXPECT_EQ(creditsOn("126") - before, base);
        EXPECT_EQ(money::toCents(accumulated(a)), base) << "the record equals the ledger";
        db().execute("DELETE FROM fixed_assets");
    }
}

// A run's total is the sum of the lines it posts, each already in cents.
TEST_F(DepreciationPerAsset, ARunsTotalIsWhatItPosts) {
    for (int i = 0; i < 7; ++i) asset(QStringLiteral("Chair"), 1234.50, 12, 2020 * 12);
    const auto preview = service->depreciationRunHelper->previewRun(2020, 2);
    ASSERT_EQ(preview.size(), 7u);
    qint64 shown = 0;
    for (const auto& row : preview) shown += money::toCents(row.amount);
    const DepreciationRun r = run(2020 * 12 + 1);
    qint64 posted = 0;
    for (const JournalEntryLine& l : journal().loadLinesFor(r.journalEntryId)) posted += money::toCents(l.debit);
    EXPECT_EQ(posted, 7 * 10288);
    EXPECT_EQ(money::toCents(r.totalAmount), posted);
    EXPECT_EQ(shown, posted);
}

// Disposed on the 10th of a month already run: that month is taken back with the disposal, and
// the book value is the one at its date. Disposed in the month it was bought: no line of 0.00.
TEST_F(DepreciationPerAsset, ADisposalTakesBackAMonthRunAfterItsDate) {
    const FixedAsset a = asset(QStringLiteral("Espresso machine"), 1234.50, 12, 2020 * 12);
    run(2020 * 12 + 1);
    run(2020 * 12 + 2);
    EXPECT_DOUBLE_EQ(accumulatedDepreciationAt(db(), *service->fixedAssetHelper->findFixedAsset(*a.id), DateTime::fromCivil(2020, 3, 10)),
                     102.88);
    EXPECT_EQ(linesOf(scrap(a, DateTime::fromCivil(2020, 3, 10, 12))),
              (std::vector<Line>{{"126", 205.76, 0}, {"5111", 1131.62, 0}, {"1101", 0, 1234.50}, {"5112", 0, 102.88}}));
    EXPECT_EQ(creditsOn("126"), 0) << "nothing stays on the accumulated depreciation";
    EXPECT_EQ(-creditsOn("5112"), 10288) << "only the month before the disposal is an expense";
    EXPECT_EQ(money::toCents(accumulated(a)), 10288);

    const FixedAsset fresh = asset(QStringLiteral("Kettle"), 500, 12, 2020 * 12 + 5);
    EXPECT_EQ(linesOf(scrap(fresh, DateTime::fromCivil(2020, 6, 20))), (std::vector<Line>{{"5111", 500, 0}, {"1101", 0, 500}}));
}

// A month runs once it has ended, or on its last day; the month due is the earliest not run.
TEST_F(DepreciationPerAsset, AMonthRunsOnceItHasEndedAndTheMonthDueIsTheEarliest) {
    struct Case {
        int year, month;
        DateTime now;
        bool runnable;
    };
    const Case cases[] = {
        {2026, 12, DateTime::fromCivil(2026, 12, 2, 9), false},   {2026, 12, DateTime::fromCivil(2026, 12, 30, 23), false},
        {2026, 12, DateTime::fromCivil(2026, 12, 31, 8), true},   {2026, 11, DateTime::fromCivil(2026, 12, 1, 0), true},
        {2027, 1, DateTime::fromCivil(2026, 12, 31, 8), false},   {2024, 2, DateTime::fromCivil(2024, 2, 29, 10), true},
    };
    for (const Case& c : cases) EXPECT_EQ(DepreciationRunHelper::isMonthRunnable(c.year, c.month, c.now), c.runnable) << c.now.toIso();

    const DateTime today = DateTime::now().toLocal();
    const bool lastDay = DepreciationRunHelper::isMonthRunnable(today.year(), today.month(), today);
    const FixedAsset a = asset(QStringLiteral("Oven"), 1200, 12, monthsAgo(4));
    EXPECT_EQ(service->depreciationRunHelper->firstMonthDue(today), (std::pair<int, int>{monthsAgo(3) / 12, monthsAgo(3) % 12 + 1}));
    for (int m : {3, 2, 1}) run(monthsAgo(m));
    if (lastDay) GTEST_SKIP() << "today ends its month";
    EXPECT_FALSE(service->depreciationRunHelper->firstMonthDue(today)) << "this month has not ended";
    EXPECT_THROW(run(monthsAgo(0)), DepreciationStateError);
    (void)a;
}

// Dated in a month before the open period, the disposal is posted on its first day with its
// date in the note, and the month run after that date is taken back.
TEST_F(DepreciationPerAsset, ADisposalBeforeTheOpenPeriodNamesItsDate) {
    const int start = monthsAgo(1);
    const PeriodBounds bounds = FinancialPeriodDatabase::periodStartingIn(DateTime::fromCivil(start / 12, start % 12 + 1, 1), 2);
    FinancialPeriod period = FinancialPeriodDatabase::createPeriod(bounds.endDate, false, {}, bounds.startDate);
    period.id = service->financialPeriodHelper->insertFinancialPeriod(period);
    const FixedAsset a = asset(QStringLiteral("Oven"), 1200, 12, monthsAgo(4));
    for (int m : {3, 2}) run(monthsAgo(m));
    const int m = monthsAgo(2);
    const JournalEntry posted = scrap(a, DateTime::fromCivil(m / 12, m % 12 + 1, 10));
    const auto stored = journal().findJournalEntry(*posted.id);
    EXPECT_TRUE(stored->date.sameAs(bounds.startDate));
    EXPECT_EQ(stored->note, QStringLiteral("Disposal of Oven on %1-10, posted in the open period").arg(ym(m)));
    EXPECT_EQ(linesOf(posted), (std::vector<Line>{{"126", 200, 0}, {"5111", 1100, 0}, {"1101", 0, 1200}, {"5112", 0, 100}}));
}

}  // namespace
}  // namespace korvi::test
