#pragma once
// The process's memory as the system counts it: the resident peak since the last reset and the
// resident size now, in MB, read from /proc/self/status.
#include <QByteArray>
#include <QFile>

#include <malloc.h>

namespace korvi::bench {

inline double statusMb(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    const QByteArray name(field);
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(name)) return line.mid(name.size()).trimmed().split(' ').front().toDouble() / 1024;
    }
    return 0;
}
inline double peakMb() { return statusMb("VmHWM:"); }
inline double residentMb() { return statusMb("VmRSS:"); }

// Starts a new peak, what was freed before handed back to the system first.
inline void resetPeak() {
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

}  // namespace korvi::bench
