// Starts the real program on prepared data folders: what cannot be used is refused on a lasting
// page and left byte for byte as it was; a second start on the same folder ends at once.
#include "korvi_pos/shell/data_folder_claim.h"
#include "korvi_pos/shell/startup_error.h"
#include "korvi_shared/l10n/lookup_s.h"
#include "korvi_shared/l10n/bidi_isolate.h"
#include "korvi_shared/platform/secret_protector.h"
#include "korvi_shared/database/database_model.h"
#include "korvi_shared/database/schema/table_definitions.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/utils/local_shared.h"

#include "tests/support/test_env.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>
#include <QTextBoundaryFinder>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <memory>

using namespace korvi;
using korvi::test::readAll;
using korvi::test::TempAppSupport;
using korvi::test::writeAll;

namespace {

const QString kProgram = QStringLiteral(KORVI_PROGRAM_DIR "/korvi_pos");

std::unique_ptr<QProcess> startProgram(const TempAppSupport& dir) {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("KORVI_APP_SUPPORT_DIR", dir.path());
    p->setProcessEnvironment(env);
    p->start(kProgram, {});
    p->waitForStarted();
    return p;
}

bool waitFor(const std::function<bool()>& done, int ms = 30000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        QTest::qWait(50);
    }
    return true;
}

QByteArray hashOf(const QString& path) { return QCryptographicHash::hash(readAll(path), QCryptographicHash::Sha256); }

unsigned modeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0xFFFF;
}

void stop(QProcess& p) {
    p.kill();
    p.waitForFinished(10000);
}

}  // namespace

// A damaged key, a database of a newer version or one that cannot be read: the program comes up, says what is wrong
// (log line under its step), keeps running on the error page, and the file is unchanged.
TEST(StartChecks, UnusableFilesAreRefusedAndLeftUnchanged) {
    struct Case {
        const char* name;
        std::function<void(const TempAppSupport&)> prepare;
        const char* file;
        const char* logLine;
    } cases[] = {
        {"key one byte too long",
         [](const TempAppSupport& d) { writeAll(d.file("secret.key"), QByteArray(33, '\x07')); }, "secret.key",
         "[startup.secret.key]"},
        {"database of a newer version",
         [](const TempAppSupport& d) {
             SqliteDatabase db(d.file("korvi.db"));
             db.execute("CREATE TABLE t (id TEXT)");
             db.execute("PRAGMA user_version = 999;");
         },
         "korvi.db", "[startup.database]"},
        {"database that is not one",
         [](const TempAppSupport& d) { writeAll(d.file("korvi.db"), QByteArray(8192, 'x')); }, "korvi.db",
         "[startup.database]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempAppSupport dir;
        c.prepare(dir);
        const QByteArray before = hashOf(dir.file(c.file));
        auto p = startProgram(dir);
        const bool logged = waitFor([&] { return readAll(dir.file("app_log.txt")).contains(c.logLine); });
        EXPECT_TRUE(logged) << readAll(dir.file("app_log.txt")).toStdString() << p->readAllStandardError().toStdString();
        QTest::qWait(300);
        EXPECT_EQ(p->state(), QProcess::Running) << "the error page should stay until the user quits";
        stop(*p);
        EXPECT_EQ(hashOf(dir.file(c.file)), before);
    }
}

// The key was lost while protected values were stored: the program starts, makes a new key and
// tells the user plainly that those values must be entered again.
TEST(StartChecks, LostKeyIsToldAndANewOneMade) {
    TempAppSupport dir;
    {
        LocalShared store(dir.file("store.bl"));
        store.load();
        DatabaseModel model(store, TableDefinitions::getAllTables());
        model.init();
        model.database()->execute("INSERT INTO users (id, name, username, roles, password) VALUES ('u1', 'A', 'a', '[]', ?)",
                                  Json::array({platform::SecretProtector::protect("807192").toStdString()}));
    }
    QFile::remove(dir.file("secret.key"));
    auto p = startProgram(dir);
    const bool told = waitFor([&] { return readAll(dir.file("app_log.txt")).contains("[startup.secret.key]"); });
    EXPECT_TRUE(told) << readAll(dir.file("app_log.txt")).toStdString();
    QTest::qWait(300);
    EXPECT_EQ(p->state(), QProcess::Running);
    stop(*p);
    EXPECT_EQ(QFileInfo(dir.file("secret.key")).size(), platform::SecretProtector::kKeyLength);
}

// A fresh start makes a private folder; a second start on it says so and ends without
// touching the database or the settings.
TEST(StartChecks, FreshStartIsPrivateAndASecondStartEndsAtOnce) {
    TempAppSupport dir;
    QDir(dir.path()).removeRecursively();
    auto first = startProgram(dir);
    ASSERT_TRUE(waitFor([&] { return QFile::exists(dir.file("korvi.db-wal")); })) << first->readAllStandardError().toStdString();
    EXPECT_EQ(modeOf(dir.path()), 0700u);
    for (const char* name : {"korvi.db", "korvi.db-wal", "store.bl", "korvi.lock"})
        EXPECT_EQ(modeOf(dir.file(name)), 0600u) << name;

    // The first program keeps writing for a while after its window (start-up repairs on their
    // worker, the idle checkpoint): take the files once they have been still for two seconds.
    QByteArray settled;
    for (int i = 0; i < 40; ++i) {
        const QByteArray now = hashOf(dir.file("korvi.db")) + hashOf(dir.file("korvi.db-wal"));
        if (now == settled) break;
        settled = now;
        QTest::qWait(2000);
    }
    const QByteArray db = hashOf(dir.file("korvi.db"));
    const QByteArray store = hashOf(dir.file("store.bl"));
    auto second = startProgram(dir);
    ASSERT_TRUE(second->waitForFinished(30000));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 1);
    const QString err = QString::fromUtf8(second->readAllStandardError());
    EXPECT_TRUE(err.contains(dir.path())) << err.toStdString();
    EXPECT_FALSE(err.contains("Failed to create view controller.")) << err.toStdString();
    EXPECT_EQ(hashOf(dir.file("korvi.db")), db);
    EXPECT_EQ(hashOf(dir.file("store.bl")), store);
    EXPECT_EQ(first->state(), QProcess::Running);
    stop(*first);

    // The lock died with its holder: the next start comes up.
    auto third = startProgram(dir);
    QTest::qWait(1500);
    EXPECT_EQ(third->state(), QProcess::Running) << third->readAllStandardError().toStdString();
    stop(*third);
}

