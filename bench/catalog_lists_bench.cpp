// The back office's catalog lists at scale: the add-ons and services pages with their count among
// 100,000 items, the quotation list over 10,000 quotations (a page, the count, a search), and the
// add-on in-use check over 5,000,000 sale lines (run on a worker connection in the program).
#include "bench/bench_support.h"
#include "korvi_pos/screens/catalog/category_items_list_state.h"
#include "korvi_pos/screens/catalog/paged_list_state.h"
#include "korvi_shared/catalog/item_helper.h"
#include "korvi_shared/sales/price_preview_helper.h"

namespace korvi {
namespace {

// The first 2,000 are add-ons, the next 2,000 services and the other 96,000 general items, so the
// two short lists sit inside a much larger table.
constexpr int kItems = 100000;
constexpr int kAddOns = 2000;
constexpr int kServices = 2000;
constexpr int kQuotations = 10000;
constexpr qint64 kSaleLines = 5000000;
const char* kStamp = "2025-01-01T00:00:00.000";

// One transaction spans the whole fill, because SQLite would otherwise commit each of the five
// million line inserts by itself. The generated values come from loop counters, so a rebuild gives
// the same rows and the expected results below still hold.
QString catalogFile() {
    return bench::cachedBigFile(QStringLiteral("korvi_catalog_lists_"), [](SqliteDatabase& db) {
        db.transaction([&] {
            for (const char* c : {"adds", "services", "general"})
                db.execute("INSERT INTO categories (id, name, type, syncStatus, lastModified) VALUES (?, ?, 'sellAndPurchase', 1, ?)",
                           Json::array({std::string("cat-") + c, c, kStamp}));
            auto& item = db.cached("INSERT INTO items (id, name, nameEn, taxPerc, type, unit, category, categoryName, qty, "
                                   "reorderIndex, syncStatus, lastModified) VALUES (?, ?, ?, 15, ?, ?, ?, ?, 0, ?, 1, ?)");
            for (int i = 0; i < kItems; ++i) {
                // Item 1999 is the last add-on, 2000 the first service, 3999 the last service and
                // 4000 the first general item. The words must match the category loop above, since
                // "cat-" plus this word is the id the pages filter on.
                const char* kind = i < kAddOns ? "adds" : i < kAddOns + kServices ? "services" : "general";
                const std::string type = i < kAddOns ? "add" : i < kAddOns + kServices ? "service" : "item";
                const std::string id = "item-" + std::to_string(i);
                item.run(Json::array({id, "صنف " + std::to_string(i), "Item " + std::to_string(i), type, id + "-u",
                                      std::string("cat-") + kind, kind, i, kStamp}));
            }
            auto& quote = db.cached("INSERT INTO price_previews (id, previewNo, customer, customerName, user, userName, tax, total, "
                                    "createdAt) VALUES (?, ?, ?, ?, 'u-1', 'Cashier', 15, 115, ?)");
            // Numbers run from 1 to 10,000 and the customers repeat every 300 quotations, so
            // customers 0 to 99 have 34 quotations each and the others 33.
            for (int q = 0; q < kQuotations; ++q)
                quote.run(Json::array({"q-" + std::to_string(q), bench::pad9(q + 1), "c-" + std::to_string(q % 300),
                                       "Customer " + std::to_string(q % 300), kStamp}));
            // Sale lines: one in fifty names two add-ons among its extras; the add-on looked for is
            // named by none, so the check reads every line.
            auto& line = db.cached("INSERT INTO sales_items (id, item, name, qty, price, tax, invoiceId, extras, syncStatus, "
                                   "lastModified) VALUES (?, ?, 'Line', 1, 10, 1.5, ?, ?, 1, ?)");
            for (qint64 l = 0; l < kSaleLines; ++l) {
                const std::string extras = l % 50 == 0 ? "item-" + std::to_string(1 + l % 997) + ",item-" + std::to_string(3 + l % 991) : "";
                line.run(Json::array({"l-" + std::to_string(l), "item-" + std::to_string(5000 + l % 90000),
                                      "s-" + std::to_string(l / 5), extras, kStamp}));
            }
        });
    });
}

// Made on the first call and then shared by the benchmarks in this file. Each caller asks for it
// before its timed loop, so building or opening the database is not measured.
bench::Service& world() {
    static bench::Service s(catalogFile());
    return s;
}

// A page of a category's items and their count, as the add-ons and services lists read them.
void categoryPage(benchmark::State& state, const char* category, bool lastPage, const QString& search) {
    DatabaseService& service = *world().service;
    // The key is the SQL condition and the value holds its bindings in placeholder order.
    Json filter = Json::object();
    if (search.isEmpty()) {
        filter["category = ?"] = Json::array({category});
    } else {
        const std::string like = PagedListState::containsPattern(search);
        // Four placeholders take four values: the category once, then the same pattern for each
        // name column. The doubled backslash reaches SQL as a single one, the escape character for
        // LIKE.
        filter["category = ? AND (name LIKE ? ESCAPE '\\' OR nameEn LIKE ? ESCAPE '\\' OR categoryName LIKE ? ESCAPE '\\')"] =
            Json::array({category, like, like, like});
    }
    for (auto _ : state) {
        // The count is inside the timed loop because the last page's offset is worked out from it.
        const qint64 total = service.itemHelper->countItems(filter);
        // Taking one from the total keeps an exact multiple from pointing past the end: with 2,000
        // rows and a page of 20, 1999 / 20 is 99 and the offset 1980, where 2000 / 20 would give
        // an empty page.
        const int offset = lastPage ? int((total - 1) / CategoryItemsListState::kPageSize) * CategoryItemsListState::kPageSize : 0;
        benchmark::DoNotOptimize(service.itemHelper->findItems(filter, {CategoryItemsListState::kPageSize, offset, QStringLiteral("id ASC")}));
    }
}

void BM_AddOnsFirstPageWithCount(benchmark::State& state) { categoryPage(state, "cat-adds", false, {}); }
void BM_AddOnsLastPageWithCount(benchmark::State& state) { categoryPage(state, "cat-adds", true, {}); }
// Among the services only items 3100 to 3199 have "Item 31" in their English name, which is 100 of
// the 2,000.
void BM_ServicesSearchWithCount(benchmark::State& state) { categoryPage(state, "cat-services", false, QStringLiteral("Item 31")); }
BENCHMARK(BM_AddOnsFirstPageWithCount)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_AddOnsLastPageWithCount)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_ServicesSearchWithCount)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

