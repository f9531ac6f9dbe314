// The program's start at scale, over the big shop's korvi.db (bench/big_database.h) with its
// repairs already done: from the first start step to the root view's first frame (under a
// second), and on to the login's first frame, the splash's fixed 3.9 s of steps included, with
// the window's longest stall on the way beside the 100 ms goal; the shop linked for e-invoicing, so
// that the retry sweep starts beside the cloud tick as it does in a linked shop.
#include "bench/gui_bench_main.h"
#include "bench/big_database.h"
#include "bench/loop_stall.h"
#include "bench/process_memory.h"
#include "korvi_pos/screens/startup/splash_state.h"
#include "korvi_pos/shell/router.h"
#include "korvi_pos/shell/start_sequence.h"
#include "korvi_shared/l10n/locale_controller.h"
#include "korvi_shared/platform/secret_protector.h"
#include "korvi_shared/alerts/alert_center.h"
#include "korvi_shared/alerts/alert_stack.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/utils/local_shared.h"
#include "korvi_shared/views/shared_views.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QQuickView>
#include <QTimer>

#include <benchmark/benchmark.h>

using namespace korvi;

namespace {

// The big file as a started shop has it: a user to log in and the repairs' markers set.
QString startedShop() {
    const QString dir = bench::bigFileFolder();
    qputenv("KORVI_APP_SUPPORT_DIR", dir.toUtf8());
    // Files built before the device row carried its time read as damaged at start.
    SqliteDatabase db(dir + QStringLiteral("/korvi.db"));
    db.execute("UPDATE device SET lastModified = '2025-01-01T00:00:00.000' WHERE lastModified = 'CURRENT_TIMESTAMP'");
    db.execute("UPDATE accounts SET creditLimit = 0 WHERE creditLimit IS NULL");
    db.execute("INSERT OR IGNORE INTO users (id, name, username, roles, password, syncStatus, lastModified) VALUES "
               "('bench-user', 'Cashier', 'cashier', '[]', 'x', 1, '2025-01-01T00:00:00.000')");
    // Linked for e-invoicing: the retry sweep runs from the start, beside the cloud tick.
    db.execute("UPDATE device SET zatcaCertificate = 'certificate', zatcaPrivateKey = ?",
               Json::array({platform::SecretProtector::protect(QStringLiteral("key")).toStdString()}));
    return dir;
}

struct Start {
    std::unique_ptr<DatabaseService> database;  // outlives the view and the state objects on it
    QQuickView view;
    StartSequence* start = nullptr;

    Start(LocalShared& settings, LocaleController& locale) {
        view.resize(1280, 800);
        start = new StartSequence({}, &view);
        start->setSettings(&settings);
        start->setLocaleController(&locale);
        start->setDatabaseOpener([this](LocalShared& s) -> DatabaseService* {
            database = std::make_unique<DatabaseService>(s);
            database->open();
            return database.get();
        });
        registerSharedViews();
        locale.install(view.engine());
    }
    ~Start() {
        start->alertCenter()->stop();
        view.setSource({});
        AlertStack::install(nullptr);
    }
    bool show() {
        if (!start->prepare() || !start->showRoot(&view)) return false;
        QEventLoop frame;
        QObject::connect(&view, &QQuickWindow::frameSwapped, &frame, &QEventLoop::quit);
        QTimer::singleShot(10000, &frame, &QEventLoop::quit);
        view.show();
        frame.exec();
        return true;
    }
};

// From the first start step to the root view's first frame (all of it on the window's thread,
// beside the goal of a second) and on to the login's first frame: the longest stall after the
// first frame, and the whole road beside the goal of 3 s.
void BM_StartToLogin(benchmark::State& state) {
    const QString dir = startedShop();
    LocalShared settings(dir + QStringLiteral("/store.bl"));
    settings.load();
    LocaleController locale(&settings);
    double beforeFrame = 0, longestStall = 0, toLogin = 0, atLogin = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        Start run(settings, locale);
        if (!run.show()) {
            state.SkipWithError("the start failed");
            break;
        }
        beforeFrame = std::max(beforeFrame, double(clock.nsecsElapsed()) / 1e6);
        bench::LoopStallWatch stall;
        QEventLoop login;
        QObject::connect(run.start->router(), &Router::navigated, &login, [&] {
            if (run.start->router()->currentRoute() != QLatin1String("/login")) return;
            QObject::connect(&run.view, &QQuickWindow::frameSwapped, &login, &QEventLoop::quit, Qt::SingleShotConnection);
        });
        QTimer::singleShot(20000, &login, &QEventLoop::quit);
        login.exec();
        if (run.start->router()->currentRoute() != QLatin1String("/login")) {
            state.SkipWithError("the login was not reached");
            break;
        }
        toLogin = std::max(toLogin, double(clock.nsecsElapsed()) / 1e6);
        atLogin = std::max(atLogin, bench::residentMb());
        longestStall = std::max(longestStall, stall.longestMs());
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
    constexpr double kSplashSteps = SplashState::kFirstWaitMs + SplashState::kStepCount * SplashState::kStepMs + SplashState::kLastWaitMs;
    state.counters["window_before_frame_ms"] = beforeFrame;
    state.counters["before_frame_goal_ms"] = 1000;
    state.counters["longest_stall_ms"] = longestStall;
    state.counters["stall_goal_ms"] = 100;
    state.counters["to_login_ms"] = toLogin;
    state.counters["splash_steps_ms"] = kSplashSteps;
    state.counters["to_login_goal_ms"] = 3000;
    state.counters["besides_splash_ms"] = toLogin - kSplashSteps;
    // What a logged-in program holds before any screen: the ground under a report's own peak.
    state.counters["resident_at_login_MB"] = atLogin;
    state.counters["peak_MB"] = bench::peakMb();
}
BENCHMARK(BM_StartToLogin)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

}  // namespace

int main(int argc, char** argv) { return korvi::bench::runGuiBenchmarks(argc, argv); }
