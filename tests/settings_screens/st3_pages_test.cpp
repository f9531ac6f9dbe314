// The POS server, waiter server, sync, cost accounting and advanced pages without a window: the
// real LAN servers on 127.0.0.1, the terminals' rows and revoke, the sync ages and when the page
// recounts, the module switch with its seeding messages, and the repair markers.
#include "korvi_shared/sync/refused_records.h"
#include "korvi_pos/screens/settings/advanced_settings_state.h"
#include "korvi_pos/screens/settings/cost_accounting_state.h"
#include "korvi_pos/screens/settings/pos_server_settings_state.h"
#include "korvi_pos/screens/settings/sync_settings_state.h"
#include "korvi_pos/screens/settings/waiter_server_state.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/device/device_helper.h"
#include "korvi_shared/l10n/bidi_isolate.h"
#include "korvi_shared/production/manufacturing_helper.h"
#include "korvi_shared/device/pos_terminal_helper.h"
#include "korvi_shared/database/migrations/heal_marker.h"
#include "korvi_shared/utils/local_shared.h"
#include "tests/settings_screens/settings_fixture.h"
#include "tests/settings_screens/st3_fixture.h"
#include "tests/support/interface_language.h"
#include "tests/support/view_kit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace korvi::test {
namespace {

// Exercises the device pages without a window, against servers that really listen on loopback and
// against a sync double or the device's own database. Most changes run asynchronously: a call sets
// a busy or syncing flag, a second call meanwhile is ignored, and the test waits through settled()
// until the flag clears before it looks at the outcome. Failures are brought about from outside,
// by occupying a port, adding a trigger that refuses writes or renaming a table. The pages are
// views over longer-lived objects, so several tests destroy a page in mid-change and check that
// the work goes on.
class DevicePagesTest : public SettingsFixture {
protected:
    // Gives the state its server and address lookup before the provider, so both are in place when
    // it is connected. The lookup reads localIp at the time of the call, which lets a test change
    // the address after the page is open.
    std::unique_ptr<PosServerSettingsState> posPage() {
        auto state = std::make_unique<PosServerSettingsState>();
        state->setServer(lan.get());
        state->setLocalIpLookup([this] { return localIp; });
        state->setProvider(&provider);
        return state;
    }
    // The base goes first, because wiring the server needs the provider to be ready.
    void SetUp() override {
        SettingsFixture::SetUp();
        lan = std::make_unique<PrimaryServerService>();
        wireLanServer(provider, *lan);
    }
    // The reverse of SetUp: the server's device lookup holds a reference to the provider, so the
    // server goes while the fixture is still up.
    void TearDown() override {
        lan.reset();
        SettingsFixture::TearDown();
    }
    // Reports whether the condition came true in time. Wrap it in ASSERT_TRUE, or a timeout would
    // go unnoticed and the checks after it would read a half-finished change.
    static bool settled(const std::function<bool()>& idle) { return ViewKit::waitFor(idle); }
    qint64 accountCount() { return db().queryValue("SELECT COUNT(*) FROM accounts").get<qint64>(); }
    // Makes one kind of write to a table fail while reads and other writes still work. The trigger
    // is named after its arguments, for example forbid_device_UPDATE, and that name is needed to
    // drop it again.
    void forbid(const char* table, const char* action) {
        db().execute(QStringLiteral("CREATE TRIGGER forbid_%1_%2 BEFORE %2 ON %1 BEGIN SELECT RAISE(ABORT, '%1 is read-only'); END")
                         .arg(QString::fromLatin1(table), QString::fromLatin1(action))
                         .toStdString());
    }

