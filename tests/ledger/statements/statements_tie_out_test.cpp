// A month of a shop's books closed with its ending inventory typed: every statement's figures
// against SQL over the journal lines, and the documents of an English shop in English.
#include "korvi_shared/device/device_helper.h"
#include "korvi_shared/documents/statements/statements_a4.h"
#include "korvi_shared/ledger/account_helper.h"
#include "korvi_shared/ledger/account_names.h"
#include "korvi_shared/ledger/financial_period_helper.h"
#include "korvi_shared/ledger/ledger_totals.h"
#include "korvi_shared/ledger/statements/cash_flow.h"
#include "korvi_shared/ledger/statements/closed_period_statements.h"
#include "korvi_shared/ledger/statements/cost_center_balances.h"
#include "korvi_shared/ledger/statements/income_statement.h"
#include "korvi_shared/ledger/chart_of_accounts.h"
#include "tests/documents/doc_fixtures.h"
#include "tests/documents/pdf_probe.h"
#include "tests/ledger/accounting_fixture.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvi::test {
namespace {

DateTime local(int y, int m, int d, int h = 0) { return DateTime::fromCivil(y, m, d, h); }

// Sets up one closed month, November 2026, whose ledger stock and typed stock differ on purpose.
// Each test then reads the statements from the same books.
class StatementsTieOut : public AccountingFixture {
protected:
    void SetUp() override {
        // The base set-up has to run first, because everything below goes through the service it
        // provides.
        AccountingFixture::SetUp();
        Device d = *service->deviceHelper->getDevice();
        d.closeEvery = 1;
        service->deviceHelper->updateDevice(d);
        // The period helper takes its time from this clock, so the period is created as of 3
        // November 2026 whatever the real date. The clock moves on to 2 December before the close,
        // when the month is over.
        at(local(2026, 11, 3));
        november = periods().createDefaultFinancialPeriod();
        ASSERT_TRUE(service->accountHelper->createAccount(
            accountFromSeed({"511001", "Omar Ali", "debtor", "profits_and_losses", false, false, "511"})));
        // Drawings have an account of their own under 35. It is a creditor account that gets
        // debited, so it lowers equity.
        ASSERT_TRUE(service->accountHelper->createAccount(
            accountFromSeed({"3501", "Drawings Omar", "creditor", "budget", false, false, "35"})));
        int day = 1;
        // Each call moves the date on by one day, at 10:00. The eleven entries run from 1 to 11
        // November and so all fall within the month.
        const auto post = [&](std::initializer_list<Amount> amounts) {
            ASSERT_TRUE(journal().createJournalEntry(entry(amounts, service->getCurrentJournalEntryNo(), local(2026, 11, day++, 10))));
        };
        post({{"12101", 1306.50, 0}, {"3201", 0, 1306.50}});                // the owner's money
        // Account 124 starts here. After the cost of the sale, the return and both stocktake
        // entries it holds 300 - 51.40 + 10 - 9.79 + 2.50 = 251.31.
        post({{"124", 300, 0}, {"12101", 0, 300}});                         // stock bought
        // The one entry with three lines: 115 received is 100 of sales plus 15 on account 216,
        // which stays as the only liability.
        post({{"12101", 115, 0}, {"421", 0, 100}, {"216", 0, 15}});          // a sale
        post({{"545", 51.40, 0}, {"124", 0, 51.40}});                       // its cost
        post({{"422", 20, 0}, {"12101", 0, 20}});                           // a return
        post({{"124", 10, 0}, {"545", 0, 10}});                             // its cost back
        post({{"546", 9.79, 0}, {"124", 0, 9.79}});                         // a stocktake short
        post({{"124", 2.50, 0}, {"546", 0, 2.50}});                         // and one over
        post({{"512", 800, 0}, {"12101", 0, 800}});                         // rent
        post({{"511001", 600, 0}, {"12101", 0, 600}});                      // a salary
        post({{"3501", 150, 0}, {"12101", 0, 150}});                        // drawings
        at(local(2026, 12, 2));
        PeriodCloseOptions options;
        options.setInventory = true;
        // The typed value is 220.26 against 251.31 on account 124, so the position has a
        // difference of -31.05 to show.
        options.endingInventoryValue = kTypedInventory;
        closed = periods().closePeriod(*november.id, QStringLiteral("admin"), options).closed;
    }

