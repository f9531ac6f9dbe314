#pragma once
// The date range of a statement: whole days, from 00:00 of the first day up to 00:00 of the day
// after the last.
#include "korvi_shared/utils/date_time.h"

#include <QString>

namespace korvi {

struct StatementRange {
    DateTime from;         // 00:00 of the first day
    DateTime toExclusive;  // 00:00 of the day after the last

    // First and last day as picked (any time of day on each).
    static StatementRange ofDays(const DateTime& firstDay, const DateTime& lastDay);
    // From 1 January of the year holding the moment 91 days before now, through today.
    static StatementRange defaultAt(const DateTime& now);

    DateTime lastDay() const { return toExclusive.addDays(-1); }
    // "yyyy-MM-dd" of the first and the last day.
    QString firstText() const;
    QString lastText() const;
};

}  // namespace korvi
