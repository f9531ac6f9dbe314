// An asset's Postings tab at scale: the depreciation lines of one asset among 500, after five
// years of monthly runs (60 entries of 1,000 lines), read in one query; and one disposal posted
// and marked in its transaction on that ledger.
#include "korvi_shared/fixed_assets/fixed_asset.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/fixed_assets/asset_disposal.h"
#include "korvi_shared/fixed_assets/depreciation_postings.h"
#include "korvi_shared/fixed_assets/depreciation_run_helper.h"
#include "korvi_shared/fixed_assets/fixed_asset_helper.h"
#include "bench/bench_support.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace korvi;

constexpr int kAssets = 500;
constexpr int kMonths = 60;

// The folder is declared before the service that is given its path, so it exists first and is
// removed last.
struct Register {
    QTemporaryDir dir;
    bench::Service world{dir.path()};
    std::vector<FixedAsset> assets;

    Register() {
        DatabaseService& service = *world.service;
        bench::seedDevice(service);
        bench::seedChart(service);
        // Looks accounts up in the seeded chart and dereferences the result, so seedChart() must
        // have run and the number must be in it.
        const auto id = [&](const char* no) { return *service.accounts.findByNo(QString::fromLatin1(no))->id; };
        service.database().transaction([&] {
            for (int i = 0; i < kAssets; ++i) {
                FixedAsset a;
                a.name = "Asset " + QString::number(i);
                a.category = "Equipment";
                // Days 1 to 28 of December 2019, valid dates that all precede the first run in
                // January 2020.
                a.acquisitionDate = DateTime::fromCivil(2019, 12, 1 + i % 28);
                a.acquisitionCost = 100000 + i;
                // 120 months outlast the 60 runs, so no asset is fully depreciated early and each
                // run has a debit and a credit line for all 500.
                a.usefulLifeMonths = 120;
                a.assetAccountId = id("11");
                a.accumDeprAccountId = id("126");
                a.deprExpenseAccountId = id("5112");
                // The returned copy is kept because the benches need the id it carries.
                assets.push_back(*service.fixedAssetHelper->createFixedAsset(a));
            }
        });
        // Runs go in calendar order: m = 0 is January 2020, m = 59 is December 2024.
        for (int m = 0; m < kMonths; ++m) service.depreciationRunHelper->runDepreciation(2020 + m / 12, m % 12 + 1, "u1", "Bench");
    }
};

// One register serves both benches, and disposals stay in it. They take assets from index 0 up, 50
// in all, so the asset at index 250 read by the postings bench is not among them.
Register& registerOf500() {
    static Register r;
    return r;
}

void BM_PostingsOfOneAssetAmong500Over60Months(benchmark::State& state) {
    Register& r = registerOf500();
    const FixedAsset& asset = r.assets[kAssets / 2];
    std::size_t rows = 0;
    for (auto _ : state) {
        const auto postings = findDepreciationPostings(r.world.service->database(), *asset.id, asset.deprExpenseAccountId);
        rows = postings.size();
        benchmark::DoNotOptimize(postings);
    }
    state.counters["rows"] = double(rows);
    // The expense account gets one line per monthly run for this asset, so a count other than 60
    // marks the benchmark as failed rather than reporting a time for the wrong rows.
    if (rows != std::size_t(kMonths)) state.SkipWithError("every month should list one row");
}
BENCHMARK(BM_PostingsOfOneAssetAmong500Over60Months)->Unit(benchmark::kMillisecond);

void BM_DisposalOnA60MonthLedger(benchmark::State& state) {
    Register& r = registerOf500();
    DatabaseService& service = *r.world.service;
    const auto account = [&](const char* no) { return *service.accounts.findByNo(QString::fromLatin1(no)); };
    DisposalRequest request;
    request.mode = DisposalMode::scrap;
    // After the last run of December 2024, so the disposal meets the full 60-month ledger.
    request.date = DateTime::fromCivil(2025, 1, 10);
    // The first two are the asset and accumulated-depreciation accounts given to the assets at
    // creation.
    request.accounts = {account("11"), account("126"), account("41"), account("518"), std::nullopt};
    request.userId = "u1";
    request.userName = "Bench";
    std::size_t next = 0;
    for (auto _ : state) {
        // Each iteration uses up one asset, so a higher iteration count than 500 would run out.
        // SkipWithError doesn't leave the loop by itself, hence the break.
        if (next == r.assets.size()) {
            state.SkipWithError("no active asset left");
            break;
        }
        request.assetId = *r.assets[next++].id;
        benchmark::DoNotOptimize(disposeFixedAsset(service, request));
    }
}
// A fixed count, since iterations chosen by running time could exceed the supply of assets.
BENCHMARK(BM_DisposalOnA60MonthLedger)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
