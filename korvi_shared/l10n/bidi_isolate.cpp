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

QString isolateRun(const QString& run) {
    if (run.isEmpty()) return run;
    return kFirstStrongIsolate + run + kPopDirectionalIsolate;
}

}  // namespace korvi
