// The posting dialog's figures and answers for the plans the stocktake logic makes.
#include "korvi_pos/screens/stocktake/post_stocktake_dialog_state.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace korvi::test {
namespace {

// Builds a plan by hand, with the net value given apart from the deltas, so the two need not
// agree. The first `moved` adjustments are marked as changed during the count: planOf({4}, 12, 1)
// marks its only one.
StocktakePlan planOf(std::vector<double> deltas, double net, int moved = 0) {
    StocktakePlan plan;
    for (double d : deltas) plan.adjustments.push_back({QStringLiteral("i"), d, 1, moved-- > 0});
    plan.netValue = net;
    return plan;
}

TEST(PostStocktakeDialog, FiguresOfThePlan) {
    // The text rounds to two places, so 0.005 reads "0.01" and has an entry, while 0.004 reads
    // "0.00" and brings up the line saying that there is none. That line also needs adjustments:
    // the empty plan has a net of 0 but does not show it and cannot be confirmed.
    const struct {
        const char* label;
        StocktakePlan plan;
        int count, up, down;
        const char* net;
        bool negative, noEntryLine, canConfirm;
        int moved;
    } cases[] = {
        {"one up, two down", planOf({2, -1, -3}, 0), 3, 1, 2, "0.00", false, true, true, 0},
        {"under half a cent", planOf({1}, 0.004), 1, 1, 0, "0.00", false, true, true, 0},
        {"half a cent", planOf({1}, 0.005), 1, 1, 0, "0.01", false, false, true, 0},
        {"loss", planOf({-2}, -6), 1, 0, 1, "-6.00", true, false, true, 0},
        {"only moved", planOf({4}, 12, 1), 1, 1, 0, "12.00", false, false, true, 1},
        {"no adjustments", planOf({}, 0), 0, 0, 0, "0.00", false, false, false, 0},
    };
    for (const auto& c : cases) {
        PostStocktakeDialogState dialog;
        dialog.show(c.plan);
        EXPECT_EQ(dialog.adjustmentCount(), c.count) << c.label;
        EXPECT_EQ(dialog.positiveCount(), c.up) << c.label;
        EXPECT_EQ(dialog.negativeCount(), c.down) << c.label;
        EXPECT_EQ(dialog.netText(), QString::fromLatin1(c.net)) << c.label;
        EXPECT_EQ(dialog.netNegative(), c.negative) << c.label;
        EXPECT_EQ(dialog.showNoEntryLine(), c.noEntryLine) << c.label;
        EXPECT_EQ(dialog.hasAdjustments(), c.count > 0) << c.label;
        EXPECT_EQ(dialog.canConfirm(), c.canConfirm) << c.label;
        EXPECT_EQ(dialog.movedCount(), c.moved) << c.label;
        EXPECT_EQ(dialog.movedWarning().isEmpty(), c.moved == 0) << c.label;
    }
    // The wording for exactly one item is checked apart from the table, which asks only whether a
    // warning exists.
    PostStocktakeDialogState dialog;
    dialog.show(planOf({4}, 12, 1));
    EXPECT_EQ(dialog.movedWarning(), QStringLiteral("1 item changed after it was counted — recount it before posting."));
}

TEST(PostStocktakeDialog, ConfirmAnswersOnceAndAnEmptyPlanOnlyCancels) {
    PostStocktakeDialogState dialog;
    QSignalSpy confirmed(&dialog, &PostStocktakeDialogState::confirmed);
    QSignalSpy cancelled(&dialog, &PostStocktakeDialogState::cancelled);
    dialog.show(planOf({1}, 1));
    dialog.confirm();
    // The second call stands for a double click and must not send the signal again.
    dialog.confirm();
    EXPECT_EQ(confirmed.size(), 1);

    // Showing a new plan makes the dialog ready to answer again, so it is the empty plan that
    // keeps this confirm silent and the total at 1.
    dialog.show(planOf({}, 0));
    dialog.confirm();
    EXPECT_EQ(confirmed.size(), 1);
    dialog.cancel();
    EXPECT_EQ(cancelled.size(), 1);
    EXPECT_FALSE(dialog.isOpen());
}

}  // namespace
}  // namespace korvi::test
