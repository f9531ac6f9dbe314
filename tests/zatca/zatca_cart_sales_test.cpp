// Sales put together in the register's cart, as the e-invoice reports them and the receipt's QR
// shows them: the written figures add up, and they are what the customer paid.
#include "korvi_shared/models/sell_tab.h"
#include "korvi_shared/services/zatca/tlv_util.h"
#include "korvi_shared/services/zatca/xml_element.h"
#include "korvi_shared/services/zatca/xml_util.h"
#include "korvi_shared/services/zatca/zatca_amounts.h"
#include "korvi_shared/services/zatca/zatca_crypto.h"
#include "korvi_shared/services/zatca/zatca_manager.h"
#include "korvi_shared/services/zatca/zatca_sale_document.h"
#include "tests/zatca/zatca_test_support.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <random>

using namespace korvi;

namespace {

struct CartLine {
    double gross;  // VAT-inclusive shelf price
    double qty;
    double rate;
};

FeeDefinition feeDef(const char* name, const char* mode, double value, bool taxable, bool discount) {
    FeeDefinition d;
    d.name = QString::fromUtf8(name);
    d.calcMode = QString::fromLatin1(mode);
    (d.calcMode == QLatin1String("fixed") ? d.fixedAmount : d.percent) = value;
    d.taxable = taxable;
    d.isDiscount = discount;
    return d;
}

// The sale the register stores for a cart: its lines and fees, the total and the VAT in it.
Sell saleFromCart(const std::vector<CartLine>& lines, const std::vector<FeeDefinition>& fees) {
    std::vector<SellItem> items;
    for (const auto& l : lines) {
        const auto [price, vat] = SellItem::splitVatInclusive(l.gross, l.rate);
        items.push_back(ztest::saleLine(QStringLiteral("صنف"), l.qty, price, vat, 0));
    }
    SellTab tab(QStringLiteral("t"), QStringLiteral("tab"), items);
    tab.replaceFees(fees);
    Sell s;
    s.invoiceNo = QStringLiteral("000000777");
    s.type = QStringLiteral("Cash");
    s.createdAt = DateTime::fromCivil(2024, 3, 5, 10, 11, 12);
    s.items = tab.sellItems();
    s.fees = tab.computedFees();
    s.total = tab.totalPrice();
    s.tax = tab.taxAmount() + tab.feesTax();
    return s;
}

std::string amountAfter(const std::string& xml, const std::string& element, size_t from = 0) {
    return ztest::between(xml, "<" + element + " currencyID=\"SAR\">", "<", from);
}

// A written amount in whole cents.
qint64 cents(const std::string& text) { return std::llround(std::stod(text) * 100); }

struct WrittenCharge {
    bool charge;
    std::string code;
    qint64 amount;
};

// The figures as the document writes them.
struct Written {
    qint64 lineExtension = 0, taxExclusive = 0, taxInclusive = 0, payable = 0, vat = 0;
    qint64 allowances = 0, charges = 0;
    std::vector<WrittenCharge> documentCharges;
    std::vector<std::pair<double, qint64>> lineProducts;  // quantity x net price, line net
    qint64 lineNets = 0;
};

Written readWritten(const std::string& xml) {
    Written w;
    const size_t taxTotal = xml.find("<cac:TaxTotal>");
    w.vat = cents(amountAfter(xml, "cbc:TaxAmount", taxTotal));
    w.lineExtension = cents(amountAfter(xml, "cbc:LineExtensionAmount", xml.find("<cac:LegalMonetaryTotal>")));
    w.taxExclusive = cents(amountAfter(xml, "cbc:TaxExclusiveAmount"));
    w.taxInclusive = cents(amountAfter(xml, "cbc:TaxInclusiveAmount"));
    w.payable = cents(amountAfter(xml, "cbc:PayableAmount"));
    const std::string allowances = amountAfter(xml, "cbc:AllowanceTotalAmount");
    const std::string charges = amountAfter(xml, "cbc:ChargeTotalAmount");
    w.allowances = allowances.empty() ? 0 : cents(allowances);
    w.charges = charges.empty() ? 0 : cents(charges);
    for (size_t at = xml.find("<cac:AllowanceCharge>"); at != std::string::npos && at < taxTotal;
         at = xml.find("<cac:AllowanceCharge>", at + 1))
        w.documentCharges.push_back({ztest::between(xml, "<cbc:ChargeIndicator>", "<", at) == "true",
                                     ztest::between(xml, "<cbc:AllowanceChargeReasonCode>", "<", at),
                                     cents(amountAfter(xml, "cbc:Amount", at))});
    for (size_t at = xml.find("<cac:InvoiceLine>"); at != std::string::npos;
         at = xml.find("<cac:InvoiceLine>", at + 1)) {
        const double qty = std::stod(ztest::between(xml, "unitCode=\"PCE\">", "<", at));
        const double price = std::stod(amountAfter(xml, "cbc:PriceAmount", at));
        const qint64 net = cents(amountAfter(xml, "cbc:LineExtensionAmount", at));
        w.lineProducts.emplace_back(qty * price, net);
        w.lineNets += net;
    }
    return w;
}



// Everything a reported cart sale must hold; `what` names the sale in failures.
void expectSound(const Sell& sale, const std::string& what) {
    const auto doc = ZatcaSaleDocument::reportInvoice(sale, Device{}, std::nullopt, QString(), QStringLiteral("u"), 1);
    const std::string xml = prettyDocument(XmlUtil::generateZATCAXml(*doc, ztest::testSupplier()));
    const Written w = readWritten(xml);
    const qint64 paid = std::llround(std::stod(zatcaFixed2(sale.total)) * 100);
    const qint64 paidVat = std::llround(std::stod(zatcaFixed2(sale.tax)) * 100);
    EXPECT_EQ(w.taxInclusive, paid) << what;
    EXPECT_EQ(w.payable, paid) << what;
    EXPECT_EQ(w.vat, paidVat) << what;
    EXPECT_EQ(w.taxExclusive + w.vat, w.taxInclusive) << what;
    EXPECT_EQ(w.lineNets, w.lineExtension) << what;
    EXPECT_EQ(w.lineExtension - w.allowances + w.charges, w.taxExclusive) << what;
    qint64 writtenAllowances = 0;
    qint64 writtenCharges = 0;
    for (const auto& c : w.documentCharges) {
        (c.charge ? writtenCharges : writtenAllowances) += c.amount;
        EXPECT_EQ(c.code, c.charge ? "ZZZ" : "95") << what;
    }
    EXPECT_EQ(writtenAllowances, w.allowances) << what;
    EXPECT_EQ(writtenCharges, w.charges) << what;
    // The line net is quantity x price put on the cent, and a cent moved to meet the paid total.
    for (size_t i = 0; i < w.lineProducts.size(); ++i)
        EXPECT_LE(std::fabs(w.lineProducts[i].first * 100 - double(w.lineProducts[i].second)), 2.0 + 1e-6)
            << what << " line " << i + 1;
}

}  // namespace

