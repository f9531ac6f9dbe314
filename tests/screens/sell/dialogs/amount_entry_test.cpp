/*
 * Drives the amount-entry states of the sell dialogs directly, with key presses and field text
 * standing in for a user. The tender tests enter an amount into TenderEntryState, read back its
 * text, figure and tone, then submit and look at the result. The discount tests type into one of
 * two linked fields of InvoiceDiscountState and read the other. Where a cart is involved, most
 * expected amounts come from SellTab's own cents, so the dialog is held to what the register
 * computes.
 */
#include "korvi_pos/screens/sell/dialogs/amount_entry.h"
#include "korvi_shared/sales/sale_cents.h"
#include "korvi_shared/sales/sell_tab.h"
#include "korvi_shared/utils/money.h"

#include <gtest/gtest.h>

namespace korvi::test {
namespace {

// The entry opens with the total selected: the first digit replaces it, the next ones follow as
// written, on the keypad as on the keyboard.
TEST(TenderEntryStateTest, DigitsReplaceTheSelectedTotalAndTheFigureFollows) {
    // The figure is the entry less the total of 115: 200 gives 85.00 in "good", 50 gives -65.00 in
    // "bad".
    struct Case {
        const char* name;
        bool clearFirst;
        QList<int> digits;
        const char* text;
        const char* figure;
        const char* tone;
    };
    const Case cases[] = {
        {"fresh amount", true, {2, 0, 0}, "200", "85.00", "good"},
        {"replaces the pre-filled total", false, {5, 0}, "50", "-65.00", "bad"},
        {"first digit", false, {5}, "5", "-110.00", "bad"},
        {"enough", false, {1, 2, 0}, "120", "5.00", "good"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The total comes in as a number and opens as "115.00", already selected.
        TenderEntryState s(QStringLiteral("Cash"), 115, {});
        EXPECT_EQ(s.text(), QStringLiteral("115.00"));
        if (c.clearFirst) s.clear();
        // Only the first digit meets the selection. For {1, 2, 0} the text goes "1", "12", "120";
        // if the selection outlived a key, it would end as "0".
        for (int d : c.digits) s.pressDigit(d);
        EXPECT_EQ(s.text(), QString::fromLatin1(c.text));
        EXPECT_TRUE(s.figureShown());
        EXPECT_EQ(s.figureText(), QString::fromLatin1(c.figure));
        EXPECT_EQ(s.figureTone(), QString::fromLatin1(c.tone));
    }
}

TEST(TenderEntryStateTest, TheKeyboardTypesTheAmountAsWritten) {
    struct Case {
        const char* name;
        // `old` is the field before the key and `edited` what it would hold after it. A refused
        // edit gives back `old`, an accepted one comes back without its commas.
        QString old, edited, text;
    };
    const Case cases[] = {
        {"a whole amount", "", "50", "50"},
        {"a point and decimals", "12", "12.5", "12.5"},
        {"thousands commas of the pre-filled total", "1,234.50", "1,234.5", "1234.5"},
        {"a blank is refused", "12.5", "12. 5", "12.5"},
        {"a minus is refused", "", "-5", ""},
        {"a second point is refused", "1.2", "1.2.", "1.2"},
        {"a third decimal is refused", "1.25", "1.255", "1.25"},
        {"letters are refused", "1", "1a", "1"},
    };
    for (const Case& c : cases) EXPECT_EQ(plainAmountEdit(c.old, c.edited), c.text) << c.name;

    TenderEntryState s(QStringLiteral("Cash"), 115, {});
    // typeText takes the whole content of the field, not the key that was struck, so the second
    // call passes "50" and not "0".
    s.typeText(QStringLiteral("5"));  // the field's own selection was replaced by the key
    s.typeText(QStringLiteral("50"));
    EXPECT_EQ(s.text(), QStringLiteral("50"));
    // Selecting again makes the next digit start over; appended to the entry it would read "502".
    s.selectAll();
    s.pressDigit(2);
    EXPECT_EQ(s.text(), QStringLiteral("2")) << "after Ctrl+A the keypad replaces the entry too";
}

TEST(TenderEntryStateTest, PointQuickAmountsAndAnEntryWithoutDigits) {
    TenderEntryState s(QStringLiteral("Cash"), 115, {QStringLiteral("50"), QStringLiteral("200")});
    // A quick amount is rewritten with two decimals, like the opening total.
    s.pickQuick(QStringLiteral("200"));
    EXPECT_EQ(s.text(), QStringLiteral("200.00"));
    s.pressPoint();  // a quick amount is selected like the total: the point starts a new entry
    EXPECT_EQ(s.text(), QStringLiteral("."));
    EXPECT_FALSE(s.figureShown());
    EXPECT_FALSE(s.canSubmit());
    // A lone point holds no digit, so there is no amount to compare: the figure is hidden, and
    // submitting fails as for an empty field and leaves no result.
    EXPECT_FALSE(s.submit(false));
    EXPECT_EQ(s.errorKey(), QStringLiteral("fieldRequired"));
    EXPECT_FALSE(s.result());
    // The point is not selected, so the digit goes after it, and the error of the failed submit
    // goes away with this key.
    s.pressDigit(5);
    EXPECT_EQ(s.text(), QStringLiteral(".5"));
    EXPECT_TRUE(s.errorKey().isEmpty());
    s.pressPoint();
    EXPECT_EQ(s.text(), QStringLiteral(".5"));
}

// A cash tender must cover the total: below it nothing can be submitted and the shortfall is
// shown; the total or more is taken with what was handed over.
TEST(TenderEntryStateTest, CashMustCoverTheTotal) {
    // 25.03 has no exact binary form, yet the untouched total must count as full cover, with no
    // shortfall left by rounding.
    TenderEntryState s(QStringLiteral("Cash"), 25.03, {});
    EXPECT_TRUE(s.canSubmit());
    EXPECT_EQ(s.shortfallText(), QString());
    // ASSERT stops the test here on failure, because the lines below dereference result(), which
    // is empty until a submit succeeds.
    ASSERT_TRUE(s.submit(false));
    EXPECT_EQ(s.figureText(), QStringLiteral("0.00"));
    EXPECT_EQ(s.figureTone(), QStringLiteral("good"));
    EXPECT_DOUBLE_EQ(s.result()->amount, 25.03);
    EXPECT_DOUBLE_EQ(*s.result()->tendered, 25.03);
    EXPECT_FALSE(s.result()->print);

    TenderEntryState shortOne(QStringLiteral("Cash"), 25.03, {});
    // 25.03 less 0.50 leaves 24.53 to pay.
    shortOne.typeText(QStringLiteral("0.50"));
    EXPECT_FALSE(shortOne.canSubmit());
    EXPECT_EQ(shortOne.shortfallText(), QStringLiteral("24.53"));
    EXPECT_FALSE(shortOne.submit(true));
    EXPECT_FALSE(shortOne.result());
    // One cent short is still short: a comparison with a looser tolerance would let this through.
    shortOne.typeText(QStringLiteral("25.02"));
    EXPECT_EQ(shortOne.shortfallText(), QStringLiteral("0.01"));
    EXPECT_FALSE(shortOne.submit(true));
    shortOne.typeText(QStringLiteral("50"));
    EXPECT_TRUE(shortOne.canSubmit());
    ASSERT_TRUE(shortOne.submit(true));
    // The result keeps the 50 handed over rather than cutting it to the total, and the flag given
    // to submit comes back as `print`.
    EXPECT_DOUBLE_EQ(*shortOne.result()->tendered, 50);
    EXPECT_TRUE(shortOne.result()->print);
}

TEST(TenderEntryStateTest, DualTakesOnlyAPartOfTheTotal) {
    TenderEntryState s(QStringLiteral("Dual"), 115, {});
    // The entry opens on the full 115, which leaves nothing for the other part of the split, so it
    // is refused until changed.
    EXPECT_FALSE(s.submit(false));
    EXPECT_EQ(s.errorKey(), QStringLiteral("incorrectAmount"));
    EXPECT_EQ(s.figureTone(), QStringLiteral("bad"));
    s.clear();
    // Empty and zero differ: an empty entry is a missing field, while a typed 0 is a valid part.
    EXPECT_FALSE(s.submit(false));
    EXPECT_EQ(s.errorKey(), QStringLiteral("fieldRequired"));
    s.pressDigit(0);
    EXPECT_EQ(s.text(), QStringLiteral("0"));
    EXPECT_EQ(s.shortfallText(), QString()) << "the card takes the rest of a split";
    ASSERT_TRUE(s.submit(false));
    EXPECT_DOUBLE_EQ(*s.result()->tendered, 0);
    // A successful submit does not lock the entry. It can be edited and submitted again, and the
    // result then follows: tendered goes from 0 to 15.
    s.clear();
    for (int d : {1, 5}) s.pressDigit(d);
    // For a split the figure is what remains, 115 - 15 = 100.00, not change, and it has a tone of
    // its own. In the result `amount` stays the whole total and `tendered` is the typed part.
    EXPECT_EQ(s.figureText(), QStringLiteral("100.00"));
    EXPECT_EQ(s.figureTone(), QStringLiteral("primary"));
    ASSERT_TRUE(s.submit(true));
    EXPECT_DOUBLE_EQ(*s.result()->tendered, 15);
    EXPECT_DOUBLE_EQ(s.result()->amount, 115);
}

TEST(InvoiceDiscountStateTest, TheFieldsFollowEachOtherThroughTheRate) {
    // The arguments are the current discount without VAT, the rate in percent and the allowance. A
    // discount of 0 opens both fields empty rather than as "0.00".
    InvoiceDiscountState s(0, 15, 50);
    EXPECT_EQ(s.excludedText(), QString());
    EXPECT_EQ(s.includedText(), QString());
    QString typed;
    // Each key is added to the text the state gives back, so the typed field must stay as typed.
    // Were "1" turned into "1.00", the next key would make a third decimal and be refused. At the
    // end 115 / 1.15 = 100.00.
    for (const QChar k : QStringLiteral("115")) s.typeIncluded(s.includedText() + k);
    EXPECT_EQ(s.includedText(), QStringLiteral("115"));
    EXPECT_EQ(s.excludedText(), QStringLiteral("100.00"));
    // Emptying one field empties the other, so no stale amount stays behind.
    s.typeExcluded(QString());
    EXPECT_EQ(s.includedText(), QString());
    // The commas are dropped from the typed text and the other field follows: 1000 x 1.15 =
    // 1150.00. An amount far over the allowance of 50 can still be typed.
    s.typeExcluded(QStringLiteral("1,000.00"));
    EXPECT_EQ(s.excludedText(), QStringLiteral("1000.00"));
    EXPECT_EQ(s.includedText(), QStringLiteral("1150.00"));

    // At a rate of 0 the two fields are equal, and an existing discount opens with two decimals.
    InvoiceDiscountState flat(12.5, 0, 50);
    EXPECT_EQ(flat.excludedText(), flat.includedText());
    flat.typeIncluded(QStringLiteral("12.503"));  // a third decimal is refused
    EXPECT_EQ(flat.includedText(), QStringLiteral("12.50"));
    EXPECT_EQ(flat.excludedText(), QStringLiteral("12.50"));
}

TEST(InvoiceDiscountStateTest, OverTheAllowanceWarnsButSavesAndAMinusIsRefused) {
    struct Case {
        const char* excluded;
        bool warns;
        bool saves;
        double result;
    };
    // The allowance itself does not warn, one cent more does. "-5.00" never gets into the field,
    // so it saves as an empty one does, with a result of 0.
    const Case cases[] = {
        {"50.00", false, true, 50},
        {"50.01", true, true, 50.01},
        {"", false, true, 0},
        {"-5.00", false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.excluded);
        InvoiceDiscountState s(0, 15, 50);
        s.typeExcluded(QString::fromLatin1(c.excluded));
        EXPECT_EQ(s.overLimit(), c.warns);
        EXPECT_EQ(s.allowedText(), QStringLiteral("50.00"));
        EXPECT_EQ(s.save(), c.saves);
        EXPECT_EQ(s.errorKey(), c.saves ? QString() : QStringLiteral("invalidDiscountAmount"));
        EXPECT_NEAR(s.result(), c.result, 1e-9);
    }
}

}  // namespace
}  // namespace korvi::test

namespace korvi::test {
namespace {

// Builds a line from a price that includes VAT, split at the line's own rate: 6.00 at 15 percent
// is about 5.22 of price and 0.78 of tax.
SellItem cartLine(const char* item, double gross, double qty, double rate) {
    const auto [price, vat] = SellItem::splitVatInclusive(gross, rate);
    SellItem l;
    l.item = l.name = QString::fromLatin1(item);
    l.qty = qty;
    l.price = price;
    l.tax = vat;
    return l;
}

// On a cart of several rates the other field shows what the register takes off, each line at its
// own rate, not the typed amount converted at one rate.
TEST(InvoiceDiscountStateTest, TheOtherFieldShowsWhatTheCartTakesOff) {
    // One line at 0 percent and one at 15, so no single rate can convert a discount on this cart.
    const SellTab cart(QStringLiteral("t"), QStringLiteral("tab"),
                       {cartLine("bread", 3.00, 1, 0), cartLine("milk", 6.00, 2, 15)});
    struct Case {
        const char* typed;
        bool withVat;
    } cases[] = {{"1.92", true}, {"0.50", true}, {"1.67", false}, {"2.00", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The rate of 15 is still passed, but the cart given through onCart decides what the other
        // field shows.
        InvoiceDiscountState s(0, 15, 50, nullptr, InvoiceDiscountState::onCart(cart));
        // The expected figures come from a copy of the cart that takes the same discount. Its
        // cents must be read before the discount is set, or the difference below would be zero.
        SellTab applied = cart;
        const SaleCents before = applied.cents();
        const double amount = QString::fromLatin1(c.typed).toDouble();
        applied.setInvoiceDiscount(
            InvoiceDiscount{c.withVat ? InvoiceDiscount::Kind::WithVat : InvoiceDiscount::Kind::WithoutVat, amount});
        const SaleCents after = applied.cents();
        if (c.withVat) {
            s.typeIncluded(QString::fromLatin1(c.typed));
            EXPECT_EQ(s.excludedText(), money::toFixed(money::fromCents(after.discount), 2));
            // Guards against the single-rate shortcut: 1.92 / 1.15 rounds to 1.67, which must not
            // be what this cart shows.
            EXPECT_NE(s.excludedText(), QString::number(amount / 1.15, 'f', 2));
        } else {
            s.typeExcluded(QString::fromLatin1(c.typed));
            // The amount with VAT is the drop in the cart's total, taken in whole cents.
            EXPECT_EQ(s.includedText(), money::toFixed(money::fromCents(before.total - after.total), 2));
        }
    }
    // Opened again on a discount already applied, both fields show the cart's figures.
    SellTab discounted = cart;
    // The state now gets a tab that already carries the discount. The amount with VAT must still
    // be measured from the undiscounted total, not as a second discount on top of the first.
    discounted.setInvoiceDiscount(InvoiceDiscount{InvoiceDiscount::Kind::WithoutVat, 1.67});
    const InvoiceDiscountState reopened(money::fromCents(discounted.cents().discount), 15, 50, nullptr, InvoiceDiscountState::onCart(discounted));
    EXPECT_EQ(reopened.excludedText(), QStringLiteral("1.67"));
    EXPECT_EQ(reopened.includedText(), money::toFixed(money::fromCents(cart.cents().total - discounted.cents().total), 2));
}

// A discount is refused above the basket, in the field it was typed in: kept, it would show as
// the basket and come off whatever is added to the tab afterwards.
TEST(InvoiceDiscountStateTest, ADiscountAboveTheBasketIsRefused) {
    // 6.00 with VAT: 5.22 without it.
    const SellTab cart(QStringLiteral("t"), QStringLiteral("tab"), {cartLine("milk", 6.00, 1, 15)});
    // The edge is checked to the cent in each field against its own basket figure: 6.00 passes and
    // 6.01 fails with VAT, 5.22 passes and 5.23 fails without.
    struct Case {
        const char* typed;
        bool withVat;
        bool saves;
    } cases[] = {{"10.00", true, false}, {"10.00", false, false}, {"6.01", true, false}, {"5.23", false, false},
                 {"6.00", true, true},   {"5.22", false, true},   {"1.00", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.withVat ? " with VAT" : " without VAT"));
        // The basket limit is an argument of its own, apart from the allowance. The allowance of
        // 50 is above all the amounts here, so it plays no part in the refusals.
        InvoiceDiscountState s(0, 15, 50, nullptr, InvoiceDiscountState::onCart(cart), InvoiceDiscountState::basketOf(cart));
        if (c.withVat) s.typeIncluded(QString::fromLatin1(c.typed));
        else s.typeExcluded(QString::fromLatin1(c.typed));
        EXPECT_EQ(s.save(), c.saves);
        EXPECT_EQ(s.errorKey(), c.saves ? QString() : QStringLiteral("discountAboveBasket"));
    }
}

}  // namespace
}  // namespace korvi::test
