#include "host/plugins/service_plugins.h"
#include "korvi_shared/platform/app_support.h"
#include "korvi_shared/platform/instance_lock.h"
#include "korvi_shared/platform/private_files.h"
#include "korvi_shared/platform/secret_protector.h"
#include "korvi_shared/database/database_model.h"
#include "korvi_shared/database/schema/table_definitions.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/utils/app_log.h"
#include "korvi_shared/documents/doc_pages.h"
#include "korvi_shared/utils/local_shared.h"

#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace korvi;
using korvi::test::TempAppSupport;

namespace {

unsigned modeOf(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return 0xFFFF;
    return st.st_mode & 07777;
}

}  // namespace

// Everything the program writes in a new data folder is for the owner's account alone.
TEST(PlatformPrivateFiles, NewFolderAndItsFilesAreTheOwnersAlone) {
    TempAppSupport outer;
    const QString folder = outer.file("nested/korvi_pos");
    qputenv("KORVI_APP_SUPPORT_DIR", folder.toUtf8());
    EXPECT_EQ(platform::appSupportDir(), folder);
    EXPECT_EQ(modeOf(folder), 0700u);

    LocalShared store(platform::appSupportFile(QStringLiteral("store.bl")));
    store.load();
    store.setString(QStringLiteral("locale"), QStringLiteral("ur"));
    appLogError(QStringLiteral("test"), QStringLiteral("entry"));
    platform::SecretProtector::protect(QStringLiteral("807192"));
    DatabaseModel model(store, TableDefinitions::getAllTables());
    model.init();
    model.database()->execute("INSERT INTO units (id, name) VALUES ('u1', 'piece')");

    doc::writeDocumentFile(QStringLiteral("receipt.pdf"), "%PDF-1.4");
    host::SecureStoragePlugin().write(QStringLiteral("token"), QStringLiteral("t"));

    for (const char* name : {"store.bl", "app_log.txt", "secret.key", "korvi.db", "korvi.db-wal", "korvi.db-shm",
                             "receipt.pdf", "secure_storage.json"}) {
        EXPECT_TRUE(QFile::exists(folder + "/" + name)) << name;
        EXPECT_EQ(modeOf(folder + "/" + name), 0600u) << name;
    }
}

// An older folder is tightened once: folders 0700, files 0600, links left alone; a second pass
// changes nothing and says so with an empty list.
TEST(PlatformPrivateFiles, ExistingFolderIsTightenedOnce) {
    TempAppSupport dir;
    const QString root = dir.path();
    QDir(root).mkpath("documents/2026");
    test::writeAll(root + "/korvi.db", "x");
    test::writeAll(root + "/documents/2026/receipt.pdf", "x");
    test::writeAll(root + "/already.txt", "x");
    struct Case { QString path; mode_t before; unsigned after; } cases[] = {
        {root, 0755, 0700},
        {root + "/korvi.db", 0644, 0600},
        {root + "/documents", 0775, 0700},
        {root + "/documents/2026", 0755, 0700},
        {root + "/documents/2026/receipt.pdf", 0666, 0600},
        {root + "/already.txt", 0600, 0600},
    };
    for (const Case& c : cases) ::chmod(QFile::encodeName(c.path).constData(), c.before);
    TempAppSupport elsewhere;
    test::writeAll(elsewhere.file("outside.txt"), "x");
    ::chmod(QFile::encodeName(elsewhere.file("outside.txt")).constData(), 0644);
    QFile::link(elsewhere.file("outside.txt"), root + "/link.txt");

    const QStringList changed = platform::tightenFolder(root);
    EXPECT_EQ(changed.size(), 5) << changed.join(", ").toStdString();
    EXPECT_FALSE(changed.contains(root + "/already.txt"));
    for (const Case& c : cases) EXPECT_EQ(modeOf(c.path), c.after) << c.path.toStdString();
    EXPECT_EQ(modeOf(elsewhere.file("outside.txt")), 0644u);  // the link's target is not ours
    EXPECT_TRUE(platform::tightenFolder(root).isEmpty());
}

// One program per data folder: the lock is exclusive, and released with its holder.
TEST(PlatformInstanceLock, SecondHolderIsRefusedUntilTheFirstLetsGo) {
    TempAppSupport dir;
    const QString path = dir.file("korvi.lock");
    platform::InstanceLock first;
    ASSERT_EQ(first.acquire(path), platform::InstanceLock::Result::Acquired);
    EXPECT_EQ(modeOf(path), 0600u);
    {
        platform::InstanceLock second;
        EXPECT_EQ(second.acquire(path), platform::InstanceLock::Result::HeldElsewhere);
        EXPECT_FALSE(second.held());
    }
    first.release();
    platform::InstanceLock third;
    EXPECT_EQ(third.acquire(path), platform::InstanceLock::Result::Acquired);
    platform::InstanceLock nowhere;
    EXPECT_EQ(nowhere.acquire(dir.file("missing/korvi.lock")), platform::InstanceLock::Result::Failed);
    EXPECT_FALSE(nowhere.error().isEmpty());
}
