/*
 * Tests the parts that documents are put together from: number and date formats, table heights,
 * labels, add-on names, SVG colours, margins, the logo, page flow and the sell invoice's figures.
 * Most tests give a helper literal input and compare the result directly. The page flow test alone
 * renders a PDF, saves it and reads its text back. Tests share no state, and the two that use the
 * app support directory create a temporary one before anything else.
 */
#include "korvi_shared/documents/doc_format.h"
#include "korvi_shared/documents/doc_graphics.h"
#include "korvi_shared/documents/doc_pages.h"
#include "korvi_shared/documents/invoice80.h"
#include "korvi_shared/documents/invoice80_kit.h"
#include "korvi_shared/documents/invoice_a4.h"
#include "korvi_shared/documents/sell_invoice_a4.h"
#include "tests/documents/doc_fixtures.h"
#include "tests/documents/pdf_probe.h"
#include "tests/support/test_env.h"

#include <QSvgRenderer>
#include <gtest/gtest.h>

using namespace korvi;
using namespace korvi::doc;
using namespace korvi::test;

// The three formats part ways on whole numbers and on a single decimal: 3.0 gives "3", "3.0" and
// "3", while 0.5 gives "0.5", "0.5" and "0.50".
TEST(DocumentsKit, NumberAndTimeFormats) {
    const struct {
        double v;
        const char *removeZero, *withPoint, *twoDecimals;
    } cases[] = {{3.0, "3", "3.0", "3"},        {0.5, "0.5", "0.5", "0.50"},   {1.05, "1.05", "1.05", "1.05"},
                 {0.05, "0.05", "0.05", "0.05"}, {10.0, "10", "10.0", "10"},    {1.5, "1.5", "1.5", "1.50"},
                 {7.5, "7.5", "7.5", "7.50"},    {12.5, "12.5", "12.5", "12.50"}};
    for (const auto& c : cases) {
        EXPECT_EQ(removeZero(c.v), QLatin1String(c.removeZero)) << c.v;
        EXPECT_EQ(decimalWithPoint(c.v), QLatin1String(c.withPoint)) << c.v;
        EXPECT_EQ(wholeOrTwoDecimals(c.v), QLatin1String(c.twoDecimals)) << c.v;
    }
    // Hours 0 and 12 are the edges of a 12-hour clock: both must print as 12, with AM after
    // midnight and PM at noon, where a bare remainder by 12 would print 00.
    EXPECT_EQ(documentTime(DateTime::fromCivil(2025, 3, 7, 21, 5)), QStringLiteral("2025/03/07 09:05 PM"));
    EXPECT_EQ(documentTime(DateTime::fromCivil(2025, 3, 7, 0, 30)), QStringLiteral("2025/03/07 12:30 AM"));
    EXPECT_EQ(documentTime(DateTime::fromCivil(2025, 3, 7, 12, 0)), QStringLiteral("2025/03/07 12:00 PM"));
    // A minute before midnight must still print the same day.
    EXPECT_EQ(documentDate(DateTime::fromCivil(2025, 11, 2, 23, 59)), QStringLiteral("2025/11/02"));
    EXPECT_EQ(documentIsoDate(DateTime::fromCivil(2025, 11, 2, 23, 59)), QStringLiteral("2025-11-02"));
}