// On a screen the second start says why in a small window of its own, titled in the user's
// language, and ends with 1 once the user closes it; the console says it too.
#ifdef KORVI_X11_CLOSE
TEST(StartChecks, ASecondStartOnAScreenShowsItsWindowUntilClosed) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs a display (run the tests under xvfb-run -a)";
    TempAppSupport dir;
    {
        LocalShared store(dir.file("store.bl"));
        store.load();
        store.setString(QStringLiteral("locale"), QStringLiteral("en"));
    }
    auto first = startProgram(dir);
    ASSERT_TRUE(waitFor([&] { return QFile::exists(dir.file("korvi.db-wal")); })) << first->readAllStandardError().toStdString();

    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("KORVI_APP_SUPPORT_DIR", dir.path());
    second.setProcessEnvironment(env);
    second.start(kProgram, {});
    ASSERT_TRUE(second.waitForStarted());
    const QString title = lookupS(QStringLiteral("en")).startupErrorTitle();
    QProcess closer;
    closer.start(QStringLiteral(KORVI_X11_CLOSE), {title, "60000"});
    ASSERT_TRUE(closer.waitForFinished(90000));
    EXPECT_EQ(closer.exitCode(), 0) << "no window titled " << title.toStdString() << " appeared; "
                                    << second.readAllStandardError().toStdString();
    ASSERT_TRUE(second.waitForFinished(30000)) << "the notice did not end the program when closed";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 1);
    const QString err = QString::fromUtf8(second.readAllStandardError());
    EXPECT_TRUE(err.contains(lookupS(QStringLiteral("en")).alreadyRunning(dir.path()))) << err.toStdString();
    EXPECT_EQ(first->state(), QProcess::Running);
    stop(*first);
}
#endif

// A data folder's path inside a message is never broken over two lines: a line may break
// only before or after it.
TEST(StartChecks, AFoldersPathOffersNoLineBreakInside) {
    for (const char* path : {"/home/ana/.local/share/korvi-pos/data_2", "/srv/Korvi POS/بيانات المتجر"}) {
        SCOPED_TRACE(path);
        const QString island = StartupError::isolated(QString::fromUtf8(path));
        QString shown = island;
        shown.remove(QChar(0x2060));
        EXPECT_EQ(shown, isolateLeftToRight(QString::fromUtf8(path)));
        const QString line = QStringLiteral("Korvi is already running with the data folder ") + island + QStringLiteral(". Close it.");
        QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, line);
        const qsizetype first = line.indexOf(island), last = first + island.size();
        for (qsizetype at = breaks.toNextBoundary(); at >= 0; at = breaks.toNextBoundary())
            EXPECT_FALSE(at > first + 1 && at < last - 1) << "a break at " << at;
    }
}

