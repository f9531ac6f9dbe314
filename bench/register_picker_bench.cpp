// The register's picker at scale, on a korvi.db of 100,000 items in 50 categories and 200 add-ons
// (built once and kept in /tmp): the register opening from its page to the first frame with the
// categories and the first grid page, a quick search of a name that matches nothing, and a drag
// that moves a tile 10 places in a category of 10,000 items.
#include "bench/bench_support.h"
#include "bench/gui_bench_main.h"
#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/providers/sell_tabs_provider.h"
#include "korvi_pos/screens/sell/item_grid_state.h"
#include "korvi_pos/screens/sell/quick_search_state.h"
#include "korvi_pos/screens/sell/sell_registration.h"
#include "korvi_pos/shell/router.h"
#include "korvi_pos/ui_kit/kit_registration.h"
#include "korvi_shared/l10n/locale_controller.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/catalog/item_helper.h"
#include "korvi_shared/device/user_helper.h"
#include "korvi_shared/utils/local_shared.h"
#include "korvi_shared/utils/navigator_key.h"
#include "korvi_shared/device/permissions.h"
#include "korvi_shared/views/shared_views.h"

#include <QEventLoop>
#include <QFile>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

using namespace korvi;

namespace {

constexpr int kItems = 100'000;
constexpr int kCategories = 50;
constexpr int kBigCategory = 10'000;  // category 0; the other 49 share the rest
constexpr int kAdds = 200;

// The first 10,000 items go to cat-0 and the rest are dealt out in turn: item 10,000 to cat-1,
// item 10,048 to cat-49 and item 10,049 to cat-1 again. That leaves 1,836 or 1,837 items in each
// of the other 49.
std::string categoryOf(int i) {
    if (i < kBigCategory) return "cat-0";
    return "cat-" + std::to_string(1 + (i - kBigCategory) % (kCategories - 1));
}

void fill(SqliteDatabase& db) {
    db.execute("PRAGMA journal_mode = OFF");
    db.execute("PRAGMA synchronous = OFF");
    // One transaction holds the whole fill, so SQLite commits once and not for each of the 200,000
    // or so rows.
    db.transaction([&] {
        db.execute("INSERT INTO device (id, uuid, companyName, shopName, currentSell, currentBuy, currentBond, "
                   "currentJournalEntry, taxPerc, lastModified) VALUES ('dev', 'bench-device', 'Bench Co', 'Bench Shop', "
                   "'000000000', '000000000', '000000000', '000000000', 15, '2025-01-01T00:00:00.000')");
        auto& category = db.cached("INSERT INTO categories (id, name, nameEn, type, reorderIndex, syncStatus, lastModified) "
                                   "VALUES (?, ?, ?, ?, ?, 1, '2025-01-01T00:00:00.000')");
        for (int c = 0; c < kCategories; ++c)
            category.run(Json::array({"cat-" + std::to_string(c), "صنف " + std::to_string(c), "Category " + std::to_string(c),
                                      "sellAndPurchase", c}));
        // The add-ons get a category of their own type. Its index of 9999 is higher than those of
        // the 50 ordinary categories.
        category.run(Json::array({"adds", "إضافات", "Add-ons", "adds", 9999}));
        auto& item = db.cached("INSERT INTO items (id, name, nameEn, taxPerc, type, unit, category, qty, reorderIndex, "
                               "syncStatus, lastModified) VALUES (?, ?, ?, 15, ?, ?, ?, 1000, ?, 1, '2025-01-01T00:00:00.000')");
        auto& unit = db.cached("INSERT INTO item_units (id, item, unitId, name, serialNo, price, qty, syncStatus, "
                               "lastModified) VALUES (?, ?, 'pc', 'pc', ?, 11.5, 1, 1, '2025-01-01T00:00:00.000')");
        // One loop writes both kinds: indexes below kItems are products, and the last 200 are
        // add-ons. Ids and barcodes run on across the boundary, so the two kinds cannot clash.
        for (int i = 0; i < kItems + kAdds; ++i) {
            const bool add = i >= kItems;
            const std::string id = "item-" + std::to_string(i);
            const std::string name = (add ? "Extra " : "Product ") + std::to_string(i);
            // Products use their number as the reorder index, so cat-0 holds 0 to 9,999 without
            // gaps or ties, which gives the drag benchmark a definite order to start from. Add-ons
            // share one index.
            item.run(Json::array({id, name, name, add ? "add" : "item", "unit-" + std::to_string(i), add ? "adds" : categoryOf(i),
                                  add ? 9999 : i}));
            unit.run(Json::array({"unit-" + std::to_string(i), id, std::to_string(6280000000000LL + i)}));
        }
    });
    db.execute("PRAGMA journal_mode = WAL");
}

// Owns the services that the benchmarks share. The app is declared last and so is destroyed first,
// while the service, settings and locale given to app.init still exist.
struct World {
    QTemporaryDir dir;
    std::unique_ptr<LocalShared> shared;
    std::unique_ptr<DatabaseService> service;
    std::unique_ptr<LocaleController> locale;
    AppProvider app;

