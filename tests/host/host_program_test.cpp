// Starts the real korvi_pos program: a missing application library ends it with exit code 1,
// and closing the window (as a window manager would) ends it with 0.
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
const QString kProgramDir = QStringLiteral(KORVI_PROGRAM_DIR);
}

TEST(HostProgram, MissingApplicationLibraryExitsWithOne) {
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::copy(kProgramDir + "/korvi_pos", dir.filePath("korvi_pos")));
    QFile::setPermissions(dir.filePath("korvi_pos"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    korvi::test::TempAppSupport support;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(dir.filePath("korvi_pos"), {});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_TRUE(p.readAllStandardError().contains("Failed to create view controller."));
}

#ifdef KORVI_X11_CLOSE
TEST(HostProgram, OpensTheWindowAndExitsZeroWhenClosed) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs a display (run the tests under xvfb-run -a)";
    korvi::test::TempAppSupport support;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    p.setProcessEnvironment(env);
    p.start(kProgramDir + "/korvi_pos", {"catalog.kpos"});
    ASSERT_TRUE(p.waitForStarted());
    QProcess closer;
    closer.start(QStringLiteral(KORVI_X11_CLOSE), {"Korvi", "20000"});
    ASSERT_TRUE(closer.waitForFinished(30000));
    EXPECT_EQ(closer.exitCode(), 0) << "no window titled Korvi appeared";
    ASSERT_TRUE(p.waitForFinished(30000)) << "the program did not end when its window closed";
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // The start sequence ran: the settings store and the database exist.
    EXPECT_TRUE(QFile::exists(support.file("store.bl")));
    EXPECT_TRUE(QFile::exists(support.file("korvi.db")));
}
#endif