// The notice's window speaks the stored language, shows the folder, and its button (Enter)
// closes it; the settings are read, never written, and nothing is logged in the other
// program's folder.
TEST(StartChecks, TheSecondStartsNoticeSpeaksTheChosenLanguageAndItsButtonEndsIt) {
    for (const char* code : {"tr", "ar"}) {
        SCOPED_TRACE(code);
        TempAppSupport dir;
        {
            LocalShared store(dir.file("store.bl"));
            store.load();
            store.setString(QStringLiteral("locale"), QString::fromLatin1(code));
        }
        const QByteArray settings = hashOf(dir.file("store.bl"));
        const S texts = lookupS(QString::fromLatin1(code));
        QQuickView view;
        ASSERT_TRUE(openAlreadyRunningNotice(&view, nullptr));
        EXPECT_EQ(view.title(), texts.startupErrorTitle());
        EXPECT_LE(view.width(), 640);
        auto* message = view.rootObject()->findChild<QQuickItem*>(QStringLiteral("startupErrorMessage"));
        ASSERT_TRUE(message);
        EXPECT_EQ(message->property("text").toString(), texts.alreadyRunning(StartupError::isolated(dir.path())));
        auto* notice = qvariant_cast<QObject*>(view.rootContext()->contextProperty(QStringLiteral("alreadyRunning")));
        ASSERT_TRUE(notice);
        QSignalSpy dismissed(notice, SIGNAL(dismissed()));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        auto* quit = view.rootObject()->findChild<QQuickItem*>(QStringLiteral("startupErrorQuit"));
        ASSERT_TRUE(quit);
        quit->forceActiveFocus();
        QTest::keyClick(&view, Qt::Key_Return);
        EXPECT_EQ(dismissed.count(), 1);
        EXPECT_EQ(hashOf(dir.file("store.bl")), settings);
        EXPECT_FALSE(QFile::exists(dir.file("app_log.txt")));
    }
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

// The start-up error state: the first failure stays on the page, every one is logged; warnings
// collect without repeats.
TEST(StartChecks, FirstFailureStaysAndEveryOneIsLogged) {
    TempAppSupport dir;
    StartupError errors;
    QSignalSpy changed(&errors, &StartupError::changed);
    EXPECT_FALSE(errors.active());
    EXPECT_EQ(errors.logFile(), dir.file("app_log.txt"));
    errors.fail("secret.key", "the key is damaged");
    errors.fail("database", "later trouble");
    errors.warn("database", "restore a backup");
    errors.warn("database", "restore a backup");
    EXPECT_TRUE(errors.active());
    EXPECT_EQ(errors.step(), "secret.key");
    EXPECT_EQ(errors.message(), "the key is damaged");
    EXPECT_EQ(errors.warnings(), QStringList{"restore a backup"});
    EXPECT_EQ(changed.count(), 2);
    const QByteArray log = readAll(dir.file("app_log.txt"));
    for (const char* line : {"[startup.secret.key] the key is damaged", "[startup.database] later trouble",
                             "[startup.database] restore a backup"})
        EXPECT_TRUE(log.contains(line)) << line;
}

// The structural check runs off the event loop and turns damage into a lasting warning.
TEST(StartChecks, DatabaseCheckWarnsOnlyAboutDamage) {
    TempAppSupport dir;
    {
        SqliteDatabase db(dir.file("sound.db"));
        db.execute("CREATE TABLE t (id TEXT)");
    }
    writeAll(dir.file("damaged.db"), QByteArray(8192, 'x'));
    struct Case { const char* file; bool warned; } cases[] = {{"sound.db", false}, {"damaged.db", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        StartupError errors;
        bool done = false;
        startDatabaseCheck(dir.file(c.file), &errors, QStringLiteral("restore the latest backup"), [&] { done = true; });
        ASSERT_TRUE(waitFor([&] { return done; }));
        EXPECT_EQ(errors.warnings().contains("restore the latest backup"), c.warned);
        EXPECT_FALSE(errors.active());
        EXPECT_EQ(readAll(dir.file("app_log.txt")).contains("[database.quickCheck] " + dir.file(c.file).toUtf8()), c.warned);
    }
}
