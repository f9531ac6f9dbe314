// The home's figures at scale: the today strip over 1,000,000 sales (10,000 of them today) and
// 100,000 purchases under 20 ms median; the attention panel's count of 1,000 parked orders under
// 5 ms.
#include "bench/bench_support.h"
#include "korvi_pos/screens/home/today_strip_state.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/sales/sales_helper.h"
#include "korvi_shared/utils/date_time.h"
#include "korvi_shared/utils/local_shared.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

using namespace korvi;

namespace {

constexpr int kSales = 1'000'000;
constexpr int kSalesToday = 10'000;
constexpr int kPurchases = 100'000;
constexpr int kParked = 1'000;
constexpr int kEntries = 200'000;

// Fills the file with a fixed mix of old and current rows. Turning the rollback journal and disk
// syncing off, and using one transaction, trades crash recovery for speed while over a million
// rows go in.
void fill(SqliteDatabase& db) {
    db.execute("PRAGMA journal_mode = OFF");
    db.execute("PRAGMA synchronous = OFF");
    // Old rows begin 400 days back and must not reach today, or the counts would change. The last
    // old sale falls 999,999 × 30 s, about 347 days, after that start, so some 53 days ago; the
    // last purchase lies equally far back and the last entry further.
    const DateTime today = DateTime::now().startOfDay();
    const DateTime longAgo = today.addDays(-400);
    db.transaction([&] {
        auto& sale = db.cached("INSERT INTO sales (id, invoiceNo, type, status, user, userName, cash, tax, total, createdAt, "
                               "syncStatus, lastModified) VALUES (?, ?, ?, ?, 'u1', 'Cashier', 57.5, 7.5, 57.5, ?, 1, ?)");
        // Picked by row number, so each block of eight sales holds four cash ones and one of each
        // other type, parked orders included.
        static const char* const kTypes[] = {"Cash", "Cash", "E-Payment", "Cash", "Delayed", "Cash", "Return", "CreditNote"};
        for (int s = 0; s < kSales + kParked; ++s) {
            // Parked orders follow the closed sales and number on from them. The first is s =
            // 1,000,000, stamped at midnight today because 1,000,000 % 50,000 is 0.
            const bool parked = s >= kSales;
            const bool isToday = parked || s < kSalesToday;
            // Today's sales spread over the working day; the others over the year before.
            const DateTime at = isToday ? today.addMicros(int64_t(s % 50'000) * 1'000'000)
                                        : longAgo.addMicros(int64_t(s) * 30'000'000);
            const std::string text = at.toIso();
            sale.run(Json::array({"sale-" + std::to_string(s), bench::pad9(s + 1), kTypes[s % 8], parked ? "open" : "closed", text, text}));
        }
        auto& purchase = db.cached("INSERT INTO purchases (id, invoiceNo, type, total, createdAt, syncStatus, lastModified) "
                                   "VALUES (?, ?, 'Cash', 100, ?, 1, ?)");
        for (int p = 0; p < kPurchases; ++p) {
            // The first 500 purchases fall today, one a minute up to 08:19; the rest are five
            // minutes apart, counted from the old start date.
            const DateTime at = p < 500 ? today.addMicros(int64_t(p) * 60'000'000) : longAgo.addMicros(int64_t(p) * 300'000'000);
            purchase.run(Json::array({"buy-" + std::to_string(p), bench::pad9(p + 1), at.toIso(), at.toIso()}));
        }
        auto& entry = db.cached("INSERT INTO journal_entries (id, serialNo, date, type, user, userName, createdAt, syncStatus, "
                                "lastModified) VALUES (?, ?, ?, 'sale', 'u1', 'Cashier', ?, 1, ?)");
        for (int e = 0; e < kEntries; ++e) {
            const DateTime at = e < kSalesToday ? today.addMicros(int64_t(e) * 1'000'000) : longAgo.addMicros(int64_t(e) * 100'000'000);
            entry.run(Json::array({"je-" + std::to_string(e), bench::pad9(e + 1), at.toIso(), at.toIso(), at.toIso()}));
        }
    });
    // SQLite records WAL mode in the database file, so later connections find it set.
    db.execute("PRAGMA journal_mode = WAL");
}

// The settings are declared first because the database service is built on them; members are
// destroyed in reverse, so the service goes before the settings it was given.
struct Shop {
    std::unique_ptr<LocalShared> settings;
    std::unique_ptr<DatabaseService> database;

    Shop() {
        // Keyed by the day: the strip counts today's rows.
        const QString folder = bench::cachedBigFile(
            QStringLiteral("korvi_bench_home_") + DateTime::now().toIsoQ().left(10) + QLatin1Char('_'), fill);
        qputenv("KORVI_APP_SUPPORT_DIR", folder.toUtf8());
        settings = std::make_unique<LocalShared>(folder + QStringLiteral("/store.bl"));
        database = std::make_unique<DatabaseService>(*settings);
        database->open();
    }
};

// Built at the first call and shared by both benchmarks. Each calls it ahead of its timing loop,
// so filling and opening the file stay out of the measured time.
Shop& shop() {
    static Shop s;
    return s;
}

void BM_TodayStripRefresh(benchmark::State& state) {
    Shop& s = shop();
    TodayFigures figures;
    for (auto _ : state) figures = TodayStripState::read(s.database->database(), DateTime::now());
    state.counters["invoices"] = double(figures.invoiceCount);
    state.counters["entries"] = double(figures.journalEntryCount);
}
BENCHMARK(BM_TodayStripRefresh)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ParkedOrderCount(benchmark::State& state) {
    Shop& s = shop();
    qint64 parked = 0;
    for (auto _ : state) parked = s.database->salesHelper->countOpenSales();
    state.counters["parked"] = double(parked);
}
BENCHMARK(BM_ParkedOrderCount)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
