// The reported e-invoice, its QR and the printed QR carry what the customer paid, for sales keyed at
// VAT-inclusive shelf prices whose net unit prices are not on the cent.
#include "korvi_shared/zatca/tlv_util.h"
#include "korvi_shared/zatca/xml_element.h"
#include "korvi_shared/zatca/xml_util.h"
#include "korvi_shared/zatca/zatca_amounts.h"
#include "korvi_shared/zatca/zatca_crypto.h"
#include "korvi_shared/zatca/zatca_manager.h"
#include "korvi_shared/zatca/zatca_sale_document.h"
#include "tests/zatca/zatca_test_support.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <map>

using namespace korvi;

namespace {

// A register line keyed at a VAT-inclusive shelf price: the net unit price is the gross split by
// the rate, unrounded, and so is a gross discount per unit.
SellItem shelfLine(double gross, double qty, double rate = 15, double grossDiscount = 0) {
    const double price = gross / (1 + rate / 100);
    return ztest::saleLine(QStringLiteral("صنف"), qty, price, price * rate / 100, grossDiscount / (1 + rate / 100));
}

// The sale as the register stores it: what the customer paid and the VAT in it, unrounded.
Sell paidSale(std::vector<SellItem> items, std::vector<SellFee> fees = {}, const QString& type = QStringLiteral("Cash")) {
    Sell s;
    s.invoiceNo = QStringLiteral("000000321");
    s.type = type;
    s.createdAt = DateTime::fromCivil(2024, 3, 5, 10, 11, 12);
    for (const auto& i : items) {
        s.total += i.totalPrice();
        s.tax += i.taxAfterDisc() * i.qty;
    }
    for (const auto& f : fees) {
        const double sign = f.isDiscount ? -1 : 1;
        s.total += sign * (f.amount + f.tax);
        s.tax += sign * f.tax;
    }
    s.items = std::move(items);
    s.fees = std::move(fees);
    return s;
}

std::string amountAfter(const std::string& xml, const std::string& element, size_t from = 0) {
    return ztest::between(xml, "<" + element + " currencyID=\"SAR\">", "<", from);
}

qint64 cents(const std::string& text) { return std::llround(std::stod(text) * 100); }

struct Figures {
    std::string total;
    std::string payable;
    std::string vat;
};

Figures xmlFigures(const std::string& xml) {
    return {amountAfter(xml, "cbc:TaxInclusiveAmount"), amountAfter(xml, "cbc:PayableAmount"),
            amountAfter(xml, "cbc:TaxAmount", xml.find("<cac:TaxTotal>"))};
}

// What the line at `at` must carry as its net, in cents, worked out from its written quantity, net
// price and own allowances and charges (quantity × price cut to a thousandth, rounded half up).
qint64 lineArithmetic(const std::string& xml, size_t at) {
    const size_t end = xml.find("</cac:InvoiceLine>", at);
    const std::string line = xml.substr(at, end - at);
    // The rule works in exact decimals: so does this, in units of 1e-14 of each text.
    const auto units = [](const std::string& text) {
        __int128 u = 0;
        int decimals = -1;
        for (char c : text) {
            if (c == '.') decimals = 0;
            if (c < '0' || c > '9') continue;
            u = u * 10 + (c - '0');
            if (decimals >= 0) ++decimals;
        }
        for (int i = std::max(decimals, 0); i < 14; ++i) u *= 10;
        return u;
    };
    const __int128 product = units(ztest::between(line, "<cbc:InvoicedQuantity unitCode=\"PCE\">", "<")) *
                             units(amountAfter(line, "cbc:PriceAmount"));
    const auto thousandths = qint64(product / (__int128(10000000000000LL) * 1000000000000LL));
    qint64 out = (thousandths + 5) / 10;
    const size_t taxTotal = line.find("<cac:TaxTotal>");
    for (size_t a = line.find("<cac:AllowanceCharge>"); a < taxTotal; a = line.find("<cac:AllowanceCharge>", a + 1)) {
        const bool charge = ztest::between(line, "<cbc:ChargeIndicator>", "<", a) == "true";
        out += (charge ? 1 : -1) * cents(amountAfter(line, "cbc:Amount", a));
    }
    return out;
}

// A single line of net 39.565 beside a fee and a fee discount, stored with its net two cents
// below quantity × price: the line's arithmetic needs its own allowance.
Sell chargeAndAllowanceSale() {
    const auto fee = [](const char* name, double amount, bool discount) {
        return ztest::saleFee(QString::fromUtf8(name), amount, amount * 0.15, true, discount);
    };
    Sell s = paidSale({ztest::saleLine(QStringLiteral("صنف"), 1, 39.565, 39.565 * 0.15, 0)},
                      {fee("خدمة", 2, false), fee("خصم", 1, true)});
    s.tax = zatcaRound2(s.tax);
    s.total = 39.55 + 1 + s.tax;  // net 39.55, fees 2 - 1
    return s;
}

// Checks the reported document of `sale`: its totals are the paid figures, each line adds up,
// each line stays within a cent of its exact net and VAT, and a zero-rated line carries no VAT.
void expectReportMatchesSale(const Sell& sale, const std::string& what) {
    const auto doc = ZatcaSaleDocument::reportInvoice(sale, Device{}, std::nullopt, QString(), QStringLiteral("u"), 1);
    const std::string xml = prettyDocument(XmlUtil::generateZATCAXml(*doc, ztest::testSupplier()));
    const std::string total = zatcaFixed2(std::fabs(sale.total));
    const std::string vat = zatcaFixed2(std::fabs(sale.tax));
    const Figures f = xmlFigures(xml);
    EXPECT_EQ(f.total, total) << what;
    EXPECT_EQ(f.payable, total) << what;
    EXPECT_EQ(f.vat, vat) << what;
    // The QR of the reported document reads the model's own figures.
    EXPECT_EQ(zatcaFixed2(doc->totalAmount), total) << what;
    EXPECT_EQ(zatcaFixed2(doc->taxAmount), vat) << what;

    const bool note = ZatcaSaleDocument::isNote(sale.type);
    size_t at = 0;
    for (size_t i = 0; i < sale.items.size(); ++i) {
        at = xml.find("<cac:InvoiceLine>", at + 1);
        ASSERT_NE(at, std::string::npos) << what;
        const qint64 net = cents(amountAfter(xml, "cbc:LineExtensionAmount", at));
        const qint64 lineVat = cents(amountAfter(xml, "cbc:TaxAmount", at));
        EXPECT_EQ(cents(amountAfter(xml, "cbc:RoundingAmount", at)), net + lineVat) << what << " line " << i + 1;
        EXPECT_EQ(net, lineArithmetic(xml, at)) << what << " line " << i + 1;
        const SellItem& item = sale.items[i];
        const double sign = note ? -1 : 1;
        const double exactNet = sign * (item.price - item.discount) * item.qty;
        const double exactVat = sign * item.taxAfterDisc() * item.qty;
        EXPECT_LE(std::fabs(double(net) / 100 - exactNet), 0.01 + 1e-9) << what << " line " << i + 1;
        EXPECT_LE(std::fabs(double(lineVat) / 100 - exactVat), 0.01 + 1e-9) << what << " line " << i + 1;
        if (item.taxPerc() == 0) {
            EXPECT_EQ(lineVat, 0) << what << " line " << i + 1;
        }
    }
}



struct SaleCase {
    std::string name;
    Sell sale;
};

// Multi-line sales of the kinds a shop rings up.
std::vector<SaleCase> mixedSales() {
    const auto fee = [](const char* name, double amount, bool discount) {
        return ztest::saleFee(QString::fromUtf8(name), amount, amount * 0.15, true, discount);
    };
    return {
        {"one cheap line", paidSale({shelfLine(1.03, 1)})},
        {"several lines", paidSale({shelfLine(1.03, 1), shelfLine(2.49, 3), shelfLine(0.99, 2), shelfLine(7.07, 1)})},
        {"weighed", paidSale({shelfLine(12.75, 0.345), shelfLine(3.10, 1.235), shelfLine(49.99, 0.5)})},
        {"discounts", paidSale({shelfLine(19.99, 2, 15, 1.50), shelfLine(7.35, 1), shelfLine(3.33, 3, 15, 0.33)})},
        {"zero-rated among taxed", paidSale({shelfLine(4.60, 1, 0), shelfLine(1.03, 3), shelfLine(2.07, 1)})},
        {"fees", paidSale({shelfLine(1.03, 2), shelfLine(5.55, 1)}, {fee("خدمة", 2, false), fee("خصم", 1, true)})},
        {"many small lines", paidSale(std::vector<SellItem>(25, shelfLine(0.57, 1)))},
        {"return", paidSale({shelfLine(1.03, -1), shelfLine(2.49, -2), shelfLine(4.60, -1, 0)}, {},
                            QStringLiteral("Return"))},
    };
}

}  // namespace

