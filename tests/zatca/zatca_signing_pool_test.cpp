// The pool that makes signatures side by side: each job runs once, on one of its threads with a
// manager of that thread, and a job's failure reaches the caller only after every job has run.
#include "korvi_shared/zatca/zatca_signing_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace korvi {
namespace {

TEST(ZatcaSigningPool, EveryJobRunsOnceOnAThreadWithItsOwnManager) {
    ZatcaSigningPool pool(4);
    ASSERT_EQ(pool.threads(), 4);
    for (const size_t count : {size_t(0), size_t(1), size_t(3), size_t(500)}) {
        std::vector<std::atomic<int>> runs(count);
        std::mutex m;
        std::map<std::thread::id, std::set<ZatcaManager*>> managers;
        pool.forEach(count, [&](size_t i, ZatcaManager& manager) {
            runs[i].fetch_add(1);
            std::lock_guard lock(m);
            managers[std::this_thread::get_id()].insert(&manager);
        });
        for (size_t i = 0; i < count; ++i) EXPECT_EQ(runs[i].load(), 1) << count << " jobs, job " << i;
        EXPECT_FALSE(managers.count(std::this_thread::get_id())) << "ran on the caller's thread";
        std::set<ZatcaManager*> seen;
        for (const auto& [thread, used] : managers) {
            EXPECT_EQ(used.size(), 1u) << "one thread, several managers";
            for (ZatcaManager* manager : used) EXPECT_TRUE(seen.insert(manager).second) << "a manager on two threads";
        }
    }
}

TEST(ZatcaSigningPool, AFailureIsThrownAfterEveryOtherJobHasRun) {
    ZatcaSigningPool pool(3);
    std::atomic<int> ran{0};
    EXPECT_THROW(pool.forEach(40,
                              [&](size_t i, ZatcaManager&) {
                                  if (i == 7) throw std::runtime_error("no key");
                                  ran.fetch_add(1);
                              }),
                 std::runtime_error);
    EXPECT_EQ(ran.load(), 39);
    // The pool goes on after it.
    ran = 0;
    pool.forEach(10, [&](size_t, ZatcaManager&) { ran.fetch_add(1); });
    EXPECT_EQ(ran.load(), 10);
}

}  // namespace
}  // namespace korvi
