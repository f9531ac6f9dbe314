// The report pages at scale: the cash account's statement for one month of the 5,000,000-line
// ledger (its opening summed over every earlier line), the tax report's document totals over all
// 1,000,000 sales and its VAT lines over one year of the ledger, and the sales report's data for
// one month of the sales (about 83,000 documents, their line quantities summed in SQL).
#include "bench/big_database.h"
#include "korvi_pos/screens/reports/account_statement_report_state.h"
#include "korvi_pos/screens/reports/report_queries.h"
#include "korvi_shared/services/database_service.h"
#include "korvi_shared/utils/sales_utils.h"

#include <QCoreApplication>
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
        if (gross != 57.5 * bench::kSales) {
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

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
