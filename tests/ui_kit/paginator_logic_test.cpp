/*
 * Checks the numbers behind a paginator: which page buttons to offer, which rows the current page
 * covers, and whether back and forward are possible. Every case is a table row, so a new rule
 * needs only a new row.
 */
#include "korvi_pos/ui_kit/paginator_logic.h"

#include <gtest/gtest.h>

namespace korvi {
namespace {

TEST(PaginatorLogic, PageSlotsAroundTheCurrentPage) {
    // A 0 in the slots marks a gap. Up to seven pages are listed in full; 16 of 20 gives 1, gap,
    // 15 to 17, gap, 20, while 17 already shows the whole tail.
    const struct { int page, count; QList<int> slots; } cases[] = {
        {1, 20, {1, 2, 3, 4, 5, 0, 20}},
        {4, 20, {1, 2, 3, 4, 5, 0, 20}},
        {5, 20, {1, 0, 4, 5, 6, 0, 20}},
        {10, 20, {1, 0, 9, 10, 11, 0, 20}},
        {16, 20, {1, 0, 15, 16, 17, 0, 20}},
        {17, 20, {1, 0, 16, 17, 18, 19, 20}},
        {20, 20, {1, 0, 16, 17, 18, 19, 20}},
        {1, 8, {1, 2, 3, 4, 5, 0, 8}},
        {5, 8, {1, 0, 4, 5, 6, 7, 8}},
        {3, 7, {1, 2, 3, 4, 5, 6, 7}},
        {1, 1, {1}},
        {1, 0, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(pageSlots(c.page, c.count), c.slots) << c.page << " of " << c.count;
}

TEST(PaginatorLogic, SummaryAndSteps) {
    // Page 3 of 25 rows, 12 a page, starts at (3 - 1) * 12 + 1 = 25 and is cut at the total,
    // giving 25 to 25.
    const struct { int page, size, total, count; PageSummary summary; bool back, forward; } cases[] = {
        {3, 12, 25, 3, {25, 25, 25}, true, false},
        {1, 12, 25, 3, {1, 12, 25}, false, true},
        {1, 12, 0, 0, {0, 0, 0}, false, false},
        {2, 15, 40, 3, {16, 30, 40}, true, true},
    };
    PaginatorLogic logic;
    for (const auto& c : cases) {
        EXPECT_EQ(pageSummary(c.page, c.size, c.total), c.summary) << c.page << "/" << c.total;
        EXPECT_EQ(logic.canGoBack(c.page), c.back);
        EXPECT_EQ(logic.canGoForward(c.page, c.count), c.forward);
    }
    EXPECT_TRUE(logic.slotsFor(1, 0).isEmpty());
}

}  // namespace
}  // namespace korvi
