// The report pages at scale: the cash account's statement for one month of the 5,000,000-line
// ledger (its opening summed over every earlier line), the tax report's document totals over all
// 1,000,000 sales and its VAT lines over one year of the ledger, the sales report's data for one
// month of the sales (about 83,000 documents, their line quantities summed in SQL), and, on the big
// shop's file, a customer's statement for the year and the year's income statement.
#include "bench/big_database.h"
#include "korvi_pos/screens/reports/account_statement_report_state.h"
#include "korvi_pos/screens/reports/report_queries.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/ledger/account_cache.h"
#include "korvi_shared/ledger/ledger_totals.h"
#include "korvi_shared/ledger/statements/income_statement.h"
#include "korvi_shared/ledger/statements/statement_range.h"
#include "korvi_shared/sales/sales_utils.h"

#include <QCoreApplication>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <benchmark/benchmark.h>

namespace {

using namespace korvi;

void BM_AccountStatementOfCashForOneMonth(benchmark::State& state) {
    auto& service = *bench::ledgerOf5MLines().service;
    const Account cash = *service.accounts.findByNo(QStringLiteral("12101"));
    // June 2016 is the ledger's 78th month: 77 months of 10,000 entries lie before it.
    const reports::DayPeriod june = reports::periodOfDays(QDate(2016, 6, 1), QDate(2016, 6, 30));
    const double opening = 115.0 * 77 * bench::kEntriesPerMonth;
    std::size_t lines = 0;
    for (auto _ : state) {
        StatementUtils statement;
        AccountStatementReportState::fill(statement, service.database(), cash, june);
        benchmark::DoNotOptimize(statement);
        lines = statement.segments.size();
        if (statement.opening != opening || lines != std::size_t(bench::kEntriesPerMonth)) {
            state.SkipWithError("the statement misses lines");
            break;
        }
    }
    state.counters["lines"] = double(lines);
}
BENCHMARK(BM_AccountStatementOfCashForOneMonth)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// The opening alone: one sum over the 770,000 cash lines dated before June 2016.
void BM_StatementOpeningOfCash(benchmark::State& state) {
    auto& service = *bench::ledgerOf5MLines().service;
    const Account cash = *service.accounts.findByNo(QStringLiteral("12101"));
    for (auto _ : state) {
        const double opening = reports::openingBalance(service.database(), cash, DateTime::fromCivil(2016, 6, 1));
        benchmark::DoNotOptimize(opening);
    }
}
BENCHMARK(BM_StatementOpeningOfCash)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

void BM_TaxReportVatOfOneYear(benchmark::State& state) {
    auto& service = *bench::ledgerOf5MLines().service;
    const std::vector<Account> chart = service.accounts.list();
    const reports::DayPeriod year = reports::periodOfDays(QDate(2015, 1, 1), QDate(2015, 12, 31));
    double output = 0;
    for (auto _ : state) {
        const reports::VatPosition vat = reports::vatPosition(service.database(), chart, year);
        benchmark::DoNotOptimize(vat);
        output = vat.output();
        if (output != 15.0 * 12 * bench::kEntriesPerMonth) {
            state.SkipWithError("the year's VAT lines are not all counted");
            break;
        }
    }
    state.counters["output"] = output;
}
BENCHMARK(BM_TaxReportVatOfOneYear)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// A read connection over the big file of 1,000,000 sales.
SqliteDatabase& salesFile() {
    static SqliteDatabase db(bench::bigFileFolder() + QStringLiteral("/korvi.db"), SqliteDatabase::OpenMode::ReadOnly);
    return db;
}

void BM_TaxReportDocumentTotalsOfAllSales(benchmark::State& state) {
    const reports::DayPeriod all = reports::periodOfDays(QDate(2025, 1, 1), QDate(2025, 12, 31));
    double gross = 0;
    for (auto _ : state) {
        const reports::DocumentTotals sales = reports::salesTotals(salesFile(), all);
        const reports::DocumentTotals bought = reports::purchasesTotals(salesFile(), all);
        benchmark::DoNotOptimize(sales);
        benchmark::DoNotOptimize(bought);
        gross = sales.gross;
        if (gross != bench::kSaleTotal * bench::kSales) {
            state.SkipWithError("the sales are not all counted");
            break;
        }
    }
    state.counters["gross"] = gross;
}
BENCHMARK(BM_TaxReportDocumentTotalsOfAllSales)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

void BM_SalesReportDataOfOneMonth(benchmark::State& state) {
    const reports::DayPeriod march = reports::periodOfDays(QDate(2025, 3, 1), QDate(2025, 3, 31));
    const helpers::FilterClause filter = reports::documentFilter(march, std::nullopt, "customer", std::nullopt);
    std::size_t sales = 0;
    for (auto _ : state) {
        SalesUtils figures;
        figures.generateData(reports::reportSales(salesFile(), filter));
        sales = figures.data().sales.size();
        if (figures.data().quantity != double(sales) * bench::kLinesPerSale) {
            state.SkipWithError("the lines are not all summed");
            break;
        }
        benchmark::DoNotOptimize(figures);
    }
    state.counters["sales"] = double(sales);
}
BENCHMARK(BM_SalesReportDataOfOneMonth)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// A customer's statement over 2025: the year's entries on the account (about 100 of the year's
// 1,020,000) and the opening before it, as the report's worker computes them before its document.
void BM_CustomerStatementOfOneYear(benchmark::State& state) {
    const std::optional<Json> row = salesFile().queryOne("SELECT * FROM accounts WHERE id = 'cust-7'");
    if (!row) {
        state.SkipWithError("no customer");
        return;
    }
    const Account customer = Account::fromMap(*row);
    const reports::DayPeriod year = reports::periodOfDays(QDate(2025, 1, 1), QDate(2025, 12, 31));
    std::size_t lines = 0;
    for (auto _ : state) {
        StatementUtils statement;
        AccountStatementReportState::fill(statement, salesFile(), customer, year);
        benchmark::DoNotOptimize(statement);
        lines = statement.segments.size();
        if (lines != std::size_t(bench::kSales / bench::kCustomerSaleEvery / bench::kCustomers)) {
            state.SkipWithError("the statement misses lines");
            break;
        }
    }
    state.counters["lines"] = double(lines);
}
BENCHMARK(BM_CustomerStatementOfOneYear)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();

// The year's income statement as its page's worker computes it before drawing its one page:
// the movements of every account over the year's 5,060,000 lines, rolled up through the chart.
void BM_IncomeStatementOfOneYear(benchmark::State& state) {
    std::vector<Account> chart;
    for (const Json& row : salesFile().query("SELECT * FROM accounts")) chart.push_back(Account::fromMap(row));
    AccountCache cache;
    cache.replaceAll(chart);
    const StatementRange year = StatementRange::ofDays(DateTime::fromCivil(2025, 1, 1), DateTime::fromCivil(2025, 12, 31));
    double profit = 0;
    double slowestMs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        LedgerTotals totals(salesFile());
        const IncomeStatement s = computeIncomeStatement(chart, LedgerTotals::rollUpByNo(cache, totals.movements(year.from, year.toExclusive)));
        profit = s.netProfit;
        benchmark::DoNotOptimize(s);
        slowestMs = std::max(slowestMs, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    // Each sale leaves 30 of sales less 21.75 of cost.
    if (std::abs(profit - 8.25 * bench::kSales) > 0.01) state.SkipWithError("the year's movements are not all counted");
    state.counters["net_profit"] = profit;
    state.counters["slowest_ms"] = slowestMs;
    state.counters["goal_ms"] = 500;
    std::printf("income statement of 2025 on the big shop's file: slowest %.2f ms (goal <= 500 ms)\n", slowestMs);
}
BENCHMARK(BM_IncomeStatementOfOneYear)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
