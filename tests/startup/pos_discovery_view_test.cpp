// The discovery screen in a real window: a primary found by the scan opens the pairing by Enter,
// a typed address is probed through the dialog, and the switch stores the primary mode.
#include "korvi_pos/providers/app_provider.h"
#include "korvi_shared/l10n/locale_controller.h"
#include "korvi_pos/screens/startup/pos_discovery_state.h"
#include "korvi_pos/screens/startup/startup_screens.h"
#include "korvi_pos/shell/router.h"
#include "korvi_pos/ui_kit/kit_registration.h"
#include "korvi_pos/ui_kit/title_bar_session.h"
#include "korvi_pos/services/lan/lan_http.h"
#include "korvi_shared/utils/local_shared.h"
#include "tests/support/view_kit.h"
#include "tests/startup/startup_view_wiring.h"

#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTcpServer>
#include <gtest/gtest.h>

namespace korvi::test {
namespace {

// Runs every test once per language, the parameter being the locale handed to the view kit. The
// screen makes its own state object, so the tests reach it by name and set up its discovery
// through a static hook. `primary` is declared first and so outlives the view that talks to it.
class PosDiscoveryViewTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        QTcpServer probe;
        probe.listen(QHostAddress(QHostAddress::LocalHost), 0);
        const quint16 port = probe.serverPort();
        probe.close();
        ASSERT_TRUE(primary.listen(QHostAddress(QStringLiteral("127.0.0.5")), port));
        // Must come before the load, which creates the state and starts its scan. The port is
        // captured by value because the hook is kept after SetUp() has returned.
        PosDiscoveryState::setDiscoverySetup([port](LanDiscoveryService& discovery) {
            discovery.setPort(port);
            discovery.setWifiAddressLookup([] { return QStringLiteral("127.0.0.37"); });
        });
        wireStartupView(kit, provider, router);
        // Starting as a POS makes the stored "PRIMARY" in the switch test a real change.
        provider.setDeviceMode(QStringLiteral("POS"));
        router.replace(QStringLiteral("/pos-discovery"));  // as the splash leaves it
        ASSERT_TRUE(kit.load(QUrl(QStringLiteral("qrc:/korvi_pos/screens/startup/PosDiscoveryScreen.qml"))));
        state = kit.object(QStringLiteral("posDiscoveryState"));
        // scanDone() dereferences this pointer without a check of its own.
        ASSERT_TRUE(state);
    }
    void TearDown() override {
        // The hook and the title bar session belong to the process, not the fixture. Left in
        // place, they would carry this test's setup into the next one.
        PosDiscoveryState::setDiscoverySetup(nullptr);
        TitleBarSession::instance().attach(nullptr, nullptr);
    }
    // A missing item counts as not shown, so a false result also comes from a misspelt name. Check
    // a new name with a positive test too.
    bool shown(const char* name) {
        QQuickItem* i = kit.item(QString::fromLatin1(name));
        return i && i->isVisible();
    }
    bool scanDone() {
        return ViewKit::waitFor([&] { return !state->property("scanning").toBool(); }, 10000);
    }

    // Gives the same health answer whatever the path.
    LanHttpServer primary{[](LanRequest) {
        return readyResponse(LanResponse::json({{"deviceType", "primary"}, {"companyName", "Al Noor"}, {"taxNo", "300"}}));
    }};
    ViewKit kit{QString::fromLatin1(GetParam()), 1000, 800};
    AppProvider provider;
    // Asks the provider at the time of each call, so a user who signs in later is seen; null
    // stands for nobody signed in.
    Router router{[this]() -> const User* { return provider.user() ? &*provider.user() : nullptr; }};
    QObject* state = nullptr;
};

TEST_P(PosDiscoveryViewTest, TheScannedPrimaryIsListedAndEnterOpensThePairing) {
    // No test starts the scan: the screen does so itself when it loads.
    EXPECT_TRUE(shown("posDiscoveryProgress"));
    ASSERT_TRUE(scanDone());
    EXPECT_FALSE(shown("posDiscoveryProgress"));
    ASSERT_TRUE(shown("primary_127.0.0.5"));
    EXPECT_FALSE(shown("posDiscoveryNone"));
    const QString label = kit.item(QStringLiteral("primaryLabel"))->property("text").toString();
    // The name sits between U+2068 and U+2069, a first-strong isolate, so a Latin name does not
    // disturb the order of the Arabic text around it.
    EXPECT_EQ(label, QStringLiteral("\u2068Al Noor\u2069") + kit.locale().s().posDiscoveryTaxLabel(QStringLiteral("300")));
    EXPECT_TRUE(kit.item(QStringLiteral("posDiscoveryStatus"))->property("text").toString().contains(QStringLiteral("127.0.0.37")));

    // Created after SetUp(), so the route set there isn't counted and the one move is the work of
    // Enter.
    QSignalSpy moves(&router, &Router::navigated);
    // Key presses go to the item with the focus, so the entry must have it first.
    kit.item(QStringLiteral("primary_127.0.0.5"))->forceActiveFocus();
    kit.key(Qt::Key_Return);
    EXPECT_EQ(moves.count(), 1);
    ASSERT_TRUE(PosDiscoveryState::chosenPrimary());
    EXPECT_EQ(PosDiscoveryState::chosenPrimary()->host, QStringLiteral("127.0.0.5"));
}

TEST_P(PosDiscoveryViewTest, ATypedAddressWithoutAPrimaryIsReportedInRed) {
    // With the scan over, the list holds its primary before the dialog is used, and the last check
    // can show that it is untouched.
    ASSERT_TRUE(scanDone());
    ASSERT_TRUE(kit.click(QStringLiteral("posDiscoveryManualIp")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return shown("posDiscoveryIpField"); }));
    // The field can be visible before it has the focus, and letters typed in between would be
    // lost.
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("posDiscoveryIpField"))->hasActiveFocus(); }));
    kit.type(QStringLiteral("127.0.0.12"));
    kit.key(Qt::Key_Return);
    ASSERT_TRUE(ViewKit::waitFor([&] { return shown("posDiscoveryNotFound"); }, 5000));
    // U+2066 starts a left-to-right isolate, which keeps the address in reading order inside an
    // Arabic sentence.
    EXPECT_EQ(kit.item(QStringLiteral("posDiscoveryNotFound"))->property("text").toString(),
              kit.locale().s().posDiscoveryNotFoundAt(QStringLiteral("\u2066127.0.0.12\u2069")));
    EXPECT_TRUE(shown("primary_127.0.0.5"));  // nothing else changed
}

TEST_P(PosDiscoveryViewTest, TheSwitchStoresThePrimaryModeAndOpensTheLink) {
    // Clicked without waiting for the scan, so the switch must work while one may still be
    // running.
    ASSERT_TRUE(kit.click(QStringLiteral("posDiscoverySwitchToPrimary")));
    EXPECT_EQ(kit.settings().getString(QStringLiteral("deviceMode")), std::optional<QString>(QStringLiteral("PRIMARY")));
    EXPECT_EQ(router.currentRoute(), QStringLiteral("/reconnect"));
}

INSTANTIATE_TEST_SUITE_P(Languages, PosDiscoveryViewTest, ::testing::Values("en", "ar"));

}  // namespace
}  // namespace korvi::test
