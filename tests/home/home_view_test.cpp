// The home page and the points-of-sale page in a real window, driven by clicks: tiles and
// shortcuts open their routes, the close-shift flow shows the report, the logout and the language
// pill work, and both pages load in Arabic and English without a QML warning.
#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/home/home_registration.h"
#include "korvi_pos/screens/home/session_close_service.h"
#include "korvi_pos/shell/router.h"
#include "korvi_pos/ui_kit/kit_registration.h"
#include "korvi_pos/ui_kit/title_bar_logic.h"
#include "korvi_pos/ui_kit/title_bar_session.h"
#include "korvi_shared/l10n/locale_controller.h"
#include "korvi_shared/l10n/lookup_s.h"
#include "korvi_shared/platform/app_support.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/sales/session_helper.h"
#include "korvi_shared/sync/installation_fence.h"
#include "korvi_shared/device/user_helper.h"
#include "korvi_shared/device/permissions.h"
#include "korvi_shared/alerts/alert_stack.h"
#include "tests/home/home_fixture.h"
#include "tests/support/view_kit.h"

#include <QFile>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QPdfWriter>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickView>
#include <gtest/gtest.h>

namespace korvi::test {
namespace {

// Each test runs once in English and once in Arabic, against a real window over its own database.
// SetUp wires the kit's database, settings and locale into an AppProvider and a Router, hands both
// to QML and to the title bar session, and replaces the shift report with a stub. A test then
// calls logIn, loads a page, clicks controls by name, and reads the outcome from the router, the
// provider, the database or an item's properties. Most updates arrive through the event loop, so
// such checks poll with waitFor.
class HomeViewTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        // Engine, types and context properties are all in place before a test loads a page,
        // because QML resolves imports and names while it creates the page.
        installUiKit(kit.view().engine());
        registerHomeTypes();
        provider.init(kit.database(), kit.settings(), &kit.locale());
        router.setTable(&routes);
        TitleBarSession::instance().attach(&provider, &router);
        kit.setContextProperty("appProvider", &provider);
        kit.setContextProperty("router", &router);
        // The name has to exist even without a centre: QML reports an undeclared name as a
        // ReferenceError, while a null value can simply be tested.
        kit.setContextProperty("alertCenter", nullptr);
        // The stub ignores the shift's data and writes one page to session.pdf, the same path the
        // close-shift test checks for existence and removal.
        SessionCloseService::setReportRenderer([](const QString&, const Device&, const DateTime&, const QByteArray&,
                                                  const SessionUtils&, const DateTime&, const std::vector<JournalEntry>&) {
            const QString path = platform::appSupportFile(QStringLiteral("session.pdf"));
            QPdfWriter writer(path);
            // Declared after the writer, so it is destroyed first; the PDF is complete by the time
            // the caller receives the path.
            QPainter painter(&writer);
            painter.drawText(100, 100, QStringLiteral("shift report"));
            return path;
        });
        Device device;
        device.uuid = QStringLiteral("dev");
        device.shopName = QStringLiteral("Shop");
        kit.database().deviceHelper->createDevice(device);
        kit.database().initDevice();
    }
    void TearDown() override {
        SessionCloseService::setReportRenderer({});
        // The session was given the addresses of two members of this fixture, so it is detached
        // before they are destroyed.
        TitleBarSession::instance().attach(nullptr, nullptr);
    }

    // Stores a user with exactly these roles, signs her in and puts the router on /home, the route
    // that later checks start from. It returns void because the ASSERT macros leave with a bare
    // return.
    void logIn(const QStringList& roles) {
        User u;
        u.name = QStringLiteral("Mona");
        u.username = QStringLiteral("mona");
        u.password = QStringLiteral("secret-1");
        u.roles = roles;
        const auto stored = kit.database().userHelper->createUser(u);
        ASSERT_TRUE(stored.has_value());
        provider.setUser(stored);
        // Signing in is expected to leave a shift open; several tests read its id straight
        // afterwards.
        ASSERT_TRUE(kit.database().session.has_value());
        router.push("/home");
    }
    QQuickItem* loadHome() { return kit.load(QUrl(QStringLiteral("qrc:/korvi_pos/screens/home/HomeScreen.qml"))); }
    // A missing item gives an empty string, so this can be polled while the page is still creating
    // its items.
    QString text(const QString& name) { return kit.item(name) ? kit.item(name)->property("text").toString() : QString(); }
    // The empty filter counts finished and open shifts alike: 1 after a login, 2 once a shift has
    // been closed and the next one started.
    std::size_t shifts() { return kit.database().sessionHelper->findSessions(Json::object()).size(); }

