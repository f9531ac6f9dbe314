/*
 * Prints the closing report of a cashier's shift through Invoice80::createSession and reads the
 * resulting PDF back. closedSale() makes the sales, SessionUtils::generateData() turns them into
 * figures, and report() prints these with vouchers as the cash movements. Content tests search the
 * page's plain text, while layout tests use word boxes to compare positions and heights. The tests
 * set up TempAppSupport before they print, since the report is written inside that folder. The box
 * helpers return pointers into the caller's word list, which must therefore stay alive and
 * unchanged while they are used.
 */
#include "korvi_shared/documents/invoice80.h"
#include "tests/documents/doc_fixtures.h"
#include "tests/documents/pdf_words.h"
#include "tests/support/test_env.h"

#include "korvi_shared/utils/number_helpers.h"

#include <QMap>
#include <algorithm>

#include <gtest/gtest.h>

using namespace korvi;
using namespace korvi::test;

namespace {

// The payments are given apart from the total, so a sale on credit is one with both at zero:
// "Delayed" with a total of 46 adds 46 to the credit row. No item lines are set, as the report
// needs just these sums.
Sell closedSale(const QString& user, const QString& userName, const QString& type, double cash, double ePayment,
                double tax, double total) {
    Sell s;
    s.status = QStringLiteral("closed");
    s.user = user;
    s.userName = userName;
    s.type = type;
    s.cash = cash;
    s.ePayment = ePayment;
    s.tax = tax;
    s.total = total;
    return s;
}

// All vouchers fall on 5 March 2025 and differ in type and time. The debit and the credit carry
// the same amount, so the entry balances, and the report must count that amount once.
JournalEntry voucher(const QString& type, int hour, int minute, double amount) {
    JournalEntry e;
    e.type = type;
    e.date = DateTime::fromCivil(2025, 3, 5, hour, minute);
    e.lines = {JournalEntryLine::makeDebit(QStringLiteral("a1"), QStringLiteral("الصندوق"), QStringLiteral("12101"), amount),
               JournalEntryLine::makeCredit(QStringLiteral("a2"), QStringLiteral("إيرادات"), QStringLiteral("41"), amount)};
    return e;
}

// The two times have the same type and are easy to swap: the closing time, 23:40, stands before
// the font, and the opening time, 14:07, after the figures. Both are fixed, so tests can look for
// 11:40 PM and 02:07 PM.
QString report(const SessionUtils& figures, const std::vector<JournalEntry>& jes = {}) {
    return Invoice80::createSession(riyalSvg(Qt::black), sampleDevice(), DateTime::fromCivil(2025, 3, 5, 23, 40),
                                    docFont(), figures, DateTime::fromCivil(2025, 3, 5, 14, 7), jes);
}

// Counts plain substrings: "0.00" is also found inside "10.00".
int occurrences(const QString& text, const QString& part) { return int(text.count(part)); }

}  // namespace

