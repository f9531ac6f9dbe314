// print_relay as a program: its exit codes, and a real print to the CUPS PDF queue when the
// test machine has one (scripts/setup-test-printer adds "KorviPDF").
#include "korvi_shared/platform/print_relay_launcher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinterInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString kRelay = QStringLiteral(KORVI_PROGRAM_DIR "/print_relay");

int runRelay(const QStringList& args, QByteArray* err = nullptr) {
    QProcess p;
    p.start(kRelay, args);
    if (!p.waitForFinished(60000)) return -100;
    if (err) *err = p.readAllStandardError();
    return p.exitCode();
}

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
    EXPECT_NE(runRelay({}, &err), 0);
    EXPECT_TRUE(err.contains("usage"));
    EXPECT_NE(runRelay({dir.filePath("missing.pdf"), "KorviPDF"}, &err), 0);
    EXPECT_TRUE(err.contains("cannot read the PDF"));
    const QString pdf = writeSamplePdf(dir.filePath("a.pdf"));
    EXPECT_NE(runRelay({pdf, "No Such Printer 42"}, &err), 0);
    EXPECT_TRUE(err.contains("no printer named"));
}

TEST(PrintRelay, PrintsToTheCupsPdfQueue) {
    if (!QPrinterInfo::availablePrinterNames().contains(QStringLiteral("KorviPDF")))
        GTEST_SKIP() << "no KorviPDF queue on this machine (scripts/setup-test-printer adds it)";
    QTemporaryDir dir;
    const QString pdf = writeSamplePdf(dir.filePath("korvi-relay-test.pdf"));
    const QDir out(QDir::homePath() + QStringLiteral("/PDF"));
    const QStringList before = out.entryList({"*.pdf"}, QDir::Files);
    QByteArray err;
    ASSERT_EQ(runRelay({pdf, "KorviPDF"}, &err), 0) << err.toStdString();
    // CUPS writes the file a moment after the job is accepted.
    EXPECT_TRUE(QTest::qWaitFor([&] { return out.entryList({"*.pdf"}, QDir::Files).size() > before.size(); }, 30000));
}

TEST(PrintRelay, LauncherPassesOnTheRelaysVerdict) {
    // The launcher starts print_relay from the program folder (the test program sits beside it).
    const auto outcome = korvi::platform::runPrintRelay(QStringLiteral("/tmp/korvi-no-such.pdf"), QStringLiteral("KorviPDF"));
    EXPECT_FALSE(outcome.printed);
    EXPECT_NE(outcome.exitCode, 0);
    EXPECT_TRUE(outcome.error.contains(QLatin1String("cannot read the PDF"))) << outcome.error.toStdString();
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

    if (!QPrinterInfo::availablePrinterNames().contains(QStringLiteral("KorviPDF"))) return;
    QTemporaryDir dir;
    outcome.reset();
    korvi::platform::startPrintRelay(writeSamplePdf(dir.filePath("async.pdf")), QStringLiteral("KorviPDF"), &context,
                                     [&](const korvi::platform::PrintOutcome& o) { outcome = o; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 60000));
    EXPECT_TRUE(outcome->printed) << outcome->error.toStdString();
}

TEST(PrintRelay, PrinterNamesThatLookLikeQtOptionsReachTheRelay) {
    QTemporaryDir dir;
    const QString pdf = writeSamplePdf(dir.filePath("opt.pdf"));
    QByteArray err;
    EXPECT_NE(runRelay({pdf, "-reverse"}, &err), 0);
    EXPECT_TRUE(err.contains("no printer named \"-reverse\"")) << err.toStdString();
}
