/*
 * Does calendar and time-zone arithmetic on one 64-bit count of microseconds, kept on the value's
 * own clock. Two helpers translate between dates and days since 1970-01-01, the accessors cut the
 * count into fields, and toIso() and parse() carry it to and from text. Only the two local helpers
 * consult the C library's time zone, so the count of a UTC value is also its epoch time. Counts
 * before 1970 are negative and rely on floorDiv() to find their day and second.
 */
#include "korvi_shared/utils/date_time.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace korvi {
namespace {

constexpr int64_t kMicrosPerSecond = 1000000;
constexpr int64_t kMicrosPerDay = 86400 * kMicrosPerSecond;

// Counts years from March, so the leap day falls at a year's end and shifts no month's offset;
// 400-year eras of 146097 days do the rest. For 1970-01-01 the shifted year is 1969, giving era 4,
// yoe 369, doy 306 and doe 135080: 4 * 146097 + 135080 - 719468 = 0.
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // For March the unsigned sum with -3 wraps around to 0; January becomes 10 and February 11.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

struct Civil {
    int64_t y;
    unsigned m, d;
};

// Inverse of daysFromCivil(). Day 0 gives era 4, doe 135080, yoe 369 and doy 306, then mp 10,
// which is January, and d 1; the return raises the year from 1969 to 1970.
Civil civilFromDays(int64_t z) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {y + (m <= 2), m, d};
}

// With a positive divisor this rounds down instead of towards zero: -1 by 1000000 gives -1, not 0,
// so the remainder a caller works out stays non-negative.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

int64_t systemMicros() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

// Local wall clock of an instant, through the C library's time zone.
int64_t localCivilOf(int64_t epochMicros) {
    const int64_t secs = floorDiv(epochMicros, kMicrosPerSecond);
    const int64_t frac = epochMicros - secs * kMicrosPerSecond;
    std::time_t t = static_cast<std::time_t>(secs);
    std::tm tm{};
    localtime_r(&t, &tm);
    const int64_t days = daysFromCivil(tm.tm_year + 1900, unsigned(tm.tm_mon + 1), unsigned(tm.tm_mday));
    return days * kMicrosPerDay + (int64_t(tm.tm_hour) * 3600 + tm.tm_min * 60 + tm.tm_sec) * kMicrosPerSecond + frac;
}

int64_t epochOfLocalCivil(int64_t civil) {
    const int64_t days = floorDiv(civil, kMicrosPerDay);
    const int64_t inDay = civil - days * kMicrosPerDay;
    const Civil c = civilFromDays(days);
    const int64_t secOfDay = inDay / kMicrosPerSecond;
    std::tm tm{};
    tm.tm_year = int(c.y - 1900);
    tm.tm_mon = int(c.m) - 1;
    tm.tm_mday = int(c.d);
    tm.tm_hour = int(secOfDay / 3600);
    tm.tm_min = int(secOfDay / 60 % 60);
    tm.tm_sec = int(secOfDay % 60);
    // Leaves mktime to decide from the zone's rules whether daylight saving applies on that date;
    // a fixed 0 would shift summer times in zones that have it.
    tm.tm_isdst = -1;
    const std::time_t t = mktime(&tm);
    return int64_t(t) * kMicrosPerSecond + inDay % kMicrosPerSecond;
}

// Takes exactly count ASCII digits; on failure pos and out stay as they were.
bool readDigits(const std::string& s, size_t& pos, size_t count, int& out) {
    if (pos + count > s.size()) return false;
    int v = 0;
    for (size_t i = 0; i < count; ++i) {
        const char ch = s[pos + i];
        if (ch < '0' || ch > '9') return false;
        v = v * 10 + (ch - '0');
    }
    pos += count;
    out = v;
    return true;
}

}  // namespace

DateTime DateTime::now() { return DateTime(localCivilOf(systemMicros()), false); }
DateTime DateTime::nowUtc() { return DateTime(systemMicros(), true); }