    std::unique_ptr<PrimaryServerService> lan;
    // Empty means that no address was found, which the POS page shows as "...".
    std::optional<QString> localIp;
};

// ---- POS server ----

TEST_F(DevicePagesTest, PosServerSwitchStartsTheServerOnAPrimaryOnly) {
    auto pos = posPage();
    EXPECT_TRUE(pos->enabled()) << "the key never written reads as on";
    EXPECT_FALSE(pos->running());
    EXPECT_EQ(pos->port(), 4242) << "no server open: the default port";

    provider.setDeviceMode(QStringLiteral("POS"));
    // Stores false first, so the true found below can only come from the later switch.
    pos->toggle(false);
    ASSERT_TRUE(settled([&] { return !pos->busy(); }));
    pos->toggle(true);
    EXPECT_TRUE(pos->busy());
    pos->toggle(false);  // ignored while the first change runs
    ASSERT_TRUE(settled([&] { return !pos->busy(); }));
    // The ignored call asked for false; had it been queued instead, the key would read false here.
    EXPECT_EQ(shared->getBool(QStringLiteral("posServerEnabled")), std::optional<bool>(true));
    EXPECT_FALSE(pos->running()) << "not a primary: the key is stored, the server stays stopped";

    provider.setDeviceMode(QStringLiteral("PRIMARY"));
    pos->toggle(true);
    ASSERT_TRUE(settled([&] { return !pos->busy(); }));
    ASSERT_TRUE(pos->running());
    // While the server runs, the page gives the port it really listens on, a free one chosen in
    // the set-up, in place of the default 4242.
    EXPECT_EQ(pos->port(), int(*lan->port()));
    EXPECT_EQ(pos->listeningAddress(), QStringLiteral("...:%1").arg(*lan->port())) << "no address found yet";
    localIp = QStringLiteral("192.168.1.20");
    // Asks the lookup again; the server itself is not restarted, and the port stays the same.
    pos->refreshIp();
    EXPECT_EQ(pos->listeningAddress(), QStringLiteral("192.168.1.20:%1").arg(*lan->port()));

    pos->toggle(false);
    ASSERT_TRUE(settled([&] { return !pos->busy(); }));
    EXPECT_FALSE(pos->running());
    EXPECT_FALSE(pos->enabled());
    EXPECT_EQ(shared->getBool(QStringLiteral("posServerEnabled")), std::optional<bool>(false));
}

TEST_F(DevicePagesTest, PosServerThatCannotBindLeavesTheSwitchOnAndTheServerStopped) {
    // Listens on port 0 so that the system picks a free port, then keeps it. Pointing the server
    // at the same port makes its start fail in a predictable way.
    QTcpServer squatter;
    ASSERT_TRUE(squatter.listen(QHostAddress(QHostAddress::LocalHost), 0));
    lan->setListenAddress(QHostAddress(QHostAddress::LocalHost), squatter.serverPort());
    provider.setDeviceMode(QStringLiteral("PRIMARY"));
    auto pos = posPage();
    pos->toggle(true);
    ASSERT_TRUE(settled([&] { return !pos->busy(); }));
    // The switch shows what the user chose and running() what came of it, so a failed start leaves
    // the two different.
    EXPECT_TRUE(pos->enabled());
    EXPECT_FALSE(pos->running());
    EXPECT_EQ(pos->port(), 4242);
}

TEST_F(DevicePagesTest, PosServerChangeFinishesAfterThePageIsLeft) {
    provider.setDeviceMode(QStringLiteral("PRIMARY"));
    auto pos = posPage();
    pos->toggle(true);
    // Destroys the state while its change is still pending, so the rest of the change must not
    // rely on the page being alive.
    pos.reset();
    ASSERT_TRUE(settled([&] { return lan->isRunning(); })) << "the user's change is carried out";
}

TEST_F(DevicePagesTest, TerminalRowsTellTheirState) {
    PosTerminalHelper& terminals = *service->posTerminalHelper;
    const PosTerminal fresh = terminals.registerTerminal(QStringLiteral("t-1"), QStringLiteral("Till 1")).first;
    const PosTerminal seen = terminals.registerTerminal(QStringLiteral("t-2"), QStringLiteral("Till 2")).first;
    const PosTerminal gone = terminals.registerTerminal(QStringLiteral("t-3"), QStringLiteral("Till 3")).first;
    // The times are written by SQL to have known values. The 59 seconds matter: 09:07:59 has to
    // read 09:07, cut and not rounded up.
    db().execute("UPDATE pos_terminals SET lastSeenAt = '2025-03-05T09:07:59.000' WHERE id = ?", Json::array({seen.id->toStdString()}));
    db().execute("UPDATE pos_terminals SET revokedAt = '2025-04-01T18:30:00.000' WHERE id = ?", Json::array({gone.id->toStdString()}));

    auto pos = posPage();
    ASSERT_EQ(pos->terminals().size(), 3u);
    // The lines speak the interface's language; the time stays left to right inside Arabic.
    const QString lastSeen = isolateLeftToRight(QStringLiteral("2025-03-05 09:07"));
    const QString revokedAt = isolateLeftToRight(QStringLiteral("2025-04-01 18:30"));
    const struct {
        const char* language;
        QString fresh, seen, gone, goneWithoutTime;
    } cases[] = {
        {"ar", QStringLiteral("لم يتصل بعد"), QStringLiteral("آخر اتصال: ") + lastSeen, QStringLiteral("مُلغى في ") + revokedAt,
         QStringLiteral("مُلغى")},
        {"en", QStringLiteral("Not connected yet"), QStringLiteral("Last seen: ") + lastSeen, QStringLiteral("Revoked on ") + revokedAt,
         QStringLiteral("Revoked")},
    };
    for (const auto& c : cases) {
        // Sets the interface language for this pass of the loop. The rows are built again after
        // it, from the same page, so their texts follow the language at the time of the call.
        const InterfaceLanguage language(QString::fromLatin1(c.language));
        // Keyed by nickname, so the test does not depend on the order of the terminals.
        QHash<QString, QVariantMap> rows;
        for (const QVariant& r : pos->terminalRows()) rows.insert(r.toMap()["nickname"].toString(), r.toMap());
        EXPECT_EQ(rows["Till 1"]["detail"], c.fresh) << c.language;
        EXPECT_EQ(rows["Till 2"]["detail"], c.seen) << c.language;
        EXPECT_EQ(rows["Till 3"]["detail"], c.gone) << c.language;
        EXPECT_TRUE(rows["Till 1"]["active"].toBool());
        EXPECT_FALSE(rows["Till 3"]["active"].toBool()) << "a revoked row offers no button";
        // A date is passed as the third argument too, but it does not show: being revoked takes
        // precedence.
        EXPECT_EQ(PosServerSettingsState::detailText(true, std::nullopt, DateTime::fromCivil(2025, 1, 1)), c.goneWithoutTime)
            << c.language << ": revoked without a time, the word alone";
    }
    (void)fresh;
}

TEST_F(DevicePagesTest, RevokeTouchesOnlyActiveRowsAndReloads) {
    PosTerminalHelper& terminals = *service->posTerminalHelper;
    const PosTerminal till = terminals.registerTerminal(QStringLiteral("t-1"), QStringLiteral("Till 1")).first;
    auto pos = posPage();
    pos->revoke(*till.id);
    ASSERT_EQ(pos->terminals().size(), 1u);
    ASSERT_TRUE(pos->terminals()[0].revokedAt) << "the list was read again";
    const DateTime first = *pos->terminals()[0].revokedAt;
    EXPECT_TRUE(pos->message().isEmpty());

    // Revoked elsewhere meanwhile: a second revoke changes nothing.
    db().execute("UPDATE pos_terminals SET revokedAt = '2020-01-01T00:00:00.000' WHERE id = ?", Json::array({till.id->toStdString()}));
    // The page's list still holds the first time when this runs. Finding 2020 afterwards shows
    // both that the stored time was not overwritten and that the list was read again.
    pos->revoke(*till.id);
    EXPECT_TRUE(pos->terminals()[0].revokedAt->sameAs(DateTime::fromCivil(2020, 1, 1)));
    // Guards the check above: had the first revoke given the same time, a stale list would pass
    // unnoticed.
    EXPECT_FALSE(first.sameAs(DateTime::fromCivil(2020, 1, 1)));
}

TEST_F(DevicePagesTest, FailedRevokeIsShownAndTheRowStays) {
    const PosTerminal till = service->posTerminalHelper->registerTerminal(QStringLiteral("t-1"), QStringLiteral("Till 1")).first;
    auto pos = posPage();
    // Added after the terminal is registered and the page is open, so the revoke is the write that
    // meets it.
    forbid("pos_terminals", "UPDATE");
    pos->revoke(*till.id);
    EXPECT_EQ(pos->messageKind(), QStringLiteral("error"));
    EXPECT_EQ(pos->message(), QStringLiteral("Could not revoke the terminal's access. Try again."));
    ASSERT_EQ(pos->terminals().size(), 1u);
    // The row must not look revoked when the write failed, or the user would have no button for
    // another try.
    EXPECT_FALSE(pos->terminals()[0].revokedAt);
}

TEST_F(DevicePagesTest, FailedTerminalReadKeepsTheList) {
    service->posTerminalHelper->registerTerminal(QStringLiteral("t-1"), QStringLiteral("Till 1"));
    auto pos = posPage();
    ASSERT_EQ(pos->terminals().size(), 1u);
    // With the table gone under its name, the next read fails. The page then keeps the rows it has
    // instead of showing an empty list, and leaves its loading state.
    db().execute("ALTER TABLE pos_terminals RENAME TO pos_terminals_gone");
    pos->refreshTerminals();
    EXPECT_EQ(pos->terminals().size(), 1u);
    EXPECT_FALSE(pos->loading());
    EXPECT_TRUE(pos->message().isEmpty()) << "a failed read shows no message";
    // Puts the name back, so the teardown meets the usual tables.
    db().execute("ALTER TABLE pos_terminals_gone RENAME TO pos_terminals");
}

// ---- Waiter server ----

TEST_F(DevicePagesTest, WaiterServerStartsOnLoopbackAndStops) {
    const quint16 port = loopbackWaiter(provider);
    auto waiter = page<WaiterServerState>();
    EXPECT_FALSE(waiter->running());
    EXPECT_TRUE(waiter->connectUrl().isEmpty());
    waiter->toggle(true);
    EXPECT_TRUE(waiter->busy());
    waiter->toggle(false);  // the switch is disabled meanwhile
    ASSERT_TRUE(settled([&] { return !waiter->busy(); }));
    // The ignored call asked for off; the server running here shows that it was dropped and not
    // carried out later.
    ASSERT_TRUE(waiter->running());
    EXPECT_EQ(waiter->connectUrl(), QStringLiteral("http://127.0.0.1:%1").arg(port));
    waiter->copyAddress();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("http://127.0.0.1:%1").arg(port));

