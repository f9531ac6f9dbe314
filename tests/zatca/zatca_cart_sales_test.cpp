// Sales put together in the register's cart, as the e-invoice reports them and the receipt's QR
// shows them: the written figures add up, and they are what the customer paid.
#include "korvi_shared/documents/sale_figures.h"
#include "korvi_shared/sales/sell_tab.h"
#include "korvi_shared/zatca/tlv_util.h"
#include "korvi_shared/zatca/xml_element.h"
#include "korvi_shared/zatca/xml_util.h"
#include "korvi_shared/zatca/zatca_amounts.h"
#include "korvi_shared/zatca/zatca_crypto.h"
#include "korvi_shared/zatca/zatca_manager.h"
#include "korvi_shared/zatca/zatca_sale_document.h"
#include "korvi_shared/utils/money.h"
#include "tests/zatca/zatca_test_support.h"
#include "tests/zatca/zatca_validator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <set>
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
    const qint64 paid = std::llabs(std::llround(std::stod(zatcaFixed2(sale.total)) * 100));
    const qint64 paidVat = std::llabs(std::llround(std::stod(zatcaFixed2(sale.tax)) * 100));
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

using ztest::validatorFindings;

// The sale a register tab becomes.
Sell saleOfTab(const SellTab& tab, int number) {
    Sell s;
    s.invoiceNo = QString::asprintf("%09d", number);
    s.type = QStringLiteral("Cash");
    s.createdAt = DateTime::fromCivil(2024, 3, 5, 10, 11, 12);
    s.items = tab.sellItems();
    s.fees = tab.computedFees();
    fixSaleMoney(s);
    return s;
}

// The full return of an untouched sale, as the sale road stores it.
Sell fullReturnOf(const Sell& sale) {
    Sell r = sale;
    r.type = QStringLiteral("Return");
    r.invoiceNo = sale.invoiceNo + QStringLiteral("1");
    for (SellItem& line : r.items) line.qty = -line.qty;
    for (SellFee& fee : r.fees) fee.amount = -fee.amount, fee.tax = -fee.tax;
    r.total = r.cash = -sale.total;
    r.tax = -sale.tax;
    r.discount = -sale.discount;
    return r;
}

// Every VAT rate an e-invoice writes (its charges, allowances and VAT groups) and every rate row
// its printed documents show: each one a rate the goods or the sale are charged at.
void expectRealRates(const Sell& sale, const std::set<std::string>& real, const std::string& what) {
    const auto doc = ZatcaSaleDocument::reportInvoice(sale, Device{}, sale.invoiceNo, QString(), QStringLiteral("u"), 1);
    const std::string xml = prettyDocument(XmlUtil::generateZATCAXml(*doc, ztest::testSupplier()));
    for (size_t at = xml.find("<cbc:Percent>"); at != std::string::npos; at = xml.find("<cbc:Percent>", at + 1))
        EXPECT_TRUE(real.count(ztest::between(xml, "<cbc:Percent>", "<", at))) << what << ": " << xml.substr(at, 30);
    for (const PrintedRate& r : saleFigures(DocSale::of(sale)).rates) {
        EXPECT_TRUE(real.count(zatcaPercent(r.percent))) << what << ": printed rate " << r.percent;
        EXPECT_GE(r.taxable, 0) << what;
        EXPECT_GE(r.vat, 0) << what;
    }
}

SellItem shelfLine(const char* item, double gross, double qty, double rate) {
    const auto [price, vat] = SellItem::splitVatInclusive(gross, rate);
    SellItem l = ztest::saleLine(QString::fromUtf8(item), qty, price, vat, 0);
    l.item = QString::fromUtf8(item);
    return l;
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

    std::vector<Sell> sampled;
    for (size_t i = 0; i < sales.size(); i += 40) sampled.push_back(sales[i]);
    const QString out = validatorFindings(sampled);
    EXPECT_FALSE(out.contains(QLatin1String("BR-KSA-19"))) << out.toStdString();
}

