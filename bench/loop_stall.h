#pragma once
// How long the window would have stood still: the longest gap between 1 ms ticks of the event
// loop while a watch lives, a call that runs on the loop itself included (mark() after it).
// On a shared machine part of a gap may be the thread waiting for a CPU that other programs hold;
// the scheduler counts that wait, so each gap is also taken without it ("own"): what is left is
// the program's own doing (its work on the loop, or the loop blocked on a lock or the disk).
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>

namespace korvi::bench {

// The time the calling thread has waited on a run queue so far, in ns (the second figure of its
// schedstat); 0 where the system does not say.
inline long long runQueueWaitNs() {
    thread_local const int fd = ::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char text[128];
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    if (n <= 0) return 0;
    text[n] = '\0';
    char* rest = nullptr;
    std::strtoll(text, &rest, 10);  // time on a CPU
    return std::strtoll(rest, nullptr, 10);
}

class LoopStallWatch {
public:
    LoopStallWatch() {
        _tick.setInterval(1);
        QObject::connect(&_tick, &QTimer::timeout, [this] { mark(); });
        _gap.start();
        _waited = runQueueWaitNs();
        _cpuMs = threadCpuMs();
        _tick.start();
    }
    void mark() {
        const double gapMs = _gap.nsecsElapsed() / 1e6;
        const long long waited = runQueueWaitNs();
        const double waitMs = (waited - _waited) / 1e6;
        const double cpuMs = threadCpuMs();
        _longest = std::max(_longest, gapMs);
        if (gapMs - waitMs > _longestOwn) {
            _longestOwn = gapMs - waitMs;
            _longestOwnOnCpu = cpuMs - _cpuMs;
        }
        _waited = waited;
        _cpuMs = cpuMs;
        _gap.restart();
    }
    double longestMs() {
        mark();
        return _longest;
    }
    // The longest gap less the time the thread waited for a CPU in it.
    double longestOwnMs() {
        mark();
        return _longestOwn;
    }

    // How much of that longest own gap the thread spent on a CPU (the rest it was blocked: a lock,
    // the disk). The system counts as on a CPU what the machine's host took from it as well.
    double longestOwnOnCpuMs() const { return _longestOwnOnCpu; }

private:
    static double threadCpuMs() {
        timespec t{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
    }

    QTimer _tick;
    QElapsedTimer _gap;
    long long _waited = 0;
    double _longest = 0;
    double _longestOwn = 0;
    double _cpuMs = 0;
    double _longestOwnOnCpu = 0;
};

}  // namespace korvi::bench
