// The splash's timed sequence and its start routing, on a clock of the test's own.
#include "korvi_pos/screens/startup/splash_state.h"
#include "korvi_shared/ledger/account_helper.h"
#include "tests/shop/dbs_fixture.h"

#include <gtest/gtest.h>

#include <deque>

namespace korvi::test {
namespace {

// Holds the waits back until the test releases them, so the whole sequence runs at once and its
// length can be read as a number. Waits run in the order they were asked for, not by due time,
// which fits a sequence where each one is requested after the last has ended.
class FakeClock : public StartupClock {
public:
    void after(int ms, QObject* context, std::function<void()> fn) override { _waits.push_back({ms, context, std::move(fn)}); }
    // Runs the waits in order until none is left; returns the time that passed.
    int runAll() {
        // The sum equals the time passed only while waits follow one another; two running side by
        // side would be added up. Waits requested by a callback are picked up by the same loop.
        int elapsed = 0;
        while (!_waits.empty()) {
            // Taken out of the queue before it runs, because the callback may add the next wait to
            // the same queue.
            Wait w = std::move(_waits.front());
            _waits.pop_front();
            elapsed += w.ms;
            // A context that has been destroyed leaves the pointer null: its callback is skipped,
            // as with a real timer, but its time still counts.
            if (w.context) w.fn();
        }
        return elapsed;
    }
    // Lets a test stop in the middle of the sequence. False means that no wait was left.
    bool runOne() {
        if (_waits.empty()) return false;
        Wait w = std::move(_waits.front());
        _waits.pop_front();
        if (w.context) w.fn();
        return true;
    }

private:
    struct Wait {
        int ms;
        QPointer<QObject> context;
        std::function<void()> fn;
    };
    std::deque<Wait> _waits;
};

// The defaults describe a shop with users and its five roots, but no mode and no device row. The
// functions made by environment() read the fields when they are called, through `this`, so the
// object must stay in place as long as the splash uses them.
struct Fakes {
    bool importPending = false;
    std::optional<QString> mode;
    bool device = false;
    bool users = true;
    qint64 roots = 5;
    bool pullFails = false;
    int databaseCalls = 0;
    int pulls = 0;
    int autoSyncs = 0;
    QStringList routes;

