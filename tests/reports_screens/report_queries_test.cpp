// The report pages' reads: whole-day bounds, the filters and their escaped searches, the sums the
// database makes (type-aware sales sign, the statement's opening, the VAT accounts by id).
#include "korvi_pos/screens/reports/account_statement_report_state.h"
#include "korvi_pos/screens/reports/report_queries.h"
#include "korvi_pos/screens/reports/tax_report_state.h"
#include "korvi_shared/sales/sales_utils.h"
#include "tests/reports_screens/reports_fixture.h"

namespace korvi::test {
namespace {

using reports::DayPeriod;

TEST(ReportFilters, WholeDaysWithTheUserAndCounterpartyConditionsInOrder) {
    const DayPeriod day = reports::periodOfDays(QDate(2025, 3, 1), QDate(2025, 3, 1));
    struct Case {
        std::optional<QString> user, customer;
        std::string where;
        Json args;
    } cases[] = {
        {QStringLiteral("U"), QStringLiteral("C"), "createdAt >= ? AND createdAt < ? AND user = ? AND customer = ?",
         Json::array({"2025-03-01T00:00:00.000", "2025-03-02T00:00:00.000", "U", "C"})},
        {std::nullopt, QStringLiteral("C"), "createdAt >= ? AND createdAt < ? AND customer = ?",
         Json::array({"2025-03-01T00:00:00.000", "2025-03-02T00:00:00.000", "C"})},
        {QStringLiteral("U"), std::nullopt, "createdAt >= ? AND createdAt < ? AND user = ?",
         Json::array({"2025-03-01T00:00:00.000", "2025-03-02T00:00:00.000", "U"})},
        {std::nullopt, std::nullopt, "createdAt >= ? AND createdAt < ?",
         Json::array({"2025-03-01T00:00:00.000", "2025-03-02T00:00:00.000"})},
    };
    for (const Case& c : cases) {
        const helpers::FilterClause f = reports::documentFilter(day, c.user, "customer", c.customer);
        EXPECT_EQ(f.where, c.where);
        EXPECT_EQ(f.args, c.args) << f.args.dump();
    }
    EXPECT_EQ(reports::documentFilter(day, std::nullopt, "supplier", QStringLiteral("S")).where,
              "createdAt >= ? AND createdAt < ? AND supplier = ?");
    // An end day before the start gives an empty window, not an error.
    const DayPeriod reversed = reports::periodOfDays(QDate(2025, 3, 5), QDate(2025, 3, 1));
    EXPECT_LT(reversed.endExclusive, reversed.start);
}

TEST(ReportFilters, SearchesEscapeLikeCharactersAndBindEveryValue) {
    const helpers::FilterClause customers = reports::counterpartySearch(QStringLiteral("125"), QStringLiteral("5%"));
    EXPECT_EQ(customers.where, "parentNo = ? and (accountNo LIKE ? ESCAPE '\\' or name LIKE ? ESCAPE '\\' or phone = ? or taxNo = ?)");
    EXPECT_EQ(customers.args, Json::array({"125", "%5\\%%", "%5\\%%", "5%", "5%"}));
    EXPECT_EQ(reports::counterpartySearch(QStringLiteral("211"), QString()).args, Json::array({"211"}));
    EXPECT_EQ(reports::counterpartySearch(QStringLiteral("211"), QString()).where, "parentNo = ?");
    const helpers::FilterClause posting = reports::postingAccountSearch(QStringLiteral("a_b\\"));
    EXPECT_EQ(posting.args, Json::array({0, "%a\\_b\\\\%", "%a\\_b\\\\%", "a_b\\", "a_b\\"}));
    EXPECT_EQ(reports::userSearch(QStringLiteral("Mo")).args, Json::array({"%Mo%"}));
    EXPECT_EQ(reports::shiftSearch(QStringLiteral("%")).where, "userName LIKE ? ESCAPE '\\'");
    EXPECT_EQ(reports::shiftSearch(QStringLiteral("%")).args, Json::array({"%\\%%"}));
    EXPECT_TRUE(reports::shiftSearch(QString()).where.empty());
}

class ReportQueriesTest : public ReportsFixture {};

TEST_F(ReportQueriesTest, APeriodHoldsTheLastSecondOfItsLastDayAndNothingAfter) {
    const QString early = addSale("Cash", 10, 0, at(2025, 3, 1));
    const QString late = addSale("Cash", 20, 0, at(2025, 3, 1, 23, 59, 59, 400));
    addSale("Cash", 40, 0, at(2025, 3, 2));
    addSale("Cash", 80, 0, at(2025, 2, 28, 23, 59, 59, 999));
    addSale("Cash", 160, 0, at(2025, 3, 1, 12), "open");  // a table order still open
    addSaleLine(late, 2);
    addSaleLine(late, 3);
    const std::vector<Sell> found =
        reports::reportSales(db(), reports::documentFilter(reports::periodOfDays(QDate(2025, 3, 1), QDate(2025, 3, 1)),
                                                           std::nullopt, "customer", std::nullopt));
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(*found[0].id, early);
    EXPECT_EQ(*found[1].id, late);
    SalesUtils figures;
    figures.generateData(found);
    EXPECT_DOUBLE_EQ(figures.data().total, 30);
    EXPECT_DOUBLE_EQ(figures.data().quantity, 5);  // the lines summed by the database
}

TEST_F(ReportQueriesTest, SalesTotalsCountNotesByTheirTypeAndReturnsAsStored) {
    const DayPeriod march = reports::periodOfDays(QDate(2025, 3, 1), QDate(2025, 3, 31));
    struct Step {
        const char* type;
        double total, tax;
        double gross, taxSum;  // running figures after the document
    } steps[] = {
        {"Cash", 100, 15, 100, 15},
        {"CreditNote", 23, 3, 77, 12},
        {"DebitNote", 10, 1.5, 87, 13.5},
        {"Return", -20, -3, 67, 10.5},
    };
    for (const Step& s : steps) {
        addSale(s.type, s.total, s.tax, at(2025, 3, 10, 12));
        const reports::DocumentTotals t = reports::salesTotals(db(), march);
        EXPECT_DOUBLE_EQ(t.gross, s.gross) << s.type;
        EXPECT_DOUBLE_EQ(t.tax, s.taxSum) << s.type;
        EXPECT_DOUBLE_EQ(t.net(), s.gross - s.taxSum) << s.type;
        // The report's own sums follow the same rule.
        SalesUtils figures;
        figures.generateData(reports::reportSales(db(), reports::documentFilter(march, std::nullopt, "customer", std::nullopt)));
        EXPECT_DOUBLE_EQ(figures.data().total, s.gross) << s.type;
    }
    addSale("Cash", 1000, 150, at(2025, 3, 10, 12), "open");
    EXPECT_DOUBLE_EQ(reports::salesTotals(db(), march).gross, 67);

    addPurchase("Cash", 200, 30, at(2025, 3, 3, 9));
    addPurchase("Return", -50, -7.5, at(2025, 3, 4, 9));
    addPurchase("Cash", 999, 99, at(2025, 4, 1));
    const reports::DocumentTotals bought = reports::purchasesTotals(db(), march);
    EXPECT_DOUBLE_EQ(bought.gross, 150);
    EXPECT_DOUBLE_EQ(bought.net(), 127.5);
    // A long period reads the tables in order rather than through the date index: same figures.
    const DayPeriod year = reports::periodOfDays(QDate(2025, 1, 1), QDate(2025, 12, 31));
    EXPECT_DOUBLE_EQ(reports::salesTotals(db(), year).gross, 67);
    EXPECT_DOUBLE_EQ(reports::purchasesTotals(db(), year).gross, 1149);
}

TEST_F(ReportQueriesTest, StatementOpensOnEveryLineBeforeTheFirstDay) {
    const DateTime start = at(2025, 3, 1);
    ASSERT_TRUE(journal().createJournalEntry(entry({{"12101", 100, 0}, {"421", 0, 100}}, QString(), at(2025, 2, 28, 23, 59, 59, 500))));
    ASSERT_TRUE(journal().createJournalEntry(entry({{"12101", 40, 0}, {"421", 0, 40}}, QString(), start)));
    ASSERT_TRUE(journal().createJournalEntry(entry({{"421", 100, 0}, {"12101", 0, 100}}, QString(), at(2025, 3, 1, 15))));
    ASSERT_TRUE(journal().createJournalEntry(entry({{"12101", 7, 0}, {"421", 0, 7}}, QString(), at(2025, 3, 2))));
    const DayPeriod day = reports::periodOfDays(QDate(2025, 3, 1), QDate(2025, 3, 1));

    StatementUtils cash;
    AccountStatementReportState::fill(cash, db(), byNo("12101"), day);
    EXPECT_DOUBLE_EQ(cash.opening, 100);
    ASSERT_EQ(cash.segments.size(), 2u);
    EXPECT_DOUBLE_EQ(cash.segments[0].runningBalance, 140);
    EXPECT_DOUBLE_EQ(cash.segments[1].runningBalance, 40);
    EXPECT_DOUBLE_EQ(cash.closing, 40);
    ASSERT_EQ(cash.segments[0].entry.lines.size(), 2u);  // the whole entry, for its narration

    // A creditor account debited 100 falls by 100.
    StatementUtils sales;
    AccountStatementReportState::fill(sales, db(), byNo("421"), day);
    EXPECT_DOUBLE_EQ(sales.opening, 100);
    ASSERT_EQ(sales.segments.size(), 2u);
    EXPECT_DOUBLE_EQ(sales.segments[1].runningBalance, 40);

    // No lines before: opens at 0; a reversed period holds no line.
    StatementUtils empty;
    AccountStatementReportState::fill(empty, db(), byNo("12101"), reports::periodOfDays(QDate(2025, 2, 1), QDate(2025, 2, 1)));
    EXPECT_DOUBLE_EQ(empty.opening, 0);
    StatementUtils reversed;
    AccountStatementReportState::fill(reversed, db(), byNo("12101"), reports::periodOfDays(QDate(2025, 3, 2), QDate(2025, 3, 1)));
    EXPECT_TRUE(reversed.segments.empty());
    EXPECT_DOUBLE_EQ(reversed.closing, reversed.opening);
}

// The opening is summed from the account's lines when it has fewer lines than there are earlier
// entries, else from the earlier entries: either way the same figure.
TEST_F(ReportQueriesTest, StatementOpeningIsTheSameFromTheLinesOrFromTheEntries) {
    for (int day = 1; day <= 5; ++day)
        ASSERT_TRUE(journal().createJournalEntry(entry({{"12101", 10.0 * day, 0}, {"421", 0, 10.0 * day}}, QString(), at(2025, 2, day))));
    ASSERT_TRUE(journal().createJournalEntry(entry({{"519", 30, 0}, {"12101", 0, 30}}, QString(), at(2025, 2, 6))));
    ASSERT_TRUE(journal().createJournalEntry(entry({{"519", 500, 0}, {"12101", 0, 500}}, QString(), at(2025, 3, 1))));
    const struct {
        const char* account;
        double opening;  // six earlier entries: cash has a line in each, 518 in one
    } cases[] = {{"12101", 120}, {"421", 150}, {"519", 30}};
    for (const auto& c : cases) {
        StatementUtils statement;
        AccountStatementReportState::fill(statement, db(), byNo(c.account), reports::periodOfDays(QDate(2025, 3, 1), QDate(2025, 3, 1)));
        EXPECT_DOUBLE_EQ(statement.opening, c.opening) << c.account;
    }
}

// The period's entries are found from the account's lines when it has fewer lines than the
// period has entries (a customer over a year), else from the period's entries: the same entries,
// in date order, each with all its lines.
TEST_F(ReportQueriesTest, StatementEntriesAreTheSameFromTheLinesOrFromTheEntries) {
    ASSERT_TRUE(journal().createJournalEntry(entry({{"519", 9, 0}, {"12101", 0, 9}}, QString(), at(2025, 1, 31))));
    for (int day = 5; day >= 1; --day)
        ASSERT_TRUE(journal().createJournalEntry(entry({{"12101", 10.0 * day, 0}, {"421", 0, 10.0 * day}}, QString(), at(2025, 2, day))));
    ASSERT_TRUE(journal().createJournalEntry(entry({{"519", 30, 0}, {"12101", 0, 30}}, QString(), at(2025, 2, 6))));
    ASSERT_TRUE(journal().createJournalEntry(entry({{"519", 500, 0}, {"12101", 0, 500}}, QString(), at(2025, 3, 1))));
    const struct {
        const char* account;
        std::vector<double> running;  // in date order
    } cases[] = {{"12101", {10, 30, 60, 100, 150, 120}}, {"519", {30}}, {"421", {10, 30, 60, 100, 150}}};
    for (const auto& c : cases) {
        StatementUtils statement;
        AccountStatementReportState::fill(statement, db(), byNo(c.account), reports::periodOfDays(QDate(2025, 2, 1), QDate(2025, 2, 28)));
        std::vector<double> running;
        for (const auto& segment : statement.segments) {
            running.push_back(segment.runningBalance - statement.opening);
            EXPECT_EQ(segment.entry.lines.size(), 2u) << c.account;
        }
        EXPECT_EQ(running, c.running) << c.account;
    }
}

TEST_F(ReportQueriesTest, BalanceBadgeReadsTheNormalSideAtOrAboveZero) {
    Account debtor, creditor;
    debtor.type = QStringLiteral("debtor");
    creditor.type = QStringLiteral("creditor");
    struct Case {
        const Account* account;
        double balance;
        const char* side;
    } cases[] = {{&debtor, 100, "Debit"}, {&debtor, 0, "Debit"}, {&debtor, -1, "Credit"},
                 {&creditor, 100, "Credit"}, {&creditor, 0, "Credit"}, {&creditor, -1, "Debit"}};
    for (const Case& c : cases)
        EXPECT_EQ(AccountStatementReportState::sideOf(*c.account, c.balance), QString::fromLatin1(c.side)) << c.balance;
}

TEST_F(ReportQueriesTest, VatCountsOnlyTheAccountsNumbered216And129) {
    const DateTime inRange = at(2025, 3, 10, 12);
    ASSERT_TRUE(journal().createJournalEntry(entry({{"12101", 1500, 0}, {"216", 0, 1500}}, QString(), inRange)));
    ASSERT_TRUE(journal().createJournalEntry(entry({{"216", 100, 0}, {"12101", 0, 100}}, QString(), inRange)));
    ASSERT_TRUE(journal().createJournalEntry(entry({{"129", 600, 0}, {"12101", 0, 600}}, QString(), inRange)));
    ASSERT_TRUE(journal().createJournalEntry(entry({{"12101", 999, 0}, {"216", 0, 999}}, QString(), at(2025, 4, 1))));
    addAccount(QStringLiteral("2161"), QStringLiteral("216"), QStringLiteral("budget"), QStringLiteral("creditor"));
    ASSERT_TRUE(journal().createJournalEntry(entry({{"12101", 50, 0}, {"2161", 0, 50}}, QString(), inRange)));

    const std::vector<Account> chart = service->accounts.list();
    const reports::VatPosition vat = reports::vatPosition(db(), chart, reports::periodOfDays(QDate(2025, 3, 1), QDate(2025, 3, 31)));
    EXPECT_DOUBLE_EQ(vat.output(), 1400);
    EXPECT_DOUBLE_EQ(vat.input(), 600);
    EXPECT_DOUBLE_EQ(vat.net(), 800);
    EXPECT_EQ(TaxReportPageState::amount(-12.5), QStringLiteral("-12.50"));
    EXPECT_EQ(TaxReportPageState::amount(1234567.891), QStringLiteral("1234567.89"));
    EXPECT_EQ(TaxReportPageState::amount(-0.001), QStringLiteral("0.00"));
}

TEST_F(ReportQueriesTest, PostingAccountListNeverHoldsAGroup) {
    AccountStatementReportState form;
    form.setAppProviderObject(&provider);
    form.loadData();
    ASSERT_FALSE(form.accounts().isEmpty());
    for (const QVariant& v : form.accounts()) EXPECT_FALSE(byNo(v.toMap()[QStringLiteral("accountNo")].toString().toUtf8().constData()).isPrimary);
    form.loadData(QStringLiteral("12101"));
    ASSERT_EQ(form.accounts().size(), 1);
    EXPECT_EQ(form.accounts()[0].toMap()[QStringLiteral("side")].toString(), QStringLiteral("Debit"));
}

}  // namespace
}  // namespace korvi::test
