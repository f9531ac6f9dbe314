/*
 * Checks the ledger's calculations: debit and credit columns, narrations, the VAT position,
 * running statements, net profit, stock value, period dates and names, and currency icons. Most
 * cases build accounts and entries in memory and hand them straight to the function under test, so
 * no database is involved. The net profit and stock cases that need posted balances or item rows
 * run on the accounting fixture instead. Expected figures are small enough to work out by hand.
 */
#include "tests/ledger/accounting_fixture.h"
#include "tests/support/interface_language.h"

#include "korvi_shared/ledger/finance_utils.h"
#include "korvi_shared/ledger/financial_period_database.h"
#include "korvi_shared/ledger/ledger_narration.h"
#include "korvi_shared/sales/vat_utils.h"

#include <QFile>
#include <QTemporaryDir>

namespace korvi::test {
namespace {

Account account(const char* no, const char* type, double balance, const char* parent = nullptr,
                const char* subType = "budget", bool primary = false) {
    Account a;
    // The id equals the number, so lines made by onAccount can name an account by its number and
    // still match on the id.
    a.id = QString::fromUtf8(no);
    a.accountNo = QString::fromUtf8(no);
    a.name = QStringLiteral("Account ") + a.accountNo;
    a.type = QString::fromUtf8(type);
    a.subType = QString::fromUtf8(subType);
    a.isPrimary = primary;
    a.balance = balance;
    if (parent) a.parentNo = QString::fromUtf8(parent);
    return a;
}

JournalEntryLine onAccount(const char* id, const char* name, double debit, double credit) {
    JournalEntryLine l;
    // The line's own account number stays unset; what is computed from these lines has to go by
    // the id.
    l.accountId = QString::fromUtf8(id);
    l.accountName = QString::fromUtf8(name);
    l.debit = debit;
    l.credit = credit;
    return l;
}

TEST(AccountingFormulas, SplitDebitCreditFollowsTheAccountsSense) {
    struct Case {
        const char* type;
        double balance, debit, credit;
    };
    // A balance on the account's own sense fills its own column, and a negative one moves to the
    // other column as a positive amount: a debtor at -40 shows as credit 40, not debit -40.
    const Case cases[] = {{"debtor", 40, 40, 0}, {"debtor", -40, 0, 40}, {"creditor", 25, 0, 25},
                          {"creditor", -25, 25, 0}, {"debtor", 0, 0, 0}};
    for (const auto& c : cases) {
        const auto [debit, credit] = splitDebitCredit(account("1", c.type, c.balance));
        EXPECT_DOUBLE_EQ(debit, c.debit) << c.type << " " << c.balance;
        EXPECT_DOUBLE_EQ(credit, c.credit) << c.type << " " << c.balance;
    }
}

TEST(AccountingFormulas, LedgerNarration) {
    JournalEntry e;
    e.lines = {onAccount("cash", "Cash", 30, 0), onAccount("a", "Sales", 0, 20), onAccount("b", "VAT", 0, 10)};
    // The cash line names the first of the other accounts and counts the rest: Sales, then +1 for
    // VAT.
    EXPECT_EQ(ledgerNarration(e, e.lines[0]), QStringLiteral("من Sales +1"));
    // The count is not limited to the opposite side: seen from Sales, the others are Cash and VAT,
    // so VAT adds +1 although it is a credit too.
    EXPECT_EQ(ledgerNarration(e, e.lines[1]), QStringLiteral("إلى Cash +1"));
    JournalEntry two;
    two.lines = {onAccount("cash", "Cash", 5, 0), onAccount("a", "Sales", 0, 5)};
    EXPECT_EQ(ledgerNarration(two, two.lines[1]), QStringLiteral("إلى Cash"));
    // Without a note the words around the other account follow the language asked for.
    EXPECT_EQ(ledgerNarration(e, e.lines[0], SLanguage::English), QStringLiteral("From Sales +1"));
    EXPECT_EQ(ledgerNarration(two, two.lines[1], SLanguage::English), QStringLiteral("To Cash"));
    EXPECT_EQ(ledgerNarration(two, two.lines[1], SLanguage::Turkish), QStringLiteral("Cash hesabına"));
    JournalEntry same;
    // Both lines sit on one account, so there is no other account to name and a dash is shown.
    same.lines = {onAccount("cash", "Cash", 5, 0), onAccount("cash", "Cash", 0, 5)};
    EXPECT_EQ(ledgerNarration(same, same.lines[0]), QStringLiteral("—"));
    EXPECT_EQ(ledgerNarration(same, same.lines[1]), QStringLiteral("—"));
    // A note replaces the account wording, trimmed of the spaces around it. It is set last because
    // the checks above need the entry without one.
    e.note = QStringLiteral("  Rent for May  ");
    EXPECT_EQ(ledgerNarration(e, e.lines[2]), QStringLiteral("Rent for May"));
}

// The program's own note on a document's entry reads in the language asked for, whichever
// language wrote it; a note the user typed is left as typed.
TEST(AccountingFormulas, ADocumentsEntryNoteReadsInTheLanguageAskedFor) {
    // Starting with a document word is not enough to be translated: "Sale 000000012" changes
    // language, while "Sale of the old chairs" must come back untouched.
    const struct {
        const char* stored;
        SLanguage language;
        const char* shown;
    } cases[] = {
        {"مبيعات 000000012", SLanguage::English, "Sale 000000012"},
        {"Sale 000000012", SLanguage::Arabic, "مبيعات 000000012"},
        {"مرتجع مشتريات INV-7", SLanguage::English, "Purchase Return INV-7"},
        {"Purchase INV-7", SLanguage::Turkish, "Alış INV-7"},
        {"Sale of the old chairs", SLanguage::Arabic, "Sale of the old chairs"},
        {"Rent for May", SLanguage::Arabic, "Rent for May"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shownEntryNote(QString::fromUtf8(c.stored), c.language), QString::fromUtf8(c.shown)) << c.stored;
        JournalEntry e;
        e.note = QString::fromUtf8(c.stored);
        e.lines = {onAccount("cash", "Cash", 5, 0), onAccount("a", "Sales", 0, 5)};
        // The same text has to come out through the narration, where the note takes the place of
        // "From Sales".
        EXPECT_EQ(ledgerNarration(e, e.lines[0], c.language), QString::fromUtf8(c.shown)) << c.stored;
    }
}

TEST(AccountingFormulas, VatPositionOfSalesReturnsAndPurchases) {
    // The balances are zero on purpose: the report's figures must come from the entry lines, not
    // from the accounts.
    const std::vector<Account> accounts = {account("216", "creditor", 0), account("129", "debtor", 0),
                                           account("12101", "debtor", 0)};
    auto doc = [](std::vector<JournalEntryLine> lines) {
        JournalEntry e;
        e.lines = std::move(lines);
        return e;
    };
    // The line on x-unknown matches no account in the list and must be passed over without
    // upsetting the totals.
    const std::vector<JournalEntry> entries = {
        doc({onAccount("12101", "", 115, 0), onAccount("216", "", 0, 15), onAccount("x-unknown", "", 0, 100)}),
        doc({onAccount("216", "", 3, 0), onAccount("12101", "", 0, 3)}),
        doc({onAccount("129", "", 9, 0), onAccount("12101", "", 0, 9)}),
    };
    const VatReportData r = VatUtils::generateData(accounts, entries);
    EXPECT_DOUBLE_EQ(r.outputCredit, 15);
    EXPECT_DOUBLE_EQ(r.outputDebit, 3);
    // Output is credits less debits on 216, 15 - 3 = 12.
    EXPECT_DOUBLE_EQ(r.outputVat, 12);
    EXPECT_DOUBLE_EQ(r.inputDebit, 9);
    EXPECT_DOUBLE_EQ(r.inputCredit, 0);
    // Input runs the other way, debits less credits on 129: 9 - 0 = 9. The net is then 12 - 9 = 3.
    EXPECT_DOUBLE_EQ(r.inputVat, 9);
    EXPECT_DOUBLE_EQ(r.netVat, 3);
}

TEST(AccountingFormulas, StatementRunsFromTheOpeningBalance) {
    const Account supplier = account("21101", "creditor", 0);
    auto doc = [](const char* serial, std::vector<JournalEntryLine> lines) {
        JournalEntry e;
        e.serialNo = QString::fromUtf8(serial);
        e.lines = std::move(lines);
        return e;
    };
    // Entries before the range give the opening balance and no segment of their own. The supplier
    // is a creditor, so the credit of 500 opens at +500.
    const std::vector<JournalEntry> before = {doc("1", {onAccount("21101", "", 0, 500), onAccount("541", "", 500, 0)})};
    const std::vector<JournalEntry> range = {
        doc("2", {onAccount("21101", "", 200, 0), onAccount("12101", "", 0, 200)}),
        doc("3", {onAccount("21101", "", 0, 50), onAccount("21101", "", 0, 25), onAccount("541", "", 75, 0)}),
    };
    StatementUtils statement;
    statement.segments.push_back({});  // left over from an earlier run
    statement.closing = 99;
    statement.generateData(range, supplier, before);
    EXPECT_DOUBLE_EQ(statement.opening, 500);
    // Two lines on the account within entry 3 make two segments, so two entries give three. A
    // fourth would mean the leftover segment had survived.
    ASSERT_EQ(statement.segments.size(), 3u);
    // The debit of 200 lowers a creditor's balance, 500 - 200 = 300; the credits of 50 and 25 then
    // raise it to 350 and 375.
    EXPECT_DOUBLE_EQ(statement.segments[0].runningBalance, 300);
    EXPECT_DOUBLE_EQ(statement.segments[1].runningBalance, 350);
    EXPECT_DOUBLE_EQ(statement.segments[2].runningBalance, 375);
    EXPECT_EQ(statement.segments[2].entry.serialNo, "3");
    EXPECT_DOUBLE_EQ(statement.closing, 375);
}

// GoogleTest wants a single fixture class per suite, so tests that need the database cannot share
// the AccountingFormulas name used with plain TEST.
class AccountingNetProfit : public AccountingFixture {};

TEST_F(AccountingNetProfit, CountsEachAmountOnce) {
    // Sales 1000, other revenue 50, cost of sales 400, rent 100 and depreciation 30, posted as
    // entries so that every group holds its members.
    for (const auto& e : {entry({{"12101", 1000, 0}, {"421", 0, 1000}}), entry({{"12101", 50, 0}, {"4101", 0, 50}}),
                          entry({{"545", 400, 0}, {"124", 0, 400}}), entry({{"512", 100, 0}, {"12101", 0, 100}}),
                          entry({{"5112", 30, 0}, {"126", 0, 30}})}) {
        ASSERT_TRUE(journal().createJournalEntry(e));
    }
    // The result is 520. After posting, the 1000 sits on 421 and again on its parents 42 and 4, so
    // adding up groups together with their members would count it more than once.
    EXPECT_NEAR(computeNetProfit(service->accounts.list()), 1000 - 400 + 50 - 100 - 30, 1e-9);
}

TEST(AccountingFormulas, PeriodicCostOfSalesWithoutCostPostings) {
    // With 545 at zero the cost is worked out from the other accounts: 500 on 54, plus 100 on 61,
    // less 150 on 62, gives 450 and a profit of 1550.
    const std::vector<Account> accounts = {
        account("42", "creditor", 2000, "4", "profits_and_losses", true), account("545", "debtor", 0, "54"),
        account("54", "debtor", 500, "5", "trading", true), account("61", "debtor", 100, "6"),
        account("62", "debtor", 150, "6")};
    EXPECT_DOUBLE_EQ(computeNetProfit(accounts), 2000 - 450);
}

TEST_F(AccountingNetProfit, StockValueAtCost) {
    // With no items the value must be 0, not a null from an empty sum.
    EXPECT_DOUBLE_EQ(computeInventoryValueAtCost(db()), 0);
    db().execute("INSERT INTO item_units (id, item, purchasePrice) VALUES ('u1', 'i1', 2.5), ('u2', 'i2', 4)");
    db().execute("INSERT INTO items (id, name, type, unit, qty) VALUES ('i1', 'A', 'item', 'u1', 10), "
                 "('i2', 'B', 'item', 'u2', -3)");
    // Ten units at 2.5 make 25. The quantity of -3 counts as nothing; taken at its cost of 4 it
    // would pull the value down to 13.
    EXPECT_DOUBLE_EQ(computeInventoryValueAtCost(db()), 25);
}

TEST(AccountingFormulas, PeriodBoundsAndNames) {
    // The next period starts the day after the given end and runs for the given number of months.
    const auto next = FinancialPeriodDatabase::calculateNextPeriod(DateTime::fromCivil(2024, 4, 30), 12);
    EXPECT_TRUE(next.startDate.sameAs(DateTime::fromCivil(2024, 5, 1)));
    EXPECT_TRUE(next.endDate.sameAs(DateTime::fromCivil(2025, 4, 30)));
    // Crosses the year and ends in a shorter month: three months from 1 December end on 28
    // February, although the date passed in was a 30th.
    const auto december = FinancialPeriodDatabase::calculateNextPeriod(DateTime::fromCivil(2024, 11, 30), 3);
    EXPECT_TRUE(december.startDate.sameAs(DateTime::fromCivil(2024, 12, 1)));
    EXPECT_TRUE(december.endDate.sameAs(DateTime::fromCivil(2025, 2, 28)));

    struct Case {
        DateTime start, end;
        bool yearEnd;
        const char* name;
        const char* english;
    };
    // One month gives its name and year, months of one year share a single year, months of two
    // years carry one each, and the year-end flag replaces the months by the fiscal year.
    const Case cases[] = {
        {DateTime::fromCivil(2024, 5, 1), DateTime::fromCivil(2024, 5, 31), false, "مايو 2024", "May 2024"},
        {DateTime::fromCivil(2024, 5, 1), DateTime::fromCivil(2024, 7, 31), false, "مايو - يوليو 2024", "May - July 2024"},
        {DateTime::fromCivil(2024, 5, 1), DateTime::fromCivil(2025, 4, 30), false, "مايو 2024 - أبريل 2025", "May 2024 - April 2025"},
        {DateTime::fromCivil(2024, 1, 1), DateTime::fromCivil(2024, 12, 31), true, "السنة المالية 2024", "Fiscal year 2024"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FinancialPeriodDatabase::generatePeriodName(c.start, c.end, c.yearEnd), QString::fromUtf8(c.name));
        // Stored in Arabic, shown in the interface's language.
        const FinancialPeriod period = FinancialPeriodDatabase::createPeriod(c.end, c.yearEnd, {}, c.start);
        for (const char* language : {"ar", "en"}) {
            // Has to be a named object: a temporary would be gone before the check below runs.
            const test::InterfaceLanguage shown(QString::fromLatin1(language));
            // The loop variable is a char pointer, so it is compared with a std::string to match
            // the text and not the address.
            EXPECT_EQ(FinancialPeriodDatabase::displayName(period),
                      QString::fromUtf8(language == std::string("ar") ? c.name : c.english)) << language;
        }
    }
    // A name given elsewhere is shown as it is.
    FinancialPeriod named = FinancialPeriodDatabase::createPeriod(DateTime::fromCivil(2024, 5, 31), false, {}, DateTime::fromCivil(2024, 5, 1));
    named.periodName = QStringLiteral("Opening quarter");
    const test::InterfaceLanguage english(QStringLiteral("en"));
    EXPECT_EQ(FinancialPeriodDatabase::displayName(named), QStringLiteral("Opening quarter"));
    // February of a leap year, and December, where stepping to the following month also changes
    // the year.
    EXPECT_TRUE(lastDayOfMonth(2024, 2).sameAs(DateTime::fromCivil(2024, 2, 29)));
    EXPECT_TRUE(lastDayOfMonth(2024, 12).sameAs(DateTime::fromCivil(2024, 12, 31)));
    // The whole last day belongs to the period.
    const DateTime start = DateTime::fromCivil(2024, 5, 1), end = DateTime::fromCivil(2024, 5, 31);
    // The end is given as midnight on 31 May, so comparing the instant directly with it would shut
    // out nearly the whole last day.
    EXPECT_TRUE(FinancialPeriodDatabase::contains(start, end, DateTime::fromCivil(2024, 5, 31, 23, 59, 59)));
    EXPECT_FALSE(FinancialPeriodDatabase::contains(start, end, DateTime::fromCivil(2024, 6, 1)));
    EXPECT_FALSE(FinancialPeriodDatabase::contains(start, end, DateTime::fromCivil(2024, 4, 30, 23, 59, 59)));
}

TEST(AccountingFormulas, CurrencyIconIsTintedAndCentred) {
    // The directory is deleted with this object, so it must outlive the rendering calls below.
    QTemporaryDir dir;
    const QString path = dir.filePath("glyph.svg");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="20" viewBox="0 0 10 20">)"
               R"(<rect width="10" height="20" fill="#000"/></svg>)");
    // Closing flushes the buffered text; the renderer opens the file by its path and has to find
    // it complete.
    file.close();
    // The height allows a scale of 20/20 = 1, so the glyph stays 10 wide and, centred in 40,
    // covers x from 15 to 24. The drawing is black, so red pixels prove the tint.
    const QImage image = FinancialCalculations::renderTintedSvg(path, 40, 20, QColor(Qt::red));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(40, 20));
    EXPECT_EQ(QColor(image.pixel(20, 10)), QColor(Qt::red));  // inside the glyph
    EXPECT_EQ(qAlpha(image.pixel(2, 10)), 0);                    // left of the centred 10 × 20 glyph
    // A missing file gives a null image that the caller can test for.
    EXPECT_TRUE(FinancialCalculations::renderTintedSvg(dir.filePath("missing.svg"), 40, 20, Qt::black).isNull());
}

}  // namespace
}  // namespace korvi::test

namespace korvi::test {
namespace {

TEST(AccountingFormulas, BundledCurrencyGlyphRenders) {
    const QImage image = FinancialCalculations::getCurrencyIcon(24, 24, QColor(Qt::blue));
    ASSERT_FALSE(image.isNull());
    bool inked = false;
    // An image that is not null may still be fully transparent, so the search looks for one pixel
    // with some alpha and stops there.
    for (int y = 0; y < image.height() && !inked; ++y)
        for (int x = 0; x < image.width() && !inked; ++x) inked = qAlpha(image.pixel(x, y)) > 0;
    EXPECT_TRUE(inked);
}

}  // namespace
}  // namespace korvi::test
