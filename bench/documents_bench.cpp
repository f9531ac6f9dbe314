// Rendering times of the sale documents: an 80 mm receipt of 10 lines and an A4 invoice of 200 lines.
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

const QString kQr = QStringLiteral("AQ/Zhdi32YUg2KfZhNmI2KfYrdipAg8zMDAxMjM0NTY3MDAwMDMDFDIwMjUtMDMtMDdUMjE6MDU6MDBaBAYyMDcuMDAFBTI3LjAw");

void BM_Receipt80TenLines(benchmark::State& state) {
    const QByteArray f = font();
    const DocSale s = sale(10);
    const DocShop d = shop();
    for (auto _ : state)
        benchmark::DoNotOptimize(Invoice80::buildSellPdf(riyalSvg(Qt::black), std::nullopt, d, {}, f, std::nullopt, false, kQr, s,
                                                         std::nullopt));
}
BENCHMARK(BM_Receipt80TenLines)->Unit(benchmark::kMillisecond);

void BM_InvoiceA4TwoHundredLines(benchmark::State& state) {
    const QByteArray f = font();
    const DocSale s = sale(200);
    const DocShop d = shop();
    for (auto _ : state)
        benchmark::DoNotOptimize(InvoiceA4::buildSellPdfBytes(f, d, {}, f, std::nullopt, QMarginsF(8, 8, 8, 8), kQr, s));
}
BENCHMARK(BM_InvoiceA4TwoHundredLines)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return korvi::bench::runGuiBenchmarks(argc, argv); }
