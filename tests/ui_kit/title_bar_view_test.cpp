/*
 * Loads real TitleBar items into a view, sends them mouse events and checks what reaches the
 * parent item, the session, the window frame and the event loop. The bars reach the program
 * through two shared instances, WindowControls and TitleBarSession, which the fixture connects to
 * its own objects before each test and disconnects afterwards. Cards, menus and window states
 * change with a delay, so the tests wait for them before clicking or checking. The tests about
 * ending the program run the event loop themselves and read its exit code.
 */
#include "kit_view_fixture.h"

#include "host/plugins/window_plugins.h"
#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/providers/sell_tabs_provider.h"
#include "korvi_pos/shell/router.h"
#include "korvi_pos/ui_kit/title_bar_session.h"
#include "korvi_pos/ui_kit/window_controls.h"
#include "korvi_shared/l10n/locale_controller.h"
#include "korvi_shared/device/user.h"
#include "korvi_shared/utils/local_shared.h"

#include <QSignalSpy>
#include <QTimer>

#include <functional>

namespace korvi::test {
namespace {

class TitleBarViewTest : public KitViewTest {
protected:
    void SetUp() override {
        // The base must come first: the frame, the provider and the session below are built on the
        // kit's view, database, settings and locale.
        KitViewTest::SetUp();
        frame = std::make_unique<host::WindowFramePlugin>(&kit.view());
        WindowControls::instance().setFrame(frame.get());
        provider.init(kit.database(), kit.settings(), &kit.locale());
        TitleBarSession::instance().attach(&provider, &router);
    }
    void TearDown() override {
        // Both shared instances outlive this fixture and were given addresses of its members, so
        // they have to let go before those members are destroyed and the next test begins.
        WindowControls::instance().setFrame(nullptr);
        TitleBarSession::instance().attach(nullptr, nullptr);
        KitViewTest::TearDown();
    }
    std::unique_ptr<host::WindowFramePlugin> frame;
    AppProvider provider;
    // The router asks for the user through this callback instead of keeping one, so it sees a
    // login or logout made after it was built. Null means nobody is signed in.
    Router router{[this]() -> const User* { return provider.user() ? &*provider.user() : nullptr; }};
};

// Two pushed bars under one parent that counts their signals. Both add to backs, so a test can
// total them, and only the full one reports logouts. The bare bar lacks the title and the info
// strip, the two things its missing buttons depend on.
const QByteArray kBars = R"(
Column {
    width: 1000
    property int backs: 0
    property int logouts: 0
    TitleBar { objectName: "full"; width: 1000; name: "Sales"; showInfoStrip: true; showLogout: true; isPushedPage: true
               version: "1.2.3"; onBackRequested: parent.backs += 1; onLogoutConfirmed: parent.logouts += 1 }
    TitleBar { objectName: "bare"; width: 1000; showLogout: true; isPushedPage: true; version: ""
               onBackRequested: parent.backs += 1 }
})";

TEST_F(TitleBarViewTest, HeightsBackButtonAndClose) {
    QQuickItem* root = load(kBars);
    ASSERT_TRUE(root);
    QQuickItem* full = item("full");
    QQuickItem* bare = item("bare");
    EXPECT_EQ(full->height(), 78);
    EXPECT_EQ(bare->height(), 38);
    EXPECT_TRUE(findItem(full, "backButton")->isVisible());
    EXPECT_FALSE(findItem(bare, "backButton")->isVisible());  // pushed, but no title
    EXPECT_FALSE(findItem(bare, "logoutButton")->isVisible());  // no strip: no logout
    EXPECT_EQ(findItem(bare, "versionText")->property("text").toString(), "v");
    EXPECT_EQ(findItem(full, "versionText")->property("text").toString(), "v1.2.3");
    EXPECT_EQ(findItem(full, "userName")->property("text").toString(), "Guest User");
    // The clock shows the real time, so only its shape can be checked: date, two spaces, then
    // hours and minutes with AM or PM.
    EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d  \\d\\d:\\d\\d [AP]M$")
                    .match(findItem(full, "clock")->property("text").toString()).hasMatch());

    click(findItem(full, "backButton"));
    click(findItem(bare, "closeButton"));  // a pushed page closes like going back
    // One from the back button of the full bar and one from the close button of the bare bar.
    EXPECT_EQ(root->property("backs").toInt(), 2);
}

