// print_relay as a program: its exit codes, and real prints to CUPS PDF queues of the tests' own
// where the machine runs CUPS. Each print goes to a queue that writes into a folder of its own,
// and is found there again by its own unique file name.
#include "korvi_shared/platform/print_relay_launcher.h"
#include "tests/print_relay/relay_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace korvi::test;

namespace {

QString writeSamplePdf(const QString& path) {
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QSizeF(80, 120), QPageSize::Millimeter));
    QPainter painter(&writer);
    painter.drawText(QPointF(100, 400), QStringLiteral("Korvi test print"));
    painter.end();
    return path;
}

}  // namespace

TEST(PrintRelay, RefusesBadArgumentsWithAMessage) {
    QTemporaryDir dir;
    QByteArray err;
    EXPECT_EQ(runRelay({}, &err), 2);
    EXPECT_TRUE(err.contains("usage"));
    EXPECT_EQ(runRelay({dir.filePath("missing.pdf"), "KorviPDF"}, &err), 3);
    EXPECT_TRUE(err.contains("cannot read the PDF"));
    QFile notPdf(dir.filePath("not.pdf"));
    ASSERT_TRUE(notPdf.open(QIODevice::WriteOnly));
    notPdf.write("plain text, no PDF");
    notPdf.close();
    EXPECT_EQ(runRelay({notPdf.fileName(), "KorviPDF"}, &err), 3);
    const QString pdf = writeSamplePdf(dir.filePath("a.pdf"));
    if (!cupsRunning()) return;
    EXPECT_EQ(runRelay({pdf, "No Such Printer 42"}, &err), 4);
    EXPECT_TRUE(err.contains("no printer named")) << err.toStdString();
}

// Without a scheduler to ask, the printer is not called unknown: the reason names the print system.
TEST(PrintRelay, SaysSoWhenThePrintSystemCannotBeReached) {
    QTemporaryDir dir;
    const QString pdf = writeSamplePdf(dir.filePath("down.pdf"));
    QByteArray err;
    EXPECT_EQ(runRelay({pdf, "KorviPDF"}, &err, {{"CUPS_SERVER", "127.0.0.1:1"}}), 5);
    EXPECT_TRUE(err.contains("cannot reach the print system")) << err.toStdString();
}

TEST(PrintRelay, PrintsToTheCupsPdfQueueAndWaitsForTheJobToComplete) {
    if (!canMakePdfQueues()) GTEST_SKIP() << "CUPS PDF queues cannot be made on this machine";
    const TestQueue queue(TestQueue::kPdfQueue);
    ASSERT_TRUE(queue.ok());
    QTemporaryDir dir;
    const QString name = uniqueName(QStringLiteral("relay-sample"));
    const QString pdf = writeSamplePdf(dir.filePath(name + QStringLiteral(".pdf")));
    QByteArray err;
    ASSERT_EQ(runRelay({pdf, queue.name()}, &err), 0) << err.toStdString();
    // Exit 0 comes only once CUPS has completed the job: the printed file is there already.
    const QString printed = queue.printedFile(name, 5000);
    ASSERT_FALSE(printed.isEmpty());
    // The page keeps the PDF's own size (80 by 120 mm), not the queue's default paper.
    const PdfInfo info = pdfInfo(printed);
    EXPECT_EQ(info.pages, 1);
    EXPECT_NEAR(info.width, 227, 1.5);
    EXPECT_NEAR(info.height, 340, 1.5);
}