TEST(ZatcaPaidTotals, EveryShelfPriceUpToFiftyReportsWhatWasPaid) {
    // VAT worked out from each line's rounded net put 1.03 (net 0.90, VAT 0.135 → 0.14) and about
    // one sale in eight a cent off what was paid.
    for (int grossCents = 100; grossCents <= 5000; ++grossCents)
        for (const double qty : {1.0, 2.0, 3.0}) {
            const double gross = grossCents / 100.0;
            expectReportMatchesSale(paidSale({shelfLine(gross, qty)}),
                                    zatcaFixed2(gross) + " x " + zatcaFixed2(qty));
            if (HasFailure()) return;
        }
}

TEST(ZatcaPaidTotals, MixedSalesReportAndPrintWhatWasPaid) {
    for (const auto& c : mixedSales()) expectReportMatchesSale(c.sale, c.name);
    if (ztest::dataDir().empty()) GTEST_SKIP() << "no e-invoice test material for the QR";

    const Device device = ztest::linkedDevice();
    for (const auto& c : mixedSales()) {
        auto& m = ZatcaManager::instance();
        m.initializeZacta(device.zatcaCertificate, device.zatcaPrivateKey, ZatcaSaleDocument::sellerName(device),
                          ZatcaSaleDocument::sellerVatNumber(device), ztest::testSupplier());
        const auto doc = ZatcaSaleDocument::reportInvoice(c.sale, device, std::nullopt, QString(),
                                                          QStringLiteral("u"), 1);
        const ZatcaQr qr = m.generateZatcaQrInit(doc);
        const Figures xml = xmlFigures(qr.xmlString);
        const auto reported = ztest::decodeQr(ZatcaManager::getQrString(qr));
        EXPECT_EQ(reported.at(4), xml.total) << c.name;
        EXPECT_EQ(reported.at(5), xml.vat) << c.name;
        EXPECT_EQ(reported.at(4), zatcaFixed2(std::fabs(c.sale.total))) << c.name;

        // The printed QR carries the same figures as the reported one: a return's are positive.
        const auto printed = TlvUtil::generateZatcaQr(device, c.sale);
        ASSERT_TRUE(printed) << c.name;
        const auto p = ztest::decodeQr(printed->toStdString());
        EXPECT_EQ(p.at(4), reported.at(4)) << c.name;
        EXPECT_EQ(p.at(5), reported.at(5)) << c.name;
    }
}