    // Members are destroyed from the bottom up: the router goes before the provider and the route
    // table it refers to, and the provider before the kit whose database and settings it was
    // given.
    ViewKit kit{QString::fromLatin1(GetParam()), 1400, 1300};
    RouteTable routes = everyRouteHasAPage();
    AppProvider provider;
    // The user is looked up when the router asks, not stored in it, because tests sign users in
    // and out after it is built. Null means nobody is signed in.
    Router router{[this]() -> const User* { return provider.user() ? &*provider.user() : nullptr; }};
};

TEST_P(HomeViewTest, TilesAndShortcutsOpenTheirRoutes) {
    logIn(canonicalRoleNames());
    const std::string now = DateTime::now().toIso();
    // One sale with status open is what the parked row counts, hence the "1" below. It is stored
    // before the page loads, so the first count already finds it.
    kit.database().database().execute(
        "INSERT INTO sales (id, invoiceNo, type, status, total, createdAt, lastModified) VALUES ('held', '1', 'Cash', 'open', 5, ?, ?)",
        Json::array({now, now}));
    ASSERT_TRUE(loadHome());
    // Counted on a worker: the home is drawn first, the count follows.
    ASSERT_TRUE(ViewKit::waitFor([&] { return text("attentionCount_parked") == "1"; }));
    ASSERT_TRUE(kit.click("attention_parked"));
    EXPECT_EQ(router.currentRoute(), "/sell");
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item("tile_products") != nullptr; }));
    EXPECT_EQ(text("shiftStatus"), kit.locale().s().onShift());
    EXPECT_EQ(text("homeUserName"), "Mona");
    const struct {
        const char* control;
        const char* route;
    } paths[] = {{"tile_products", "/products"}, {"tile_settings", "/settings"}, {"tile_sales", "/sales"}, {"newSaleCard", "/sell"},
                 {"buyCard", "/buy"}, {"bondCard", "/bond"}};
    // The window keeps showing the home whatever the router says, so each click finds its control
    // although the previous one has already changed the route.
    for (const auto& p : paths) {
        ASSERT_TRUE(kit.click(p.control));
        EXPECT_EQ(router.currentRoute(), p.route) << p.control;
    }
}

TEST_P(HomeViewTest, TheKeyboardReachesTheShortcutsAndTiles) {
    logIn({"sell", "buy", "sales"});
    ASSERT_TRUE(loadHome());
    // Nothing is clicked first: the page itself gives the new sale card the focus, and the Tab
    // order below is walked from there.
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item("newSaleCard")->hasActiveFocus(); }));
    // Return, Space and the keypad's Enter must each open a control; every one of them is tried on
    // a different control.
    kit.key(Qt::Key_Return);
    EXPECT_EQ(router.currentRoute(), "/sell");
    kit.key(Qt::Key_Tab);
    EXPECT_TRUE(kit.item("buyCard")->hasActiveFocus());
    kit.key(Qt::Key_Space);
    EXPECT_EQ(router.currentRoute(), "/buy");
    // The voucher card is disabled for this user: Tab goes on to the first tile it may open.
    kit.key(Qt::Key_Tab);
    EXPECT_TRUE(kit.item("tile_sales")->hasActiveFocus());
    kit.key(Qt::Key_Enter);
    EXPECT_EQ(router.currentRoute(), "/sales");
}