TEST(DocumentsShiftReport, UsersTotalsAndCashMovementsOfAShift) {
    TempAppSupport dir;
    SessionUtils figures;
    // The expected totals follow from these three sales: credit 46, tax 15 + 30 + 6 = 51, and 115
    // + 230 + 46 = 391 overall. The two sales of u1 share one user row, whose tax is 15 + 6 = 21.
    figures.generateData({closedSale(QStringLiteral("u1"), QStringLiteral("أحمد سالم"), QStringLiteral("Cash"), 115, 0, 15, 115),
                          closedSale(QStringLiteral("u2"), QStringLiteral("John Smith"), QStringLiteral("E-Payment"), 0, 230, 30, 230),
                          closedSale(QStringLiteral("u1"), QStringLiteral("أحمد سالم"), QStringLiteral("Delayed"), 0, 0, 6, 46)});
    // The later deposit is listed first to show that the report sorts by time. Received is 50 + 70
    // = 120 and spent is 20.50. These entries are earlier than the 14:07 opening and still print,
    // so createSession does not filter them by the shift's times; choosing the entries is left to
    // the caller.
    const std::vector<JournalEntry> jes = {voucher(QStringLiteral("cash_in"), 14, 5, 50),
                                           voucher(QStringLiteral("customer_payment"), 9, 30, 70),
                                           voucher(QStringLiteral("expense"), 11, 0, 20.5),
                                           voucher(QStringLiteral("journal"), 12, 0, 999)};
    const QString path = report(figures, jes);
    keepForViewing(path, QStringLiteral("session80.pdf"));
    EXPECT_EQ(path, dir.file(QStringLiteral("session.pdf")));
    const PdfInfo info = pdfInfo(path);
    EXPECT_EQ(info.pages, 1);
    // 80 mm of paper is 80 / 25.4 × 72, about 226.8 points.
    EXPECT_NEAR(info.width, 227, 0.5);

    const QString text = pdfText(path);
    for (const QString& part :
         {QStringLiteral("مطعم الواحة"), QStringLiteral("Session Close"), QStringLiteral("إغلاق الجلسة"),
          QStringLiteral("02:07 PM"), QStringLiteral("11:40 PM"), QStringLiteral("User"),
          QStringLiteral("المستخدم"), QStringLiteral("E-Payment"), QStringLiteral("Credit"), QStringLiteral("آجل"),
          QStringLiteral("46.00"),   // credit total
          QStringLiteral("51.00"),   // VAT total
          QStringLiteral("391.00"),  // grand total
          QStringLiteral("230.00"), QStringLiteral("21.00"), QStringLiteral("Cash Received"), QStringLiteral("المتحصلات"),
          QStringLiteral("Cash in"), QStringLiteral("إيداع"), QStringLiteral("Customer"),
          QStringLiteral("عميل"), QStringLiteral("120.00"), QStringLiteral("Cash Spent"), QStringLiteral("Expense"),
          QStringLiteral("مصروف"), QStringLiteral("20.50"), QStringLiteral("Subtotal")})
        EXPECT_TRUE(text.contains(part)) << part.toStdString() << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Item")));     // the user column is headed "User"
    EXPECT_FALSE(text.contains(QStringLiteral("999.00")));   // a type of neither group is left out
    // The time of the "journal" entry, which must be missing together with its amount.
    EXPECT_FALSE(text.contains(QStringLiteral("12:00")));
    // Received: the 09:30 payment before the 14:05 deposit, whatever their order in the list.
    EXPECT_LT(text.indexOf(QStringLiteral("09:30")), text.indexOf(QStringLiteral("14:05")));
    EXPECT_LT(text.indexOf(QStringLiteral("Cash Received")), text.indexOf(QStringLiteral("Cash Spent")));
    // One for each of the two cash sections.
    EXPECT_EQ(occurrences(text, QStringLiteral("Subtotal")), 2);
}

namespace {

// The glyph boxes pdftotext gives for the line of `word`: Latin words whole, Arabic letter by letter.
struct NameLine {
    // Points into the word list given to nameLine(); null when the word was not found, and the two
    // positions below then keep their start values.
    const PdfWord* latin = nullptr;
    // Larger than any place on the page, so the first word found replaces it through std::min, and
    // a value still at 1e9 means that none was found.
    double arabicLeft = 1e9;
    double otherLatinLeft = 1e9;
};

NameLine nameLine(const QVector<PdfWord>& words, const QString& latin) {
    NameLine line;
    line.latin = findWord(words, latin);
    if (!line.latin) return line;
    for (const PdfWord& w : words) {
        // Middles are compared and not tops, because Latin and Arabic glyph boxes differ in height
        // on one line. Four points of difference are allowed.
        const double centre = (w.y0 + w.y1) / 2, latinCentre = (line.latin->y0 + line.latin->y1) / 2;
        // The found word is recognised by its address, so the loop has to go over the list by
        // reference.
        if (&w == line.latin || std::fabs(centre - latinCentre) > 4) continue;
        // Arabic comes letter by letter, so the smallest left edge is that of the whole Arabic
        // part.
        if (isArabic(w.text)) line.arabicLeft = std::min(line.arabicLeft, w.x0);
        else line.otherLatinLeft = std::min(line.otherLatinLeft, w.x0);
    }
    return line;
}

}  // namespace

TEST(DocumentsShiftReport, AUserNameHoldingAnArabicLetterReadsRightToLeft) {
    TempAppSupport dir;
    SessionUtils figures;
    // One Arabic letter is enough to turn the whole name: in "Al ع" the Latin word comes first and
    // must stand at the right. "A B" has none and is the counterpart that stays left to right.
    figures.generateData({closedSale(QStringLiteral("u1"), QStringLiteral("Al ع"), QStringLiteral("Cash"), 10, 0, 0, 10),
                          closedSale(QStringLiteral("u2"), QStringLiteral("A B"), QStringLiteral("Cash"), 10, 0, 0, 10)});
    const QString path = report(figures);
    keepForViewing(path, QStringLiteral("session80_names.pdf"));
    const QVector<PdfWord> words = pdfWords(path);
    const NameLine mixed = nameLine(words, QStringLiteral("Al"));
    ASSERT_TRUE(mixed.latin);
    // Without this check a missing Arabic letter would leave 1e9 and make the failure below hard
    // to read.
    ASSERT_LT(mixed.arabicLeft, 1e9);
    EXPECT_GT(mixed.latin->x0, mixed.arabicLeft);  // the Latin word at the right
    const NameLine latin = nameLine(words, QStringLiteral("A"));
    ASSERT_TRUE(latin.latin);
    // Figures on the row count as non-Arabic words as well, so "A" must be left of them too.
    EXPECT_LT(latin.latin->x0, latin.otherLatinLeft);  // "A" before "B"
}

