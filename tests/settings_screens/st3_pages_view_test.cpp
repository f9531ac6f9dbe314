// The POS server, sync, cost accounting and advanced tabs and the waiter server screen in a real
// window, in Arabic and English, driven by clicks and keys; the LAN servers listen on 127.0.0.1.
#include "korvi_shared/sync/refused_records.h"
#include "korvi_pos/screens/settings/pos_server_settings_state.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/device/pos_terminal_helper.h"
#include "korvi_shared/database/migrations/heal_marker.h"
#include "korvi_shared/utils/local_shared.h"
#include "tests/settings_screens/settings_window.h"
#include "tests/settings_screens/st3_fixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace korvi::test {
namespace {

// Each test drives one page the way a user would: it opens a tab or route, waits with
// ViewKit::waitFor until named items are shown, clicks them by object name, then compares their
// text with the strings from s(). The result is also read back from the database, settings, router
// or server, so a page that only looks right still fails. The constructor passes the language
// parameter to the window, and the servers a test may have started are stopped in the destructor.
class DevicePagesViewTest : public SettingsWindow, public ::testing::TestWithParam<const char*> {
protected:
    DevicePagesViewTest() : SettingsWindow(GetParam()) {}
    // The page state lives in the base class's kit, which outlives lan, so its pointer must be
    // cleared before lan goes away. Tests that never open the POS server tab have no such object;
    // the cast then gives null and the step is skipped.
    ~DevicePagesViewTest() override {
        if (auto* pos = qobject_cast<PosServerSettingsState*>(kit.object(QStringLiteral("posServerState")))) pos->setServer(nullptr);
        lan.stop();
        provider.waiterServer().stop();
    }
    QString textOf(const QString& name) { return kit.item(name) ? kit.item(name)->property("text").toString() : QStringLiteral("<none>"); }
    QString barText() { return bar.property("text").toString(); }
    void expectNoWarnings() { EXPECT_TRUE(kit.warnings().isEmpty()) << kit.warnings().join('\n').toStdString(); }

    PrimaryServerService lan;
};

TEST_P(DevicePagesViewTest, PosServerSwitchesOnAndRevokesATerminal) {
    provider.setDeviceMode(QStringLiteral("PRIMARY"));
    wireLanServer(provider, lan);
    // Registered before the tab opens, so the list has one row and its items carry the suffix _0.
    kit.database().posTerminalHelper->registerTerminal(QStringLiteral("t-1"), QStringLiteral("Till 1"));
    logIn(canonicalRoleNames());
    ASSERT_TRUE(load());
    ASSERT_TRUE(openTab(s().posServer()));
    ASSERT_TRUE(ViewKit::waitFor([&] { return shown("posServerSwitch") && shown("revoke_0"); }));
    auto* pos = qobject_cast<PosServerSettingsState*>(kit.object("posServerState"));
    ASSERT_NE(pos, nullptr);
    // The state object can be found only once the tab is open, so the server is handed over here.
    // The lookup that finds no address makes the text independent of the machine's network.
    pos->setServer(&lan);
    pos->setLocalIpLookup([] { return std::optional<QString>(); });
    EXPECT_EQ(textOf("posToggleDesc"), s().posServerToggleDesc(4242));
    EXPECT_EQ(textOf("posStatusTitle"), s().posServerStopped());

    // The setting was never written (on) but the server is stopped: the switch says stopped, as
    // the card does, and one tap starts it.
    ASSERT_FALSE(kit.item("posServerSwitch")->property("checked").toBool());
    ASSERT_TRUE(kit.click("posServerSwitch"));  // on
    // Running alone is not enough: the checks below read the page once without waiting, so the
    // state must have finished its work too.
    ASSERT_TRUE(ViewKit::waitFor([&] { return lan.isRunning() && !pos->busy(); }));
    EXPECT_TRUE(kit.item("posServerSwitch")->property("checked").toBool());
    ASSERT_TRUE(kit.click("refreshIp"));
    EXPECT_EQ(textOf("posStatusTitle"), s().posServerRunning());
    // With no address the line falls back to dots: port 50000 would read "...:50000". The port is
    // dereferenced, so this must come after the wait for a running server.
    EXPECT_EQ(textOf("posStatusLine"), s().posServerListeningOn(QStringLiteral("...:%1").arg(*lan.port())));

    EXPECT_EQ(textOf("terminalDetail_0"), s().posTerminalNeverConnected());
    // Cancelling comes first, to show that opening the dialog writes nothing: revokedAt is still
    // empty when the second attempt begins.
    ASSERT_TRUE(kit.click("revoke_0"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return shown("confirmDeleteCancel"); }));
    ASSERT_TRUE(kit.click("confirmDeleteCancel"));
    EXPECT_FALSE(kit.database().posTerminalHelper->findAllTerminals()[0].revokedAt);
    ASSERT_TRUE(kit.click("revoke_0"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return shown("confirmDeleteYes"); }));
    ASSERT_TRUE(kit.click("confirmDeleteYes"));
    // Formatting the string with an empty date leaves its fixed opening words, so the comparison
    // ignores the time of revocation. This needs the date to come last in both translations.
    ASSERT_TRUE(ViewKit::waitFor([&] { return textOf("terminalDetail_0").startsWith(s().posTerminalRevokedAt(QString())); }));
    EXPECT_TRUE(kit.database().posTerminalHelper->findAllTerminals()[0].revokedAt);
    // The revoked terminal keeps its row and detail text but loses the button.
    EXPECT_FALSE(shown("revoke_0"));
    expectNoWarnings();
}