    FinancialPeriodHelper& periods() { return *service->financialPeriodHelper; }
    // The lambda keeps its own copy of the moment, so the clock stands still there until this is
    // called again.
    void at(const DateTime& now) {
        periods().setClock([now] { return now; });
    }
    // Σ (debit − credit) over the lines on the accounts whose number starts with `prefix`.
    double debitsLessCredits(const char* prefix) {
        // Matching by prefix takes in all accounts below a number, so "5" covers 51 to 54 and
        // their children. A prefix without any lines gives 0 through COALESCE. The result is
        // positive for a debit balance, which is why callers negate it for liabilities, equity and
        // revenue.
        const Json v = db().queryValue(
            "SELECT COALESCE(SUM(l.debit - l.credit), 0) FROM journal_entry_lines l JOIN accounts a ON a.id = l.accountId "
            "WHERE a.accountNo LIKE ? || '%'",
            Json::array({prefix}));
        return v.get<double>();
    }
    // Both days count whole, so the exclusive end is 1 December at midnight.
    StatementRange month() const { return StatementRange::ofDays(local(2026, 11, 1), local(2026, 11, 30)); }
    // Names are put into the chosen language before the calculation, because the statement takes
    // over the names of the accounts it is given. The figures do not depend on the language.
    IncomeStatement income(SLanguage language = SLanguage::Arabic) {
        LedgerTotals totals(db());
        return computeIncomeStatement(withShownNames(service->accounts.list(), language),
                                      LedgerTotals::rollUpByNo(service->accounts, totals.movements(month().from, month().toExclusive)));
    }

    static constexpr double kTypedInventory = 220.26;
    FinancialPeriod november, closed;
};

TEST_F(StatementsTieOut, EveryStatementEqualsTheLedger) {
    // Revenue is 100 - 20 = 80 and expenses are 1400 + 48.69, so net income is -1368.69, a loss.
    const double netIncome = -debitsLessCredits("4") - debitsLessCredits("5");
    const double assets = debitsLessCredits("1"), liabilities = -debitsLessCredits("2");
    // Accounts under 3 hold only 1306.50 - 150 = 1156.50. The result of the month still stands on
    // 4 and 5, so it has to be added to arrive at equity: -212.19.
    const double equity = -debitsLessCredits("3") + netIncome;
    // The books must balance by themselves before any statement is held against them: 251.31 -
    // 448.50 = -197.19 of assets against 15 - 212.19. A slip in the entries is caught here and not
    // blamed on a calculator.
    ASSERT_NEAR(assets, liabilities + equity, 1e-9);

    const IncomeStatement s = income();
    const FinancialPosition p = computeFinancialPosition(service->accounts.list(), closed);
    const std::vector<EquityLine> e = changesInEquity(service->accounts.list(), closed);
    // A key that is not found gives -1e9, far from any real amount, so a renamed or missing line
    // fails its comparison instead of passing as zero.
    const auto line = [&e](const char* key) {
        for (const EquityLine& l : e) {
            if (l.labelKey == QLatin1String(key)) return l.amount;
        }
        return -1e9;
    };
    LedgerTotals totals(db());
    const CostCenterBalances centres =
        computeCostCenterBalances(service->accounts.list(), totals.movements(month().from, month().toExclusive));
    // Works like the lookup above, by account number. It is asked for the groups 51 and 511, so
    // the rows must include groups with the sums of their children.
    const auto centre = [&centres](const char* no) {
        for (const CostCenterRow& r : centres.rows) {
            if (r.account.accountNo == QLatin1String(no)) return r.balance;
        }
        return -1e9;
    };
    const PeriodTotals closePage = periods().totalsOf(closed.openingBalances, closed.closingBalances);

    // Pairs a statement's figure with the amount it has to equal, mostly taken from SQL. The text
    // is printed on a mismatch.
    struct Figure {
        const char* what;
        double shown, ledger;
    };
    // Cost of goods takes in 546 as well as 545: 51.40 - 10 + 9.79 - 2.50 = 48.69. The cost
    // centres leave out all of 54, so their total is 1448.69 - 48.69 = 1400. Drawings are compared
    // without negation, since they are shown as a positive amount that the closing line subtracts.
    const Figure figures[] = {
        {"income: net profit", s.netProfit, netIncome},
        {"income: cost of goods, 545 and 546", s.costOfGoodsSold, debitsLessCredits("54")},
        {"income: stock lines add up to the cost", s.openingStockShown + s.netPurchases - s.closingStockShown, s.costOfGoodsSold},
        {"close: stored net income", closed.netIncome, netIncome},
        {"close page: equity", closePage.at(QStringLiteral("equity")), equity},
        {"position: total assets", p.totalAssets, assets},
        {"position: total liabilities", p.totalLiabilities, liabilities},
        {"position: total equity", p.totalEquity, equity},
        {"position: current earnings", p.currentEarnings, netIncome},
        {"position: inventory from 124", p.inventory, debitsLessCredits("124")},
        {"position: typed inventory less 124", p.inventoryDifference, kTypedInventory - debitsLessCredits("124")},
        {"equity: contributions", line("contributions"), -debitsLessCredits("32")},
        {"equity: drawings", line("drawings"), debitsLessCredits("35")},
        {"equity: net income", line("netIncome"), netIncome},
        {"equity: closing", line("closingCapital"), equity},
        {"equity: closing is opening + contributions − drawings + net income", line("closingCapital"),
         line("openingCapital") + line("contributions") + line("reservesMovement") - line("drawings") + line("netIncome")},
        {"cost centres: group 51", centre("51"), debitsLessCredits("51")},
        {"cost centres: group 511", centre("511"), debitsLessCredits("511")},
        {"cost centres: total", centres.grandTotal, debitsLessCredits("5") - debitsLessCredits("54")},
    };
    // Half of the smallest printed unit is allowed, enough for floating-point residue but not for
    // a difference of 0.01. EXPECT lets the loop go on, so one run reports every figure that is
    // off.
    for (const Figure& f : figures) EXPECT_NEAR(f.shown, f.ledger, 0.005) << f.what;
    EXPECT_NEAR(p.totalAssets, p.totalLiabilities + p.totalEquity, 0.005);
    // The pointer-like value has to be present before it is read. Total assets above equal the
    // ledger's own sum, so the typed inventory is reported beside the 251.31 and does not replace
    // it.
    ASSERT_TRUE(p.typedInventory);
    EXPECT_DOUBLE_EQ(*p.typedInventory, kTypedInventory);
}

TEST_F(StatementsTieOut, EnglishDocumentsReadInEnglishAndALossIsALoss) {
    // Covers the Arabic block of Unicode, which holds its digits and punctuation too, so one
    // leftover comma from an Arabic label is enough to fail a check.
    static const QRegularExpression arabicLetter(QStringLiteral("[\\x{0600}-\\x{06FF}]"));
    QTemporaryDir dir;
    // Writes the PDF, closes it, and only then hands the path on, as both the viewing copy and the
    // text reader work from the file.
    const auto text = [&dir](const QByteArray& pdf, const QString& name) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(pdf);
        f.close();
        keepForViewing(path, name);
        return pdfText(path);
    };
    const QByteArray font = docFontRegular();
    const IncomeStatement english = income(SLanguage::English);
    // The loss wording can only be checked on a real loss. If the entries above were changed to
    // give a profit, the test would stop here.
    ASSERT_LT(english.netProfit, 0);
    const QString incomeText = text(statements_a4::incomeStatement(font, month(), english, {SLanguage::English}), "income_en.pdf");
    EXPECT_FALSE(incomeText.contains(arabicLetter)) << incomeText.toStdString();
    EXPECT_TRUE(incomeText.contains(QStringLiteral("Net Loss"))) << incomeText.toStdString();
    // The label changes with the sign; the profit wording may not appear next to it.
    EXPECT_FALSE(incomeText.contains(QStringLiteral("Net Profit")));
    // This text comes from the name of an account and not from the page's own labels, so it shows
    // that the account names were changed over as well.
    EXPECT_TRUE(incomeText.contains(QStringLiteral("Wages and Salaries"))) << incomeText.toStdString();
    // The same figures in Arabic must name the loss too, so the wording does not hang on the
    // English labels.
    const QString arabicText = text(statements_a4::incomeStatement(font, month(), income(), {SLanguage::Arabic}), "income_ar.pdf");
    EXPECT_TRUE(arabicText.contains(QStringLiteral("الخسارة"))) << arabicText.toStdString();

