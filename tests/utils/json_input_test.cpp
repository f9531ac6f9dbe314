/*
 * Checks that parseJsonInput gives no value for text that is malformed or nested beyond a limit,
 * and otherwise keeps the content as written.
 */
#include "korvi_shared/utils/json_input.h"

#include <gtest/gtest.h>

#include <string>

namespace korvi::test {
namespace {

// Depth 3 gives [[[]]], so the text nests exactly as deep as asked.
std::string nested(int depth) { return std::string(std::size_t(depth), '[') + std::string(std::size_t(depth), ']'); }

TEST(JsonInput, NestingIsBoundedWhileReading) {
    EXPECT_TRUE(parseJsonInput(nested(kMaxJsonInputDepth)).has_value());
    EXPECT_FALSE(parseJsonInput(nested(kMaxJsonInputDepth + 1)).has_value());
    // Far deeper than any stack would survive once the value is printed or copied.
    EXPECT_FALSE(parseJsonInput(nested(80000)).has_value());
    // Builds {"a":{"a":1}}, two levels deep: objects count towards the limit as arrays do.
    const std::string objects = "{\"a\":" + std::string("{\"a\":") + "1}}";
    EXPECT_TRUE(parseJsonInput(objects, 2).has_value());
    EXPECT_FALSE(parseJsonInput(objects, 1).has_value());
}

TEST(JsonInput, WhatIsNotJsonIsRefused) {
    for (const char* text : {"", "{nope", "[1,2", "{\"a\":1} x", "\"\\ud800\""}) EXPECT_FALSE(parseJsonInput(text).has_value()) << text;
    const auto value = parseJsonInput(R"({"b":1,"a":[2.5,"x",null]})");
    ASSERT_TRUE(value.has_value());
    // The key b still comes before a, so the order of the input survives.
    EXPECT_EQ(value->dump(), R"({"b":1,"a":[2.5,"x",null]})");
}

}  // namespace
}  // namespace korvi::test
