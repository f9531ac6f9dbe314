// The general ledger, cash flow, financial position and equity figures on the seeded chart with
// posted entries, and the activity rules on small accounts.
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/ledger/financial_period_helper.h"
#include "korvi_shared/ledger/ledger_totals.h"
#include "korvi_shared/ledger/statements/cash_flow.h"
#include "korvi_shared/ledger/statements/closed_period_statements.h"
#include "korvi_shared/ledger/statements/general_ledger.h"
#include "korvi_shared/ledger/statements/trial_balance.h"
#include "tests/ledger/accounting_fixture.h"

#include <gtest/gtest.h>

namespace korvi::test {
namespace {

DateTime local(int y, int m, int d, int h = 0, int min = 0) { return DateTime::fromCivil(y, m, d, h, min); }

class LedgerStatements : public AccountingFixture {
protected:
    // Ends at the midnight after 31 December, which is itself outside: toExclusive is the first
    // moment not in the range.
    const StatementRange year = StatementRange::ofDays(local(2025, 1, 1), local(2025, 12, 31));

    // An empty note leaves what entry() set, and the text of a ledger line depends on it: without
    // a note the line names the other account. A refused entry ends this helper but not the test
    // that called it, so the first failure reported is the one to read.
    void post(std::initializer_list<Amount> amounts, const DateTime& date, const QString& note = QString(),
              const QString& serial = QString()) {
        JournalEntry e = entry(amounts, serial, date);
        if (!note.isEmpty()) e.note = note;
        ASSERT_TRUE(journal().createJournalEntry(e));
    }
    void post(const DateTime& date, double amount, const char* debitNo, const char* creditNo) {
        post({{debitNo, amount, 0}, {creditNo, 0, amount}}, date);
    }
    GeneralLedger ledger(const StatementRange& range) { return GeneralLedger(db(), service->accounts.list(), range); }
    static QString numbers(const std::vector<Account>& accounts) {
        QStringList out;
        for (const Account& a : accounts) out << a.accountNo;
        return out.join(QLatin1Char(' '));
    }
    CashFlow flowOf(const StatementRange& range) { return computeCashFlow(db(), service->accounts.list(), range); }
    void archive(const char* no) {
        Account a = byNo(no);
        a.archived = true;
        service->accounts.replace(a);
    }
};

TEST_F(LedgerStatements, FiltersChooseAccountsSortedByNumberAsText) {
    post(local(2025, 2, 1, 10), 50, "12101", "421");
    struct Case {
        const char* search;
        const char* type;
        bool onlyMoved;
        const char* expected;
    };
    // The search looks anywhere in the number or the name, so "12" also finds 212, 5112 and 512.
    // Numbers sort as text: 12101 stands right after its group 121 and before 122, where a numeric
    // sort would put it behind 5112. With onlyMoved, the groups above a moved account count as
    // moved too.
    const Case cases[] = {
        {"12", "all", false, "12 121 12101 122 12201 123 124 125 126 127 128 12801 129 212 5112 512"},
        {"", "assets", false, "1 11 1101 12 121 12101 122 12201 123 124 125 126 127 128 12801 129"},
        {"", "equity", false, "3 31 32 3201 33 34 35"},
        {"", "all", true, "1 12 121 12101 4 42 421"},
        {"المبيعات", "all", false, "42 421 422 423"},
        {"xyz", "all", false, ""},
    };
    const GeneralLedger gl = ledger(year);
    for (const Case& c : cases) {
        LedgerFilter f{QString::fromUtf8(c.search), QLatin1String(c.type), c.onlyMoved};
        EXPECT_EQ(numbers(gl.shown(f)).toStdString(), c.expected) << c.search << " " << c.type;
    }
    // Accounts under "6" are listed only under "all".
    EXPECT_TRUE(numbers(gl.shown({})).endsWith(QStringLiteral("61 62")));
    // Accounts under 6 have the main type "trading", which none of these five filters asks for.
    for (const char* type : {"assets", "liabilities", "equity", "revenue", "expenses"}) {
        for (const Account& a : gl.shown({QString(), QLatin1String(type), false})) EXPECT_FALSE(a.accountNo.startsWith(QLatin1Char('6')));
    }
    EXPECT_EQ(accountMainType(QStringLiteral("61")), QStringLiteral("trading"));
    EXPECT_EQ(accountMainType(QStringLiteral("9")), QStringLiteral("other"));
    EXPECT_EQ(accountMainType(QString()), QStringLiteral("other"));
}

TEST_F(LedgerStatements, LinesOpeningClosingAndRunningBalance) {
    // One minute before the range: it gives no line in the year but raises the opening to 100.
    post(local(2024, 12, 31, 23, 59), 100, "12101", "31");  // before: opening
    post(local(2025, 1, 1, 0, 0), 40, "12101", "421");       // exactly at the start: a range line
    // Here cash is the first line and has the credit. The note replaces the words made from the
    // other account.
    post({{"12101", 0, 30}, {"512", 30, 0}}, local(2025, 3, 1, 9), QStringLiteral("salary advance"));
    // Falls exactly on toExclusive, so it is left out of the lines and the closing.
    post(local(2026, 1, 1, 0, 0), 999, "12101", "421");      // after the range
    GeneralLedger gl = ledger(year);
    const LedgerAccount cash = gl.ledgerOf(byNo("12101"));
    // From the opening 100 the balance runs to 140 after the debit of 40 and to 110 after the
    // credit of 30. The totals count the range's lines alone, so the opening is not in the 40.
    EXPECT_DOUBLE_EQ(cash.opening, 100);
    ASSERT_EQ(cash.lines.size(), 2u);
    EXPECT_DOUBLE_EQ(cash.lines[0].debit, 40);
    EXPECT_DOUBLE_EQ(cash.lines[0].balance, 140);
    EXPECT_EQ(cash.lines[0].description, QStringLiteral("من ") + byNo("421").name);
    EXPECT_EQ(cash.lines[1].description, QStringLiteral("salary advance"));
    EXPECT_DOUBLE_EQ(cash.lines[1].balance, 110);
    EXPECT_DOUBLE_EQ(cash.closing, 110);
    EXPECT_DOUBLE_EQ(cash.totalDebit, 40);
    EXPECT_DOUBLE_EQ(cash.totalCredit, 30);
    // The credit line of a two-line entry names the first account.
    const LedgerAccount sales = gl.ledgerOf(byNo("421"));
    ASSERT_EQ(sales.lines.size(), 1u);
    EXPECT_EQ(sales.lines[0].description, QStringLiteral("إلى ") + byNo("12101").name);
    // In another language the words around the account come from the string table; a note stays as typed.
    const LedgerAccount english = gl.ledgerOf(byNo("12101"), SLanguage::English);
    ASSERT_EQ(english.lines.size(), 2u);
    EXPECT_EQ(english.lines[0].description, QStringLiteral("From ") + byNo("421").name);
    EXPECT_EQ(english.lines[1].description, QStringLiteral("salary advance"));
    EXPECT_EQ(gl.ledgerOf(byNo("421"), SLanguage::English).lines[0].description, QStringLiteral("To ") + byNo("12101").name);
    // Closing equals the trial balance as at the range's end.
    LedgerTotals totals(db());
    const auto asAt = balancesByNo(service->accounts.list(), totals.balancesAsAt(service->accounts, year.toExclusive));
    // The ledger's closings are held against balances that LedgerTotals works out as at the same
    // moment. Groups are compared as well as posting accounts, and the 999 posted at that very
    // midnight must be missing from both sides.
    for (const char* no : {"1", "12", "12101", "31", "421", "511", "5"}) EXPECT_DOUBLE_EQ(gl.closing(QLatin1String(no)), asAt.value(QLatin1String(no))) << no;
    // No lines in the range: closing = opening, no lines.
    const LedgerAccount capital = gl.ledgerOf(byNo("31"));
    EXPECT_TRUE(capital.lines.empty());
    EXPECT_DOUBLE_EQ(capital.opening, 100);
    EXPECT_DOUBLE_EQ(capital.closing, 100);
}

TEST_F(LedgerStatements, GroupLedgerHoldsTheLinesBelowItArchivedIncluded) {
    // Serial 2 is posted before serial 1 on the same date, so the order in the ledger has to come
    // from the serial and not from insertion.
    post({{"12101", 60, 0}, {"421", 0, 60}}, local(2025, 2, 1, 10), QString(), QStringLiteral("000000002"));
    post({{"12201", 25, 0}, {"421", 0, 25}}, local(2025, 2, 1, 10), QString(), QStringLiteral("000000001"));
    post({{"5112", 10, 0}, {"12201", 0, 10}}, local(2025, 2, 2, 10), QString(), QStringLiteral("000000003"));
    archive("12201");
    GeneralLedger gl = ledger(year);
    const LedgerAccount current = gl.ledgerOf(byNo("12"));
    ASSERT_EQ(current.lines.size(), 3u);
    // The balance runs over both accounts below 12: 25 from serial 1, 85 after the 60 of serial 2,
    // and 75 after 12201 pays out 10. The archived 12201 still counts; leaving it out would end at
    // 60.
    EXPECT_DOUBLE_EQ(current.lines[0].debit, 25);
    EXPECT_DOUBLE_EQ(current.lines[1].balance, 85);
    EXPECT_DOUBLE_EQ(current.lines.back().balance, 75);
    EXPECT_DOUBLE_EQ(current.closing, 75);
    // A creditor account whose debits exceed its credits runs below zero.
    post({{"216", 80, 0}, {"12101", 0, 80}}, local(2025, 4, 1, 10), QString(), QStringLiteral("000000004"));
    GeneralLedger later = ledger(year);
    const LedgerAccount vat = later.ledgerOf(byNo("216"));
    ASSERT_EQ(vat.lines.size(), 1u);
    EXPECT_DOUBLE_EQ(vat.lines[0].balance, -80);
    // Equal dates keep serial and line order.
    const LedgerAccount sales = later.ledgerOf(byNo("421"));
    ASSERT_EQ(sales.lines.size(), 2u);
    EXPECT_EQ(sales.lines[0].reference, QStringLiteral("000000001"));
    EXPECT_DOUBLE_EQ(sales.lines[0].credit, 25);
}

TEST_F(LedgerStatements, TrialViewListsRangeClosingsAndLeavesParentsOutOfTheTotals) {
    post(local(2025, 3, 1, 10), 300, "12101", "31");
    post(local(2026, 2, 1, 10), 200, "12101", "31");  // after the range: stored 500, range closing 300
    const GeneralLedger gl = ledger(year);
    const LedgerTrial t = gl.trial(gl.shown({}));
    QStringList listed;
    for (const TrialBalanceRow& r : t.result.rows) listed << r.account.accountNo;
    // Accounts with a zero closing are not listed, so rows 3 and 5 below are 12101 and 31. The
    // groups above them are listed too, and adding their 300 each time would bring the debits to
    // 1200 and the credits to 600.
    EXPECT_EQ(listed.join(QLatin1Char(' ')), QStringLiteral("1 12 121 12101 3 31"));
    EXPECT_DOUBLE_EQ(t.result.rows[3].debit, 300);
    EXPECT_DOUBLE_EQ(t.result.rows[5].credit, 300);
    EXPECT_DOUBLE_EQ(t.result.totalDebit, 300);
    EXPECT_DOUBLE_EQ(t.result.totalCredit, 300);
    EXPECT_TRUE(t.balanced());
    struct Case {
        double debit, credit;
        bool balanced;
    };
    // A difference of 0.01 is out of balance and 0.005 is not. An exact comparison would also
    // refuse the last pair, since 0.1 + 0.2 is not exactly 0.3 in a double.
    for (const Case& c : {Case{100.01, 100.00, false}, Case{100.005, 100.00, true}, Case{0, 0, true}, Case{0.3, 0.1 + 0.2, true}}) {
        LedgerTrial x;
        x.result.totalDebit = c.debit;
        x.result.totalCredit = c.credit;
        EXPECT_EQ(x.balanced(), c.balanced) << c.debit << " " << c.credit;
    }
}

TEST(CashFlowActivityTest, FifteenRulesInOrder) {
    // The default subtype and the name "x" are neutral, so a case that leaves them out is decided
    // by its number and parent.
    const auto acc = [](const char* no, const char* parent, const char* subType = "budget", const char* name = "x") {
        Account a;
        a.accountNo = QLatin1String(no);
        a.parentNo = QLatin1String(parent);
        a.subType = QLatin1String(subType);
        a.name = QString::fromUtf8(name);
        return a;
    };
    struct Case {
        Account counter;
        const char* activity;
    };
    // The first two cases bring a subtype of their own. 901 and 902 differ from the rest in their
    // Arabic names, for a property investment and other fixed assets, and it is the name that
    // makes them investing. The empty account at the end shows the fallback, operating.
    const Case cases[] = {
        {acc("421", "42", "profits_and_losses"), "operating"},
        {acc("541", "54", "trading"), "operating"},
        {acc("21101", "211"), "operating"},
        {acc("12501", "125"), "operating"},
        {acc("215", "21"), "operating"},
        {acc("214", "21"), "operating"},
        {acc("1101", "11"), "investing"},
        {acc("11", "1"), "investing"},
        {acc("901", "9", "budget", "استثمار عقاري"), "investing"},
        {acc("902", "9", "budget", "أصول ثابتة أخرى"), "investing"},
        {acc("32", "3"), "financing"},
        {acc("21201", "212"), "financing"},
        {acc("2201", "22"), "financing"},
        {acc("3201", "32"), "financing"},  // the posting account of an equity group
        {acc("216", "21"), "operating"},
        {Account{}, "operating"},
    };
    for (const Case& c : cases) EXPECT_EQ(cashFlowActivity(c.counter), QLatin1String(c.activity)) << c.counter.accountNo.toStdString();
    Account capital = acc("31", "");
    // acc() stores a parent number even when it is empty; reset() leaves the account with no
    // parent at all, and the number 31 alone must still lead to financing.
    capital.parentNo.reset();
    EXPECT_EQ(cashFlowActivity(capital), QStringLiteral("financing"));
}

TEST_F(LedgerStatements, CashFlowNetsTheCashLinesOfEachEntry) {
    post(local(2024, 6, 1, 10), 500, "12101", "31");  // before the range: opening cash
    // One item of 115, the cash received, though two accounts stand against it; the first of them,
    // 421, gives the description.
    post({{"12101", 115, 0}, {"421", 0, 100}, {"216", 0, 15}}, local(2025, 2, 1, 10));
    // 12101 and 12201 are both cash, so this entry is a single inflow of 50 + 65 = 115.
    post({{"12101", 50, 0}, {"12201", 65, 0}, {"421", 0, 100}, {"216", 0, 15}}, local(2025, 2, 2, 10));  // split tender
    // +100 and -100 on two cash accounts net to zero, and an entry with no net cash gives no item.
    post(local(2025, 2, 3, 10), 100, "12201", "12101");  // transfer: no flow
    post(local(2025, 3, 1, 10), 200, "1101", "12101");    // a fixed asset
    post(local(2025, 3, 2, 10), 70, "12101", "3201");      // partner's account under "32"
    post(local(2025, 3, 3, 10), 40, "5112", "124");        // no cash line
    post(local(2026, 1, 5, 10), 1000, "12101", "421");     // after the range
    const CashFlow f = flowOf(year);
    ASSERT_EQ(f.operating.items.size(), 2u);
    EXPECT_DOUBLE_EQ(f.operating.items[0].amount, 115);
    EXPECT_EQ(f.operating.items[0].description, QStringLiteral("تحصيل من ") + byNo("421").name);
    EXPECT_DOUBLE_EQ(f.operating.items[1].amount, 115);
    ASSERT_EQ(f.investing.items.size(), 1u);
    EXPECT_DOUBLE_EQ(f.investing.items[0].amount, -200);
    EXPECT_EQ(f.investing.items[0].description, QStringLiteral("دفع إلى ") + byNo("1101").name);
    ASSERT_EQ(f.financing.items.size(), 1u);
    EXPECT_DOUBLE_EQ(f.financing.total, 70);
    // Operating 230, investing -200 and financing 70 make 100, which lifts the cash from 500 to
    // 600. Inflows are 115 + 115 + 70 = 300.
    EXPECT_DOUBLE_EQ(f.netChange, 100);
    EXPECT_DOUBLE_EQ(f.openingCash, 500);
    EXPECT_DOUBLE_EQ(f.closingCash, 600);
    EXPECT_DOUBLE_EQ(f.totalInflows, 300);
    EXPECT_DOUBLE_EQ(f.totalOutflows, 200);
    // The two credits of 100 on 421; the 15s on 216 and the 1000 posted after the range do not
    // count. The margin is then 230 / 200 × 100 = 115.
    EXPECT_DOUBLE_EQ(f.netSales, 200);
    EXPECT_DOUBLE_EQ(f.operatingMargin(), 115.0);
    EXPECT_DOUBLE_EQ(f.cashTurnover(), 100.0 / 500);
    EXPECT_EQ(f.shareOf(f.investing.total), QStringLiteral("-200.0"));
}

// The money a sold asset brought in is investing cash, though the disposal's first other line is
// its accumulated depreciation.
TEST_F(LedgerStatements, CashFromASoldAssetIsInvesting) {
    // Debits of 1000 + 400 equal credits of 1200 + 200. The whole 1000 is one investing item named
    // after 1101, so neither the depreciation on 126 nor the gain on 4101 sends a part of it to
    // operating.
    post({{"12101", 1000, 0}, {"126", 400, 0}, {"1101", 0, 1200}, {"4101", 0, 200}}, local(2025, 4, 1, 10));
    const CashFlow f = flowOf(year);
    EXPECT_TRUE(f.operating.items.empty());
    ASSERT_EQ(f.investing.items.size(), 1u);
    EXPECT_DOUBLE_EQ(f.investing.total, 1000);
    EXPECT_EQ(f.investing.items[0].description, QStringLiteral("تحصيل من ") + byNo("1101").name);
}

TEST_F(LedgerStatements, CashFlowCounterAccountGoneFromTheChart) {
    // Lines on accounts the chart no longer holds, as a synced or deleted account leaves them.
    const auto entryWith = [&](const char* id, const char* serial, const char* counterId, const char* counterName) {
        // The rows go straight into the tables, since one line has to carry an accountId that no
        // account in the chart has. The cash line keeps the real id of 12101, because cash
        // accounts are known by id.
        db().insertRow("journal_entries", Json{{"id", id}, {"serialNo", serial}, {"date", local(2025, 5, 1, 10).toIso()},
                                                {"type", "manual"}, {"user", "u1"}, {"userName", "Cashier"},
                                                {"createdAt", local(2025, 5, 1, 10).toIso()}});
        db().insertRow("journal_entry_lines", Json{{"id", std::string(id) + "a"}, {"journalEntryId", id}, {"accountId", counterId},
                                                    {"accountNo", "999"}, {"accountName", counterName}, {"debit", 40.0}, {"credit", 0.0}});
        db().insertRow("journal_entry_lines", Json{{"id", std::string(id) + "b"}, {"journalEntryId", id},
                                                    {"accountId", idOf("12101").toStdString()}, {"accountNo", "12101"},
                                                    {"accountName", "cash"}, {"debit", 0.0}, {"credit", 40.0}});
    };
    entryWith("je-gone-1", "000000001", "gone-1", "Old supplier");
    // With the name blank as well, nothing is left to call the other side by, and the text for
    // "unspecified" takes its place.
    entryWith("je-gone-2", "000000002", "gone-2", "");
    const CashFlow f = flowOf(year);
    ASSERT_EQ(f.operating.items.size(), 2u);
    EXPECT_EQ(f.operating.items[0].description, QStringLiteral("دفع إلى Old supplier"));
    EXPECT_EQ(f.operating.items[1].description, QStringLiteral("دفع إلى غير محدد"));
    // Two payments of 40. An account that is not in the chart counts as operating.
    EXPECT_DOUBLE_EQ(f.operating.total, -80);
    EXPECT_TRUE(f.investing.items.empty() && f.financing.items.empty());
}

TEST_F(LedgerStatements, CashFlowWithoutEntriesAndTheShareOfNothing) {
    post(local(2024, 6, 1, 10), 500, "12101", "31");
    const CashFlow f = flowOf(year);
    EXPECT_TRUE(f.operating.items.empty() && f.investing.items.empty() && f.financing.items.empty());
    EXPECT_DOUBLE_EQ(f.netChange, 0);
    EXPECT_DOUBLE_EQ(f.openingCash, 500);
    EXPECT_DOUBLE_EQ(f.closingCash, 500);
    // The net change is zero here, so the share is given as 0.0 and not as a division by it; the
    // margin likewise is 0 without net sales.
    EXPECT_EQ(f.shareOf(0), QStringLiteral("0.0"));
    EXPECT_DOUBLE_EQ(f.operatingMargin(), 0);
    // Cash accounts: the non-group accounts anywhere below 121 and 122.
    const QSet<QString> cash = cashAccountIds(service->accounts.list());
    // The groups 121 and 122 themselves are not in the set, just the posting accounts under them,
    // and it holds ids rather than account numbers.
    EXPECT_EQ(cash, (QSet<QString>{idOf("12101"), idOf("12201")}));
}

class ClosedPeriodStatements : public LedgerStatements {
protected:
    FinancialPeriodHelper& periods() { return *service->financialPeriodHelper; }
    // Stores a closed period that starts 30 days before `end` and hands it back with the id given
    // on insertion. The maps and the net income are taken as passed, with no check against the
    // ledger, so a test can describe books it never posted.
    FinancialPeriod closedPeriod(const char* name, const DateTime& end, FinancialPeriod::BalanceMap opening,
                                 FinancialPeriod::BalanceMap closing, double netIncome = 0) {
        FinancialPeriod p;
        p.periodName = QString::fromUtf8(name);
        p.startDate = end.addDays(-30);
        p.endDate = end;
        p.status = QStringLiteral("closed");
        p.openingBalances = std::move(opening);
        p.closingBalances = std::move(closing);
        p.netIncome = netIncome;
        p.createdAt = end;
        p.id = periods().insertFinancialPeriod(p);
        return p;
    }
};

TEST_F(ClosedPeriodStatements, FinancialPositionRollsTheClosingBalancesUp) {
    EXPECT_FALSE(lastClosedPeriod(periods()).has_value());
    post(local(2025, 1, 5, 10), 1000, "12101", "31");
    post({{"12101", 115, 0}, {"421", 0, 100}, {"216", 0, 15}}, local(2025, 1, 6, 10));
    // Ends later than January but is still open, so lastClosedPeriod must pass over it.
    FinancialPeriod open;
    open.periodName = QStringLiteral("open");
    open.startDate = local(2025, 2, 1);
    open.endDate = local(2025, 12, 31);
    open.status = QStringLiteral("open");
    periods().insertFinancialPeriod(open);
    FinancialPeriod::BalanceMap closing;
    for (const Account& a : service->accounts) closing[a.accountNo] = a.balance;
    closedPeriod("older", local(2024, 12, 31), {}, {});
    closedPeriod("January", local(2025, 1, 31), {}, closing, 100);
    const auto period = lastClosedPeriod(periods());
    ASSERT_TRUE(period);
    EXPECT_EQ(period->periodName, QStringLiteral("January"));
    const FinancialPosition p = computeFinancialPosition(service->accounts.list(), *period);
    const auto group = [](const std::vector<PositionGroup>& gs, const char* no) {
        for (const PositionGroup& g : gs) {
            if (g.accountNo == QLatin1String(no)) return g;
        }
        return PositionGroup{};
    };
    const PositionGroup current = group(p.assetGroups, "12");
    EXPECT_DOUBLE_EQ(current.total, 1115);
    ASSERT_FALSE(current.rows.empty());
    // Rows are the accounts directly below the group: 121 has the 1115 of 12101 rolled up into it.
    EXPECT_EQ(current.rows.front().accountNo, QStringLiteral("121"));
    EXPECT_DOUBLE_EQ(current.rows.front().amount, 1115);
    QStringList rowNos;
    for (const PositionRow& r : current.rows) rowNos << r.accountNo;
    // Nothing was posted to 124 or 129, and their rows are listed all the same.
    EXPECT_TRUE(rowNos.contains(QStringLiteral("124")) && rowNos.contains(QStringLiteral("129")));
    EXPECT_DOUBLE_EQ(group(p.liabilityGroups, "21").total, 15);
    EXPECT_DOUBLE_EQ(p.totalAssets, 1115);
    EXPECT_DOUBLE_EQ(p.totalLiabilities, 15);
    ASSERT_FALSE(p.equityRows.empty());
    EXPECT_EQ(p.equityRows.front().accountNo, QStringLiteral("31"));
    EXPECT_DOUBLE_EQ(p.equityRows.front().amount, 1000);
    EXPECT_DOUBLE_EQ(p.currentEarnings, 100);
    EXPECT_DOUBLE_EQ(p.earlierEarnings, 0);
    // Capital of 1000 plus earnings of 100. Together with the liabilities of 15 this equals the
    // assets of 1115, which works out only because the earnings are added to equity.
    EXPECT_DOUBLE_EQ(p.totalEquity, 1100);
    EXPECT_FALSE(p.typedInventory);
    EXPECT_DOUBLE_EQ(p.totalLiabilities + p.totalEquity, 1115);
    // Groups by title: "أصول ثابته" before "أصول متداولة".
    ASSERT_EQ(p.assetGroups.size(), 2u);
    EXPECT_EQ(p.assetGroups[0].accountNo, QStringLiteral("11"));
    // An account missing from the map counts 0, not today's balance. A typed ending inventory
    // checks the inventory account and adds nothing to the assets.
    FinancialPeriod sparse = *period;
    // 31 still has 1000 in the chart, so a fallback to the account's own balance would show here.
    sparse.closingBalances.erase(QStringLiteral("31"));
    sparse.endingInventoryValue = 40;
    const FinancialPosition q = computeFinancialPosition(service->accounts.list(), sparse);
    EXPECT_DOUBLE_EQ(q.equityRows.front().amount, 0);
    EXPECT_DOUBLE_EQ(q.totalAssets, 1115);
    EXPECT_DOUBLE_EQ(q.inventory, 0);
    EXPECT_DOUBLE_EQ(q.inventoryDifference, 40);
    // Earnings of the books before the period are shown apart from the period's own.
    FinancialPeriod later = *period;
    // The closing map holds 100 of sales. With 30 for the period, the other 70 become earlier
    // earnings; the sum stays the same, and so does total equity.
    later.netIncome = 30;
    const FinancialPosition r = computeFinancialPosition(service->accounts.list(), later);
    EXPECT_DOUBLE_EQ(r.currentEarnings, 30);
    EXPECT_DOUBLE_EQ(r.earlierEarnings, 70);
    EXPECT_DOUBLE_EQ(r.totalEquity, 1100);
}

TEST_F(ClosedPeriodStatements, EquityStatementsFromTheTwoMaps) {
    // Equity is the "3" group and the earnings ("4" − "5") that no entry closes into it.
    struct Case {
        FinancialPeriod::BalanceMap opening, closing;
        double netIncome;
        // Equity runs in this order: opening, contributions (32 in these cases), the change in 33,
        // net income, drawings, closing. Retained earnings have opening, net income, drawings and
        // closing. Drawings are the fall of 35 and are subtracted: a rise from 10 to 30 gives -20,
        // and 11 + 3 + 2 + 20 = 36.
        std::vector<double> equity, retained;
        bool matches;
    };
    const auto m = [](std::initializer_list<std::pair<const char*, double>> v) {
        FinancialPeriod::BalanceMap out;
        for (const auto& [k, x] : v) out[QLatin1String(k)] = x;
        return out;
    };
    // Group 3 is read from its own key and not summed: in the last two cases 34 holds 100 but "3"
    // is absent, and equity opens at 0. Retained earnings take 34 plus the earnings, so the second
    // case opens at 2 + 10 = 12. The match accepts 150 against 150.005 and refuses 150.01.
    const Case cases[] = {
        // capital put in and a first profit: closing = opening + contributions + net income
        {m({{"3", 1000}, {"31", 1000}}), m({{"3", 1300}, {"31", 1000}, {"32", 300}, {"4", 500}, {"5", 400}}), 100,
         {1000, 300, 0, 100, 0, 1400}, {0, 100, 0, 100}, true},
        // earlier earnings open the period; equal maps: no movements
        {m({{"3", 27}, {"31", 5}, {"32", 7}, {"33", 9}, {"34", 2}, {"35", 4}, {"4", 10}}),
         m({{"3", 27}, {"31", 5}, {"32", 7}, {"33", 9}, {"34", 2}, {"35", 4}, {"4", 10}}), 0, {37, 0, 0, 0, 0, 37}, {12, 0, 0, 12}, true},
        // a rising 35: negative drawings
        {m({{"3", 11}, {"35", 10}, {"32", 1}}), m({{"3", 36}, {"35", 30}, {"32", 4}, {"33", 2}}), 0, {11, 3, 2, 0, -20, 36},
         {0, 0, -20, 0}, false},
        // a difference of 0.01: no match
        {m({{"34", 100}}), m({{"34", 100.01}, {"4", 50}}), 50, {0, 0, 0, 50, 0, 50}, {100, 50, 0, 150.01}, false},
        {m({{"34", 100}}), m({{"34", 100.005}, {"4", 50}}), 50, {0, 0, 0, 50, 0, 50}, {100, 50, 0, 150.005}, true},
    };
    const std::vector<Account>& chart = service->accounts.list();
    for (const Case& c : cases) {
        // Not stored in the database: the statements work from the chart, the two maps and the net
        // income alone.
        FinancialPeriod p;
        p.openingBalances = c.opening;
        p.closingBalances = c.closing;
        p.netIncome = c.netIncome;
        const auto eq = changesInEquity(chart, p);
        ASSERT_EQ(eq.size(), c.equity.size());
        for (std::size_t i = 0; i < eq.size(); ++i) EXPECT_NEAR(eq[i].amount, c.equity[i], 1e-9) << eq[i].labelKey.toStdString();
        EXPECT_TRUE(eq.back().total);
        const auto re = retainedEarnings(chart, p);
        ASSERT_EQ(re.size(), c.retained.size());
        for (std::size_t i = 0; i < re.size(); ++i) EXPECT_NEAR(re[i].amount, c.retained[i], 1e-9) << re[i].labelKey.toStdString();
        EXPECT_EQ(checkRetainedEarnings(chart, p).matches, c.matches) << c.retained[3];
    }
}

}  // namespace
}  // namespace korvi::test
