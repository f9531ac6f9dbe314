// The finance statements over the ledger of 5,000,000 lines: the trial balance as at the end of
// 2022 and as at the last entry, and the income-statement and cost-centre figures of 2022, all
// summed in SQL.
#include "bench/bench_support.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/ledger/ledger_totals.h"
#include "korvi_shared/ledger/statements/cost_center_balances.h"
#include "korvi_shared/ledger/statements/income_statement.h"
#include "korvi_shared/ledger/statements/statement_range.h"
#include "korvi_shared/ledger/statements/trial_balance.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <benchmark/benchmark.h>

namespace {

using namespace korvi;

void trialBalanceAsAt(benchmark::State& state, const DateTime& instant) {
    auto& service = *bench::ledgerOf5MLines().service;
    const auto live = liveAccounts(service.accounts.list());
    double total = 0;
    for (auto _ : state) {
        LedgerTotals totals(service.database());
        const TrialBalanceResult r = computeTrialBalance(live, balancesByNo(live, totals.balancesAsAt(service.accounts, instant)));
        // Only const values go through DoNotOptimize: its read-write form garbles a double here.
        benchmark::DoNotOptimize(r);
        total = r.totalDebit;
    }
    state.counters["debit"] = total;
}

void BM_TrialBalanceAsAt2022End(benchmark::State& state) { trialBalanceAsAt(state, DateTime::fromCivil(2023, 1, 1)); }
BENCHMARK(BM_TrialBalanceAsAt2022End)->Unit(benchmark::kMillisecond);

void BM_TrialBalanceAsAtLastEntry(benchmark::State& state) {
    auto& service = *bench::ledgerOf5MLines().service;
    const Json last = service.database().queryValue("SELECT MAX(date) FROM journal_entries");
    trialBalanceAsAt(state, DateTime::parse(last.get<std::string>())->addMicros(1));
}
BENCHMARK(BM_TrialBalanceAsAtLastEntry)->Unit(benchmark::kMillisecond);

// Made on first use: the date-time type's zone rules are not ready during static initialisation.
const StatementRange& year2022() {
    static const StatementRange range =
        StatementRange::ofDays(DateTime::fromCivil(2022, 1, 1), DateTime::fromCivil(2022, 12, 31));
    return range;
}

// A year's income statement as its page computes it, from request to figures: the twelve months
// come from the stored monthly totals.
constexpr double kIncomeStatementGoalMs = 500;

void BM_IncomeStatement2022(benchmark::State& state) {
    auto& service = *bench::ledgerOf5MLines().service;
    double netSales = 0;
    double slowestMs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        LedgerTotals totals(service.database());
        const IncomeStatement s = computeIncomeStatement(
            service.accounts.list(),
            LedgerTotals::rollUpByNo(service.accounts, totals.movements(year2022().from, year2022().toExclusive)));
        benchmark::DoNotOptimize(s);
        netSales = s.netSales;
        slowestMs = std::max(slowestMs, timer.nsecsElapsed() / 1e6);
        if (netSales != 120000.0 * 100) {
            state.SkipWithError("the year's sales are not all counted");
            break;
        }
    }
    state.counters["netSales"] = netSales;
    state.counters["slowest_ms"] = slowestMs;
    state.counters["goal_ms"] = kIncomeStatementGoalMs;
    std::printf("income statement of a year over %lld lines: slowest %.1f ms (goal <= %.0f ms)\n", bench::kLedgerLines, slowestMs,
                kIncomeStatementGoalMs);
}
BENCHMARK(BM_IncomeStatement2022)->Unit(benchmark::kMillisecond);

void BM_CostCentres2022(benchmark::State& state) {
    auto& service = *bench::ledgerOf5MLines().service;
    std::size_t rows = 0;
    for (auto _ : state) {
        LedgerTotals totals(service.database());
        const CostCenterBalances b = computeCostCenterBalances(service.accounts.list(), totals.movements(year2022().from, year2022().toExclusive));
        benchmark::DoNotOptimize(b);
        rows = b.rows.size();
    }
    state.counters["centres"] = double(rows);
}
BENCHMARK(BM_CostCentres2022)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
