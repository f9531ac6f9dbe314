#include "korvi_shared/documents/invoice_a4.h"
#include "tests/documents/doc_fixtures.h"
#include "tests/documents/pdf_words.h"
#include "tests/support/test_env.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace korvi;
using namespace korvi::test;

namespace {

JournalEntry entryWith(std::vector<JournalEntryLine> lines) {
    JournalEntry e;
    e.serialNo = QStringLiteral("000000017");
    e.date = DateTime::fromCivil(2025, 3, 7, 21, 5);
    e.type = QStringLiteral("cash_in");
    e.userName = QStringLiteral("منى");
    e.lines = std::move(lines);
    return e;
}

JournalEntryLine dr(const char* name, const char* no, double amount) {
    return JournalEntryLine::makeDebit(QStringLiteral("a"), QString::fromUtf8(name), QString::fromLatin1(no), amount);
}
JournalEntryLine cr(const char* name, const char* no, double amount) {
    return JournalEntryLine::makeCredit(QStringLiteral("b"), QString::fromUtf8(name), QString::fromLatin1(no), amount);
}

QString render(const JournalEntry& e, const std::optional<QString>& ref = std::nullopt,
               const QString& typeLabel = QStringLiteral("سند قبض")) {
    return InvoiceA4::createJournalEntry(sampleDevice(), e, std::nullopt, ref, typeLabel);
}

}  // namespace

TEST(DocumentsJournalEntry, BalancedEntryWithItsHeadingDetailsAndSignatures) {
    TempAppSupport dir;
    JournalEntry e = entryWith({dr("الصندوق", "12101", 100), cr("إيرادات المبيعات", "411", 100)});
    e.note = QStringLiteral("إيداع نقدي من الفرع");
    const QString path = render(e, QStringLiteral("sale 4f3a9c21"));
    keepForViewing(path, QStringLiteral("journal_entry.pdf"));
    EXPECT_EQ(path, dir.file(QStringLiteral("journal_entry_000000017.pdf")));
    const PdfInfo info = pdfInfo(path);
    EXPECT_EQ(info.pages, 1);
    EXPECT_NEAR(info.width, 595, 0.5);
    const QString text = pdfText(path);
    for (const QString& part :
         {QStringLiteral("مطعم الواحة"), QStringLiteral("الرقم الضريبي"), QStringLiteral("300123456700003"), QStringLiteral("قيد محاسبي"),
          QStringLiteral("سند قبض"), QStringLiteral("000000017"), QStringLiteral("التاريخ"), QStringLiteral("المستخدم"),
          QStringLiteral("منى"), QStringLiteral("المرجع"), QStringLiteral("sale 4f3a9c21"), QStringLiteral("ملاحظة"),
          QStringLiteral("إيداع نقدي من الفرع"), QStringLiteral("الحساب"), QStringLiteral("مدين"), QStringLiteral("دائن"),
          QStringLiteral("الصندوق"), QStringLiteral("12101"), QStringLiteral("إيرادات المبيعات"), QStringLiteral("متوازن"),
          QStringLiteral("المحاسب"), QStringLiteral("المراجع"), QStringLiteral("الإدارة")})
        EXPECT_TRUE(text.contains(part)) << part.toStdString() << "\n" << text.toStdString();
    // Two spaces between the date and the time: a wider gap than the one before "PM".
    const QVector<PdfWord> words = pdfWords(path);
    const PdfWord* date = findWord(words, QStringLiteral("2025/03/07"));
    const PdfWord* time = findWord(words, QStringLiteral("09:05"));
    const PdfWord* pm = findWord(words, QStringLiteral("PM"));
    ASSERT_TRUE(date && time && pm);
    EXPECT_GT(time->x0 - date->x1, 1.6 * (pm->x0 - time->x1));
    EXPECT_FALSE(text.contains(QStringLiteral("غير متوازن")));
    EXPECT_EQ(text.count(QStringLiteral("100.00")), 4);  // each line's amount and both totals
    EXPECT_EQ(text.count(QStringLiteral("—")), 2);       // the empty side of each line
}

