// The readers run their jobs off the event loop over connections of their own, each job over one
// snapshot of the file, and hand back results and failures; those still waiting when the readers
// go fail instead of running over a file the program has let go of.
#include "korvi_shared/database/database_worker.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/database/database_service_lock.h"
#include "tests/support/test_env.h"

#include <QCoro/QCoroFuture>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

using namespace korvi;

namespace {

class DatabaseReadersTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = env.file(QStringLiteral("readers.db"));
        db = std::make_unique<SqliteDatabase>(path);
        db->execute("PRAGMA journal_mode = WAL");
        db->execute("CREATE TABLE t (n INTEGER)");
        db->execute("INSERT INTO t VALUES (1), (2)");
    }
    template <typename R>
    static R await(QFuture<R> future) {
        auto wait = [](QFuture<R> f) -> QCoro::Task<R> { co_return co_await f; };
        return awaitBlocking(wait(std::move(future)));
    }

    test::TempAppSupport env;
    QString path;
    std::unique_ptr<SqliteDatabase> db;
};

TEST_F(DatabaseReadersTest, JobsRunOffTheLoopOverTheCommittedFileAndTheirFailuresComeBack) {
    DatabaseReaders readers(path, 2);
    const auto loop = QThread::currentThread();
    QThread* ranOn = nullptr;
    const qint64 sum = await(readers.run<qint64>([&ranOn](SqliteDatabase& reader) {
        ranOn = QThread::currentThread();
        return reader.queryValue("SELECT SUM(n) FROM t").get<qint64>();
    }));
    EXPECT_EQ(sum, 3);
    EXPECT_NE(ranOn, loop);

    // A later commit is seen by the next job on the same kept connection.
    db->execute("INSERT INTO t VALUES (4)");
    EXPECT_EQ(await(readers.run<qint64>([](SqliteDatabase& reader) { return reader.queryValue("SELECT SUM(n) FROM t").get<qint64>(); })), 7);

    EXPECT_THROW(await(readers.run<qint64>([](SqliteDatabase& reader) { return reader.queryValue("SELECT nothing FROM t").get<qint64>(); })),
                 SqliteError);
    // A failed job ends its read too: the next one sees a later commit.
    db->execute("INSERT INTO t VALUES (8)");
    EXPECT_EQ(await(readers.run<qint64>([](SqliteDatabase& reader) { return reader.queryValue("SELECT SUM(n) FROM t").get<qint64>(); })), 15);
}

TEST_F(DatabaseReadersTest, JobsStillWaitingWhenTheReadersGoFailUnrun) {
    std::promise<void> started, release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> ran = 0;
    QFuture<int> busy, waiting;
    std::thread letGo;
    {
        DatabaseReaders readers(path, 1);
        busy = readers.run<int>([&started, released, &ran](SqliteDatabase&) {
            started.set_value();
            released.wait();
            return ++ran;
        });
        waiting = readers.run<int>([&ran](SqliteDatabase&) { return ++ran; });
        started.get_future().wait();
        // The one thread is held by the first job while the readers go.
        letGo = std::thread([&release] {
            QThread::msleep(50);
            release.set_value();
        });
    }
    letGo.join();
    EXPECT_EQ(await(busy), 1);
    EXPECT_THROW(await(waiting), std::runtime_error);
    EXPECT_EQ(ran.load(), 1);
}

// Another thread's write over the readers' connection runs after the jobs handed over before it,
// and waits for it; once the line is closed, or the readers went before it ran, it fails instead.
TEST_F(DatabaseReadersTest, AWriteFromAnotherThreadRunsInTurnAndFailsOnceTheLineIsClosed) {
    auto readers = std::make_unique<DatabaseReaders>(path, 1);
    WritingLine line(*readers);
    std::promise<void> started, release;
    std::shared_future<void> released = release.get_future().share();
    std::vector<int> order;  // written on the readers' one thread only
    QFuture<void> busy = readers->runWriting<void>([&](SqliteDatabase&) {
        started.set_value();
        released.wait();
        order.push_back(1);
    });
    started.get_future().wait();
    std::thread other([&] {
        line.runAndWait([&](SqliteDatabase& db) {
            db.execute("INSERT INTO t VALUES (16)");
            order.push_back(2);
        });
    });
    QThread::msleep(30);
    release.set_value();
    other.join();
    await(busy);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(db->queryValue("SELECT SUM(n) FROM t").get<qint64>(), 19);

    // The job's own failure comes back to the thread that handed it over.
    EXPECT_THROW(line.runAndWait([](SqliteDatabase& db) { db.execute("INSERT INTO nowhere VALUES (1)"); }), SqliteError);

    // Handed over while the readers' thread is held, then the readers go: it fails unrun.
    std::promise<void> heldAgain, releaseAgain;
    std::shared_future<void> releasedAgain = releaseAgain.get_future().share();
    QFuture<void> holding = readers->runWriting<void>([&](SqliteDatabase&) {
        heldAgain.set_value();
        releasedAgain.wait();
    });
    heldAgain.get_future().wait();
    std::atomic<bool> failed = false;
    std::thread dropped([&] {
        try {
            line.runAndWait([](SqliteDatabase& db) { db.execute("INSERT INTO t VALUES (32)"); });
        } catch (const std::runtime_error&) {
            failed = true;
        }
    });
    QThread::msleep(30);
    std::thread letGo([&] {
        QThread::msleep(30);
        releaseAgain.set_value();
    });
    line.close();
    readers.reset();
    letGo.join();
    dropped.join();
    EXPECT_TRUE(failed.load());
    EXPECT_THROW(line.runAndWait([](SqliteDatabase&) {}), std::runtime_error);
    EXPECT_EQ(db->queryValue("SELECT SUM(n) FROM t").get<qint64>(), 19);
}

}  // namespace
