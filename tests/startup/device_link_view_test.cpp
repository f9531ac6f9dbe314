// The link screen and the recovery in a real window against the local cloud: the code typed into
// the cloud's link page links the device and opens the recovery; a failed download shows its
// details and Retry, and Retry finishes the recovery and opens the login.
#include "korvi_pos/providers/app_provider.h"
#include "korvi_shared/ledger/account.h"
#include "korvi_pos/screens/startup/splash_state.h"
#include "korvi_pos/shell/router.h"
#include "korvi_pos/ui_kit/title_bar_session.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/ledger/account_helper.h"
#include "korvi_shared/device/device_helper.h"
#include "korvi_shared/device/user_helper.h"
#include "korvi_shared/sync/socket_io_client.h"
#include "korvi_shared/sync/sync_service.h"
#include "tests/startup/startup_view_wiring.h"
#include "tests/support/view_kit.h"
#include "tests/sync/push_peer.h"

#include <QQuickItem>
#include <gtest/gtest.h>

namespace korvi::test {
namespace {

// The parameter is the language of the window. SetUp() does the wiring only; a test first prepares
// the device row and the cloud's answers and then opens its page, since the page acts on what it
// finds.
class DeviceLinkView : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        wireStartupView(kit, provider, router);
        // A fatal failure here keeps the test body from running, so no test waits for a cloud that
        // is not there.
        ASSERT_TRUE(peer.isUp()) << "the local cloud did not start (node missing?)";
        // Set before a test calls initDevice(), which opens sockets to this address.
        sync().setCloudAddress(peer.url());
        provider.setDeviceMode(QStringLiteral("PRIMARY"));
    }
    // Sync and sockets are stopped while the cloud and the window still exist, as the members are
    // destroyed after this. The title bar session outlives the test, so it must let go of the
    // objects it was attached to.
    void TearDown() override {
        sync().stopAutoSync();
        sync().closeSockets();
        TitleBarSession::instance().attach(nullptr, nullptr);
    }
    SyncService& sync() { return kit.database().syncService(); }
    QQuickItem* open(const char* page) {
        return kit.load(QUrl(QStringLiteral("qrc:/korvi_pos/screens/startup/") + QString::fromLatin1(page)));
    }
    // False both for an item that is hidden and for one that does not exist.
    bool shown(const char* name) {
        QQuickItem* i = kit.item(QString::fromLatin1(name));
        return i && i->isVisible();
    }

    // Members are destroyed in reverse order: the cloud goes first and the window with its
    // database last. The router's callback reads the provider, which is therefore declared before
    // it.
    ViewKit kit{QString::fromLatin1(GetParam()), 1000, 800};
    AppProvider provider;
    Router router{[this]() -> const User* { return provider.user() ? &*provider.user() : nullptr; }};
    CloudPeer peer;
};

TEST_P(DeviceLinkView, TheCodeTypedIntoTheCloudsPageLinksTheDeviceAndOpensTheRecovery) {
    kit.database().initDevice();  // no device row: the recovery socket opens
    ASSERT_TRUE(sync().recoverySocket());
    // The page is opened with the socket already connected, so its state must report online at
    // once.
    ASSERT_TRUE(waitUntil([&] { return sync().recoverySocket()->connected(); }));
    ASSERT_TRUE(open("ReconnectScreen.qml"));
    QObject* state = kit.object("reconnectState");
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->property("online").toBool());
    const QString code = state->property("code").toString();

    // An answer for another code is not this screen's.
    int status = 0;
    postLinkForm(peer.url(), {{"code", "00000000-0000-4000-8000-000000000000"}, {"shopName", "Other"}, {"taxNo", "300000000000003"}}, &status);
    // Nothing should happen, which cannot be waited for; 300 ms gives a wrongly accepted answer
    // time to show.
    spinFor(300);
    EXPECT_FALSE(kit.database().device);

    kit.setLanguage(GetParam() == QStringLiteral("en") ? "ar" : "en");  // a rebuild: same code, no second handler
    EXPECT_EQ(state->property("code").toString(), code);
    const QString page = postLinkForm(peer.url(), {{"code", code}, {"shopName", "Rose Shop"}, {"taxNo", "300000000000003"}}, &status);
    EXPECT_EQ(status, 200) << page.toStdString();
    ASSERT_TRUE(ViewKit::waitFor([&] { return router.currentRoute() == QStringLiteral("/recovery"); }, 10000));
    ASSERT_TRUE(kit.database().device);
    EXPECT_EQ(kit.database().device->shopName, "Rose Shop");
}