TEST(ZatcaCartSales, FoundFaultsReportWhatWasPaid) {
    const struct {
        const char* name;
        Sell sale;
    } cases[] = {
        // 1.235 kg written as 1.24 put quantity x price off the line net.
        {"weighed quantity", saleFromCart({{3.10, 1.235, 15}, {49.99, 0.5, 15}, {12.75, 3.457, 15}}, {})},
        // Every line zero-rated, the VAT on two taxable fees: a cent lost.
        {"zero-rated lines, taxed fees",
         saleFromCart({{12.349, 2, 0}, {8.113, 1, 0}},
                      {feeDef("خدمة", "percentOfNet", 7, true, false), feeDef("توصيل", "fixed", 3.333, true, false)})},
        // A percentage charge beside a percentage allowance: the totals a cent off the written fees.
        {"percentage charge and allowance",
         saleFromCart({{17.777, 3, 15}, {4.444, 2, 15}},
                      {feeDef("خدمة", "percentOfGross", 12.5, true, false), feeDef("خصم", "percentOfNet", 7.5, true, true)})},
        {"untaxed fees", saleFromCart({{9.999, 1, 15}}, {feeDef("رسوم", "percentOfNet", 3.3, false, false),
                                                          feeDef("خصم", "fixed", 0.555, false, true)})},
    };
    for (const auto& c : cases) expectSound(c.sale, c.name);

    // The weighed quantity is written as sold.
    const auto doc = ZatcaSaleDocument::reportInvoice(cases[0].sale, Device{}, std::nullopt, QString(),
                                                      QStringLiteral("u"), 1);
    EXPECT_EQ(doc->invoiceLines[0].quantity, QStringLiteral("1.235"));
    EXPECT_EQ(doc->invoiceLines[1].quantity, QStringLiteral("0.50"));
}

TEST(ZatcaCartSales, PrintedQrShowsThePaidTotalAndVat) {
    if (ztest::dataDir().empty()) GTEST_SKIP() << "no e-invoice test material";
    // Lines whose own rounding ends a cent away from the paid total.
    const Sell sale = saleFromCart({{1.03, 3, 15}, {2.07, 1, 15}, {0.99, 7, 15}, {4.60, 1, 0}},
                                   {feeDef("خدمة", "percentOfNet", 10, true, false)});
    const auto qr = TlvUtil::generateZatcaQr(ztest::linkedDevice(), sale);
    ASSERT_TRUE(qr);
    const auto f = ztest::decodeQr(qr->toStdString());
    EXPECT_EQ(f.at(4), zatcaFixed2(sale.total));
    EXPECT_EQ(f.at(5), zatcaFixed2(sale.tax));
}

