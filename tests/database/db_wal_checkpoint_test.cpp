#include "korvi_shared/database/database_model.h"
#include "korvi_shared/database/database_worker.h"
#include "korvi_shared/database/schema/table_definitions.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/utils/local_shared.h"
#include "tests/support/test_env.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>

using namespace korvi;

namespace {

// A WAL file with one table of page-sized rows, so that a commit of n rows writes about n pages.
class WalCheckpoint : public ::testing::Test {
protected:
    void SetUp() override { openFile(QStringLiteral("wal.db")); }
    void openFile(const QString& name) {
        path = env.file(name);
        db = std::make_unique<SqliteDatabase>(path);
        db->execute("PRAGMA journal_mode = WAL");
        db->execute("CREATE TABLE pages (id INTEGER PRIMARY KEY, body BLOB)");
        db->execute("PRAGMA wal_checkpoint(TRUNCATE)");
        emptySize = mainFileSize();
    }
    void commitRows(int rows) {
        db->transaction([&] {
            for (int i = 0; i < rows; ++i) db->execute("INSERT INTO pages (body) VALUES (randomblob(3900))");
        });
    }
    // The main file grows only when a checkpoint copies pages back into it.
    qint64 mainFileSize() const { return QFileInfo(path).size(); }
    bool checkpointed() const { return mainFileSize() > emptySize; }
    // Runs the event loop until `done` or a generous limit.
    template <typename Fn>
    static bool waitFor(Fn done) {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < 10000) {
            QCoreApplication::processEvents();
            QThread::msleep(5);
        }
        return done();
    }

    test::TempAppSupport env;
    QString path;
    std::unique_ptr<SqliteDatabase> db;
    qint64 emptySize = 0;
};

TEST_F(WalCheckpoint, CommitsCheckpointOnlyOnceThePageLimitIsReached) {
    const struct {
        int pageLimit;
        int rowsPerCommit;
        int commits;
        bool checkpointedAtOnce;
    } cases[] = {
        {100000, 600, 3, false},  // past SQLite's own threshold of 1000 pages: still no checkpoint
        {500, 200, 2, false},
        {500, 200, 3, true},
        {500, 800, 1, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        openFile(QStringLiteral("case%1.db").arg(n++));
        WalCheckpointer checkpointer(*db, c.pageLimit, 60000);
        for (int i = 0; i < c.commits; ++i) commitRows(c.rowsPerCommit);
        // The checkpoint runs on the checkpointer's own thread: wait for it, or long enough for one.
        if (c.checkpointedAtOnce) EXPECT_TRUE(waitFor([&] { return checkpointer.checkpointsDone() > 0; }));
        else QThread::msleep(200);
        EXPECT_EQ(checkpointed(), c.checkpointedAtOnce) << c.pageLimit << " " << c.rowsPerCommit << "x" << c.commits;
        EXPECT_EQ(checkpointer.pendingPages() == 0, c.checkpointedAtOnce);
    }
}

TEST_F(WalCheckpoint, AnIdlePauseCheckpointsAndAnOpenTransactionHoldsItBack) {
    WalCheckpointer checkpointer(*db, 100000, 50);
    commitRows(50);
    EXPECT_FALSE(checkpointed());
    {
        SqliteTransaction txn(*db);  // the till is in the middle of a sale when the pause ends
        db->execute("INSERT INTO pages (body) VALUES (x'00')");
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 200) QCoreApplication::processEvents();
        EXPECT_FALSE(checkpointed());
        txn.commit();
    }
    EXPECT_TRUE(waitFor([&] { return checkpointed() && checkpointer.pendingPages() == 0; }));
    EXPECT_EQ(db->queryValue("SELECT COUNT(*) FROM pages"), 51);
}

TEST_F(WalCheckpoint, ACheckpointUnderWayNeverHoldsTheWriterBack) {
    // The checkpointing thread copies pages back while this connection goes on committing: no
    // commit fails or waits for it, and every row is there afterwards.
    WalCheckpointer checkpointer(*db, 300, 60000);
    for (int i = 0; i < 20; ++i) commitRows(100);
    EXPECT_TRUE(waitFor([&] { return checkpointer.checkpointsDone() > 0; }));
    EXPECT_EQ(db->queryValue("SELECT COUNT(*) FROM pages"), 2000);
}

TEST_F(WalCheckpoint, CommitsWithoutAPauseCountOnlyPagesNoCheckpointHasCopied) {
    // The next sale begins before the checkpoint its predecessor asked for is over, so the log
    // cannot start over and keeps its length; the small commits after it must not each ask for
    // another checkpoint.
    WalCheckpointer checkpointer(*db, 300, 60000);
    commitRows(400);
    {
        SqliteTransaction txn(*db);
        db->execute("INSERT INTO pages (body) VALUES (x'00')");
        ASSERT_TRUE(waitFor([&] { return checkpointer.checkpointsDone() == 1; }));
        txn.commit();
    }
    for (int i = 0; i < 10; ++i) {
        commitRows(10);
        QThread::msleep(20);  // time enough for a checkpoint, were one asked for
    }
    EXPECT_EQ(checkpointer.checkpointsDone(), 1);
    EXPECT_GT(checkpointer.pendingPages(), 0);
    EXPECT_LT(checkpointer.pendingPages(), 300);
    commitRows(300);  // a limit's worth of new pages asks again
    EXPECT_TRUE(waitFor([&] { return checkpointer.checkpointsDone() == 2; }));
    EXPECT_EQ(db->queryValue("SELECT COUNT(*) FROM pages"), 801);
}

TEST_F(WalCheckpoint, TheProgramsConnectionLeavesCheckpointsToTheCheckpointer) {
    LocalShared settings{env.file("store.bl")};
    DatabaseModel model(settings, TableDefinitions::getAllTables(settings));
    model.init();
    EXPECT_EQ(model.database()->queryValue("PRAGMA wal_autocheckpoint"), 0);
    EXPECT_EQ(model.database()->queryValue("PRAGMA journal_mode"), "wal");
}

TEST_F(WalCheckpoint, AWriterOnAThreadOfItsOwnLeavesCheckpointsToTheProgramsCheckpointer) {
    // The sales writer commits over a connection of its own: its commits must not copy the log
    // back themselves (SQLite would from 1,000 pages, inside the commit), and the checkpointer
    // still copies what they wrote.
    LocalShared settings{env.file("store.bl")};
    DatabaseModel model(settings, TableDefinitions::getAllTables(settings));
    model.init();
    const QString file = model.database()->path();
    model.database()->execute("CREATE TABLE pages (id INTEGER PRIMARY KEY, body BLOB)");
    model.database()->execute("PRAGMA wal_checkpoint(TRUNCATE)");
    const qint64 before = QFileInfo(file).size();
    DatabaseReaders writer(file, 1);
    QFuture<Json> written = writer.runWriting<Json>([](SqliteDatabase& own) {
        own.transaction([&] {
            for (int i = 0; i < 1500; ++i) own.execute("INSERT INTO pages (body) VALUES (randomblob(3900))");
        });
        return own.queryValue("PRAGMA wal_autocheckpoint");
    });
    ASSERT_TRUE(waitFor([&] { return written.isFinished(); }));
    EXPECT_EQ(written.result(), 0);
    EXPECT_EQ(QFileInfo(file).size(), before) << "the commit copied the log back itself";
    EXPECT_TRUE(waitFor([&] { return QFileInfo(file).size() > before + 1500 * 3900; }));
    EXPECT_EQ(model.database()->queryValue("SELECT COUNT(*) FROM pages"), 1500);
}

}  // namespace