// Pages count from 1, so page 1 starts at offset 0. The page size of 10 is written here and again
// in the last-page benchmark; the two must change together.
void quotationPage(benchmark::State& state, const QString& search, int page) {
    PricePreviewHelper previews(world().service->database());
    const std::string pattern = search.isEmpty() ? std::string() : PagedListState::containsPattern(search);
    for (auto _ : state) {
        benchmark::DoNotOptimize(previews.countPreviews(pattern));
        benchmark::DoNotOptimize(previews.findPreviewPage(pattern, 10, (page - 1) * 10));
    }
}

void BM_QuotationsFirstPageWithCount(benchmark::State& state) { quotationPage(state, {}, 1); }
// 10,000 / 10 is page 1000, offset 9990: a full page of ten reached by the deepest offset.
void BM_QuotationsLastPageWithCount(benchmark::State& state) { quotationPage(state, {}, kQuotations / 10); }
// The name contains this text, ignoring case, for customer 12 and customers 120 to 129: 34 + 10 *
// 33 = 364 quotations.
void BM_QuotationsSearchByCustomer(benchmark::State& state) { quotationPage(state, QStringLiteral("customer 12"), 1); }
BENCHMARK(BM_QuotationsFirstPageWithCount)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_QuotationsLastPageWithCount)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_QuotationsSearchByCustomer)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

// The add-on in-use check over every sale line (the answer here is 0: nothing names it).
void BM_AddOnInUseCheckOverFiveMillionLines(benchmark::State& state) {
    SqliteDatabase& db = world().service->database();
    for (auto _ : state)
        if (CategoryItemsListState::addOnUseCount(db, QStringLiteral("item-1999")) != 0) state.SkipWithError("unexpected use");
}
// One iteration is already a pass over five million lines, so the spread comes from three
// repetitions.
BENCHMARK(BM_AddOnInUseCheckOverFiveMillionLines)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace korvi

BENCHMARK_MAIN();
