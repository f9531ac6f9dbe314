/*
 * Renders account statements from hand-made journal entries and reads the PDFs back as text and as
 * placed words. The entries go through StatementUtils first, which must hold its data before the
 * document is built, and the file's path then goes to the checks. Amounts are judged by their
 * column and order on the page, the rest by the text or by where words stand to each other. The
 * helpers share one account id, which decides the lines that count as the statement's own.
 */
#include "korvi_shared/documents/invoice_a4.h"
#include "korvi_shared/ledger/ledger_narration.h"
#include "tests/documents/doc_fixtures.h"
#include "tests/documents/pdf_words.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace korvi;
using namespace korvi::test;

namespace {

// The printed period, the whole of March 2025. entry() places its dates in the same month.
const DateTime kStart = DateTime::fromCivil(2025, 3, 1);
const DateTime kEnd = DateTime::fromCivil(2025, 3, 31, 23, 59);

// The id "acc" must stay the one mine() uses, or the statement finds no lines of its own. The type
// decides whether debits or credits raise the balance.
Account account(const char* type) {
    Account a;
    a.id = QStringLiteral("acc");
    a.name = QStringLiteral("الصندوق الرئيسي");
    a.accountNo = QStringLiteral("12101");
    a.type = QString::fromLatin1(type);
    return a;
}

// Starts as a debit line and then gets its credit set as well, so a line can also hold zero on
// both sides, which the zero row of the first test needs.
JournalEntryLine on(const char* id, const char* name, double debit, double credit) {
    JournalEntryLine l = JournalEntryLine::makeDebit(QString::fromLatin1(id), QString::fromUtf8(name), QStringLiteral("1"), debit);
    l.credit = credit;
    return l;
}
JournalEntryLine mine(double debit, double credit) { return on("acc", "الصندوق الرئيسي", debit, credit); }

// The day is a day of March 2025. An empty serial makes an entry without a number, and an empty
// note leaves the statement to word its own narration from the lines.
JournalEntry entry(const char* serial, int day, std::vector<JournalEntryLine> lines, const char* note = "") {
    JournalEntry e;
    e.serialNo = QString::fromLatin1(serial);
    e.date = DateTime::fromCivil(2025, 3, day, 9, 0);
    e.note = QString::fromUtf8(note);
    e.lines = std::move(lines);
    return e;
}

// What is passed as before makes up the opening balance. The tests date such entries 2025-03-01,
// inside the period, so it is the argument and not the date that sets them apart here.
QString statement(const Account& acc, const std::vector<JournalEntry>& inRange, const std::vector<JournalEntry>& before = {},
                  const QString& name = QStringLiteral("statement.pdf")) {
    StatementUtils utils;
    utils.generateData(inRange, acc, before);
    const QString path = InvoiceA4::createAccountStatement(sampleDevice(), kEnd, docFont(), kStart, utils, QStringLiteral("منى"));
    keepForViewing(path, name);
    return path;
}

// The words of the rightmost column (the balance), top to bottom over the pages.
QStringList balanceColumn(const QString& path) {
    // Sorted by page first and then by height, because y0 starts again on each page and the words
    // need not come in reading order.
    QVector<PdfWord> words = pdfWords(path);
    std::sort(words.begin(), words.end(), [](const PdfWord& a, const PdfWord& b) {
        return a.page != b.page ? a.page < b.page : a.y0 < b.y0;
    });
    // Five equal columns over 555.28 pt from x = 20: the balance column starts at 464.
    QStringList out;
    // The left edge must lie past 466, two points inside the column. The pattern takes amounts
    // with two decimals, such as "1,234.50" or "-30.00", so the column's heading and other words
    // drop out.
    for (const PdfWord& w : words)
        if (w.x0 > 466 && QRegularExpression(QStringLiteral("^-?[\\d,]+\\.\\d\\d$")).match(w.text).hasMatch()) out << w.text;
    return out;
}

}  // namespace