    SplashEnvironment environment() {
        SplashEnvironment env;
        env.importPending = [this] { return importPending; };
        env.deviceMode = [this] { return mode; };
        env.hasDevice = [this] {
            ++databaseCalls;
            return device;
        };
        env.hasUsers = [this] { return users; };
        env.countRoots = [this] {
            ++databaseCalls;
            return roots;
        };
        // A coroutine, so the exception reaches the splash where it awaits the pull. The count
        // goes up first, so a failed pull is counted too.
        env.pullAccounts = [this]() -> QCoro::Task<void> {
            ++pulls;
            if (pullFails) throw std::runtime_error("cloud unreachable");
            co_return;
        };
        env.beginAutoSync = [this] { ++autoSyncs; };
        env.replaceWith = [this](const QString& r) { routes << r; };
        return env;
    }
};

// One splash over the fakes and a clock of the test's own.
struct SplashRun {
    // The fakes are declared before the splash and therefore outlive it.
    Fakes fakes;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    SplashState splash;
    void start() {
        splash.setEnvironment(fakes.environment());
        splash.setClock(clock);
        splash.start();
    }
};

// Each case runs the whole sequence on new fakes and compares the route, the number of pulls and
// whether the automatic sync began.
TEST(SplashState, RoutesByModeDeviceAndImportAfterTheWholeSequence) {
    struct Case {
        const char* name;
        bool importPending;
        std::optional<QString> mode;
        bool device;
        qint64 roots;
        QStringList routes;
        int pulls;
        bool users = true;
    };
    // Four roots instead of five cause one pull and still lead to the login. The last field
    // defaults to true, so only the case without users writes it.
    const Case cases[] = {
        {"first start", false, std::nullopt, false, 0, {"/device-mode"}, 0},
        {"terminal with a device row", false, QStringLiteral("POS"), true, 5, {"/pos-discovery"}, 0},
        {"primary without a device row", false, QStringLiteral("PRIMARY"), false, 5, {"/reconnect"}, 0},
        {"linked primary with its chart", false, QStringLiteral("PRIMARY"), true, 5, {"/login"}, 0},
        {"linked primary missing a root", false, QStringLiteral("PRIMARY"), true, 4, {"/login"}, 1},
        {"catalog file pending", true, QStringLiteral("PRIMARY"), true, 5, {}, 0},
        // A recovery that stopped before the shop's users came in goes on, not to a login no one can pass.
        {"linked primary without users", false, QStringLiteral("PRIMARY"), true, 5, {"/recovery"}, 0, false},
    };
    for (const Case& c : cases) {
        SplashRun run;
        Fakes& fakes = run.fakes;
        SplashState& splash = run.splash;
        fakes.importPending = c.importPending;
        fakes.mode = c.mode;
        fakes.device = c.device;
        fakes.roots = c.roots;
        fakes.users = c.users;
        run.start();
        // Starting alone must not route; that has to wait for the clock.
        EXPECT_TRUE(fakes.routes.isEmpty()) << c.name;
        const int elapsed = run.clock->runAll();
        EXPECT_EQ(fakes.routes, c.routes) << c.name;
        EXPECT_EQ(fakes.pulls, c.pulls) << c.name;
        // An empty route list marks the pending import, where the splash stays put. The other
        // cases must take at least 3900 ms and end on "ready" with a full bar.
        if (!c.routes.isEmpty()) {
            EXPECT_GE(elapsed, 3900) << c.name;
            EXPECT_EQ(splash.statusKey(), QStringLiteral("ready")) << c.name;
            EXPECT_DOUBLE_EQ(splash.progress(), 1.0) << c.name;
        } else {
            EXPECT_TRUE(splash.statusKey().isEmpty()) << c.name;  // idle under the import flow
        }
        // Only the way to the login starts the automatic sync, once.
        EXPECT_EQ(fakes.autoSyncs, c.routes == QStringList{"/login"} ? 1 : 0) << c.name;
    }
}

TEST(SplashState, AFirstStartTouchesNoDatabaseAndStepsShowTheirShare) {
    SplashRun run;
    SplashState& splash = run.splash;
    run.start();
    QStringList keys;
    QList<double> shares;
    // Connected after start(), which works because the first step begins only after a wait that
    // the clock still holds.
    QObject::connect(&splash, &SplashState::stepStarted, [&] {
        keys << splash.statusKey();
        shares << splash.progress();
    });
    run.clock->runAll();
    EXPECT_EQ(keys, SplashState::stepKeys());
    // Four steps, so each adds a quarter.
    EXPECT_EQ(shares, (QList<double>{0.25, 0.5, 0.75, 1.0}));
    // Without a mode the route is settled before the device row or the roots are asked for.
    EXPECT_EQ(run.fakes.databaseCalls, 0);
}

TEST(SplashState, AFailedAccountsPullStillOpensTheLogin) {
    SplashRun run;
    run.fakes.mode = QStringLiteral("PRIMARY");
    run.fakes.device = true;
    // With 0 of 5 roots the pull is due, and it throws; the error must not keep the user from the
    // login.
    run.fakes.roots = 0;
    run.fakes.pullFails = true;
    run.start();
    run.clock->runAll();
    EXPECT_EQ(run.fakes.pulls, 1);
    EXPECT_EQ(run.fakes.routes, QStringList{"/login"});
}

TEST(SplashState, ASplashThatIsGoneNeitherShowsNorRoutes) {
    SplashRun run;
    run.start();
    ASSERT_TRUE(run.clock->runOne());  // the first wait
    ASSERT_TRUE(run.clock->runOne());  // into the second step
    // The remaining waits still run after the stop, but must change nothing: the status stays at
    // the second step's key.
    run.splash.stop();
    run.clock->runAll();
    EXPECT_TRUE(run.fakes.routes.isEmpty());
    EXPECT_EQ(run.splash.statusKey(), QStringLiteral("loadingData"));
}

TEST(SplashState, CompactBelow480) {
    // The limit itself counts as wide: 479 is compact, 480 is not.
    EXPECT_TRUE(SplashState::isCompact(479));
    EXPECT_FALSE(SplashState::isCompact(480));
}

class SplashRoots : public DbServiceFixture {};

// Seeded roots carry generated ids: the chart counts as there by its numbers.
TEST_F(SplashRoots, ASeededChartCountsItsFiveRootsByNumber) {
    EXPECT_EQ(service->accountHelper->countRoots(), 0);
    seedChart();
    EXPECT_EQ(service->accountHelper->countRoots(), 5);
    // No root has a plain digit as its id, so a count by id would give 0 here and the splash would
    // pull the accounts at each start.
    EXPECT_EQ(db().queryValue("SELECT COUNT(*) FROM accounts WHERE id IN ('1','2','3','4','5')").get<qint64>(), 0);
    // Removing the root by its number must lower the count to 4, the value that makes the splash
    // pull.
    db().execute("DELETE FROM accounts WHERE accountNo = '3'");
    EXPECT_EQ(service->accountHelper->countRoots(), 4);
}

}  // namespace
}  // namespace korvi::test