// The number passed with a row is a lower bound on its height. One line of text stays at the 45
// asked for, while three lines with a bound of 20 must grow past 45.
TEST(DocumentsKit, TableRowsKeepTheirMinimumHeightAndGrowForTallerCells) {
    const DocFont font = DocFont::fromBytes(docFont());
    TextStyle s;
    TableBlock table({{1}, {1}}, TableStyle{});
    table.setHeader({text(font, QStringLiteral("رأس"), s)}, {35});
    table.addRow({text(font, QStringLiteral("1.00"), s)}, {45});
    table.addRow({text(font, QStringLiteral("أ\nب\nج"), s)}, {20});
    // Heights depend on how the text wraps, so the column widths are worked out first and handed
    // to each height query.
    const QVector<double> widths = table.columnWidths(200);
    EXPECT_DOUBLE_EQ(table.headerHeight(widths), 35);
    EXPECT_DOUBLE_EQ(table.rowHeight(0, widths), 45);
    EXPECT_GT(table.rowHeight(1, widths), 45);
    // With figureBox the measured height closes in on the digits. It must be under 60 percent of
    // the normal height of the same text, yet above 8.4 (12 * 0.7) so that the digits are not cut.
    s.figureBox = true;
    const double figures = text(font, QStringLiteral("2025-03-02"), s)->measure(200).height();
    const double full = text(font, QStringLiteral("2025-03-02"), TextStyle{})->measure(200).height();
    EXPECT_LT(figures, full * 0.6);
    EXPECT_GT(figures, 12 * 0.7);  // the figures themselves still fit
}

TEST(DocumentsKit, LabelLookups) {
    EXPECT_EQ(Invoice80Kit::_getArabicText(QStringLiteral("cashCustomer")), QStringLiteral("عميل نقدي"));
    EXPECT_EQ(Invoice80Kit::_getEnglishText(QStringLiteral("cashCustomer")), QStringLiteral("Cash Customer"));
    // An unknown key comes back unchanged in both languages, so a missing label shows up as its
    // key and not as a blank.
    EXPECT_EQ(Invoice80Kit::_getEnglishText(QStringLiteral("nope")), QStringLiteral("nope"));
    EXPECT_EQ(Invoice80Kit::_getArabicText(QStringLiteral("nope")), QStringLiteral("nope"));
    EXPECT_EQ(Invoice80Kit::_getEnglishText(QStringLiteral("simpleTaxInvoice")), QStringLiteral("Simplified Tax Invoice"));
    // "CreditNote" has no label of its own here and falls back to the one for cash.
    const struct {
        const char* type;
        QString label;
    } types[] = {{"E-Payment", QStringLiteral("الدفع الإلكتروني")}, {"Return", QStringLiteral("إرجاع")},
                 {"Dual", QStringLiteral("مزدوج")},                {"Delayed", QStringLiteral("آجل")},
                 {"Cash", QStringLiteral("نقدي")},                 {"CreditNote", QStringLiteral("نقدي")}};
    for (const auto& t : types) EXPECT_EQ(Invoice80Kit::paymentTypeLabel(QLatin1String(t.type)), t.label) << t.type;
    EXPECT_EQ(Invoice80::_orderTypeLabel(QStringLiteral("parcel")), QStringLiteral("سفري / PARCEL"));
    // An unknown order type is printed as it is on both sides of the slash.
    EXPECT_EQ(Invoice80::_orderTypeLabel(QStringLiteral("x")), QStringLiteral("x / x"));
}

// The result follows the order of the ids, not of the names: "c" comes before "a". The unknown "x"
// and the blank name of "b" drop out, and the spaces around the name of "a" are trimmed.
TEST(DocumentsKit, AddOnNames) {
    const AddOnNames names = {{QStringLiteral("a"), QStringLiteral(" جبن ")}, {QStringLiteral("b"), QStringLiteral("  ")},
                              {QStringLiteral("c"), QStringLiteral("زيتون")}};
    const QStringList resolved = resolveExtras({QStringLiteral("c"), QStringLiteral("x"), QStringLiteral("b"), QStringLiteral("a")}, names);
    EXPECT_EQ(resolved, (QStringList{QStringLiteral("زيتون"), QStringLiteral("جبن")}));
    EXPECT_EQ(inlineExtras(resolved), QStringLiteral("  + زيتون، جبن"));
    // No extras give an empty string, without the leading plus, so nothing is added to an item
    // that has none.
    EXPECT_EQ(inlineExtras({}), QString());
}

