// The documents AppProvider prints: the sale's QR, purchases and journal entries.
#include "korvi_pos/providers/app_provider.h"
#include "korvi_shared/documents/invoice_a4.h"
#include "korvi_shared/zatca/tlv_util.h"
#include "korvi_shared/zatca/zatca_einvoice_store.h"
#include "tests/documents/pdf_probe.h"
#include "tests/sales/sale_road_fixture.h"
#include "tests/zatca/zatca_test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinterInfo>
#include <gtest/gtest.h>

namespace korvi::test {
namespace {

// Makes a primary printer whose type, "80mm" or "A4", decides the layout of the document made for
// it.
PosPrinter printerOf(const char* address, const char* type) {
    PosPrinter p;
    p.id = QString::fromLatin1(address) + QStringLiteral("-id");
    p.address = QString::fromLatin1(address);
    p.type = QString::fromLatin1(type);
    p.isPrimary = true;
    return p;
}

// Runs AppProvider on a shop that is ready to sell, with a tax number on the device. The tests
// build their expected simple QRs from that same number, so the two must change together.
class AppProviderDocumentsTest : public SaleRoadFixture {
protected:
    void SetUp() override {
        SaleRoadFixture::SetUp();
        // Has to come before the tax number is set, because the next line dereferences the device.
        readyToSell();
        service->device->taxNo = QStringLiteral("300000000000003");
        provider.init(*service, *shared);
    }
    // What a page of `pdf` scans as.
    QString qrOf(const QByteArray& pdf, int page = 0) {
        // Each call overwrites the same scan.pdf, so a scan reflects the bytes just passed in and
        // not an earlier document.
        const QString path = env.file(QStringLiteral("scan.pdf"));
        writeAll(path, pdf);
        return readQr(path, page);
    }
    // The figures agree with each other: 2 × 10 = 20, tax 2 × 1.5 = 3, total 23, all paid in cash.
    // The purchase QR is therefore expected to carry 3 and 23.
    Buy purchase() {
        Buy b;
        b.invoiceNo = QStringLiteral("000000031");
        b.userName = QStringLiteral("Cashier");
        b.supplierName = QStringLiteral("مورد");
        b.type = QStringLiteral("Cash");
        b.createdAt = DateTime::fromCivil(2025, 3, 7, 21, 5);
        BuyItem line;
        line.name = QStringLiteral("سكر");
        line.qty = 2;
        line.price = 10;
        line.tax = 1.5;
        b.items = {line};
        b.tax = 3;
        b.total = 23;
        b.cash = 23;
        return b;
    }
    // Balanced, with 50 on the debit and 50 on the credit side. The serial number becomes part of
    // the name of the written file.
    JournalEntry entry() {
        JournalEntry e;
        e.serialNo = QStringLiteral("000000009");
        e.date = DateTime::fromCivil(2025, 3, 7, 21, 5);
        e.userName = QStringLiteral("Cashier");
        e.lines = {JournalEntryLine::makeDebit(QStringLiteral("a"), QStringLiteral("الصندوق"), QStringLiteral("12101"), 50),
                   JournalEntryLine::makeCredit(QStringLiteral("b"), QStringLiteral("العملاء"), QStringLiteral("125"), 50)};
        return e;
    }

