// The ledger's summed figures: range movements settled at the two boundary days, the roll-up
// through the chart, and balances as at an instant.
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/ledger/account_helper.h"
#include "korvi_shared/ledger/ledger_totals.h"
#include "tests/ledger/accounting_fixture.h"

#include <gtest/gtest.h>

namespace korvi::test {
namespace {

class LedgerTotalsTest : public AccountingFixture {
protected:
    LedgerTotals totals() { return LedgerTotals(db()); }
    void post(const DateTime& date, double amount, const char* debitNo = "12101", const char* creditNo = "31") {
        ASSERT_TRUE(journal().createJournalEntry(entry({{debitNo, amount, 0}, {creditNo, 0, amount}}, QString(), date)));
    }
};

DateTime local(int y, int m, int d, int h = 0, int min = 0) { return DateTime::fromCivil(y, m, d, h, min); }
DateTime utc(int y, int m, int d, int h = 0, int min = 0) { return DateTime::fromCivil(y, m, d, h, min, 0, 0, true); }

TEST_F(LedgerTotalsTest, BoundaryDaysAreSettledByInstantForLocalAndUtcTexts) {
    ZoneScope zone;  // UTC+3
    struct Case {
        DateTime date;
        bool inside;
    };
    // Range [2025-01-01 00:00, 2026-03-11 00:00) local.
    const Case cases[] = {
        {local(2025, 1, 1, 8), true},        {local(2026, 3, 10, 23, 30), true},
        {utc(2024, 12, 31, 21, 30), true},   // 00:30 local on the first day
        {utc(2024, 12, 31, 20, 30), false},  // 23:30 local the day before
        {local(2024, 12, 31, 23, 59), false}, {utc(2026, 3, 10, 20, 30), true},  // 23:30 local, last day
        {utc(2026, 3, 10, 21, 30), false},   // 00:30 local the day after
        {local(2026, 3, 11), false},         {local(2025, 7, 1, 12), true},
        {utc(2025, 7, 1, 12), true},         {local(2026, 3, 9, 12), true},
        {local(2025, 1, 2, 1), true},
    };
    double expected = 0, amount = 1;
    for (const Case& c : cases) {
        post(c.date, amount);
        if (c.inside) expected += amount;
        amount *= 2;  // each entry's amount is its own bit
    }
    const DateTime from = local(2025, 1, 1), to = local(2026, 3, 11);
    const auto moved = totals().movements(from, to);
    EXPECT_DOUBLE_EQ(moved.value(idOf("12101")).debit, expected);
    EXPECT_DOUBLE_EQ(moved.value(idOf("31")).credit, expected);
    EXPECT_DOUBLE_EQ(moved.value(idOf("12101")).credit, 0);

    // The same rule as the entry reader, over short and long ranges and open ends.
    const std::pair<DateTime, DateTime> ranges[] = {
        {local(2025, 1, 1), local(2025, 1, 2)},  {local(2024, 12, 31), local(2025, 1, 3)},
        {local(2026, 3, 10), local(2026, 3, 11)}, {local(2025, 1, 1, 0, 30), local(2026, 3, 10, 23, 45)},
        {local(2020, 1, 1), local(2030, 1, 1)},  {local(2025, 7, 1, 14), local(2025, 7, 1, 16)},
    };
    for (const auto& [a, b] : ranges) {
        double reference = 0;
        for (const JournalEntry& e : journal().getJournalEntriesForPeriod(a, b, false)) reference += e.lines[0].debit;
        EXPECT_DOUBLE_EQ(totals().movements(a, b).value(idOf("12101")).debit, reference) << a.toIso() << " " << b.toIso();
        // Summed for the account alone, by whichever road, the same.
        EXPECT_DOUBLE_EQ(LedgerTotals(db(), {idOf("12101")}).movements(a, b).value(idOf("12101")).debit, reference)
            << a.toIso() << " " << b.toIso();
    }
    EXPECT_DOUBLE_EQ(totals().movements(std::nullopt, std::nullopt).value(idOf("12101")).debit, amount - 1);
    double before = 0;
    for (const JournalEntry& e : journal().getJournalEntriesForPeriod(local(2000, 1, 1), from, false)) before += e.lines[0].debit;
    EXPECT_DOUBLE_EQ(totals().movements(std::nullopt, from).value(idOf("12101")).debit, before);
    EXPECT_DOUBLE_EQ(totals().movements(from, std::nullopt).value(idOf("12101")).debit, amount - 1 - before);
}

// A few accounts' sums, read from their own lines, from the range's entries, or as their whole
// sums less what lies outside the range: the same figures and line counts as over every account.
TEST_F(LedgerTotalsTest, AFewAccountsSumTheSameWhicheverWayTheirLinesAreRead) {
    for (int i = 0; i < 120; ++i) post(local(2025, 1 + i % 12, 1 + i % 27, 10), 10 + i, "12101", "421");
    post(local(2025, 6, 3, 9), 7, "216", "421");
    post(local(2025, 9, 3, 9), 8, "421", "216");
    post(local(2024, 12, 31, 22), 3, "12101", "421");
    post(local(2026, 1, 1, 1), 4, "12101", "421");
    struct Case {
        const char* account;
        DateTime from, to;
    } cases[] = {
        {"12101", local(2025, 1, 1), local(2026, 1, 1)},  // most of its lines in the range
        {"216", local(2025, 1, 1), local(2026, 1, 1)},  // an account of few lines
        {"12101", local(2025, 3, 3), local(2025, 3, 4)},  // a range of one entry
        {"421", local(2024, 6, 1), local(2026, 6, 1)},    // every line
    };
    for (const Case& c : cases) {
        const QString id = idOf(c.account);
        const LedgerMovement all = totals().movements(c.from, c.to).value(id);
        const LedgerMovement alone = LedgerTotals(db(), {id}).movements(c.from, c.to).value(id);
        EXPECT_DOUBLE_EQ(alone.debit, all.debit) << c.account << " " << c.from.toIso();
        EXPECT_DOUBLE_EQ(alone.credit, all.credit) << c.account << " " << c.from.toIso();
        EXPECT_EQ(alone.lines, all.lines) << c.account << " " << c.from.toIso();
        EXPECT_GT(all.lines, 0) << c.account;
    }
    EXPECT_EQ(totals().movements(local(2025, 1, 1), local(2026, 1, 1)).value(idOf("12101")).lines, 120);
}

TEST_F(LedgerTotalsTest, RollUpPutsEachAmountOnItsAccountAndEveryGroupAboveInItsOwnSense) {
    post(local(2025, 2, 1), 100, "12101", "421");
    post(local(2025, 2, 2), 60, "545", "124");
    // Salaries go to an employee's account under 511: a group takes no lines of its own.
    ASSERT_TRUE(service->accountHelper->createAccount(accountFromSeed({"511001", "Ahmad", "debtor", "profits_and_losses", false, false, "511"})));
    post(local(2025, 2, 3), 600, "511001", "12101");
    post(local(2025, 2, 4), 10, "422", "12101");  // a return: a debit on a creditor account
    const auto byNo = LedgerTotals::rollUpByNo(service->accounts, totals().movements(std::nullopt, std::nullopt));
    struct Case {
        const char* no;
        double amount;
    };
    const Case cases[] = {
        {"12101", -510}, {"121", -510}, {"12", -570}, {"1", -570}, {"124", -60},  {"421", 100}, {"422", -10},
        {"42", 90},      {"4", 90},     {"545", 60},  {"54", 60},  {"511001", 600}, {"511", 600},  {"51", 600},  {"5", 660},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(byNo.value(QString::fromLatin1(c.no)), c.amount) << c.no;
    EXPECT_FALSE(byNo.contains(QStringLiteral("31")));
}

TEST_F(LedgerTotalsTest, BalancesAsAtTakeOffWhatWasPostedFromTheInstantOn) {
    post(local(2025, 1, 5, 10), 1000);               // capital
    post(local(2025, 3, 1, 9), 115, "12101", "421");  // a cash sale after the range end
    const auto asAt = totals().balancesAsAt(service->accounts, local(2025, 2, 1));
    EXPECT_DOUBLE_EQ(asAt.value(idOf("12101")), 1000);
    EXPECT_DOUBLE_EQ(asAt.value(idOf("12")), 1000);
    EXPECT_DOUBLE_EQ(asAt.value(idOf("421")), 0);
    EXPECT_DOUBLE_EQ(asAt.value(idOf("31")), 1000);
    const auto now = totals().balancesAsAt(service->accounts, local(2030, 1, 1));
    EXPECT_DOUBLE_EQ(now.value(idOf("12101")), 1115);
    EXPECT_DOUBLE_EQ(now.value(idOf("42")), 115);
    // An entry at the very instant is already counted as later.
    EXPECT_DOUBLE_EQ(totals().balancesAsAt(service->accounts, local(2025, 3, 1, 9)).value(idOf("12101")), 1000);
}

}  // namespace
}  // namespace korvi::test