TEST(DocumentsKit, RiyalSvgColoursAndQtReadableForm) {
    // The colour is written as #rrggbbaa, with alpha as the last two digits even when it is
    // opaque.
    EXPECT_TRUE(riyalSvg(Qt::black).contains(QStringLiteral("stroke=\"#000000ff\"")));
    EXPECT_TRUE(riyalSvg(QColor(0x1A, 0x1A, 0x1A)).contains(QStringLiteral("stroke=\"#1a1a1aff\"")));
    EXPECT_TRUE(riyalSvg(QColor(255, 0, 0, 128)).contains(QStringLiteral("stroke=\"#ff000080\"")));
    const QString svg = riyalSvg(QColor(255, 0, 0, 128));
    const QString qt = QString::fromUtf8(svgForQt(svg));
    // The alpha digits move to an opacity of their own: 0x80 is 128, and 128 / 255 rounds to
    // 0.502.
    EXPECT_TRUE(qt.contains(QStringLiteral("stroke=\"#ff0000\" stroke-opacity=\"0.502\""))) << qt.toStdString();
    EXPECT_TRUE(QSvgRenderer(svgForQt(svg)).isValid());
    // The same split has to work inside a style attribute, where the opacity is another property
    // and not another attribute; 0xcc is 204, and 204 / 255 is 0.8.
    EXPECT_EQ(QString::fromUtf8(svgForQt(QStringLiteral("<svg style=\"fill:#00ff00cc\"/>"))),
              QStringLiteral("<svg style=\"fill:#00ff00;fill-opacity:0.8\"/>"));
    // Unreadable input throws on construction, before a block or font can reach a layout.
    EXPECT_THROW(SvgBlock(QStringLiteral("not svg"), 10, 10), std::runtime_error);
    EXPECT_THROW(ImageBlock(QByteArray("nope"), 10, 10), std::runtime_error);
    EXPECT_THROW(DocFont::fromBytes(QByteArray("nope")), std::runtime_error);
}

TEST(DocumentsKit, PrinterMargins) {
    // Printer margins are in millimetres and become points: 10 * 72 / 25.4 = 28.3465. A missing
    // side takes the fallback of 8, which is already in points and is not converted. An explicit 0
    // stays 0, so zero must not be treated as missing.
    const QMarginsF m = InvoiceA4::marginsFromPrinter(10, std::nullopt, 0, std::nullopt, 8);
    EXPECT_NEAR(m.left(), 28.3465, 1e-4);
    EXPECT_EQ(m.top(), 8);
    EXPECT_EQ(m.right(), 0);
    EXPECT_EQ(m.bottom(), 8);
}

TEST(DocumentsKit, LogoOnlyFromInsideAppSupport) {
    TempAppSupport dir;
    QTemporaryDir outside;
    writeAll(dir.file(QStringLiteral("logo.png")), QByteArray("png bytes"));
    // The same bytes exist outside as well, so the refusal below comes from the location and not
    // from a missing file.
    writeAll(outside.filePath(QStringLiteral("logo.png")), QByteArray("png bytes"));
    EXPECT_EQ(documentLogo(dir.file(QStringLiteral("logo.png"))), QByteArray("png bytes"));
    EXPECT_FALSE(documentLogo(outside.filePath(QStringLiteral("logo.png"))));
    // The path begins with the allowed directory but climbs out of it, so comparing the start of
    // the raw string would not be enough.
    EXPECT_FALSE(documentLogo(dir.file(QStringLiteral("../logo.png"))));
    EXPECT_FALSE(documentLogo(std::nullopt));
}

