/*
 * Checks the helpers that format and clean amounts, judge typed numbers, detect Arabic text, add
 * up values and split lists into chunks.
 */
#include "korvi_shared/utils/number_helpers.h"

#include <gtest/gtest.h>

using namespace korvi;

TEST(FoundationNumbers, FormatCurrency) {
    // Halves go away from zero, so 0.125 gives 0.13, and 2.675 gives 2.68 although its binary
    // value lies just below the half. Rounding comes before grouping: 999.995 gains a digit and a
    // comma. A negative that rounds to zero keeps its sign.
    struct Case { double v; const char* out; } cases[] = {
        {0, "0.00"},           {4820731.906, "4,820,731.91"}, {-1250.5, "-1,250.50"}, {0.125, "0.13"},
        {999.995, "1,000.00"}, {2.675, "2.68"},               {-0.004, "-0.00"},      {-0.0, "-0.00"},
        {1e15, "1,000,000,000,000,000.00"}, {999999.999, "1,000,000.00"}, {12.3, "12.30"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatCurrency(c.v).toStdString(), c.out) << c.v;
}

TEST(FoundationNumbers, UnFormatCurrency) {
    EXPECT_EQ(unFormatCurrency(QStringLiteral("1,250.50")), QStringLiteral("1250.50"));
    // Only the digits 0-9 and the dot remain, so the minus sign is lost.
    EXPECT_EQ(unFormatCurrency(QStringLiteral("-12")), QStringLiteral("12"));
    EXPECT_EQ(unFormatCurrency(QStringLiteral("SAR 7")), QStringLiteral("7"));
    EXPECT_EQ(unFormatCurrency(QStringLiteral("١٢٣4")), QStringLiteral("4"));  // Arabic-Indic digits go too
}

TEST(FoundationNumbers, IsDouble) {
    // Unfinished input such as "", "-" and "." passes, so a true answer does not promise text that
    // converts to a number.
    struct Case { const char* t; bool ok; } cases[] = {
        {"12", true}, {"3.5", true}, {"-3.5", true}, {".5", true}, {"5.", true}, {"", true}, {"-", true},
        {".", true}, {"-.", true}, {"12a", false}, {"1,2", false}, {"1e5", false}, {" 1", false}, {"1.2.3", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isDouble(QString::fromUtf8(c.t)), c.ok) << c.t;
}

TEST(FoundationNumbers, IsArabicAndSum) {
    EXPECT_FALSE(isArabic(QStringLiteral("Cola 330ml")));
    // One Arabic letter among Latin text is enough.
    EXPECT_TRUE(isArabic(QStringLiteral("Cola ك")));
    EXPECT_DOUBLE_EQ(sum({}), 0.0);
    EXPECT_DOUBLE_EQ(sum({1.5, 2.25, -1}), 2.75);
}

TEST(FoundationNumbers, ChunkArray) {
    // Returns only the chunk sizes; the repeated 7 is filler.
    auto sizes = [](int n, int size) {
        std::vector<int> list(size_t(n), 7);
        std::vector<size_t> out;
        for (const auto& c : chunkArray(list, size)) out.push_back(c.size());
        return out;
    };
    EXPECT_EQ(sizes(25, 12), (std::vector<size_t>{12, 12, 1}));
    EXPECT_EQ(sizes(0, 12), (std::vector<size_t>{0}));
    // An exact multiple ends with an extra empty chunk, and an empty list gives one empty chunk,
    // so the result always has a last chunk to look at.
    EXPECT_EQ(sizes(12, 12), (std::vector<size_t>{12, 0}));
    EXPECT_EQ(sizes(24, 11), (std::vector<size_t>{11, 11, 2}));
    EXPECT_THROW(chunkArray(std::vector<int>{1}, 0), std::invalid_argument);
    const auto chunks = chunkArray(std::vector<int>{1, 2, 3}, 2);
    EXPECT_EQ(chunks[1], (std::vector<int>{3}));
}
