/*
 * Exercises the plain state classes for discounts and the address form, with no dialog or model
 * around them. Discounts are entered with VAT included while the line stores net figures, so the
 * expected numbers pass through the tax rate on the way in. The address form works on an
 * AddressUtils owned by the test: typing goes through the form, and save checks that shared
 * address and fills an error key per field.
 */
#include "korvi_pos/screens/sell/dialogs/address_form_state.h"
#include "korvi_pos/screens/sell/dialogs/discount_states.h"

#include <gtest/gtest.h>

namespace korvi {
namespace {

// Price and discount are net of VAT and the quantity is 1, so per-unit and line figures coincide.
SellItem netLine(double price, double tax, double discount = 0) {
    SellItem l;
    l.item = QStringLiteral("i");
    l.price = price;
    l.tax = tax;
    l.discount = discount;
    l.qty = 1;
    return l;
}

ItemUnit unitWithMinimum(double minimum) {
    ItemUnit u;
    u.minSellPrice = minimum;
    return u;
}

// Net 100 at 15% is 115, and the minimum of 100 leaves 15. A quick 10% fits and gives 11.50; a
// quick 20% would be 23, so it drops to 15.00 and the percentage is worked out again as 15 / 115 =
// 13.04.
TEST(ItemDiscountStateTest, QuickButtonsAndTypingStayWithinTheMinimumPrice) {
    ItemDiscountState s(netLine(100, 15), unitWithMinimum(100));
    EXPECT_NEAR(s.originalPrice(), 115, 1e-9);
    EXPECT_NEAR(s.maxDiscount(), 15, 1e-9);

    s.applyPercentage(10);
    EXPECT_EQ(s.amountText(), QStringLiteral("11.50"));
    EXPECT_EQ(s.percentText(), QStringLiteral("10.00"));
    s.applyPercentage(20);
    EXPECT_EQ(s.amountText(), QStringLiteral("15.00"));
    EXPECT_EQ(s.percentText(), QStringLiteral("13.04"));
    EXPECT_EQ(s.apply(), std::optional<double>(15));

    s.typeAmount(QStringLiteral("16"));
    EXPECT_EQ(s.errorKey(), QStringLiteral("discountExceedsMaximum"));
    EXPECT_FALSE(s.apply());
    // Typing an amount within the limit removes the earlier error without a call to apply.
    s.typeAmount(QStringLiteral("1"));
    EXPECT_TRUE(s.errorKey().isEmpty());

    // The last amount typed was 1, and switching the mode keeps it. From then on a typed 10 is
    // read as a percentage: 10% of 115 is 11.5.
    s.setPercentageMode(true);  // the mode alone changes no value
    EXPECT_NEAR(s.currentDiscount(), 1, 1e-9);
    s.typePercent(QStringLiteral("10"));
    EXPECT_NEAR(s.currentDiscount(), 11.5, 1e-9);
}

// The stored net 10 is shown as 10 × 1.15 = 11.50.
TEST(ItemDiscountStateTest, AStoredDiscountOpensIncludingVatAndWithoutAMinimumNothingIsAllowed) {
    ItemDiscountState stored(netLine(100, 15, 10), unitWithMinimum(90));
    EXPECT_EQ(stored.amountText(), QStringLiteral("11.50"));
    // Three ways to end up with no room for a discount: no unit, a minimum of 0, and a minimum of
    // 200, which lies above the price of 115. A minimum of 0 thus means that none was set, not
    // that the item may be given away.
    for (const auto& unit : {std::optional<ItemUnit>(), std::optional<ItemUnit>(unitWithMinimum(0)),
                             std::optional<ItemUnit>(unitWithMinimum(200))}) {
        ItemDiscountState none(netLine(100, 15), unit);
        EXPECT_TRUE(none.noDiscountAllowed());
        EXPECT_FALSE(none.apply());
    }
}

// A zero discount opens with empty fields instead of "0.00", so there is nothing to delete before
// typing.
TEST(InvoiceDiscountStartTest, ZeroShowsEmptyFields) {
    EXPECT_EQ(InvoiceDiscountStart::of(0, 15).excluded, QString());
    EXPECT_EQ(InvoiceDiscountStart::of(0, 15).included, QString());
    EXPECT_EQ(InvoiceDiscountStart::of(100, 15).excluded, QStringLiteral("100.00"));
    EXPECT_EQ(InvoiceDiscountStart::of(100, 15).included, QStringLiteral("115.00"));
}

TEST(AddressFormStateTest, EachFieldIsCheckedOnSave) {
    struct Case {
        const char* building;
        const char* street;
        const char* postal;
        const char* buildingKey;
        const char* streetKey;
        const char* postalKey;
    };
    const Case cases[] = {
        {"123", "King Road", "12345", "shouldBe4Digits", "", ""},
        {"1234", "   ", "1234", "", "fieldRequired", "shouldBe5Digits"},
        {"", "King Road", "", "fieldRequired", "", "fieldRequired"},
        {"12a345", "King Road", "123456", "", "", ""},  // letters and extra digits cannot be typed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.building);
        // The text is split by position: building, street, district, city, postal code, country.
        // District, city and country are filled in beforehand, so the outcome of a case depends on
        // the three fields it sets.
        AddressUtils address(QStringLiteral(", , Olaya, Riyadh, , SA"));
        AddressFormState form(address);
        form.typeBuildingNo(QString::fromLatin1(c.building));
        // Set on the address after the form was built. The form still sees it on save, because it
        // refers to this object and keeps no copy; the address must therefore outlive the form.
        address.streetName = QString::fromLatin1(c.street);
        form.typePostalCode(QString::fromLatin1(c.postal));
        AddressFormState::Errors errors;
        const bool saved = form.save(&errors);
        EXPECT_EQ(errors.buildingNo, QString::fromLatin1(c.buildingKey));
        EXPECT_EQ(errors.streetName, QString::fromLatin1(c.streetKey));
        EXPECT_EQ(errors.postalCode, QString::fromLatin1(c.postalKey));
        // The return value and the error set must agree, so a caller may rely on either of them.
        EXPECT_EQ(saved, errors.ok());
        if (saved) {
            EXPECT_TRUE(address.isZatcaValid());
        }
    }
}

}  // namespace
}  // namespace korvi
