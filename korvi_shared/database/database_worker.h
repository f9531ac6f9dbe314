#pragma once
// Long database work off the event loop: a job runs on a thread of its own over a connection of
// its own to the same file (WAL lets the program keep reading meanwhile), and its result comes
// back as a QFuture, which the loop awaits (co_await, or a QFutureWatcher). When the program
// quits, a job still running is interrupted (its open transaction rolls back, so the database
// stays as it was) and waited for, so the process never ends under a thread writing the file.
#include "korvi_shared/database/sqlite_database.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QPromise>
#include <QString>

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <type_traits>
#include <vector>

namespace korvi {

namespace detail {
// Starts `body` on a new thread that is interrupted and joined at quit; `interrupt` is called
// with the connection's handle while it is open (see runOnOwnConnection).
void startDatabaseThread(const QString& path, std::function<void(SqliteDatabase&)> body,
                         std::function<void(std::exception_ptr)> failed);
}  // namespace detail

// Opens `path` read-write on a new thread (15 s busy timeout, as the program's connection), runs
// `job` over it and closes it. The future carries the job's result or its exception (a failure to
// open the file included).
template <typename R>
QFuture<R> runOnOwnConnection(const QString& path, std::function<R(SqliteDatabase&)> job) {
    auto promise = std::make_shared<QPromise<R>>();
    QFuture<R> future = promise->future();
    promise->start();
    detail::startDatabaseThread(
        path,
        [promise, job = std::move(job)](SqliteDatabase& db) {
            if constexpr (std::is_void_v<R>) {
                job(db);
            } else {
                promise->addResult(job(db));
            }
            promise->finish();
        },
        [promise](std::exception_ptr error) {
            promise->setException(error);
            promise->finish();
        });
    return future;
}

// Runs `fn` inside one read transaction: all its reads see the file as it was at the first, however
// long it runs, and writers on other connections go on meanwhile (WAL). Not inside a transaction.
template <typename Fn>
auto readSnapshot(SqliteDatabase& db, Fn&& fn) -> decltype(fn()) {
    db.execute("BEGIN DEFERRED");
    try {
        if constexpr (std::is_void_v<decltype(fn())>) {
            fn();
            db.execute("COMMIT");
        } else {
            auto result = fn();
            db.execute("COMMIT");
            return result;
        }
    } catch (...) {
        db.execute("ROLLBACK");
        throw;
    }
}

// The reads of one screen figure on workers, where only the newest answer counts: start() runs a
// job on its own connection and hands its finished future to `take` on the owner's thread, only
// when no later read has started (or been superseded) meanwhile, and never once the owner is gone.
class NewestRead {
public:
    template <typename R>
    void start(QObject* owner, const QString& path, std::function<R(SqliteDatabase&)> job,
               std::function<void(const QFuture<R>&)> take) {
        const quint64 request = ++_request;
        // The watcher is the owner's child: an owner already gone never hears the answer.
        auto* watcher = new QFutureWatcher<R>(owner);
        QObject::connect(watcher, &QFutureWatcher<R>::finished, owner, [this, watcher, request, take = std::move(take)] {
            watcher->deleteLater();
            if (request == _request) take(watcher->future());
        });
        watcher->setFuture(runOnOwnConnection<R>(path, std::move(job)));
    }
    // A read made another way since: the answers on their way are dropped.
    void supersede() { ++_request; }

private:
    quint64 _request = 0;
};

// Short jobs off the event loop on a few threads of its own, each keeping its connection to the
// file open from one job to the next (opening one and reading the schema costs more than a short
// read). Each job reads one snapshot of the file; its result or exception comes back as a
// QFuture. When it goes, the jobs still waiting fail unrun and those running are waited for.
class DatabaseReaders {
public:
    // pageCacheKiB: the page cache of each thread's connection; 0 keeps SQLite's own 2 MB.
    DatabaseReaders(QString path, int threads, int pageCacheKiB = 0);
    ~DatabaseReaders();
    DatabaseReaders(const DatabaseReaders&) = delete;
    DatabaseReaders& operator=(const DatabaseReaders&) = delete;

    template <typename R>
    QFuture<R> run(std::function<R(SqliteDatabase&)> job) {
        return submit<R>(std::move(job), true);
    }
    // A job that writes, run as it is: it opens its own transactions. On one thread the jobs run
    // in the order they were handed over.
    template <typename R>
    QFuture<R> runWriting(std::function<R(SqliteDatabase&)> job) {
        return submit<R>(std::move(job), false);
    }

private:
    template <typename R>
    QFuture<R> submit(std::function<R(SqliteDatabase&)> job, bool oneSnapshot) {
        auto promise = std::make_shared<QPromise<R>>();
        QFuture<R> future = promise->future();
        promise->start();
        post([promise, oneSnapshot, job = std::move(job)](SqliteDatabase* db) {
            try {
                if (!db) throw std::runtime_error("no connection to the database (closing, or the file could not be opened)");
                auto body = [&] { return job(*db); };
                if constexpr (std::is_void_v<R>) {
                    if (oneSnapshot) readSnapshot(*db, body);
                    else body();
                } else {
                    promise->addResult(oneSnapshot ? readSnapshot(*db, body) : body());
                }
            } catch (...) {
                promise->setException(std::current_exception());
            }
            promise->finish();
        });
        return future;
    }
    // Called with the thread's connection, or with none when the job is dropped or the file
    // cannot be opened.
    using Job = std::function<void(SqliteDatabase*)>;
    void post(Job job);
    void serve();

    QString _path;
    int _pageCacheKiB = 0;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<Job> _jobs;
    bool _stopping = false;
    std::vector<std::thread> _threads;
};

// A way onto one DatabaseReaders' thread for jobs from other threads, which may outlive it: once
// closed (before the readers go), it takes no more jobs.
class WritingLine {
public:
    explicit WritingLine(DatabaseReaders& readers) : _readers(&readers) {}
    WritingLine(const WritingLine&) = delete;
    WritingLine& operator=(const WritingLine&) = delete;
    void close();
    // Runs the job after those handed over before it and waits for it; throws its failure, or
    // when the line is closed or the readers went before the job ran. Never called on the
    // readers' own thread.
    void runAndWait(std::function<void(SqliteDatabase&)> job);

private:
    std::mutex _mutex;
    DatabaseReaders* _readers;
};

}  // namespace korvi