    // Only the names change. Balances are matched by account number, so the renamed accounts still
    // find their figures.
    const std::vector<Account> named = withShownNames(liveAccounts(service->accounts.list()), SLanguage::English);
    LedgerTotals totals(db());
    const QHash<QString, double> balances = balancesByNo(named, totals.balancesAsAt(service->accounts, month().toExclusive));
    // The groups take the language themselves, in addition to the renamed accounts. The profit is
    // passed as 0 because only the language of this page is checked.
    const QString chartText = text(statements_a4::chartOfAccounts(font, month(), chartGroups(named, SLanguage::English), named, balances,
                                                                  0, {SLanguage::English}),
                                   "chart_en.pdf");
    EXPECT_FALSE(chartText.contains(arabicLetter)) << chartText.toStdString();
    const QString trialText =
        text(statements_a4::trialBalance(font, month(), computeTrialBalance(named, balances), {SLanguage::English}), "trial_en.pdf");
    EXPECT_FALSE(trialText.contains(arabicLetter)) << trialText.toStdString();
    // The owner's money on 3201, which nothing else touches, printed with a thousands separator.
    EXPECT_TRUE(trialText.contains(QStringLiteral("1,306.50"))) << trialText.toStdString();

    const CashFlow flow = computeCashFlow(db(), withShownNames(service->accounts.list(), SLanguage::English), month(), SLanguage::English);
    // Without items the loop below would pass without checking anything. Only the operating part
    // has to have some; the other two may be empty.
    ASSERT_FALSE(flow.operating.items.empty());
    for (const CashFlowActivity* a : {&flow.operating, &flow.investing, &flow.financing}) {
        for (const CashFlowItem& item : a->items) {
            EXPECT_FALSE(item.description.contains(arabicLetter)) << item.description.toStdString();
            // The opening words follow the direction of the money, so an item marked as inflow but
            // worded as a payment fails here.
            EXPECT_TRUE(item.description.startsWith(item.isInflow ? QStringLiteral("Received from ") : QStringLiteral("Paid to ")));
        }
    }
}

}  // namespace
}  // namespace korvi::test
