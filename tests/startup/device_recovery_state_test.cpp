// The device recovery against the local cloud: what a new device ends up with, which failed
// downloads stop it, Retry downloading only what is missing, the log blocks, and the upload hold
// released exactly once on every way out.
#include "korvi_pos/screens/startup/device_recovery_state.h"
#include "korvi_pos/screens/startup/splash_state.h"
#include "korvi_shared/device/startup_maintenance.h"
#include "korvi_shared/ledger/journal_entry.h"
#include "korvi_shared/device/device_seeding.h"
#include "korvi_shared/device/user_helper.h"
#include "korvi_shared/device/permissions.h"
#include "tests/sync/push_peer.h"

#include <QRegularExpression>
#include <QTimer>

namespace korvi::test {
namespace {

// Every wait of the screen passes at the next turn of the loop.
struct QuickClock : StartupClock {
    // Passing the context ties the call to that object's life: if it is destroyed first, Qt drops
    // the timer and fn never runs.
    void after(int, QObject* context, std::function<void()> fn) override { QTimer::singleShot(0, context, std::move(fn)); }
};

// Runs the recovery without a window and counts the upload holds by recoveryDepth. The test's own
// hold makes the base 1, the screen adds one and a running download another, so the depth is 3 in
// mid-download and must be back at 1 after a run. A screen that released twice would leave 0.
class DeviceRecovery : public CloudFixture {
protected:
    void SetUp() override {
        CloudFixture::SetUp();
        seedDevice(QStringLiteral("000000100"));
        // A hold of the test's own: a second release by the screen would take it away too.
        sync().beginRecovery();
    }
    // The state keeps a plain pointer to the service, so it goes before the base class takes the
    // rest down.
    void TearDown() override {
        state.reset();
        sync().closeSockets();
        CloudFixture::TearDown();
    }

    // Replaces the state of an earlier call, after which a reference returned then must not be
    // used. Opening the login is only counted.
    DeviceRecoveryState& make() {
        state = std::make_unique<DeviceRecoveryState>();
        state->setDatabase(service.get());
        state->setClock(std::make_shared<QuickClock>());
        state->setOpenLogin([this] { ++loginsOpened; });
        return *state;
    }
    // True means that the run ended within 30 s, not that it succeeded; callers check completed()
    // for that.
    bool runToEnd(DeviceRecoveryState& s, bool retry = false) {
        if (retry) s.retry();
        else s.start();
        return waitUntil([&] { return !s.running(); }, 30000);
    }
    // Fails every download of `table` (its three tries included) `times` times.
    void failDownloads(const char* table, int times = 1000) {
        // An answer is used up by one request and a download makes three, so 3 fails a single
        // download and leaves the next one working, while the default of 1000 outlasts a test.
        peer.script({{"method", "GET"}, {"path", std::string("/sync/") + table}, {"status", 500},
                     {"body", "table unavailable"}, {"times", times}});
    }
    // The recovery's table downloads the cloud was asked for, in order.
    QStringList downloadedTables() {
        // Cuts the six characters of "/sync/" from the path, so "/sync/users" gives "users", and
        // drops paths that are no recovery table. Requests are listed, not downloads: a table
        // tried three times appears three times.
        QStringList tables, out;
        for (const auto& step : DeviceRecoveryState::tableSteps()) tables << step.table;
        for (const Json& r : peer.requests()) {
            const QString path = qstr(r["path"]);
            if (qstr(r["method"]) == "GET" && tables.contains(path.mid(6))) out << path.mid(6);
        }
        return out;
    }
    QString appLog() { return QString::fromUtf8(readAll(env.file("app_log.txt"))); }

