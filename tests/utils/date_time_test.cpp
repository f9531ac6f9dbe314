/*
 * Checks how DateTime reads ISO text, writes it back, converts between local time and UTC, and
 * rolls over calendar fields. The fixture pins the process's time zone for each test and restores
 * it afterwards, so results do not depend on the machine.
 */
#include "korvi_shared/utils/date_time.h"

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>

using korvi::DateTime;

namespace {
// Fixes the local zone for the test (Riyadh: UTC+3, no daylight saving).
class FoundationDateTime : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("TZ");
        // The text is copied before setenv can invalidate the pointer. A separate flag is kept
        // because an unset TZ and an empty one mean different things.
        _old = old ? old : "";
        _had = old != nullptr;
        setenv("TZ", "Asia/Riyadh", 1);
        // Makes the C library take up the new zone; TearDown does the same after restoring.
        tzset();
    }
    void TearDown() override {
        if (_had) setenv("TZ", _old.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }
    std::string _old;
    bool _had = false;
};
}  // namespace

TEST_F(FoundationDateTime, RoundTripKeepsFormAndPrecision) {
    // The output has three decimals when the microseconds end in 000, otherwise six. A seventh
    // digit is cut, not rounded. Text with an offset becomes UTC: 14:05:09+03:00 is 11:05:09Z, and
    // 01:00 at -0130 is 02:30Z. Text without a zone stays local.
    struct Case { const char* in; const char* out; bool utc; } cases[] = {
        {"2025-03-01T14:05:09.120457", "2025-03-01T14:05:09.120457", false},
        {"2025-03-01T14:05:09.120", "2025-03-01T14:05:09.120", false},
        {"2025-03-01T14:05:09.120050", "2025-03-01T14:05:09.120050", false},
        {"2025-03-01T14:05:09.000909Z", "2025-03-01T14:05:09.000909Z", true},
        {"2025-03-01T14:05:09.120Z", "2025-03-01T14:05:09.120Z", true},
        {"2025-03-01 14:05:09", "2025-03-01T14:05:09.000", false},
        {"2025-03-01", "2025-03-01T00:00:00.000", false},
        {"2025-03-01T14:05:09.1234567", "2025-03-01T14:05:09.123456", false},
        {"2025-03-01T14:05:09+03:00", "2025-03-01T11:05:09.000Z", true},
        {"2025-03-01T01:00:00-0130", "2025-03-01T02:30:00.000Z", true},
        {"2024-02-29T23:59:59.999999Z", "2024-02-29T23:59:59.999999Z", true},
    };
    for (const auto& c : cases) {
        auto d = DateTime::parse(std::string(c.in));
        ASSERT_TRUE(d.has_value()) << c.in;
        EXPECT_EQ(d->toIso(), c.out) << c.in;
        EXPECT_EQ(d->isUtc(), c.utc) << c.in;
    }
}

TEST_F(FoundationDateTime, RejectsMalformedText) {
    // Fields out of range, missing digits, a T or a dot with nothing after it, and trailing text
    // are all refused, not repaired.
    for (const char* bad : {"", "hello", "2025-13-01", "2025-1-01", "2025-03-01T", "2025-03-01T25:00",
                            "2025-03-01T14:05:09.", "2025-03-01T14:05:09Zjunk", "12.50"}) {
        EXPECT_FALSE(DateTime::parse(std::string(bad)).has_value()) << bad;
    }
}

TEST_F(FoundationDateTime, LocalAndUtcConvertThroughTheZone) {
    // The last argument is microseconds: 250 comes out as .000250. 03:00 at UTC+3 is midnight UTC.
    const DateTime local = DateTime::fromCivil(2025, 1, 1, 3, 0, 0, 250);
    const DateTime utc = local.toUtc();
    EXPECT_EQ(utc.toIso(), "2025-01-01T00:00:00.000250Z");
    EXPECT_EQ(utc.toLocal().toIso(), "2025-01-01T03:00:00.000250");
    EXPECT_TRUE(local == utc);  // the same instant
    // sameAs also tells local from UTC, which == ignores.
    EXPECT_FALSE(local.sameAs(utc));
    EXPECT_EQ(utc.epochMillis(), 1735689600000LL);
}

TEST_F(FoundationDateTime, CalendarFieldsAndRollover) {
    const DateTime d = DateTime::fromCivil(2024, 13, 1);  // month 13 rolls into the next year
    EXPECT_EQ(d.toIso(), "2025-01-01T00:00:00.000");
    // Day 0 is the day before the first, here the leap day.
    EXPECT_EQ(DateTime::fromCivil(2024, 3, 0).toIso(), "2024-02-29T00:00:00.000");
    EXPECT_EQ(DateTime::fromCivil(2025, 3, 7).weekday(), 5);  // a Friday
    // This instant lies before 1970, so its count is negative: -10800.999999 seconds. Rounding
    // towards zero instead of down would give second 0, not 59.
    const DateTime t = DateTime::fromCivil(1969, 12, 31, 23, 59, 59, 1);
    EXPECT_EQ(t.toIso(), "1969-12-31T23:59:59.000001");
    EXPECT_EQ(t.second(), 59);
}