    World() {
        const QString folder = bench::cachedBigFile(QStringLiteral("korvi_bench_picker_"), fill);
        // Logging in and dragging tiles both write to the database, so they get a copy and the
        // built file keeps its first order.
        QFile::copy(folder + QStringLiteral("/korvi.db"), dir.filePath(QStringLiteral("korvi.db")));
        qputenv("KORVI_APP_SUPPORT_DIR", dir.path().toUtf8());
        shared = std::make_unique<LocalShared>(dir.filePath(QStringLiteral("store.bl")));
        locale = std::make_unique<LocaleController>(shared.get());
        service = std::make_unique<DatabaseService>(*shared);
        service->open();
        service->initDevice();
        User cashier;
        cashier.name = QStringLiteral("Cashier");
        cashier.username = QStringLiteral("cashier");
        cashier.password = QStringLiteral("bench-1");
        cashier.roles = canonicalRoleNames();
        // The app is connected to the service, settings and locale before a user is set on it.
        app.init(*service, *shared, locale.get());
        // A stored user (the file is a fresh copy): logging in opens the shift.
        app.setUser(service->userHelper->createUser(cashier));
        // Switched on here, before any page is loaded, because the opening benchmark is about a
        // register that shows categories.
        app.setIsCategorized(true);
        NavigatorKey::Context context;
        context.localeCode = [] { return QStringLiteral("en"); };
        navigatorKey().attach(context);
    }
};

World& world() {
    static World w;
    return w;
}

// From setting the page to the first frame that shows the categories and the first grid page.
void BM_RegisterOpens(benchmark::State& state) {
    auto& w = world();
    // The QML types have to be registered before the page that imports them is loaded.
    registerSharedViews();
    registerSellTypes();
    // The router asks for the current user through this callback, so it follows a later login or
    // logout and gets null when nobody is logged in. The pointer refers to the app's own user, so
    // it should not be kept.
    Router router([&]() -> const User* { return w.app.user() ? &*w.app.user() : nullptr; });
    for (auto _ : state) {
        // Tabs, view and QML engine are new in each iteration, so no page or component from the
        // one before shortens the load. The view is declared after the tabs and is destroyed
        // first, before the object its page refers to.
        SellTabsProvider tabs([&] { return w.app.vatRate(); });
        QQuickView view;
        view.resize(1280, 800);
        installUiKit(view.engine());
        w.locale->install(view.engine());
        // Context properties must be set before the source is loaded, because bindings look the
        // names up as the page is created. alertCenter is set to null so that the name at least
        // exists.
        view.rootContext()->setContextProperty(QStringLiteral("appProvider"), &w.app);
        view.rootContext()->setContextProperty(QStringLiteral("sellTabs"), &tabs);
        view.rootContext()->setContextProperty(QStringLiteral("router"), &router);
        view.rootContext()->setContextProperty(QStringLiteral("alertCenter"), nullptr);
        view.show();
        QEventLoop frame;
        QObject::connect(&view, &QQuickWindow::frameSwapped, &frame, &QEventLoop::quit);
        // Ends the wait after 10 seconds if no frame arrives, so a page that fails to load cannot
        // hang the run. Since the loop object is the timer's context, an unused timeout is dropped
        // with it.
        QTimer::singleShot(10000, &frame, &QEventLoop::quit);
        view.setSource(QUrl(QStringLiteral("qrc:/korvi_pos/screens/sell_layouts/SellScreen.qml")));
        frame.exec();
        state.PauseTiming();
        // A frame alone does not prove that the grid is filled, so the tiles are counted too. The
        // root object is null when the page failed to load, which ends in the same error.
        QObject* tiles = view.rootObject() ? view.rootObject()->findChild<QObject*>(QStringLiteral("itemTiles")) : nullptr;
        if (!tiles || tiles->property("count").toInt() != ItemGridState::kPageSize) state.SkipWithError("no first page shown");
        // Takes the page down with the clock paused, while the tabs and router it uses still
        // exist.
        view.setSource({});
        state.ResumeTiming();
    }
}
// Real time is needed because waiting for a frame, and any rendering on another thread, does not
// show in the main thread's CPU time.
BENCHMARK(BM_RegisterOpens)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_QuickSearchNoMatch(benchmark::State& state) {
    QuickSearchState search(*world().service->itemHelper, [](const Item&) {});
    for (auto _ : state) {
        // With no match the query cannot stop early at a full page, which makes this the costly
        // case. The check below guards against a fill that one day contains the text.
        search.search(QStringLiteral("zzqx-nothing"));
        if (!search.items().empty()) state.SkipWithError("matched");
    }
}
BENCHMARK(BM_QuickSearchNoMatch)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();

// Tile 100 to 110 and back, alternately: each store writes the 11 rows that move.
void BM_DragTenPlacesIn10000(benchmark::State& state) {
    ItemGridState grid(*world().service->itemHelper);
    // The category is chosen first, then pages are loaded until at least 200 tiles are present, so
    // that positions 100 and 110 both exist. hasMore ends the loop if the category runs out
    // earlier.
    grid.setCategory(QStringLiteral("cat-0"));
    while (grid.items().size() < 200 && grid.hasMore()) grid.loadMore();
    bool forth = true;
    for (auto _ : state) {
        // Going forth, the tile at 100 lands at 110 and the ten after it each move up one place.
        // Going back undoes this, so the order does not drift however many iterations run. A false
        // result is reported as a failed store.
        if (!(forth ? grid.moveItem(100, 110) : grid.moveItem(110, 100))) state.SkipWithError("not stored");
        forth = !forth;
    }
}
BENCHMARK(BM_DragTenPlacesIn10000)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return bench::runGuiBenchmarks(argc, argv); }
