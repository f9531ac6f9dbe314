// The sale documents printed for real through print_relay to a CUPS PDF queue, and read back
// from what the queue wrote: every page and every line is there, and print_relay's memory does
// not grow with the length of the page. The queue is the test's own, of the same kind as
// any PDF queue, set to keep text as text on its way through PostScript so it can be read back.
#include "korvi_shared/documents/invoice80.h"
#include "korvi_shared/documents/invoice_a4.h"
#include "tests/documents/doc_fixtures.h"
#include "tests/print_relay/relay_support.h"
#include "tests/support/test_env.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace korvi;
using namespace korvi::test;

namespace {

constexpr long kMemoryLimitKb = 150 * 1024;

DocSale namedSale(int lines) {
    DocSale s = longSale(lines);
    for (int i = 0; i < lines; ++i) s.items[size_t(i)].name = QStringLiteral("Dish %1 كبسة").arg(i + 1);
    return s;
}

// Copies the built document under a unique name (the job's title) and prints it.
QString printAs(const QString& built, const QString& name, const TestQueue& queue, QByteArray* err, long* peakKb) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(name + QStringLiteral(".pdf"));
    if (!QFile::copy(built, pdf)) return {};
    const auto [code, kb] = runRelayMeasured({pdf, queue.name()}, err);
    *peakKb = kb;
    if (code != 0) return {};
    return queue.printedFile(name, 5000);
}

}  // namespace

TEST(PrintRelayDocuments, ALongReceiptAndATenPageInvoicePrintWhole) {
    if (!canMakePdfQueues()) GTEST_SKIP() << "CUPS PDF queues cannot be made on this machine";
    TempAppSupport support;
    const TestQueue queue(TestQueue::kPdfQueue,
                          {QStringLiteral("-o"), QStringLiteral("pdftops-renderer-default=pdftocairo")});
    ASSERT_TRUE(queue.ok());
    const struct {
        const char* name;
        std::function<QString()> build;
        int lines;
        int pages;
        bool numbersReadBack;
    } cases[] = {
        {"receipt",
         [] {
             return Invoice80::createSell(riyalSvg(Qt::black), std::nullopt, sampleShop(), {}, docFont(), std::nullopt, false,
                                          QStringLiteral("QR"), namedSale(60));
         },
         60, 1, true},
        {"a4",
         [] {
             return InvoiceA4::createSell(std::nullopt, sampleShop(), {}, docFont(), std::nullopt, QMarginsF(8, 8, 8, 8),
                                          QStringLiteral("QR"), namedSale(190));
         },
         190, 10, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString built = c.build();
        ASSERT_EQ(pdfInfo(built).pages, c.pages);
        QByteArray err;
        long peakKb = -1;
        const QString printed = printAs(built, uniqueName(QString::fromLatin1(c.name)), queue, &err, &peakKb);
        ASSERT_FALSE(printed.isEmpty()) << err.toStdString();
        RecordProperty(std::string(c.name) + "_peak_kb", std::to_string(peakKb));
        std::printf("print_relay peak memory for the %s: %ld KB\n", c.name, peakKb);
        EXPECT_GT(peakKb, 0);
        EXPECT_LT(peakKb, kMemoryLimitKb);

        EXPECT_EQ(pdfInfo(printed).pages, c.pages);
        const QString text = pdfPlainText(printed);
        EXPECT_EQ(text.count(QStringLiteral("Dish")), c.lines);
        // On its way through PostScript the A4's figures lose their character codes (not their
        // drawing), so only the receipt's line numbers can be read back one by one.
        if (!c.numbersReadBack) continue;
        for (int i = 1; i <= c.lines; ++i)
            EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Dish %1(?!\\d)").arg(i)))) << "line " << i << " missing";
    }
}
