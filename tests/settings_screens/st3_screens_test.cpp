// scripts/screens device-pages: the POS server, sync, cost accounting and advanced tabs with data
// in them, and the waiter server screen running, in Arabic and in English, written to PNG files.
#include "korvi_pos/screens/settings/pos_server_settings_state.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/device/pos_terminal_helper.h"
#include "korvi_shared/utils/local_shared.h"
#include "tests/settings_screens/settings_window.h"
#include "tests/settings_screens/st3_fixture.h"
#include "tests/support/screens_dir.h"

#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

namespace korvi::test {
namespace {

// Fills a window's database and settings with sample rows, then saves a picture of each device
// page in both languages. The render test runs only when screensDir gives a folder. For each
// language a first, seeded window steps through the four settings tabs with a LAN server attached,
// and a second, unseeded window shows the waiter server after it has been switched on.
void seedDevicePages(SettingsWindow& w) {
    DatabaseService& db = w.kit.database();
    PosTerminalHelper& terminals = *db.posTerminalHelper;
    const PosTerminal counter = terminals.registerTerminal(QStringLiteral("t-1"), QStringLiteral("Counter 2")).first;
    const PosTerminal patio = terminals.registerTerminal(QStringLiteral("t-2"), QStringLiteral("Patio")).first;
    terminals.registerTerminal(QStringLiteral("t-3"), QStringLiteral("Drive-through"));
    // Leaves the three terminals in different states: one seen, one revoked and one only
    // registered.
    terminals.touchLastSeen(*counter.id);
    terminals.revokeTerminal(*patio.id);
    w.kit.settings().setString(QStringLiteral("heal:account_sync_backfill"), QStringLiteral("2.1.5@2024-03-01T10:15:30.000"));
    w.kit.settings().setString(QStringLiteral("heal:v1.5.3_balance_heal"), QStringLiteral("legacy@2023-11-02T08:00:00.000"));
    // The two rows differ in operation and in retryCount, 0 against 3, so the sync tab has both an
    // untried and a retried change to draw.
    db.database().execute("INSERT INTO sync_queue (tableName, recordId, operation, retryCount, createdAt) "
                          "VALUES ('items', 'a', 'CREATE', 0, '2025-01-01T00:00:00.000'), ('items', 'b', 'UPDATE', 3, '2025-01-01T00:00:00.000')");
}

void grab(SettingsWindow& w, const QString& outDir, const QString& name, const char* language) {
    // Gives names such as device-sync-ar.png. EXPECT lets the remaining pages be drawn when one
    // picture fails.
    EXPECT_TRUE(w.grabTo(outDir, QStringLiteral("device-%1-%2.png").arg(name, QString::fromLatin1(language))));
}

TEST(Screens, RenderDevicePages) {
    const QString outDir = screensDir(QStringLiteral("device-pages"));
    if (outDir.isEmpty())
        GTEST_SKIP() << "scripts/screens device-pages";
    for (const char* language : {"ar", "en"}) {
        {
            // The inner block ends this window and its server before the second window is created.
            SettingsWindow w(language);
            seedDevicePages(w);
            w.provider.setDeviceMode(QStringLiteral("PRIMARY"));
            PrimaryServerService lan;
            wireLanServer(w.provider, lan);
            w.provider.setPosServerEnabled(true);
            w.logIn(canonicalRoleNames());
            ASSERT_TRUE(w.load());
            // The label is the translated tab title openTab looks for; the name stays the same in
            // both languages and goes into the file name.
            const struct {
                QString label;
                const char* name;
            } tabs[] = {{w.s().posServer(), "pos-server"},
                        {w.s().syncStatus(), "sync"},
                        {w.s().costAccounting(), "cost-accounting"},
                        {w.s().advancedSettings(), "advanced"}};
            for (const auto& t : tabs) {
                ASSERT_TRUE(w.openTab(t.label));
                // Null until the POS server state exists, so the step is skipped then. The fixed
                // lookup keeps pictures equal across machines, and refreshIp must follow it for
                // the page to use the new value.
                if (auto* pos = qobject_cast<PosServerSettingsState*>(w.kit.object(QStringLiteral("posServerState")))) {
                    pos->setServer(&lan);
                    pos->setLocalIpLookup([] { return std::optional<QString>(QStringLiteral("192.168.1.20")); });
                    pos->refreshIp();
                }
                grab(w, outDir, QString::fromLatin1(t.name), language);
            }
            // Detached before lan is stopped and destroyed, since lan is declared after the window
            // and so goes first.
            if (auto* pos = qobject_cast<PosServerSettingsState*>(w.kit.object(QStringLiteral("posServerState")))) pos->setServer(nullptr);
            lan.stop();
        }
        SettingsWindow w(language);
        loopbackWaiter(w.provider);
        w.logIn(canonicalRoleNames());
        ASSERT_TRUE(w.kit.load(w.routes.pageFor(QStringLiteral("/waiterServer"), &*w.provider.user())));
        ASSERT_TRUE(w.kit.click(QStringLiteral("waiterSwitch")));
        // Without this wait the picture could catch the page before the server's address appears.
        ASSERT_TRUE(ViewKit::waitFor([&] { return w.shown(QStringLiteral("waiterAddressBox")); }));
        grab(w, outDir, QStringLiteral("waiter-server"), language);
        // Stopped before the window closes and the next language starts its own server.
        w.provider.waiterServer().stop();
    }
}

}  // namespace
}  // namespace korvi::test