    waiter->toggle(true);  // already running: nothing changes, no error
    ASSERT_TRUE(settled([&] { return !waiter->busy(); }));
    EXPECT_TRUE(waiter->running());
    EXPECT_TRUE(waiter->error().isEmpty());

    waiter->toggle(false);
    ASSERT_TRUE(settled([&] { return !waiter->busy(); }));
    EXPECT_FALSE(waiter->running());
    // The address goes away with the server, so no dead link is left on the page to copy.
    EXPECT_TRUE(waiter->connectUrl().isEmpty());
}

TEST_F(DevicePagesTest, WaiterServerThatBindsNothingSaysSoAndANewStartClearsIt) {
    const quint16 port = loopbackWaiter(provider);
    auto squatter = std::make_unique<QTcpServer>();
    // Takes the very port that the waiter server was given, which leaves it nothing to bind to.
    ASSERT_TRUE(squatter->listen(QHostAddress(QHostAddress::LocalHost), port));
    auto waiter = page<WaiterServerState>();
    waiter->toggle(true);
    ASSERT_TRUE(settled([&] { return !waiter->busy(); }));
    EXPECT_FALSE(waiter->running());
    EXPECT_EQ(waiter->error(), QStringLiteral("Could not bind to a LAN address. Check connection / firewall."));

    // Frees the port, so the same switch can succeed on the second attempt.
    squatter.reset();
    waiter->toggle(true);
    EXPECT_TRUE(waiter->error().isEmpty()) << "cleared before the new start begins";
    ASSERT_TRUE(settled([&] { return !waiter->busy(); }));
    EXPECT_TRUE(waiter->running());
    EXPECT_TRUE(waiter->error().isEmpty());
    // The server belongs to the provider and not to the page, so leaving the page would not stop
    // it.
    provider.waiterServer().stop();
}

