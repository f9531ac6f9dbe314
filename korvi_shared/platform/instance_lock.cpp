/*
 * Takes an exclusive flock without waiting and stores the descriptor only once the lock is held,
 * so held() can go by _fd alone.
 */
#include "korvi_shared/platform/instance_lock.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace korvi::platform {

InstanceLock::~InstanceLock() { release(); }

InstanceLock::Result InstanceLock::acquire(const QString& path) {
    if (held()) return Result::Acquired;
    // O_CLOEXEC matters for the lock: a started program that inherited the descriptor would keep
    // the lock after this process ends.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        _error = QString::fromLocal8Bit(std::strerror(errno));
        return Result::Failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, because close may overwrite errno.
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) return Result::HeldElsewhere;
        _error = QString::fromLocal8Bit(std::strerror(err));
        return Result::Failed;
    }
    _fd = fd;
    return Result::Acquired;
}

void InstanceLock::release() {
    if (_fd < 0) return;
    ::close(_fd);  // closing the descriptor drops the lock
    _fd = -1;
}

}  // namespace korvi::platform
