// The register views' own rules, without a window: the key layer, the tender offer, the cart's
// columns and figures.
#include "korvi_pos/screens/sell/sell_view_rules.h"

#include <gtest/gtest.h>

namespace korvi::test {
namespace {

using namespace SellViewRules;

// Builds a cart line whose price and tax are per unit: line(2, 100, 15) is 200 net and 230 with
// tax. No itemUnit is set, so the line carries no minimum price unless a test adds one.
SellItem line(double qty, double price, double tax = 0, double discount = 0) {
    SellItem l;
    l.item = QStringLiteral("i");
    l.unit = QStringLiteral("u");
    l.name = QStringLiteral("Item");
    l.qty = qty;
    l.price = price;
    l.tax = tax;
    l.discount = discount;
    return l;
}

Account customer() {
    Account a;
    a.id = QStringLiteral("c1");
    a.name = QStringLiteral("Customer");
    return a;
}

// Runs a table of key presses through hotkeyAction. Swallow means a tender key is not on offer but
// must go no further; PassOn leaves the key to others.
TEST(SellHotkeys, KeysActOnlyWhenTheirActionIsOffered) {
    const SellTab empty(QStringLiteral("t0"), QStringLiteral("Tab 1"));
    SellTab valid(QStringLiteral("t1"), QStringLiteral("Tab 2"), {line(1, 10, 1.5)});
    // Copied before the customer is set, so valid itself stays without one and F10 can be tried
    // both ways.
    SellTab withCustomer = valid;
    withCustomer.setCustomer(customer());
    // A customer but no lines: Escape has something to reset, yet no lines to ask about.
    SellTab onlyCustomer(QStringLiteral("t2"), QStringLiteral("Tab 3"));
    onlyCustomer.setCustomer(customer());
    using A = HotkeyAction;
    struct Case {
        const char* what;
        // A pointer, so that null can stand for having no tab at all.
        const SellTab* tab;
        bool processing;
        // After the key come the flags for Control, a held key's repeat and a release, in that
        // order, as the rows below use them.
        KeyEvent key;
        A expected;
    };
    // F7 shows the pattern: Cash on a valid tab; Swallow when the tab is empty, missing or
    // processing; PassOn when held or released. Legend, price preview, services and reset still
    // answer during processing.
    const Case cases[] = {
        {"empty F7", &empty, false, {Qt::Key_F7}, A::Swallow},
        {"empty F10", &empty, false, {Qt::Key_F10}, A::Swallow},
        {"empty Escape passes on", &empty, false, {Qt::Key_Escape}, A::PassOn},
        {"empty Ctrl+R resets anyway", &empty, false, {Qt::Key_R, true}, A::Reset},
        {"valid F7", &valid, false, {Qt::Key_F7}, A::Cash},
        {"valid F8", &valid, false, {Qt::Key_F8}, A::EPayment},
        {"valid F9 with Control", &valid, false, {Qt::Key_F9, true}, A::Dual},
        {"no customer F10", &valid, false, {Qt::Key_F10}, A::Swallow},
        {"customer F10", &withCustomer, false, {Qt::Key_F10}, A::Delayed},
        {"held F7 repeats nothing", &valid, false, {Qt::Key_F7, false, true}, A::PassOn},
        {"released F7", &valid, false, {Qt::Key_F7, false, false, true}, A::PassOn},
        {"processing F7", &valid, true, {Qt::Key_F7}, A::Swallow},
        {"processing F1", &valid, true, {Qt::Key_F1}, A::Legend},
        {"processing F6", &valid, true, {Qt::Key_F6}, A::PricePreview},
        {"processing Ctrl+S", &valid, true, {Qt::Key_S, true}, A::Services},
        {"processing Ctrl+R", &valid, true, {Qt::Key_R, true}, A::Reset},
        {"processing Escape asks about the lines", &valid, true, {Qt::Key_Escape}, A::AskReset},
        {"Escape on lines asks", &withCustomer, false, {Qt::Key_Escape}, A::AskReset},
        {"only a customer: Escape resets", &onlyCustomer, false, {Qt::Key_Escape}, A::Reset},
        {"Control with Escape is Escape", &empty, false, {Qt::Key_Escape, true}, A::PassOn},
        {"plain S is typing", &valid, false, {Qt::Key_S}, A::PassOn},
        {"no tab F7", nullptr, false, {Qt::Key_F7}, A::Swallow},
    };
    // EXPECT lets the loop go on after a mismatch, and c.what names the row that failed.
    for (const Case& c : cases) EXPECT_EQ(hotkeyAction(c.key, c.tab, c.processing), c.expected) << c.what;
    EXPECT_EQ(tenderName(A::EPayment), QStringLiteral("E-Payment"));
    // An action that is not a tender has an empty name.
    EXPECT_EQ(tenderName(A::Reset), QString());
}

TEST(SellHotkeys, TenderOfferFollowsTheTabAndTheCheckout) {
    // One line at price 0 totals 0, and one at quantity -1 totals -10; neither may be checked out.
    SellTab zeroTotal(QStringLiteral("t"), QStringLiteral("T"), {line(1, 0)});
    SellTab negativeQty(QStringLiteral("t"), QStringLiteral("T"), {line(-1, 10)});
    SellTab valid(QStringLiteral("t"), QStringLiteral("T"), {line(2, 10)});
    EXPECT_FALSE(canCheckout(&zeroTotal, false));
    EXPECT_FALSE(canCheckout(&negativeQty, false));
    EXPECT_TRUE(canCheckout(&valid, false));
    EXPECT_FALSE(canCheckout(&valid, true));
    EXPECT_FALSE(canDelayed(&valid, false));
    // The customer is the only change between the refused delayed sale above and the offered one
    // below.
    valid.setCustomer(customer());
    EXPECT_TRUE(canDelayed(&valid, false));
    EXPECT_FALSE(canDelayed(&valid, true));
}

TEST(SellCart, ColumnsFollowTheWidth) {
    struct Case {
        double width, padding;
        bool tax, discount;
    };
    // Each limit is tried on both sides: tax goes below 540, discount below 420, and the padding
    // steps from 12 to 10 to 8 at the same widths.
    for (const Case& c : {Case{540, 12, true, true}, Case{539, 10, false, true}, Case{420, 10, false, true},
                          Case{419, 8, false, false}}) {
        const CartCols cols = cartColumns(c.width);
        EXPECT_EQ(cols.padding, c.padding) << c.width;
        EXPECT_EQ(cols.showTax, c.tax) << c.width;
        EXPECT_EQ(cols.showDiscount, c.discount) << c.width;
    }
}

TEST(SellCart, FiguresAreFormattedAsTheCartShowsThem) {
    // Whole quantities lose their decimals; others are rounded to two.
    EXPECT_EQ(fmtQty(2.0), QStringLiteral("2"));
    EXPECT_EQ(fmtQty(2.5), QStringLiteral("2.50"));
    EXPECT_EQ(fmtQty(1.0 / 3), QStringLiteral("0.33"));
    EXPECT_EQ(discountCell(0), QStringLiteral("—"));
    EXPECT_EQ(discountCell(1.5), QStringLiteral("1.50"));
    EXPECT_EQ(money(1234.5), QStringLiteral("1234.50"));
    EXPECT_EQ(money(-12), QStringLiteral("-12.00"));
    // Rounds to zero and must drop its sign; plain two-decimal formatting would give "-0.00".
    EXPECT_EQ(money(-0.001), QStringLiteral("0.00"));
}

TEST(SellCart, QuantityPartShowsOnlyWhenItDiffersFromTheLineCount) {
    // The quantities sum to 7 over three lines, so the figure is shown.
    const SellTab seven(QStringLiteral("t"), QStringLiteral("T"), {line(1, 1), line(2, 1), line(4, 1)});
    // The sum of 3.5 is cut to 3, which equals the line count, so nothing is shown. Rounding up to
    // 4 would show it.
    const SellTab three(QStringLiteral("t"), QStringLiteral("T"), {line(1, 1), line(2, 1), line(0.5, 1)});
    // Here 3.75 becomes 3, not 4, and differs from the two lines.
    const SellTab cutDown(QStringLiteral("t"), QStringLiteral("T"), {line(2.75, 1), line(1, 1)});
    EXPECT_EQ(quantityPart(seven), std::optional<qint64>(7));
    EXPECT_EQ(quantityPart(three), std::nullopt);
    EXPECT_EQ(quantityPart(cutDown), std::optional<qint64>(3));
    // An empty cart has quantity 0 and 0 lines, which also counts as equal.
    EXPECT_EQ(quantityPart(SellTab(QStringLiteral("t"), QStringLiteral("T"))), std::nullopt);
}

TEST(SellCart, OverTheAllowedDiscountByMoreThanHalfACent) {
    SellItem floorPriced = line(1, 100);
    // The price already sits at its minimum, which leaves no room for a discount: the allowed
    // amount is 0.
    floorPriced.itemUnit = ItemUnit{.price = 100, .minSellPrice = 100};
    SellTab tab(QStringLiteral("t"), QStringLiteral("T"), {floorPriced});
    tab.setDiscountText(QStringLiteral("0.01"));
    EXPECT_EQ(allowedDiscount(tab), 0);
    EXPECT_TRUE(overAllowedDiscount(tab));
    // Exactly half a cent over is still tolerated; the excess must be larger to count.
    tab.setDiscountText(QStringLiteral("0.005"));
    EXPECT_FALSE(overAllowedDiscount(tab));
}

// A cart without minimum prices allows its whole total: no "Allowed discount: 0.00" beside a
// discount that is applied.
TEST(SellCart, ACartWithoutMinimumPricesAllowsItsWholeTotal) {
    SellTab tab(QStringLiteral("t"), QStringLiteral("T"), {line(2, 10, 1.5)});
    tab.setDiscountText(QStringLiteral("5.00"));
    // Two units at 10 plus 1.5 tax make 23, so the allowance includes tax.
    EXPECT_DOUBLE_EQ(allowedDiscount(tab), 23);
    EXPECT_FALSE(overAllowedDiscount(tab));
}

TEST(SellCart, FeeRowsAndTaxFigure) {
    FeeDefinition service;
    service.calcMode = QStringLiteral("percentOfNet");
    service.percent = 10;
    service.isDiscount = true;
    // The arguments after the fee are the net and gross bases: 10 % of 200 is 20, negative because
    // the fee is a discount.
    EXPECT_EQ(money(feeAmount(service, 200, 230)), QStringLiteral("-20.00"));
    // The copy keeps the 10 %, now taken from the gross 230 and added as a charge.
    FeeDefinition gross = service;
    gross.calcMode = QStringLiteral("percentOfGross");
    gross.isDiscount = false;
    EXPECT_EQ(money(feeAmount(gross, 200, 230)), QStringLiteral("23.00"));
    FeeDefinition fixed;
    // An unknown mode falls back to the fixed amount, whatever the bases are.
    fixed.calcMode = QStringLiteral("somethingNew");
    fixed.fixedAmount = 5;
    EXPECT_EQ(money(feeAmount(fixed, 200, 230)), QStringLiteral("5.00"));

    SellTab tab(QStringLiteral("t"), QStringLiteral("T"), {line(2, 100, 15)});
    EXPECT_DOUBLE_EQ(feeNetBase(tab), 200);
    EXPECT_DOUBLE_EQ(feeGrossBase(tab), 230);
    // Only the lines' own tax so far: 2 × 15. The comparison allows for floating-point error.
    EXPECT_NEAR(taxFigure(tab, 15), 30, 1e-9);
    fixed.calcMode = QStringLiteral("fixed");
    // A taxable fee of 5 at 15 % adds 0.75 to the lines' 30.
    fixed.taxable = true;
    tab.replaceFees({fixed});
    EXPECT_NEAR(taxFigure(tab, 15), 30.75, 1e-9);
    // The rate applies to the fee alone: at 0 the fee adds nothing, but the lines keep their 30.
    EXPECT_NEAR(taxFigure(tab, 0), 30, 1e-9);
}

}  // namespace
}  // namespace korvi::test
