/*
 * Drives the snackbar cards and the message bar through real QML views bound to their models.
 * Alerts go through the installed stack into the model, and the tests then wait for the matching
 * items, since views catch up with a model over time. Cards are looked up by slot number, which is
 * a position in the stack and not an identity: after a close, the next card takes over the slot.
 * The message bar holds a single message, with an optional action, instead of a stack.
 */
#include "korvi_pos/ui_kit/message_bar.h"
#include "korvi_pos/ui_kit/snackbar_alert_stack.h"
#include "tests/support/view_kit.h"

#include <QQuickItem>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace korvi::test {
namespace {

// Distance of a card's bottom edge from the bottom of the window.
double bottomOffset(ViewKit& kit, int slot) {
    // Returns -1 when the slot has no card, which no expected offset equals. The sum takes the
    // card's y as measured from the top of the root item.
    QQuickItem* card = kit.item(QStringLiteral("snackbarCard%1").arg(slot));
    if (!card) return -1;
    return kit.root()->height() - (card->y() + card->height());
}

class SnackbarViewTest : public ::testing::TestWithParam<const char*> {
protected:
    // Runs after the body even when an ASSERT ends it early, so no later test reaches a stack
    // whose model is gone.
    void TearDown() override { AlertStack::install(nullptr); }
};

TEST_P(SnackbarViewTest, CardsStackFromTheBottomRightInEveryLanguage) {
    // Declared before the kit, so that the view bound to it is destroyed first.
    SnackbarModel model;
    ViewKit kit(QString::fromLatin1(GetParam()));
    AlertStack::install(std::make_shared<SnackbarAlertStack>(&model));
    kit.setContextProperty(QStringLiteral("snackbarModel"), &model);
    // Mirroring is switched on for right-to-left languages and inherited by the host, so the
    // position checks below prove that the cards stay on the right regardless.
    ASSERT_TRUE(kit.loadQml("Item { width: 1280; height: 800; LayoutMirroring.enabled: Lang.rightToLeft;"
                            " LayoutMirroring.childrenInherit: true; SnackbarHost { model: snackbarModel } }"));
    for (int i = 0; i < 3; ++i) AlertStack::instance().showAlert({QStringLiteral("T%1").arg(i), QStringLiteral("m")}, i == 0);
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("snackbarCard2")) != nullptr; }));
    // Each slot lies 92 above the one before, starting from a margin of 20: 20, 112 and 204.
    for (int slot = 0; slot < 3; ++slot) EXPECT_DOUBLE_EQ(bottomOffset(kit, slot), 20 + 92 * slot);
    QQuickItem* first = kit.item(QStringLiteral("snackbarCard0"));
    EXPECT_DOUBLE_EQ(first->x() + first->width(), 1280 - 20);  // right edge, also right to left
    EXPECT_DOUBLE_EQ(first->width(), 300);

    // With the lowest card closed, the other two drop by one slot, so T1 is now found as card 0 at
    // offset 20.
    model.close(model.data(model.index(0), SnackbarModel::KeyRole).toString());
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("snackbarCard2")) == nullptr; }));
    EXPECT_DOUBLE_EQ(bottomOffset(kit, 0), 20);
    EXPECT_DOUBLE_EQ(bottomOffset(kit, 1), 112);
    EXPECT_EQ(kit.object(QStringLiteral("snackbarCard0"))->property("title").toString(), QStringLiteral("T1"));
}

INSTANTIATE_TEST_SUITE_P(Languages, SnackbarViewTest, ::testing::Values("en", "ar", "ur"));

TEST(SnackbarView, TenAlertsAreAllKeptAndLooksFollowTheErrorFlag) {
    SnackbarModel model;
    ViewKit kit;
    AlertStack::install(std::make_shared<SnackbarAlertStack>(&model));
    kit.setContextProperty(QStringLiteral("snackbarModel"), &model);
    ASSERT_TRUE(kit.loadQml("Item { width: 1280; height: 1000; SnackbarHost { model: snackbarModel } }"));
    // Even alerts are errors and odd ones are notices, so cards 0 and 1 are enough to compare both
    // looks.
    for (int i = 0; i < 10; ++i) AlertStack::instance().showAlert({QStringLiteral("T"), QStringLiteral("m")}, i % 2 == 0);
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("snackbarCard9")) != nullptr; }));
    // 20 + 92 * 9 = 848, which shows that the tenth card is stacked like the others and none were
    // dropped to make room.
    EXPECT_DOUBLE_EQ(bottomOffset(kit, 9), 848);
    EXPECT_EQ(kit.object(QStringLiteral("snackbarCard0"))->property("ink").value<QColor>(), QColor("#b71c1c"));
    EXPECT_EQ(kit.object(QStringLiteral("snackbarCard1"))->property("ink").value<QColor>(), QColor("#e65100"));
    AlertStack::install(nullptr);
}

// A finished action's confirmation is green with a check, never the notice's warning sign.
TEST(SnackbarView, ASuccessLooksLikeOneAndNotLikeAWarning) {
    SnackbarModel model;
    ViewKit kit;
    AlertStack::install(std::make_shared<SnackbarAlertStack>(&model));
    kit.setContextProperty(QStringLiteral("snackbarModel"), &model);
    ASSERT_TRUE(kit.loadQml("Item { width: 1280; height: 800; SnackbarHost { model: snackbarModel } }"));
    AlertStack::instance().showSuccess({QStringLiteral("Close Financial Period"), QStringLiteral("closed")});
    AlertStack::instance().showAlert({QStringLiteral("notice"), QStringLiteral("m")}, false);
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("snackbarCard1")) != nullptr; }));
    EXPECT_EQ(kit.object(QStringLiteral("snackbarCard0"))->property("ink").value<QColor>(), QColor("#1b5e20"));
    EXPECT_EQ(kit.object(QStringLiteral("snackbarCard1"))->property("ink").value<QColor>(), QColor("#e65100"));
    QStringList icons;
    // Walks the visual tree by childItems to gather the icon text of every card. The lambda is
    // held in a std::function because it has to call itself by name.
    std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
        if (item->objectName() == QLatin1String("snackbarIcon")) icons << item->property("text").toString();
        for (QQuickItem* child : item->childItems()) collect(child);
    };
    collect(kit.root());
    EXPECT_TRUE(icons.contains(QStringLiteral("\u2714")));
    EXPECT_EQ(icons.count(QStringLiteral("\u26A0")), 1) << "only the notice carries the warning sign";
    AlertStack::install(nullptr);
}

