// The start-up screens in a real window: the frame's two forms, the device-mode choice by key
// and by click, the login's wrong and right passwords, and the splash opening the choice.
#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/startup/ceremony_frame.h"
#include "korvi_pos/screens/startup/splash_state.h"
#include "korvi_pos/screens/startup/startup_screens.h"
#include "korvi_shared/device/device_seeding.h"
#include "korvi_shared/device/device_helper.h"
#include "korvi_shared/sync/sync_service.h"
#include "korvi_pos/ui_kit/message_bar.h"
#include "korvi_shared/l10n/locale_controller.h"
#include "korvi_pos/shell/router.h"
#include "korvi_pos/ui_kit/kit_registration.h"
#include "korvi_pos/ui_kit/title_bar_session.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/device/user_helper.h"
#include "korvi_shared/utils/local_shared.h"
#include "tests/support/view_kit.h"
#include "tests/startup/startup_view_wiring.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace korvi::test {
namespace {

// Every test here runs once per language named in the instantiation at the end of the file, and
// GetParam() is that language. Members are built from top to bottom and destroyed in reverse, so
// provider and router go before the kit whose database, settings and locale the provider was
// given.
class StartupViewTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        wireStartupView(kit, provider, router);
    }
    // The title bar session is one instance shared by the whole process and was attached to this
    // test's provider and router. Both end with the test, so it is detached here, or the next test
    // would start with pointers to destroyed objects.
    void TearDown() override { TitleBarSession::instance().attach(nullptr, nullptr); }

    QQuickItem* open(const char* page) {
        return kit.load(QUrl(QStringLiteral("qrc:/korvi_pos/screens/startup/") + QString::fromLatin1(page)));
    }
    // An item that does not exist counts as not shown, the same as a hidden one.
    // EXPECT_FALSE(shown(...)) therefore also holds for a name that the loaded page never creates.
    bool shown(const char* name) {
        QQuickItem* i = kit.item(QString::fromLatin1(name));
        return i && i->isVisible();
    }
    // The ASSERT inside this helper leaves only the helper, not the test that called it. A failed
    // creation is reported, but the test's next steps still run.
    void addUser(const char* name, const char* username, const char* password) {
        User u;
        u.name = QString::fromUtf8(name);
        u.username = QString::fromUtf8(username);
        u.password = QString::fromUtf8(password);
        u.roles = {QStringLiteral("sell")};
        ASSERT_TRUE(kit.database().userHelper->createUser(u));
    }

    // The window is 1000 wide, above the 900 where the frame splits, so pages opened by a test
    // appear in the split form unless they set their own width.
    ViewKit kit{QString::fromLatin1(GetParam()), 1000, 800};
    AppProvider provider;
    // The router asks for the user through this function instead of holding one, so a login made
    // later in the test is seen at once. Null stands for nobody logged in.
    Router router{[this]() -> const User* { return provider.user() ? &*provider.user() : nullptr; }};
};

// The two widths lie on either side of the switch: 900 gives the side panel and the full step
// trail, 899 the band and the compact trail. The shop name is three spaces, so it is not empty and
// still must show no line in either form.
TEST_P(StartupViewTest, TheFrameSplitsFrom900WideAndHidesABlankShopName) {
    const struct {
        int width;
        const char* form;
    } cases[] = {{900, "ceremonyBrandPanel"}, {899, "ceremonyBrandBand"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(kit.loadQml(QByteArray("import Korvi.Startup\nimport \"qrc:/korvi_pos/screens/startup\"\n") +
                                "Item { CeremonyScaffold { objectName: \"frame\"; width: " + QByteArray::number(c.width) +
                                "; height: 700; shopName: \"   \"; terminalLabel: \"POS\"; step: 2; stepCount: 3 } }"));
        QQuickItem* root = kit.item("frame");
        ASSERT_TRUE(root);
        EXPECT_EQ(root->property("split").toBool(), c.width == 900);
        EXPECT_TRUE(shown(c.form)) << c.form;
        EXPECT_FALSE(shown("ceremonyShopLine"));
        EXPECT_FALSE(shown("ceremonyBandShopLine"));
        EXPECT_TRUE(shown(c.width == 900 ? "ceremonyStepTrail" : "ceremonyCompactTrail"));
        // Step 2 of 3 leaves the first pip done, the second current and the third still to do. The
        // state is part of each item's name, so finding the item proves the state.
        EXPECT_TRUE(kit.item("pip1_done") && kit.item("pip2_current") && kit.item("pip3_todo"));
    }
    // This looks at what the last pass of the loop loaded, the 899 wide form.
    QObject* label = kit.object("ceremonyTerminalLabel");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->property("text").toString(), kit.locale().s().deviceModePosTitle());  // the mode's name, not its code
}

