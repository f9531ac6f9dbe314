// The preview of a finished document of 70,000 A4 pages of table rows (the size of a year's
// statement of a busy cash account): from the moment the file is handed to the preview to its
// first pages drawn, the longest stall of the window's thread, the process's peak memory, and its
// memory once the preview has closed, each printed beside its goal.
#include "bench/gui_bench_main.h"
#include "bench/loop_stall.h"
#include "bench/process_memory.h"
#include "korvi_pos/ui_kit/pdf_preview_document.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>

#include <malloc.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>

namespace {

using namespace korvi;

constexpr int kPages = 70000;
constexpr int kRowsPerPage = 40;
constexpr double kStallGoalMs = 100;
constexpr double kMemoryGoalMb = 500;
// The pages in view: a viewer 600 wide on a display of twice the density.
constexpr int kPagesInView = 2;
constexpr int kPagePixels = 1152;

// Written once and kept in /tmp: a complete file only under the final name.
QString longDocument() {
    static const QString path = [] {
        const QString file = QDir::temp().filePath(QStringLiteral("korvi_bench_preview_70000_v1.pdf"));
        if (QFile::exists(file)) return file;
        const QString building = file + QStringLiteral(".building");
        {
            QPdfWriter writer(building);
            writer.setPageSize(QPageSize(QPageSize::A4));
            writer.setResolution(72);
            QPainter painter(&writer);
            for (int page = 0; page < kPages; ++page) {
                if (page) writer.newPage();
                painter.drawText(40, 40, QStringLiteral("Statement of account 12101 · page %1 of %2").arg(page + 1).arg(kPages));
                for (int row = 0; row < kRowsPerPage; ++row) {
                    const int y = 70 + row * 18;
                    painter.drawText(40, y, QStringLiteral("2025-06-%1  JE-%2").arg(1 + row % 28, 2, 10, QLatin1Char('0')).arg(page * kRowsPerPage + row));
                    painter.drawText(300, y, QStringLiteral("%1.50").arg(100 + row));
                    painter.drawLine(40, y + 4, 555, y + 4);
                }
            }
        }
        QFile::remove(file);
        QFile::rename(building, file);
        return file;
    }();
    return path;
}

void runLoopUntil(const std::function<bool()>& done) {
    while (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void BM_PreviewOfA70000PageDocument(benchmark::State& state) {
    const QString path = longDocument();
    double previewMs = 0, stallMs = 0, ownStallMs = 0, peakMb = 0, closedMb = 0;
    int pages = 0;
    for (auto _ : state) {
        bench::resetPeak();
        bench::LoopStallWatch stalls;
        QElapsedTimer timer;
        timer.start();
        {
            PdfPreviewDocument preview;
            preview.setSource(path);
            runLoopUntil([&] { return preview.status() != PdfPreviewDocument::Status::Loading; });
            pages = preview.pageCount();
            int drawn = 0;
            QObject::connect(&preview, &PdfPreviewDocument::pageReady, [&](int) { ++drawn; });
            for (int page = 0; page < kPagesInView; ++page) {
                preview.holdPage(page);
                preview.requestPage(page, kPagePixels);
            }
            runLoopUntil([&] { return drawn >= kPagesInView; });
            previewMs = timer.nsecsElapsed() / 1e6;
            // Scrolled to the end: the pages left behind go.
            for (int page = 0; page < kPagesInView; ++page) preview.releasePage(page);
            drawn = 0;
            for (int page = pages - kPagesInView; page < pages; ++page) {
                preview.holdPage(page);
                preview.requestPage(page, kPagePixels);
            }
            runLoopUntil([&] { return drawn >= kPagesInView; });
            peakMb = bench::peakMb();
            preview.setSource(QString());  // closed
            runLoopUntil([] { return true; });
        }
        stallMs = stalls.longestMs();
        ownStallMs = stalls.longestOwnMs();
        // What the program holds once the preview has closed, with no trim of the bench's own.
        runLoopUntil([] { return PdfPreviewDocument::closingThreads() == 0; });
        closedMb = bench::residentMb();
    }
    state.counters["pages"] = pages;
    state.counters["preview_ms"] = previewMs;
    state.counters["stall_ms"] = stallMs;
    state.counters["stall_goal_ms"] = kStallGoalMs;
    state.counters["own_stall_ms"] = ownStallMs;
    state.counters["peak_MB"] = peakMb;
    state.counters["closed_MB"] = closedMb;
    state.counters["memory_goal_MB"] = kMemoryGoalMb;
    std::printf("preview of %d pages: first pages drawn in %.0f ms; longest stall of the window's thread %.0f ms (goal <= %.0f ms), "
                "%.0f ms of it without its waits for a CPU; peak %.0f MB (goal <= %.0f MB); %.0f MB once closed (goal <= %.0f MB)\n",
                pages, previewMs, stallMs, kStallGoalMs, ownStallMs, peakMb, kMemoryGoalMb, closedMb, kMemoryGoalMb);
    std::fflush(stdout);
}
BENCHMARK(BM_PreviewOfA70000PageDocument)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return korvi::bench::runGuiBenchmarks(argc, argv); }