TEST(SnackbarView, AClosedCardSlidesOutAndItsTimerLaterChangesNothing) {
    SnackbarModel model;
    ViewKit kit;
    AlertStack::install(std::make_shared<SnackbarAlertStack>(&model));
    kit.setContextProperty(QStringLiteral("snackbarModel"), &model);
    ASSERT_TRUE(kit.loadQml("Item { width: 1280; height: 800; SnackbarHost { model: snackbarModel } }"));
    AlertStack::instance().showAlert({QStringLiteral("old"), QStringLiteral("m")}, false);
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("snackbarClose")) != nullptr; }));
    // Uses up a second of the old card's lifetime, so that its timer is due well before that of
    // the card added later.
    QTest::qWait(1000);
    kit.click(QStringLiteral("snackbarClose"));
    QTest::qWait(100);
    // The close button removes the row only after the card has slid out, unlike a direct close on
    // the model, which removes it at once.
    EXPECT_EQ(model.rowCount(), 1);  // still sliding out
    ASSERT_TRUE(ViewKit::waitFor([&] { return model.rowCount() == 0; }, 1000));
    AlertStack::instance().showAlert({QStringLiteral("new"), QStringLiteral("m")}, false);
    // Counted from the old card, at least 1000 + 100 + (lifetime - 1000) ms have passed, which is
    // beyond its lifetime. The new card is still about 1000 ms short of its own, so a row missing
    // here would mean the old timer had removed the wrong card.
    QTest::qWait(SnackbarModel::kLifetimeMs - 1000);  // the closed card's timer has fired by now
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.data(model.index(0), SnackbarModel::TitleRole).toString(), QStringLiteral("new"));
    AlertStack::install(nullptr);
}

TEST(MessageBar, ShowsOneMessageForItsTimeAndANewerOneReplacesIt) {
    MessageBarModel bar;  // outlives the view that binds to it
    ViewKit kit(QStringLiteral("ar"));
    kit.setContextProperty(QStringLiteral("messageBar"), &bar);
    ASSERT_TRUE(kit.loadQml("Item { width: 1000; height: 700; MessageBarHost { bar: messageBar } }"));
    EXPECT_FALSE(kit.item(QStringLiteral("messageBar"))->isVisible());
    bar.show(QStringLiteral("سطر\nline"), QStringLiteral("warning"), 200, QColor(0xEF, 0x6C, 0x00));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("messageBar"))->isVisible(); }));
    EXPECT_EQ(kit.object(QStringLiteral("messageBarText"))->property("text").toString(), QStringLiteral("سطر\nline"));
    // Replaces the first message while that one is still showing. No colour is passed, so the
    // background falls back to the default for its type.
    bar.show(QStringLiteral("copied"), QStringLiteral("success"), 400);
    EXPECT_EQ(bar.background(), MessageBarModel::defaultBackground(QStringLiteral("success")));
    // 250 ms is past the first message's 200 but within the second's 400, so the bar would be
    // hidden here if the first timer still counted.
    QTest::qWait(250);
    EXPECT_TRUE(bar.isShown());  // the newer message keeps its own time
    ASSERT_TRUE(ViewKit::waitFor([&] { return !bar.isShown(); }, 1000));
}

TEST(MessageBar, AnActionRunsOnceFromItsButtonAndAPlainMessageDropsIt) {
    MessageBarModel bar;
    ViewKit kit(QStringLiteral("en"));
    kit.setContextProperty(QStringLiteral("messageBar"), &bar);
    // The action is a QML function that raises a counter on the root item, so the number of runs
    // can be read from C++.
    ASSERT_TRUE(kit.loadQml("Item { width: 1000; height: 700; property int runs: 0\n"
                            "function post() { messageBar.showWithAction('saved', 'success', 'Open', function() { runs++ }) }\n"
                            "MessageBarHost { bar: messageBar } }"));
    QMetaObject::invokeMethod(kit.root(), "post");
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("messageBarAction"))->isVisible(); }));
    EXPECT_EQ(kit.object(QStringLiteral("messageBarAction"))->property("text").toString(), QStringLiteral("Open"));
    ASSERT_TRUE(kit.click(QStringLiteral("messageBarAction")));
    // One click both runs the action and hides the bar.
    EXPECT_EQ(kit.root()->property("runs").toInt(), 1);
    EXPECT_FALSE(bar.isShown());
    bar.triggerAction();  // nothing left to run once the bar is hidden
    EXPECT_EQ(kit.root()->property("runs").toInt(), 1);

    // Posts a fresh action and replaces it before it is used. The plain message must take the
    // action with it, so the trigger below leaves the counter at 1.
    QMetaObject::invokeMethod(kit.root(), "post");
    bar.show(QStringLiteral("plain"));
    EXPECT_TRUE(bar.actionText().isEmpty());
    bar.triggerAction();
    EXPECT_EQ(kit.root()->property("runs").toInt(), 1);
}

}  // namespace
}  // namespace korvi::test