DateTime DateTime::fromCivil(int year, int month, int day, int hour, int minute, int second, int microsecond,
                             bool utc) {
    // Out-of-range fields roll over, as calendar arithmetic usually expects (month 13 → next January).
    int64_t y = year + floorDiv(month - 1, 12);
    // Month 13 gives 1 with the year raised by one, month 0 gives 12 with the year lowered by one.
    const int m = int((month - 1) - floorDiv(month - 1, 12) * 12) + 1;
    // Counted from the first of the month, so day 0 is the last day of the month before.
    const int64_t days = daysFromCivil(y, unsigned(m), 1) + (day - 1);
    const int64_t civil = days * kMicrosPerDay +
                          (int64_t(hour) * 3600 + int64_t(minute) * 60 + second) * kMicrosPerSecond + microsecond;
    return DateTime(civil, utc);
}

DateTime DateTime::fromEpochMicros(int64_t micros, bool utc) {
    return utc ? DateTime(micros, true) : DateTime(localCivilOf(micros), false);
}

DateTime DateTime::toUtc() const { return utc_ ? *this : DateTime(epochOfLocalCivil(civil_), true); }
DateTime DateTime::toLocal() const { return utc_ ? DateTime(localCivilOf(civil_), false) : *this; }
int64_t DateTime::epochMicros() const { return utc_ ? civil_ : epochOfLocalCivil(civil_); }
int64_t DateTime::epochMillis() const { return floorDiv(epochMicros(), 1000); }

int DateTime::year() const { return int(civilFromDays(floorDiv(civil_, kMicrosPerDay)).y); }
int DateTime::month() const { return int(civilFromDays(floorDiv(civil_, kMicrosPerDay)).m); }
int DateTime::day() const { return int(civilFromDays(floorDiv(civil_, kMicrosPerDay)).d); }
// Subtracting the floored day start keeps the hour within 0 to 23 before 1970 too.
int DateTime::hour() const { return int((civil_ - floorDiv(civil_, kMicrosPerDay) * kMicrosPerDay) / (3600 * kMicrosPerSecond)); }
int DateTime::minute() const {
    return int((civil_ - floorDiv(civil_, kMicrosPerDay) * kMicrosPerDay) / (60 * kMicrosPerSecond) % 60);
}
int DateTime::second() const {
    return int((civil_ - floorDiv(civil_, kMicrosPerDay) * kMicrosPerDay) / kMicrosPerSecond % 60);
}
int DateTime::microsecondOfSecond() const {
    return int(civil_ - floorDiv(civil_, kMicrosPerSecond) * kMicrosPerSecond);
}
int DateTime::weekday() const {
    const int64_t days = floorDiv(civil_, kMicrosPerDay);  // 1970-01-01 was a Thursday
    // Day 0 gives (0 + 7 + 3) % 7 + 1 = 4, Thursday. The added 7 lifts the negative remainders of
    // days before 1970: day -1 gives 3, Wednesday.
    return int(((days % 7) + 7 + 3) % 7) + 1;
}
DateTime DateTime::startOfDay() const { return DateTime(floorDiv(civil_, kMicrosPerDay) * kMicrosPerDay, utc_); }

std::string DateTime::toIso() const {
    const int64_t days = floorDiv(civil_, kMicrosPerDay);
    const Civil c = civilFromDays(days);
    const int us = microsecondOfSecond();
    std::string out;
    // The fixed 23-character layout has room for four year digits and no sign, so other years go
    // through snprintf.
    if (c.y < 0 || c.y > 9999) {
        char buf[64];
        const int n = std::snprintf(buf, sizeof buf, "%04lld-%02u-%02uT%02d:%02d:%02d.%03d", static_cast<long long>(c.y), c.m,
                                    c.d, hour(), minute(), second(), us / 1000);
        out.assign(buf, size_t(n));
    } else {
        // Written digit by digit: every stored row carries a few of these.
        char buf[23];
        auto put = [&buf](int at, int value, int width) {
            // Fills from the last digit backwards, so short values get leading zeros: put(5, 3, 2)
            // writes 03.
            for (int i = at + width - 1; i >= at; --i, value /= 10) buf[i] = char('0' + value % 10);
        };
        put(0, int(c.y), 4);
        buf[4] = '-';
        put(5, int(c.m), 2);
        buf[7] = '-';
        put(8, int(c.d), 2);
        buf[10] = 'T';
        put(11, hour(), 2);
        buf[13] = ':';
        put(14, minute(), 2);
        buf[16] = ':';
        put(17, second(), 2);
        buf[19] = '.';
        put(20, us / 1000, 3);
        out.assign(buf, sizeof buf);
    }
    // 120457 microseconds appear as .120 above plus 457 here; 120000 stays .120.
    if (const int micros = us % 1000; micros != 0) {
        // The three digits of the microseconds, as "%03d" writes them (a time taken now has them).
        const char digits[3] = {char('0' + micros / 100), char('0' + micros / 10 % 10), char('0' + micros % 10)};
        out.append(digits, sizeof digits);
    }
    if (utc_) out.push_back('Z');
    return out;
}