TEST_F(DevicePagesTest, WaiterServerOutlivesItsScreen) {
    loopbackWaiter(provider);
    auto waiter = page<WaiterServerState>();
    waiter->toggle(true);
    // Destroys the page while the start is still under way; the wait below therefore asks the
    // provider's server and not the page.
    waiter.reset();
    ASSERT_TRUE(settled([&] { return provider.waiterServer().isRunning(); }));
    auto again = page<WaiterServerState>();
    EXPECT_TRUE(again->running()) << "coming back shows the server's state";
    provider.waiterServer().stop();
}

// ---- Sync status ----

TEST_F(DevicePagesTest, SyncAgeReadsInWholeUnits) {
    const DateTime now = DateTime::fromCivil(2025, 6, 1, 12, 0, 0);
    const struct {
        qint64 ageSeconds;
        const char* shown;
    } cases[] = {{0, "0s"}, {59, "59s"}, {60, "1m"}, {3599, "59m"}, {3600, "1h"}, {23 * 3600 + 59 * 60, "23h"},
                 {24 * 3600, "1d"}, {-5, "-5s"}};
    for (const auto& c : cases) {
        // Ages from zero up are made almost a second longer, to show that units are cut and not
        // rounded: 59.999999 seconds still reads 59s, and 3599.999999 reads 59m. The negative case
        // lies exactly five seconds in the future and reads -5s.
        const DateTime last = now.addMicros(-c.ageSeconds * 1000000 - (c.ageSeconds >= 0 ? 999999 : 0));
        EXPECT_EQ(SyncSettingsState::formatLastSynced(last, now), QString::fromLatin1(c.shown)) << c.ageSeconds;
    }
    EXPECT_EQ(SyncSettingsState::formatLastSynced(std::nullopt, now), QStringLiteral("Never"));
}

