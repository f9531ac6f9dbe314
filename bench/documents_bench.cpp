// Rendering times of the documents: an 80 mm receipt of 10 lines, an A4 invoice of 200 lines, an
// A4 purchase invoice of 500 lines and a journal entry of 2,000 lines.
#include "bench/gui_bench_main.h"
#include "korvi_shared/documents/doc_format.h"
#include "korvi_shared/documents/invoice80.h"
#include "korvi_shared/documents/invoice_a4.h"
#include "bench/document_fixtures.h"

#include <QFile>
#include <benchmark/benchmark.h>

using namespace korvi;
using namespace korvi::bench;

namespace {

// A ready-made constant shared by the receipt and both A4 invoices, so building the code's content
// is not part of their times. The journal entry takes none.
const QString kQr = QStringLiteral("AQ/Zhdi32YUg2KfZhNmI2KfYrdipAg8zMDAxMjM0NTY3MDAwMDMDFDIwMjUtMDMtMDdUMjE6MDU6MDBaBAYyMDcuMDAFBTI3LjAw");

// Font, sale and shop are prepared before the loop. The riyal symbol is requested inside it, so
// its cost counts towards each receipt.
void BM_Receipt80TenLines(benchmark::State& state) {
    const QByteArray f = font();
    const DocSale s = sale(10);
    const DocShop d = shop();
    for (auto _ : state)
        benchmark::DoNotOptimize(Invoice80::buildSellPdf(riyalSvg(Qt::black), std::nullopt, d, {}, f, std::nullopt, false, kQr, s,
                                                         std::nullopt));
}
BENCHMARK(BM_Receipt80TenLines)->Unit(benchmark::kMillisecond);

// The same font bytes fill two parameters of the builder. The sale differs from the receipt's in
// line count alone, though the two times also reflect different layouts.
void BM_InvoiceA4TwoHundredLines(benchmark::State& state) {
    const QByteArray f = font();
    const DocSale s = sale(200);
    const DocShop d = shop();
    for (auto _ : state)
        benchmark::DoNotOptimize(InvoiceA4::buildSellPdfBytes(f, d, {}, f, std::nullopt, QMarginsF(8, 8, 8, 8), kQr, s));
}
BENCHMARK(BM_InvoiceA4TwoHundredLines)->Unit(benchmark::kMillisecond);

void BM_PurchaseA4FiveHundredLines(benchmark::State& state) {
    const QByteArray f = font();
    // Purchase lines carry no tax of their own, and the builder takes a Device here where the sale
    // benches pass a DocShop.
    const Buy b = purchase(500);
    const Device d = device();
    for (auto _ : state)
        benchmark::DoNotOptimize(InvoiceA4::buildBuyPdfBytes(b, d, f, std::nullopt, QMarginsF(30, 30, 30, 30), kQr));
}
BENCHMARK(BM_PurchaseA4FiveHundredLines)->Unit(benchmark::kMillisecond);

void BM_JournalEntryTwoThousandLines(benchmark::State& state) {
    const QByteArray f = font();
    // Each asset yields a debit and a credit line, so 1,000 assets make the 2,000 lines in the
    // bench's name.
    const JournalEntry e = depreciationEntry(1000);
    const Device d = device();
    for (auto _ : state)
        benchmark::DoNotOptimize(InvoiceA4::buildJournalEntryPdf(d, e, f, std::nullopt, std::nullopt, QStringLiteral("إهلاك")));
}
BENCHMARK(BM_JournalEntryTwoThousandLines)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return korvi::bench::runGuiBenchmarks(argc, argv); }
