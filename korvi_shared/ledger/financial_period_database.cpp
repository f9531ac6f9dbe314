/*
 * Works out which whole calendar months a financial period covers and what it is called. Bounds
 * come from firstOfMonth and lastDayOfMonth, which let month arithmetic run past December, so the
 * period functions can simply add months. Names are built in one place, periodName, with the month
 * names passed in; generatePeriodName uses it for the stored Arabic text and displayName for the
 * interface's language. Nothing here touches the database or keeps state.
 */
#include "korvi_shared/ledger/financial_period_database.h"

#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/l10n/month_names.h"

#include <functional>

namespace korvi {
namespace {

// The first day of month `month` (counted from `year`'s January as 1; beyond 12 rolls into
// later years) at local midnight.
DateTime firstOfMonth(int year, int month) {
    // Floors the division so that months below 1 roll back too: month 14 of 2024 gives February
    // 2025, month 0 gives December 2023.
    const int zeroBased = month - 1;
    const int carry = zeroBased >= 0 ? zeroBased / 12 : (zeroBased - 11) / 12;
    return DateTime::fromCivil(year + carry, zeroBased - carry * 12 + 1, 1);
}

}  // namespace

DateTime lastDayOfMonth(int year, int month) { return firstOfMonth(year, month + 1).addDays(-1); }

PeriodBounds FinancialPeriodDatabase::periodStartingIn(const DateTime& day, int months) {
    // The calendar month is the local one: a UTC instant near midnight could otherwise fall in the
    // neighbouring month.
    const DateTime local = day.isUtc() ? day.toLocal() : day;
    const DateTime start = firstOfMonth(local.year(), local.month());
    // Without a length the period runs to the end of the calendar year: it always ends after it starts.
    if (months <= 0) return {start, lastDayOfMonth(local.year(), 12)};
    // Three months from February 2024 run to month 2 + 3 - 1 = 4, so to 30 April 2024.
    return {start, lastDayOfMonth(local.year(), local.month() + months - 1)};
}

PeriodBounds FinancialPeriodDatabase::calculateNextPeriod(const DateTime& lastEnd, int months) {
    const DateTime local = lastEnd.isUtc() ? lastEnd.toLocal() : lastEnd;
    // Only the month of `lastEnd` counts, not its day; an end in December asks for month 13, which
    // is January of the next year.
    const DateTime start = firstOfMonth(local.year(), local.month() + 1);
    return periodStartingIn(start, months);
}

QString FinancialPeriodDatabase::arabicMonthName(int month) {
    static const char* const kNames[] = {"يناير", "فبراير", "مارس",  "أبريل",  "مايو",   "يونيو",
                                         "يوليو", "أغسطس", "سبتمبر", "أكتوبر", "نوفمبر", "ديسمبر"};
    return month >= 1 && month <= 12 ? QString::fromUtf8(kNames[month - 1]) : QString();
}

namespace {

QString periodName(const DateTime& start, const DateTime& end, const std::function<QString(int)>& monthName) {
    const QString startYear = QString::number(start.year());
    const QString endYear = QString::number(end.year());
    // One month gives "March 2024", months of one year "January - March 2024", and a span over two
    // years "November 2024 - January 2025".
    if (start.year() == end.year() && start.month() == end.month()) return monthName(start.month()) + QLatin1Char(' ') + startYear;
    if (start.year() == end.year())
        return monthName(start.month()) + QStringLiteral(" - ") + monthName(end.month()) + QLatin1Char(' ') + startYear;
    return monthName(start.month()) + QLatin1Char(' ') + startYear + QStringLiteral(" - ") + monthName(end.month()) +
           QLatin1Char(' ') + endYear;
}

}  // namespace

QString FinancialPeriodDatabase::generatePeriodName(const DateTime& start, const DateTime& end, bool isYearEnd) {
    if (isYearEnd) return QStringLiteral("السنة المالية ") + QString::number(start.year());
    return periodName(start, end, &FinancialPeriodDatabase::arabicMonthName);
}

QString FinancialPeriodDatabase::displayName(const FinancialPeriod& period) {
    // A name counts as generated only if it equals what generatePeriodName builds today, so a
    // change to that wording makes names already stored show as they are.
    if (period.periodName != generatePeriodName(period.startDate, period.endDate, period.isYearEnd)) return period.periodName;
    if (period.isYearEnd) {
        const QString year = QString::number(period.startDate.year());
        return logicText("fiscalYearName", QStringLiteral("Fiscal year ") + year, {year});
    }
    return periodName(period.startDate, period.endDate, &monthNameText);
}

FinancialPeriod FinancialPeriodDatabase::createPeriod(const DateTime& end, bool isYearEnd,
                                                      const FinancialPeriod::BalanceMap& openingBalances,
                                                      const DateTime& start, const std::optional<QString>& notes) {
    FinancialPeriod p;
    p.periodName = generatePeriodName(start, end, isYearEnd);
    p.startDate = start;
    p.endDate = end;
    p.status = QStringLiteral("open");
    p.openingBalances = openingBalances;
    p.notes = notes;
    p.isYearEnd = isYearEnd;
    p.createdAt = DateTime::now();
    return p;
}

DateTime FinancialPeriodDatabase::endExclusive(const DateTime& endDate) { return endDate.startOfDay().addDays(1); }

bool FinancialPeriodDatabase::contains(const DateTime& start, const DateTime& endDate, const DateTime& instant) {
    // The half-open range gives midnight between two adjoining periods to the later one alone.
    return start <= instant && instant < endExclusive(endDate);
}

}  // namespace korvi