TEST_F(DevicePagesTest, SyncCountsAreRecountedOnOpenAfterAPassAndNotPerTick) {
    auto source = std::make_shared<SyncDouble>();
    // Only a recount moves this into the count that the page reads, so seeing 3 proves that a
    // recount took place.
    source->queuedPending = 3;
    auto sync = std::make_unique<SyncSettingsState>();
    sync->setSource(source);
    sync->setProvider(&provider);
    EXPECT_EQ(sync->lastSyncText(), QStringLiteral("Never"));
    ASSERT_TRUE(settled([&] { return source->recounts == 1; })) << "counted once the page is shown";
    EXPECT_EQ(sync->pendingCount(), 3);
    EXPECT_FALSE(sync->pendingOk());
    EXPECT_TRUE(sync->failedOk());

    for (int i = 0; i < 5; ++i) sync->tick();
    EXPECT_EQ(source->recounts, 1) << "the ticker only redraws the age";

    // Stands for an automatic pass that finished. The first tick notices the new time and
    // recounts; the second finds it unchanged and does not.
    source->lastPass = DateTime::now();
    source->queuedPending = 0;
    sync->tick();
    sync->tick();
    EXPECT_EQ(source->recounts, 2) << "one recount after the automatic pass";
    EXPECT_TRUE(sync->pendingOk());
}

TEST_F(DevicePagesTest, SyncNowRecountsAroundOnePassAndLeavesTheLastSync) {
    auto source = std::make_shared<SyncDouble>();
    // 90 seconds is one whole minute and a half, so it reads 1m, both before and after the manual
    // pass.
    source->lastPass = DateTime::now().addMicros(-90LL * 1000000);
    // Keeps the pass running for a moment, so the syncing state and the ignored second call can be
    // observed.
    source->passMs = 30;
    source->queuedFailed = 2;
    auto sync = std::make_unique<SyncSettingsState>();
    sync->setSource(source);
    sync->setProvider(&provider);
    ASSERT_TRUE(settled([&] { return source->recounts == 1; }));
    sync->syncNow();
    EXPECT_TRUE(sync->syncing());
    sync->syncNow();  // the button is disabled meanwhile
    ASSERT_TRUE(settled([&] { return !sync->syncing(); }));
    EXPECT_EQ(source->passes, 1);
    // One recount on opening, one before the pass and one after it.
    EXPECT_EQ(source->recounts, 3);
    EXPECT_EQ(sync->lastSyncText(), QStringLiteral("1m")) << "only the automatic pass sets it";
    EXPECT_EQ(sync->failedCount(), 2);
    EXPECT_FALSE(sync->failedOk());
    EXPECT_TRUE(sync->message().isEmpty());
}

