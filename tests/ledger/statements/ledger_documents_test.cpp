// The general ledger and cash-flow documents read back from their PDFs: texts, figures, the
// marks that need a fallback face, and a long ledger flowing over pages under its heading.
#include "korvi_shared/documents/statements/ledger_a4.h"
#include "tests/documents/doc_fixtures.h"
#include "tests/documents/pdf_probe.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvi::test {
namespace {

DateTime local(int y, int m, int d, int h = 0) { return DateTime::fromCivil(y, m, d, h); }

class LedgerDocuments : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QByteArray font = docFontRegular();
    const StatementRange range = StatementRange::ofDays(local(2025, 1, 1), local(2025, 12, 31));

    // A name can be used twice: opening for writing truncates, so the second pass over "trial.pdf"
    // replaces the first, whose text has been read by then.
    QString write(const QByteArray& pdf, const char* name) {
        const QString path = dir.filePath(QLatin1String(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(pdf);
        f.close();
        return path;
    }
    static Account account(const char* no, const char* name) {
        Account a;
        a.accountNo = QLatin1String(no);
        a.name = QString::fromUtf8(name);
        a.type = QStringLiteral("debtor");
        return a;
    }
    // Lets a page number be matched as "2/5" whatever spaces the extracted text has around the
    // slash.
    static QString squeezed(QString t) { return t.remove(QLatin1Char(' ')); }
};

TEST_F(LedgerDocuments, TrialViewStatusBoxBothWays) {
    for (const bool balanced : {true, false}) {
        LedgerTrial t;
        t.result.rows.push_back({account("12101", "الخزينة"), 300, 0});
        // One hundredth short is enough to be out of balance: 300.00 against 299.99.
        t.result.rows.push_back({account("31", "راس المال"), 0, balanced ? 300 : 299.99});
        t.result.totalDebit = 300;
        t.result.totalCredit = balanced ? 300 : 299.99;
        const QString text = pdfText(write(statements_a4::generalLedgerTrial(font, range, t), "trial.pdf"));
        EXPECT_TRUE(text.contains(QStringLiteral("ميزان المراجعة")));
        EXPECT_TRUE(text.contains(QStringLiteral("300.00")));
        EXPECT_TRUE(text.contains(QStringLiteral("حالة الميزان")));
        EXPECT_TRUE(text.contains(QStringLiteral("متوازن"))) << text.toStdString();
        // The word for "balanced" is also part of "not balanced", so finding it above proves
        // nothing about the state; the negation, present or absent, tells the two apart.
        if (balanced) EXPECT_FALSE(text.contains(QStringLiteral("غير"))) << text.toStdString();
        else EXPECT_TRUE(text.contains(QStringLiteral("غير")) && text.contains(QStringLiteral("299.99"))) << text.toStdString();
    }
}

TEST_F(LedgerDocuments, DetailedLedgerPagesRepeatTheAccountHeading) {
    // With no accounts there is no document at all, just an empty byte array.
    EXPECT_TRUE(statements_a4::generalLedgerDetailed(font, range, {}).isEmpty());
    std::vector<LedgerAccount> accounts(2);
    accounts[0].account = account("12101", "الخزينة");
    accounts[0].opening = 10;
    double running = 10;
    for (int i = 0; i < 90; ++i) {
        // Every third line, from the first, credits 5 and the others debit 7. From 10 the balance
        // goes to 5, 12, 19, 14 and so on; after 30 credits and 60 debits it ends at 10 - 150 +
        // 420 = 280.
        running += i % 3 == 0 ? -5 : 7;
        accounts[0].lines.push_back({local(2025, 2, 1 + i % 28, 10), i == 0 ? QStringLiteral("— ملاحظة") : QStringLiteral("من المبيعات"),
                                     QStringLiteral("%1").arg(100000 + i, 9, 10, QLatin1Char('0')), i % 3 == 0 ? 0.0 : 7.0,
                                     i % 3 == 0 ? 5.0 : 0.0, running});
    }
    accounts[0].closing = running;
    accounts[1].account = account("31", "راس المال");
    const QString path = write(statements_a4::generalLedgerDetailed(font, range, accounts), "ledger.pdf");
    const int pages = pdfInfo(path).pages;
    // Stops here if the ledger did not flow over pages; with a page count of 0 the loop below
    // would check nothing.
    ASSERT_GE(pages, 4);
    QString all;
    for (int p = 1; p <= pages; ++p) {
        const QString t = pdfText(path, p);
        // pdftotext drops the lam-alef ligatures: the words around them are read.
        EXPECT_TRUE(t.contains(QStringLiteral("دفتر")) && t.contains(QStringLiteral("ستاذ العام"))) << p;
        EXPECT_TRUE(t.contains(QStringLiteral("حساب"))) << p;
        // Pages are numbered through the whole document and not per account.
        EXPECT_TRUE(squeezed(t).contains(QStringLiteral("%1/%2").arg(p).arg(pages))) << p;
        all += t;
    }
    for (int i = 0; i < 90; ++i) EXPECT_TRUE(all.contains(QStringLiteral("%1").arg(100000 + i, 9, 10, QLatin1Char('0')))) << i;
    EXPECT_TRUE(all.contains(QStringLiteral("—")));
    EXPECT_TRUE(all.contains(QStringLiteral("الرصيد الختامي")));
    EXPECT_TRUE(all.contains(QString::number(running, 'f', 2)));
    // The account without lines still has its page, with its totals.
    const QString last = pdfText(path, pages);
    EXPECT_TRUE(last.contains(QStringLiteral("31")) && last.contains(QStringLiteral("0.00")));
}

TEST_F(LedgerDocuments, CashFlowDocumentsAndTheirMarks) {
    CashFlow empty;
    const QString statement = pdfText(write(statements_a4::cashFlowStatement(font, range, empty), "s.pdf"));
    // pdftotext drops the lam-alef ligature of "لا".
    EXPECT_TRUE(statement.contains(QStringLiteral("توجد أنشطة استثمارية في هذه الفترة")));
    EXPECT_TRUE(statement.contains(QStringLiteral("توجد أنشطة تمويلية في هذه الفترة")));
    EXPECT_TRUE(statement.contains(QStringLiteral("0.00")));
    const QString detailed = pdfText(write(statements_a4::cashFlowDetailed(font, range, empty), "d.pdf"));
    // One such line for each of the three activities, so an empty flow prints it exactly three
    // times.
    EXPECT_EQ(detailed.count(QStringLiteral("في هذه الفئة للفترة المحددة")), 3);

    CashFlow f;
    CashFlowItem in{QStringLiteral("تحصيل من المبيعات"), 115, true, {local(2025, 2, 1, 10), 115, true, {}, {}, {}, {}}};
    // The item's own amount is signed. The transaction inside it holds the amount as positive and
    // the direction in its flag.
    CashFlowItem out{QStringLiteral("دفع إلى أصول ثابته"), -200, false, {local(2025, 3, 1, 10), 200, false, {}, {}, {}, {}}};
    f.operating.items.push_back(in);
    f.operating.total = 115;
    f.investing.items.push_back(out);
    f.investing.total = -200;
    f.netChange = -85;
    f.openingCash = 500;
    f.closingCash = 415;
    f.totalInflows = 115;
    f.totalOutflows = 200;
    // The margin is operating cash over net sales: 115 / 1150 × 100. It lies right on the bound,
    // and the low-margin advice must still be printed there.
    f.netSales = 1150;  // margin exactly 10: the low-margin line
    const QString s = pdfText(write(statements_a4::cashFlowStatement(font, range, f), "s2.pdf"));
    EXPECT_TRUE(s.contains(QStringLiteral("115.00")) && s.contains(QStringLiteral("-200.00")) && s.contains(QStringLiteral("415.00")));
    const QString d = pdfText(write(statements_a4::cashFlowDetailed(font, range, f), "d2.pdf"));
    EXPECT_TRUE(d.contains(QStringLiteral("2025-02-01")) && d.contains(QStringLiteral("تدفق داخل")) && d.contains(QStringLiteral("تدفق خارج")));
    const QString a = pdfText(write(statements_a4::cashFlowAnalysis(font, range, f), "a.pdf"));
    // Each advice line opens with its mark; the arrow mirrors in a right-to-left line.
    for (const char* mark : {"+التدفق", "! صافي", "! هامش", "« "}) EXPECT_TRUE(a.contains(QString::fromUtf8(mark))) << mark << a.toStdString();
    EXPECT_TRUE(a.contains(QStringLiteral("10.0%")));
    EXPECT_TRUE(a.contains(QStringLiteral("هامش التدفق التشغيلي منخفض")));
    // 115 / -85 × 100 = -135.29, printed with one decimal. The share is negative although
    // operating cash came in, because the net change it is measured against is below zero.
    EXPECT_TRUE(a.contains(QStringLiteral("-135.3")));  // operating's share of the net change
}

}  // namespace
}  // namespace korvi::test