TEST(DocumentsKit, FlowingPagesBreakTablesAndNumberPages) {
    TempAppSupport dir;
    const DocFont font = DocFont::fromBytes(docFont());
    FlowDocument doc(QPageSize(QPageSize::A4), QMarginsF(20, 20, 20, 20));
    doc.setFooter(pageNumberFooter(font, 9, Qt::black));
    TableStyle style;
    // Prints the heading again on every page the table reaches; the search for the heading word on
    // each page below relies on it.
    style.repeatHeader = true;
    auto table = std::make_shared<TableBlock>(QVector<TableColumn>{{1}, {3}}, style);
    TextStyle ts;
    table->setHeader({text(font, QStringLiteral("الرقم"), ts), text(font, QStringLiteral("البيان"), ts)});
    for (int i = 0; i < 80; ++i)
        table->addRow({text(font, QString::number(i + 1), ts), text(font, QStringLiteral("سطر %1").arg(i + 1), ts)});
    doc.add(table);
    const QString path = writeDocumentFile(QStringLiteral("flow.pdf"), doc.render());
    keepForViewing(path, QStringLiteral("flow.pdf"));
    const int pages = pdfInfo(path).pages;
    // On a single page neither the table break nor the repeated heading would be exercised, so the
    // test stops here.
    ASSERT_GE(pages, 2);
    // The page count is read after render() and must agree with the finished file, as the
    // "page/pages" footer does.
    EXPECT_EQ(pages, doc.pageCount());
    for (int p = 1; p <= pages; ++p) {
        const QString t = pdfText(path, p);
        // pdftotext drops the narrow spaces around the slash.
        EXPECT_TRUE(QString(t).remove(QLatin1Char(' ')).contains(QStringLiteral("%1/%2").arg(p).arg(pages))) << p;
        EXPECT_TRUE(t.contains(QStringLiteral("البيان"))) << p;
    }
    // Every row printed exactly once.
    QString all;
    for (int p = 1; p <= pages; ++p) all += pdfText(path, p);
    // The lookahead keeps a row number from matching longer ones: without it, row 1 would also be
    // found in rows 10 to 19 and count 11 times. A count of 0 means a row lost at a page break, 2
    // a row printed twice.
    for (int i = 1; i <= 80; ++i) EXPECT_EQ(all.count(QRegularExpression(QStringLiteral("سطر %1(?!\\d)").arg(i))), 1) << i;
}

TEST(DocumentsKit, InvoiceTitlesAndPrintedLines) {
    // The type picks invoice, credit note or debit note, and the customer's tax number decides
    // whether the title says simplified. A missing and an empty number count the same, and "3" is
    // enough to count as present.
    const struct {
        std::optional<QString> taxNo;
        const char* type;
        QString title;
    } cases[] = {{std::nullopt, "Cash", QStringLiteral("فاتورة ضريبية مبسطة")},
                 {QStringLiteral(""), "Cash", QStringLiteral("فاتورة ضريبية مبسطة")},
                 {QStringLiteral("300000000000003"), "Cash", QStringLiteral("فاتورة ضريبية")},
                 {std::nullopt, "Return", QStringLiteral("إشعار دائن مبسطة")},
                 {QStringLiteral("3"), "CreditNote", QStringLiteral("إشعار دائن")},
                 {QStringLiteral("3"), "DebitNote", QStringLiteral("إشعار مدين")}};
    for (const auto& c : cases) EXPECT_EQ(sellInvoiceTitle(c.taxNo, QLatin1String(c.type)), c.title) << c.type;

    // The discount of 10 brings the price from 100 to 90. With 15 percent VAT a unit costs 103.5,
    // and two units give 180 net, 27 VAT and 207 in all; the unit price therefore already includes
    // both discount and VAT.
    const SellInvoiceLine l = SellInvoiceLine::of(line(QStringLiteral("x"), 2, 100, 15, 10), {});
    EXPECT_NEAR(l.unitPrice, 103.5, 1e-9);
    EXPECT_NEAR(l.net, 180, 1e-9);
    EXPECT_NEAR(l.vatRate, 15, 1e-9);
    EXPECT_NEAR(l.vatAmount, 27, 1e-9);
    EXPECT_NEAR(l.total, 207, 1e-9);
    // A fraction is padded to two decimals, while a whole rate prints without any.
    EXPECT_EQ(SellInvoiceA4::_pct(12.5), QStringLiteral("12.50"));
    EXPECT_EQ(SellInvoiceA4::_pct(15), QStringLiteral("15"));
}
