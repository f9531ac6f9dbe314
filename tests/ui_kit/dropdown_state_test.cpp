#include "korvi_pos/ui_kit/dropdown_state.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace korvi {
namespace {

QVariantList names(std::initializer_list<const char*> list) {
    QVariantList out;
    for (const char* n : list) out << QString::fromUtf8(n);
    return out;
}

// A filter as the screens write it: the records whose text holds the typed text, any case.
QVariantList containing(const QString& text, const QVariantList& items) {
    QVariantList out;
    for (const QVariant& v : items)
        if (v.toString().contains(text, Qt::CaseInsensitive)) out << v;
    return out;
}

class DropdownTest : public ::testing::Test {
protected:
    void SetUp() override {
        state.setFilter(containing);
        state.setItems(names({"Alpha", "Beta", "Gamma", "Delta", "Epsilon", "Zeta", "Eta", "Theta", "Iota", "Kappa",
                              "Lambda", "Mu"}));
    }
    SearchableDropdownState state;
};

TEST_F(DropdownTest, FocusOnAnEmptyFieldShowsFiveAndTheRest) {
    state.focusGained();
    EXPECT_TRUE(state.isOpen());
    EXPECT_EQ(state.shownMatches().size(), 5);
    EXPECT_EQ(state.moreCount(), 7);
}

TEST_F(DropdownTest, TypingSearchesAfterThePause) {
    state.focusGained();
    state.textEdited(QStringLiteral("a"));
    state.textEdited(QStringLiteral("al"));
    // Nothing filtered yet: the search waits for the pause after the last key.
    EXPECT_EQ(state.matches().size(), 12);
    EXPECT_TRUE(state.searchPending());
    QTest::qWait(SearchableDropdownState::kSearchPauseMs / 2);
    EXPECT_EQ(state.matches().size(), 12);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state.searchPending(); }, 1000));
    EXPECT_EQ(state.matches(), names({"Alpha"}));
    EXPECT_EQ(state.moreCount(), 0);
}

TEST_F(DropdownTest, NoMatchesKeepAnOpenListOpenButNeverOpenAClosedOne) {
    state.focusGained();
    state.textEdited(QStringLiteral("zzz"));
    state.runSearch();
    EXPECT_TRUE(state.isOpen());  // shows "No results found"
    EXPECT_TRUE(state.matches().isEmpty());

    state.closeList();
    state.textEdited(QStringLiteral("qqq"));
    state.runSearch();
    EXPECT_FALSE(state.isOpen());
    state.fieldTapped();
    EXPECT_FALSE(state.isOpen());

    // A search with matches opens a closed list by itself.
    state.textEdited(QStringLiteral("eta"));
    state.runSearch();
    EXPECT_TRUE(state.isOpen());
    EXPECT_EQ(state.matches(), names({"Beta", "Zeta", "Eta", "Theta"}));
}

TEST_F(DropdownTest, FocusOnAnEmptyFieldOverNoRecordsStaysClosed) {
    state.setItems({});
    state.focusGained();
    EXPECT_FALSE(state.isOpen());
}

TEST_F(DropdownTest, PickShowsTheRecordAndClosesForGood) {
    QSignalSpy picked(&state, &SearchableDropdownState::picked);
    state.focusGained();
    state.pick(1, QStringLiteral("Beta"));
    ASSERT_EQ(picked.count(), 1);
    EXPECT_EQ(picked[0][0].toString(), "Beta");
    EXPECT_EQ(state.text(), "Beta");
    EXPECT_FALSE(state.isOpen());
    EXPECT_FALSE(state.searchPending());  // showing the pick does not search
    state.focusLost();
    QTest::qWait(SearchableDropdownState::kFocusLossMs + 50);
    EXPECT_FALSE(state.isOpen());
}

TEST_F(DropdownTest, LosingFocusClosesAfterAMomentUnlessItComesBack) {
    state.focusGained();
    state.focusLost();
    state.focusGained();  // e.g. a click on the list gives the focus straight back
    QTest::qWait(SearchableDropdownState::kFocusLossMs + 50);
    EXPECT_TRUE(state.isOpen());
    state.focusLost();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state.isOpen(); }, 1000));
}

TEST_F(DropdownTest, ClearEmptiesTheFieldAndReopensTheFullList) {
    QSignalSpy cleared(&state, &SearchableDropdownState::cleared);
    QSignalSpy focus(&state, &SearchableDropdownState::focusRequested);
    state.textEdited(QStringLiteral("mu"));
    state.runSearch();
    state.closeList();
    state.clear();
    EXPECT_EQ(cleared.count(), 1);
    EXPECT_EQ(focus.count(), 1);
    EXPECT_EQ(state.text(), "");
    EXPECT_EQ(state.matches().size(), 12);  // at once, not after the pause
    EXPECT_TRUE(state.isOpen());
}

TEST(DropdownRules, PlacementEstimate) {
    const struct { int matches; double height; } cases[] = {{0, 80}, {1, 64}, {5, 240}, {3, 160}, {12, 240}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(SearchableDropdownState::estimatedHeight(c.matches), c.height) << c.matches;

    // window 800 high, field 56 high.
    const struct { double fieldTop; bool upward; } fields[] = {
        {100, false}, {700, true}, {400, false}, {560, true}};
    for (const auto& f : fields)
        EXPECT_EQ(SearchableDropdownState::opensUpward(240, 800, f.fieldTop, f.fieldTop + 56, 0, 0), f.upward) << f.fieldTop;
    // Fits neither way: below.
    EXPECT_FALSE(SearchableDropdownState::opensUpward(240, 300, 100, 156, 0, 0));
}

TEST(DropdownRules, EmphasisIgnoresCase) {
    const struct { const char* text; const char* typed; int start, length; } cases[] = {
        {"Al Rajhi", "al", 0, 2}, {"Salalah Alloys", "AL", 1, 2}, {"Beta", "x", -1, 0}, {"Beta", "", -1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(SearchableDropdownState::emphasis(QString::fromUtf8(c.text), QString::fromUtf8(c.typed)),
                  (QVariantList{c.start, c.length}))
            << c.text;
}

}  // namespace
}  // namespace korvi