TEST_P(StartupViewTest, EnterChoosesThePrimaryAndAClickTheTerminal) {
    ASSERT_TRUE(open("DeviceModeScreen.qml"));
    ASSERT_TRUE(shown("usualChoiceTag"));
    // One spy covers both choices, so its count adds up: 1 after the key, 2 after the click.
    QSignalSpy moves(&router, &Router::navigated);
    kit.key(Qt::Key_Return);
    EXPECT_EQ(provider.deviceMode(), std::optional<QString>(QStringLiteral("PRIMARY")));
    // The choice must reach the stored settings as well as the provider, under the key deviceMode.
    EXPECT_EQ(kit.settings().getString(QStringLiteral("deviceMode")), std::optional<QString>(QStringLiteral("PRIMARY")));
    EXPECT_EQ(moves.count(), 1);

    ASSERT_TRUE(open("DeviceModeScreen.qml"));
    ASSERT_TRUE(kit.click(QStringLiteral("modeOption_POS")));
    EXPECT_EQ(provider.deviceMode(), std::optional<QString>(QStringLiteral("POS")));
    EXPECT_EQ(moves.count(), 2);
}

TEST_P(StartupViewTest, TheLoginRefusesAWrongPasswordAndOpensHomeOnTheRightOne) {
    addUser("Admin", "admin", "807192");
    addUser("Sara", "sara", "Secret");
    router.replace(QStringLiteral("/login"));  // as the splash leaves it
    ASSERT_TRUE(open("LoginScreen.qml"));
    // The password field is polled for because it need not be there as soon as the page has
    // loaded.
    ASSERT_TRUE(ViewKit::waitFor([&] { return shown("loginPassword"); }));
    EXPECT_FALSE(shown("loginFilter"));
    EXPECT_FALSE(shown("ceremonyStepTrail"));  // the login is no numbered step

    // An empty field and a wrong password are told apart: this one shows the required hint and
    // must not show the error.
    kit.key(Qt::Key_Return);  // nothing typed
    EXPECT_TRUE(shown("loginRequired"));
    EXPECT_FALSE(shown("loginError"));

    ASSERT_TRUE(kit.click(QStringLiteral("loginUser_sara")));
    kit.item("loginPassword")->forceActiveFocus();
    // Only the case of the first letter differs from the stored password, so this also shows that
    // the comparison respects case.
    kit.type(QStringLiteral("secret"));
    kit.key(Qt::Key_Return);
    EXPECT_TRUE(shown("loginError"));
    // A refused password is wiped from the field. The next attempt types straight into it, without
    // clearing it or setting the focus again.
    EXPECT_TRUE(kit.item("loginPassword")->property("text").toString().isEmpty());
    EXPECT_FALSE(provider.user());

    // The spy starts after the refused attempt, so the single move counted below belongs to the
    // successful login.
    QSignalSpy moves(&router, &Router::navigated);
    kit.type(QStringLiteral("Secret"));
    ASSERT_TRUE(kit.click(QStringLiteral("loginSubmit")));
    ASSERT_TRUE(provider.user());
    EXPECT_EQ(provider.user()->username, "sara");
    EXPECT_TRUE(kit.database().session.has_value());  // a shift opened for her
    EXPECT_EQ(moves.count(), 1);
}

TEST_P(StartupViewTest, AFirstStartGoesFromTheSplashToTheDeviceChoice) {
    ASSERT_TRUE(open("SplashScreen.qml"));
    // The splash runs with its real waits here, hence the limit of 8 seconds. No device mode was
    // set, which is what leads to the choice.
    EXPECT_TRUE(ViewKit::waitFor([&] { return router.currentRoute() == QStringLiteral("/device-mode"); }, 8000));
}