TEST_P(HomeViewTest, DisabledTilesAndShortcutsOpenNothing) {
    auto alerts = std::make_shared<AlertCapture>();
    // The capture replaces the shared alert stack for this test and is taken out again below, so
    // later tests do not write into it.
    AlertStack::install(alerts);
    logIn({"sales"});
    ASSERT_TRUE(loadHome());
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item("tile_products") != nullptr; }));
    // All three clicks must leave the route on /home, but together they raise a single alert: the
    // tile explains itself, the two shortcuts stay silent.
    for (const char* control : {"tile_products", "newSaleCard", "bondCard"}) {
        kit.click(control);
        EXPECT_EQ(router.currentRoute(), "/home") << control;
    }
    // The locked tile says why it stays shut.
    ASSERT_EQ(alerts->shown.size(), 1u);
    EXPECT_TRUE(alerts->errors.front());
    // The alert's title is the module's name, so the expected message is built from it in the
    // language under test.
    EXPECT_EQ(alerts->shown.front().message,
              lookupS(QString::fromLatin1(GetParam())).moduleNotPermitted(alerts->shown.front().title));
    AlertStack::install(nullptr);
    // The button needs the closeSession role, which this user does not hold.
    EXPECT_FALSE(kit.item("closeShiftButton")->isVisible());
    // The counter-check: on the same page, the tile whose role the user does hold still opens.
    kit.click("tile_sales");
    EXPECT_EQ(router.currentRoute(), "/sales");
}

TEST_P(HomeViewTest, CloseShiftShowsTheReportAndItsButtonStartsTheNextShift) {
    logIn({"closeSession"});
    // Copied now, because confirming the close replaces the current session.
    const QString first = *kit.database().session->id;
    ASSERT_TRUE(loadHome());
    ASSERT_TRUE(kit.click("closeShiftButton"));
    QObject* viewer = kit.object("shiftReportViewer");
    ASSERT_TRUE(viewer);
    ASSERT_TRUE(ViewKit::waitFor([&] { return viewer->property("opened").toBool() && kit.item("viewerCancel"); }));
    EXPECT_FALSE(kit.item("closeShiftButton")->isVisible());
    const QString report = platform::appSupportFile(QStringLiteral("session.pdf"));
    EXPECT_TRUE(QFile::exists(report));
    kit.click("viewerCancel");
    // The button's return marks the end of the cancelled flow; only then are the shift's id and
    // the number of shifts compared.
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item("closeShiftButton")->isVisible(); }));
    EXPECT_EQ(*kit.database().session->id, first);
    EXPECT_EQ(shifts(), 1u);
    EXPECT_FALSE(QFile::exists(report));  // a cancelled close leaves no report behind

    kit.click("closeShiftButton");
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item("viewerPrint") && kit.item("viewerPrint")->isVisible(); }));
    EXPECT_TRUE(text("viewerPrint").contains(kit.locale().s().closeSession()));
    kit.click("viewerPrint");
    // One finished shift plus the one started in its place makes two, and the current id changes
    // with it.
    ASSERT_TRUE(ViewKit::waitFor([&] { return shifts() == 2u; }));
    EXPECT_NE(*kit.database().session->id, first);
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item("closeShiftButton")->isVisible(); }));
    EXPECT_TRUE(ViewKit::waitFor([&] { return !QFile::exists(report); }));  // nor a printed one
}

