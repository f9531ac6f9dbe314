/*
 * Builds a version-1 UUID from the system clock and fresh random bytes. The clock is read in
 * 100-nanosecond ticks under a lock, the ticks fill the first three groups, and the random bytes
 * fill the clock sequence and the node.
 */
#include "korvi_shared/zatca/uuid_v1.h"

#include "korvi_shared/zatca/zatca_error.h"

#include <openssl/rand.h>

#include <chrono>
#include <cstdio>
#include <mutex>

namespace korvi {

namespace {

// 100-nanosecond intervals between 1582-10-15 and 1970-01-01.
constexpr uint64_t kGregorianOffset = 0x01B21DD213814000ULL;

}  // namespace

QString newUuidV1() {
    static std::mutex mutex;
    static uint64_t last = 0;
    uint64_t ticks = 0;
    {
        // Two UUIDs made within one tick still differ: the later one takes the next tick.
        std::lock_guard lock(mutex);
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        ticks = uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() / 100) + kGregorianOffset;
        // A clock that was set back lands here too: ticks then count up from the last value until
        // the clock has passed it.
        if (ticks <= last) ticks = last + 1;
        last = ticks;
    }
    unsigned char random[8];
    if (RAND_bytes(random, sizeof random) != 1) throw ZatcaError("No secure random bytes for a UUID");
    const unsigned timeLow = unsigned(ticks & 0xFFFFFFFFULL);
    const unsigned timeMid = unsigned((ticks >> 32) & 0xFFFF);
    const unsigned timeHi = unsigned((ticks >> 48) & 0x0FFF) | 0x1000;
    // Keeps 14 random bits and sets the top two to binary 10, the standard variant, so this group
    // starts with 8, 9, a or b.
    const unsigned clockSeq = ((unsigned(random[0]) << 8 | random[1]) & 0x3FFF) | 0x8000;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%08x-%04x-%04x-%04x-%02x%02x%02x%02x%02x%02x", timeLow, timeMid, timeHi, clockSeq,
                  random[2] | 0x01, random[3], random[4], random[5], random[6], random[7]);
    return QString::fromLatin1(buf);
}

}  // namespace korvi