namespace {

// A sale stored a few cents above its lines: the lines take the cents as rounding charges.
Sell withLinesBelowTheirTotals() {
    Sell s = paidSale({shelfLine(1.03, 1), shelfLine(2.49, 3), shelfLine(4.60, 1, 0)});
    s.total += 0.03;
    s.tax += 0.02;
    return s;
}

}  // namespace

TEST(ZatcaPaidTotals, StoredTotalsOffTheLinesStillLeaveEachLineAddingUp) {
    // A sale whose stored figures are a few cents away from its lines (an older register's
    // rounding): the document still shows the stored figures and every line stays whole.
    const Sell s = withLinesBelowTheirTotals();
    const auto doc = ZatcaSaleDocument::reportInvoice(s, Device{}, std::nullopt, QString(), QStringLiteral("u"), 1);
    const ZatcaDocTotals t = XmlUtil::computeDocTotals(*doc);
    EXPECT_EQ(zatcaFixed2(t.taxInclusiveAmount), zatcaFixed2(s.total));
    EXPECT_EQ(zatcaFixed2(t.taxAmount), zatcaFixed2(s.tax));
    EXPECT_DOUBLE_EQ(*doc->invoiceLines[2].taxAmount, 0);  // the zero-rated line takes no VAT cent
    double lineVat = 0;
    for (const auto& l : doc->invoiceLines) lineVat += *l.taxAmount;
    EXPECT_EQ(zatcaFixed2(lineVat), zatcaFixed2(t.taxAmount));
}

