#include "korvi_shared/utils/app_log.h"
#include "korvi_shared/utils/app_version.h"

#include "tests/support/test_env.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace korvi;
using korvi::test::readAll;
using korvi::test::TempAppSupport;

TEST(FoundationAppLog, ErrorEntryIsOneLine) {
    TempAppSupport dir;
    appLogError("updater.check", "timeout");
    const QString log = QString::fromUtf8(readAll(dir.file("app_log.txt")));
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
    EXPECT_EQ(lines[6], QStringLiteral("null"));
    EXPECT_EQ(lines[7], QString());
    EXPECT_TRUE(lines[8].startsWith(QLatin1String("--- [")) && lines[8].endsWith(QLatin1String("] Recovery [items] FAILED ---")));
    EXPECT_EQ(lines[9], QStringLiteral("HTTP 500"));
}

TEST(FoundationAppLog, UnwritableFolderDoesNotThrow) {
    TempAppSupport dir;
    qputenv("KORVI_APP_SUPPORT_DIR", "/proc/korvi-cannot-exist");
    EXPECT_NO_THROW(appLogError("updater.check", "timeout"));
}

TEST(FoundationAppVersion, TakesTheTextBeforePlusOnce) {
    QCoreApplication::setApplicationVersion(QStringLiteral("3.0.1+7"));
    EXPECT_EQ(AppVersion::ensureInitialized(), QStringLiteral("3.0.1"));
    QCoreApplication::setApplicationVersion(QStringLiteral("9.9.9"));
    EXPECT_EQ(&AppVersion::ensureInitialized(), &AppVersion::version);
    EXPECT_EQ(AppVersion::version, QStringLiteral("3.0.1"));  // loaded once per process
}
