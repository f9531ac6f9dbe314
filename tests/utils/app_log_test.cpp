/*
 * Checks the exact text the log functions append to app_log.txt, and where that text goes when the
 * file cannot be written. The normal cases read the file back from a temporary support folder. The
 * failing case points KORVI_APP_SUPPORT_DIR at impossible paths and collects stderr through
 * StderrCapture. The last test covers AppVersion, whose value is shared by the whole process, so
 * it puts back what it changes.
 */
#include "korvi_shared/utils/app_log.h"
#include "korvi_shared/utils/app_version.h"

#include "tests/support/test_env.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

using namespace korvi;
using korvi::test::readAll;
using korvi::test::TempAppSupport;

TEST(FoundationAppLog, ErrorEntryIsOneLine) {
    TempAppSupport dir;
    appLogError("updater.check", "timeout");
    const QString log = QString::fromUtf8(readAll(dir.file("app_log.txt")));
    // The pattern is anchored at both ends, so a second entry or a stray line fails it. The
    // fraction of a second may have three digits or six.
    static const QRegularExpression line(
        QStringLiteral("^\\[\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}(\\d{3})?\\] \\[updater\\.check\\] timeout\\n$"));
    EXPECT_TRUE(line.match(log).hasMatch()) << log.toStdString();
}

TEST(FoundationAppLog, EntriesAppendWithStackTracesOnTheirOwnLines) {
    TempAppSupport dir;
    appLogError("createSale.accountingEntries", "no account 12102", QStringLiteral("#0 post\n#1 createSale"));
    appLogError("zatca.reportSale", "multi\nline");
    appLogUncaughtError("TypeError: x is undefined", std::nullopt);
    appLogRecoveryFailure("items", "HTTP 500");
    const QStringList lines = QString::fromUtf8(readAll(dir.file("app_log.txt"))).split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 10);
    EXPECT_TRUE(lines[0].endsWith(QLatin1String("] [createSale.accountingEntries] no account 12102")));
    EXPECT_EQ(lines[1], QStringLiteral("#0 post"));
    EXPECT_EQ(lines[2], QStringLiteral("#1 createSale"));
    EXPECT_TRUE(lines[3].endsWith(QLatin1String("] [zatca.reportSale] multi")));
    EXPECT_EQ(lines[4], QStringLiteral("line"));
    EXPECT_EQ(lines[5], QStringLiteral("TypeError: x is undefined"));
    // A missing stack trace is written as the word null, not left out.
    EXPECT_EQ(lines[6], QStringLiteral("null"));
    EXPECT_EQ(lines[7], QString());
    EXPECT_TRUE(lines[8].startsWith(QLatin1String("--- [")) && lines[8].endsWith(QLatin1String("] Recovery [items] FAILED ---")));
    EXPECT_EQ(lines[9], QStringLiteral("HTTP 500"));
}

namespace {

// Everything written to stderr while it lives.
class StderrCapture {
public:
    // Flushing first keeps earlier buffered text out of the capture. Descriptor 2 itself is
    // redirected, so output that bypasses the stdio stream is caught too.
    StderrCapture() {
        std::fflush(stderr);
        _saved = ::dup(2);
        _file = std::tmpfile();
        ::dup2(::fileno(_file), 2);
    }
    ~StderrCapture() { restore(); }
    // Ends the capture before reading: restore() flushes the last text into the file, and whatever
    // is printed later, such as a failed check, reaches the real console.
    QByteArray text() {
        restore();
        std::rewind(_file);
        QByteArray out;
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, _file)) > 0;) out.append(buf, qsizetype(n));
        return out;
    }

private:
    // Runs from both text() and the destructor; _saved at -1 makes the second call do nothing. The
    // flush must precede dup2, or buffered text would land on the console.
    void restore() {
        if (_saved < 0) return;
        std::fflush(stderr);
        ::dup2(_saved, 2);
        ::close(_saved);
        _saved = -1;
    }
    int _saved = -1;
    FILE* _file = nullptr;
};

}  // namespace

// When the log cannot be written, the whole entry reaches the console: nothing is lost.
TEST(FoundationAppLog, UnwritableFolderSendsTheWholeEntryToTheConsole) {
    TempAppSupport dir;
    // A plain file cannot have a folder beneath it, so creating the path fails whatever rights the
    // test runs with.
    test::writeAll(dir.file("not-a-folder"), "x");
    for (const char* folder : {"/proc/korvi-cannot-exist", "NOT_A_FOLDER/korvi"}) {
        SCOPED_TRACE(folder);
        // Only the second path holds the placeholder; the first passes through unchanged.
        qputenv("KORVI_APP_SUPPORT_DIR", QByteArray(folder).replace("NOT_A_FOLDER", dir.file("not-a-folder").toUtf8()));
        StderrCapture capture;
        EXPECT_NO_THROW(appLogError("updater.check", "download of 3.1.0 did not match its hash",
                                    QStringLiteral("#0 verify\n#1 install")));
        appLogUncaughtError("TypeError: x is undefined", std::nullopt);
        const QString err = QString::fromUtf8(capture.text());
        EXPECT_TRUE(err.contains("failed to write log")) << err.toStdString();
        EXPECT_TRUE(err.contains("] [updater.check] download of 3.1.0 did not match its hash\n#0 verify\n#1 install\n"))
            << err.toStdString();
        EXPECT_TRUE(err.contains("TypeError: x is undefined\nnull\n")) << err.toStdString();
    }
}

TEST(FoundationAppVersion, TakesTheTextBeforePlusOnce) {
    EXPECT_EQ(AppVersion::fromApplicationVersion(QStringLiteral("3.0.1+7")), QStringLiteral("3.0.1"));
    EXPECT_EQ(AppVersion::fromApplicationVersion(QStringLiteral("9.9.9")), QStringLiteral("9.9.9"));
    // Loaded once per process: whatever ran before this test in the process set it already.
    const QString before = QCoreApplication::applicationVersion();
    const QString first = AppVersion::ensureInitialized();
    // The application version now differs from the loaded one, so a second load would show up in
    // the checks below.
    QCoreApplication::setApplicationVersion(first + QStringLiteral(".changed"));
    // Comparing addresses proves that the shared value itself is returned, not a copy.
    EXPECT_EQ(&AppVersion::ensureInitialized(), &AppVersion::version);
    EXPECT_EQ(AppVersion::version, first);
    QCoreApplication::setApplicationVersion(before);
}