TEST_F(DevicePagesTest, SyncNowFailureIsShownAndThePageStaysUsable) {
    auto source = std::make_shared<SyncDouble>();
    source->passFailure = QStringLiteral("cloud unreachable");
    auto sync = std::make_unique<SyncSettingsState>();
    sync->setSource(source);
    sync->setProvider(&provider);
    sync->syncNow();
    // The pass throws at once, and the flag has to clear all the same, or the button would stay
    // disabled.
    ASSERT_TRUE(settled([&] { return !sync->syncing(); }));
    EXPECT_EQ(sync->message(), QStringLiteral("cloud unreachable"));
    EXPECT_EQ(sync->messageKind(), QStringLiteral("warning"));

    source->passFailure.clear();
    source->passMs = 30;
    sync->syncNow();
    sync.reset();  // left while the pass runs
    ASSERT_TRUE(settled([&] { return source->recounts >= 2 && source->passes == 2; }));
}

TEST_F(DevicePagesTest, SyncPageReadsTheDevicesOwnService) {
    // Empties the queue of anything the set-up left, so the counts below come from the two rows
    // added here.
    db().execute("DELETE FROM sync_queue");
    db().execute("INSERT INTO sync_queue (tableName, recordId, operation, retryCount, createdAt) VALUES ('items', 'a', 'CREATE', 0, '2025-01-01T00:00:00.000')");
    db().execute("INSERT INTO sync_queue (tableName, recordId, operation, retryCount, createdAt) VALUES ('items', 'b', 'CREATE', 2, '2025-01-01T00:00:00.000')");
    RefusedRecords::keep(db(), {QStringLiteral("act-1"), QStringLiteral("journal_entry"), QStringLiteral("new"), QStringLiteral("je-1"),
                                QStringLiteral("JournalEntry posts to the group account 41"), DateTime::now()},
                         Json::object());
    // No source is set here, unlike in the tests with the double, so the counts come from the
    // device's own tables.
    auto sync = page<SyncSettingsState>();
    ASSERT_TRUE(settled([&] { return sync->pendingCount() == 2; }));
    // Both rows are pending, but only the one with a retry count above zero counts as failed:
    // record b is part of both numbers.
    EXPECT_EQ(sync->failedCount(), 1);
    EXPECT_EQ(sync->refusedRecords(), QStringList{QStringLiteral("JournalEntry posts to the group account 41")});
}

// ---- Cost accounting ----

TEST_F(DevicePagesTest, CostAccountingNoticesFollowTheSeedReport) {
    // The notice is worked out from the report alone, so the cases are built by hand and need no
    // accounts.
    SeedAccountsReport report;
    CostAccountingState::Notice n = CostAccountingState::seedNotice(report);
    EXPECT_EQ(n.text, QStringLiteral("Reserved accounts already ready"));
    EXPECT_EQ(n.kind, QStringLiteral("success"));
    EXPECT_EQ(n.durationMs, 3000);

    // Just the number of entries matters for the text, so blank ones will do. The numbers in
    // brackets are a set list and do not change with the count.
    report.created.resize(2);
    n = CostAccountingState::seedNotice(report);
    EXPECT_EQ(n.text, QStringLiteral("Created 2 accounts (1241 / 1242 / 547 / 548)"));
    EXPECT_EQ(n.durationMs, 0);
    report.archived = QStringList{QStringLiteral("130")};
    EXPECT_EQ(CostAccountingState::seedNotice(report).text, QStringLiteral("Created 2 accounts and archived 1 old accounts (1241 / 1242 / 547 / 548)"));
    report.created.clear();
    EXPECT_EQ(CostAccountingState::seedNotice(report).text, QStringLiteral("and archived 1 old accounts (1241 / 1242 / 547 / 548)"));

    // The archived account is still in the report, yet the warnings replace the whole text, one
    // line for each.
    report.warnings = QStringList{QStringLiteral("w1"), QStringLiteral("w2")};
    n = CostAccountingState::seedNotice(report);
    EXPECT_EQ(n.text, QStringLiteral("Warnings during account creation:\n• w1\n• w2")) << "the counts are not shown";
    EXPECT_EQ(n.kind, QStringLiteral("warning"));
    EXPECT_EQ(n.durationMs, 8000);
}

