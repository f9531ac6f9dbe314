/*
 * Passes one lock between coroutines in arrival order, and lets blocking code wait for a
 * coroutine. Releasing a guard either frees the lock or hands it, still marked held, to the first
 * waiter through a zero timer. awaitBlocking turns a nested event loop until its task ends.
 */
#include "korvi_shared/database/database_service_lock.h"

#include <QTimer>

namespace korvi {

FifoLock::Guard& FifoLock::Guard::operator=(Guard&& other) noexcept {
    if (this != &other) {
        release();
        _lock = other._lock;
        other._lock = nullptr;
    }
    return *this;
}

void FifoLock::Guard::release() {
    if (_lock) {
        FifoLock* lock = _lock;
        // Cleared first, so releasing this guard again, or destroying it, does nothing.
        _lock = nullptr;
        lock->release();
    }
}

bool FifoLock::tryTake() noexcept {
    if (_held || !_waiters.empty()) return false;
    _held = true;
    return true;
}

void FifoLock::release() {
    if (_waiters.empty()) {
        _held = false;
        return;
    }
    // The lock passes straight to the first waiter: nobody arriving meanwhile can jump the queue.
    const std::coroutine_handle<> next = _waiters.front();
    _waiters.pop_front();
    QTimer::singleShot(0, [next] { next.resume(); });
}

void awaitBlocking(QCoro::Task<void> task) {
    std::exception_ptr failure;
    bool done = false;
    QEventLoop loop;
    auto runner = [&]() -> QCoro::Task<> {
        try {
            co_await task;
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    auto running = runner();
    // A task that ends without suspending has already called quit(), which a loop not yet running
    // ignores; exec() would then never return.
    if (!done) loop.exec();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace korvi
