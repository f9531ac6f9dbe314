// The close-period page's figures for one month of the ledger of 5,000,000 lines: the period's
// balances (one aggregate query rolled up through the chart), its totals and the closing checks,
// as the page computes them on its worker. Figure to meet: under 1 s median.
#include "bench/bench_support.h"
#include "bench/gui_bench_main.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/ledger/financial_period_helper.h"
#include "korvi_shared/ledger/financial_period_database.h"

#include <benchmark/benchmark.h>

namespace {

using namespace korvi;

void BM_ClosePageFiguresMonth(benchmark::State& state) {
    auto& service = *bench::ledgerOf5MLines().service;
    const FinancialPeriod march = FinancialPeriodDatabase::createPeriod(DateTime::fromCivil(2022, 3, 31), false, {},
                                                                        DateTime::fromCivil(2022, 3, 1));
    double revenue = 0;
    for (auto _ : state) {
        const auto balances = FinancialPeriodHelper::balancesOn(service.database(), service.accounts, march);
        const PeriodTotals totals = FinancialPeriodHelper::totalsOf(service.accounts, march.openingBalances, balances);
        const PeriodCloseValidation checks = service.financialPeriodHelper->validatePeriodForClosing(march);
        benchmark::DoNotOptimize(checks);
        revenue = totals.at(QStringLiteral("revenue"));
    }
    if (revenue <= 0) state.SkipWithError("the month's sales are not counted");
    state.counters["revenue"] = revenue;
}
BENCHMARK(BM_ClosePageFiguresMonth)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) { return korvi::bench::runGuiBenchmarks(argc, argv); }