// The same three entries are read from both sides. For the debtor 100 + 50 = 150, then 150 - 30 =
// 120. For the creditor a debit lowers the balance: 100 - 50 = 50, then 50 + 30 = 80. The zero
// line repeats the last figure and the closing row does so again.
TEST(DocumentsAccountStatement, RunningBalanceInTheAccountsOwnSense) {
    TempAppSupport dir;
    const std::vector<JournalEntry> inRange{entry("000000002", 5, {mine(50, 0), on("x", "المبيعات", 0, 50)}),
                                            entry("000000003", 6, {mine(0, 30), on("y", "البنك", 30, 0)}),
                                            // both sides 0: dashes, the balance repeated
                                            entry("000000004", 7, {mine(0, 0), on("y", "البنك", 0, 0)})};
    const struct {
        const char* type;
        JournalEntry before;
        QStringList balances;  // opening, each line, closing
    } cases[] = {
        {"debtor", entry("000000001", 1, {mine(100, 0), on("x", "المبيعات", 0, 100)}),
         {"100.00", "150.00", "120.00", "120.00", "120.00"}},
        {"creditor", entry("000000001", 1, {mine(0, 100), on("x", "المبيعات", 100, 0)}),
         {"100.00", "50.00", "80.00", "80.00", "80.00"}},
    };
    for (const auto& c : cases) {
        const QString path = statement(account(c.type), inRange, {c.before}, QStringLiteral("statement_%1.pdf").arg(QLatin1String(c.type)));
        EXPECT_EQ(pdfInfo(path).pages, 1);
        EXPECT_EQ(balanceColumn(path), c.balances) << c.type;
        const QString text = pdfText(path);
        for (const char* part : {"مطعم الواحة", "كشف حساب", "الصفحة", "المستخدم", "منى", "رقم الحساب", "12101", "الحساب",
                                 "الصندوق الرئيسي", "البيان", "القيد", "التاريخ", "مدين", "دائن", "الرصيد",
                                 "الرصيد الافتتاحي", "الرصيد الختامي", "50.00", "30.00", "000000002", "2025-03-05"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << c.type << " " << part;
        // Three balance-row dash triples, and both sides of the zero line.
        EXPECT_EQ(text.count(QStringLiteral("--")), 6 + 2 + 2) << c.type << "\n" << text.toStdString();
    }
}

// An empty period still prints an opening and a closing row with the same figure: 0.00 with
// nothing before it, 75.50 after an earlier debit of 75.5.
TEST(DocumentsAccountStatement, NoLinesInThePeriodKeepsTheOpeningBalance) {
    TempAppSupport dir;
    const struct {
        std::vector<JournalEntry> before;
        QStringList balances;
    } cases[] = {{{}, {"0.00", "0.00"}}, {{entry("000000001", 1, {mine(75.5, 0)})}, {"75.50", "75.50"}}};
    for (const auto& c : cases) {
        const QString path = statement(account("debtor"), {}, c.before);
        EXPECT_EQ(balanceColumn(path), c.balances);
        // QString::count also counts overlapping matches, so a run of three dashes holds two
        // pairs. The three runs of the balance rows make 6, and with no entry lines nothing is
        // added. The test above gets 4 more from the two empty sides of its zero line.
        EXPECT_EQ(pdfText(path).count(QStringLiteral("--")), 6);
    }
}

TEST(DocumentsAccountStatement, NarrationAndEntryCell) {
    TempAppSupport dir;
    // The amounts are chosen so that the balances can be told apart further down: 40, then 45 and
    // 40 for the two lines of entry 11, then 31 and at last 24. Entry 10 has three lines on other
    // accounts, so its narration names the first and counts the other two. Entry 11 touches no
    // other account and has no name to give.
    const std::vector<JournalEntry> inRange{
        entry("000000010", 3, {mine(40, 0), on("c", "Cash", 0, 10), on("d", "البنك", 0, 10), on("e", "الصندوق", 0, 20)}),
        entry("000000011", 4, {mine(5, 0), mine(0, 5)}),
        entry("000000012", 5, {mine(0, 9), on("c", "Cash", 9, 0)}, "  تسوية الفرق  "),
        // A depreciation entry carries no number.
        entry("", 6, {mine(0, 7), on("c", "Cash", 7, 0)}),
    };
    const QString path = statement(account("debtor"), inRange);
    const QVector<PdfWord> words = pdfWords(path);
    const QString text = pdfText(path);
    EXPECT_TRUE(text.contains(QStringLiteral("—"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("تسوية الفرق")));
    EXPECT_TRUE(text.contains(QStringLiteral("من Cash +2"))) << text.toStdString();
    // The name and the count are left-to-right text inside a right-to-left cell, so their order on
    // the page is checked apart from the text. An empty result means they read in order.
    EXPECT_EQ(readsInOrder(words, QStringLiteral("Cash +2")), QString());
    // An entry line's cell: the number over the date.
    const PdfWord* number = findWord(words, QStringLiteral("000000010"));
    // A word that is not on the page comes back as null, hence the ASSERT before the positions are
    // compared.
    const PdfWord* date = findWord(words, QStringLiteral("2025-03-03"));
    ASSERT_TRUE(number && date);
    // y grows down the page, so a positive difference puts the date under the number. The next
    // check holds both to the same centre within two points.
    EXPECT_GT((date->y0 + date->y1) / 2 - (number->y0 + number->y1) / 2, 14);
    EXPECT_NEAR((number->x0 + number->x1) / 2, (date->x0 + date->x1) / 2, 2);
    // The entry cell at 14 pt, the amounts at 12.
    const PdfWord* debit = findWord(words, QStringLiteral("40.00"));
    ASSERT_TRUE(debit);
    // The ratio of two heights stands for the ratio of the font sizes, 14 / 12 or about 1.17,
    // whatever share of the size the font's own metrics take.
    EXPECT_NEAR(number->height() / debit->height(), 14.0 / 12, 0.02);
    EXPECT_NEAR(date->height() / debit->height(), 14.0 / 12, 0.02);
    // The entry without a number starts its cell with the rule and the date: the date stands above
    // the middle of its row, where a numbered entry's date stands below it.
    const auto centre = [](const PdfWord* w) { return (w->y0 + w->y1) / 2; };
    const PdfWord* lone = findWord(words, QStringLiteral("2025-03-06"));
    // 24.00 and 31.00 each stand in one row alone, so they mark the middle of the rows of
    // 2025-03-06 and 2025-03-05.
    const PdfWord* loneBalance = findWord(words, QStringLiteral("24.00"));
    const PdfWord* numbered = findWord(words, QStringLiteral("2025-03-05"));
    const PdfWord* numberedBalance = findWord(words, QStringLiteral("31.00"));
    ASSERT_TRUE(lone && loneBalance && numbered && numberedBalance);
    EXPECT_LT(centre(lone), centre(loneBalance));
    EXPECT_GT(centre(numbered), centre(numberedBalance));
    // Entry 11 has two lines on the account: two rows with its number.
    EXPECT_EQ(text.count(QRegularExpression(QStringLiteral("\\b0000000\\d\\d\\b"))), 4);
    // Together with the count of four above this accounts for every numbered row: entry 10 once,
    // entry 11 twice and entry 12 once, with none from the entry without a number.
    EXPECT_EQ(text.count(QStringLiteral("000000011")), 2);
}

TEST(DocumentsAccountStatement, LongStatementCarriesTheFinalPageCountOnEveryPage) {
    TempAppSupport dir;
    std::vector<JournalEntry> inRange;
    // Serials are padded to nine digits, so 7 becomes 000000007, and the days run from 2 to 21.
    // The temporary byte array lives until the end of the statement, long enough for entry() to
    // copy the text into its own string.
    for (int i = 1; i <= 20; ++i)
        inRange.push_back(entry(QStringLiteral("%1").arg(i, 9, 10, QLatin1Char('0')).toLatin1().constData(), 1 + i % 28,
                                {mine(10, 0), on("x", "المبيعات", 0, 10)}));
    const QString path = statement(account("debtor"), inRange, {}, QStringLiteral("statement_long.pdf"));
    ASSERT_EQ(pdfInfo(path).pages, 2);
    for (int p = 1; p <= 2; ++p) {
        const QString text = pdfText(path, p);
        // Page 1 must already say "1 / 2", although the number of pages is not known until the
        // lines have been laid out.
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("%1\\s*/\\s*2").arg(p)))) << p << "\n" << text.toStdString();
        for (const char* part : {"مطعم الواحة", "كشف حساب", "الصندوق الرئيسي", "12101", "منى"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << p << " " << part;
        // The shop, the account and the user are repeated on page 2, but the table's column
        // heading stands on page 1 alone.
        EXPECT_EQ(text.contains(QStringLiteral("البيان")), p == 1) << p;
    }
    const QStringList balances = balanceColumn(path);
    // Opening, twenty lines and closing make 22 amounts. A row lost or printed twice at the page
    // break would change the count, and twenty debits of 10 end at 200.00.
    ASSERT_EQ(balances.size(), 22);
    EXPECT_EQ(balances.front(), QStringLiteral("0.00"));
    EXPECT_EQ(balances.back(), QStringLiteral("200.00"));
    EXPECT_TRUE(pdfText(path, 2).contains(QStringLiteral("الرصيد الختامي")));
}