TEST(ZatcaCartSales, FeesStayAtTheRatesTheSaleCharges) {
    // A meal at 15 %, a service charge of 10 % of the net and a discount of 5 % of the gross.
    SellTab meal(QStringLiteral("t"), QStringLiteral("tab"), {shelfLine("meal", 45.50, 1, 15)});
    meal.replaceFees({feeDef("خدمة", "percentOfNet", 10, true, false), feeDef("خصم", "percentOfGross", 5, true, true)});
    // Mixed rates: a discount fee parts at each of the goods' rates, a charge at the sale's rate.
    SellTab mixed(QStringLiteral("m"), QStringLiteral("tab"),
                  {shelfLine("bread", 100.00, 1, 0), shelfLine("juice", 11.50, 3, 15)});
    mixed.replaceFees({feeDef("توصيل", "fixed", 7.77, true, false), feeDef("خصم", "percentOfNet", 12, true, true),
                       feeDef("قسيمة", "fixed", 3.10, false, true)});
    // Zero-rated goods only: a taxable charge is still at the standard rate.
    SellTab zero(QStringLiteral("z"), QStringLiteral("tab"), {shelfLine("bread", 20.00, 2, 0)});
    zero.replaceFees({feeDef("خدمة", "percentOfNet", 10, true, false), feeDef("خصم", "fixed", 1.5, true, true)});
    std::vector<Sell> documents;
    int number = 900;
    for (const SellTab* tab : {&meal, &mixed, &zero}) {
        const Sell sale = saleOfTab(*tab, ++number);
        for (const Sell& doc : {sale, fullReturnOf(sale)}) {
            const std::string what = doc.type.toStdString() + " " + doc.invoiceNo.toStdString();
            expectSound(doc, what);
            expectRealRates(doc, {"0", "15"}, what);
            documents.push_back(doc);
        }
    }
    // The discount fee gives back VAT at its goods' rates, nothing on the zero-rated part.
    const Sell sale = saleOfTab(mixed, 1);
    const SellFee& off = sale.fees[1];
    // 12 % of the net 130.00: 12.00 off the bread at 0 %, 3.60 off the juice at 15 % (VAT 0.54).
    EXPECT_DOUBLE_EQ(off.amount, 15.60);
    EXPECT_DOUBLE_EQ(off.tax, 0.54);
    const auto charges = ZatcaSaleDocument::documentCharges(sale, false);
    std::map<std::string, double> allowanceByRate;
    for (const auto& c : charges)
        if (!c.chargeIndicator) allowanceByRate[zatcaPercent(c.taxPercent)] += c.amount;
    EXPECT_EQ(allowanceByRate.size(), 2u);
    EXPECT_EQ(validatorFindings(documents).count(QLatin1String("BR-KSA-F-04")), 0);
}

TEST(ZatcaCartSales, InvoiceDiscountStaysWhatWasTyped) {
    const struct {
        const char* name;
        InvoiceDiscount discount;
        qint64 takenOff;  // cents off the total with VAT, whatever the lines are
    } cases[] = {
        {"with VAT", {InvoiceDiscount::Kind::WithVat, 0.50}, 50},
        {"without VAT", {InvoiceDiscount::Kind::WithoutVat, 0.50}, -1},
    };
    for (const auto& c : cases) {
        SellTab tab(QStringLiteral("t"), QStringLiteral("tab"), {shelfLine("milk", 6.00, 1, 15)});
        tab.setInvoiceDiscount(c.discount);
        for (int qty = 1; qty <= 3; ++qty) {
            tab.updateQuantity(0, qty);
            const SaleCents cents = tab.cents();
            if (c.takenOff >= 0) EXPECT_EQ(cents.total, qty * 600 - c.takenOff) << c.name << " × " << qty;
            else EXPECT_EQ(cents.discount, 50) << c.name << " × " << qty;
        }
    }
    // The milk example: 5.50, then 11.50 and 17.50.
    SellTab milk(QStringLiteral("t"), QStringLiteral("tab"), {shelfLine("milk", 6.00, 1, 15)});
    milk.setInvoiceDiscount(InvoiceDiscount{InvoiceDiscount::Kind::WithVat, 0.50});
    EXPECT_EQ(milk.cents().total, 550);
    milk.updateQuantity(0, 2);
    EXPECT_EQ(milk.cents().total, 1150);
    // Another line shares the same 0.50; removing it gives the milk all of it again.
    milk.addItem(shelfLine("bread", 3.00, 1, 0));
    EXPECT_EQ(milk.cents().total, 1450);
    milk.removeItem(0);
    EXPECT_EQ(milk.cents().total, 1150);
}