    std::unique_ptr<DeviceRecoveryState> state;
    int loginsOpened = 0;
};

TEST_F(DeviceRecovery, AnEmptyCloudAccountEndsWithTheDefaultDataAndOpensTheLogin) {
    // The higher number comes first, so a counter that followed the last row would end at 7. The
    // device starts at 000000100 and must end at 000000120.
    seedCloudTable(peer, "sales", Json::array({{{"_id", "s-1"}, {"invoiceNo", "000000120"}, {"total", 10}},
                                               {{"_id", "s-2"}, {"invoiceNo", "000000007"}, {"total", 3}}}));
    DeviceRecoveryState& s = make();
    ASSERT_TRUE(runToEnd(s));
    EXPECT_TRUE(s.completed()) << s.errorArgument().toStdString() << "\n" << s.errorDetails().toStdString();
    EXPECT_EQ(s.progress(), 1.0);
    EXPECT_EQ(s.stepsDone(), DeviceRecoveryState::kStepCount);
    EXPECT_EQ(loginsOpened, 1);
    EXPECT_EQ(sync().recoveryDepth, 1);  // the screen's hold released once

    const std::vector<User> users = service->userHelper->findUsers();
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0].name, "Admin");
    EXPECT_EQ(users[0].username, "admin");
    EXPECT_EQ(users[0].roles.size(), canonicalRoleNames().size());
    EXPECT_EQ(canonicalRoleNames().size(), 17);
    EXPECT_TRUE(users[0].passwordMatches(EnhancedSalesExtension::initialAdminPassword()));
    EXPECT_EQ(db().queryValue("SELECT COUNT(*) FROM users WHERE password LIKE '%807192%'").get<int>(), 0);
    // The cloud holds nothing but two sales, so the accounts, the unit and the financial period
    // counted here all come from seeding.
    EXPECT_EQ(db().queryValue("SELECT COUNT(*) FROM accounts").get<int>(), 65);
    EXPECT_EQ(db().queryValue("SELECT COUNT(*) FROM units").get<int>(), 1);
    EXPECT_EQ(db().queryValue("SELECT COUNT(*) FROM financial_periods").get<int>(), 1);
    ASSERT_TRUE(service->device);
    EXPECT_EQ(service->device->currentSell, "000000120");
    // Every table was asked for once, in order.
    QStringList expected;
    for (const auto& step : DeviceRecoveryState::tableSteps()) expected << step.table;
    // Equal lists also show that no download needed a second try.
    EXPECT_EQ(downloadedTables(), expected);
}

TEST_F(DeviceRecovery, CountersFollowTheHighestDocumentNumberAndAreNeverLowered) {
    const struct {
        const char* counter;
        // A counter below the highest invoice is raised from 100 to 120 and one above it stays at
        // 200. A counter that is no number gives way to the highest invoice.
        const char* expected;
    } cases[] = {{"000000100", "000000120"}, {"000000200", "000000200"}, {"abc", "000000120"}, {"", "000000120"}};
    // Only "000000120" counts as a number here; "99x", the empty text and NULL must neither win
    // nor stop the search for the highest.
    db().queryValue("INSERT INTO sales (id, invoiceNo) VALUES ('a', '000000120'), ('b', '99x'), ('c', ''), ('d', NULL)");
    db().queryValue("INSERT INTO purchases (id, invoiceNo) VALUES ('p', '000000004')");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.counter);
        Device d = *service->deviceHelper->getDevice();
        d.currentSell = QString::fromLatin1(c.counter);
        // Above the highest purchase, 000000004, so it has to stay at 9 in every round.
        d.currentBuy = QStringLiteral("000000009");
        ASSERT_TRUE(service->deviceHelper->updateDevice(d));
        EnhancedSalesExtension::resyncSerialCounters(*service);
        const Device after = *service->deviceHelper->getDevice();
        EXPECT_EQ(after.currentSell, c.expected);
        EXPECT_EQ(after.currentBuy, "000000009");
        EXPECT_EQ(service->device->currentSell, c.expected);  // the cached row reloaded
    }
}

TEST_F(DeviceRecovery, AFailedAccountsDownloadStopsItEvenAfterSeedingAndRetryTakesOnlyWhatFailed) {
    // Enough for the three tries of the first run; the retry further down gets a normal answer.
    failDownloads("accounts", 3);
    DeviceRecoveryState& s = make();
    ASSERT_TRUE(runToEnd(s));
    EXPECT_FALSE(s.completed());
    EXPECT_EQ(s.errorKey(), "recoveryMissingData");
    EXPECT_EQ(s.errorArgument(), "accounts");
    EXPECT_EQ(db().queryValue("SELECT COUNT(*) FROM accounts").get<int>(), 65);  // seeded all the same
    EXPECT_EQ(loginsOpened, 0);
    // The failed run has released its hold too, so only the test's own is left.
    EXPECT_EQ(sync().recoveryDepth, 1);
    // The details open with the local row counts and then give a block for the failed table with
    // status, URL and body.
    EXPECT_TRUE(s.errorDetails().startsWith("Local row counts: {users: 1, ")) << s.errorDetails().toStdString();
    EXPECT_TRUE(s.errorDetails().contains("  \u00b7 accounts: Bad response from the cloud\nStatus: 500"));
    EXPECT_TRUE(s.errorDetails().contains("URL: GET " + peer.url().toString() + "/sync/accounts"));
    EXPECT_TRUE(s.errorDetails().contains("Body: table unavailable"));
    EXPECT_FALSE(s.errorDetails().contains("dev-uuid"));  // the Device-ID header stays out
    const QString log = appLog();
    // The header must stand on a line of its own, with a timestamp and the table's name, and the
    // description must follow on the next line.
    EXPECT_TRUE(log.contains(QRegularExpression(R"(\n--- \[\d{4}-\d\d-\d\dT[^\]]+\] Recovery \[accounts\] FAILED ---\nBad response)")))
        << log.toStdString();
    EXPECT_FALSE(log.contains("dev-uuid"));

    // The cloud's request list goes on growing, so its length now marks where the requests of the
    // retry begin.
    const int before = int(downloadedTables().size());
    ASSERT_TRUE(runToEnd(s, true));
    EXPECT_TRUE(s.completed()) << s.errorDetails().toStdString();
    EXPECT_EQ(downloadedTables().mid(before), QStringList{"accounts"});
    EXPECT_EQ(loginsOpened, 1);
    EXPECT_EQ(sync().recoveryDepth, 1);
}

