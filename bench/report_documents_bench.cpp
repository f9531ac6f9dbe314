// Rendering times of the A4 reports: a sales sheet of 10,000 documents (910 pages) and an account
// statement of 10,000 lines. The floor to compare with is the 200-line A4 invoice of documents_bench.
#include "bench/document_fixtures.h"
#include "bench/gui_bench_main.h"
#include "korvi_shared/documents/invoice_a4.h"
#include "korvi_shared/ledger/ledger_narration.h"
#include "korvi_shared/sales/sales_utils.h"

#include <benchmark/benchmark.h>

using namespace korvi;
using namespace korvi::bench;

namespace {

// Both ends fall in 2025, the year that both builders below date their records in.
const DateTime kStart = DateTime::fromCivil(2025, 1, 1);
const DateTime kEnd = DateTime::fromCivil(2025, 12, 31, 23, 59);

SalesUtils yearOfSales(int count) {
    std::vector<Sell> list;
    list.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        Sell s;
        s.invoiceNo = QString::number(100000001 + i);
        s.type = QStringLiteral("Cash");
        // The day stops at 28 so that it exists in every month, February included. Dates jump
        // between months rather than rise with i: i = 0 gives 1 January, i = 1 gives 2 February, i
        // = 12 gives 13 January.
        s.createdAt = DateTime::fromCivil(2025, 1 + i % 12, 1 + i % 28, 10, 0);
        s.total = 115 + i % 1000;
        // The total includes 15% tax, so the tax is 15/115 of it: a total of 230 holds 30.
        s.tax = s.total * 15 / 115;
        s.discount = i % 7;
        // Only quantities are set on the lines, 1 + 2 + 3 = 6 pieces a document; the money figures
        // sit on the document itself.
        for (int l = 0; l < 3; ++l) {
            SellItem line;
            line.qty = 1 + l;
            s.items.push_back(line);
        }
        list.push_back(std::move(s));
    }
    SalesUtils utils;
    utils.generateData(std::move(list));
    return utils;
}

StatementUtils statementOf(int lines) {
    Account account;
    account.id = QStringLiteral("acc");
    account.name = QStringLiteral("الصندوق الرئيسي");
    account.accountNo = QStringLiteral("12101");
    account.type = QStringLiteral("debtor");
    std::vector<JournalEntry> entries;
    entries.reserve(std::size_t(lines));
    for (int i = 0; i < lines; ++i) {
        JournalEntry e;
        e.serialNo = QStringLiteral("%1").arg(i + 1, 9, 10, QLatin1Char('0'));
        e.date = DateTime::fromCivil(2025, 1 + i % 12, 1 + i % 28, 9, 0);
        const double amount = 10 + i % 500;
        // Two entries in three debit the account and the third credits it, starting with a credit
        // at i = 0. Either way exactly one of the two lines is on "acc", so the entry balances and
        // the number of entries equals the number of movements on the account.
        const bool in = i % 3 != 0;
        e.lines.push_back(JournalEntryLine::makeDebit(in ? QStringLiteral("acc") : QStringLiteral("sales"),
                                                      in ? account.name : QStringLiteral("المبيعات"), QStringLiteral("1"), amount));
        e.lines.push_back(JournalEntryLine::makeCredit(in ? QStringLiteral("sales") : QStringLiteral("acc"),
                                                       in ? QStringLiteral("المبيعات") : account.name, QStringLiteral("1"), amount));
        entries.push_back(std::move(e));
    }
    StatementUtils utils;
    utils.generateData(entries, account, {});
    return utils;
}

void BM_SalesSheetTenThousandDocuments(benchmark::State& state) {
    const QByteArray f = font();
    const Device d = device();
    const SalesUtils sales = yearOfSales(10000);
    // The fixtures are built before the loop, so only the rendering is timed. The end date goes
    // before the start date; both are DateTime, so swapping them would still compile.
    for (auto _ : state) benchmark::DoNotOptimize(InvoiceA4::buildSalesReportPdf(d, kEnd, kStart, f, sales));
}
// Each repetition times a single rendering, and only the aggregates over the five are printed.
BENCHMARK(BM_SalesSheetTenThousandDocuments)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_AccountStatementTenThousandLines(benchmark::State& state) {
    const QByteArray f = font();
    const Device d = device();
    const StatementUtils statement = statementOf(10000);
    for (auto _ : state)
        benchmark::DoNotOptimize(InvoiceA4::buildAccountStatementPdfBytes(d, kEnd, f, kStart, statement, QStringLiteral("منى")));
}
BENCHMARK(BM_AccountStatementTenThousandLines)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

// The BENCHMARK macros register both functions during static initialisation, before main starts.
int main(int argc, char** argv) { return korvi::bench::runGuiBenchmarks(argc, argv); }