TEST_P(DevicePagesViewTest, ThePosServerPageOpensTheWaiterServerScreen) {
    provider.setDeviceMode(QStringLiteral("PRIMARY"));
    logIn(canonicalRoleNames());
    ASSERT_TRUE(load());
    ASSERT_TRUE(openTab(s().posServer()));
    ASSERT_TRUE(ViewKit::waitFor([&] { return shown("openWaiterServer"); }));
    ASSERT_TRUE(kit.click("openWaiterServer"));
    EXPECT_EQ(router.currentRoute(), QStringLiteral("/waiterServer"));
    expectNoWarnings();
}

TEST_P(DevicePagesViewTest, WaiterServerStartsCopiesAndStops) {
    const quint16 port = loopbackWaiter(provider);
    logIn(canonicalRoleNames());
    // The page is loaded straight from its route, without the settings tabs. The user is
    // dereferenced here, so logIn must come first.
    ASSERT_TRUE(kit.load(routes.pageFor(QStringLiteral("/waiterServer"), &*provider.user())));
    ASSERT_TRUE(ViewKit::waitFor([&] { return shown("waiterSwitch") && shown("waiterStopped"); }));
    ASSERT_TRUE(kit.click("waiterSwitch"));
    const QString url = QStringLiteral("http://127.0.0.1:%1").arg(port);
    ASSERT_TRUE(ViewKit::waitFor([&] { return shown("waiterAddressBox") && textOf("waiterAddress") == url; }));
    EXPECT_FALSE(shown("waiterStopped"));
    EXPECT_FALSE(shown("waiterError"));
    ASSERT_TRUE(kit.click("copyWaiterAddress"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), url);
    EXPECT_EQ(barText(), s().copyToClipboard());
    ASSERT_TRUE(kit.click("waiterSwitch"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return shown("waiterStopped"); }));
    EXPECT_FALSE(provider.waiterServer().isRunning());
    expectNoWarnings();
}

TEST_P(DevicePagesViewTest, SyncNowKeepsTheLastSync) {
    logIn(canonicalRoleNames());
    ASSERT_TRUE(load());
    // Empties the queue so that the pending and failed counts checked at the end can be exactly 0,
    // whatever the setup had queued.
    kit.database().database().execute("DELETE FROM sync_queue");
    // A record the ledger refused is listed with its reason.
    RefusedRecords::keep(kit.database().database(),
                         {QStringLiteral("act-9"), QStringLiteral("journal_entry"), QStringLiteral("new"), QStringLiteral("je-9"),
                          QStringLiteral("JournalEntry posts to the group account 41"), DateTime::now()},
                         Json::object());
    ASSERT_TRUE(openTab(s().syncStatus()));
    ASSERT_TRUE(ViewKit::waitFor([&] { return shown("syncNow"); }));
    ASSERT_TRUE(ViewKit::waitFor([&] { return shown("refusedRow"); }));
    // The refused record is counted apart from the queue: this shows 1 while the failed count
    // below stays 0.
    EXPECT_EQ(textOf("refusedValue"), QStringLiteral("1"));
    EXPECT_EQ(textOf("lastSyncValue"), s().neverSynced());
    ASSERT_TRUE(kit.click("syncNow"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item("syncNow")->isEnabled(); }));
    // The text is the same before and after the click, so pressing the button does not by itself
    // count as a sync.
    EXPECT_EQ(textOf("lastSyncValue"), s().neverSynced());
    EXPECT_EQ(textOf("pendingValue"), QStringLiteral("0"));
    EXPECT_EQ(textOf("failedValue"), QStringLiteral("0"));
    expectNoWarnings();
}

