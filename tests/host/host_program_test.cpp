// Starts the real korvi_pos program: an unloadable application library ends it with exit code 1,
// and closing the window (as a window manager would) ends it with 0.
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {
const QString kProgramDir = QStringLiteral(KORVI_PROGRAM_DIR);
}

// An application library that is missing, cut short or not a library at all ends the program
// with exit code 1 and a message naming the library and what is wrong, never with a crash.
TEST(HostProgram, UnloadableApplicationLibraryIsNamedAndExitsWithOne) {
    const QByteArray real = korvi::test::readAll(kProgramDir + "/data/libapp.so");
    ASSERT_GT(real.size(), 100000);
    struct Case {
        const char* name;
        std::function<void(const QString& data)> install;
        const char* reason;
    } cases[] = {
        {"missing", [](const QString&) {}, "does not exist"},
        {"truncated", [&](const QString& d) { korvi::test::writeAll(d + "/libapp.so", real.left(real.size() / 2)); }, "cut short"},
        {"text", [](const QString& d) { korvi::test::writeAll(d + "/libapp.so", "not a library\n"); }, "too short"},
        {"foreign ELF", [&](const QString& d) {
             QByteArray other = real;
             other[16] = 1;  // ET_REL: an object file, not a shared library
             korvi::test::writeAll(d + "/libapp.so", other);
         }, "not a shared library"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(QFile::copy(kProgramDir + "/korvi_pos", dir.filePath("korvi_pos")));
        QFile::setPermissions(dir.filePath("korvi_pos"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QDir(dir.path()).mkdir("data");
        c.install(dir.filePath("data"));
        korvi::test::TempAppSupport support;
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.start(dir.filePath("korvi_pos"), {});
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 1);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        EXPECT_TRUE(err.contains(dir.filePath("data/libapp.so"))) << err.toStdString();
        EXPECT_TRUE(err.contains(c.reason)) << err.toStdString();
        EXPECT_TRUE(err.contains("Failed to create view controller.")) << err.toStdString();
    }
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
    // A loaded machine starts slowly; other tests' programs share the display, so only ours is closed.
    closer.start(QStringLiteral(KORVI_X11_CLOSE), {"Korvi", "60000", QString::number(p.processId())});
    ASSERT_TRUE(closer.waitForFinished(90000));
    EXPECT_EQ(closer.exitCode(), 0) << "no window titled Korvi appeared";
    ASSERT_TRUE(p.waitForFinished(60000)) << "the program did not end when its window closed";
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // The start sequence ran: the settings store and the database exist.
    EXPECT_TRUE(QFile::exists(support.file("store.bl")));
    EXPECT_TRUE(QFile::exists(support.file("korvi.db")));
}
#endif
