// Printing through print_relay to the CUPS PDF queue "KorviPDF": a 60-line receipt and a 10-page
// A4 invoice, each timed from the start of print_relay to the completed job. The counter
// peak_rss_mb is print_relay's peak resident memory. Skipped when the queue is absent
// (scripts/setup-test-printer adds it).
#include "bench/gui_bench_main.h"
#include "korvi_shared/documents/doc_format.h"
#include "korvi_shared/documents/invoice80.h"
#include "korvi_shared/documents/invoice_a4.h"
#include "bench/document_fixtures.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace korvi;
using namespace korvi::bench;

namespace {

const QString kDish = QStringLiteral("Dish %1 كبسة");

bool queueReady() {
    QProcess p;
    p.start(QStringLiteral("lpstat"), {QStringLiteral("-p"), QStringLiteral("KorviPDF")});
    return p.waitForFinished(10000) && p.exitCode() == 0;
}

// Runs print_relay once; returns its exit code and adds its peak memory (KB) to `peakKb`.
int printOnce(const QString& pdf, long* peakKb) {
    const QByteArray program = QByteArrayLiteral(KORVI_PROGRAM_DIR "/print_relay");
    const QByteArray file = pdf.toLocal8Bit();
    const pid_t pid = fork();
    if (pid == 0) {
        execl(program.constData(), "print_relay", file.constData(), "KorviPDF", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return -1;
    *peakKb = std::max(*peakKb, long(usage.ru_maxrss));
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void printBench(benchmark::State& state, const QByteArray& pdfBytes) {
    if (!queueReady()) {
        state.SkipWithError("no KorviPDF queue");
        return;
    }
    QTemporaryDir dir;
    int n = 0;
    long peakKb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A file of its own per print, so the queue's output files never collide.
        const QString pdf = dir.filePath(QStringLiteral("korvi-bench-%1-%2.pdf").arg(getpid()).arg(n++));
        QFile f(pdf);
        f.open(QIODevice::WriteOnly);
        f.write(pdfBytes);
        f.close();
        state.ResumeTiming();
        if (printOnce(pdf, &peakKb) != 0) {
            state.SkipWithError("print_relay failed");
            break;
        }
    }
    state.counters["peak_rss_mb"] = double(peakKb) / 1024.0;
}

void BM_PrintReceipt60Lines(benchmark::State& state) {
    printBench(state, Invoice80::buildSellPdf(riyalSvg(Qt::black), std::nullopt, shop(), {}, font(), std::nullopt, false,
                                              QStringLiteral("QR"), sale(60, kDish), std::nullopt));
}
BENCHMARK(BM_PrintReceipt60Lines)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_PrintInvoiceA4TenPages(benchmark::State& state) {
    const QByteArray f = font();
    printBench(state, InvoiceA4::buildSellPdfBytes(f, shop(), {}, f, std::nullopt, QMarginsF(8, 8, 8, 8),
                                                   QStringLiteral("QR"), sale(175, kDish)));
}
BENCHMARK(BM_PrintInvoiceA4TenPages)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return korvi::bench::runGuiBenchmarks(argc, argv); }
