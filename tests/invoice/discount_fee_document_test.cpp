#include "korvi_shared/utils/invoice/invoice80.h"
#include "korvi_shared/utils/invoice/invoice_a4.h"
#include "korvi_shared/utils/invoice/doc_format.h"
#include "tests/invoice/doc_fixtures.h"
#include "tests/invoice/pdf_probe.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

using namespace korvi;
using namespace korvi::test;

namespace {

SellFee fee(const QString& name, double amount, double tax, bool isDiscount) {
    SellFee f;
    f.name = name;
    f.amount = amount;
    f.tax = tax;
    f.taxable = true;
    f.isDiscount = isDiscount;
    return f;
}

}  // namespace

// A fee that lowers the total (stored positive) must not be taken off the pre-VAT amount a
// second time: the printed figures have to add up to the total the customer paid.
TEST(DocumentDiscountFee, DiscountFeeLeavesThePriceBeforeVatAsTheLinesNet) {
    TempAppSupport dir;
    // 2 × (100 − 10) = 180 net, 27 VAT; a service fee of 10 (+1.5 VAT) and a discount fee of 20 (−3 VAT).
    Sell sell;
    sell.invoiceNo = QStringLiteral("000000043");
    sell.type = QStringLiteral("Cash");
    sell.createdAt = DateTime::fromCivil(2025, 3, 7, 21, 5);
    SellItem item;
    item.name = QStringLiteral("قهوة");
    item.qty = 2;
    item.price = 100;
    item.tax = 15;
    item.discount = 10;
    sell.items = {item};
    sell.fees = {fee(QStringLiteral("رسوم خدمة"), 10, 1.5, false), fee(QStringLiteral("خصم الولاء"), 20, 3, true)};
    sell.discount = 20;
    sell.tax = 25.5;
    sell.total = 195.5;
    sell.cash = 195.5;
    const DocSale sale = DocSale::of(sell);

    const QMarginsF margins = InvoiceA4::marginsFromPrinter(std::nullopt, std::nullopt, std::nullopt, std::nullopt, 8);
    const QString a4 = pdfText(InvoiceA4::createSell(docFont(), sampleShop(), {}, docFontRegular(), std::nullopt,
                                                     margins, QStringLiteral("qr"), sale));
    // total + discount − VAT − fees, the fees signed: 195.5 + 20 − 25.5 − (10 − 20)
    EXPECT_TRUE(a4.contains(QStringLiteral("200.00"))) << a4.toStdString();
    EXPECT_FALSE(a4.contains(QStringLiteral("160.00"))) << a4.toStdString();

    const QString roll = pdfText(Invoice80::createSell(riyalSvg(Qt::black), std::nullopt, sampleShop(), {}, docFont(),
                                                       std::nullopt, false, QStringLiteral("qr"), sale, std::nullopt));
    EXPECT_TRUE(roll.contains(QStringLiteral("200.00"))) << roll.toStdString();
    EXPECT_FALSE(roll.contains(QStringLiteral("160.00"))) << roll.toStdString();
}