TEST_F(DeviceRecovery, AFailureIsDescribedWithoutHeadersAndCutAt2000Characters) {
    // The body alone is longer than the limit, so the description is cut to exactly
    // kFailureDescriptionChars, with its status and URL lines counted in.
    peer.script({{"method", "GET"}, {"path", "/sync/users"}, {"status", 502}, {"body", std::string(5000, 'x')}});
    const SyncService::RecoveryTableResult r = awaitBlocking(sync().recoverDataFromServer(QStringLiteral("users")));
    ASSERT_TRUE(r.error);
    EXPECT_EQ(*r.error, "HTTP 502");
    EXPECT_EQ(r.description.size(), SyncService::kFailureDescriptionChars);
    EXPECT_TRUE(r.description.startsWith("Bad response from the cloud\nStatus: 502 ")) << r.description.left(200).toStdString();
    EXPECT_TRUE(r.description.contains("\nURL: GET " + peer.url().toString() + "/sync/users\nBody: xxx"));
    EXPECT_FALSE(r.description.contains("Device-ID", Qt::CaseInsensitive));
    EXPECT_FALSE(r.description.contains("dev-uuid"));

    // Without an address no request can be made, so the description has a message but no status,
    // URL or body.
    sync().setCloudAddress(std::nullopt);
    const SyncService::RecoveryTableResult offline = awaitBlocking(sync().recoverDataFromServer(QStringLiteral("users")));
    EXPECT_EQ(offline.description, "Connection failed\nMessage: no cloud address is configured");
}

TEST_F(DeviceRecovery, AnyFailedDownloadStopsItAndTheNextStartResumesBeforeAnythingElse) {
    JournalEntry entry;
    // This entry arrives in the first run, which fails on the sales. The second run does not fetch
    // it again, yet the counter must reach 44 at the end.
    entry.id = QStringLiteral("je-1");
    entry.serialNo = QStringLiteral("000000044");
    entry.type = QStringLiteral("manual");
    entry.user = QStringLiteral("u-1");
    entry.userName = QStringLiteral("Sara");
    entry.date = entry.createdAt = DateTime::now();
    seedCloudTable(peer, "journal_entries", Json::array({entry.toServerCreate()}));
    failDownloads("sales", 3);
    DeviceRecoveryState& s = make();
    ASSERT_TRUE(runToEnd(s));
    EXPECT_FALSE(s.completed());
    EXPECT_EQ(s.errorKey(), "recoveryMissingData");
    EXPECT_EQ(s.errorArgument(), "sales");
    EXPECT_EQ(loginsOpened, 0);
    EXPECT_TRUE(appLog().contains(QRegularExpression(R"(--- \[[^\]]+\] Recovery \[sales\] FAILED ---\n)")));
    ASSERT_TRUE(sync().recoveryUnfinished());

    // The program is started again: the splash sends it back to the recovery, not to the login.
    const auto routeAtStart = [&] {
        // A device, users and five roots are all reported present, so recoveryUnfinished alone
        // decides between the recovery and the login.
        SplashEnvironment env;
        env.deviceMode = [] { return std::optional<QString>(QStringLiteral("Primary")); };
        env.hasDevice = [] { return true; };
        env.hasUsers = [] { return true; };
        env.recoveryUnfinished = [&] { return sync().recoveryUnfinished(); };
        env.countRoots = [] { return qint64(5); };
        QString routed;
        env.replaceWith = [&](const QString& route) { routed = route; };
        SplashState splash;
        splash.setEnvironment(env);
        splash.setClock(std::make_shared<QuickClock>());
        splash.start();
        // The splash and the variable it writes to are locals, so the wait has to happen before
        // the lambda returns.
        EXPECT_TRUE(waitUntil([&] { return !routed.isEmpty(); }));
        return routed;
    };
    EXPECT_EQ(routeAtStart(), "/recovery");
    // Meanwhile nothing runs on the half shop: no upload, no claim, no start-up repair.
    sync().recoveryDepth = 0;
    // What the device wrote to the cloud; the push connection's own requests are not uploads.
    const auto writes = [&] {
        QStringList out;
        for (const Json& r : peer.recordRequests())
            if (r["method"] != "GET") out << qstr(r["method"]) + " " + qstr(r["path"]);
        return out;
    };
    // The earlier steps may have written to the cloud already, so the comparison starts from here.
    const QStringList writesBefore = writes();
    // Gives the upload something to send: a row not yet synced and its queue entry. With an empty
    // queue the check would pass without proving anything.
    db().execute("INSERT INTO items (id, name, unit, qty, syncStatus) VALUES ('it-x', 'X', 'u', 3, 0)");
    sync().markForSync(QStringLiteral("items"), QStringLiteral("it-x"), SyncService::kCreate);
    // The upload hold is at zero here, so what keeps these three calls from writing is the
    // unfinished recovery alone.
    awaitBlocking(sync().syncAllTables());
    awaitBlocking(sync().tick());
    awaitBlocking(sync().claimPendingPurchases());
    EXPECT_EQ(writes(), writesBefore);
    StartupMaintenance maintenance(*service);
    bool repaired = false;
    QObject::connect(&maintenance, &StartupMaintenance::finished, [&] { repaired = true; });
    maintenance.start();
    ASSERT_TRUE(waitUntil([&] { return repaired; }));
    // The finished signal still comes, but with no repair planned.
    EXPECT_EQ(maintenance.total(), 0);
    // Restores the test's own hold and removes the item and its queue entry, so the next run
    // starts from the same base as the first.
    sync().recoveryDepth = 1;
    db().execute("DELETE FROM items WHERE id = 'it-x'");
    db().execute("DELETE FROM sync_queue");

    // The new run takes only what had not come, and then the shop is whole.
    const int before = int(downloadedTables().size());
    // The new state object knows nothing of the first run, so what has already come must be
    // remembered outside it.
    state.reset();
    DeviceRecoveryState& restarted = make();
    ASSERT_TRUE(runToEnd(restarted));
    EXPECT_TRUE(restarted.completed()) << restarted.errorDetails().toStdString();
    EXPECT_EQ(downloadedTables().mid(before), QStringList{"sales"});
    EXPECT_EQ(loginsOpened, 1);
    EXPECT_FALSE(sync().recoveryUnfinished());
    // The other answers of the environment have not changed; with the recovery finished the same
    // start now leads to the login.
    EXPECT_EQ(routeAtStart(), "/login");
    // The journal-entry counter follows the downloaded entries as the others do.
    EXPECT_EQ(service->device->currentJournalEntry, "000000044");
}

