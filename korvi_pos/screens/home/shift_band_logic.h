#pragma once
// What the shift band shows of the current shift: open or not, since when, for how long, and
// whether it looks forgotten (16 hours or more).
#include "korvi_shared/sales/session.h"

#include <QString>

#include <optional>

namespace korvi {

struct ShiftBandLogic {
    static constexpr qint64 kLeftOpenSeconds = 16 * 3600;
    static constexpr int kRedrawMs = 30'000;

    static bool isOpen(const std::optional<Session>& session) { return session && !session->finished; }
    // Now minus the start while open, 0 otherwise (never negative).
    static qint64 elapsedSeconds(const std::optional<Session>& session, const DateTime& now);
    static bool isLeftOpen(const std::optional<Session>& session, const DateTime& now);
    // "45m", "3h 5m", "1d 2h".
    static QString elapsedText(qint64 seconds);
    // "08:05": the start's hour and minute on the local clock.
    static QString startClock(const DateTime& started);
};

}  // namespace korvi
