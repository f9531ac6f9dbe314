// The figures of the statements: range, trial balance, chart groups, income statement and
// cost-centre balances, on small charts and on the seeded chart with posted entries.
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/ledger/account_helper.h"
#include "korvi_shared/ledger/ledger_totals.h"
#include "korvi_shared/ledger/statements/cost_center_balances.h"
#include "korvi_shared/ledger/statements/income_statement.h"
#include "korvi_shared/ledger/statements/statement_range.h"
#include "korvi_shared/ledger/statements/trial_balance.h"
#include "korvi_shared/ledger/finance_utils.h"
#include "tests/ledger/accounting_fixture.h"

#include <gtest/gtest.h>

namespace korvi::test {
namespace {

// Hour and minute default to zero, so a bare date means the first instant of that day. The range
// checks below compare against such midnights directly.
DateTime local(int y, int m, int d, int h = 0, int min = 0) { return DateTime::fromCivil(y, m, d, h, min); }

// The id is always "id-" plus the number, which is how the cost-centre test can key its movements
// by "id-512" without looking the account up. Without a parent argument parentNo stays unset, so
// the account stands as a root.
Account account(const char* no, const char* type, double balance = 0, const char* parent = nullptr,
                const char* subType = "budget") {
    Account a;
    a.id = QStringLiteral("id-") + QLatin1String(no);
    a.accountNo = QLatin1String(no);
    a.name = QStringLiteral("acc ") + QLatin1String(no);
    a.type = QLatin1String(type);
    a.subType = QLatin1String(subType);
    a.balance = balance;
    if (parent) a.parentNo = QLatin1String(parent);
    return a;
}

// The table is keyed by account number and holds its own copy of each balance, so a test can
// change a figure in it and leave the accounts as they were.
QHash<QString, double> tableOf(const std::vector<Account>& accounts) {
    QHash<QString, double> t;
    for (const Account& a : accounts) t.insert(a.accountNo, a.balance);
    return t;
}

// The start is 1 January of whichever year the day 91 days before now falls in, so the cases sit
// on both sides of the turn. From 1 April 2026, 90 days lead back to 1 January and the 91st to 31
// December 2025, hence a 2025 start; one day later the start jumps to 2026.
TEST(StatementRangeTest, DefaultRunsFromJanuaryOfTheYear91DaysBackThroughTheWholeOfToday) {
    struct Case {
        DateTime now;
        const char* first;
        const char* last;
    };
    const Case cases[] = {
        {local(2026, 3, 10, 9), "2025-01-01", "2026-03-10"},
        {local(2026, 4, 1, 23, 59), "2025-01-01", "2026-04-01"},  // 91 days back: 2025-12-31
        {local(2026, 4, 2, 0, 0), "2026-01-01", "2026-04-02"},    // 91 days back: 2026-01-01
        {local(2026, 12, 16, 14, 5), "2026-01-01", "2026-12-16"},
        {local(2026, 1, 1, 0, 0), "2025-01-01", "2026-01-01"},
    };
    for (const Case& c : cases) {
        const StatementRange r = StatementRange::defaultAt(c.now);
        EXPECT_EQ(r.firstText(), QLatin1String(c.first)) << c.now.toIso();
        EXPECT_EQ(r.lastText(), QLatin1String(c.last)) << c.now.toIso();
        // Characters 11 to 15 of the ISO text are the hour and minute, so this pins the start to
        // midnight whatever the time of day in now.
        EXPECT_EQ(r.from.toIso().substr(11, 5), "00:00");
        // The end is exclusive and lies at the next midnight. An entry made later today still
        // falls inside, while lastText names today and not the day after.
        EXPECT_EQ(r.toExclusive, c.now.startOfDay().addDays(1));
    }
    // Days picked in the wrong order are not swapped. The range collapses to the single day of the
    // first argument, 3 May.
    const StatementRange picked = StatementRange::ofDays(local(2025, 5, 3, 17), local(2025, 5, 1, 8));
    EXPECT_EQ(picked.firstText(), QStringLiteral("2025-05-03"));
    EXPECT_EQ(picked.lastText(), QStringLiteral("2025-05-03"));
    // The hours of both picks are dropped. 10 March was picked at 08:00 but counts as a whole day,
    // so the exclusive end is 11 March at midnight.
    const StatementRange march = StatementRange::ofDays(local(2026, 3, 1, 10), local(2026, 3, 10, 8));
    EXPECT_EQ(march.from, local(2026, 3, 1));
    EXPECT_EQ(march.toExclusive, local(2026, 3, 11));
}

// The side depends on type and sign together. A debtor above zero and a creditor below zero land
// in debit, the other two pairs in credit, and the figure is shown without its sign.
TEST(TrialBalanceTest, LeafAccountsWithABalanceOnTheSideOfTheirSign) {
    const std::vector<Account> accounts = {
        account("1", "debtor"),                  // a parent
        account("101", "debtor", -150, "1"),     // debtor below zero: credit side
        account("102", "creditor", -20, "1"),    // creditor below zero: debit side
        account("103", "debtor", 0, "1"),        // nothing: left out
        account("104", "debtor", 35.5, "1"),
        account("105", "creditor", 12, "1"),
    };
    const TrialBalanceResult r = computeTrialBalance(accounts, tableOf(accounts));
    struct Row {
        const char* no;
        double debit, credit;
    };
    // Account 1 is missing because it has children in the list, and 103 because its balance is
    // zero. The rest keep the order in which they were given.
    const Row expected[] = {{"101", 0, 150}, {"102", 20, 0}, {"104", 35.5, 0}, {"105", 0, 12}};
    // The loop indexes both arrays by the same counter, so a differing row count has to stop the
    // test here.
    ASSERT_EQ(r.rows.size(), std::size(expected));
    for (std::size_t i = 0; i < r.rows.size(); ++i) {
        EXPECT_EQ(r.rows[i].account.accountNo, QLatin1String(expected[i].no));
        EXPECT_DOUBLE_EQ(r.rows[i].debit, expected[i].debit) << expected[i].no;
        EXPECT_DOUBLE_EQ(r.rows[i].credit, expected[i].credit) << expected[i].no;
    }
    // Debit is 20 + 35.5 = 55.5 and credit is 150 + 12 = 162. These made-up accounts do not
    // balance, which shows that each total is the plain sum of its own column and is not forced to
    // agree with the other.
    EXPECT_DOUBLE_EQ(r.totalDebit, 55.5);
    EXPECT_DOUBLE_EQ(r.totalCredit, 162);
    // The figure comes from the table, not from the account's stored balance.
    QHash<QString, double> asAt = tableOf(accounts);
    // With 104 at zero its row goes, and with 103 at -7 a row appears, so the count is four again:
    // 101, 102, 103, 105. That puts 103 at index 2, on the credit side because it is a debtor
    // below zero.
    asAt[QStringLiteral("104")] = 0;
    asAt[QStringLiteral("103")] = -7;
    const TrialBalanceResult later = computeTrialBalance(accounts, asAt);
    ASSERT_EQ(later.rows.size(), 4u);
    EXPECT_EQ(later.rows[2].account.accountNo, QStringLiteral("103"));
    EXPECT_DOUBLE_EQ(later.rows[2].credit, 7);
    // A parent whose children are all left out counts as a leaf.
    const std::vector<Account> alone = {account("1", "debtor", 9)};
    EXPECT_DOUBLE_EQ(computeTrialBalance(alone, tableOf(alone)).totalDebit, 9);
    // No accounts and no table give an empty result, not a failure.
    EXPECT_TRUE(computeTrialBalance({}, {}).rows.empty());
}

// A row needs to be a debtor, of the profit and loss kind, neither general nor archived. The order
// compares numbers as text, so 5111 comes before 512 although it is the larger number.
TEST(CostCenterBalancesTest, DebtorProfitAndLossAccountsByNumberAsText) {
    std::vector<Account> accounts = {
        account("5110", "debtor", 0, "51", "profits_and_losses"),
        account("512", "debtor", 0, "51", "profits_and_losses"),
        account("5111", "debtor", 0, "51", "profits_and_losses"),
        account("41", "creditor", 0, "4", "profits_and_losses"),  // creditor
        account("12101", "debtor", 0, "121"),                     // balance sheet
        account("5", "debtor", 0, nullptr, "profits_and_losses"), // general
        account("513", "debtor", 0, "51", "profits_and_losses"),  // archived
    };
    // The two indexes point at accounts 5 and 513 in the list above. Adding or moving an account
    // there means changing them too.
    accounts[5].isGeneral = true;
    accounts[6].archived = true;
    // Movements are keyed by account id, unlike the trial balance table, which goes by number.
    // Each pair is debit then credit, and a row's balance is the first less the second: 0 - 150
    // gives -150 for 512.
    QHash<QString, LedgerMovement> moved;
    moved.insert(QStringLiteral("id-512"), {0, 150});
    moved.insert(QStringLiteral("id-5110"), {1234.5, 0});
    // The two amounts of 999 belong to a creditor and to an archived account. If either were let
    // through, both the row count and the grand total would show it.
    moved.insert(QStringLiteral("id-41"), {999, 0});
    moved.insert(QStringLiteral("id-513"), {999, 0});
    const CostCenterBalances r = computeCostCenterBalances(accounts, moved);
    // Account 5111 has no movement at all and still gets a row, at 0.00.
    ASSERT_EQ(r.rows.size(), 3u);
    EXPECT_EQ(r.rows[0].account.accountNo, QStringLiteral("5110"));
    EXPECT_EQ(r.rows[1].account.accountNo, QStringLiteral("5111"));
    EXPECT_EQ(r.rows[2].account.accountNo, QStringLiteral("512"));
    EXPECT_EQ(formatStatementMoney(r.rows[0].balance), QStringLiteral("1234.50"));
    EXPECT_EQ(formatStatementMoney(r.rows[1].balance), QStringLiteral("0.00"));
    EXPECT_EQ(formatStatementMoney(r.rows[2].balance), QStringLiteral("-150.00"));
    // 1234.50 + 0 - 150 = 1084.50, so a credit balance lowers the total.
    EXPECT_EQ(formatStatementMoney(r.grandTotal), QStringLiteral("1084.50"));
    // A tiny negative amount rounds to zero and must lose its sign, otherwise the page would read
    // "-0.00".
    EXPECT_EQ(formatStatementMoney(-0.001), QStringLiteral("0.00"));
    // This format rounds to two decimals and puts no separators between the thousands.
    EXPECT_EQ(formatStatementMoney(1234567.891), QStringLiteral("1234567.89"));
}

// Posts real entries through the journal and feeds the calculators from the database, on the chart
// that the base fixture seeds.
class StatementsOnTheLedger : public AccountingFixture {
protected:
    // Both lines carry the same amount, so every entry posted here balances. The debit account
    // comes first.
    void post(const DateTime& date, double amount, const char* debitNo, const char* creditNo) {
        ASSERT_TRUE(journal().createJournalEntry(entry({{debitNo, amount, 0}, {creditNo, 0, amount}}, QString(), date)));
    }
    // Chart and movements are read again on each call, so an entry posted between two calls shows
    // up in the second. The movements are rolled up by account number before the calculator sees
    // them.
    IncomeStatement incomeOf(const StatementRange& range) {
        LedgerTotals totals(db());
        return computeIncomeStatement(service->accounts.list(),
                                      LedgerTotals::rollUpByNo(service->accounts, totals.movements(range.from, range.toExclusive)));
    }
    // Writes one ">" per level of depth before the number, so "5 >51 >>511" shows order and
    // nesting in a single string.
    QString lineNos(const std::vector<IncomeStatementLine>& lines) {
        QStringList out;
        for (const auto& l : lines) out << QString(l.depth, QLatin1Char('>')) + l.accountNo;
        return out.join(QLatin1Char(' '));
    }
};

TEST_F(StatementsOnTheLedger, ChartGroupsHoldRootsAndTheirDirectChildren) {
    const auto groups = chartGroups(liveAccounts(service->accounts.list()));
    const char* expected[] = {"1 11 12", "2 21 22", "3 31 32 33 34 35", "4 41 42", "5 51 52 53 54", "61 62"};
    ASSERT_EQ(groups.size(), 6u);
    for (std::size_t i = 0; i < groups.size(); ++i) {
        QStringList nos;
        for (const Account& a : groups[i].members) nos << a.accountNo;
        // Sorting keeps the check on which accounts belong to a group, not on the order in which
        // the group lists them.
        nos.sort();
        EXPECT_EQ(nos.join(QLatin1Char(' ')), QLatin1String(expected[i])) << i;
    }
    EXPECT_EQ(groups[5].name, QStringLiteral("البضاعة"));
    // The lookup goes by the group's name. Seven is more than any group above holds (six, for
    // group 3), so this is not just the member list.
    EXPECT_EQ(childrenOfGroup(service->accounts.list(), QStringLiteral("الإيرادات")).size(), 7u);
    EXPECT_TRUE(childrenOfGroup(service->accounts.list(), QStringLiteral("nothing")).empty());
    // Archived accounts are not shown.
    std::vector<Account> chart = service->accounts.list();
    // The assignment sets the flag on every account, leaving 35 as the only archived one. Group 3
    // then falls from six members to five.
    for (Account& a : chart) a.archived = a.accountNo == QLatin1String("35");
    EXPECT_EQ(chartGroups(liveAccounts(chart))[2].members.size(), 5u);
}

TEST_F(StatementsOnTheLedger, TrialBalanceAsAtTheRangeEnd) {
    post(local(2025, 1, 5, 10), 1000, "12101", "31");
    post(local(2025, 3, 1, 9), 115, "12101", "421");
    LedgerTotals totals(db());
    const auto live = liveAccounts(service->accounts.list());
    // The end passed in is exclusive. Balances are worked out as at that moment and then keyed by
    // number for the live accounts, the form the trial balance takes.
    auto trialAt = [&](const DateTime& end) {
        return computeTrialBalance(live, balancesByNo(live, totals.balancesAsAt(service->accounts, end)));
    };
    // Gives -1 when the account has no row, so a missing row cannot be mistaken for one with a
    // debit of zero.
    auto debitOf = [](const TrialBalanceResult& r, const char* no) {
        for (const auto& row : r.rows) {
            if (row.account.accountNo == QLatin1String(no)) return row.debit;
        }
        return -1.0;
    };
    // The exclusive end of January is 1 February at midnight, which leaves the entry of 1 March
    // out.
    const TrialBalanceResult january = trialAt(StatementRange::ofDays(local(2025, 1, 1), local(2025, 1, 31)).toExclusive);
    EXPECT_DOUBLE_EQ(debitOf(january, "12101"), 1000);
    EXPECT_DOUBLE_EQ(january.totalDebit, 1000);
    EXPECT_DOUBLE_EQ(january.totalCredit, 1000);
    // This end follows the real clock. Both entries are dated in early 2025, so both count: 1000 +
    // 115 = 1115.
    const TrialBalanceResult today = trialAt(StatementRange::defaultAt(DateTime::now()).toExclusive);
    EXPECT_DOUBLE_EQ(debitOf(today, "12101"), 1115);
    EXPECT_DOUBLE_EQ(today.totalCredit, 1115);
}

TEST_F(StatementsOnTheLedger, IncomeStatementCountsEachAmountOnce) {
    const StatementRange range = StatementRange::ofDays(local(2025, 1, 1), local(2025, 12, 31));
    post(local(2025, 2, 1, 10), 100, "12101", "421");  // a sale, net 100
    post(local(2025, 2, 1, 10), 60, "545", "124");      // its cost
    // The employee's account sits under 511, so its 600 has to reach 511, 51 and 5 through the
    // roll-up without being added again as an expense of its own.
    ASSERT_TRUE(service->accountHelper->createAccount(accountFromSeed({"511001", "Ahmad", "debtor", "profits_and_losses", false, false, "511"})));
    post(local(2025, 3, 1, 10), 600, "511001", "12101");  // salaries, on an employee's account
    post(local(2025, 3, 2, 10), 25, "5112", "12101");   // depreciation, not a group
    post(local(2026, 1, 1, 10), 999, "512", "12101");   // after the range
    IncomeStatement s = incomeOf(range);
    // Movement on 545 is what makes the statement perpetual; the periodic case below has none.
    EXPECT_TRUE(s.perpetual);
    EXPECT_DOUBLE_EQ(s.sales, 100);
    EXPECT_DOUBLE_EQ(s.netSales, 100);
    EXPECT_DOUBLE_EQ(s.openingStockShown, 0);
    // The cost posted to 545 stands in the purchases line while both stock lines are zero, so the
    // printed sum still works: 0 + 60 - 0 = 60.
    EXPECT_DOUBLE_EQ(s.netPurchases, 60);
    EXPECT_DOUBLE_EQ(s.closingStockShown, 0);
    EXPECT_DOUBLE_EQ(s.costOfGoodsSold, 60);
    EXPECT_DOUBLE_EQ(s.grossProfit, 40);
    // 600 of salaries and 25 of depreciation. The 999 dated 1 January 2026 lies exactly on the
    // range's exclusive end or later and stays out.
    EXPECT_DOUBLE_EQ(s.operatingExpenses, 625);
    EXPECT_DOUBLE_EQ(s.netProfit, 40 - 625);
    EXPECT_FALSE(s.showsOtherRevenues());
    // Nested groups under their parent; 51 holds 511 and 5112, 5 holds it all but purchases. The
    // rent posted after the range (512, a posting account) adds nowhere.
    EXPECT_TRUE(lineNos(s.expenseLines).startsWith(QStringLiteral("5 >51 >>511 >>518")));
    // Amounts are gathered by number so that each check can name its account, wherever the line
    // stands in the list.
    QHash<QString, double> amounts;
    for (const auto& line : s.expenseLines) amounts.insert(line.accountNo, line.amount);
    // Group 5 shows 625 and not 685, because the 60 on 545 is already in the cost of goods sold.
    EXPECT_DOUBLE_EQ(amounts.value(QStringLiteral("5")), 625);
    EXPECT_DOUBLE_EQ(amounts.value(QStringLiteral("51")), 625);
    EXPECT_DOUBLE_EQ(amounts.value(QStringLiteral("511")), 600);
    // The fallback of -1 makes the check fail if 518 is not listed at all, where a default of zero
    // would hide that.
    EXPECT_DOUBLE_EQ(amounts.value(QStringLiteral("518"), -1), 0);  // a group is listed at 0.00

    // Other revenues below zero hide their section but still lower the net profit.
    post(local(2025, 4, 1, 10), 50, "4101", "12101");
    s = incomeOf(range);
    EXPECT_DOUBLE_EQ(s.otherRevenues, -50);
    EXPECT_FALSE(s.showsOtherRevenues());
    EXPECT_DOUBLE_EQ(s.netProfit, 40 - 625 - 50);
    EXPECT_EQ(lineNos(s.otherRevenueLines), QStringLiteral("4 >41"));
    // 80 against the earlier -50 leaves other revenues at 30, and above zero the section is shown
    // again.
    post(local(2025, 4, 2, 10), 80, "12101", "4101");
    EXPECT_TRUE(incomeOf(range).showsOtherRevenues());

    // Over the whole ledger the statement's net profit is the chart's current-period profit.
    const IncomeStatement all = incomeOf(StatementRange::ofDays(local(2000, 1, 1), local(2030, 1, 1)));
    // One side adds up movements by date, the other reads the balances stored on the accounts. The
    // wide range takes in the 2026 entry too: 100 - 50 + 80 of revenue less 60 + 600 + 25 + 999 of
    // cost gives -1554.
    EXPECT_DOUBLE_EQ(all.netProfit, computeNetProfit(service->accounts.list()));
}

// With nothing on 545 the cost is built from stock and purchases, on 61, 541 and 62. The first and
// last entries sit near the two edges of the range, so an edge cut short would lose one of the
// stock figures.
TEST_F(StatementsOnTheLedger, PeriodicCostWithoutMovementOn545) {
    const StatementRange range = StatementRange::ofDays(local(2025, 1, 1), local(2025, 12, 31));
    post(local(2025, 1, 1, 0), 300, "61", "124");    // opening stock, at the first instant
    post(local(2025, 5, 1, 10), 200, "541", "12101");  // purchases
    post(local(2025, 12, 31, 23, 30), 120, "62", "124");  // closing stock, late on the last day
    const IncomeStatement s = incomeOf(range);
    EXPECT_FALSE(s.perpetual);
    EXPECT_DOUBLE_EQ(s.openingStockShown, 300);
    EXPECT_DOUBLE_EQ(s.netPurchases, 200);
    EXPECT_DOUBLE_EQ(s.closingStockShown, 120);
    // 300 + 200 - 120 = 380.
    EXPECT_DOUBLE_EQ(s.costOfGoodsSold, 300 + 200 - 120);
    // The three lines shown must add up to the cost beneath them, as a reader of the page would
    // check.
    EXPECT_DOUBLE_EQ(s.openingStockShown + s.netPurchases - s.closingStockShown, s.costOfGoodsSold);
}

}  // namespace
}  // namespace korvi::test