TEST(DocumentsJournalEntry, BalanceMarkFollowsTheCentTolerance) {
    TempAppSupport dir;
    const struct {
        double credit;
        bool balanced;
    } cases[] = {{100, true}, {99.995, true}, {99.99, false}};
    for (const auto& c : cases) {
        const QString text = pdfText(render(entryWith({dr("الصندوق", "12101", 100), cr("البنك", "12102", c.credit)})));
        EXPECT_EQ(text.contains(QStringLiteral("غير متوازن")), !c.balanced) << c.credit;
        EXPECT_TRUE(text.contains(QStringLiteral("متوازن"))) << c.credit;
    }
}

TEST(DocumentsJournalEntry, AnEntryWithoutLinesOrOptionalPartsPrintsZeroTotals) {
    TempAppSupport dir;
    Device device = sampleDevice();
    device.address = QString();
    device.taxNo.reset();
    JournalEntry e = entryWith({});
    e.serialNo.clear();
    e.note = QString();
    const QString path = InvoiceA4::createJournalEntry(device, e, std::nullopt, QString(), QStringLiteral("قيد يومية"));
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("journal_entry_.pdf"));
    const QString text = pdfText(path);
    EXPECT_EQ(text.count(QStringLiteral("0.00")), 2) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("متوازن")));
    EXPECT_FALSE(text.contains(QStringLiteral("غير متوازن")));
    for (const char* absent : {"المرجع", "ملاحظة", "الرقم الضريبي", "الرياض"})
        EXPECT_FALSE(text.contains(QString::fromUtf8(absent))) << absent;
}

TEST(DocumentsJournalEntry, FileNamesKeepToSafeCharacters) {
    EXPECT_EQ(InvoiceA4::journalEntryFileName(QStringLiteral("000000017")), QStringLiteral("journal_entry_000000017.pdf"));
    EXPECT_EQ(InvoiceA4::journalEntryFileName(QStringLiteral("12/3 4")), QStringLiteral("journal_entry_12_3_4.pdf"));
    EXPECT_EQ(InvoiceA4::journalEntryFileName(QStringLiteral("../x-Y_z")), QStringLiteral("journal_entry____x-Y_z.pdf"));
    EXPECT_EQ(InvoiceA4::journalEntryFileName(QString()), QStringLiteral("journal_entry_.pdf"));
}

TEST(DocumentsJournalEntry, ALongEntryRunsOverPagesWithItsHeaderRowOnEach) {
    TempAppSupport dir;
    // A monthly depreciation entry: one expense and one accumulated line per asset.
    std::vector<JournalEntryLine> lines;
    for (int i = 1; i <= 150; ++i) {
        lines.push_back(dr("مصروف إهلاك", "5301", 10));
        lines.push_back(cr(QStringLiteral("مجمع إهلاك أصل %1").arg(i).toUtf8().constData(), "1209", 10));
    }
    const QString path = render(entryWith(lines));
    keepForViewing(path, QStringLiteral("journal_entry_long.pdf"));
    const int pages = pdfInfo(path).pages;
    ASSERT_GE(pages, 3);
    QString all;
    for (int p = 1; p <= pages; ++p) {
        const QString text = pdfText(path, p);
        all += text;
        EXPECT_TRUE(text.contains(QStringLiteral("الحساب"))) << p;
        EXPECT_TRUE(text.contains(QStringLiteral("مدين"))) << p;
    }
    for (int i = 1; i <= 150; ++i)
        EXPECT_EQ(all.count(QRegularExpression(QStringLiteral("أصل %1(?!\\d)").arg(i))), 1) << i;
    // The totals and the signatures come after the last line, on the last page.
    const QString last = pdfText(path, pages);
    EXPECT_TRUE(last.contains(QStringLiteral("1,500.00")));
    EXPECT_LT(last.indexOf(QStringLiteral("أصل 150")), last.indexOf(QStringLiteral("متوازن")));
    EXPECT_LT(last.indexOf(QStringLiteral("متوازن")), last.indexOf(QStringLiteral("المحاسب")));
    EXPECT_FALSE(pdfText(path, 1).contains(QStringLiteral("المحاسب")));
}
