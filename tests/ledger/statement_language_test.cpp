// The finance statements in the interface's language: in English each reads in English from the
// left (labels at the left edge, figures towards the right); in Arabic the same figures stand
// towards the left, under the Arabic words.
#include "korvi_shared/documents/statements/ledger_a4.h"
#include "korvi_shared/documents/statements/statements_a4.h"
#include "korvi_shared/ledger/account_helper.h"
#include "korvi_shared/ledger/account_names.h"
#include "korvi_shared/ledger/finance_utils.h"
#include "tests/ledger/accounting_fixture.h"
#include "tests/documents/doc_fixtures.h"
#include "tests/documents/pdf_probe.h"
#include "tests/documents/pdf_words.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

namespace korvi::test {
namespace {

using statements_a4::StatementLanguage;

DateTime local(int y, int m, int d, int h = 0) { return DateTime::fromCivil(y, m, d, h); }

// Arguments follow the account's number, name and type. Capital must pass "creditor" itself, since
// the default is the debtor side.
Account account(const char* no, const char* name, const char* type = "debtor") {
    Account a;
    a.accountNo = QLatin1String(no);
    a.name = QString::fromUtf8(name);
    a.type = QLatin1String(type);
    return a;
}

// A payment carries its sign in the item (-200), while the transaction inside it holds a positive
// 200 and a false inflow flag. The totals are typed in, so a changed item has to be carried
// through them: 115 - 200 gives the net change of -85, and 523.45 - 85 the closing 438.45.
// Financing stays empty, which is what makes the cash flow statement print its "No financing
// activities" line.
CashFlow sampleFlow() {
    CashFlow f;
    f.operating.items.push_back({QStringLiteral("Collected from sales"), 115, true, {local(2025, 2, 1, 10), 115, true, {}, {}, {}, {}}});
    f.operating.total = 115;
    f.investing.items.push_back({QStringLiteral("Paid for equipment"), -200, false, {local(2025, 3, 1, 10), 200, false, {}, {}, {}, {}}});
    f.investing.total = -200;
    f.netChange = -85;
    f.openingCash = 523.45;
    f.closingCash = 438.45;
    f.totalInflows = 115;
    f.totalOutflows = 200;
    f.netSales = 1150;
    return f;
}

class StatementLanguageTest : public AccountingFixture {
protected:
    QTemporaryDir dir;
    QByteArray font = docFontRegular();
    const StatementRange range = StatementRange::ofDays(local(2025, 1, 1), local(2025, 12, 31));