    AppProvider provider;
};

// Signed with the authority's test certificate, as a linked device signs.
void link(Device& device) {
    // The certificate is used twice, as it is and base64-encoded as the security token, so both
    // fields describe the same certificate. The device's taxNo from SetUp stays as it was beside
    // zatcaTaxNo.
    const std::string cert = ztest::sdkCertificate();
    device.zatcaTaxNo = QStringLiteral("399999999900003");
    device.zatcaCertificate = QString::fromStdString(cert);
    device.zatcaPrivateKey = QString::fromStdString(ztest::sdkPrivateKey());
    device.zatcaSecurityToken = QString::fromStdString(zatca::base64Encode(cert));
}

TEST_F(AppProviderDocumentsTest, ReceiptAndA4InvoicePrintTheStoredEInvoicesQr) {
    // Both skips come before link() and qrOf(), which need the test material and the reader.
    if (ztest::dataDir().empty()) GTEST_SKIP() << "no e-invoice test material";
    if (!canReadQr()) GTEST_SKIP() << "no QR reader";
    link(*service->device);
    Sell sale = cashSale({line("i1", "u1", 2, 50, 7.5)}, 115, 15);
    sale.id = QStringLiteral("sale-1");
    sale.invoiceNo = QStringLiteral("000000001");
    // obtain() signs the e-invoice and keeps it under the sale's id, which is where the later
    // calls for sale-1 find it.
    const ZatcaEInvoice stored = service->zatcaInvoices().obtain(sale, *service->device, std::nullopt, QString());
    ASSERT_FALSE(stored.qr.isEmpty());
    EXPECT_EQ(provider.saleQr(sale), stored.qr);
    for (const char* type : {"80mm", "A4"})
        EXPECT_EQ(qrOf(provider.saleDocument(sale, printerOf("P", type), std::nullopt)), stored.qr) << type;

    // A cleared invoice prints the QR the gateway gave it.
    service->zatcaInvoices().keepCleared(*sale.id, stored.signedXml, QStringLiteral("AQZHYXRld2F5"));
    // The document follows what is stored at the time of printing: the QR has changed although the
    // Sell object has not.
    EXPECT_EQ(qrOf(provider.saleDocument(sale, printerOf("P", "80mm"), std::nullopt)), QStringLiteral("AQZHYXRld2F5"));

    // Without a stored e-invoice the QR is signed for the print, as before.
    Sell other = sale;
    // Just the id differs from the first sale, which shows that stored e-invoices are looked up by
    // sale id.
    other.id = QStringLiteral("sale-2");
    const QString made = provider.saleQr(other);
    EXPECT_FALSE(made.isEmpty());
    EXPECT_NE(made, stored.qr);
    // Asking for a QR stores nothing, so a print does not create an e-invoice.
    EXPECT_FALSE(service->zatcaInvoices().find(QStringLiteral("sale-2")));
}

// link() is not called here, so the device has neither certificate nor key to sign with.
TEST_F(AppProviderDocumentsTest, WithoutCredentialsNorStoredEInvoiceTheSimpleQrIsPrinted) {
    Sell sale = cashSale({line("i1", "u1", 1, 100, 15)}, 115, 15);
    sale.id = QStringLiteral("sale-3");
    const QString simple = TlvUtil::generate(QStringLiteral("Shop"), sale.createdAt, QStringLiteral("300000000000003"), 15, 115);
    EXPECT_EQ(provider.saleQr(sale), simple);
    // The comparison of the text above runs on any machine; just the scan depends on a reader, so
    // the test does not skip.
    if (canReadQr()) {
        EXPECT_EQ(qrOf(provider.saleDocument(sale, printerOf("P", "A4"), std::nullopt)), simple);
    }
}

// A return stored with negative money carries the figures it prints, positive, in its QR.
TEST_F(AppProviderDocumentsTest, AReturnsQrCarriesItsFiguresAsPrinted) {
    Sell ret = cashSale({line("i1", "u1", 1, 100, 15)}, 115, 15);
    ret.id = QStringLiteral("return-1");
    ret.type = QStringLiteral("Return");
    // The two totals alone turn negative, while the line and its tax stay positive. The QR must
    // show 15 and 115 for the stored -15 and -115.
    ret.tax = -15;
    ret.total = -115;
    EXPECT_EQ(provider.saleQr(ret), TlvUtil::generate(QStringLiteral("Shop"), ret.createdAt, QStringLiteral("300000000000003"), 15, 115));
}

TEST_F(AppProviderDocumentsTest, PurchaseDocumentsFollowThePrinterTypeAndCarryTheShopsQr) {
    const Buy b = purchase();
    const QString qr = TlvUtil::generate(QStringLiteral("Shop"), b.createdAt, QStringLiteral("300000000000003"), 3, 23);
    // The same purchase is rendered twice and the printer's type is the one difference between the
    // calls.
    const QByteArray roll = provider.purchaseDocument(b, printerOf("P", "80mm"));
    const QByteArray a4 = provider.purchaseDocument(b, printerOf("P", "A4"));
    writeAll(env.file(QStringLiteral("roll.pdf")), roll);
    writeAll(env.file(QStringLiteral("a4.pdf")), a4);
    // Widths are in PDF points, 72 to the inch: 80 mm comes to 226.8 and the 210 mm of A4 to
    // 595.3, both within the tolerance of 0.5.
    EXPECT_NEAR(pdfInfo(env.file(QStringLiteral("roll.pdf"))).width, 227, 0.5);
    EXPECT_NEAR(pdfInfo(env.file(QStringLiteral("a4.pdf"))).width, 595, 0.5);
    EXPECT_TRUE(pdfText(env.file(QStringLiteral("roll.pdf"))).contains(QStringLiteral("Items Tax")));
    EXPECT_TRUE(pdfText(env.file(QStringLiteral("a4.pdf"))).contains(QStringLiteral("Payment Method")));
    // Skipping this late keeps the checks of size and text on machines without a QR reader.
    if (!canReadQr()) GTEST_SKIP() << "no QR reader";
    EXPECT_EQ(qrOf(roll), qr);
    EXPECT_EQ(qrOf(a4), qr);
}

TEST_F(AppProviderDocumentsTest, WithoutAPrimaryPrinterAPurchaseIsNotPrintedAndTheUserIsTold) {
    // awaitBlocking runs the coroutine to its end, so the alert is already recorded when the next
    // lines read it.
    EXPECT_FALSE(awaitBlocking(provider.printPurchases(purchase())));
    ASSERT_FALSE(alerts->shown.empty());
    EXPECT_EQ(alerts->shown.back().message, QStringLiteral("No printer configured"));
}

TEST_F(AppProviderDocumentsTest, AJournalEntryIsAlwaysWrittenAndNamedBySerial) {
    // The second argument asks for a print as well. Without a printer that raises no alert here,
    // unlike printPurchases, because the written file is the result the caller needs.
    const QString path = awaitBlocking(provider.renderJournalEntry(entry(), true, QStringLiteral("سند قبض")));
    EXPECT_EQ(path, env.file(QStringLiteral("journal_entry_000000009.pdf")));
    const QString text = pdfText(path);
    EXPECT_TRUE(text.contains(QStringLiteral("سند قبض")));
    EXPECT_TRUE(text.contains(QStringLiteral("50.00")));
    EXPECT_TRUE(alerts->shown.empty());  // no printer: written, not printed, nothing to say

    JournalEntry referenced = entry();
    // A serial of its own gives this entry its own file, apart from the first one. The last
    // argument of the call below is a reference text that must appear on the page.
    referenced.serialNo = QStringLiteral("000000010");
    const QString withRef =
        awaitBlocking(provider.renderJournalEntry(referenced, false, QStringLiteral("قيد"), QStringLiteral("sale 12345678")));
    EXPECT_TRUE(pdfText(withRef).contains(QStringLiteral("sale 12345678")));
}

TEST_F(AppProviderDocumentsTest, AJournalEntryThatCannotBeMadeIsReportedWithNoFile) {
    // Without a device the entry cannot be rendered. The caller learns it from the empty path, the
    // user from a general message, and the log names the method.
    service->device.reset();
    EXPECT_TRUE(awaitBlocking(provider.renderJournalEntry(entry(), false, QStringLiteral("قيد"))).isEmpty());
    ASSERT_FALSE(alerts->shown.empty());
    EXPECT_EQ(alerts->shown.back().message, QStringLiteral("Error generating"));
    EXPECT_TRUE(appLog().contains(QStringLiteral("renderJournalEntry")));
    // Nothing may be left under the name the entry would have had.
    EXPECT_FALSE(QFileInfo::exists(env.file(QStringLiteral("journal_entry_000000009.pdf"))));
}

// Printing for real on the CUPS PDF queue of scripts/setup-test-printer.
class AppProviderDocumentsPrintTest : public AppProviderDocumentsTest {
protected:
    // The queue is looked up before the base setup, so on a machine without it the skip returns
    // before a shop is built.
    void SetUp() override {
        if (!QPrinterInfo::availablePrinterNames().contains(QStringLiteral("KorviPDF")))
            GTEST_SKIP() << "no KorviPDF queue on this machine (scripts/setup-test-printer adds it)";
        AppProviderDocumentsTest::SetUp();
    }
    // Job files have a hyphen after the prefix. A finished entry such as
    // journal_entry_000000009.pdf has an underscore there and is not counted as left over.
    QStringList jobFilesLeft() const {
        return QDir(env.path()).entryList({"invoice-*.pdf", "journal_entry-*.pdf"}, QDir::Files);
    }
};

TEST_F(AppProviderDocumentsPrintTest, PurchasesAndEntriesPrintOnThePrimaryPrinterAndFailuresAreShown) {
    for (const char* type : {"80mm", "A4"}) {
        service->printers = {printerOf("KorviPDF", type)};
        EXPECT_TRUE(awaitBlocking(provider.printPurchases(purchase()))) << type;
    }
    const QString path = awaitBlocking(provider.renderJournalEntry(entry(), true, QStringLiteral("سند قبض")));
    // The written entry stays after the print; it is the job files that have to be gone.
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_TRUE(alerts->shown.empty());
    EXPECT_TRUE(jobFilesLeft().isEmpty());

    // The document can still be made for this address, so what fails is the print itself.
    service->printers = {printerOf("NoSuchPrinter", "A4")};
    EXPECT_FALSE(awaitBlocking(provider.printPurchases(purchase())));
    ASSERT_FALSE(alerts->shown.empty());
    EXPECT_EQ(alerts->shown.back().message, QStringLiteral("Printing failed on printer NoSuchPrinter"));
    // The failed purchase has already raised an alert, so the entry's own is recognised by the
    // count going up by one.
    const size_t shown = alerts->shown.size();
    EXPECT_FALSE(awaitBlocking(provider.renderJournalEntry(entry(), true, QStringLiteral("قيد"))).isEmpty());
    EXPECT_EQ(alerts->shown.size(), shown + 1);  // the file is made; the failed print is shown
    EXPECT_TRUE(jobFilesLeft().isEmpty());
}

}  // namespace
}  // namespace korvi::test
