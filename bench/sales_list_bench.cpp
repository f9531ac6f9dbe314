// The sales list over 1,000,000 sales of 5 lines each, through its state class: page 1, page
// 1,000, the last page, a type filter and a one-month range, each with its count, under 50 ms
// median; a search answered under 1 s median on its own connection, the window's share of it
// (starting the load and showing its page) well under 100 ms.
#include "bench/bench_support.h"
#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/documents/sales_list_state.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/utils/date_time.h"
#include "korvi_shared/utils/local_shared.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

using namespace korvi;

namespace {

constexpr int kSales = 1'000'000;
constexpr int kLines = 5;

void fill(SqliteDatabase& db) {
    db.execute("PRAGMA journal_mode = OFF");
    db.execute("PRAGMA synchronous = OFF");
    db.execute("PRAGMA cache_size = -1000000");
    // Three years of sales, 90 s apart; ids begin with the creation order as record ids do.
    const DateTime first = DateTime::fromCivil(2023, 1, 1, 8);
    db.transaction([&] {
        db.execute("INSERT INTO device (id, uuid, companyName, shopName, currentSell, currentBuy, currentBond, "
                   "currentJournalEntry, taxPerc, lastModified) VALUES ('dev', 'bench', 'Bench Co', 'Bench Shop', ?, "
                   "'000000000', '000000000', '000000000', 15, '2025-01-01T00:00:00.000')",
                   Json::array({bench::pad9(kSales)}));
        auto& sale = db.cached("INSERT INTO sales (id, invoiceNo, customerName, user, userName, type, cash, tax, discount, "
                               "total, createdAt, syncStatus, lastModified) VALUES (?, ?, ?, 'u1', ?, ?, 57.5, 7.5, 0, 57.5, ?, 1, ?)");
        auto& line = db.cached("INSERT INTO sales_items (id, item, category, unit, unitName, name, qty, price, tax, discount, "
                               "invoiceId, syncStatus, lastModified) VALUES (?, 'item', 'cat', 'unit', 'حبة', 'Item', 1, 10, "
                               "1.5, 0, ?, 1, ?)");
        static const char* const kTypes[] = {"Cash", "Cash", "E-Payment", "Cash", "Delayed", "Cash", "Dual", "Cash",
                                             "Return", "Cash", "E-Payment", "Cash", "CreditNote", "Cash", "DebitNote", "Cash"};
        for (int s = 0; s < kSales; ++s) {
            const std::string id = "s" + bench::pad9(s);
            const std::string at = first.addMicros(int64_t(s) * 90'000'000).toIso();
            sale.run(Json::array({id, bench::pad9(s + 1), "عميل " + std::to_string(s % 5000),
                                  "Cashier " + std::to_string(s % 20), kTypes[s % 16], at, at}));
            for (int l = 0; l < kLines; ++l) line.run(Json::array({id + "-" + std::to_string(l), id, at}));
        }
    });
    db.execute("PRAGMA journal_mode = WAL");
}

struct Shop {
    std::unique_ptr<LocalShared> settings;
    std::unique_ptr<DatabaseService> database;
    std::unique_ptr<AppProvider> provider;

    Shop() {
        const QString folder = bench::cachedBigFile(QStringLiteral("korvi_bench_sales_list_"), fill);
        qputenv("KORVI_APP_SUPPORT_DIR", folder.toUtf8());
        settings = std::make_unique<LocalShared>(folder + QStringLiteral("/store.bl"));
        database = std::make_unique<DatabaseService>(*settings);
        database->open();
        provider = std::make_unique<AppProvider>();
        provider->init(*database, *settings);
    }
};

Shop& shop() {
    static Shop s;
    return s;
}

// A page is read on a worker: the figure is the time until it is shown.
void showPage(SalesListState& list, int page) {
    list.setPage(page);
    while (list.loading()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

void report(benchmark::State& bm, const SalesListState& list) {
    bm.counters["rows"] = double(list.rows().size());
    bm.counters["count"] = double(list.totalCount());
}

void BM_Page(benchmark::State& bm) {
    SalesListState list(shop().provider.get());
    awaitBlocking(list.load());
    const int page = bm.range(0) < 0 ? list.pageCount() : int(bm.range(0));
    for (auto _ : bm) showPage(list, page);
    report(bm, list);
}
BENCHMARK(BM_Page)->Arg(1)->Arg(1000)->Arg(-1)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_TypeFilter(benchmark::State& bm) {
    SalesListState list(shop().provider.get());
    list.setTypeFilter(QStringLiteral("credit"));
    for (auto _ : bm) showPage(list, 1);
    report(bm, list);
}
BENCHMARK(BM_TypeFilter)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_OneMonth(benchmark::State& bm) {
    SalesListState list(shop().provider.get());
    list.setRange(QDate(2024, 3, 1), QDate(2024, 3, 31));
    for (auto _ : bm) showPage(list, 1);
    report(bm, list);
}
BENCHMARK(BM_OneMonth)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The whole answer of a search; "window_ms" is the longest stretch the event loop spent in it.
void BM_Search(benchmark::State& bm) {
    SalesListState list(shop().provider.get());
    double longest = 0;
    for (auto _ : bm) {
        QElapsedTimer start;
        start.start();
        list.setSearchText(QString());
        list.setSearchText(QStringLiteral("عميل 4321"));  // starts the worker and returns
        longest = std::max(longest, double(start.nsecsElapsed()) / 1e6);
        while (list.loading()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    bm.counters["window_ms"] = longest;
    report(bm, list);
}
BENCHMARK(BM_Search)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
