/*
 * Wraps a string in an invisible pair of Unicode direction marks; an empty string comes back
 * empty, so no stray marks are left around nothing.
 */
#include "korvi_shared/l10n/bidi_isolate.h"

namespace korvi {

namespace {
constexpr QChar kLeftToRightIsolate(0x2066);
constexpr QChar kFirstStrongIsolate(0x2068);
constexpr QChar kPopDirectionalIsolate(0x2069);
}  // namespace

QString isolateLeftToRight(const QString& run) {
    if (run.isEmpty()) return run;
    return kLeftToRightIsolate + run + kPopDirectionalIsolate;
}

QString embedLine(const QString& line, bool rightToLeft) {
    if (line.isEmpty()) return line;
    // The closer 0x202C ends either opener, whereas the isolates need 0x2069.
    return QChar(rightToLeft ? 0x202B : 0x202A) + line + QChar(0x202C);
}

QString embedLeftToRight(const QString& run) {
    if (run.isEmpty()) return run;
    return QChar(0x202A) + run + QChar(0x202C);
}

QString isolateRun(const QString& run) {
    if (run.isEmpty()) return run;
    return kFirstStrongIsolate + run + kPopDirectionalIsolate;
}

}  // namespace korvi