TEST_P(HomeViewTest, LogoutReturnsToTheStartWithTheShiftOpenAndTheBellOpensItsPanel) {
    logIn({"sell"});
    // Logging out is not closing: at the end the same shift must still be current and have no
    // finish time.
    const QString shift = *kit.database().session->id;
    ASSERT_TRUE(loadHome());
    // The caption's own bell sits in its hidden info strip: this is the top bar's.
    auto* bell = qobject_cast<QQuickItem*>(findObject(kit.item("homeBell"), "bellButton"));
    auto* panel = findObject(kit.item("homeBell"), "bellPanel");
    ASSERT_TRUE(bell && panel);
    kit.click(bell);
    ASSERT_TRUE(ViewKit::waitFor([&] { return panel->property("opened").toBool(); }));
    kit.click(bell);
    // Waits until the panel is no longer visible, so that it is out of the way of the logout
    // click.
    ASSERT_TRUE(ViewKit::waitFor([&] { return !panel->property("visible").toBool(); }));

    kit.click("homeLogout");
    QObject* dialog = kit.object("homeLogoutDialog");
    ASSERT_TRUE(dialog);
    auto* yes = qobject_cast<QQuickItem*>(findObject(dialog, "logoutYes"));
    // The button may be null, since qobject_cast passes null through. The lambda tests it before
    // use, so a missing button fails the wait instead of crashing.
    ASSERT_TRUE(ViewKit::waitFor([&] { return dialog->property("opened").toBool() && yes && yes->isVisible(); }));
    kit.click(yes);
    ASSERT_TRUE(ViewKit::waitFor([&] { return router.currentRoute() == "/"; }));
    EXPECT_FALSE(provider.user().has_value());
    ASSERT_TRUE(kit.database().session.has_value());
    EXPECT_EQ(*kit.database().session->id, shift);
    EXPECT_FALSE(kit.database().session->finished.has_value());
}

TEST_P(HomeViewTest, TheLanguagePillSwitchesTheLanguage) {
    logIn(canonicalRoleNames());
    ASSERT_TRUE(loadHome());
    kit.click("localePill");
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item("locale_en") && kit.item("locale_en")->isVisible(); }));
    // The suite starts in either language, so the other one is chosen. In the "en" run wasEnglish
    // is true, locale_ar is clicked and the Arabic title is expected.
    const bool wasEnglish = kit.locale().locale() == "en";
    kit.click(wasEnglish ? "locale_ar" : "locale_en");
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.locale().locale() == (wasEnglish ? "ar" : "en"); }));
    QQuickItem* users = kit.item("tile_users");
    ASSERT_TRUE(users);
    // The titles are spelled out here, so the check does not lean on the same lookup that the
    // page's texts come from.
    EXPECT_EQ(users->property("module").toMap().value("title").toString(),
              wasEnglish ? QStringLiteral("إدارة المستخدمين") : QStringLiteral("Manage Users"));
}

TEST_P(HomeViewTest, PointsOfSalesIsATitledEmptyPageAndBackReturns) {
    logIn({"sell"});
    // Pushed on top of the /home that logIn left, which gives the back button a route to return
    // to. The window does not follow the router, so the page is loaded by hand.
    router.push("/pointsOfSales");
    ASSERT_TRUE(kit.load(QUrl(QStringLiteral("qrc:/korvi_pos/screens/points_of_sales/PointsOfSalesScreen.qml"))));
    EXPECT_EQ(text("pageTitle"), kit.locale().s().pointsOfSales());
    ASSERT_TRUE(kit.click("backButton"));
    EXPECT_EQ(router.currentRoute(), "/home");
}

// A user holding "sell" alone is named a user, not the administrator, and sees no figure of the
// back office; one holding every role is the administrator and sees them all.
TEST_P(HomeViewTest, TheRoleLabelAndTodaysFiguresFollowWhatTheUserHolds) {
    const S texts = lookupS(QString::fromLatin1(GetParam()));
    logIn({"sell"});
    ASSERT_TRUE(loadHome());
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item("homeUserRole") != nullptr; }));
    EXPECT_EQ(text("homeUserRole"), texts.roleUser());
    QObject* home = kit.object("homeState");
    ASSERT_TRUE(home);
    EXPECT_TRUE(home->property("showsSales").toBool());
    // The flags are checked as well as the texts, because a dash also stands for a figure that is
    // still being read.
    EXPECT_FALSE(home->property("showsPurchases").toBool());
    EXPECT_FALSE(home->property("showsEntries").toBool());
    EXPECT_EQ(text("todayPurchasesValue"), QStringLiteral("\u2014"));
    EXPECT_EQ(text("todayEntriesValue"), QStringLiteral("\u2014"));

    User admin;
    admin.name = QStringLiteral("Owner");
    admin.username = QStringLiteral("owner");
    admin.password = QStringLiteral("secret-2");
    admin.roles = canonicalRoleNames();
    // The user changes while the page stays loaded: the label and the figures have to follow
    // without a reload.
    provider.setUser(kit.database().userHelper->createUser(admin));
    ASSERT_TRUE(ViewKit::waitFor([&] { return text("homeUserRole") == texts.roleAdministrator(); }));
    EXPECT_TRUE(home->property("showsPurchases").toBool());
    EXPECT_TRUE(home->property("showsEntries").toBool());
    ASSERT_TRUE(ViewKit::waitFor([&] { return text("todayEntriesValue") != QStringLiteral("\u2014"); }));
    // Checked last, so it covers the page under both users and the switch between them.
    EXPECT_TRUE(kit.warnings().isEmpty()) << kit.warnings().join('\n').toStdString();
}