TEST_P(DevicePagesViewTest, CostAccountingSwitchesOnAndOff) {
    kit.database().applicationStarted();
    logIn(canonicalRoleNames());
    ASSERT_TRUE(load());
    ASSERT_TRUE(openTab(s().costAccounting()));
    ASSERT_TRUE(ViewKit::waitFor([&] { return shown("costAccountingSwitch"); }));
    EXPECT_EQ(textOf("moduleStatusTitle"), s().moduleNotEnabled());
    ASSERT_TRUE(kit.click("costAccountingSwitch"));
    // The title and the enabled switch are awaited together, because the next click needs a switch
    // that accepts input again.
    ASSERT_TRUE(ViewKit::waitFor([&] { return textOf("moduleStatusTitle") == s().moduleEnabled() && kit.item("costAccountingSwitch")->isEnabled(); }));
    EXPECT_TRUE(kit.database().device->costAccountingEnabled);
    EXPECT_FALSE(barText().isEmpty());
    // Hides the snackbar left from switching on; otherwise the last check could not tell it from a
    // new one.
    bar.hide();
    ASSERT_TRUE(kit.click("costAccountingSwitch"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return textOf("moduleStatusTitle") == s().moduleNotEnabled() && kit.item("costAccountingSwitch")->isEnabled(); }));
    EXPECT_FALSE(kit.database().device->costAccountingEnabled);
    EXPECT_FALSE(bar.property("shown").toBool()) << "switching off shows no snackbar";
    expectNoWarnings();
}

TEST_P(DevicePagesViewTest, AdvancedClearsAMarkerAfterTheConfirmation) {
    // The stored key is "heal:" plus the marker's name, while HealMarker::raw takes the bare name.
    // The value holds a version and a time joined by "@".
    kit.settings().setString(QStringLiteral("heal:account_sync_backfill"), QStringLiteral("2.1.5@2024-03-01T10:15:30.000"));
    logIn(canonicalRoleNames());
    ASSERT_TRUE(load());
    ASSERT_TRUE(openTab(s().advancedSettings()));
    ASSERT_TRUE(ViewKit::waitFor([&] { return shown("rerun_1"); }));
    // Row 1 is the seeded marker. Row 0 has none, so it shows no version and its button is
    // disabled.
    EXPECT_FALSE(kit.item("rerun_0")->isEnabled()) << "never ran: nothing to clear";
    EXPECT_TRUE(shown("healVersion_1"));
    EXPECT_FALSE(shown("healVersion_0"));
    ASSERT_TRUE(kit.click("rerun_1"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return shown("confirmDeleteCancel"); }));
    ASSERT_TRUE(kit.click("confirmDeleteCancel"));
    // After cancelling, the marker must still be stored and no snackbar shown; only the confirmed
    // second attempt removes it.
    EXPECT_TRUE(HealMarker::raw(kit.settings(), QStringLiteral("account_sync_backfill")));
    EXPECT_FALSE(bar.property("shown").toBool());
    ASSERT_TRUE(kit.click("rerun_1"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return shown("confirmDeleteYes"); }));
    ASSERT_TRUE(kit.click("confirmDeleteYes"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return !shown("healVersion_1"); }));
    EXPECT_FALSE(HealMarker::raw(kit.settings(), QStringLiteral("account_sync_backfill")));
    EXPECT_EQ(barText(), s().markerClearedSnack(s().healAccountSyncBackfillTitle()));
    // With its marker gone, row 1 ends in the same state as row 0.
    EXPECT_FALSE(kit.item("rerun_1")->isEnabled());
    expectNoWarnings();
}

INSTANTIATE_TEST_SUITE_P(Languages, DevicePagesViewTest, ::testing::Values("en", "ar"));

}  // namespace
}  // namespace korvi::test
