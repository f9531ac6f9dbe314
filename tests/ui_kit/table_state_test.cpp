#include "korvi_pos/ui_kit/table_state.h"

#include <QDateTime>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace korvi {
namespace {

QList<int> order(const QVariantList& keys, bool ascending) { return KorviTableState::sortedOrder(keys, ascending); }

TEST(KorviTableState, HeaderClicksCycleTheDirectionAndClearTheFocus) {
    KorviTableState t;
    t.setRowCount(5);
    t.setFocusedRow(3);
    t.toggleSort(1, false);  // no sort key: nothing changes
    EXPECT_EQ(t.sortColumn(), -1);
    EXPECT_EQ(t.focusedRow(), 3);

    const struct { int column; int sortColumn; bool ascending; } clicks[] = {
        {2, 2, true}, {2, 2, false}, {2, 2, true}, {0, 0, true}, {0, 0, false}, {2, 2, true}};
    for (const auto& c : clicks) {
        t.setFocusedRow(1);
        t.toggleSort(c.column, true);
        EXPECT_EQ(t.sortColumn(), c.sortColumn);
        EXPECT_EQ(t.ascending(), c.ascending) << "click on " << c.column;
        EXPECT_EQ(t.focusedRow(), -1);
    }
}

TEST(KorviTableState, RowsWithoutAKeyComeLastBothWays) {
    const QVariantList keys{3, QVariant(), 1, QVariant::fromValue(nullptr), 2.5};
    EXPECT_EQ(order(keys, true), (QList<int>{2, 4, 0, 1, 3}));
    EXPECT_EQ(order(keys, false), (QList<int>{0, 4, 2, 1, 3}));
}

TEST(KorviTableState, KeysCompareInTheirNaturalOrder) {
    const QDateTime early = QDateTime::fromString("2025-01-02T10:00:00Z", Qt::ISODate);
    const QDateTime late = QDateTime::fromString("2025-01-02T09:00:00-05:00", Qt::ISODate);  // later instant
    const struct { QVariant a, b; int sign; } cases[] = {
        {10, 9, 1},                            // numbers by value, not as texts
        {2, 10.5, -1},
        {QString("B"), QString("a"), -1},      // code units: upper case before lower case
        {QString("ب"), QString("أ"), 1},
        {early, late, -1},                     // dates by time
        {QString("x"), QString("x"), 0},
    };
    for (const auto& c : cases) {
        const int got = KorviTableState::compareKeys(c.a, c.b);
        EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.a.toString().toStdString() << " vs " << c.b.toString().toStdString();
    }
}

TEST(KorviTableState, PagingAndSkeletonArithmetic) {
    const struct { double height; int page; int skeleton; } cases[] = {
        {460, 10, 10}, {30, 1, 1}, {1000, 21, 20}, {100, 2, 3}, {0, 10, 1}, {-5, 10, 1}, {10000, 100, 20}};
    for (const auto& c : cases) {
        EXPECT_EQ(KorviTableState::pageSize(c.height), c.page) << c.height;
        EXPECT_EQ(KorviTableState::skeletonCount(c.height), c.skeleton) << c.height;
    }
}

TEST(KorviTableState, KeysMoveTheFocusWithinTheRows) {
    KorviTableState t;
    t.setRowCount(30);
    QSignalSpy activated(&t, &KorviTableState::activated);
    const struct { int key; double body; int focused; } steps[] = {
        {Qt::Key_End, 460, 0},        // no focus: the first row, whatever the key
        {Qt::Key_End, 460, 29},
        {Qt::Key_Down, 460, 29},      // held at the last row
        {Qt::Key_PageUp, 460, 19},
        {Qt::Key_PageUp, 30, 18},     // a body one row high pages by one
        {Qt::Key_Home, 460, 0},
        {Qt::Key_Up, 460, 0},         // held at the first row
        {Qt::Key_PageDown, 0, 10},    // not laid out yet: ten rows
    };
    for (const auto& s : steps) {
        EXPECT_TRUE(t.handleKey(s.key, s.body));
        EXPECT_EQ(t.focusedRow(), s.focused) << "key " << s.key;
    }
    EXPECT_EQ(activated.count(), 0);
    EXPECT_FALSE(t.handleKey(Qt::Key_Space, 460));  // Space passes on and never activates
    EXPECT_TRUE(t.handleKey(Qt::Key_Enter, 460));
    EXPECT_TRUE(t.handleKey(Qt::Key_Return, 460));
    ASSERT_EQ(activated.count(), 2);
    EXPECT_EQ(activated[0][0].toInt(), 10);
}

TEST(KorviTableState, WithoutRowsMovesAndEnterAreConsumedButChangeNothing) {
    KorviTableState t;
    QSignalSpy activated(&t, &KorviTableState::activated);
    for (int key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Home, Qt::Key_End, Qt::Key_PageDown, Qt::Key_Enter}) {
        EXPECT_TRUE(t.handleKey(key, 460));
        EXPECT_EQ(t.focusedRow(), -1);
    }
    EXPECT_FALSE(t.handleKey(Qt::Key_A, 460));
    EXPECT_EQ(activated.count(), 0);
}

TEST(KorviTableState, EnterIgnoresAFocusBeyondANewShorterPage) {
    KorviTableState t;
    t.setRowCount(12);
    t.setFocusedRow(9);
    t.setRowCount(4);  // the next page holds fewer rows; the focus index is kept
    QSignalSpy activated(&t, &KorviTableState::activated);
    EXPECT_TRUE(t.handleKey(Qt::Key_Enter, 460));
    EXPECT_EQ(activated.count(), 0);
    t.moveFocus(1);
    EXPECT_EQ(t.focusedRow(), 3);
}

TEST(KorviTableState, ScrollTargetBringsTheRowIntoView) {
    // 30 rows (1380 high) in a 460-high body.
    const struct { int index; double contentY; double target; } cases[] = {
        {0, 0, 0},          // visible: stays
        {10, 0, 46},        // below: its bottom meets the body's bottom
        {2, 200, 92},       // above: its top meets the body's top
        {29, 0, 920},       // the last row, limited to the largest offset
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(KorviTableState::scrollTarget(c.index, c.contentY, 460, 30 * 46), c.target) << c.index;
    EXPECT_DOUBLE_EQ(KorviTableState::scrollTarget(5, 17, 0, 30 * 46), 17);  // no laid-out body
}

}  // namespace
}  // namespace korvi