TEST_F(TitleBarViewTest, ConfirmedLogoutOnly) {
    User huda;
    huda.id = QStringLiteral("u1");
    huda.name = QStringLiteral("Huda");
    provider.setUser(huda);
    // The router leaves the start page here, so that finding it on "/" at the end shows that the
    // logout brought it back.
    router.push("/home");
    QQuickItem* root = load(kBars);
    ASSERT_TRUE(root);
    QQuickItem* full = item("full");
    EXPECT_EQ(findItem(full, "userName")->property("text").toString(), "Huda");
    // The two ways of declining come first because the confirmed logout signs the user out. The
    // same number gives both expectations: while it is 0 the user must still be there, and with 1
    // the user must be gone.
    const struct { const char* button; int logouts; } answers[] = {{"logoutNo", 0}, {"logoutClose", 0}, {"logoutYes", 1}};
    for (const auto& a : answers) {
        click(findItem(full, "logoutButton"));
        ASSERT_TRUE(eventually([&] { return item(a.button) && item(a.button)->isVisible(); })) << a.button;
        QTest::qWait(250);  // the card has grown into place
        click(item(a.button));
        // A closed card may be hidden or removed altogether, so either counts as closed.
        ASSERT_TRUE(eventually([&] { return !item(a.button) || !item(a.button)->isVisible(); })) << a.button;
        EXPECT_EQ(root->property("logouts").toInt(), a.logouts) << a.button;
        EXPECT_EQ(provider.hasUser(), a.logouts == 0) << a.button;
    }
    EXPECT_EQ(router.currentRoute(), "/");
    EXPECT_EQ(findItem(full, "userName")->property("text").toString(), "Guest User");
}

// In Arabic the logout card is mirrored: its title on the right, the close mark on the left,
// the two apart.
TEST_F(TitleBarViewTest, TheLogoutCardIsMirroredInArabic) {
    kit.locale().setLocale(QStringLiteral("ar"));
    ASSERT_TRUE(load(kBars));
    click(findItem(item("full"), "logoutButton"));
    ASSERT_TRUE(eventually([&] { return item("logoutClose") && item("logoutClose")->isVisible(); }));
    QTest::qWait(450);  // the card has grown into place
    QQuickItem* close = item("logoutClose");
    QQuickItem* title = item("logoutTitleRow");
    ASSERT_TRUE(title);
    const QRectF closeRect = close->mapRectToScene(QRectF(0, 0, close->width(), close->height()));
    // Measures what the row contains, not the row's own box, which may be wider than its title.
    const QRectF titleRect = title->mapRectToScene(title->childrenRect());
    // Only the horizontal centre of the card is needed, so a height of 1 will do.
    const QRectF card = title->parentItem()->mapRectToScene(QRectF(0, 0, title->parentItem()->width(), 1));
    EXPECT_FALSE(closeRect.intersects(titleRect));
    EXPECT_LT(closeRect.center().x(), card.center().x()) << "the close mark on the left";
    EXPECT_GT(titleRect.center().x(), card.center().x()) << "the title on the right";
    click(close);
}

TEST_F(TitleBarViewTest, LanguageMenuSwitchesAndIgnoresTheCurrentOne) {
    QQuickItem* root = load(kBars);
    ASSERT_TRUE(root);
    QQuickItem* full = item("full");
    auto choose = [&](const char* code) {
        click(findItem(full, "languageButton"));
        const QString name = QStringLiteral("language_") + QLatin1String(code);
        EXPECT_TRUE(eventually([&] { return item(name) && item(name)->isVisible(); }));
        QTest::qWait(100);
        click(item(name));
        QTest::qWait(100);
    };
    // The spy is in place before the first choice, so choosing the current "en" would be noticed
    // if it sent the signal.
    QSignalSpy changed(&kit.locale(), &LocaleController::localeChanged);
    choose("en");
    EXPECT_EQ(changed.count(), 0);  // the current language changes nothing
    choose("ur");
    EXPECT_EQ(kit.locale().locale(), "ur");
    EXPECT_TRUE(kit.locale().rightToLeft());
    // The choice has to reach the stored settings as well as the running locale.
    EXPECT_EQ(kit.settings().getString("locale").value_or(QString()), "ur");
}

TEST_F(TitleBarViewTest, WindowButtonsDriveTheFrame) {
    QQuickItem* root = load(kBars);
    ASSERT_TRUE(root);
    QQuickItem* bare = item("bare");
    // The double click toggles, so the test only means something when the window starts out not
    // maximized. The button then toggles it back.
    ASSERT_FALSE(frame->isMaximized());
    QTest::mouseDClick(&kit.view(), Qt::LeftButton, {}, centre(findItem(bare, "dragArea")));
    EXPECT_TRUE(eventually([&] { return frame->isMaximized(); }));
    click(findItem(bare, "maximizeButton"));
    EXPECT_TRUE(eventually([&] { return !frame->isMaximized(); }));
}

