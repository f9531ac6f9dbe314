// The statement documents read back from their PDFs: titles, period line, figures, and rows that
// flow onto further pages with the heading repeated.
#include "korvi_shared/documents/statements/statements_a4.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/ledger/account_helper.h"
#include "korvi_shared/ledger/ledger_totals.h"
#include "korvi_shared/ledger/finance_utils.h"
#include "tests/ledger/accounting_fixture.h"
#include "tests/documents/doc_fixtures.h"
#include "tests/documents/pdf_probe.h"
#include "tests/documents/pdf_words.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvi::test {
namespace {

DateTime local(int y, int m, int d, int h = 0) { return DateTime::fromCivil(y, m, d, h); }

// Each test gets its own fixture object and so its own directory, which means file names cannot
// clash between tests.
class StatementDocuments : public AccountingFixture {
protected:
    // The directory and the PDFs in it are removed when the fixture is destroyed, so nothing is
    // left to look at after a run.
    QTemporaryDir dir;
    QByteArray font = docFontRegular();
    // The same range selects the movements and is printed as the period line, which keeps figures
    // and dates in step.
    const StatementRange range = StatementRange::ofDays(local(2025, 1, 1), local(2025, 12, 31));

    // The PDF readers take a path, not bytes. The file is closed before the path is returned, so
    // that everything is on disk when it is read back.
    QString write(const QByteArray& pdf, const char* name) {
        const QString path = dir.filePath(QLatin1String(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(pdf);
        f.close();
        return path;
    }
    void post(const DateTime& date, double amount, const char* debitNo, const char* creditNo) {
        ASSERT_TRUE(journal().createJournalEntry(entry({{debitNo, amount, 0}, {creditNo, 0, amount}}, QString(), date)));
    }
};

// 100 of sales less 60 of cost leaves a gross profit of 40, and 600 of salaries turns that into
// -560. The page is expected to say "loss" and give 560.00.
TEST_F(StatementDocuments, IncomeStatementPrintsItsSectionsAndFigures) {
    post(local(2025, 2, 1, 10), 100, "12101", "421");
    post(local(2025, 2, 1, 10), 60, "545", "124");
    ASSERT_TRUE(service->accountHelper->createAccount(accountFromSeed({"511001", "Ahmad", "debtor", "profits_and_losses", false, false, "511"})));
    post(local(2025, 3, 1, 10), 600, "511001", "12101");  // salaries, on an employee's account
    LedgerTotals totals(db());
    const IncomeStatement s = computeIncomeStatement(
        service->accounts.list(), LedgerTotals::rollUpByNo(service->accounts, totals.movements(range.from, range.toExclusive)));
    const QString path = write(statements_a4::incomeStatement(font, range, s), "income.pdf");
    const QString t = pdfText(path);
    // A loss is named so, with its size.
    for (const char* expected : {"قائمة الدخل", "صافي المبيعات", "مجمل الربح", "40.00", "60.00", "600.00", "صافي الخسارة", "560.00"}) {
        EXPECT_TRUE(t.contains(QString::fromUtf8(expected))) << expected;
    }
    // Figures as printed, word by word (a whole line's text comes back in the reader's own order).
    const auto printed = pdfWords(path);
    for (const char* expected : {"2025-01-01", "2025-12-31", "(0.00)"}) {
        EXPECT_NE(findWord(printed, QLatin1String(expected)), nullptr) << expected;
    }
    // Nothing was posted to other revenues, so the section with its title has to be absent, not
    // printed at zero.
    EXPECT_FALSE(t.contains(QStringLiteral("إيرادات أخرى")));
    // 595 points is the width of an upright A4 page.
    EXPECT_EQ(pdfInfo(path).width, 595);
}

// No account has a parent and no balance is zero, so all 120 become rows, enough to need more than
// one page.
TEST_F(StatementDocuments, TrialBalanceRowsFlowOntoFurtherPagesUnderTheHeading) {
    std::vector<Account> accounts;
    for (int i = 0; i < 120; ++i) {
        Account a;
        a.accountNo = QString::number(70000 + i);
        a.name = QStringLiteral("حساب %1").arg(i);
        // Even indexes are debtors with the odd balances 1 to 119, odd indexes creditors with the
        // even balances 2 to 120. The column totals therefore differ, 3600 and 3660, and can be
        // told apart in the text.
        a.type = i % 2 ? QStringLiteral("creditor") : QStringLiteral("debtor");
        a.balance = i + 1;
        accounts.push_back(a);
    }
    QHash<QString, double> table;
    for (const Account& a : accounts) table.insert(a.accountNo, a.balance);
    const TrialBalanceResult r = computeTrialBalance(accounts, table);
    const QString path = write(statements_a4::trialBalance(font, range, r), "trial.pdf");
    const int pages = pdfInfo(path).pages;
    // On a single page the heading check would prove nothing about repetition, so the test stops
    // here if the rows did not overflow.
    ASSERT_GT(pages, 1);
    QString all;
    for (int p = 1; p <= pages; ++p) {
        const QString t = pdfText(path, p);
        EXPECT_TRUE(t.contains(QStringLiteral("ميزان المراجعة"))) << p;
        // Spaces are taken out of a copy before looking for "page/pages", since extracted text may
        // put gaps around the slash. The original text is still needed for the line below.
        EXPECT_TRUE(QString(t).remove(QLatin1Char(' ')).contains(QStringLiteral("%1/%2").arg(p).arg(pages))) << p;
        all += t;
    }
    // Looks for every number in the joined text of all pages, so a row lost at a page break is
    // found and named by its index.
    for (int i = 0; i < 120; ++i) EXPECT_TRUE(all.contains(QString::number(70000 + i))) << i;
    // With thousands separators.
    EXPECT_TRUE(all.contains(QStringLiteral("3,600.00")));  // 1 + 3 + … + 119
    EXPECT_TRUE(all.contains(QStringLiteral("3,660.00")));  // 2 + 4 + … + 120
}

TEST_F(StatementDocuments, ChartAndCostCentres) {
    post(local(2025, 1, 5, 10), 1000, "12101", "31");
    post(local(2025, 2, 5, 10), 150, "12101", "512");
    const auto live = liveAccounts(service->accounts.list());
    QHash<QString, double> balances;
    // These are the balances stored on the accounts, not figures worked out for the range. Both
    // entries fall inside the range, so the two agree here.
    for (const Account& a : live) balances.insert(a.accountNo, a.balance);
    const QString chart = pdfText(write(statements_a4::chartOfAccounts(font, range, chartGroups(live), live, balances,
                                                                     computeNetProfit(live)),
                                        "chart.pdf"));
    for (const char* expected : {"دليل الحسابات", "الخصوم", "البضاعة", "أرباح الفترة الحالية", "1000.00", "12", "62"}) {
        EXPECT_TRUE(chart.contains(QString::fromUtf8(expected))) << expected;
    }
    // The chart prints roots and their direct children, and 12101 lies deeper, so its number must
    // not appear even though it carries a balance.
    EXPECT_FALSE(chart.contains(QStringLiteral("12101")));

    LedgerTotals totals(db());
    const CostCenterBalances centres = computeCostCenterBalances(service->accounts.list(), totals.movements(range.from, range.toExclusive));
    const QString t = pdfText(write(statements_a4::costCenterBalances(font, range, centres), "centres.pdf"));
    EXPECT_TRUE(t.contains(QStringLiteral("أرصدة مراكز التكلفة")));
    // Account 512 was credited with 150 and is a debtor, so it prints below zero, with its sign.
    EXPECT_TRUE(t.contains(QStringLiteral("-150.00")));
    // 5110 has no movement in the range and is still listed.
    EXPECT_TRUE(t.contains(QStringLiteral("5110")));
}

}  // namespace
}  // namespace korvi::test
