/*
 * Turns a session and a given time into the shift band's values, keeping no state and reading no
 * clock of its own. elapsedSeconds supplies the number that isLeftOpen compares with its limit and
 * that elapsedText can format.
 */
#include "korvi_pos/screens/home/shift_band_logic.h"

#include "korvi_shared/l10n/logic_text.h"

#include <algorithm>

namespace korvi {

// Part seconds are dropped, and a clock set back before the start gives 0.
qint64 ShiftBandLogic::elapsedSeconds(const std::optional<Session>& session, const DateTime& now) {
    if (!isOpen(session)) return 0;
    return std::max<qint64>(0, (now.epochMicros() - session->started.epochMicros()) / 1'000'000);
}

bool ShiftBandLogic::isLeftOpen(const std::optional<Session>& session, const DateTime& now) {
    return isOpen(session) && elapsedSeconds(session, now) >= kLeftOpenSeconds;
}

// Shows the two largest units and drops the rest: 11,100 s is 185 minutes, so "3h 5m"; 3,600 s is
// "1h 0m"; 93,600 s is 26 hours, so "1d 2h".
QString ShiftBandLogic::elapsedText(qint64 seconds) {
    const qint64 minutes = seconds / 60;
    const qint64 hours = minutes / 60;
    const auto n = [](qint64 v) { return QString::number(v); };
    if (minutes < 60) return logicText("elapsedMinutes", QStringLiteral("%1m").arg(minutes), {n(minutes)});
    if (hours < 24)
        return logicText("elapsedHoursMinutes", QStringLiteral("%1h %2m").arg(hours).arg(minutes - 60 * hours),
                         {n(hours), n(minutes - 60 * hours)});
    const qint64 days = hours / 24;
    return logicText("elapsedDaysHours", QStringLiteral("%1d %2h").arg(days).arg(hours - 24 * days), {n(days), n(hours - 24 * days)});
}

QString ShiftBandLogic::startClock(const DateTime& started) {
    const DateTime local = started.toLocal();
    return QStringLiteral("%1:%2").arg(local.hour(), 2, 10, QLatin1Char('0')).arg(local.minute(), 2, 10, QLatin1Char('0'));
}

}  // namespace korvi
