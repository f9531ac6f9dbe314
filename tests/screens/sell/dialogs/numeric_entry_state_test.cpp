/*
 * Exercises the text states behind the quantity and price dialogs. A quantity entry can be changed
 * by keypad presses or by a whole typed text, and submit turns the text into a number or raises
 * the error flag. A price entry keeps two texts, with and without VAT, where a change to one
 * rewrites the other and submit calculates from the including text.
 */
#include "korvi_pos/screens/sell/dialogs/numeric_entry_state.h"

#include <gtest/gtest.h>

namespace korvi {
namespace {

// Keypad presses: digits, '.' and 'c' for the clear key.
void press(QuantityEntryState& s, const char* keys) {
    // A character other than '.' or 'c' is taken for a digit without a check, so the key strings
    // must hold nothing else.
    for (const char* k = keys; *k; ++k) {
        if (*k == '.') s.pressPoint();
        else if (*k == 'c') s.clear();
        else s.pressDigit(*k - '0');
    }
}

// Keys are added to the starting text, hence the "c" at the front of the cases that begin afresh.
// A lone point can be shown but not submitted, a digit after it puts a zero in front (".", then 5,
// gives "0.5"), and a second point is ignored. "05" keeps its text and submits as 5.
TEST(QuantityEntryStateTest, KeypadTextFollowsTheModesDecimals) {
    struct Case {
        double initial;
        bool price;
        const char* keys;
        const char* text;
        std::optional<double> submitted;
    };
    const Case cases[] = {
        {1, false, "", "1.0", 1},
        {1, false, "5", "1.05", 1.05},
        {0, false, "c1.235", "1.235", 1.235},
        {0, true, "c1.234", "1.234", 1.234},
        {1.99, false, "9", "1.999", 1.999},
        {0, false, "c.", ".", std::nullopt},
        {0, false, "c.5", "0.5", 0.5},
        {0, false, "c05", "05", 5},
        {0, false, "c", "", std::nullopt},
        {0, false, "", "0.0", 0},
        {2, false, "..", "2.0", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        QuantityEntryState s(c.initial, c.price);
        press(s, c.keys);
        EXPECT_EQ(s.text(), QString::fromLatin1(c.text));
        // submit comes before hasError because it is submit that sets the flag in the cases
        // without a value.
        EXPECT_EQ(s.submit(), c.submitted);
        EXPECT_EQ(s.hasError(), !c.submitted.has_value());
    }
}

// Typed text is cut at the first character that no longer fits: "1.2.3" keeps "1.2" and "-5" keeps
// nothing. A typed ".75" stays as written, while the keypad would put a zero before the point.
TEST(QuantityEntryStateTest, TypingKeepsOnlyWhatThePatternAccepts) {
    struct Case {
        bool price;
        const char* typed;
        const char* kept;
    };
    const Case cases[] = {
        {false, "-5", ""}, {false, "12.345", "12.345"}, {true, "12.345678901", "12.345678901"},
        {false, "1.2.3", "1.2"}, {false, "ab", ""}, {false, ".75", ".75"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        QuantityEntryState s(0, c.price);
        s.type(QString::fromLatin1(c.typed));
        EXPECT_EQ(s.text(), QString::fromLatin1(c.kept));
    }
    QuantityEntryState q(0, false);
    EXPECT_EQ(q.errorText(), QStringLiteral("Please enter a valid quantity"));

    // A digit beyond the mode's decimals is refused with the error, typed or pressed, never cut.
    const struct {
        bool price;
        const char* before;
        const char* typed;
    } refused[] = {{false, "1.235", "1.2356"}, {false, "", ".1234"}, {true, "12.345678901", "12.3456789012"}};
    // Quantities take three decimals and prices nine. One digit more leaves the earlier text
    // untouched, so "1.2356" after "1.235" still reads "1.235" and the user sees the error instead
    // of a silently shortened number.
    for (const auto& c : refused) {
        SCOPED_TRACE(c.typed);
        QuantityEntryState s(0, c.price);
        s.type(QString::fromLatin1(c.before));
        s.type(QString::fromLatin1(c.typed));
        EXPECT_TRUE(s.hasError());
        EXPECT_EQ(s.text(), QString::fromLatin1(c.before));
    }
    QuantityEntryState keypad(0, false);
    press(keypad, "c1.2356");
    EXPECT_TRUE(keypad.hasError());
    EXPECT_EQ(keypad.text(), QStringLiteral("1.235"));
}

// The 115 passed in includes VAT; submit returns the net price and the tax as a pair, here 100 and
// 15.
TEST(PriceEntryStateTest, TheFieldsStayInStepAndTheIncludingFieldIsWhatCounts) {
    PriceEntryState s(115, 15);
    EXPECT_EQ(s.includingText(), QStringLiteral("115.00"));
    EXPECT_EQ(s.excludingText(), QStringLiteral("100.00"));
    auto unchanged = s.submit();
    ASSERT_TRUE(unchanged);
    EXPECT_NEAR(unchanged->first, 100, 1e-9);
    EXPECT_NEAR(unchanged->second, 15, 1e-9);

    // 10.01 × 1.15 = 11.5115 is rounded to 11.51, and the pair comes from that figure: about
    // 10.0087 net and 1.5013 tax. The tight tolerance would catch a result calculated from the
    // 10.01 that was typed.
    s.typeExcluding(QStringLiteral("10.01"));
    EXPECT_EQ(s.includingText(), QStringLiteral("11.51"));
    const auto typed = s.submit();
    ASSERT_TRUE(typed);
    EXPECT_NEAR(typed->first, 11.51 / 1.15, 1e-12);
    EXPECT_NEAR(typed->second, 0.15 * 11.51 / 1.15, 1e-12);

    s.typeIncluding(QString());
    EXPECT_EQ(s.excludingText(), QStringLiteral("0.00"));
    EXPECT_FALSE(s.submit());
    EXPECT_TRUE(s.hasError());
    s.typeIncluding(QStringLiteral("5"));
    EXPECT_FALSE(s.hasError());

    // At a rate of 0 both fields carry the same amount and the tax part is exactly 0.
    PriceEntryState untaxed(20, 0);
    untaxed.typeIncluding(QStringLiteral("12.5"));
    EXPECT_EQ(untaxed.excludingText(), QStringLiteral("12.50"));
    EXPECT_EQ(untaxed.submit(), std::make_optional(std::make_pair(12.5, 0.0)));
}

}  // namespace
}  // namespace korvi
