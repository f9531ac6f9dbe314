// The ledger's hot paths at scale: loading one month of journal entries with their lines out of a
// ledger of 5,000,000 lines (the file is built once and kept in /tmp), and a depreciation run over
// 1,000 assets.
#include "korvi_shared/fixed_assets/fixed_asset.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/fixed_assets/depreciation_run_helper.h"
#include "korvi_shared/device/device_helper.h"
#include "korvi_shared/fixed_assets/fixed_asset_helper.h"
#include "korvi_shared/ledger/journal_entry_helper.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/ledger/chart_of_accounts.h"
#include "korvi_shared/utils/local_shared.h"
#include "bench/bench_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace korvi;

// Used both to create the assets and to check each run's count, so the two cannot drift apart.
constexpr int kAssets = 1000;
using bench::ledgerOf5MLines;
using bench::seedChart;
using bench::seedDevice;
using bench::Service;

// June 2020 is month 125 of the ledger, counting January 2010 as 0, and a full one: its 10,000
// entries lie 4 minutes apart, so the last falls on the 28th and none spills into July. The ledger
// is opened, or built, before the loop and so stays out of the timing.
void BM_LoadMonthOfEntriesWithLines(benchmark::State& state) {
    auto& service = *ledgerOf5MLines().service;
    const DateTime from = DateTime::fromCivil(2020, 6, 1);
    const DateTime to = DateTime::fromCivil(2020, 7, 1);
    std::size_t loaded = 0;
    for (auto _ : state) {
        auto entries = service.journalEntryHelper->getJournalEntriesForPeriod(from, to, false);
        loaded = entries.size();
        benchmark::DoNotOptimize(entries);
    }
    state.counters["entries"] = double(loaded);
}
BENCHMARK(BM_LoadMonthOfEntriesWithLines)->Unit(benchmark::kMillisecond);

// Works on its own database in a temporary folder, so no earlier depreciation is in it. dir is
// declared before world and outlives it: the services are gone before the folder is deleted.
void BM_DepreciationRunOf1000Assets(benchmark::State& state) {
    QTemporaryDir dir;
    Service world(dir.path());
    auto& service = *world.service;
    seedDevice(service);
    seedChart(service);
    // The look-ups are dereferenced at once, so they must follow seedChart, which inserts these
    // accounts.
    const QString expense = *service.accounts.findByNo("5112")->id;
    const QString accumulated = *service.accounts.findByNo("126")->id;
    const QString asset = *service.accounts.findByNo("11")->id;
    service.database().transaction([&] {
        for (int i = 0; i < kAssets; ++i) {
            FixedAsset a;
            a.name = "Asset " + QString::number(i);
            a.category = "Equipment";
            a.acquisitionDate = DateTime::fromCivil(2020, 1, 1 + i % 28);
            a.acquisitionCost = 10000 + i;
            // 100 years, so no asset's life ends within the 24 months depreciated below.
            a.usefulLifeMonths = 1200;
            a.assetAccountId = asset;
            a.accumDeprAccountId = accumulated;
            a.deprExpenseAccountId = expense;
            service.fixedAssetHelper->createFixedAsset(a);
        }
    });
    int month = 0;
    for (auto _ : state) {
        // Each pass takes the next month: 0 is January 2021, 12 is January 2022 and 23, the last,
        // is December 2022.
        const auto run = service.depreciationRunHelper->runDepreciation(2021 + month / 12, month % 12 + 1, "u1", "Bench");
        ++month;
        benchmark::DoNotOptimize(run);
        if (run.assetCount != kAssets) state.SkipWithError("not every asset was depreciated");
    }
}
// A fixed count keeps the run within those two years, whatever the speed of a pass.
BENCHMARK(BM_DepreciationRunOf1000Assets)->Unit(benchmark::kMillisecond)->Iterations(24);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
