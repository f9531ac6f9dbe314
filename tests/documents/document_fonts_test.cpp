// Every glyph a document draws comes from a face the program bundles: brackets, "%", "/", "+"
// and dashes inside right-to-left text included, whatever fonts the machine has installed.
#include "korvi_shared/documents/inventory_pdf_generator.h"
#include "korvi_shared/documents/invoice80.h"
#include "korvi_shared/documents/invoice_a4.h"
#include "korvi_shared/documents/statements/ledger_a4.h"
#include "tests/documents/doc_fixtures.h"
#include "tests/documents/pdf_probe.h"
#include "tests/support/test_env.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace korvi;
using namespace korvi::test;

namespace {

// The base names of the faces pdffonts lists for the file, without their subset prefix.
QStringList embeddedFaces(const QString& path) {
    // The table pdffonts prints opens with two heading lines, the column titles and a row of
    // dashes, so reading starts at the third. A tool run that gives no rows leaves the list empty,
    // which the caller has to test for.
    QStringList faces;
    const QStringList lines = runTool(QStringLiteral("pdffonts"), {path}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (qsizetype i = 2; i < lines.size(); ++i) {
        QString name = lines[i].section(QLatin1Char(' '), 0, 0);
        // A subset font is named like "ABCDEF+NotoSans-Regular"; the six capitals and the plus are
        // removed so that the name starts with the family.
        name.remove(QRegularExpression(QStringLiteral("^[A-Z]{6}\\+")));
        faces << name;
    }
    return faces;
}

bool bundled(const QString& face) {
    // Anchored at the start only, so a weight suffix such as "-Bold" passes. A family newly added
    // to the documents has to be listed here or these checks fail.
    static const QRegularExpression ours(QStringLiteral("^(NotoSans|NotoSansArabic|NotoKufiArabic|NotoNaskhArabic|NotoSansBengali|Tajawal)"));
    return ours.match(face).hasMatch();
}

}  // namespace

TEST(DocumentFonts, SymbolsInsideArabicTextComeFromBundledFaces) {
    if (!QFile::exists(QStringLiteral("/usr/bin/pdffonts")))
        GTEST_SKIP() << "no pdffonts";
    TempAppSupport dir;
    // The marks stand between Arabic words, where a face without them would make the text engine
    // fetch them from another font.
    DocSale sale = oneLineSale();
    sale.items[0].name = QStringLiteral("قهوة (كبير) 100% / + — حليب");
    auto item = std::make_shared<reports::InventoryItemReport>();
    // The plain and the bilingual field get the same text, so the symbols reach the page whichever
    // one the report prints.
    item->itemName = item->bilingualItemName = QStringLiteral("أرز (بسمتي) 100%");
    item->primaryUnit = item->bilingualPrimaryUnit = QStringLiteral("كيس");
    reports::InventoryUnitBreakdown unit;
    unit.unitName = unit.bilingualUnitName = QStringLiteral("كرتون (10)");
    item->unitBreakdowns = {unit};
    reports::InventoryReportData inventory;
    inventory.firstDay = QDate(2026, 3, 1);
    inventory.lastDay = QDate(2026, 3, 30);
    inventory.generatedAt = DateTime::fromCivil(2026, 3, 31, 9, 15);
    inventory.itemReports = {item};
    inventory.totals.totalItems = 1;
    // An analysis that prints every kind of its advice lines and their marks.
    CashFlow flow;
    // The parts add up, 115 - 200 = -85: operations earn money while the net change is negative.
    // The later cases change only the operating total and the net change.
    flow.operating.total = 115;
    flow.investing.total = -200;
    flow.netChange = -85;
    flow.netSales = 2000;
    QTemporaryDir pdfs;
    // Saves the bytes in the temporary directory and returns the path. The file object is
    // destroyed when the lambda returns, which flushes it before pdffonts opens the file; the
    // directory must outlive the loop at the end.
    const auto written = [&](const QByteArray& pdf, const char* name) {
        QFile f(pdfs.filePath(QLatin1String(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(pdf);
        return f.fileName();
    };
    const StatementRange range = StatementRange::ofDays(DateTime::fromCivil(2025, 1, 1), DateTime::fromCivil(2025, 12, 31));
    const struct {
        const char* name;
        std::function<QString()> build;
    } documents[] = {
        {"receipt",
         [&] {
             return Invoice80::createSell(riyalSvg(Qt::black), std::nullopt, sampleShop(), {}, docFont(), std::nullopt, false,
                                          QStringLiteral("QR"), sale);
         }},
        {"A4 invoice",
         [&] {
             return InvoiceA4::createSell(std::nullopt, sampleShop(), {}, docFont(), std::nullopt, QMarginsF(8, 8, 8, 8),
                                          QStringLiteral("QR"), sale);
         }},
        {"inventory report",
         [&] { return InventoryPdfGenerator::generate(sampleDevice(), docFont(), QStringLiteral("A4"), inventory, QStringLiteral("Khalid")); }},
        {"cash flow analysis", [&] { return written(statements_a4::cashFlowAnalysis(docFontRegular(), range, flow), "a.pdf"); }},
        {"cash flow analysis, losing",
         [&] {
             // Operations lose money here, the opposite sign to the case before.
             CashFlow losing = flow;
             losing.operating.total = losing.netChange = -50;
             return written(statements_a4::cashFlowAnalysis(docFontRegular(), range, losing), "b.pdf");
         }},
        {"cash flow analysis in English, a good margin",
         [&] {
             // 400 on net sales of 2000 is a margin of 20 percent, against 5.75 percent for the
             // 115 of the first case.
             CashFlow good = flow;
             good.operating.total = good.netChange = 400;
             return written(statements_a4::cashFlowAnalysis(docFontRegular(), range, good, {SLanguage::English}), "c.pdf");
         }},
        {"trial balance, balanced and not, in Arabic and English",
         [&] {
             QString last;
             for (SLanguage language : {SLanguage::Arabic, SLanguage::English}) {
                 // A credit of 100 matches the debit and 90 leaves a difference of 10, so both
                 // outcomes are drawn in each language.
                 for (double credit : {100.0, 90.0}) {
                     LedgerTrial trial;
                     trial.result.totalDebit = 100;
                     trial.result.totalCredit = credit;
                     const QString path = written(statements_a4::generalLedgerTrial(docFontRegular(), range, trial, {language}),
                                                  credit == 100 ? "t1.pdf" : "t2.pdf");
                     // The faces are checked inside the loop because the English pass writes over
                     // the Arabic files of the same names.
                     for (const QString& face : embeddedFaces(path)) EXPECT_TRUE(bundled(face)) << face.toStdString();
                     last = path;
                 }
             }
             // The table needs one path from each builder, so the English, unbalanced trial goes
             // through the common check as well.
             return last;
         }},
    };
    for (const auto& d : documents) {
        SCOPED_TRACE(d.name);
        // The document is built only now, one at a time, under the trace that names it.
        const QStringList faces = embeddedFaces(d.build());
        // With no faces listed, the loop below would pass without checking a thing.
        EXPECT_FALSE(faces.isEmpty());
        for (const QString& face : faces) EXPECT_TRUE(bundled(face)) << face.toStdString();
    }
}
