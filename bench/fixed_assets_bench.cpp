// The fixed-asset register at scale: a page and its count among 50,000 assets (first and last
// page, a search), and an asset's planned schedule at its 2,400-row limit as the detail shows it.
#include "bench/bench_support.h"
#include "korvi_pos/screens/fixed_assets/fixed_asset_detail_state.h"
#include "korvi_pos/screens/fixed_assets/fixed_assets_list_state.h"
#include "korvi_shared/fixed_assets/fixed_asset_helper.h"

namespace korvi {
namespace {

constexpr int kAssets = 50000;

// The callback fills the file with all 50,000 rows in one transaction, sparing a commit per row.
QString registerFile() {
    return bench::cachedBigFile(QStringLiteral("korvi_fixed_assets_"), [](SqliteDatabase& db) {
        db.transaction([&] {
            auto& insert = db.cached(
                "INSERT INTO fixed_assets (id, name, nameEn, category, acquisitionDate, acquisitionCost, salvageValue, "
                "usefulLifeMonths, assetAccountId, accumDeprAccountId, deprExpenseAccountId, status, accumulatedDepreciation, "
                "notes, syncStatus, lastModified) VALUES (?, ?, ?, 'Kitchen', ?, 12000, 0, 60, 'a-11', 'a-126', 'a-5112', ?, ?, ?, 0, "
                "'2025-01-01T00:00:00.000')");
            for (int i = 0; i < kAssets; ++i) {
                char day[32];
                // The remainders keep each part valid, with days up to 28: i = 49,999 gives
                // 2024-08-20. The text is 23 characters long and fits the buffer with its
                // terminator.
                std::snprintf(day, sizeof day, "%04d-%02d-%02dT00:00:00.000", 2000 + i % 25, 1 + i % 12, 1 + i % 28);
                // One asset in ten is disposed, leaving 45,000 active. Accumulated depreciation
                // moves in steps of 200, which is 12,000 / 60 months, and peaks at 11,800, below
                // the cost.
                insert.run(Json::array({"fa-" + std::to_string(i), "أصل " + std::to_string(i), "Asset " + std::to_string(i), day,
                                        i % 10 == 0 ? "disposed" : "active", double(i % 60) * 200,
                                        i % 7 == 0 ? Json("bought with the branch") : Json(nullptr)}));
            }
        });
    });
}

bench::Service& world() {
    static bench::Service s(registerFile());
    return s;
}

// One load of the register: the page and the count under the same filter, rows formatted aside.
void registerPage(benchmark::State& state, const QString& search, bool lastPage) {
    FixedAssetHelper& assets = *world().service->fixedAssetHelper;
    // One filter serves both the count and the page, so the last page's offset is computed from
    // the same set of rows it is applied to.
    const Json filter = FixedAssetsListState::pageFilter(QStringLiteral("active"), search);
    for (auto _ : state) {
        const qint64 total = assets.countFixedAssets(filter);
        // Subtracting 1 keeps an exact multiple from pointing past the end: with 45,000 rows and
        // pages of 40, say, 44,999 / 40 * 40 is 44,960, the start of a full page. For a total of 0
        // the division truncates to 0, so the offset stays 0.
        const int offset = lastPage ? int((total - 1) / FixedAssetsListState::kPageSize) * FixedAssetsListState::kPageSize : 0;
        benchmark::DoNotOptimize(assets.findFixedAssets(filter, offset));
    }
}

void BM_RegisterFirstPageWithCount(benchmark::State& state) { registerPage(state, {}, false); }
void BM_RegisterLastPageWithCount(benchmark::State& state) { registerPage(state, {}, true); }
// The text occurs in the English names of assets 4999 and 49990 to 49999, eleven in all. 49990 is
// disposed, which leaves ten active.
void BM_RegisterSearchWithCount(benchmark::State& state) { registerPage(state, QStringLiteral("Asset 4999"), false); }
BENCHMARK(BM_RegisterFirstPageWithCount)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_RegisterLastPageWithCount)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_RegisterSearchWithCount)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

// The longest schedule the detail shows: 2,400 months, computed and formatted.
void BM_ScheduleOfTwoThousandFourHundredMonths(benchmark::State& state) {
    FixedAsset asset;
    asset.acquisitionDate = DateTime::fromCivil(2024, 1, 15);
    asset.acquisitionCost = 3000000;
    // Longer than the 2,400 rows expected below, so the schedule is cut at its limit instead of
    // ending with the asset's life.
    asset.usefulLifeMonths = 3000;
    for (auto _ : state) {
        const QVariantList rows = FixedAssetDetailState::scheduleRows(asset);
        // Guards the measurement: if the limit changes, the bench reports an error instead of a
        // time for another length.
        if (rows.size() != 2400) state.SkipWithError("unexpected row count");
    }
}
BENCHMARK(BM_ScheduleOfTwoThousandFourHundredMonths)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace korvi

BENCHMARK_MAIN();
