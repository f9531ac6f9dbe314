/*
 * Checks, against a temporary directory, that appSupportDir follows the override and that
 * isInsideAppSupport accepts paths below it, written or not yet, but refuses a ".." escape, an
 * outside path, an empty string and the directory itself.
 */
#include "korvi_shared/platform/app_support.h"

#include "tests/support/test_env.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace korvi::platform;
using korvi::test::TempAppSupport;

TEST(PlatformAppSupport, OverrideAndContainment) {
    TempAppSupport dir;
    EXPECT_EQ(QDir(appSupportDir()).canonicalPath(), QDir(dir.path()).canonicalPath());
    korvi::test::writeAll(dir.file("logo.png"), "x");
    EXPECT_TRUE(isInsideAppSupport(dir.file("logo.png")));
    EXPECT_TRUE(isInsideAppSupport(dir.file("not-yet-written.pdf")));
    EXPECT_FALSE(isInsideAppSupport(dir.file("../escape.png")));
    EXPECT_FALSE(isInsideAppSupport(QStringLiteral("/etc/passwd")));
    EXPECT_FALSE(isInsideAppSupport(QString()));
    EXPECT_FALSE(isInsideAppSupport(dir.path()));
}
