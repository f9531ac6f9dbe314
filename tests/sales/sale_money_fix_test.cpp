// Fixing a sale's money works its lines' cents out once and hands them on to its posting: the cents
// handed back, the fees and the sale's figures must be those the separate steps give.
#include "korvi_shared/sales/sale_cents.h"
#include "korvi_shared/utils/money.h"

#include <gtest/gtest.h>

#include <random>

using namespace korvi;

namespace {

// Builds a line from a VAT rate. The tax field holds the VAT of one piece before any discount: a
// price of 4.5 at 15 % gives 0.675, deliberately left unrounded.
SellItem line(double qty, double price, double ratePercent, double discount = 0) {
    SellItem l;
    l.item = QStringLiteral("i");
    l.qty = qty;
    l.price = price;
    l.tax = price * ratePercent / 100;
    l.discount = discount;
    return l;
}

// Amount and VAT are given separately and unrounded, and both stay positive for a discount; the
// flag alone tells it from a charge.
SellFee fee(double amount, double tax, bool isDiscount) {
    SellFee f;
    f.name = QStringLiteral("f");
    f.amount = amount;
    f.tax = tax;
    f.isDiscount = isDiscount;
    return f;
}

// Compares line by line, fee by fee and then the sums, so a failure shows the first place where
// the two ways part. The sizes are asserted before the loops because both lists are read with one
// index.
void expectSameCents(const SaleCents& a, const SaleCents& b) {
    ASSERT_EQ(a.lines.size(), b.lines.size());
    for (size_t i = 0; i < a.lines.size(); ++i) {
        EXPECT_EQ(a.lines[i].gross, b.lines[i].gross) << i;
        EXPECT_EQ(a.lines[i].discount, b.lines[i].discount) << i;
        EXPECT_EQ(a.lines[i].tax, b.lines[i].tax) << i;
        EXPECT_EQ(a.lines[i].total, b.lines[i].total) << i;
    }
    ASSERT_EQ(a.fees.size(), b.fees.size());
    for (size_t i = 0; i < a.fees.size(); ++i) {
        EXPECT_EQ(a.fees[i].net, b.fees[i].net) << i;
        EXPECT_EQ(a.fees[i].tax, b.fees[i].tax) << i;
    }
    EXPECT_EQ(a.subtotal, b.subtotal);
    EXPECT_EQ(a.discount, b.discount);
    EXPECT_EQ(a.goodsNet, b.goodsNet);
    EXPECT_EQ(a.goodsTax, b.goodsTax);
    EXPECT_EQ(a.feesNet, b.feesNet);
    EXPECT_EQ(a.feesTax, b.feesTax);
    EXPECT_EQ(a.tax, b.tax);
    EXPECT_EQ(a.total, b.total);
}

// The steps one by one: the discount fees' VAT settled over the lines, every fee in cents, then the
// sale's cents over the lines and the fees so fixed.
void expectAsTheSteps(Sell sale) {
    // The sale is a copy, and its fees are copied once more: fixSaleMoney changes the sale it is
    // given, so the expected figures need fees it hasn't touched.
    std::vector<SellFee> fees = sale.fees;
    // Comes before the rounding below, since it may change a discount fee's VAT, and it is the
    // settled VAT that has to end in whole cents.
    settleDiscountFeeTax(fees, sale.items);
    for (SellFee& f : fees) {
        // To cents and back drops what lies below a cent: an amount of 3.333 becomes 3.33.
        f.amount = money::fromCents(money::toCents(f.amount));
        f.tax = money::fromCents(money::toCents(f.tax));
    }
    const SaleCents expected = saleCents(sale.items, fees);

    // The one-step way under test. It must hand back the same cents and also leave the sale's own
    // fees and totals fixed, which the checks below read from the changed copy.
    const std::optional<SaleCents> cents = fixSaleMoney(sale);
    ASSERT_TRUE(cents.has_value());
    expectSameCents(*cents, expected);
    ASSERT_EQ(sale.fees.size(), fees.size());
    for (size_t i = 0; i < fees.size(); ++i) {
        EXPECT_EQ(sale.fees[i].amount, fees[i].amount) << i;
        EXPECT_EQ(sale.fees[i].tax, fees[i].tax) << i;
    }
    // Compared in cents, so the way a double holds an amount plays no part.
    EXPECT_EQ(money::toCents(sale.total), expected.total);
    EXPECT_EQ(money::toCents(sale.tax), expected.tax);
    EXPECT_EQ(money::toCents(sale.discount), expected.discount);
}

TEST(SaleMoneyFix, TheCentsHandedBackAreThoseOfTheFixedSale) {
    struct Case {
        const char* what;
        std::vector<SellItem> items;
        std::vector<SellFee> fees;
    };
    // The amounts are picked to fall between cents, where the place of a rounding shows: 4.5 at 15
    // % is 0.675 of VAT, and 7 pieces at 0.015 come to 0.105. The fee of 50 stands against a line
    // worth 1.15 with its VAT, so far more is discounted than was sold.
    const Case cases[] = {
        {"one rate, no fee", {line(1, 10, 15), line(3, 4.35, 15)}, {}},
        {"half cents and a line discount", {line(1, 4.5, 15, 0.5), line(7, 0.015, 15)}, {}},
        {"two rates and a zero-rated line", {line(2, 9.99, 15), line(1, 20, 5), line(4, 1.25, 0)}, {}},
        {"a discount fee over two rates", {line(2, 9.99, 15), line(1, 20, 5)}, {fee(3.333, 0.4, true)}},
        {"a discount fee whose VAT shows the split by totals", {line(1, 100, 15), line(1, 100, 5)}, {fee(10, 1.0, true)}},
        {"a charge and a discount", {line(3, 12.5, 15)}, {fee(5, 0.75, false), fee(2.004, 0, true)}},
        {"a discount fee larger than the VAT it may give back", {line(1, 1, 15)}, {fee(50, 7.5, true)}},
        {"a charge alone", {line(1, 7.77, 15)}, {fee(1.005, 0.15075, false)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The expected cents are worked out from lines and fees alone. The same paid and cash
        // figures, which match no total here, go with all four types, so a result that depended on
        // the payment would fail.
        for (const char* type : {"Cash", "E-Payment", "Dual", "Delayed"}) {
            SCOPED_TRACE(type);
            Sell sale;
            sale.type = QString::fromLatin1(type);
            sale.items = c.items;
            sale.fees = c.fees;
            sale.paid = 1000;
            sale.cash = 1;
            expectAsTheSteps(sale);
        }
    }
}

TEST(SaleMoneyFix, RandomSalesMatchTheSteps) {
    // A fixed seed, so a sale that fails comes up again on the next run of the same build.
    std::mt19937 random(7);
    const double rates[] = {0, 5, 15};
    for (int n = 0; n < 500; ++n) {
        Sell sale;
        sale.type = QStringLiteral("Cash");
        const int lines = 1 + int(random() % 6);
        for (int l = 0; l < lines; ++l) {
            // Thousandths, from 0 to 99.999, so most prices are no whole number of cents. The
            // discount below stays under 30 % of the price and so never turns a line negative.
            const double price = double(random() % 100000) / 1000;
            sale.items.push_back(line(1 + random() % 5, price, rates[random() % 3], price * double(random() % 30) / 100));
        }
        const int fees = int(random() % 3);
        for (int f = 0; f < fees; ++f) {
            const double amount = double(random() % 5000) / 100;
            // Whether a fee is taxed and whether it is a discount are drawn separately, so a taxed
            // fee can meet lines without VAT and a discount can exceed a small sale.
            sale.fees.push_back(fee(amount, random() % 2 ? amount * 0.15 : 0, random() % 2 == 0));
        }
        expectAsTheSteps(sale);
    }
}

TEST(SaleMoneyFix, ReturnsAndNotesAreLeftAsTheyAre) {
    for (const char* type : {"Return", "CreditNote", "DebitNote"}) {
        Sell sale;
        sale.type = QString::fromLatin1(type);
        sale.items = {line(1, 4.5, 15)};
        // Values a fix would visibly change: 1.234 is no whole cent amount, and the total of 3.21
        // has nothing to do with a line of 4.5 plus VAT. An empty result must mean that nothing
        // was written.
        sale.fees = {fee(1.234, 0.5, true)};
        sale.total = 3.21;
        EXPECT_FALSE(fixSaleMoney(sale).has_value()) << type;
        EXPECT_EQ(sale.total, 3.21);
        EXPECT_EQ(sale.fees.front().amount, 1.234);
        EXPECT_EQ(sale.fees.front().tax, 0.5);
    }
}

}  // namespace