TEST(DocumentsShiftReport, AShiftWithoutSalesOrEntriesPrintsZeroTotalsAndNoCashSections) {
    TempAppSupport dir;
    SessionUtils figures;
    // Called with an empty list as well, so that the zeros come from the same calculation as real
    // figures.
    figures.generateData({});
    const QString path = report(figures);
    const QString text = pdfText(path);
    // The five totals rows: electronic payment, cash, credit, tax and total. A row for a user, or
    // a subtotal, would add to the count.
    EXPECT_EQ(occurrences(text, QStringLiteral("0.00")), 5) << text.toStdString();
    for (const char* header : {"User", "Cash", "E-Payment", "Tax"}) EXPECT_TRUE(text.contains(QLatin1String(header)));
    for (const char* absent : {"Cash Received", "Cash Spent", "Subtotal", "المتحصلات", "المصروفات"})
        EXPECT_FALSE(text.contains(QString::fromUtf8(absent))) << absent;
}

TEST(DocumentsShiftReport, OnlySpentEntriesLeaveTheReceivedSectionOut) {
    TempAppSupport dir;
    SessionUtils figures;
    figures.generateData({closedSale(QStringLiteral("u1"), QStringLiteral("سارة"), QStringLiteral("Cash"), 10, 0, 0, 10)});
    // Given latest first, so the order checked at the end comes from sorting. The subtotal is 300
    // + 40 = 340.
    const QString path = report(figures, {voucher(QStringLiteral("supplier_payment"), 15, 45, 300),
                                          voucher(QStringLiteral("cash_out"), 15, 10, 40)});
    keepForViewing(path, QStringLiteral("session80_spent.pdf"));
    const QString text = pdfText(path);
    EXPECT_FALSE(text.contains(QStringLiteral("Cash Received")));
    EXPECT_TRUE(text.contains(QStringLiteral("Cash Spent")));
    EXPECT_TRUE(text.contains(QStringLiteral("340.00")));
    EXPECT_TRUE(text.contains(QStringLiteral("Supplier")));
    // "out" is looked for alone, so the check holds even if the label "Cash out" is broken over
    // two lines.
    EXPECT_TRUE(text.contains(QStringLiteral("out")));
    EXPECT_LT(text.indexOf(QStringLiteral("15:10")), text.indexOf(QStringLiteral("15:45")));
}

namespace {

// The words whose middle lies within 4 pt of `anchor`'s, on its page.
QVector<PdfWord> lineOf(const QVector<PdfWord>& words, const PdfWord& anchor) {
    // Holds copies, the anchor among them. The page is compared as well, since heights start again
    // on each page.
    QVector<PdfWord> line;
    const double centre = (anchor.y0 + anchor.y1) / 2;
    for (const PdfWord& w : words)
        if (w.page == anchor.page && std::fabs((w.y0 + w.y1) / 2 - centre) < 4) line << w;
    return line;
}

// Gives the first match in list order, or null. Matching the start finds "02:07" whether or not
// the PM is joined to it in one word.
const PdfWord* wordStarting(const QVector<PdfWord>& words, const QString& start) {
    for (const PdfWord& w : words)
        if (w.text.startsWith(start)) return &w;
    return nullptr;
}

}  // namespace