TEST_P(DeviceLinkView, RetryAfterAFailedDownloadFinishesTheRecoveryAndOpensTheLogin) {
    Device device;
    device.shopName = QStringLiteral("Shop");
    ASSERT_TRUE(kit.database().deviceHelper->createDevice(device));
    kit.database().initDevice();
    // One download makes three tries, so the three 503 answers are used up by the first run and
    // Retry meets a working cloud.
    peer.script({{"method", "GET"}, {"path", "/sync/users"}, {"status", 503}, {"body", "busy"}, {"times", 3}});

    ASSERT_TRUE(open("DeviceRecoveryScreen.qml"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return shown("recoveryRetry"); }, 30000));
    const QString title = kit.item("recoveryStep")->property("text").toString();
    // Compared with the text of the window's own language, so the check holds for both parameters.
    EXPECT_EQ(title, kit.locale().s().recoveryMissingData(QStringLiteral("users"))) << title.toStdString();
    EXPECT_FALSE(shown("recoveryDetails"));
    ASSERT_TRUE(kit.click(QStringLiteral("recoveryDetailsToggle")));
    ASSERT_TRUE(shown("recoveryDetails"));
    EXPECT_TRUE(kit.item("recoveryDetails")->property("text").toString().contains("users: Bad response from the cloud"));

    ASSERT_TRUE(kit.click(QStringLiteral("recoveryRetry")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return router.currentRoute() == QStringLiteral("/login"); }, 30000));
    EXPECT_FALSE(shown("recoveryRetry"));
    // The two invisible characters are Unicode's left-to-right isolate and its end, which keep
    // "100%" in order inside right-to-left text.
    EXPECT_EQ(kit.item("recoveryPercent")->property("text").toString(), QStringLiteral("\u2066100%\u2069"));
    // The cloud was given no users, so the one found here was created by the recovery itself.
    ASSERT_EQ(kit.database().userHelper->findUsers().size(), 1u);
    EXPECT_EQ(sync().recoveryDepth, 0);
}

TEST_P(DeviceLinkView, TheCloseButtonStopsTheRecoveryAndBringsBackTheLinkScreen) {
    Device device;
    device.shopName = QStringLiteral("Shop");
    ASSERT_TRUE(kit.database().deviceHelper->createDevice(device));
    kit.database().initDevice();
    // Holds the users download open for 600 ms, so the click on the close button falls in the
    // middle of it.
    peer.script({{"method", "GET"}, {"path", "/sync/users"}, {"delayMs", 600}});
    router.replace(QStringLiteral("/recovery"));  // as the link screen leaves it
    ASSERT_TRUE(open("DeviceRecoveryScreen.qml"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return sync().recoveryDepth > 0; }));
    ASSERT_TRUE(kit.click(QStringLiteral("closeButton")));
    // The route changes with the click itself, while the upload hold goes only when the recovery
    // has wound down, hence the wait on the next line.
    EXPECT_EQ(router.currentRoute(), QStringLiteral("/reconnect"));
    EXPECT_TRUE(ViewKit::waitFor([&] { return sync().recoveryDepth == 0; }));
    // A recovery that ran on would open the login in this time.
    spinFor(300);
    EXPECT_EQ(router.currentRoute(), QStringLiteral("/reconnect"));  // no login afterwards
}

// The splash of a linked primary whose chart lacks its roots downloads the accounts and the
// cached chart follows.
TEST_P(DeviceLinkView, TheSplashDownloadsAMissingChartFromTheCloud) {
    Device device;
    device.shopName = QStringLiteral("Shop");
    ASSERT_TRUE(kit.database().deviceHelper->createDevice(device));
    kit.database().initDevice();
    // Five roots are all the cloud has. The local chart is empty, as no default chart was seeded
    // here.
    Json roots = Json::array();
    for (const char* no : {"1", "2", "3", "4", "5"}) {
        Account root;
        root.id = QStringLiteral("root-") + QString::fromLatin1(no);
        root.accountNo = root.name = QString::fromLatin1(no);
        root.type = QStringLiteral("debtor");
        root.subType = QStringLiteral("budget");
        roots.push_back(root.toServerCreate());
    }
    seedCloudTable(peer, "accounts", roots);

    // Takes the real environment and replaces two answers; routes are recorded instead of
    // followed.
    SplashEnvironment env = SplashEnvironment::of(&provider, &router);
    QStringList routes;
    env.replaceWith = [&routes](const QString& r) { routes << r; };
    env.hasUsers = [] { return true; };  // a shop that has its users: the chart is what it lacks
    SplashState splash;
    runSplashAtOnce(splash, env);
    ASSERT_TRUE(ViewKit::waitFor([&] { return !routes.isEmpty(); }, 15000));
    // The full list is compared, so a second navigation would fail the test too.
    EXPECT_EQ(routes, QStringList{"/login"});
    EXPECT_EQ(kit.database().accountHelper->countRoots(), 5);
    // Exactly the downloaded five: the splash did not fill the gap with the default chart.
    EXPECT_EQ(kit.database().accounts.size(), 5u);
}

INSTANTIATE_TEST_SUITE_P(Languages, DeviceLinkView, ::testing::Values("en", "ar"));

}  // namespace
}  // namespace korvi::test
