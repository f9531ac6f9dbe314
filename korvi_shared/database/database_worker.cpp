/*
 * Runs database jobs off the event loop in two ways. startDatabaseThread gives a single job a new
 * thread and connection, and ties them to the application's quit through a shared Interrupter.
 * DatabaseReaders keeps a fixed set of threads that take jobs from one queue under a mutex; a job
 * is called with a connection or with null, so its future is settled either way. WritingLine holds
 * a plain pointer to such readers, so it must be closed before they are destroyed.
 */
#include "korvi_shared/database/database_worker.h"

#include "korvi_shared/database/database_model.h"

#include <QCoreApplication>
#include <QMutex>
#include <QThread>

#include <sqlite3.h>

namespace korvi::detail {

namespace {

// The worker's open connection, for interrupting it from the loop at quit.
struct Interrupter {
    QMutex mutex;
    sqlite3* handle = nullptr;
    bool stopped = false;

    // False when stop() came first: the quit found no handle to interrupt, so the job must not
    // begin.
    bool attach(sqlite3* h) {
        QMutexLocker lock(&mutex);
        handle = h;
        return !stopped;
    }
    void detach() {
        QMutexLocker lock(&mutex);
        handle = nullptr;
    }
    void stop() {
        QMutexLocker lock(&mutex);
        stopped = true;
        // Interrupting under the mutex keeps the handle valid: the worker has to pass detach(),
        // which takes the same mutex, before its connection closes.
        if (handle) sqlite3_interrupt(handle);
    }
};

}  // namespace

void startDatabaseThread(const QString& path, std::function<void(SqliteDatabase&)> body,
                         std::function<void(std::exception_ptr)> failed) {
    auto interrupter = std::make_shared<Interrupter>();
    QThread* worker = QThread::create([path, body = std::move(body), failed = std::move(failed), interrupter] {
        try {
            SqliteDatabase db(path, SqliteDatabase::OpenMode::ReadWrite);
            db.waitWhenBusy(DatabaseModel::kBusyTimeoutMs);
            if (!interrupter->attach(db.handle())) throw std::runtime_error("the program is closing");
            try {
                body(db);
            } catch (...) {
                // Must come before the exception leaves this scope, because unwinding destroys db
                // and closes the handle.
                interrupter->detach();
                throw;
            }
            interrupter->detach();
        } catch (...) {
            failed(std::current_exception());
        }
    });
    if (QCoreApplication* app = QCoreApplication::instance()) {
        QObject::connect(app, &QCoreApplication::aboutToQuit, worker, [worker, interrupter] {
            // Interrupt first, then wait: a long statement fails early and the thread can end,
            // where wait() alone would last as long as the job.
            interrupter->stop();
            worker->wait();
        });
    }
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

}  // namespace korvi::detail

namespace korvi {

DatabaseReaders::DatabaseReaders(QString path, int threads, int pageCacheKiB)
    : _path(std::move(path)), _pageCacheKiB(pageCacheKiB) {
    // The threads use the mutex, queue and stop flag at once; those members are declared before
    // _threads and are therefore already constructed.
    for (int n = 0; n < threads; ++n) _threads.emplace_back([this] { serve(); });
}

DatabaseReaders::~DatabaseReaders() {
    std::deque<Job> dropped;
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
        dropped.swap(_jobs);
    }
    _wake.notify_all();
    for (std::thread& thread : _threads) thread.join();
    // Called after the joins and outside the mutex; null makes each dropped job store an exception
    // in its future, so nobody waits on it for ever.
    for (Job& job : dropped) job(nullptr);
}

void DatabaseReaders::post(Job job) {
    {
        std::lock_guard lock(_mutex);
        if (!_stopping) {
            _jobs.push_back(std::move(job));
            // A moved-from std::function may still test as non-empty, so it is emptied by hand for
            // the check below.
            job = nullptr;
        }
    }
    if (job) job(nullptr);
    else _wake.notify_one();
}

void DatabaseReaders::serve() {
    std::shared_ptr<void> checkpoints;  // outlives the connection it is hooked on
    std::unique_ptr<SqliteDatabase> db;
    for (;;) {
        Job job;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [this] { return _stopping || !_jobs.empty(); });
            // Stopping wins over queued jobs; the destructor has already taken those out to fail
            // them.
            if (_stopping) return;
            job = std::move(_jobs.front());
            _jobs.pop_front();
        }
        try {
            if (!db) {
                db = std::make_unique<SqliteDatabase>(_path, SqliteDatabase::OpenMode::ReadWrite);
                db->waitWhenBusy(DatabaseModel::kBusyTimeoutMs);
                // A job's savepoints and sorts stay in memory, as on the window's connection.
                db->execute("PRAGMA temp_store = MEMORY;");
                // A negative cache_size counts KiB instead of pages: 8192 gives "-8192", a cache
                // of 8 MiB.
                if (_pageCacheKiB > 0) db->execute("PRAGMA cache_size = -" + std::to_string(_pageCacheKiB) + ";");
                // What a job commits is copied back into the file by the program's checkpointer,
                // between commits, not by the commit itself.
                checkpoints = DatabaseModel::checkpointAlongside(*db);
            }
        } catch (...) {
            // A half-configured connection is not kept: this job gets null, and the next one on
            // this thread tries to open again.
            db.reset();
        }
        job(db.get());
    }
}

void WritingLine::close() {
    std::lock_guard lock(_mutex);
    _readers = nullptr;
}

void WritingLine::runAndWait(std::function<void(SqliteDatabase&)> job) {
    QFuture<void> done;
    {
        // Held only while the job is handed over: the readers cannot go meanwhile.
        std::lock_guard lock(_mutex);
        if (!_readers) throw std::runtime_error("the writer's connection is closed");
        done = _readers->runWriting<void>(std::move(job));
    }
    // Waited for without the mutex, so close() and other callers are not held up by a running job.
    done.waitForFinished();  // throws what the job threw
}

}  // namespace korvi
