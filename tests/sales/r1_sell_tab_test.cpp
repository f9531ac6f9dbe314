/*
 * Checks the cart behind one sales tab: its lines, discount text, fees and customer, the totals
 * drawn from them and the rules for checkout. Lines and discount set the bases, and the attached
 * fee definitions are worked out against them when a total is read, so a later change of discount
 * or rate shows up without attaching the fees again. A line operation that is refused leaves the
 * cart as it was. The text lookup is shared by the whole process, so the test that installs one
 * must remove it again.
 */
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/sales/sell_tab.h"
#include "tests/models/r1_locale_scope.h"

#include <gtest/gtest.h>

using namespace korvi;

namespace {

// Tax is an amount per unit and not a rate: price 10 with tax 1.5 and quantity 2 comes to 23.
SellItem line(double price, double tax, double discount, double qty) {
    SellItem l;
    l.item = QStringLiteral("i");
    l.name = QStringLiteral("n");
    l.unit = QStringLiteral("u");
    l.unitName = QStringLiteral("un");
    l.price = price;
    l.tax = tax;
    l.discount = discount;
    l.qty = qty;
    return l;
}

// Ten percent of net, so the expected fee is a tenth of the lines after the tab's discount.
FeeDefinition percentOfNetFee(bool isDiscount, bool taxable = true) {
    FeeDefinition d;
    d.id = QStringLiteral("fee1");
    d.name = QStringLiteral("خدمة");
    d.calcMode = QStringLiteral("percentOfNet");
    d.percent = 10;
    d.taxable = taxable;
    d.isDiscount = isDiscount;
    return d;
}

Account customer() {
    Account a;
    a.name = QStringLiteral("Huda");
    a.accountNo = QStringLiteral("12501");
    a.type = QStringLiteral("debtor");
    a.subType = QStringLiteral("budget");
    return a;
}

}  // namespace

TEST(RecordsR1SellTab, NewTabIsEmpty) {
    // Both texts are trimmed. A blank name is replaced by a default, but a blank id throws,
    // because tabs are compared by it.
    const SellTab tab(QStringLiteral("  t1 "), QStringLiteral("   "));
    EXPECT_EQ(tab.id(), QStringLiteral("t1"));
    EXPECT_EQ(tab.name(), QStringLiteral("Untitled Tab"));
    EXPECT_EQ(tab.discountText(), QStringLiteral("0.00"));
    EXPECT_FALSE(tab.hasDiscount());
    EXPECT_FALSE(tab.hasChanges());
    EXPECT_EQ(tab.orderType, QStringLiteral("dineIn"));
    EXPECT_TRUE(tab.appliedFees().empty());
    EXPECT_EQ(tab.totalPrice(), 0.0);
    EXPECT_FALSE(tab.isValidForCheckout());
    // Validation gathers all failures instead of stopping at the first, and their order is fixed.
    EXPECT_EQ(tab.validationErrors(),
              (QStringList{QStringLiteral("No items in cart"), QStringLiteral("Total price must be greater than zero")}));
    EXPECT_EQ(tab.toString(), QStringLiteral("SellTab(id: t1, name: Untitled Tab, items: 0, customer: None, total: $0.00)"));
    EXPECT_THROW(SellTab(QStringLiteral("  "), QStringLiteral("x")), std::invalid_argument);
}

TEST(RecordsR1SellTab, ValidationTextsComeFromTheStringTable) {
    // The lookup knows one key. For the others it answers nothing, and the built-in English text
    // is used, so the list below mixes both languages.
    setLogicTextLookup([](const QString& key, const QStringList&) -> std::optional<QString> {
        if (key == QLatin1String("noItemsInCart")) return QStringLiteral("لا توجد عناصر في السلة");
        return std::nullopt;
    });
    {
        korvi::test::R1LocaleScope ar(QStringLiteral("ar"));
        const SellTab tab(QStringLiteral("t"), QStringLiteral("x"));
        EXPECT_EQ(tab.validationErrors(), (QStringList{QStringLiteral("لا توجد عناصر في السلة"),
                                                       QStringLiteral("Total price must be greater than zero")}));
    }
    // Without this, later tests in the same process would get the Arabic text.
    setLogicTextLookup(nullptr);
}

