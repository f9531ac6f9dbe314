#pragma once
// A mutual-exclusion lock for coroutines on the one event loop: callers wait in arrival order, the
// holder keeps it until its guard goes, and a failure inside releases it with the guard.
//
// A waiter is resumed from the event loop, never from inside the releasing holder, so a holder
// that releases deep in a call chain does not run the next holder's work on its own stack.
#include <QCoro/QCoroTask>
#include <QEventLoop>

#include <coroutine>
#include <deque>
#include <exception>
#include <optional>

namespace korvi {

class FifoLock {
public:
    class Guard {
    public:
        Guard() = default;
        explicit Guard(FifoLock* lock) : _lock(lock) {}
        Guard(Guard&& other) noexcept : _lock(other._lock) { other._lock = nullptr; }
        Guard& operator=(Guard&& other) noexcept;
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
        ~Guard() { release(); }
        void release();
        bool holds(const FifoLock& lock) const { return _lock == &lock; }
        // The lock went with its owner (the database closed while the holder waited): nothing
        // is released.
        void abandon() { _lock = nullptr; }

    private:
        FifoLock* _lock = nullptr;
    };

    struct Awaiter {
        FifoLock& lock;
        bool await_ready() const noexcept { return lock.tryTake(); }
        void await_suspend(std::coroutine_handle<> waiter) { lock._waiters.push_back(waiter); }
        Guard await_resume() noexcept { return Guard(&lock); }
    };

    FifoLock() = default;
    FifoLock(const FifoLock&) = delete;
    FifoLock& operator=(const FifoLock&) = delete;

    // co_await lock.acquire() gives a Guard once every earlier caller has released.
    Awaiter acquire() { return Awaiter{*this}; }

    bool isLocked() const { return _held; }
    std::size_t waiting() const { return _waiters.size(); }

private:
    bool tryTake() noexcept;
    void release();

    bool _held = false;
    std::deque<std::coroutine_handle<>> _waiters;
};

// Runs a task to its end for a caller that cannot co_await: a nested event loop turns until the
// task is done. The task's failure is thrown here (QCoro's own waitFor would wait for ever).
template <typename T>
T awaitBlocking(QCoro::Task<T> task) {
    std::exception_ptr failure;
    std::optional<T> result;
    bool done = false;
    QEventLoop loop;
    auto runner = [&]() -> QCoro::Task<> {
        try {
            result.emplace(co_await task);
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    auto running = runner();
    if (!done) loop.exec();
    if (failure) std::rethrow_exception(failure);
    return std::move(*result);
}

void awaitBlocking(QCoro::Task<void> task);

}  // namespace korvi