TEST_P(StartupViewTest, TheLinkScreenShowsItsCodeAndQrAndSaysOfflineWithoutAChannel) {
    ASSERT_TRUE(open("ReconnectScreen.qml"));
    QObject* state = kit.object("reconnectState");
    ASSERT_TRUE(state);
    const QString code = state->property("code").toString();
    // Only the first eight characters are looked for, in upper case, and the text may hold more
    // around them.
    EXPECT_TRUE(kit.item("reconnectCode")->property("text").toString().contains(code.toUpper().left(8)));
    EXPECT_GT(kit.item("reconnectQr")->childItems().size(), 20);
    EXPECT_FALSE(state->property("online").toBool());
    EXPECT_TRUE(shown("ceremonyStepTrail"));  // 1000 wide: the split form
}

TEST_P(StartupViewTest, CopyingPutsTheValueOnTheClipboardAndSaysSoForTwoSeconds) {
    // The bar lives on this test's stack but is registered for the whole program, so it must be
    // unregistered before the test ends.
    MessageBarModel bar;
    setRootMessageBar(&bar);
    ASSERT_TRUE(open("ReconnectScreen.qml"));
    const QString code = kit.object("reconnectState")->property("code").toString();
    ASSERT_TRUE(kit.click(QStringLiteral("reconnectCopy")));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), code);  // lower case, with "-"
    EXPECT_TRUE(bar.isShown());
    EXPECT_EQ(bar.kind(), QStringLiteral("success"));
    EXPECT_EQ(bar.text(), kit.locale().s().copiedToClipboard(kit.locale().s().recoveryCode()));
    // The limit leaves 600 ms of slack over the two seconds. It bounds how late the bar may close,
    // not how early.
    EXPECT_TRUE(ViewKit::waitFor([&] { return !bar.isShown(); }, 2600));
    setRootMessageBar(nullptr);
    // Without build settings the support chips stay hidden, and so does their caption.
    provider.setDeviceMode(QStringLiteral("PRIMARY"));
    ASSERT_TRUE(open("LoginScreen.qml"));
    EXPECT_FALSE(shown("supportEmail"));
    EXPECT_FALSE(shown("supportPhone"));
    EXPECT_FALSE(shown("supportCaption"));
    // The device mode by its name in the interface's language, not its stored code.
    EXPECT_EQ(kit.item("ceremonyTerminalLabel")->property("text").toString(), kit.locale().s().deviceModePrimaryTitle());
}

// The program's splash over a seeded device: the chart's roots carry generated ids, and the
// splash still finds all five, starts the sync and opens the login without a download.
TEST_P(StartupViewTest, ALinkedPrimaryWithASeededChartGoesToTheLoginWithoutADownload) {
    Device device;
    device.shopName = QStringLiteral("Shop");
    ASSERT_TRUE(kit.database().deviceHelper->createDevice(device));
    kit.database().initDevice();
    ASSERT_TRUE(EnhancedSalesExtension::initDeviceData(kit.database()));
    provider.setDeviceMode(QStringLiteral("PRIMARY"));

    // The environment starts as the program's own, and only the three hooks below are replaced.
    // This has to happen before the splash receives it.
    SplashEnvironment env = SplashEnvironment::of(&provider, &router);
    int pulls = 0;
    env.pullAccounts = [&pulls]() -> QCoro::Task<void> {
        ++pulls;
        co_return;
    };
    QStringList routes;
    // Routes are written down instead of followed, so the router itself does not move.
    env.replaceWith = [&routes](const QString& r) { routes << r; };
    int syncs = 0;
    // The capture copies the program's own function before the assignment replaces it. Reading
    // env.beginAutoSync inside the body instead would not reach that original.
    env.beginAutoSync = [&syncs, begin = env.beginAutoSync] {
        ++syncs;
        begin();
    };
    SplashState splash;
    runSplashAtOnce(splash, env);
    EXPECT_EQ(routes, QStringList{"/login"});
    EXPECT_EQ(pulls, 0);
    EXPECT_EQ(syncs, 1);
    // The counting hook still calls the real start, so the sync is running and has to be stopped
    // before the fixture's database goes away.
    kit.database().syncService().stopAutoSync();
}

INSTANTIATE_TEST_SUITE_P(Languages, StartupViewTest, ::testing::Values("en", "ar"));

}  // namespace
}  // namespace korvi::test
