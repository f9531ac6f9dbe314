// The root view in a real window: the start page with a spinner that can be seen, replaced by
// the lasting error page when the start fails; warnings stay above it.
#include "korvi_pos/shell/app_shell.h"
#include "korvi_pos/shell/startup_error.h"
#include "korvi_pos/shell/route_table.h"
#include "korvi_pos/shell/router.h"
#include "korvi_shared/device/user.h"
#include "korvi_pos/ui_kit/kit_registration.h"
#include "korvi_pos/ui_kit/message_bar.h"
#include "korvi_pos/ui_kit/snackbar_alert_stack.h"
#include "korvi_shared/l10n/locale_controller.h"
#include "korvi_shared/utils/local_shared.h"
#include "korvi_shared/views/shared_views.h"

#include "tests/support/test_env.h"
#include "tests/support/quick_items.h"
#include "tests/support/view_kit.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace korvi {
namespace {

using test::findItem;

// WCAG contrast ratio of two colours.
double contrast(const QColor& a, const QColor& b) {
    auto lum = [](const QColor& c) {
        // Turns one sRGB channel, 0 to 1, into linear light: a plain division for near-black
        // values, the power curve above them.
        auto ch = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * ch(c.redF()) + 0.7152 * ch(c.greenF()) + 0.0722 * ch(c.blueF());
    };
    const double la = lum(a), lb = lum(b);
    // The larger luminance goes on top, so the order of the arguments does not matter and the
    // result is at least 1. White on black gives (1 + 0.05) / (0 + 0.05) = 21, equal colours give
    // 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Loads the root view with real context objects around it. The view is declared last and so
// destroyed first, while the objects its QML reads through the context still exist.
class RootViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerSharedViews();
        store = std::make_unique<LocalShared>(support.file("store.bl"));
        store->load();
        locale = std::make_unique<LocaleController>(store.get());
        // Fixes the system language to English whatever the machine uses; the language test below
        // counts on pages first made in "en".
        locale->setSystemLanguagesSource([] { return QStringList{QStringLiteral("en")}; });
        locale->init();
        view = std::make_unique<QQuickView>();
        installUiKit(view->engine());  // the root view's frame comes from the kit
        locale->install(view->engine());
        // The names must be in the context before setSource(), because the bindings of
        // RootView.qml are first evaluated while it loads.
        view->rootContext()->setContextProperty("appShell", &shell);
        view->rootContext()->setContextProperty("startupError", &errors);
        view->rootContext()->setContextProperty("snackbarModel", &snackbar);
        view->rootContext()->setContextProperty("messageBar", &bar);
        view->rootContext()->setContextProperty("router", &router);
        view->resize(1000, 800);
        view->setSource(QUrl(QStringLiteral("qrc:/korvi_pos/shell/RootView.qml")));
        ASSERT_EQ(view->status(), QQuickView::Ready);
        for (const auto& e : view->errors()) ADD_FAILURE() << e.toString().toStdString();
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    // Searches afresh on each call, so a page made again is found as its new item; the result can
    // be null.
    QQuickItem* item(const char* name) { return findItem(view->rootObject(), QString::fromLatin1(name)); }

    test::TempAppSupport support;
    std::unique_ptr<LocalShared> store;
    std::unique_ptr<LocaleController> locale;
    AppShell shell{QStringList{}};
    StartupError errors;
    SnackbarModel snackbar;
    MessageBarModel bar;
    const User* user = nullptr;
    // Reads the member at the time of asking, so a test logs somebody in by pointing user at an
    // object, without touching the router.
    Router router{[this] { return user; }};
    std::unique_ptr<QQuickView> view;
};

TEST_F(RootViewTest, SpinnerStandsOutFromTheBackdrop) {
    QQuickItem* spinner = item("startSpinner");
    ASSERT_TRUE(spinner);
    EXPECT_TRUE(spinner->isVisible());
    // 4.5 is the WCAG AA minimum for normal text. The backdrop's colour is a constant here and is
    // not read from the view.
    EXPECT_GE(contrast(spinner->property("color").value<QColor>(), QColor(0x01, 0x15, 0x39)), 4.5);

    // Once the start has nothing left to do, the spinner goes and the window stops drawing.
    QTest::qWait(200);
    QSignalSpy frames(view.get(), &QQuickWindow::frameSwapped);
    shell.setBusy(false);
    EXPECT_FALSE(spinner->isVisible());
    QTest::qWait(3000);  // the backdrop's entrance is over by now
    // Drops the frames drawn during the entrance: only those of the next half second count, and an
    // animation still running would add some.
    frames.clear();
    QTest::qWait(500);
    EXPECT_EQ(frames.count(), 0);
}

TEST_F(RootViewTest, FailedStartStaysOnItsPageWithStepAndLog) {
    QQuickItem* start = item("startPage");
    QQuickItem* page = item("startupErrorPage");
    ASSERT_TRUE(start && page);
    EXPECT_TRUE(start->isVisible());
    EXPECT_FALSE(page->isVisible());

    errors.fail("database", "The database korvi.db could not be opened: file is not a database");
    errors.warn("database", "Restore the latest backup");
    QTest::qWait(3500);  // longer than an alert card lives
    EXPECT_FALSE(start->isVisible());
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(item("startupErrorMessage")->property("text").toString(), errors.message());
    QStringList texts;
    // Walks the visual tree, hidden branches included, but keeps text only from items that are
    // effectively visible; an item without a text property gives an invalid QVariant and is passed
    // over. std::function lets the lambda call itself.
    std::function<void(QQuickItem*)> collect = [&](QQuickItem* i) {
        if (i->isVisible() && i->property("text").isValid()) texts << i->property("text").toString();
        for (QQuickItem* c : i->childItems()) collect(c);
    };
    collect(view->rootObject());
    const QString all = texts.join('\n');
    EXPECT_TRUE(all.contains("Step: database")) << all.toStdString();
    EXPECT_TRUE(all.contains(support.file("app_log.txt"))) << all.toStdString();
    EXPECT_TRUE(all.contains("Restore the latest backup")) << all.toStdString();
    EXPECT_TRUE(item("startupErrorQuit")->isVisible());
}

// A page reads some of its words once, when it is made: a language change makes the shown page
// again, and the page beneath when it comes back into view.
TEST_F(RootViewTest, ALanguageChangeRemakesTheShownPageAndOneBeneathOnItsReturn) {
    std::vector<RouteEntry> entries;
    for (const char* name : {"home", "a", "b"}) {
        const QString file = support.file(QStringLiteral("%1.qml").arg(QLatin1String(name)));
        // An assignment in onCompleted is no binding, so built keeps the language the page was
        // made in and changes only if the page is made again.
        test::writeAll(file, QStringLiteral("import QtQuick\nItem { objectName: \"page-%1\"; property string built\n"
                                            "    Component.onCompleted: built = Lang.locale }\n")
                                 .arg(QLatin1String(name))
                                 .toUtf8());
        entries.push_back({QStringLiteral("/") + QLatin1String(name), QUrl::fromLocalFile(file), true, {}});
    }
    const RouteTable table(entries);
    User cashier;
    user = &cashier;
    router.setTable(&table);
    // Gives an empty string while the page is absent, so waitFor() can go on polling.
    const auto built = [&](const char* page) {
        QQuickItem* shown = item(page);
        return shown ? shown->property("built").toString() : QString();
    };
    router.push(QStringLiteral("/a"));
    router.push(QStringLiteral("/b"));
    ASSERT_TRUE(test::ViewKit::waitFor([&] { return built("page-b") == "en"; }));
    locale->setLocale(QStringLiteral("ar"));
    EXPECT_TRUE(test::ViewKit::waitFor([&] { return built("page-b") == "ar"; }));
    router.pop();
    // page-a was first made in "en" and lay under page-b during the change.
    EXPECT_TRUE(test::ViewKit::waitFor([&] { return built("page-a") == "ar"; }));
    // The local table goes at the end of this body, before the fixture's router, which must not
    // keep a pointer to it.
    router.setTable(&RouteTable::instance());
}

}  // namespace
}  // namespace korvi
