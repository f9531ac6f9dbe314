#include "korvi_pos/screens/home/shift_band_logic.h"

#include <algorithm>

namespace korvi {

qint64 ShiftBandLogic::elapsedSeconds(const std::optional<Session>& session, const DateTime& now) {
    if (!isOpen(session)) return 0;
    return std::max<qint64>(0, (now.epochMicros() - session->started.epochMicros()) / 1'000'000);
}

bool ShiftBandLogic::isLeftOpen(const std::optional<Session>& session, const DateTime& now) {
    return isOpen(session) && elapsedSeconds(session, now) >= kLeftOpenSeconds;
}

QString ShiftBandLogic::elapsedText(qint64 seconds) {
    const qint64 minutes = seconds / 60;
    const qint64 hours = minutes / 60;
    if (minutes < 60) return QStringLiteral("%1m").arg(minutes);
    if (hours < 24) return QStringLiteral("%1h %2m").arg(hours).arg(minutes - 60 * hours);
    const qint64 days = hours / 24;
    return QStringLiteral("%1d %2h").arg(days).arg(hours - 24 * days);
}

QString ShiftBandLogic::startClock(const DateTime& started) {
    const DateTime local = started.toLocal();
    return QStringLiteral("%1:%2").arg(local.hour(), 2, 10, QLatin1Char('0')).arg(local.minute(), 2, 10, QLatin1Char('0'));
}

}  // namespace korvi