TEST_F(TitleBarViewTest, DraggingTheCaptionMovesTheWindowWithoutAWindowManager) {
    QQuickItem* root = load(kBars);
    ASSERT_TRUE(root);
    const QPoint start = kit.view().position();
    const QPoint press = centre(findItem(item("bare"), "dragArea"));
    QTest::mousePress(&kit.view(), Qt::LeftButton, {}, press);
    // The frame must have taken over the drag at the press; the moves below rely on it to shift
    // the window.
    ASSERT_TRUE(frame->followsPointer());
    // The pointer goes 40 right and 30 down on the screen; local positions follow the window.
    for (int step = 1; step <= 4; ++step) {
        // The steps reach (10, 7), (20, 14), (30, 21) and (40, 30); the last adds 2 because 4
        // times 7 is only 28. Subtracting the view's present position turns the screen point into
        // a local one, which is needed because the window has moved since the step before.
        const QPoint global = start + press + QPoint(10 * step, 7 * step + (step == 4 ? 2 : 0));
        QTest::mouseMove(&kit.view(), global - kit.view().position());
    }
    QTest::mouseRelease(&kit.view(), Qt::LeftButton, {}, start + press + QPoint(40, 30) - kit.view().position());
    EXPECT_EQ(kit.view().position(), start + QPoint(40, 30));
    EXPECT_FALSE(frame->followsPointer());
}

TEST_F(TitleBarViewTest, CloseOnAStartPageEndsTheEventLoopWithZero) {
    QQuickItem* root = load("TitleBar { objectName: \"start\"; width: 1000 }");
    ASSERT_TRUE(root);
    // The click is put off until exec() is running, since asking a loop to exit before it has
    // started has no effect.
    QTimer::singleShot(50, [&] { click(findItem(root, "closeButton")); });
    // Without this limit a close that did nothing would leave exec() waiting for good; the code 3
    // turns that into a failed check.
    QTimer::singleShot(5000, [] { QCoreApplication::exit(3); });  // the close did nothing
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_TRUE(root->isVisible());  // no closing step ran on the page itself
}

// The register's close button ends the program like a start page's, asking first while a tab
// holds lines no payment took: No keeps the register, Yes ends the program.
TEST_F(TitleBarViewTest, RegisterCloseAsksBeforeLosingAnUnpaidTab) {
    SellTabsProvider tabs;
    TitleBarSession::instance().attachTabs(&tabs);
    tabs.createTab();
    // One line in the active tab is enough to make the close button ask.
    SellItem line;
    line.item = line.name = line.unit = line.unitName = QStringLiteral("i1");
    line.qty = 1;
    line.price = 10;
    tabs.updateActiveTabItems({line});
    // The page is pushed, so its close would normally count as going back. With closeEndsProgram
    // set it must not, which is why backs has to stay 0 to the end.
    QQuickItem* root = load("Column { width: 1000; property int backs: 0\n"
                            "TitleBar { objectName: \"register\"; width: 1000; name: \"Sell\"; isPushedPage: true;"
                            " closeEndsProgram: true; onBackRequested: parent.backs += 1 } }");
    ASSERT_TRUE(root);
    QQuickItem* bar = item("register");
    EXPECT_TRUE(findItem(bar, "backButton")->isVisible());  // going home stays the back button's
    click(findItem(bar, "closeButton"));
    ASSERT_TRUE(eventually([&] { return item("quitNo") && item("quitNo")->isVisible(); }));
    QTest::qWait(250);  // the card has grown into place
    click(item("quitNo"));
    ASSERT_TRUE(eventually([&] { return !item("quitNo")->isVisible(); }));
    EXPECT_EQ(root->property("backs").toInt(), 0);  // neither home nor closed
    EXPECT_TRUE(bar->isVisible());

    // Answering No settles nothing for later: the next close asks again.
    click(findItem(bar, "closeButton"));
    ASSERT_TRUE(eventually([&] { return item("quitYes") && item("quitYes")->isVisible(); }));
    QTest::qWait(250);
    // The program's end is the event loop's end with 0; 3 when the click did nothing.
    const auto endsProgram = [](const std::function<void()>& act) {
        // The guard is local, so it is cancelled when the lambda returns and cannot end the second
        // run with 3.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(3); });
        guard.start(5000);
        QTimer::singleShot(50, act);
        return QCoreApplication::exec();
    };
    EXPECT_EQ(endsProgram([&] { click(item("quitYes")); }), 0);

    // Once the tab is paid (no lines) the close ends the program without a question.
    tabs.updateActiveTabItems({});
    // The view and the bar are still there after the first loop ended, so the same bar can be
    // closed again in a second loop.
    EXPECT_EQ(endsProgram([&] { click(findItem(bar, "closeButton")); }), 0);
    EXPECT_EQ(root->property("backs").toInt(), 0);
    EXPECT_FALSE(item("quitNo")->isVisible());
    // The session must drop the tabs before this local provider goes out of scope.
    TitleBarSession::instance().attachTabs(nullptr);
}

}  // namespace
}  // namespace korvi::test
