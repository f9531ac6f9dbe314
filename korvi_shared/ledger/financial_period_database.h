#pragma once
// The date and naming rules of financial periods: whole calendar months, named in Arabic.
#include "korvi_shared/ledger/financial_period.h"
#include "korvi_shared/utils/date_time.h"

#include <QString>

namespace korvi {

struct PeriodBounds {
    DateTime startDate;  // first day of the first month, local midnight
    DateTime endDate;    // last day of the last month, local midnight
};

struct FinancialPeriodDatabase {
    // The period of `months` months that starts the month after `lastEnd`.
    static PeriodBounds calculateNextPeriod(const DateTime& lastEnd, int months);
    // The period of `months` months that starts with the month of `day`.
    static PeriodBounds periodStartingIn(const DateTime& day, int months);
    // The stored name, in Arabic whatever the interface's language.
    static QString generatePeriodName(const DateTime& start, const DateTime& end, bool isYearEnd);
    // The name shown: a generated name in the interface's language; a name given elsewhere as it is.
    static QString displayName(const FinancialPeriod& period);
    // A new open period, not stored: no id, no closing balances, totals 0.
    static FinancialPeriod createPeriod(const DateTime& end, bool isYearEnd,
                                        const FinancialPeriod::BalanceMap& openingBalances, const DateTime& start,
                                        const std::optional<QString>& notes = std::nullopt);
    // The first instant after the period: the start of the day after its last day, so that the
    // whole last day belongs to it.
    static DateTime endExclusive(const DateTime& endDate);
    // Whether an instant lies in [start, the day after end).
    static bool contains(const DateTime& start, const DateTime& endDate, const DateTime& instant);
    static QString arabicMonthName(int month);
};

// The last day of a month at local midnight (2024-02 gives 2024-02-29).
DateTime lastDayOfMonth(int year, int month);

}  // namespace korvi
