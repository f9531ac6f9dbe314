#include "korvi_pos/screens/sell/dialogs/amount_entry.h"

#include <gtest/gtest.h>

namespace korvi::test {
namespace {

// Each keystroke of a physical keyboard edits the field's text as a text field would: the
// character lands at the end, where the caret stays.
void typeKeys(TenderEntryState& s, const QString& keys) {
    for (const QChar k : keys) s.typeText(s.text() + k);
}

TEST(TenderEntryStateTest, KeypadDigitsShiftInAsHundredthsAndTheFigureFollows) {
    struct Case {
        const char* name;
        bool clearFirst;
        QList<int> digits;
        const char* text;
        const char* figure;
        const char* tone;
    };
    const Case cases[] = {
        {"fresh amount", true, {2, 0, 0, 0, 0}, "200.00", "85.00", "good"},
        {"extends the pre-filled total", false, {5}, "1,150.05", "1,035.05", "good"},
        {"short of the total", true, {5, 0, 0, 0}, "50.00", "-65.00", "bad"},
        {"first digit", true, {5}, "0.05", "-114.95", "bad"},
        {"second digit", true, {5, 3}, "0.53", "-114.47", "bad"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TenderEntryState s(QStringLiteral("Cash"), 115, {});
        EXPECT_EQ(s.text(), QStringLiteral("115.00"));
        if (c.clearFirst) s.clear();
        for (int d : c.digits) s.pressDigit(d);
        EXPECT_EQ(s.text(), QString::fromLatin1(c.text));
        EXPECT_TRUE(s.figureShown());
        EXPECT_EQ(s.figureText(), QString::fromLatin1(c.figure));
        EXPECT_EQ(s.figureTone(), QString::fromLatin1(c.tone));
    }
}

TEST(TenderEntryStateTest, TheKeyboardTypesHundredthsAndRefusesBlanks) {
    TenderEntryState s(QStringLiteral("Cash"), 115, {});
    s.clear();
    typeKeys(s, QStringLiteral("12.5"));
    EXPECT_EQ(s.text(), QStringLiteral("1.25"));
    s.typeText(QStringLiteral("1.2 5"));
    EXPECT_EQ(s.text(), QStringLiteral("1.25"));
    // Backspacing a zero amount empties the field rather than leaving "0.0".
    s.typeText(QStringLiteral("0.0"));
    EXPECT_EQ(s.text(), QString());
    s.typeText(QStringLiteral("-"));
    EXPECT_EQ(s.text(), QStringLiteral("-"));
    EXPECT_FALSE(s.figureShown());
    typeKeys(s, QStringLiteral("1234"));
    EXPECT_EQ(s.text(), QStringLiteral("-12.34"));
}

TEST(TenderEntryStateTest, PointQuickAmountsAndAnEntryWithoutDigits) {
    TenderEntryState s(QStringLiteral("Cash"), 115, {QStringLiteral("50"), QStringLiteral("100")});
    s.pickQuick(QStringLiteral("50"));
    EXPECT_EQ(s.text(), QStringLiteral("50.00"));
    s.pressPoint();
    EXPECT_EQ(s.text(), QStringLiteral("50.00"));
    s.clear();
    s.pressPoint();
    EXPECT_EQ(s.text(), QStringLiteral("."));
    EXPECT_FALSE(s.figureShown());
    EXPECT_FALSE(s.submit(false));
    EXPECT_EQ(s.errorKey(), QStringLiteral("fieldRequired"));
    EXPECT_FALSE(s.result());
    s.pressDigit(5);  // the lone point gives way to the shifted digits
    EXPECT_EQ(s.text(), QStringLiteral("0.05"));
    EXPECT_TRUE(s.errorKey().isEmpty());
}

TEST(TenderEntryStateTest, CashAcceptsAnyAmountAndCarriesTheTotal) {
    TenderEntryState s(QStringLiteral("Cash"), 115, {});
    ASSERT_TRUE(s.submit(false));
    EXPECT_EQ(s.figureText(), QStringLiteral("0.00"));
    EXPECT_EQ(s.figureTone(), QStringLiteral("good"));
    EXPECT_DOUBLE_EQ(s.result()->amount, 115);
    EXPECT_DOUBLE_EQ(*s.result()->tendered, 115);
    EXPECT_FALSE(s.result()->print);
    s.clear();
    for (int d : {5, 0, 0, 0}) s.pressDigit(d);
    ASSERT_TRUE(s.submit(true));
    EXPECT_DOUBLE_EQ(*s.result()->tendered, 50);
    EXPECT_TRUE(s.result()->print);
}

TEST(TenderEntryStateTest, DualTakesOnlyAPartOfTheTotal) {
    TenderEntryState s(QStringLiteral("Dual"), 115, {});
    EXPECT_FALSE(s.submit(false));
    EXPECT_EQ(s.errorKey(), QStringLiteral("incorrectAmount"));
    EXPECT_EQ(s.figureTone(), QStringLiteral("bad"));
    s.clear();
    EXPECT_FALSE(s.submit(false));
    EXPECT_EQ(s.errorKey(), QStringLiteral("fieldRequired"));
    s.typeText(QStringLiteral("-"));
    EXPECT_FALSE(s.submit(false));
    EXPECT_EQ(s.errorKey(), QStringLiteral("fieldRequired"));
    s.clear();
    s.pressDigit(0);
    EXPECT_EQ(s.text(), QStringLiteral("0.00"));
    ASSERT_TRUE(s.submit(false));
    EXPECT_DOUBLE_EQ(*s.result()->tendered, 0);
    s.clear();
    for (int d : {1, 5, 0, 0}) s.pressDigit(d);
    EXPECT_EQ(s.figureText(), QStringLiteral("100.00"));
    EXPECT_EQ(s.figureTone(), QStringLiteral("primary"));
    ASSERT_TRUE(s.submit(true));
    EXPECT_DOUBLE_EQ(*s.result()->tendered, 15);
    EXPECT_DOUBLE_EQ(s.result()->amount, 115);
}

TEST(InvoiceDiscountStateTest, TheFieldsFollowEachOtherThroughTheRate) {
    InvoiceDiscountState s(0, 15, 50);
    EXPECT_EQ(s.excludedText(), QString());
    EXPECT_EQ(s.includedText(), QString());
    QString typed;
    for (const QChar k : QStringLiteral("11500")) s.typeIncluded(s.includedText() + k);
    EXPECT_EQ(s.includedText(), QStringLiteral("115.00"));
    EXPECT_EQ(s.excludedText(), QStringLiteral("100.00"));
    s.typeExcluded(QString());
    EXPECT_EQ(s.includedText(), QString());
    s.typeExcluded(QStringLiteral("1000.00"));
    EXPECT_EQ(s.excludedText(), QStringLiteral("1,000.00"));
    EXPECT_EQ(s.includedText(), QStringLiteral("1150.00"));

    InvoiceDiscountState flat(12.5, 0, 50);
    EXPECT_EQ(flat.excludedText(), flat.includedText());
    flat.typeIncluded(QStringLiteral("12.503"));
    EXPECT_EQ(flat.excludedText(), QStringLiteral("125.03"));
}

TEST(InvoiceDiscountStateTest, OverTheAllowanceWarnsButSavesAndANegativeAmountStays) {
    struct Case {
        const char* excluded;
        bool warns;
        bool saves;
        double result;
    };
    const Case cases[] = {
        {"50.00", false, true, 50},
        {"50.01", true, true, 50.01},
        {"", false, true, 0},
        {"-5.00", false, false, -5},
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
