// The general ledger and the cash flow over the ledger of 5,000,000 lines: the ledger of 2022
// (opening, closing and the trial view of every account), the detailed ledger data of one month
// (about 30,000 lines, every account), the cash-flow figures of 2022, and the rendering of the
// ledger and cash-flow documents per 1,000 lines (floor: the 200-line A4 invoice of documents_bench).
#include "bench/bench_support.h"
#include "bench/document_fixtures.h"
#include "bench/gui_bench_main.h"
#include "korvi_shared/documents/statements/ledger_a4.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/ledger/statements/cash_flow.h"
#include "korvi_shared/ledger/statements/general_ledger.h"

#include <benchmark/benchmark.h>

namespace {

using namespace korvi;

const StatementRange& year2022() {
    static const StatementRange range = StatementRange::ofDays(DateTime::fromCivil(2022, 1, 1), DateTime::fromCivil(2022, 12, 31));
    return range;
}

const StatementRange& march2022() {
    static const StatementRange range = StatementRange::ofDays(DateTime::fromCivil(2022, 3, 1), DateTime::fromCivil(2022, 3, 31));
    return range;
}

void BM_GeneralLedgerTrial2022(benchmark::State& state) {
    auto& service = *bench::ledgerOf5MLines().service;
    double debit = 0;
    for (auto _ : state) {
        GeneralLedger ledger(service.database(), service.accounts.list(), year2022());
        const LedgerTrial t = ledger.trial(ledger.shown({}));
        benchmark::DoNotOptimize(t);
        debit = t.result.totalDebit;
    }
    state.counters["debit"] = debit;
}
BENCHMARK(BM_GeneralLedgerTrial2022)->Unit(benchmark::kMillisecond);

void BM_DetailedLedgerMonth(benchmark::State& state) {
    auto& service = *bench::ledgerOf5MLines().service;
    std::size_t lines = 0;
    for (auto _ : state) {
        GeneralLedger ledger(service.database(), service.accounts.list(), march2022());
        lines = 0;
        // Every account, groups included: a group lists the lines of the accounts below it.
        for (const Account& a : ledger.shown({})) lines += ledger.ledgerOf(a).lines.size();
    }
    state.counters["lines"] = double(lines);
}
BENCHMARK(BM_DetailedLedgerMonth)->Unit(benchmark::kMillisecond);

// The month's balances alone: what the detailed ledger costs before its lines.
void BM_LedgerBalancesMonth(benchmark::State& state) {
    auto& service = *bench::ledgerOf5MLines().service;
    for (auto _ : state) {
        GeneralLedger ledger(service.database(), service.accounts.list(), march2022());
        benchmark::DoNotOptimize(ledger.closing(QStringLiteral("12101")));
    }
}
BENCHMARK(BM_LedgerBalancesMonth)->Unit(benchmark::kMillisecond);

void BM_CashFlow2022(benchmark::State& state) {
    auto& service = *bench::ledgerOf5MLines().service;
    double net = 0;
    for (auto _ : state) {
        const CashFlow f = computeCashFlow(service.database(), service.accounts.list(), year2022());
        benchmark::DoNotOptimize(f);
        net = f.netChange;
        if (f.operating.items.size() != 120000) {
            state.SkipWithError("the year's sales are not all counted");
            break;
        }
    }
    state.counters["netChange"] = net;
}
BENCHMARK(BM_CashFlow2022)->Unit(benchmark::kMillisecond);

// One account's ledger of 1,000 lines, rendered: the time per 1,000 lines.
void BM_LedgerDocumentPer1000Lines(benchmark::State& state) {
    const QByteArray f = bench::font();
    const StatementRange range = march2022();
    std::vector<LedgerAccount> accounts(1);
    accounts[0].account.accountNo = QStringLiteral("12101");
    accounts[0].account.name = QStringLiteral("الخزينة الرئيسية");
    double running = 0;
    for (int i = 0; i < 1000; ++i) {
        running += 115;
        accounts[0].lines.push_back({DateTime::fromCivil(2022, 3, 1 + i % 28, 10), QStringLiteral("من المبيعات +1"),
                                     QString::number(100000000 + i), 115, 0, running});
    }
    accounts[0].totalDebit = running;
    accounts[0].closing = running;
    for (auto _ : state) benchmark::DoNotOptimize(statements_a4::generalLedgerDetailed(f, range, accounts));
}
BENCHMARK(BM_LedgerDocumentPer1000Lines)->Unit(benchmark::kMillisecond);

// The detailed cash-flow analysis of 1,000 movements, rendered.
void BM_CashFlowDocumentPer1000Lines(benchmark::State& state) {
    const QByteArray f = bench::font();
    CashFlow flow;
    for (int i = 0; i < 1000; ++i) {
        CashFlowTx tx{DateTime::fromCivil(2022, 3, 1 + i % 28, 10), 115, true, {}, {}, {}, {}};
        flow.operating.items.push_back({QStringLiteral("تحصيل من المبيعات"), 115, true, tx});
        flow.operating.total += 115;
    }
    flow.netChange = flow.operating.total;
    for (auto _ : state) benchmark::DoNotOptimize(statements_a4::cashFlowDetailed(f, march2022(), flow));
}
BENCHMARK(BM_CashFlowDocumentPer1000Lines)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return korvi::bench::runGuiBenchmarks(argc, argv); }
