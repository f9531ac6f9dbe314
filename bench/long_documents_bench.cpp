// Long documents on the big korvi.db (1,000,000 sales, their 1,000,000 journal entries of 5 lines):
// the general ledger of the cash account for 2025 and that account's statement, the inventory
// report of its 100,000 items and a month's sales report, made page by page on a worker as the
// pages do, and then opened in the preview as the user sees it: the whole document loaded and
// its first pages drawn. Each run is timed to its first page and to the finished preview, the
// longest stall of the window's thread over all of it is taken, with the process's peak memory
// and its memory once the preview has closed; each figure is printed beside its goal.
#include "bench/big_database.h"
#include "bench/document_fixtures.h"
#include "bench/gui_bench_main.h"
#include "bench/loop_stall.h"
#include "bench/process_memory.h"
#include "korvi_pos/ui_kit/pdf_preview_document.h"
#include "korvi_pos/screens/finance/ledger_pages.h"
#include "korvi_pos/screens/reports/account_statement_report_state.h"
#include "korvi_pos/screens/reports/document_report_state.h"
#include "korvi_pos/screens/reports/inventory_report_state.h"
#include "korvi_pos/screens/reports/report_queries.h"

#include <QCoreApplication>
#include <QFile>
#include <QPdfDocument>

#include <benchmark/benchmark.h>

#include <atomic>
#include <functional>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