// The shift's times keep the clock beside its AM/PM under the date, and the totals print their
// labels and figures at one size in every row, large figures included.
TEST(DocumentsShiftReport, TimesStayWholeAndEachTotalsRowPrintsAtOneSize) {
    TempAppSupport dir;
    SessionUtils figures;
    // The seven-digit amount is the widest text in its column and would be the first to make a row
    // shrink or wrap.
    figures.generateData({closedSale(QStringLiteral("u1"), QStringLiteral("أحمد سالم"), QStringLiteral("Cash"), 1234567.89, 0,
                                     161030.59, 1234567.89),
                          closedSale(QStringLiteral("u2"), QStringLiteral("John Smith"), QStringLiteral("E-Payment"), 0, 230,
                                     30, 230)});
    const QString path = report(figures);
    keepForViewing(path, QStringLiteral("session80_sizes.pdf"));
    const QVector<PdfWord> words = pdfWords(path);
    for (const QString& clock : {QStringLiteral("02:07"), QStringLiteral("11:40")}) {
        const PdfWord* time = wordStarting(words, clock);
        ASSERT_TRUE(time) << clock.toStdString();
        // The extraction may give the clock and its PM as one word; they are then together and
        // there is nothing more to compare.
        if (time->text.contains(QStringLiteral("PM"))) continue;
        bool besideIt = false;
        for (const PdfWord& w : lineOf(words, *time)) besideIt |= w.text == QStringLiteral("PM") && w.x0 > time->x0;
        EXPECT_TRUE(besideIt) << clock.toStdString() << " parted from its PM";
    }
    // The start and the end rows alike: the date over the clock in both.
    for (const char* clock : {"02:07", "11:40"}) {
        // Not checked for null here: the loop above has already stopped the test if either clock
        // is missing.
        const PdfWord* time = wordStarting(words, QLatin1String(clock));
        bool dateAbove = false;
        // y grows down the page. The date's lower edge may reach one point into the clock's line
        // and must be less than 20 points above it, so the date of the other row does not count.
        for (const PdfWord& w : words) dateAbove |= w.text == QStringLiteral("2025/03/05") && w.y1 <= time->y0 + 1 && w.y1 > time->y0 - 20;
        EXPECT_TRUE(dateAbove) << clock;
    }
    // The labels, the figures and the Arabic letters of the five totals rows: each kind prints at
    // one height throughout (the faces differ, so the kinds are compared among themselves).
    QMap<QString, QVector<double>> heights;
    for (const QString& label : {QStringLiteral("E-Payment"), QStringLiteral("Cash"), QStringLiteral("Credit"),
                                 QStringLiteral("Tax"), QStringLiteral("Total")}) {
        const PdfWord* anchor = nullptr;  // the totals' own row comes after the users' table
        // There is no break, so the last match wins. "Cash", "E-Payment" and "Tax" also head the
        // users' table, and the first match would measure the wrong row.
        for (const PdfWord& w : words)
            if (w.text == label) anchor = &w;
        ASSERT_TRUE(anchor) << label.toStdString();
        for (const PdfWord& w : lineOf(words, *anchor)) {
            const QString kind = isArabic(w.text) ? QStringLiteral("arabic")
                                 : w.text.front().isDigit() ? QStringLiteral("figure")
                                                            : QStringLiteral("label");
            // The heights of all five rows go into one list for each kind, so the comparison below
            // works across rows and not just within one.
            heights[kind] << w.height();
        }
    }
    // If one kind were missing, its height check would silently not run.
    ASSERT_EQ(heights.size(), 3);
    for (auto it = heights.begin(); it != heights.end(); ++it) {
        const auto [low, high] = std::minmax_element(it.value().begin(), it.value().end());
        // 0.3 points leaves room for rounding in the extracted boxes, while a row set in a smaller
        // font would exceed it.
        EXPECT_LT(*high - *low, 0.3) << it.key().toStdString() << " at heights from " << *low << " to " << *high;
    }
}

// A user's row prints at one size, its name on one line, however long the name or large the figures.
TEST(DocumentsShiftReport, EachUserRowPrintsAtOneSizeWithItsNameOnOneLine) {
    TempAppSupport dir;
    SessionUtils figures;
    // A long name beside seven-digit figures, and a short one as the plain case. The row has to
    // shrink as a whole and not cell by cell.
    figures.generateData({closedSale(QStringLiteral("u1"), QStringLiteral("Abdulrahman Alqahtani"), QStringLiteral("Cash"),
                                     1234567.89, 0, 161030.59, 1234567.89),
                          closedSale(QStringLiteral("u2"), QStringLiteral("Jo Li"), QStringLiteral("E-Payment"), 0, 230, 30, 230)});
    const QString path = report(figures);
    keepForViewing(path, QStringLiteral("session80_users.pdf"));
    const QString text = pdfText(path);
    // The text is searched as extracted, without simplified(), so a line break inside the name
    // makes the search fail.
    for (const QString& name : {QStringLiteral("Abdulrahman Alqahtani"), QStringLiteral("Jo Li")})
        EXPECT_TRUE(text.contains(name)) << name.toStdString() << " broke over two lines\n" << text.toStdString();
    // The first user's row: its three figures at one height.
    const QVector<PdfWord> words = pdfWords(path);
    // The same amount appears again in the totals, but the users' table comes first, so the first
    // match is the user's row.
    const PdfWord* cash = wordStarting(words, QStringLiteral("1,234,567.89"));
    ASSERT_TRUE(cash);
    QVector<double> heights;
    for (const PdfWord& w : lineOf(words, *cash))
        if (w.text.front().isDigit()) heights << w.height();
    // A figure that wrapped or moved to another line would leave fewer than three, and the height
    // check would then compare too little.
    ASSERT_EQ(heights.size(), 3);
    const auto [low, high] = std::minmax_element(heights.begin(), heights.end());
    EXPECT_LT(*high - *low, 0.3) << "figures at heights from " << *low << " to " << *high;
}