TEST(ZatcaPaidTotals, CentsTheTotalsPutOnALineAreItsOwnAllowance) {
    const Sell s = chargeAndAllowanceSale();
    const auto doc = ZatcaSaleDocument::reportInvoice(s, Device{}, std::nullopt, QString(), QStringLiteral("u"), 1);
    const std::string xml = prettyDocument(XmlUtil::generateZATCAXml(*doc, ztest::testSupplier()));
    const size_t at = xml.find("<cac:InvoiceLine>");
    EXPECT_EQ(amountAfter(xml, "cbc:LineExtensionAmount", at), "39.55");
    EXPECT_EQ(lineArithmetic(xml, at), 3955);
    const std::string own = ztest::between(xml, "<cac:AllowanceCharge>", "</cac:AllowanceCharge>", at);
    EXPECT_NE(own.find("<cbc:ChargeIndicator>false</cbc:ChargeIndicator>"), std::string::npos) << own;
    EXPECT_EQ(amountAfter(own, "cbc:Amount"), "0.02");
    const Figures f = xmlFigures(xml);
    EXPECT_EQ(f.payable, zatcaFixed2(s.total));
    EXPECT_EQ(f.vat, zatcaFixed2(s.tax));
}

TEST(ZatcaPaidTotals, ReportedKindsFromShelfPricedSalesPassTheAuthoritysRules) {
    const std::string tool = ztest::sharedDir() + "/tools/zatca-validate";
    if (ztest::dataDir().empty() || !std::filesystem::exists(tool)) GTEST_SKIP() << "no validator";
    if (QProcess::execute("sh", {"-c", "command -v java >/dev/null && test -f /usr/share/java/Saxon-HE.jar"}) != 0)
        GTEST_SKIP() << "the validator needs java and Saxon-HE";
    const auto fee = [](const char* name, double amount, bool discount) {
        return ztest::saleFee(QString::fromUtf8(name), amount, amount * 0.15, true, discount);
    };
    const auto lines = [](double sign) {
        return std::vector<SellItem>{shelfLine(1.03, sign * 1), shelfLine(2.49, sign * 3),
                                     shelfLine(12.75, sign * 0.345), shelfLine(19.99, sign * 2, 15, 1.50),
                                     shelfLine(4.60, sign * 1, 0)};
    };
    const std::vector<std::pair<QString, Sell>> sales = {
        {"simplified-invoice", paidSale(lines(1), {fee("خدمة", 2, false), fee("خصم", 1, true)})},
        {"standard-invoice", paidSale(lines(1), {fee("خدمة", 2, false)}, QStringLiteral("E-Payment"))},
        {"credit-note", paidSale(lines(-1), {}, QStringLiteral("Return"))},
        {"debit-note", paidSale(lines(1), {}, QStringLiteral("DebitNote"))},
        {"charge-and-allowance", chargeAndAllowanceSale()},
        {"line-rounding-charge", withLinesBelowTheirTotals()},
    };
    const std::string cert = ztest::sdkCertificate();
    const std::string key = ztest::sdkPrivateKey();
    const Supplier seller = ztest::testSupplier();
    auto& m = ZatcaManager::instance();
    QTemporaryDir dir;
    QStringList files;
    for (auto [kind, sale] : sales) {
        if (kind.startsWith(QLatin1String("standard")) || kind == QLatin1String("debit-note")) {
            sale.customerTaxNo = QStringLiteral("300000000000003");
            sale.customerName = QStringLiteral("شركة الاختبار");
        }
        const auto doc = ZatcaSaleDocument::reportInvoice(sale, Device{}, QStringLiteral("000000300"),
                                                          QStringLiteral("1111, صلاح الدين, المروج, الرياض, 12222"),
                                                          QStringLiteral("3cf5ee18-ee25-44ea-a444-2c37ba7f28be"), 5);
        m.initializeZacta(QString::fromStdString(cert), QString::fromStdString(key), seller.registrationName,
                          seller.companyID, seller);
        const ZatcaQr qr = m.generateZatcaQrInit(doc);
        const std::string signedXml = m.generateUBLXml(qr.digitalSignature, qr.invoiceHash, qr.xmlString,
                                                       ZatcaManager::getQrString(qr),
                                                       ZatcaManager::signingTime(DateTime::nowUtc()));
        const QString path = dir.filePath(kind + ".xml");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::fromStdString(signedXml));
        files << path;
    }
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QString::fromStdString(tool), files);
    ASSERT_TRUE(p.waitForFinished(300000));
    const QString out = QString::fromUtf8(p.readAll());
    EXPECT_EQ(p.exitCode(), 0) << out.toStdString();
    if (qEnvironmentVariableIsSet("KORVI_ZATCA_SHOW_VALIDATION")) std::cout << out.toStdString();
    EXPECT_FALSE(out.contains("FAIL")) << out.toStdString();
    // Every line's rounding charge carries its reason code.
    EXPECT_FALSE(out.contains("BR-KSA-20")) << out.toStdString();
}