TEST_F(DeviceRecovery, AScreenRemovedDuringADownloadStopsWithoutTheLoginAndReleasesTheUpload) {
    // Delays every path under /sync/ by 400 ms, so the stop falls inside a download.
    peer.script({{"method", "GET"}, {"path", "/sync/"}, {"prefix", true}, {"delayMs", 400}});
    int run = 0;
    for (const bool destroyed : {false, true}) {
        SCOPED_TRACE(destroyed ? "destroyed" : "stopped");
        const int before = int(downloadedTables().size());
        DeviceRecoveryState& s = make();
        s.start();
        ASSERT_TRUE(waitUntil([&] { return sync().recoveryDepth == 3; }));  // ours, the screen's, the download's
        // Destroying the state leaves s dangling, so nothing below touches it.
        if (destroyed) state.reset();
        else s.stop();
        // The depth falls from 3 to 1 when the screen and the download have both let go.
        ASSERT_TRUE(waitUntil([&] { return sync().recoveryDepth == 1; }));
        // Leaves time for a late second release, which would bring the depth to 0, or for a login
        // opened after the stop.
        spinFor(300);
        EXPECT_EQ(sync().recoveryDepth, 1);
        EXPECT_EQ(loginsOpened, 0);
        // The table under way when it stopped was finished and counts as got: the next run goes on after it.
        EXPECT_EQ(downloadedTables().mid(before), QStringList{DeviceRecoveryState::tableSteps()[run++].table});
    }
}

TEST_F(DeviceRecovery, AnErrorInAStepStopsWithRecoveryFailedAndIsLoggedAsThePhase) {
    // The vouchers' table is gone: the counters' step throws.
    DeviceRecoveryState& s = make();
    // Dropped after the state is made but before the run starts, so the error comes up inside the
    // recovery.
    db().queryValue("DROP TABLE bonds");
    ASSERT_TRUE(runToEnd(s));
    // An error thrown by a step has a key of its own, distinct from recoveryMissingData, which
    // names a table that did not arrive. In the log the word "phase" takes the place of the
    // table's name.
    EXPECT_EQ(s.errorKey(), "recoveryFailed");
    EXPECT_FALSE(s.errorArgument().isEmpty());
    EXPECT_EQ(loginsOpened, 0);
    EXPECT_EQ(sync().recoveryDepth, 1);
    EXPECT_TRUE(appLog().contains("] Recovery [phase] FAILED ---"));
}

}  // namespace
}  // namespace korvi::test