// A queue that cannot print now is refused before any job is made, naming its state.
TEST(PrintRelay, RefusesAQueueThatCannotPrintNow) {
    if (!canMakePdfQueues()) GTEST_SKIP() << "CUPS PDF queues cannot be made on this machine";
    struct Case {
        const char* how;      // the command that puts the queue out of service
        const char* expected;  // what the reason names
    } cases[] = {{"cupsdisable", "stopped"}, {"cupsreject", "not accepting jobs"}};
    QTemporaryDir dir;
    const QString pdf = writeSamplePdf(dir.filePath(uniqueName(QStringLiteral("refused")) + QStringLiteral(".pdf")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        TestQueue queue(TestQueue::kPdfQueue);
        ASSERT_TRUE(queue.ok());
        ASSERT_TRUE(queue.run(QString::fromLatin1(c.how)));
        QByteArray err;
        EXPECT_EQ(runRelay({pdf, queue.name()}, &err), 5);
        EXPECT_TRUE(err.contains(c.expected)) << err.toStdString();
        EXPECT_TRUE(queue.jobIds().isEmpty());
    }
}

// A printer that cannot be reached never completes the job: print_relay gives up after its
// time-out, says how far the job got, and cancels it so it cannot print later unseen.
TEST(PrintRelay, GivesUpOnAJobThatNeverCompletes) {
    if (!canMakePdfQueues()) GTEST_SKIP() << "CUPS queues cannot be made on this machine";
    TestQueue queue(QStringLiteral("socket://127.0.0.1:9"));
    ASSERT_TRUE(queue.ok());
    QTemporaryDir dir;
    const QString pdf = writeSamplePdf(dir.filePath(uniqueName(QStringLiteral("unreachable")) + QStringLiteral(".pdf")));
    QByteArray err;
    EXPECT_EQ(runRelay({pdf, queue.name()}, &err, {{"KORVI_PRINT_TIMEOUT_SECONDS", "3"}}), 5);
    EXPECT_TRUE(err.contains("the job is still") || err.contains("stopped")) << err.toStdString();
    EXPECT_TRUE(err.contains("cancelled")) << err.toStdString();
    EXPECT_TRUE(queue.jobIds().isEmpty());
}

TEST(PrintRelay, LauncherPassesOnTheRelaysVerdict) {
    // The launcher starts print_relay from the program folder (the test program sits beside it).
    const auto outcome = korvi::platform::runPrintRelay(QStringLiteral("/tmp/korvi-no-such.pdf"), QStringLiteral("KorviPDF"));
    EXPECT_FALSE(outcome.printed);
    EXPECT_EQ(outcome.exitCode, 3);
    EXPECT_EQ(outcome.error, QStringLiteral("cannot read the PDF file /tmp/korvi-no-such.pdf"));
}

TEST(PrintRelay, LauncherReportsAPausedQueueAsNotPrinted) {
    if (!canMakePdfQueues()) GTEST_SKIP() << "CUPS PDF queues cannot be made on this machine";
    TestQueue queue(TestQueue::kPdfQueue);
    ASSERT_TRUE(queue.ok());
    ASSERT_TRUE(queue.run(QStringLiteral("cupsdisable")));
    QTemporaryDir dir;
    const QString pdf = writeSamplePdf(dir.filePath(uniqueName(QStringLiteral("paused")) + QStringLiteral(".pdf")));
    QObject context;
    std::optional<korvi::platform::PrintOutcome> outcome;
    korvi::platform::startPrintRelay(pdf, queue.name(), &context,
                                     [&](const korvi::platform::PrintOutcome& o) { outcome = o; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 60000));
    EXPECT_FALSE(outcome->printed);
    EXPECT_EQ(outcome->exitCode, 5);
    EXPECT_TRUE(outcome->error.contains(QLatin1String("is stopped"))) << outcome->error.toStdString();
    EXPECT_FALSE(outcome->error.contains(QLatin1String("print_relay:")));
}

TEST(PrintRelay, StartedWithoutBlockingReportsThroughItsCallback) {
    QObject context;
    std::optional<korvi::platform::PrintOutcome> outcome;
    korvi::platform::startPrintRelay(QStringLiteral("/tmp/korvi-no-such.pdf"), QStringLiteral("KorviPDF"), &context,
                                     [&](const korvi::platform::PrintOutcome& o) { outcome = o; });
    EXPECT_FALSE(outcome.has_value());  // the call returns before print_relay has run
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 30000));
    EXPECT_FALSE(outcome->printed);
    EXPECT_TRUE(outcome->error.contains(QLatin1String("cannot read the PDF"))) << outcome->error.toStdString();

    if (!canMakePdfQueues()) return;
    const TestQueue queue(TestQueue::kPdfQueue);
    ASSERT_TRUE(queue.ok());
    QTemporaryDir dir;
    outcome.reset();
    korvi::platform::startPrintRelay(writeSamplePdf(dir.filePath(uniqueName(QStringLiteral("async")) + QStringLiteral(".pdf"))),
                                     queue.name(), &context,
                                     [&](const korvi::platform::PrintOutcome& o) { outcome = o; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 60000));
    EXPECT_TRUE(outcome->printed) << outcome->error.toStdString();
}

TEST(PrintRelay, PrinterNamesThatLookLikeOptionsReachTheRelay) {
    if (!cupsRunning()) GTEST_SKIP() << "no CUPS on this machine";
    QTemporaryDir dir;
    const QString pdf = writeSamplePdf(dir.filePath("opt.pdf"));
    QByteArray err;
    EXPECT_EQ(runRelay({pdf, "-reverse"}, &err), 4);
    EXPECT_TRUE(err.contains("no printer named \"-reverse\"")) << err.toStdString();
}