TEST(ZatcaCartSales, RandomCartsAfterAnInvoiceDiscountHoldTogether) {
    std::mt19937 rng(20261219);
    auto uniform = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const char* modes[] = {"fixed", "percentOfNet", "percentOfGross"};
    const double rates[] = {0, 15};
    std::vector<Sell> documents;
    for (int n = 0; n < 120; ++n) {
        auto randomLine = [&](int i) {
            const bool weighed = uniform(0, 3) == 0;
            const std::string item = "item" + std::to_string(i);
            return shelfLine(item.c_str(), uniform(100, 20000) / 100.0,
                             weighed ? uniform(5, 3000) / 1000.0 : double(uniform(1, 5)), rates[uniform(0, 3) != 0]);
        };
        SellTab tab(QStringLiteral("t"), QStringLiteral("tab"), {randomLine(0)});
        for (int i = 1, count = uniform(0, 4); i <= count; ++i) tab.addItem(randomLine(i));
        std::vector<FeeDefinition> fees;
        for (int i = 0, count = uniform(0, 3); i < count; ++i) {
            const char* mode = modes[uniform(0, 2)];
            const double value = QLatin1String(mode) == QLatin1String("fixed") ? uniform(1, 999) / 100.0
                                                                                : uniform(1, 200) / 10.0;
            fees.push_back(feeDef(i % 2 ? "خصم" : "خدمة", mode, value, uniform(0, 3) != 0, uniform(0, 2) == 0));
        }
        tab.replaceFees(fees);
        const int kind = uniform(0, 2);
        const InvoiceDiscount typed{InvoiceDiscount::Kind(kind),
                                    kind == 2 ? uniform(1, 300) / 10.0 : uniform(1, 500) / 100.0};
        tab.setInvoiceDiscount(typed);
        // Lines added, changed and removed after the discount.
        for (int step = 0, steps = uniform(1, 6); step < steps; ++step) {
            const int size = int(tab.sellItems().size());
            switch (uniform(0, 2)) {
            case 0: tab.addItem(randomLine(10 + step)); break;
            case 1: tab.updateQuantity(uniform(0, size - 1), uniform(1, 6)); break;
            default:
                if (size > 1) tab.removeItem(uniform(0, size - 1));
            }
        }
        const std::string what = "cart " + std::to_string(n);
        std::vector<SellItem> undiscounted = tab.sellItems();
        for (SellItem& line : undiscounted) line.discount = 0;
        const SaleCents before = saleCents(undiscounted, {});
        const SaleCents after = saleCents(tab.sellItems(), {});
        const qint64 value = money::toCents(typed.value);
        // The discount is what was typed (never more than the cart holds).
        if (typed.kind == InvoiceDiscount::Kind::WithoutVat)
            EXPECT_EQ(after.discount, std::min(value, before.subtotal)) << what;
        else if (typed.kind == InvoiceDiscount::Kind::WithVat)
            EXPECT_EQ(before.total - after.total, std::min(value, before.total)) << what;
        else
            EXPECT_EQ(before.total - after.total, money::toCents(money::fromCents(before.total) * typed.value / 100)) << what;
        const Sell sale = saleOfTab(tab, 1000 + n);
        if (!(sale.total > 0)) continue;  // the register refuses such a cart
        for (const Sell& doc : {sale, fullReturnOf(sale)}) {
            expectSound(doc, what + " " + doc.type.toStdString());
            expectRealRates(doc, {"0", "15"}, what + " " + doc.type.toStdString());
        }
        if (HasFailure()) return;
        if (n % 30 == 0) documents.push_back(sale), documents.push_back(fullReturnOf(sale));
    }
    validatorFindings(documents);
}

TEST(ZatcaCartSales, EachRatesVatIsWorkedOutOnceFromItsTaxableAmount) {
    struct Case {
        const char* name;
        std::vector<SellItem> lines;
        qint64 taxable, vat;  // the rate group's, in cents: taxable × rate by decimal arithmetic, within a cent
    };
    const auto many = [](int n, double qty, double price, double vat) {
        return std::vector<SellItem>(size_t(n), ztest::saleLine(QStringLiteral("صنف"), qty, price, vat, 0));
    };
    const auto [perKilo, perKiloVat] = SellItem::splitVatInclusive(89.90, 15);
    const Case cases[] = {
        // Each line's VAT is half a cent; the group's is 4.00 × 15 %.
        {"forty lines of 0.10", many(40, 1, 0.10, 0.015), 400, 60},
        // 0.001 kg at 89.90 a kilo with VAT: 0.08 a line, 8.00 in all.
        {"a hundred weighed grams", many(100, 0.001, perKilo, perKiloVat), 800, 120},
        {"one half cent", many(1, 1, 0.10, 0.015), 10, 2},
        // Within the cent the authority allows, the lines keep their own VAT: two at 6.00 with VAT stay 12.00.
        {"two shelf prices with VAT", many(2, 1, SellItem::splitVatInclusive(6.00, 15).first, SellItem::splitVatInclusive(6.00, 15).second),
         1044, 156},
    };
    std::vector<Sell> documents;
    int number = 900;
    for (const Case& c : cases) {
        SellTab tab(QStringLiteral("t"), QStringLiteral("tab"), c.lines);
        const Sell sale = saleOfTab(tab, number++);
        EXPECT_EQ(money::toCents(sale.tax), c.vat) << c.name;
        EXPECT_EQ(money::toCents(sale.total), c.taxable + c.vat) << c.name;
        // The lines' VAT cents add up to it.
        qint64 shared = 0;
        for (const LineCents& l : saleCents(sale.items, {}).lines) shared += l.tax;
        EXPECT_EQ(shared, c.vat) << c.name;
        const auto doc = ZatcaSaleDocument::reportInvoice(sale, Device{}, sale.invoiceNo, QString(), QStringLiteral("u"), 1);
        const ZatcaDocTotals totals = XmlUtil::computeDocTotals(*doc);
        ASSERT_EQ(totals.groups.size(), 1u) << c.name;
        EXPECT_EQ(money::toCents(totals.groups.front().second.taxableAmount), c.taxable) << c.name;
        EXPECT_EQ(money::toCents(totals.groups.front().second.taxAmount), c.vat) << c.name;
        expectSound(sale, c.name);
        documents.push_back(sale);
    }
    const QString findings = validatorFindings(documents);
    EXPECT_FALSE(findings.contains(QLatin1String("BR-CO-17"))) << findings.toStdString();
    EXPECT_FALSE(findings.contains(QLatin1String("BR-S-09"))) << findings.toStdString();
}
