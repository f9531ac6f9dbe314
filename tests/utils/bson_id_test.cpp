/*
 * Checks ids made of the clock in hexadecimal milliseconds followed by 13 more characters, and the
 * test that tells a well-formed id.
 */
#include "korvi_shared/utils/bson_id.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using korvi::BsonId;

TEST(FoundationBsonId, TimePartAtFixedClockAndShape) {
    const QString id = BsonId::generateAt(1735689600000LL);  // 2025-01-01T00:00:00Z
    // 1735689600000 is 1941f297c00 in hexadecimal: 11 digits, and 11 + 13 gives the 24 characters.
    EXPECT_TRUE(id.startsWith(QLatin1String("1941f297c00"))) << id.toStdString();
    EXPECT_EQ(id.size(), 24);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{24}$")).match(id).hasMatch());
}

TEST(FoundationBsonId, NowIsWellFormedAndRandomPartsDiffer) {
    QSet<QString> seen;
    for (int i = 0; i < 1000; ++i) {
        const QString id = BsonId::generate();
        ASSERT_TRUE(BsonId::isWellFormed(id)) << id.toStdString();
        seen.insert(id);
    }
    // A repeated id would leave the set smaller than 1000.
    EXPECT_EQ(seen.size(), 1000);
}

TEST(FoundationBsonId, OlderClockGivesShorterIdAndTextOrderFollowsTime) {
    EXPECT_EQ(BsonId::generateAt(1000).size(), 3 + 13);  // 0x3e8: the time part is never padded
    // Only the time part is compared, as the rest is random. Text order follows time only while
    // both parts have the same length.
    EXPECT_LT(BsonId::generateAt(1735689600000LL).left(11), BsonId::generateAt(1735689600001LL).left(11));
}

TEST(FoundationBsonId, WellFormedCheck) {
    // The refused ids have capitals, 23 characters, 25 characters, a letter beyond f, or nothing
    // at all.
    struct Case { const char* id; bool ok; } cases[] = {
        {"1941f297c00abcdef0123456", true},  {"1941F297C00ABCDEF0123456", false},
        {"1941f297c00abcdef012345", false},  {"1941f297c00abcdef01234567", false},
        {"1941f297c00abcdef012345g", false}, {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(BsonId::isWellFormed(QString::fromLatin1(c.id)), c.ok) << c.id;
}