TEST(RecordsR1SellTab, NameLimits) {
    // Exactly 50 characters is the longest name allowed.
    const QString fifty(50, QLatin1Char('a'));
    SellTab tab(QStringLiteral("t"), fifty);
    EXPECT_EQ(tab.name(), fifty);
    // Caught by hand because the wording is checked too, not just the type of exception.
    try {
        tab.validateAndSetName(fifty + QLatin1Char('b'));
        FAIL() << "a 51-character name was accepted";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Tab name cannot exceed 50 characters");
    }
    // A refused name leaves the old one in place.
    EXPECT_EQ(tab.name(), fifty);
    // Setting a blank name throws, while the constructor turns it into the default.
    EXPECT_THROW(tab.validateAndSetName(QStringLiteral("   ")), std::invalid_argument);
    EXPECT_THROW(SellTab(QStringLiteral("t"), fifty + QLatin1Char('b')), std::invalid_argument);
    tab.validateAndSetName(QStringLiteral("  Table 4 "));
    EXPECT_EQ(tab.name(), QStringLiteral("Table 4"));
}

TEST(RecordsR1SellTab, DiscountText) {
    struct Case {
        const char* text;
        double amount;
        bool hasDiscount;
    };
    // Grouping commas and spaces are dropped, so " 1,250.50 " reads as 1250.5. Text that is not a
    // number, "nan" included, counts as 0. A negative amount is kept and counts as a discount.
    const Case cases[] = {
        {" 1,250.50 ", 1250.5, true}, {"abc", 0, false}, {"-5", -5, true}, {"", 0, false},
        {"0.00", 0, false},           {"0", 0, false},   {"1 000", 1000, true}, {"nan", 0, false},
    };
    // One tab serves all cases, so each text must fully replace the one before: after 1250.5,
    // "abc" has to bring the amount back to 0.
    SellTab tab(QStringLiteral("t"), QStringLiteral("x"));
    for (const Case& c : cases) {
        tab.setDiscountText(QString::fromUtf8(c.text));
        EXPECT_EQ(tab.discountAmount(), c.amount) << c.text;
        EXPECT_EQ(tab.hasDiscount(), c.hasDiscount) << c.text;
        // Nothing else in this tab is filled in, so only the discount can make it changed, and
        // setting it back to zero undoes that.
        EXPECT_EQ(tab.hasChanges(), c.hasDiscount) << c.text;
    }
}

TEST(RecordsR1SellTab, FeesFollowTheirBasesAndSignAtTheSaleRate) {
    struct Case {
        bool isDiscount;
        bool taxable;
        double feesNet, feesTax, total;
    };
    // The discount of 10 lowers the fee base to 90, so the fee is 9 and its tax 1.35. It does not
    // lower totalPrice: 100 + 15 + 10.35 = 125.35, and 115 - 10.35 = 104.65 when the fee is itself
    // a discount.
    const Case cases[] = {
        {false, true, 9, 1.35, 125.35},
        {true, true, -9, -1.35, 104.65},
        {false, false, 9, 0, 124},
    };
    for (const Case& c : cases) {
        SellTab tab(QStringLiteral("t"), QStringLiteral("x"), {line(100, 15, 0, 1)});
        tab.setDiscountText(QStringLiteral("10"));
        tab.replaceFees({percentOfNetFee(c.isDiscount, c.taxable)});
        EXPECT_NEAR(tab.feesNet(), c.feesNet, 1e-9);
        EXPECT_NEAR(tab.feesTax(), c.feesTax, 1e-9);
        EXPECT_NEAR(tab.totalPrice(), c.total, 1e-9);
        // feesNet() carries the sign, but the fees handed to the sale do not: there the isDiscount
        // flag tells the direction.
        const std::vector<SellFee> fees = tab.computedFees(15);
        ASSERT_EQ(fees.size(), 1u);
        EXPECT_NEAR(fees[0].amount, 9, 1e-9) << "stored positive, also for a discount";
        EXPECT_NEAR(fees[0].tax, c.taxable ? 1.35 : 0, 1e-9);
        EXPECT_EQ(fees[0].isDiscount, c.isDiscount);
        EXPECT_FALSE(fees[0].id.has_value());
        // Adds the sale up from its stored parts. A sign applied twice, or not at all, would make
        // it differ from the cart.
        EXPECT_NEAR(tab.netPrice() + tab.taxAmount() + feesNetOf(fees) + feesTaxOf(fees), tab.totalPrice(), 1e-9)
            << "the cart's total is the sale's total";
    }

    SellTab tab(QStringLiteral("t"), QStringLiteral("x"), {line(100, 15, 0, 1)});
    tab.replaceFees({percentOfNetFee(false)});
    // Set after the fee was attached, and the fee follows: 10 percent of 100 + 5.
    tab.setDiscountText(QStringLiteral("-5"));
    EXPECT_NEAR(tab.feesNet(), 10.5, 1e-9) << "a negative discount raises the base";
    FeeDefinition gross = percentOfNetFee(false);
    gross.calcMode = QStringLiteral("percentOfGross");
    tab.setDiscountText(QStringLiteral("10"));
    tab.replaceFees({gross});
    EXPECT_NEAR(tab.feesNet(), 10.5, 1e-9) << "10 % of (100 - 10 + 15)";
}

