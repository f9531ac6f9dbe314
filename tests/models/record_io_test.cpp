#include "korvi_shared/models/record_io.h"

#include <gtest/gtest.h>

using namespace korvi;

TEST(FoundationRecordIo, RealRules) {
    const Json m = Json::parse(R"({"t":"12.50","i":3,"r":2.5,"bad":"abc","b":true,"blank":" 7 "})");
    EXPECT_DOUBLE_EQ(rd::lenientReal(m, "t"), 12.5);
    EXPECT_DOUBLE_EQ(rd::lenientReal(m, "i"), 3.0);
    EXPECT_DOUBLE_EQ(rd::lenientReal(m, "bad"), 0.0);
    EXPECT_DOUBLE_EQ(rd::lenientReal(m, "missing"), 0.0);
    EXPECT_DOUBLE_EQ(rd::lenientReal(m, "b"), 0.0);
    EXPECT_DOUBLE_EQ(rd::lenientReal(m, "blank"), 7.0);
    EXPECT_DOUBLE_EQ(rd::strictReal(m, "t"), 12.5);
    EXPECT_THROW(rd::strictReal(m, "missing"), RecordReadError);
    EXPECT_THROW(rd::strictReal(m, "bad"), RecordReadError);
    EXPECT_DOUBLE_EQ(rd::numericReal(m, "missing"), 0.0);
    EXPECT_DOUBLE_EQ(rd::numericReal(m, "r"), 2.5);
    EXPECT_THROW(rd::numericReal(m, "t"), RecordReadError);
    EXPECT_FALSE(rd::numericRealOrNull(m, "missing").has_value());
}

TEST(FoundationRecordIo, TextIntegerAndFlagRules) {
    const Json m = Json::parse(R"({"s":"x","n":5,"r":5.0,"one":1,"two":2,"zero":0,"jb":true,"nul":null})");
    EXPECT_EQ(rd::requiredText(m, "s"), QStringLiteral("x"));
    EXPECT_THROW(rd::requiredText(m, "missing"), RecordReadError);
    EXPECT_THROW(rd::requiredText(m, "n"), RecordReadError);
    EXPECT_FALSE(rd::optionalText(m, "nul").has_value());
    EXPECT_THROW(rd::optionalText(m, "n"), RecordReadError);
    EXPECT_EQ(rd::anyText(m, "n"), QStringLiteral("5"));
    EXPECT_EQ(rd::anyText(m, "r"), QStringLiteral("5.0"));
    EXPECT_EQ(rd::anyText(m, "missing", "dineIn"), QStringLiteral("dineIn"));
    EXPECT_EQ(rd::integer(m, "n"), 5);
    EXPECT_EQ(rd::integer(m, "missing", 9), 9);
    EXPECT_THROW(rd::integer(m, "r"), RecordReadError);
    EXPECT_TRUE(rd::flag(m, "one", false));
    EXPECT_FALSE(rd::flag(m, "two", true));
    EXPECT_TRUE(rd::flag(m, "missing", true));
    EXPECT_THROW(rd::flag(m, "jb", false), RecordReadError);  // cloud readers turn booleans into 1/0 first
    EXPECT_TRUE(rd::nonZeroFlag(m, "two", false));
    EXPECT_FALSE(rd::nonZeroFlag(m, "zero", true));
    EXPECT_TRUE(rd::nonZeroFlag(m, "s", false));
    EXPECT_TRUE(rd::jsonBool(m, "jb", false));
    EXPECT_THROW(rd::jsonBool(m, "one", false), RecordReadError);
}

TEST(FoundationRecordIo, DateRulesKeepTheForm) {
    const Json m = Json::parse(R"({"utc":"2025-03-01T10:00:00.000Z","local":"2025-03-01T10:00:00.000123","bad":"soon","num":5})");
    EXPECT_EQ(wr::date(rd::strictDate(m, "utc")), "2025-03-01T10:00:00.000Z");
    EXPECT_EQ(wr::date(rd::strictDate(m, "local")), "2025-03-01T10:00:00.000123");
    EXPECT_THROW(rd::strictDate(m, "bad"), RecordReadError);
    EXPECT_THROW(rd::requiredDate(m, "missing"), RecordReadError);
    const DateTime before = DateTime::now();
    EXPECT_GE(rd::lenientDate(m, "bad"), before);
    EXPECT_GE(rd::strictDate(m, "missing"), before);  // lastModified defaults to now
    EXPECT_GE(rd::lenientDate(m, "num"), before);
    EXPECT_FALSE(rd::optionalDate(m, "missing").has_value());
    EXPECT_EQ(wr::utcDate(*DateTime::parse(std::string("2025-03-01T10:00:00.000Z"))), "2025-03-01T10:00:00.000Z");
}

TEST(FoundationRecordIo, TextLists) {
    struct Case { Json value; QStringList out; } cases[] = {
        {"a,,b", {"a", "b"}}, {" , ", {}}, {"", {}}, {nullptr, {}}, {"sell, sales", {"sell", " sales"}},
    };
    for (const auto& c : cases) {
        Json m = {{"roles", c.value}};
        EXPECT_EQ(rd::textList(m, "roles"), c.out) << c.value.dump();
    }
    EXPECT_EQ(wr::list({"a", "b"}), "a,b");
}

TEST(FoundationRecordIo, RowIdAndServerNormalising) {
    const QString a = rowId(std::nullopt);
    const QString b = rowId(std::nullopt);
    EXPECT_NE(a, b);
    EXPECT_EQ(rowId(QStringLiteral("abc")), QStringLiteral("abc"));
    const Json server = Json::parse(R"({"_id":"x1","isActive":true,"roles":["sell","sales"],"n":1})");
    const Json m = normaliseServerMap(server, {"roles"});
    EXPECT_EQ(m["id"], "x1");
    EXPECT_EQ(m["syncStatus"], 1);
    EXPECT_EQ(m["isActive"], 1);
    EXPECT_EQ(m["roles"], "sell,sales");
    EXPECT_TRUE(normaliseServerMap(Json::object())["id"].is_null());
}

TEST(FoundationRecordIo, IntegersStayApartFromReals) {
    Json row = {{"qty", 15}, {"price", 50.0}};
    EXPECT_EQ(row.dump(), R"({"qty":15,"price":50.0})");
}