TEST(ZatcaCartSales, RandomCartSalesHoldTogether) {
    std::mt19937 rng(20261217);
    auto uniform = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const char* modes[] = {"fixed", "percentOfNet", "percentOfGross"};
    std::vector<Sell> sales;
    for (int n = 0; n < 200; ++n) {
        std::vector<CartLine> lines;
        const int count = uniform(1, 6);
        for (int i = 0; i < count; ++i) {
            const bool weighed = uniform(0, 2) == 0;
            lines.push_back({uniform(100, 99999) / 1000.0, weighed ? uniform(5, 3000) / 1000.0 : double(uniform(1, 5)),
                             uniform(0, 3) == 0 ? 0.0 : 15.0});
        }
        std::vector<FeeDefinition> fees;
        const int feeCount = uniform(0, 3);
        for (int i = 0; i < feeCount; ++i) {
            const char* mode = modes[uniform(0, 2)];
            const double value = QLatin1String(mode) == QLatin1String("fixed") ? uniform(1, 9999) / 1000.0
                                                                                : uniform(1, 200) / 10.0;
            fees.push_back(feeDef(i % 2 ? "خصم" : "خدمة", mode, value, uniform(0, 3) != 0, uniform(0, 2) == 0));
        }
        Sell s = saleFromCart(lines, fees);
        if (!(s.total > 0)) continue;  // the register refuses such a cart
        sales.push_back(std::move(s));
        expectSound(sales.back(), "random sale " + std::to_string(n));
        if (HasFailure()) return;
    }
    if (ztest::dataDir().empty()) return;

    // The reported QR and the printed QR read the XML's figures.
    const Device device = ztest::linkedDevice();
    auto& m = ZatcaManager::instance();
    for (size_t i = 0; i < sales.size(); i += 10) {
        m.initializeZacta(device.zatcaCertificate, device.zatcaPrivateKey, ZatcaSaleDocument::sellerName(device),
                          ZatcaSaleDocument::sellerVatNumber(device), ZatcaSaleDocument::reportSupplier(device));
        const auto doc = ZatcaSaleDocument::reportInvoice(sales[i], device, std::nullopt, QString(),
                                                          QStringLiteral("u"), 1);
        const ZatcaQr qr = m.generateZatcaQrInit(doc);
        const auto reported = ztest::decodeQr(ZatcaManager::getQrString(qr));
        const Written w = readWritten(qr.xmlString);
        EXPECT_EQ(cents(reported.at(4)), w.taxInclusive) << i;
        EXPECT_EQ(cents(reported.at(5)), w.vat) << i;
        const auto printed = ztest::decodeQr(TlvUtil::generateZatcaQr(device, sales[i])->toStdString());
        EXPECT_EQ(printed.at(4), reported.at(4)) << i;
        EXPECT_EQ(printed.at(5), reported.at(5)) << i;
    }

    const std::string tool = ztest::sharedDir() + "/tools/zatca-validate";
    if (!std::filesystem::exists(tool) ||
        QProcess::execute("sh", {"-c", "command -v java >/dev/null && test -f /usr/share/java/Saxon-HE.jar"}) != 0)
        return;
    QTemporaryDir dir;
    QStringList files;
    for (size_t i = 0; i < sales.size(); i += 40) {
        const auto doc = ZatcaSaleDocument::reportInvoice(sales[i], device, std::nullopt, QString(),
                                                          QStringLiteral("3cf5ee18-ee25-44ea-a444-2c37ba7f28be"), 5);
        m.initializeZacta(device.zatcaCertificate, device.zatcaPrivateKey, ZatcaSaleDocument::sellerName(device),
                          ZatcaSaleDocument::sellerVatNumber(device), ztest::testSupplier());
        const ZatcaQr qr = m.generateZatcaQrInit(doc);
        const std::string signedXml = m.generateUBLXml(qr.digitalSignature, qr.invoiceHash, qr.xmlString,
                                                       ZatcaManager::getQrString(qr),
                                                       ZatcaManager::signingTime(DateTime::nowUtc()));
        const QString path = dir.filePath(QStringLiteral("sale-%1.xml").arg(i));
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
    EXPECT_FALSE(out.contains(QLatin1String("FAIL"))) << out.toStdString();
    EXPECT_FALSE(out.contains(QLatin1String("BR-KSA-19"))) << out.toStdString();
}
