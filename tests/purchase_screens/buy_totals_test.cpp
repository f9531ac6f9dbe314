// The money of the purchase entry as a table of cases: the figures, the discount field's reading
// and check, the tenders, the problems that keep a purchase from being saved and the splits of a
// new line's price and of an edited line total.
#include "korvi_pos/screens/documents/buy_totals.h"

#include <gtest/gtest.h>

namespace korvi::test {
namespace {

using namespace buy_totals;

BuyItem line(double qty, double price, double tax) {
    BuyItem l;
    l.qty = qty;
    l.price = price;
    l.tax = tax;
    return l;
}

struct FigureCase {
    const char* name;
    std::vector<BuyItem> lines;
    const char* discount;
    double net, rate, tax, total;
};

TEST(BuyTotals, FiguresFollowTheLinesAndTheDiscount) {
    const std::vector<FigureCase> cases = {
        {"two lines at 15 %", {line(1, 100, 15), line(1, 100, 15)}, "0.00", 200, 15, 30, 230},
        {"empty discount is none", {line(1, 100, 15), line(1, 100, 15)}, "", 200, 15, 30, 230},
        {"discount lowers the VAT at the rate", {line(1, 100, 15), line(1, 100, 15)}, "23.00", 200, 15, 26.55, 203.55},
        {"mixed rates give the effective rate", {line(1, 100, 15), line(1, 100, 0)}, "20.00", 200, 7.5, 13.5, 193.5},
        {"grouped discount", {line(10, 10000, 0)}, "40,507.50", 100000, 0, 0, 100000 - 40507.5},
        {"no lines", {}, "5.00", 0, 0, 0, -5},
        {"discount at the net", {line(2, 50, 7.5)}, "100.00", 100, 15, 0, 0},
        {"quantity counts", {line(3, 20, 3)}, "0.00", 60, 15, 9, 69},
    };
    for (const FigureCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Figures f = compute(c.lines, QString::fromUtf8(c.discount));
        EXPECT_NEAR(f.net, c.net, 1e-9);
        EXPECT_NEAR(f.rate, c.rate, 1e-9);
        EXPECT_NEAR(f.tax, c.tax, 1e-9);
        EXPECT_NEAR(f.total, c.total, 1e-9);
    }
}

TEST(BuyTotals, DiscountFieldReadingAndCheck) {
    struct Case {
        const char* text;
        double amount;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"", 0, true},          {"   ", 0, true},        {"0.00", 0, true},      {"2.50", 2.5, true},
        {"40,507.50", 40507.5, true}, {"-0.05", 0.05, false}, {"-", 0, false}, {"abc", 0, false},
        {"1.2.3", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_NEAR(parseDiscount(QString::fromUtf8(c.text)), c.amount, 1e-9);
        EXPECT_EQ(discountAccepted(QString::fromUtf8(c.text)), c.accepted);
    }
}

TEST(BuyTotals, TendersSplitTheTotal) {
    struct Case {
        const char* type;
        double cash, ePayment;
    };
    for (const Case& c : std::vector<Case>{{"Cash", 230, 0}, {"E-Payment", 0, 230}, {"Dual", 115, 115}, {"Delayed", 0, 0}}) {
        SCOPED_TRACE(c.type);
        const Tender t = tenderFor(QString::fromLatin1(c.type), 230);
        EXPECT_DOUBLE_EQ(t.cash, c.cash);
        EXPECT_DOUBLE_EQ(t.ePayment, c.ePayment);
    }
}

TEST(BuyTotals, ProblemsComeInOrderAndValidityFollowsThem) {
    EXPECT_EQ(problems({}, false, 0),
              (QStringList{"No items in cart", "Please select a supplier", "Total price must be greater than zero"}));
    EXPECT_EQ(problems({line(1, 10, 0), line(0, -1, 0)}, true, 9),
              (QStringList{"Item 2: Quantity must be greater than zero", "Item 2: Price cannot be negative"}));
    EXPECT_TRUE(isValid({line(1, 0, 0), line(1, 10, 0)}, true, 10));  // a free line is allowed
    EXPECT_FALSE(isValid({line(1, 10, 0)}, false, 10));                // no supplier
    EXPECT_FALSE(isValid({line(1, 10, 0)}, true, 0));                  // discount ate the total
}

TEST(BuyTotals, PriceSplits) {
    // The unit's purchase price is without VAT.
    EXPECT_EQ(fromPurchasePrice(100, 15), std::make_pair(100.0, 15.0));
    EXPECT_EQ(fromPurchasePrice(100, 0), std::make_pair(100.0, 0.0));
    EXPECT_EQ(fromPurchasePrice(100, -5), std::make_pair(100.0, 0.0));
    // A line total includes VAT: 230 over 2 at 15 % is 100 + 15 a unit.
    const auto [price, tax] = fromGross(115, 15);
    EXPECT_NEAR(price, 100, 1e-9);
    EXPECT_NEAR(tax, 15, 1e-9);
    EXPECT_EQ(fromGross(0, 15), std::make_pair(0.0, 0.0));
    EXPECT_EQ(fromGross(50, 0), std::make_pair(50.0, 0.0));
}

}  // namespace
}  // namespace korvi::test
