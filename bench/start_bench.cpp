// The program's start at scale: from the first start step to the root view's first frame over a
// korvi.db holding 1,000,000 sales and 100,000 items must stay under a second.
#include "bench/gui_bench_main.h"
#include "bench/big_database.h"
#include "korvi_pos/shell/start_sequence.h"
#include "korvi_shared/l10n/locale_controller.h"
#include "korvi_shared/services/alert_service/alert_center.h"
#include "korvi_shared/services/alert_service/alert_stack.h"
#include "korvi_shared/services/database_service.h"
#include "korvi_shared/utils/local_shared.h"
#include "korvi_shared/views/shared_views.h"

#include <QEventLoop>
#include <QQuickView>
#include <QTimer>

#include <benchmark/benchmark.h>

using namespace korvi;

namespace {

void BM_StartToFirstFrame(benchmark::State& state) {
    const QString dir = bench::bigFileFolder();
    qputenv("KORVI_APP_SUPPORT_DIR", dir.toUtf8());
    {
        // Files built before the device row carried its time read as damaged at start.
        SqliteDatabase db(dir + QStringLiteral("/korvi.db"));
        db.execute("UPDATE device SET lastModified = '2025-01-01T00:00:00.000' WHERE lastModified = 'CURRENT_TIMESTAMP'");
        db.execute("UPDATE accounts SET creditLimit = 0 WHERE creditLimit IS NULL");
    }
    LocalShared settings(dir + QStringLiteral("/store.bl"));
    settings.load();
    LocaleController locale(&settings);
    for (auto _ : state) {
        std::unique_ptr<DatabaseService> database;  // outlives the view and the state objects on it
        QQuickView view;
        view.resize(1280, 800);
        StartSequence& start = *new StartSequence({}, &view);
        start.setSettings(&settings);
        start.setLocaleController(&locale);
        start.setDatabaseOpener([&](LocalShared& s) -> DatabaseService* {
            database = std::make_unique<DatabaseService>(s);
            database->open();
            return database.get();
        });
        registerSharedViews();
        locale.install(view.engine());
        if (!start.prepare() || !start.showRoot(&view)) {
            state.SkipWithError("the start failed");
            break;
        }
        QEventLoop frame;
        QObject::connect(&view, &QQuickWindow::frameSwapped, &frame, &QEventLoop::quit);
        QTimer::singleShot(10000, &frame, &QEventLoop::quit);
        view.show();
        frame.exec();
        state.PauseTiming();
        start.alertCenter()->stop();
        view.setSource({});
        AlertStack::install(nullptr);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5)->ReportAggregatesOnly(false);

}  // namespace

int main(int argc, char** argv) { return korvi::bench::runGuiBenchmarks(argc, argv); }