namespace {

using namespace korvi;
using Clock = std::chrono::steady_clock;

constexpr double kFirstPageGoalS = 2;
constexpr double kPeakGoalMb = 500;
constexpr double kStallGoalMs = 100;
// The preview's pages in view: a viewer 600 wide on a display of twice the density.
constexpr int kPagesInView = 2;
constexpr int kPagePixels = 1152;

struct Figures {
    double firstPageS = -1, totalS = 0, peakMb = 0;
    int pages = 0;
    // The preview: the whole document opened and its pages in view drawn.
    double previewS = 0, stallMs = 0, ownStallMs = 0, ownOnCpuMs = 0, closedMb = 0;
    int previewPages = 0;
};

void runLoopUntil(const std::function<bool()>& done) {
    while (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// What the window does once the document is written: the preview opens it and draws the pages
// in view; then it closes.
void openInPreview(const QString& path, Figures& f, const Clock::time_point& start) {
    PdfPreviewDocument preview;
    preview.setSource(path);
    runLoopUntil([&] { return preview.status() != PdfPreviewDocument::Status::Loading; });
    int drawn = 0;
    QObject::connect(&preview, &PdfPreviewDocument::pageReady, [&](int) { ++drawn; });
    for (int page = 0; page < std::min(kPagesInView, preview.pageCount()); ++page) {
        preview.holdPage(page);
        preview.requestPage(page, kPagePixels);
    }
    runLoopUntil([&] { return drawn >= std::min(kPagesInView, preview.pageCount()); });
    f.previewS = std::chrono::duration<double>(Clock::now() - start).count();
    f.previewPages = preview.pageCount();
    f.peakMb = bench::peakMb();
    preview.setSource(QString());
}

// Runs `job` on a thread of its own over its own connection, noting when its first page appears.
template <typename Job>
Figures measure(Job&& job) {
    const QString dir = bench::bigLedgerFolder();
    const QString documents = QDir::temp().filePath(QStringLiteral("korvi_bench_long_documents"));
    QDir().mkpath(documents);
    qputenv("KORVI_APP_SUPPORT_DIR", documents.toUtf8());  // where the documents are written
    doc::DocumentProgress progress;
    Figures f;
    std::atomic<bool> done{false};
    QString written;
    bench::resetPeak();
    const Clock::time_point start = Clock::now();
    bench::LoopStallWatch stalls;
    std::thread worker([&] {
        try {
            SqliteDatabase db(dir + QStringLiteral("/korvi.db"));
            written = job(db, progress);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "failed: %s\n", e.what());
        }
        done = true;
    });
    // The window's thread turns its event loop meanwhile, as the program's does.
    runLoopUntil([&] {
        if (f.firstPageS < 0 && !progress.firstPage().isEmpty())
            f.firstPageS = std::chrono::duration<double>(Clock::now() - start).count();
        return done.load();
    });
    worker.join();
    f.totalS = std::chrono::duration<double>(Clock::now() - start).count();
    f.peakMb = bench::peakMb();
    f.pages = progress.pages();
    if (!written.isEmpty()) openInPreview(written, f, start);
    // The program removes a report with its preview; so do the runs here (each is some 100 MB),
    // but for the ledger, whose file the next benchmark opens.
    QFile::remove(progress.firstPage());
    if (!written.endsWith(QLatin1String("/general-ledger.pdf"))) QFile::remove(written);
    f.stallMs = stalls.longestMs();
    f.ownStallMs = stalls.longestOwnMs();
    f.ownOnCpuMs = stalls.longestOwnOnCpuMs();
    // What the program holds once the preview has closed, with no trim of the bench's own.
    runLoopUntil([] { return PdfPreviewDocument::closingThreads() == 0; });
    f.closedMb = bench::residentMb();
    return f;
}

void report(benchmark::State& state, const char* what, const Figures& f) {
    state.counters["first_page_s"] = f.firstPageS;
    state.counters["first_page_goal_s"] = kFirstPageGoalS;
    state.counters["peak_MB"] = f.peakMb;
    state.counters["peak_goal_MB"] = kPeakGoalMb;
    state.counters["closed_MB"] = f.closedMb;
    state.counters["stall_ms"] = f.stallMs;
    state.counters["stall_goal_ms"] = kStallGoalMs;
    state.counters["own_stall_ms"] = f.ownStallMs;
    state.counters["total_s"] = f.totalS;
    state.counters["preview_s"] = f.previewS;
    state.counters["pages"] = f.pages;
    std::printf("%s: first page %.2f s (goal <= %.0f s), %d pages in %.1f s, in the preview (%d pages) at %.1f s; "
                "longest stall of the window's thread %.0f ms (goal <= %.0f ms), %.0f ms of it without its waits for a CPU "
                "(%.0f ms of that on a CPU); "
                "peak %.0f MB (goal <= %.0f MB), %.0f MB once the preview closed (goal <= %.0f MB)\n",
                what, f.firstPageS, kFirstPageGoalS, f.pages, f.totalS, f.previewPages, f.previewS, f.stallMs, kStallGoalMs,
                f.ownStallMs, f.ownOnCpuMs, f.peakMb, kPeakGoalMb, f.closedMb, kPeakGoalMb);
    std::fflush(stdout);
}

std::vector<Account> chart() {
    SqliteDatabase db(bench::bigLedgerFolder() + QStringLiteral("/korvi.db"), SqliteDatabase::OpenMode::ReadOnly);
    std::vector<Account> out;
    for (const Json& row : db.query("SELECT * FROM accounts ORDER BY rowid")) out.push_back(Account::fromMap(row));
    return out;
}

const StatementRange& year2025() {
    static const StatementRange range = StatementRange::ofDays(DateTime::fromCivil(2025, 1, 1), DateTime::fromCivil(2025, 12, 31));
    return range;
}

void BM_GeneralLedgerOfCashFor2025(benchmark::State& state) {
    bench::bigLedgerFolder();
    const std::vector<Account> accounts = chart();
    GeneralLedgerPageState page;
    page.setSearch(QStringLiteral("12101"));  // no database: nothing loads
    const StatementFrameState::Compute compute = page.computer();
    const QByteArray font = bench::font();
    for (auto _ : state) {
        StatementFrameState::Result result;
        const Figures f = measure([&](SqliteDatabase& db, doc::DocumentProgress& progress) {
            result = compute(db, accounts, year2025(), font, progress);
            return result.file;
        });
        if (result.rows.size() != 1 || f.pages < 1000) {
            state.SkipWithError("the ledger is not the cash account's year");
            break;
        }
        report(state, "general ledger of the cash account, 2025", f);
    }
}
BENCHMARK(BM_GeneralLedgerOfCashFor2025)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Once the ledger is written: the worker opens the file (a quarter of a second at 60,000 pages),
// and the window's thread then only draws the page in view.
void BM_LedgerDocumentOnTheWindowThread(benchmark::State& state) {
    const QString path = QDir::temp().filePath(QStringLiteral("korvi_bench_long_documents/general-ledger.pdf"));
    if (!QFile::exists(path)) {
        state.SkipWithError("the ledger of the cash account is written by BM_GeneralLedgerOfCashFor2025");
        return;
    }
    double openMs = 0, windowMs = 0;
    int pages = 0;
    for (auto _ : state) {
        std::shared_ptr<QPdfDocument> document;
        Clock::time_point start = Clock::now();
        std::thread worker([&] {
            document = std::make_shared<QPdfDocument>();
            document->load(path);
            document->moveToThread(QCoreApplication::instance()->thread());
        });
        worker.join();
        openMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        start = Clock::now();
        pages = document->pageCount();
        benchmark::DoNotOptimize(document->render(0, QSize(1190, 1684)));
        windowMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    state.counters["worker_open_ms"] = openMs;
    state.counters["window_ms"] = windowMs;
    state.counters["window_goal_ms"] = 100;
    state.counters["pages"] = pages;
    std::printf("the ledger's %d pages: opened on the worker in %.0f ms, first page drawn on the window's thread in %.0f ms "
                "(goal <= 100 ms)\n", pages, openMs, windowMs);
}
BENCHMARK(BM_LedgerDocumentOnTheWindowThread)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_StatementOfCashFor2025(benchmark::State& state) {
    bench::bigLedgerFolder();
    const std::vector<Account> accounts = chart();
    const Account cash = *std::find_if(accounts.begin(), accounts.end(), [](const Account& a) { return a.accountNo == QLatin1String("12101"); });
    const reports::DayPeriod year = reports::periodOfDays(QDate(2025, 1, 1), QDate(2025, 12, 31));
    const Device device = bench::device();
    const QByteArray font = bench::font();
    for (auto _ : state) {
        const Figures f = measure([&](SqliteDatabase& db, doc::DocumentProgress& progress) {
            return AccountStatementReportState::writeStatement(db, progress, cash, year, device, font, QStringLiteral("منى"));
        });
        if (f.pages < 1000) {
            state.SkipWithError("the statement is not the cash account's year");
            break;
        }
        report(state, "statement of the cash account, 2025", f);
    }
}
BENCHMARK(BM_StatementOfCashFor2025)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The inventory report of all 100,000 items over June 2025 (some 83,000 sales of 5 lines), A4.
void BM_InventoryReportOfAllItemsForJune(benchmark::State& state) {
    bench::bigLedgerFolder();
    const Device device = bench::device();
    const QByteArray font = bench::font();
    for (auto _ : state) {
        reports::InventoryReportRequest request;
        request.firstDay = QDate(2025, 6, 1);
        request.lastDay = QDate(2025, 6, 30);
        const Figures f = measure([&](SqliteDatabase& db, doc::DocumentProgress& progress) {
            return InventoryReportState::writeReport(db, progress, request, std::nullopt, std::nullopt, device, font,
                                                     QStringLiteral("A4"), QStringLiteral("منى"));
        });
        if (f.pages < 1000) {
            state.SkipWithError("the report is not of the whole catalogue");
            break;
        }
        report(state, "inventory report of 100,000 items, June 2025", f);
    }
}
BENCHMARK(BM_InventoryReportOfAllItemsForJune)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// A month's sales report: June 2025's some 83,000 closed sales, 11 a page.
void BM_SalesReportOfJune(benchmark::State& state) {
    bench::bigLedgerFolder();
    const Device device = bench::device();
    const QByteArray font = bench::font();
    const reports::DayPeriod june = reports::periodOfDays(QDate(2025, 6, 1), QDate(2025, 6, 30));
    const helpers::FilterClause filter = reports::documentFilter(june, std::nullopt, "customer", std::nullopt);
    for (auto _ : state) {
        const Figures f = measure([&](SqliteDatabase& db, doc::DocumentProgress& progress) {
            return DocumentReportState::writeSalesReport(db, progress, filter, device, font, june.start,
                                                         june.endExclusive.addMicros(-1000), {});
        });
        if (f.pages < 1000) {
            state.SkipWithError("the report is not June's sales");
            break;
        }
        report(state, "sales report of June 2025", f);
    }
}
BENCHMARK(BM_SalesReportOfJune)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The floor the machine sets: the window's thread doing nothing but turning its loop for as long
// as a long document takes, beside a worker that only computes (as a writer does). Run beside the
// documents' benchmarks, its stalls are what the load alone gives.
void BM_WindowThreadAloneBesideAWorker(benchmark::State& state) {
    const double seconds = double(state.range(0));
    double stallMs = 0, ownStallMs = 0, ownOnCpuMs = 0;
    for (auto _ : state) {
        std::atomic<bool> stop{false};
        std::thread worker([&] {
            volatile double x = 1;
            while (!stop) x = x * 1.0000001 + 1e-9;
        });
        bench::LoopStallWatch stalls;
        const Clock::time_point end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
        runLoopUntil([&] { return Clock::now() >= end; });
        stallMs = stalls.longestMs();
        ownStallMs = stalls.longestOwnMs();
        ownOnCpuMs = stalls.longestOwnOnCpuMs();
        stop = true;
        worker.join();
    }
    state.counters["stall_ms"] = stallMs;
    state.counters["own_stall_ms"] = ownStallMs;
    state.counters["stall_goal_ms"] = kStallGoalMs;
    std::printf("the window's thread alone for %.0f s: longest stall %.0f ms, %.0f ms of it without its waits for a CPU "
                "(%.0f ms of that on a CPU; the machine's floor, goal of the documents <= %.0f ms)\n", seconds, stallMs, ownStallMs,
                ownOnCpuMs, kStallGoalMs);
    std::fflush(stdout);
}
BENCHMARK(BM_WindowThreadAloneBesideAWorker)->Arg(400)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return korvi::bench::runGuiBenchmarks(argc, argv); }
