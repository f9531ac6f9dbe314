/*
 * Runs numbered jobs on a fixed set of threads, one batch at a time, while the caller blocks. The
 * batch lives on the caller's stack; workers claim indexes under _mutex, run the job unlocked with
 * their thread's own manager, and the last to finish wakes the caller.
 */
#include "korvi_shared/zatca/zatca_signing_pool.h"

#include <algorithm>

namespace korvi {

ZatcaSigningPool::ZatcaSigningPool(int threads) {
    const int n = std::max(1, threads);
    _workers.reserve(size_t(n));
    for (int i = 0; i < n; ++i) _workers.emplace_back([this] { work(); });
}

ZatcaSigningPool::~ZatcaSigningPool() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    for (std::thread& t : _workers) t.join();
}

// 8 reported threads give 7; a reported 0 (unknown) gives -1, raised to 1.
int ZatcaSigningPool::defaultThreads() { return std::max(1, int(std::thread::hardware_concurrency()) - 1); }

void ZatcaSigningPool::forEach(size_t count, const Job& job) {
    if (count == 0) return;
    std::lock_guard one(_oneCaller);
    Batch batch;
    batch.count = count;
    batch.job = &job;
    std::unique_lock lock(_mutex);
    _batch = &batch;
    _wake.notify_all();
    _finished.wait(lock, [&] { return batch.done == batch.count; });
    // Cleared under the lock, so a worker waking later cannot read a batch that has left the
    // stack.
    _batch = nullptr;
    lock.unlock();
    if (batch.error) std::rethrow_exception(batch.error);
}

void ZatcaSigningPool::work() {
    // Initialised once with the credentials and kept: the key and certificate are read once.
    ZatcaManager manager;
    std::unique_lock lock(_mutex);
    for (;;) {
        const auto pending = [&] { return _batch && _batch->next < _batch->count; };
        _wake.wait(lock, [&] { return _stopping || pending(); });
        // Even when stopping, unclaimed jobs are taken first.
        if (!pending()) return;
        // The batch lives until its last job is counted done, which only happens under the lock.
        Batch& batch = *_batch;
        const size_t index = batch.next++;
        lock.unlock();
        std::exception_ptr error;
        try {
            (*batch.job)(index, manager);
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        // Only the first failure is kept; the remaining jobs still run before forEach rethrows it.
        if (error && !batch.error) batch.error = error;
        if (++batch.done == batch.count) _finished.notify_all();
    }
}

}  // namespace korvi