std::optional<DateTime> DateTime::parse(const std::string& raw) {
    std::string s = raw;
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
    size_t b = 0;
    while (b < s.size() && (s[b] == ' ' || s[b] == '\t')) ++b;
    s = s.substr(b);

    size_t pos = 0;
    int y, mo, d;
    if (!readDigits(s, pos, 4, y)) return std::nullopt;
    if (pos >= s.size() || s[pos] != '-') return std::nullopt;
    ++pos;
    if (!readDigits(s, pos, 2, mo) || pos >= s.size() || s[pos] != '-') return std::nullopt;
    ++pos;
    if (!readDigits(s, pos, 2, d)) return std::nullopt;
    // Day 31 passes for every month; fromCivil() below rolls the surplus over, so 2025-02-30 reads
    // as 2025-03-02.
    if (mo < 1 || mo > 12 || d < 1 || d > 31) return std::nullopt;

    int h = 0, mi = 0, sec = 0;
    int64_t micros = 0;
    bool utc = false;
    int64_t offsetMinutes = 0;
    // A bare date skips this block and becomes local midnight.
    if (pos < s.size()) {
        if (s[pos] != 'T' && s[pos] != 't' && s[pos] != ' ') return std::nullopt;
        ++pos;
        if (!readDigits(s, pos, 2, h)) return std::nullopt;
        // Colons are optional: 14:05:09 and 140509 read alike.
        if (pos < s.size() && s[pos] == ':') ++pos;
        if (!readDigits(s, pos, 2, mi)) return std::nullopt;
        if (pos < s.size() && (s[pos] == ':' || (s[pos] >= '0' && s[pos] <= '9'))) {
            if (s[pos] == ':') ++pos;
            if (!readDigits(s, pos, 2, sec)) return std::nullopt;
            if (pos < s.size() && (s[pos] == '.' || s[pos] == ',')) {
                ++pos;
                int digits = 0;
                int64_t frac = 0;
                while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
                    // Digits after the sixth are consumed but dropped, without rounding.
                    if (digits < 6) frac = frac * 10 + (s[pos] - '0');
                    ++digits;
                    ++pos;
                }
                if (digits == 0) return std::nullopt;
                // Scales to microseconds: .5 leaves frac at 5 after one digit, and five more tens
                // make it 500000.
                for (int i = digits; i < 6; ++i) frac *= 10;
                micros = frac;
            }
        }
        // Hour 24 is let through and rolls over in fromCivil(): 24:00 becomes 00:00 of the next
        // day.
        if (h > 24 || mi > 59 || sec > 59) return std::nullopt;
        if (pos < s.size()) {
            if (s[pos] == 'Z' || s[pos] == 'z') {
                utc = true;
                ++pos;
            } else if (s[pos] == '+' || s[pos] == '-') {
                const int sign = s[pos] == '-' ? -1 : 1;
                ++pos;
                int oh = 0, om = 0;
                if (!readDigits(s, pos, 2, oh)) return std::nullopt;
                if (pos < s.size() && s[pos] == ':') ++pos;
                // The offsets +03, +0300 and +03:00 all give 180 minutes.
                if (pos < s.size()) {
                    if (!readDigits(s, pos, 2, om)) return std::nullopt;
                }
                utc = true;
                offsetMinutes = sign * (oh * 60 + om);
            } else {
                return std::nullopt;
            }
        }
        if (pos != s.size()) return std::nullopt;
    }
    DateTime dt = fromCivil(y, mo, d, h, mi, sec, int(micros), utc);
    // A positive offset means the clock is ahead of UTC, so it is taken off: 14:05+03:00 becomes
    // 11:05 UTC.
    if (offsetMinutes != 0) dt = dt.addMicros(-offsetMinutes * 60 * kMicrosPerSecond);
    return dt;
}

}  // namespace korvi