TEST(RecordsR1SellTab, FeeVatUsesTheDeviceRate) {
    // The last argument is the tab's VAT rate. The fee is 10 with tax 0.5, so the total is 105 +
    // 10.5 = 115.5.
    SellTab tab(QStringLiteral("t"), QStringLiteral("x"), {line(100, 5, 0, 1)}, 5);
    tab.replaceFees({percentOfNetFee(false)});
    EXPECT_NEAR(tab.feesTax(), 0.5, 1e-9);
    EXPECT_NEAR(tab.totalPrice(), 115.5, 1e-9);
    // Called without a rate, computedFees uses the tab's own.
    const std::vector<SellFee> fees = tab.computedFees();
    EXPECT_NEAR(fees[0].tax, 0.5, 1e-9);
    // The new rate applies to the fee already attached: 15 percent of 10.
    tab.setVatRate(15);
    EXPECT_NEAR(tab.feesTax(), 1.5, 1e-9);
}

TEST(RecordsR1SellTab, LineOperations) {
    SellTab tab(QStringLiteral("t"), QStringLiteral("x"));
    tab.addItem(line(1, 0, 0, 1.5));
    tab.addItem(line(2, 0, 0, 2.7));
    tab.addItem(line(3, 0, 0, 1));
    EXPECT_EQ(tab.sellItems()[0].price, 3.0) << "newest first";
    // Each line's quantity is cut to a whole number before adding: 1 + 2 + 1 = 4, although the
    // exact sum is 5.2.
    EXPECT_EQ(tab.totalQuantity(), 4);
    EXPECT_THROW(tab.addItem(line(1, 0, 0, 0)), std::invalid_argument);
    EXPECT_EQ(tab.sellItems().size(), 3u);

    // Index 0 is already in front and 3 is past the end; both calls change nothing and do not
    // throw.
    tab.bumpToFront(0);
    EXPECT_EQ(tab.sellItems()[0].price, 3.0);
    tab.bumpToFront(3);
    EXPECT_EQ(tab.sellItems()[0].price, 3.0);
    // Prices run 3, 2, 1 here. Moving the last line to the front gives 1, 3, 2, so the others keep
    // their order.
    tab.bumpToFront(2);
    EXPECT_EQ(tab.sellItems()[0].price, 1.0);
    EXPECT_EQ(tab.sellItems()[1].price, 3.0);

    // updateQuantity throws for an unknown index, while updateItem and removeItem answer false. A
    // quantity of zero or less throws in both update calls.
    EXPECT_THROW(tab.updateQuantity(3, 1), std::invalid_argument);
    EXPECT_THROW(tab.updateQuantity(-1, 1), std::invalid_argument);
    EXPECT_THROW(tab.updateQuantity(0, 0), std::invalid_argument);
    tab.updateQuantity(0, 4);
    EXPECT_EQ(tab.sellItems()[0].qty, 4.0);

    EXPECT_FALSE(tab.updateItem(3, line(9, 0, 0, 1)));
    EXPECT_THROW(tab.updateItem(0, line(9, 0, 0, -1)), std::invalid_argument);
    EXPECT_TRUE(tab.updateItem(0, line(9, 0, 0, 1)));
    EXPECT_EQ(tab.sellItems()[0].price, 9.0);
    EXPECT_FALSE(tab.removeItem(3));
    EXPECT_TRUE(tab.removeItem(0));
    EXPECT_EQ(tab.sellItems().size(), 2u);

    // One bad line refuses the whole list, and the two old lines stay, so the check must come
    // before the replacement.
    EXPECT_THROW(tab.replaceAllItems({line(1, 0, 0, 1), line(1, 0, 0, 0)}), std::invalid_argument);
    EXPECT_EQ(tab.sellItems().size(), 2u);
    tab.replaceAllItems({line(5, 0, 0, 1)});
    EXPECT_EQ(tab.sellItems().size(), 1u);
    EXPECT_TRUE(tab.isValidForCheckout());
    EXPECT_TRUE(tab.validationErrors().isEmpty());
}

