#pragma once
// Long database work off the event loop: a job runs on a thread of its own over a connection of
// its own to the same file (WAL lets the program keep reading meanwhile), and its result comes
// back as a QFuture, which the loop awaits (co_await, or a QFutureWatcher). When the program
// quits, a job still running is interrupted (its open transaction rolls back, so the database
// stays as it was) and waited for, so the process never ends under a thread writing the file.
#include "korvi_shared/services/sqlite_database.h"

#include <QFuture>
#include <QPromise>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <type_traits>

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

}  // namespace korvi
