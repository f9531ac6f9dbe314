// The inventory report at scale: 100,000 items with a piece and a box of 12, 1,000,000 sale lines
// and 100,000 purchase lines in a 30-day window. Reading and computing the figures (analytics
// included) against the floor of stepping through the same rows, and the 80 mm roll of the result.
#include "bench/bench_support.h"
#include "bench/gui_bench_main.h"
#include "korvi_pos/screens/reports/inventory_report_queries.h"
#include "korvi_shared/documents/inventory_pdf_generator.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/utils/bson_id.h"

#include <QFile>
#include <benchmark/benchmark.h>

namespace {

using namespace korvi;

constexpr int kItems = 100'000;
constexpr int kSales = 200'000;      // 5 lines each
constexpr int kPurchases = 20'000;   // 5 lines each
constexpr int kLines = 5;

// Spreads documents over the month: n = 47 gives day 47 % 30 + 1 = 18 at hour 47 % 24 = 23, so
// 2025-06-18T23. No document falls outside June, which the report's window relies on to take them
// all.
std::string dayOf(int n) {  // June 2025, days 1 to 30
    char buf[40];
    std::snprintf(buf, sizeof buf, "2025-06-%02dT%02d:00:00.000", n % 30 + 1, n % 24);
    return buf;
}

void fillInventory(SqliteDatabase& db) {
    db.execute("PRAGMA journal_mode = OFF");
    db.execute("PRAGMA synchronous = OFF");
    // One transaction for all the rows; a commit for each of more than a million inserts would
    // dominate the build.
    db.transaction([&] {
        auto& item = db.cached("INSERT INTO items (id, name, nameEn, taxPerc, type, unit, category, categoryName, qty, "
                               "syncStatus, lastModified) VALUES (?, ?, ?, 15, 'item', ?, ?, ?, 120, 1, "
                               "'2025-01-01T00:00:00.000')");
        auto& unit = db.cached("INSERT INTO item_units (id, item, unitId, name, serialNo, price, qty, purchasePrice, "
                               "syncStatus, lastModified) VALUES (?, ?, ?, ?, ?, 11.5, ?, 7.25, 1, '2025-01-01T00:00:00.000')");
        for (int i = 0; i < kItems; ++i) {
            const std::string id = "item" + std::to_string(i), category = "cat" + std::to_string(i % 40);
            item.run(Json::array({id, "صنف " + std::to_string(i), "Item " + std::to_string(i), id + "-pc", category, category}));
            // Two units to each item, the piece holding 1 and the box 12. The piece's id is the
            // one the item row names as its unit, and the two number ranges lie far enough apart
            // that no serial number repeats.
            unit.run(Json::array({id + "-pc", id, "pc", "حبة", std::to_string(6280000000000LL + i), 1}));
            unit.run(Json::array({id + "-box", id, "box", "كرتون", std::to_string(6290000000000LL + i), 12}));
        }
        // Writes one kind of document with its lines, for sales and purchases alike. Table names
        // are joined into the SQL, since SQLite binds values and not names; the sales table gets a
        // status column as well.
        const auto documents = [&](const char* table, const char* lines, int count, int salt) {
            auto& doc = db.cached(std::string("INSERT INTO ") + table +
                                  " (id, invoiceNo, type, total, tax, createdAt, lastModified" +
                                  (std::string(table) == "sales" ? ", status" : "") + ") VALUES (?, ?, ?, 50, 7.5, ?, ?" +
                                  (std::string(table) == "sales" ? ", 'closed'" : "") + ")");
            auto& line = db.cached(std::string("INSERT INTO ") + lines +
                                   " (id, item, unit, name, qty, price, tax, invoiceId) VALUES (?, ?, ?, ?, ?, 10, 1.5, ?)");
            for (int d = 0; d < count; ++d) {
                const std::string id = BsonId::generate().toStdString(), at = dayOf(d);
                // One document in 50 is a return: 4,000 of the sales and 400 of the purchases.
                doc.run(Json::array({id, bench::pad9(d + 1), d % 50 == 0 ? "Return" : "Cash", at, at}));
                for (int l = 0; l < kLines; ++l) {
                    // Walks the items in order and wraps round, so 1,000,000 sale lines touch each
                    // item ten times and 100,000 purchase lines once. Sale 0 sells items 0 to 4 as
                    // piece, box, piece, box, piece, in quantities 1, 2, 3, 1, 2. The salt shifts
                    // the start: purchase 0 begins at item 7.
                    const int k = (d * kLines + l + salt) % kItems;
                    const std::string itemId = "item" + std::to_string(k);
                    line.run(Json::array({BsonId::generate().toStdString(), itemId, itemId + (l % 2 ? "-box" : "-pc"),
                                          "Item " + std::to_string(k), 1 + l % 3, id}));
                }
            }
        };
        documents("sales", "sales_items", kSales, 0);
        documents("purchases", "purchases_items", kPurchases, 7);
    });
    db.execute("PRAGMA journal_mode = WAL");
}

// Opened at the first call and shared from then on. Read-only, so no benchmark can change the file
// the others read.
SqliteDatabase& inventoryFile() {
    static SqliteDatabase db(bench::cachedBigFile(QStringLiteral("korvi_bench_inventory_"), fillInventory) +
                                 QStringLiteral("/korvi.db"),
                             SqliteDatabase::OpenMode::ReadOnly);
    return db;
}

// Has to match the month dayOf() writes and the days set in the request below; otherwise lines
// drop out of the window.
const reports::DayPeriod kJune = reports::periodOfDays(QDate(2025, 6, 1), QDate(2025, 6, 30));

reports::InventoryReportData readAndCompute() {
    reports::InventoryReportRequest request;
    request.firstDay = QDate(2025, 6, 1);
    request.lastDay = QDate(2025, 6, 30);
    request.items = reports::inventoryItems(inventoryFile(), std::nullopt, std::nullopt);
    request.sales = reports::windowSales(inventoryFile(), kJune);
    request.purchases = reports::windowPurchases(inventoryFile(), kJune);
    return reports::EnhancedInventoryUtils().generateEnhancedReportData(request);
}

void BM_InventoryReadAndCompute(benchmark::State& state) {
    double sold = 0;
    for (auto _ : state) {
        const reports::InventoryReportData data = readAndCompute();
        benchmark::DoNotOptimize(data);
        // Guards against timing a report on incomplete data. The explicit break is needed, since
        // SkipWithError marks the run but does not leave the loop by itself.
        if (data.itemReports.size() != size_t(kItems)) {
            state.SkipWithError("items missing");
            break;
        }
        sold = data.totals.totalSalesAmount;
    }
    state.counters["sales"] = sold;
}
BENCHMARK(BM_InventoryReadAndCompute)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// The floor: the same item, unit and line rows stepped through the way the report reads them, every
// column it reads read, nothing kept.
void BM_InventoryRowsStreamedFloor(benchmark::State& state) {
    int64_t rows = 0;
    for (auto _ : state) {
        // Assigned and not added, so the counter shows the rows of one pass however many passes
        // run.
        rows = reports::countWindowLines(inventoryFile(), kJune);
        for (const char* sql : {"SELECT id, name, nameEn, type, unit, qty, price, category, categoryName FROM items "
                                "NOT INDEXED WHERE type = 'item' ORDER BY rowid",
                                "SELECT u.id, u.item, u.name, u.nameEn, u.qty FROM item_units u ORDER BY u.rowid"}) {
            SqliteStatement statement(inventoryFile(), sql);
            while (statement.step()) {
                for (int c = 0; c < statement.columnCount(); ++c) benchmark::DoNotOptimize(statement.column(c));
                ++rows;
            }
        }
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_InventoryRowsStreamedFloor)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

void BM_InventoryRollOfTheBigReport(benchmark::State& state) {
    // Computed once for all repetitions and ahead of the loop, so only building the document is
    // timed; the font is read beforehand for the same reason.
    static const reports::InventoryReportData data = readAndCompute();
    QFile fontFile(QStringLiteral(":/assets/fonts/NotoSansArabic-Bold.ttf"));
    fontFile.open(QIODevice::ReadOnly);
    const QByteArray font = fontFile.readAll();
    Device device;
    device.shopName = QStringLiteral("Bench Shop");
    for (auto _ : state) {
        const QByteArray pdf = InventoryPdfGenerator::build80mm(device, font, data, QStringLiteral("Bench"));
        benchmark::DoNotOptimize(pdf);
    }
}
BENCHMARK(BM_InventoryRollOfTheBigReport)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return korvi::bench::runGuiBenchmarks(argc, argv); }