TEST_F(DevicePagesTest, CostAccountingOnSeedsAndOffTouchesNothing) {
    auto cost = page<CostAccountingState>();
    ASSERT_FALSE(cost->enabled());
    cost->toggle();
    EXPECT_TRUE(cost->busy());
    ASSERT_TRUE(settled([&] { return !cost->busy(); }));
    EXPECT_TRUE(cost->enabled());
    // Read through the helper, so the flag is known to be stored and not merely shown by the page.
    EXPECT_TRUE(service->deviceHelper->getDevice()->costAccountingEnabled);
    EXPECT_EQ(cost->message(), QStringLiteral("Created 4 accounts (1241 / 1242 / 547 / 548)"));

    // Counted before switching off, since the four accounts must remain: switching on again then
    // finds them and has nothing to create.
    const qint64 accounts = accountCount();
    cost->toggle();
    ASSERT_TRUE(settled([&] { return !cost->busy(); }));
    EXPECT_FALSE(cost->enabled());
    EXPECT_EQ(accountCount(), accounts);
    EXPECT_EQ(cost->message(), QStringLiteral("Created 4 accounts (1241 / 1242 / 547 / 548)")) << "switching off says nothing";

    // All four present, 130 and 132 absent.
    cost->toggle();
    ASSERT_TRUE(settled([&] { return !cost->busy(); }));
    EXPECT_EQ(cost->message(), QStringLiteral("Reserved accounts already ready"));
    EXPECT_EQ(cost->messageKind(), QStringLiteral("success"));

    // Two missing again.
    cost->toggle();
    ASSERT_TRUE(settled([&] { return !cost->busy(); }));
    // Removes two of the four by SQL, behind the service's back, so it is started again before the
    // next switch. That switch has to add the two missing accounts and leave the others alone.
    db().execute("DELETE FROM accounts WHERE accountNo IN ('547', '548')");
    service->applicationStarted();
    cost->toggle();
    ASSERT_TRUE(settled([&] { return !cost->busy(); }));
    EXPECT_EQ(cost->message(), QStringLiteral("Created 2 accounts (1241 / 1242 / 547 / 548)"));
}

TEST_F(DevicePagesTest, CostAccountingWarnsAboutAnOldAccountWithABalance) {
    // An old account numbered 130 would be archived when the module is switched on. The balance of
    // 250 set below turns that into a warning.
    Account old = accountFromSeed({"130", "قديم", "debtor", "budget", false, false, "1"});
    db().insertRow("accounts", old.toMap());
    db().execute("UPDATE accounts SET balance = 250 WHERE accountNo = '130'");
    service->applicationStarted();
    auto cost = page<CostAccountingState>();
    cost->toggle();
    ASSERT_TRUE(settled([&] { return !cost->busy(); }));
    EXPECT_EQ(cost->messageKind(), QStringLiteral("warning"));
    EXPECT_TRUE(cost->message().startsWith(QStringLiteral("Warnings during account creation:\n• تم تخطي الحساب 130")))
        << cost->message().toStdString();
    // Skipped means untouched: the account keeps its balance and must not be archived.
    EXPECT_EQ(db().queryValue("SELECT archived FROM accounts WHERE accountNo = '130'").get<qint64>(), 0);
}

TEST_F(DevicePagesTest, CostAccountingFailuresAreShownAndBusyClears) {
    auto cost = page<CostAccountingState>();
    // Blocks the first step, storing the flag. The switch then stays off and the text names the
    // setting, not the accounts.
    forbid("device", "UPDATE");
    cost->toggle();
    ASSERT_TRUE(settled([&] { return !cost->busy(); }));
    EXPECT_EQ(cost->error(), QStringLiteral("Failed to save setting. Try again."));
    EXPECT_FALSE(cost->enabled());
    db().execute("DROP TRIGGER forbid_device_UPDATE");

    // Blocks the second step. By then the flag is stored, and it is not taken back when the
    // accounts cannot be created, so the page is on and shows an error together.
    forbid("accounts", "INSERT");
    cost->toggle();
    EXPECT_TRUE(cost->error().isEmpty()) << "cleared when the next change begins";
    ASSERT_TRUE(settled([&] { return !cost->busy(); }));
    EXPECT_TRUE(cost->enabled()) << "the flag stays on";
    EXPECT_TRUE(cost->error().startsWith(QStringLiteral("Failed to create reserved accounts: "))) << cost->error().toStdString();
}

