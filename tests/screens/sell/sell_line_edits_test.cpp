/*
 * Edits lines already in the cart through the presenter's scripted dialogs: quantity, price,
 * discount, add-ons, fees and quotations. A test sets the answer a dialog will give, runs the
 * matching state call to its end, then checks the tab's lines. Lines are addressed by key because
 * an edit moves its line to the top and shifts the positions of the others, while removal of lines
 * and fees goes by index.
 */
#include "tests/screens/sell/sell_screen_fixture.h"

#include <gtest/gtest.h>

namespace korvi::test {
namespace {

class SellLineEditsTest : public SellScreenFixture {
protected:
    // Lines a, b, c (c on top), each 100 net at 15 %.
    void threeLines() {
        start();
        for (const char* id : {"a", "b", "c"}) {
            nowMs += 1000;
            awaitBlocking(state->addItemToActiveTab(pricedItem(QString::fromLatin1(id), 115, 15)));
        }
    }
    // Gives the key of the topmost line with this item, or 0 when there is none.
    quint64 keyOf(const char* item) const {
        for (const SellItem& l : lines())
            if (l.item == QLatin1String(item)) return l.key;
        return 0;
    }
    // An add-on item (type "add") priced `price` with VAT.
    void storeAddOn(const char* id, const char* name, double price) {
        Item add;
        add.id = QString::fromLatin1(id);
        add.name = QString::fromLatin1(name);
        add.type = QStringLiteral("add");
        add.price = price;
        Json row = add.toMap();
        row.erase("units");
        db().insertRow("items", row);
    }
    // Throws when the item has no line, as there would be nothing to refer to. The tests call it
    // anew for each check, because edits reorder the list.
    const SellItem& lineOf(const char* item) const {
        for (const SellItem& l : lines())
            if (l.item == QLatin1String(item)) return l;
        throw std::logic_error("no such line");
    }
};

// An accepted edit changes one line and lifts it to the top, while a rejected one leaves both the
// values and the order as they were.
TEST_F(SellLineEditsTest, EditsLandOnTheirLineAndBringItToTheTop) {
    threeLines();
    presenter->quantity = 3;
    awaitBlocking(state->changeItemQuantity(keyOf("a")));
    EXPECT_EQ(lines().front().item, QStringLiteral("a"));
    EXPECT_EQ(lines().front().qty, 3);

    presenter->quantity = 0;  // ignored
    awaitBlocking(state->changeItemQuantity(keyOf("b")));
    EXPECT_EQ(lineOf("b").qty, 1);
    EXPECT_EQ(lines().front().item, QStringLiteral("a"));

    // The price dialog answers with net and tax separately, and both are stored as given.
    presenter->price = std::make_pair(200.0, 30.0);
    awaitBlocking(state->changeItemPrice(keyOf("c")));
    EXPECT_EQ(lines().front().item, QStringLiteral("c"));
    EXPECT_EQ(lineOf("c").price, 200);
    EXPECT_EQ(lineOf("c").tax, 30);

    // The discount is typed with VAT and stored net: 11.5 at 15 % becomes 11.5 / 1.15 = 10.
    presenter->discount = 11.5;
    awaitBlocking(state->changeItemDiscount(keyOf("b")));
    EXPECT_NEAR(lineOf("b").discount, 10, 1e-9);
    EXPECT_EQ(lines().front().item, QStringLiteral("b"));
    ASSERT_TRUE(presenter->discountUnitSeen.has_value());
    // The discount dialog is handed the unit of the edited line, here the one pricedItem made for
    // b.
    EXPECT_EQ(presenter->discountUnitSeen->id, QStringLiteral("b-u"));
}

TEST_F(SellLineEditsTest, AnEditWhoseLineLeftTheTabWhileItsDialogWasOpenIsDropped) {
    threeLines();
    // The key has to be taken before the dialog opens, because keyOf finds nothing once the line
    // is gone.
    const quint64 a = keyOf("a");
    presenter->quantity = 7;
    presenter->whileOpen = [&] { state->removeItem(2); };  // a is at the bottom
    awaitBlocking(state->changeItemQuantity(a));
    ASSERT_EQ(lines().size(), 2u);
    // With a removed, the answer of 7 must not land on b or c, as it could if the edit went by
    // position.
    for (const SellItem& l : lines()) EXPECT_EQ(l.qty, 1);
}

// With only the sell role, price and discount are refused before their dialogs open, so quantity
// is the only dialog recorded; the values prepared for the other two are never asked for.
TEST_F(SellLineEditsTest, PriceAndDiscountNeedTheEditRoleButQuantityDoesNot) {
    threeLines();
    service->user->roles = {QStringLiteral("sell")};
    presenter->price = std::make_pair(1.0, 0.15);
    presenter->discount = 5;
    presenter->quantity = 2;
    awaitBlocking(state->changeItemPrice(keyOf("a")));
    awaitBlocking(state->changeItemDiscount(keyOf("a")));
    awaitBlocking(state->changeItemQuantity(keyOf("a")));
    EXPECT_EQ(alertTexts(), (QStringList{QStringLiteral("Insufficient permissions to edit prices"),
                                         QStringLiteral("Insufficient permissions to apply discounts")}));
    EXPECT_EQ(presenter->opened, QStringList{QStringLiteral("quantity")});
    EXPECT_EQ(lineOf("a").qty, 2);
    EXPECT_EQ(lineOf("a").price, 100);
}

// An add-on price includes VAT and is split at the rate of the line it joins. Cheese at 23 adds 20
// net and 3 tax to the burger at 15 %, giving 120 and 18, but the full 23 net to the zero-rated
// bread, giving 33 and 0.
TEST_F(SellLineEditsTest, AddOnsTakeTheLineVatRateAndComeOffExactly) {
    storeAddOn("cheese", "Cheese", 23);
    start();
    nowMs += 1000;
    awaitBlocking(state->addItemToActiveTab(pricedItem(QStringLiteral("burger"), 115, 15)));
    nowMs += 1000;
    awaitBlocking(state->addItemToActiveTab(pricedItem(QStringLiteral("bread"), 10, 0)));

    struct Case {
        const char* line;
        double priceOn, taxOn, priceOff, taxOff;
    };
    for (const Case& c : {Case{"burger", 120, 18, 100, 15}, Case{"bread", 33, 0, 10, 0}}) {
        SCOPED_TRACE(c.line);
        double priceOn = 0, taxOn = 0;
        // The two callbacks change the line at once, while the sheet is still open. The raised
        // figures are therefore copied here, since the add-on is off again by the time
        // manageItemAdditives returns.
        presenter->adds = [&](auto on, auto off) {
            on(QStringLiteral("cheese"));
            priceOn = lineOf(c.line).price, taxOn = lineOf(c.line).tax;
            EXPECT_EQ(lineOf(c.line).extras, QStringList{QStringLiteral("cheese")});
            off(QStringLiteral("cheese"));
            // A second removal that subtracted again would leave the burger at 80 net instead of
            // 100.
            off(QStringLiteral("cheese"));  // not on any more: nothing to take off
        };
        awaitBlocking(state->manageItemAdditives(keyOf(c.line)));
        EXPECT_NEAR(priceOn, c.priceOn, 1e-9);
        EXPECT_NEAR(taxOn, c.taxOn, 1e-9);
        EXPECT_NEAR(lineOf(c.line).price, c.priceOff, 1e-9);
        EXPECT_NEAR(lineOf(c.line).tax, c.taxOff, 1e-9);
        EXPECT_TRUE(lineOf(c.line).extras.isEmpty());
    }
}

// Adding an item raises an existing line only if that line has no add-ons. The first dish gets the
// sauce and stays at quantity 1, the second tap opens a plain line, and the third raises it to 2:
// 42 + 7 = 49 and 2 × 42 = 84, together 133.
TEST_F(SellLineEditsTest, ALineWithAddOnsKeepsToItselfAndThePlainDishGetsItsOwnLine) {
    storeAddOn("sauce", "Extra Sauce", 7);
    start();
    const Item kabsa = pricedItem(QStringLiteral("kabsa"), 42, 15);
    // Each tap moves the clock a full second, so that none counts as a double scan.
    auto tap = [&] {
        nowMs += 1000;
        awaitBlocking(state->addItemToActiveTab(kabsa));
    };
    tap();
    presenter->adds = [&](auto on, auto) { on(QStringLiteral("sauce")); };
    awaitBlocking(state->manageItemAdditives(lines().front().key));
    tap();
    tap();
    ASSERT_EQ(lines().size(), 2u);
    // The lines are told apart by their add-ons, so the test does not depend on which one is on
    // top.
    const SellItem& plain = lines()[0].extras.isEmpty() ? lines()[0] : lines()[1];
    const SellItem& sauced = lines()[0].extras.isEmpty() ? lines()[1] : lines()[0];
    EXPECT_EQ(sauced.extras, QStringList{QStringLiteral("sauce")});
    EXPECT_EQ(sauced.qty, 1);
    EXPECT_NEAR(sauced.totalPrice(), 49, 1e-9);
    EXPECT_EQ(plain.qty, 2);
    EXPECT_NEAR(plain.totalPrice(), 84, 1e-9);
    EXPECT_NEAR(tab().totalPrice(), 133, 1e-9);
}

TEST_F(SellLineEditsTest, RemovingAFeeKeepsTheOthersInOrder) {
    start();
    std::vector<FeeDefinition> three(3);
    // The comma operator runs left to right, so the id is set before the name copies it.
    for (int i = 0; i < 3; ++i) three[size_t(i)].id = QStringLiteral("f%1").arg(i), three[size_t(i)].name = three[size_t(i)].id.value();
    presenter->feesAnswer = three;
    awaitBlocking(state->openFeesSheet());
    // Index 3 is one past the last fee; the call must change nothing.
    state->removeAppliedFee(3);
    ASSERT_EQ(tab().appliedFees().size(), 3u);
    state->removeAppliedFee(1);
    ASSERT_EQ(tab().appliedFees().size(), 2u);
    EXPECT_EQ(tab().appliedFees()[0].id, QStringLiteral("f0"));
    EXPECT_EQ(tab().appliedFees()[1].id, QStringLiteral("f2"));
}

// The same key does two jobs, chosen by whether the active tab has lines: it saves a full cart as
// a quotation and offers to clear it, or loads a quotation into an empty one.
TEST_F(SellLineEditsTest, F6SavesAFullTabAndLoadsAQuotationIntoAnEmptyOneInReverse) {
    threeLines();
    // Agreeing to the reset empties the tab, which is what makes the second press load instead of
    // save.
    presenter->resetAnswer = true;
    awaitBlocking(state->handlePricePreview());
    EXPECT_EQ(presenter->opened.mid(0, 2), (QStringList{"savePreview", "askReset"}));
    EXPECT_TRUE(lines().empty());

    PricePreview quote;
    // No such customer is stored, so the quotation loads with its lines but without a customer.
    quote.customer = QStringLiteral("no-longer-there");
    for (const char* id : {"A", "B", "C"}) {
        PricePreviewItem p;
        p.item = QString::fromLatin1(id);
        p.qty = 1;
        p.price = 10;
        quote.items.push_back(p);
    }
    presenter->preview = quote;
    awaitBlocking(state->handlePricePreview());
    ASSERT_EQ(lines().size(), 3u);
    // Quotation lines are added in their order, each on top of the last, so A, B, C end up as C,
    // B, A.
    EXPECT_EQ(lines()[0].item, QStringLiteral("C"));
    EXPECT_EQ(lines()[2].item, QStringLiteral("A"));
    EXPECT_FALSE(tab().customer().has_value());
    EXPECT_EQ(presenter->confirmations.size(), 1);
}

}  // namespace
}  // namespace korvi::test