TEST(RecordsR1SellTab, CheckoutNeedsAPositiveTotalAndSoundLines) {
    // The line's discount is larger than its price, so the total is 10 - 12 = -2.
    SellTab tab(QStringLiteral("t"), QStringLiteral("x"), {line(10, 0, 12, 1)});
    EXPECT_FALSE(tab.isValidForCheckout());
    EXPECT_EQ(tab.validationErrors(), QStringList{QStringLiteral("Total price must be greater than zero")});
    // The total is 10 - 1 = 9, which is positive, so only the check of the single lines can refuse
    // this cart.
    tab.replaceAllItems({line(10, 0, 0, 1), line(-1, 0, 0, 1)});
    EXPECT_GT(tab.totalPrice(), 0);
    EXPECT_FALSE(tab.isValidForCheckout()) << "a line with a negative price";
}

TEST(RecordsR1SellTab, ClearKeepsCustomerDiscountFeesAndTable) {
    SellTab tab(QStringLiteral("t"), QStringLiteral("x"), {line(10, 1.5, 0, 1)});
    tab.setCustomer(customer());
    tab.setDiscountText(QStringLiteral("2"));
    tab.replaceFees({percentOfNetFee(false)});
    tab.tableId = QStringLiteral("table1");
    // Only the lines go. The discount text also stays as typed, "2" and not "2.00".
    tab.clearItems();
    EXPECT_TRUE(tab.sellItems().empty());
    ASSERT_TRUE(tab.customer().has_value());
    EXPECT_EQ(tab.discountText(), QStringLiteral("2"));
    EXPECT_EQ(tab.appliedFees().size(), 1u);
    EXPECT_EQ(tab.tableId, QStringLiteral("table1"));
    // An empty cart with a customer, discount or fee still counts as changed.
    EXPECT_TRUE(tab.hasChanges());
}

TEST(RecordsR1SellTab, JsonFormStringAndEquality) {
    SellTab tab(QStringLiteral("t9"), QStringLiteral("Sale"), {line(10, 1.5, 0, 2)});
    tab.setCustomer(customer());
    tab.isLocked = true;
    const Json j = tab.toJson();
    // The applied fees, the table and the order type are not part of this form.
    EXPECT_EQ(korvi::test::r1Keys(j), (std::vector<std::string>{"id", "name", "sellItems", "customer", "discount",
                                                                "createdAt", "lastModified", "isActive", "isLocked"}));
    // The lines belong to no sale yet, so their invoice id is written as an empty string.
    EXPECT_EQ(j["sellItems"][0]["invoiceId"], "");
    EXPECT_EQ(j["customer"]["name"], "Huda");
    EXPECT_EQ(j["discount"], "0.00");
    EXPECT_EQ(j["isLocked"], true);
    EXPECT_EQ(tab.toString(), QStringLiteral("SellTab(id: t9, name: Sale, items: 1, customer: Huda, total: $23.00)"));
    // Equality looks at the id alone: a tab with another name and no lines is still equal.
    EXPECT_TRUE(tab == SellTab(QStringLiteral("t9"), QStringLiteral("other")));
    EXPECT_FALSE(tab == SellTab(QStringLiteral("t8"), QStringLiteral("Sale")));
}

TEST(RecordsR1SellTab, ChangesMoveLastModified) {
    SellTab tab(QStringLiteral("t"), QStringLiteral("x"));
    const DateTime before = tab.lastModified();
    // Waits until the clock has moved on, since two stamps taken within one tick would be equal
    // and the comparison below would fail.
    while (DateTime::now() == before) {
    }
    tab.setDiscountText(QStringLiteral("1"));
    EXPECT_GT(tab.lastModified(), before);
    const DateTime afterDiscount = tab.lastModified();
    // Waits again, so that a stamp wrongly taken by the assignments below would show as a
    // different time.
    while (DateTime::now() == afterDiscount) {
    }
    tab.tableId = QStringLiteral("x");
    tab.orderType = QStringLiteral("takeaway");
    EXPECT_EQ(tab.lastModified(), afterDiscount) << "the table binding and order type are set directly";
}