// The home is hidden while a page is pushed over it, and its timers stop meanwhile: when it shows
// again the clock and the shift's elapsed time are brought up to date at once, instead of waiting
// out a whole period from there (a cashier who came back within the minute never saw it move).
TEST_P(HomeViewTest, TheClockAndTheShiftAreCurrentAsSoonAsTheHomeShowsAgain) {
    logIn(canonicalRoleNames());
    QQuickItem* home = loadHome();
    ASSERT_TRUE(home);
    QQuickItem* clock = kit.item("homeClock");
    QQuickItem* band = kit.item("shiftBand");
    ASSERT_TRUE(clock && band);
    // The state object is taken from the band's own property, so the spy listens to the very
    // object the band draws from.
    auto* state = qvariant_cast<QObject*>(band->property("home"));
    ASSERT_TRUE(state);

    home->setVisible(false);  // a page pushed over the home
    QTest::qWait(50);
    clock->setProperty("text", QStringLiteral("stale"));  // the minute it was drawn
    // The string form of the signal is used because the object is held as a plain QObject pointer.
    QSignalSpy redrawn(state, SIGNAL(shiftChanged()));
    // Read before and after the page shows, so a minute that turns in between does not fail the
    // test: with 10:59 before and 11:00 after, either text is accepted.
    const QString before = TitleBarLogic::clockNow();
    home->setVisible(true);  // popped: the home shows again
    // One pass over the pending events and no waiting, so a periodic tick cannot pass for the
    // immediate update.
    QCoreApplication::processEvents();
    const QString shown = clock->property("text").toString();
    EXPECT_TRUE(shown == before || shown == TitleBarLogic::clockNow()) << shown.toStdString();
    EXPECT_GE(redrawn.count(), 1) << "the elapsed time waits for the next 30 s tick";
}

TEST_P(HomeViewTest, AReplacedInstallationSaysSoAboveTheShift) {
    logIn({"sell"});
    // A single change waits in the queue, and the message is expected to contain that number. Both
    // the row and the replaced mark are stored before the page loads.
    kit.database().database().execute("INSERT INTO sync_queue (tableName, recordId, operation, createdAt) VALUES ('sales', 's-1', 'CREATE', '2026-12-28T10:00:00.000')");
    InstallationFence::markReplaced(kit.database().database(), QStringLiteral("2026-12-28T10:00:00.000Z"));
    QQuickItem* home = loadHome();
    ASSERT_TRUE(home);
    ASSERT_TRUE(kit.item("replacedBand"));
    EXPECT_TRUE(kit.item("replacedBand")->isVisible());
    EXPECT_EQ(text("replacedTitle"), kit.locale().s().installationReplacedTitle());
    EXPECT_TRUE(text("replacedMessage").contains(QStringLiteral("1"))) << text("replacedMessage").toStdString();
    // The shift band stands below it.
    EXPECT_GE(kit.item("shiftBand")->y(), kit.item("replacedBand")->height());
}

// Each value reaches the tests through GetParam, which sets the kit's language and the expected
// texts.
INSTANTIATE_TEST_SUITE_P(Languages, HomeViewTest, ::testing::Values("en", "ar"));

}  // namespace
}  // namespace korvi::test