    // Reports a failed open with EXPECT, as ASSERT needs a void function, and returns the path
    // either way. The file is closed before keepForViewing gets the path, so the buffered bytes
    // are written out by then.
    QString write(const QByteArray& pdf, const QString& name) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(pdf);
        f.close();
        keepForViewing(path, name);
        return path;
    }
};

TEST_F(StatementLanguageTest, EachStatementReadsInTheLanguageItIsWrittenIn) {
    // Moves one asset and one equity account and no revenue or expense, so the chart of accounts
    // has balances to print while its computed profit stays at 0.00.
    ASSERT_TRUE(journal().createJournalEntry(entry({{"12101", 1234.5, 0}, {"31", 0, 1234.5}}, QString(), local(2025, 1, 5, 10))));
    const std::vector<Account> live = liveAccounts(service->accounts.list());
    QHash<QString, double> balances;
    for (const Account& a : live) balances.insert(a.accountNo, a.balance);

    TrialBalanceResult trial;
    trial.rows = {{account("12101", "Cash"), 321.75, 0}, {account("31", "Capital", "creditor"), 0, 321.75}};
    trial.totalDebit = trial.totalCredit = 321.75;
    LedgerTrial ledgerTrial;
    ledgerTrial.result = trial;
    IncomeStatement income;
    income.sales = income.netSales = income.grossProfit = income.netProfit = 987.65;
    std::vector<LedgerAccount> ledger(1);
    ledger[0].account = account("12101", "Cash");
    // The opening 42.25 plus the 10 debited in the line gives 52.25. The line's balance and the
    // closing are typed in and must be kept in step.
    ledger[0].opening = 42.25;
    ledger[0].lines.push_back({local(2025, 2, 1, 10), QStringLiteral("Sale"), QStringLiteral("000000001"), 10, 0, 52.25});
    ledger[0].closing = 52.25;
    CostCenterBalances centres;
    centres.rows.push_back({account("5110", "Kitchen"), 654.3});
    centres.grandTotal = 654.3;
    const CashFlow flow = sampleFlow();

    struct Case {
        const char* name;
        // Builds the document in the language given, so one row serves both passes of the loop.
        // The lambdas hold the sample data by reference and can be called only while this test's
        // locals live.
        std::function<QByteArray(const StatementLanguage&)> make;
        QStringList english;  // phrases that read in order in English
        QString label;        // an English word at the start of a line holding `figure`
        QString figure;
        const char* arabic;   // a phrase the Arabic document prints
        bool latinData;       // the sample's own names are Latin: no Arabic letter in English
    };
    const Case cases[] = {
        {"trial_balance", [&](const StatementLanguage& l) { return statements_a4::trialBalance(font, range, trial, l); },
         {"Trial Balance", "For the period from 2025-01-01 to 2025-12-31", "Account No Account Name Debit Credit", "Total"},
         "12101", "321.75", "ميزان المراجعة", true},
        {"income_statement", [&](const StatementLanguage& l) { return statements_a4::incomeStatement(font, range, income, l); },
         {"Income Statement", "Sales:", "Less: Sales Returns", "Cost of Goods Sold:", "Net Profit"}, "Sales", "987.65",
         "قائمة الدخل", true},
        {"ledger_trial", [&](const StatementLanguage& l) { return statements_a4::generalLedgerTrial(font, range, ledgerTrial, l); },
         {"Trial Balance", "Balance Status: Balanced"}, "12101", "321.75", "حالة الميزان", true},
        {"general_ledger", [&](const StatementLanguage& l) { return statements_a4::generalLedgerDetailed(font, range, ledger, l); },
         {"General Ledger", "Account: 12101 - Cash", "Date Narration Reference Debit Credit Balance", "Closing Balance:"}, "Opening",
         "42.25", "الرصيد الختامي", true},
        {"cash_flow", [&](const StatementLanguage& l) { return statements_a4::cashFlowStatement(font, range, flow, l); },
         {"Cash Flow Statement", "Cash Flows from Operating Activities:", "No financing activities in this period"}, "Beginning",
         "523.45", "قائمة التدفقات النقدية", true},
        {"cash_flow_detailed", [&](const StatementLanguage& l) { return statements_a4::cashFlowDetailed(font, range, flow, l); },
         {"Detailed Cash Flow Analysis", "Date Description Amount Type", "Inflow", "Outflow"}, "Collected", "115.00",
         "تدفق داخل", true},
        {"cash_flow_analysis", [&](const StatementLanguage& l) { return statements_a4::cashFlowAnalysis(font, range, flow, l); },
         {"Cash Flow Analysis", "Financial Indicators:", "Analysis and Recommendations:"}, "Outflows:", "200.00",
         "المؤشرات المالية", true},
        // The seeded chart in the document's language, as the page gives it.
        {"chart_of_accounts",
         [&](const StatementLanguage& l) {
             // The names are put in the document's language first; the groups, the rows and the
             // net profit then all come from this one renamed list. Passing `live` on instead
             // could leave Arabic names in the English document, which the check for Arabic
             // letters refuses.
             const std::vector<Account> named = withShownNames(live, l.language);
             return statements_a4::chartOfAccounts(font, range, chartGroups(named, l.language), named, balances, computeNetProfit(named), l);
         },
         {"Chart of Accounts and Balances", "Assets", "Account No Account Name Balance Type", "Current Assets", "Equity",
          "Current Period Profit"},
         "Current", "0.00", "أرباح الفترة الحالية", true},
        {"cost_centres", [&](const StatementLanguage& l) { return statements_a4::costCenterBalances(font, range, centres, l); },
         {"Cost Centre Balances", "Account No Cost Centre Name", "Kitchen 654.30", "Total"}, "5110", "654.30",
         "أرصدة مراكز التكلفة", true},
    };
    static const QRegularExpression arabicLetter(QStringLiteral("[\\x{0600}-\\x{06FF}]"));
    // Half the width of an A4 portrait page in PDF points, 297.5. Both languages are judged
    // against it.
    const double middle = 595.0 / 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString english = write(c.make({SLanguage::English}), QStringLiteral("%1_en.pdf").arg(QLatin1String(c.name)));
        const QVector<PdfWord> words = pdfWords(english);
        // readsInOrder answers with an empty string when the phrase is found; anything else
        // appears in the failure beside the phrase. EXPECT lets the remaining phrases be tried
        // too.
        for (const QString& phrase : c.english) EXPECT_EQ(readsInOrder(words, phrase), QString()) << phrase.toStdString();
        if (c.latinData) EXPECT_FALSE(pdfText(english).contains(arabicLetter)) << pdfText(english).toStdString();
        const PdfWord *label = findWord(words, c.label), *figure = findWord(words, c.figure);
        // Both pointers are dereferenced next, so a word that was not found has to end the test
        // here; the rows after it are then not run.
        ASSERT_TRUE(label && figure);
        // The label's right edge and the figure's left edge are compared, so neither word may
        // reach across the middle: a figure from 290 to 320 fails, though its larger part lies to
        // the right.
        EXPECT_LT(label->x1, middle);
        EXPECT_GT(figure->x0, middle);

        const QString arabic = write(c.make({}), QStringLiteral("%1_ar.pdf").arg(QLatin1String(c.name)));
        EXPECT_TRUE(pdfText(arabic).contains(QString::fromUtf8(c.arabic)));
        const PdfWord* arabicFigure = findWord(pdfWords(arabic), c.figure);
        ASSERT_TRUE(arabicFigure);
        // Mirrors the English check: here the figure's right edge has to lie left of the middle.
        EXPECT_LT(arabicFigure->x1, middle);
    }
}

}  // namespace
}  // namespace korvi::test