TEST_F(DevicePagesTest, CostAccountingWithoutADeviceDoesNothing) {
    // Done before the page is opened, so the state has to cope without a device from the start.
    service->device.reset();
    auto cost = page<CostAccountingState>();
    EXPECT_FALSE(cost->hasDevice());
    EXPECT_FALSE(cost->enabled());
    cost->toggle();
    // Checked without waiting: no change may even begin.
    EXPECT_FALSE(cost->busy());
}

// ---- Advanced ----

TEST_F(DevicePagesTest, RepairMarkersReadAsVersionAndDay) {
    // A marker is a version, an @ and a time, of which the day is kept. Without an @ the whole
    // text is the version and there is no date. With a second @ the rest is dropped, so
    // "2.2.0@2024-05@x" gives 2024-05.
    const struct {
        const char* raw;
        std::optional<QString> version;
        std::optional<QString> date;
    } cases[] = {
        {"2.1.5@2024-03-01T10:15:30.000", QStringLiteral("2.1.5"), QStringLiteral("2024-03-01")},
        {"legacy@2023-11-02T08:00:00.000", QStringLiteral("legacy"), QStringLiteral("2023-11-02")},
        {"2.1.4", QStringLiteral("2.1.4"), std::nullopt},
        {"2.2.0@2024-05@x", QStringLiteral("2.2.0"), QStringLiteral("2024-05")},
    };
    for (const auto& c : cases) {
        const auto info = AdvancedSettingsState::parseMarker(QString::fromLatin1(c.raw));
        EXPECT_EQ(info.version, c.version) << c.raw;
        EXPECT_EQ(info.date, c.date) << c.raw;
    }
}

TEST_F(DevicePagesTest, ClearingAMarkerLeavesTheRepairForTheNextStart) {
    // Stored under the "heal:" prefix, while the page and HealMarker use the name without it.
    shared->setString(QStringLiteral("heal:account_sync_backfill"), QStringLiteral("2.1.5@2024-03-01T10:15:30.000"));
    shared->setString(QStringLiteral("heal:v1.5.3_balance_heal"), QStringLiteral("legacy@2023-11-02T08:00:00.000"));
    auto advanced = page<AdvancedSettingsState>();
    const QVariantList heals = advanced->heals();
    // The three repairs come in a set order whether or not they have a marker; the first has none
    // here and reads as not applied, with an empty version.
    ASSERT_EQ(heals.size(), 3);
    EXPECT_EQ(heals[0].toMap()["name"], QStringLiteral("primary_unit_conversion_heal"));
    EXPECT_FALSE(heals[0].toMap()["applied"].toBool());
    EXPECT_EQ(heals[0].toMap()["version"], QString());
    EXPECT_EQ(heals[1].toMap()["version"], QStringLiteral("2.1.5"));
    EXPECT_EQ(heals[2].toMap()["date"], QStringLiteral("2023-11-02"));

    // The name selects the marker; the second argument is just the title shown in the message.
    advanced->forget(QStringLiteral("account_sync_backfill"), QStringLiteral("Re-sync auto-seeded accounts (2.1.5)"));
    EXPECT_FALSE(HealMarker::raw(*shared, QStringLiteral("account_sync_backfill")));
    EXPECT_FALSE(advanced->heals()[1].toMap()["applied"].toBool());
    EXPECT_EQ(advanced->message(), QStringLiteral("Cleared \"Re-sync auto-seeded accounts (2.1.5)\". Restart to run the migration."));
    EXPECT_EQ(advanced->messageKind(), QStringLiteral("warning"));
    EXPECT_TRUE(HealMarker::raw(*shared, QStringLiteral("v1.5.3_balance_heal"))) << "only the chosen marker goes";

    // A repair the page does not list is not cleared from here.
    shared->setString(QStringLiteral("heal:stock_ledger_reconcile"), QStringLiteral("2.2.0@2024-01-01T00:00:00.000"));
    // The marker exists, so its survival shows that the name is checked against the page's own
    // list.
    advanced->forget(QStringLiteral("stock_ledger_reconcile"), QStringLiteral("x"));
    EXPECT_TRUE(HealMarker::raw(*shared, QStringLiteral("stock_ledger_reconcile")));
}

}  // namespace
}  // namespace korvi::test
