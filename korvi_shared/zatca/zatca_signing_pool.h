#pragma once
// The signatures of documents whose hashes are fixed already, made side by side: a few threads,
// as many as the machine has cores less one, each with a manager of its own, so that no key,
// certificate or buffer is shared between them. They wait for work for as long as the pool lives.
#include "korvi_shared/zatca/zatca_manager.h"

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace korvi {

class ZatcaSigningPool {
public:
    using Job = std::function<void(size_t index, ZatcaManager& manager)>;

    explicit ZatcaSigningPool(int threads = defaultThreads());
    ~ZatcaSigningPool();
    ZatcaSigningPool(const ZatcaSigningPool&) = delete;
    ZatcaSigningPool& operator=(const ZatcaSigningPool&) = delete;

    // The machine's cores less one, at least one.
    static int defaultThreads();
    int threads() const { return int(_workers.size()); }

    // Runs job(i, manager) for every i below `count` on the pool's threads and returns once all
    // have run; the first exception a job threw is thrown here after that. One caller at a time.
    void forEach(size_t count, const Job& job);

private:
    struct Batch {
        size_t count = 0;
        const Job* job = nullptr;
        size_t next = 0;
        size_t done = 0;
        std::exception_ptr error;
    };
    void work();

    std::mutex _oneCaller;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _finished;
    Batch* _batch = nullptr;
    bool _stopping = false;
    std::vector<std::thread> _workers;
};

}  // namespace korvi
