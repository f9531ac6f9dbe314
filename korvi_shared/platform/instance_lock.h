#pragma once
#include <QString>

namespace korvi::platform {

// One running program per data folder: an exclusive lock on a file in the folder, held by the
// operating system for as long as the process lives (a crash or kill releases it, so a stale
// lock never blocks the next start).
class InstanceLock {
public:
    enum class Result { Acquired, HeldElsewhere, Failed };

    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Locks `path` (created 0600 when missing). `error` tells why when the result is Failed.
    Result acquire(const QString& path);
    void release();
    bool held() const { return _fd >= 0; }
    const QString& error() const { return _error; }

private:
    int _fd = -1;
    QString _error;
};

}  // namespace korvi::platform
