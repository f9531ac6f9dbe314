#pragma once
#include <QString>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>

namespace korvi {

// A point in time with microseconds, held either as local wall-clock time or as UTC.
// Values made on the device are local; values read with "Z" or an offset are UTC and are
// written back with "Z". Nothing converts silently between the two.
class DateTime {
public:
    DateTime() = default;

    static DateTime now();     // local wall clock
    static DateTime nowUtc();
    static DateTime fromCivil(int year, int month, int day, int hour = 0, int minute = 0,
                              int second = 0, int microsecond = 0, bool utc = false);
    static DateTime fromEpochMicros(int64_t micros, bool utc);  // an instant, shown local or UTC
    static std::optional<DateTime> parse(const std::string& text);
    static std::optional<DateTime> parse(const QString& text) { return parse(text.toStdString()); }

    bool isUtc() const { return utc_; }
    DateTime toUtc() const;
    DateTime toLocal() const;

    // The instant as microseconds since the epoch (local values go through the time zone).
    int64_t epochMicros() const;
    int64_t epochMillis() const;

    int year() const;
    int month() const;
    int day() const;
    int hour() const;
    int minute() const;
    int second() const;
    int millisecond() const { return microsecondOfSecond() / 1000; }
    int microsecondOfSecond() const;
    int weekday() const;  // 1 = Monday … 7 = Sunday

    // Wall-clock arithmetic on the value as held.
    DateTime addMicros(int64_t micros) const { return DateTime(civil_ + micros, utc_); }
    DateTime addDays(int days) const { return addMicros(int64_t(days) * 86400000000LL); }
    DateTime startOfDay() const;

    // ISO-8601: 2025-03-01T14:05:09.120 or …09.120457, with "Z" only for UTC values.
    std::string toIso() const;
    QString toIsoQ() const { return QString::fromStdString(toIso()); }

    // Compares instants, so a local and a UTC value of the same moment are equal. Two values of
    // the same form compare by their clock directly, without a trip through the time zone.
    std::strong_ordering operator<=>(const DateTime& o) const {
        return utc_ == o.utc_ ? civil_ <=> o.civil_ : epochMicros() <=> o.epochMicros();
    }
    bool operator==(const DateTime& o) const { return utc_ == o.utc_ ? civil_ == o.civil_ : epochMicros() == o.epochMicros(); }
    // Same value and same form (local or UTC).
    bool sameAs(const DateTime& o) const { return civil_ == o.civil_ && utc_ == o.utc_; }

    int64_t civilMicros() const { return civil_; }

private:
    DateTime(int64_t civil, bool utc) : civil_(civil), utc_(utc) {}
    int64_t civil_ = 0;  // wall-clock microseconds since 1970-01-01T00:00 of the value's own clock
    bool utc_ = false;
};

}  // namespace korvi
