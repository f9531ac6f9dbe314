/*
 * These tests pin down the .kpos export format from both ends: the canonical text of a JSON value
 * with the checksum taken over it, and the strict reading that accepts or refuses a file. Most
 * cases build a file with buildFile, alter its bytes, write it to a temporary directory and
 * compare what readFile returns or which message it throws. The checksum covers the canonical form
 * and not the raw bytes, so a change in layout must pass while a change in value or member order
 * must fail. The messages are compared word for word, so rewording one breaks a case here.
 */
#include "korvi_pos/import_export/kpos_format.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace korvi;

namespace {

// The text is already in canonical form: no spacing, members in export order, Arabic letters as
// plain UTF-8. That lets the tests compare canonical output with this very string, so any space or
// reordered member here breaks them.
std::string emptyContent() {
    return R"({"metadata":{"version":"1.0","exportedAt":"2025-03-01T10:00:00.000","deviceUuid":"dev-1","shopName":"متجر","categoriesCount":0,"itemsCount":0,"itemUnitsCount":0,"unitsCount":0},"tables":{"categories":[],"items":[],"units":[]}})";
}

class KposFile : public ::testing::Test {
protected:
    // The file is closed when f goes out of scope, so the bytes are on disk before the caller
    // opens the path. Calls that leave the name out reuse one file, and opening it for writing
    // drops the earlier content.
    QString write(const std::string& bytes, const QString& name = QStringLiteral("c.kpos")) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return path;
    }
    // Gives the refusal's message, or "(read)" when the file was accepted, so a case that wrongly
    // passes shows up as a readable mismatch instead of an empty string.
    QString readError(const std::string& bytes) {
        try {
            kpos::readFile(write(bytes));
        } catch (const ImportExportError& e) {
            return e.message();
        }
        return QStringLiteral("(read)");
    }
    QTemporaryDir dir;
};

}  // namespace

// A real keeps a mark that it is a real, so 15.0 and 15 have different texts and therefore
// different checksums. Large values switch to an exponent between 1e20, which is written out with
// ".0", and 1e21; small ones switch between 0.000001 and 1.5e-7. Negative zero keeps its sign, and
// the largest unsigned 64-bit integer must come out without passing through a double.
TEST(KposCanonical, RealsAndIntegers) {
    const struct {
        Json value;
        const char* text;
    } cases[] = {
        {Json(15.0), "15.0"},     {Json(1e21), "1e+21"},       {Json(1.5e-7), "1.5e-7"},
        {Json(0.000001), "0.000001"}, {Json(-0.0), "-0.0"},     {Json(15), "15"},
        {Json(-3), "-3"},         {Json(2.5), "2.5"},          {Json(0.1), "0.1"},
        {Json(123456.789), "123456.789"}, {Json(1e20), "100000000000000000000.0"},
        {Json(-1.25e-9), "-1.25e-9"}, {Json(1.2345e22), "1.2345e+22"}, {Json(0.0), "0.0"},
        {Json(18446744073709551615ULL), "18446744073709551615"},
    };
    for (const auto& c : cases) EXPECT_EQ(kpos::canonical(c.value), c.text) << c.text;
    // JSON has no form for NaN or infinity, so both must throw instead of producing text that
    // could not be read back.
    EXPECT_THROW(kpos::canonical(Json(std::nan(""))), ImportExportError);
    EXPECT_THROW(kpos::canonical(Json(HUGE_VAL)), ImportExportError);
}

TEST(KposCanonical, StringsEscapedExactly) {
    const std::string in = std::string("q\"b\\/\b\t\n\f\r") + '\x01' + '\x1f' + "ü";
    EXPECT_EQ(kpos::canonical(Json(in)), "\"q\\\"b\\\\/\\b\\t\\n\\f\\r\\u0001\\u001fü\"");
    // Member "b" stays before "a": canonical form does not sort names. Spaces vanish and 2.50
    // becomes 2.5.
    EXPECT_EQ(kpos::canonical(Json::parse(R"({ "b" : [1, 2.50, null, true, false], "a" : {} })")),
              R"({"b":[1,2.5,null,true,false],"a":{}})");
}

TEST(KposCanonical, EmptyExportChecksumAndFile) {
    const Json content = Json::parse(emptyContent());
    EXPECT_EQ(kpos::canonical(content), emptyContent());
    // The digest is written out as a constant so that a change in the canonical text or in the
    // hashing shows here, even if building and reading still agree with each other.
    EXPECT_EQ(kpos::checksumOf(content), "aaf297f538a7bc52073c8ea07b3507b9aff4a813446372c68ec98c615999a917");
    const std::string file = kpos::buildFile(content["metadata"], content["tables"]);
    // The checksum goes in as the last member: the content loses its closing brace, then gains the
    // member and a new brace.
    EXPECT_EQ(file, emptyContent().substr(0, emptyContent().size() - 1) +
                        ",\"checksum\":\"aaf297f538a7bc52073c8ea07b3507b9aff4a813446372c68ec98c615999a917\"}");
}

TEST_F(KposFile, ReadsAndVerifies) {
    const Json content = Json::parse(emptyContent());
    const std::string file = kpos::buildFile(content["metadata"], content["tables"]);
    const Json doc = kpos::readFile(write(file));
    EXPECT_EQ(doc["metadata"]["shopName"], "متجر");
    EXPECT_EQ(doc.items().begin().key(), "metadata");

    // Spacing and the written form of numbers do not count; member order and values do.
    Json withReal = content;
    withReal["tables"]["items"] = Json::array({Json::object({{"id", "a"}, {"taxPerc", 15.0}})});
    std::string real = kpos::buildFile(withReal["metadata"], withReal["tables"]);
    const auto at = real.find("15.0");
    std::string reformatted = real;
    // 15.00 parses to the same double as 15.0, so its canonical text is again "15.0" and the
    // stored sum still holds.
    reformatted.replace(at, 4, "15.00");
    EXPECT_NO_THROW(kpos::readFile(write(reformatted)));
    EXPECT_NO_THROW(kpos::readFile(write(Json::parse(real).dump(4))));
    // The value must come back as a real. Read as an integer it would be written "15", and the sum
    // would no longer match.
    EXPECT_EQ(kpos::readFile(write(Json::parse(real).dump(2)))["tables"]["items"][0]["taxPerc"].is_number_float(), true);
}

TEST_F(KposFile, RefusalsName) {
    const Json content = Json::parse(emptyContent());
    const std::string good = kpos::buildFile(content["metadata"], content["tables"]);
    const std::string sum = kpos::checksumOf(content);
    std::string swapped = good;
    // Exchanges the first two metadata members and leaves their values alone; the order is part of
    // the canonical text, so the sum must fail.
    swapped.replace(swapped.find(R"("version":"1.0","exportedAt":"2025-03-01T10:00:00.000")"),
                    std::string(R"("version":"1.0","exportedAt":"2025-03-01T10:00:00.000")").size(),
                    R"("exportedAt":"2025-03-01T10:00:00.000","version":"1.0")");
    std::string upper = good;
    const auto s = upper.find(sum);
    // The stored sum is compared as exact text, so the same hex digits in upper case are a
    // mismatch.
    for (std::size_t i = s; i < s + sum.size(); ++i) upper[i] = static_cast<char>(std::toupper(upper[i]));
    const std::string noSum = emptyContent();
    // Its one member is the checksum, so it gets past the checks for a missing or wrong sum and is
    // refused for its structure.
    const std::string onlySum =
        R"({"checksum":"44136fa355b3678a1146ad16f7e8649e94fb4fc21fe77e8310c060f61caaff8a"})";
    // The outer object counts as a level: 31 arrays inside it make 32 levels, which still parse
    // and fail later for the missing checksum. One more array makes 33 and is refused by the
    // parser.
    std::string deep = "{\"metadata\":{},\"tables\":" + std::string(31, '[') + std::string(31, ']') + "}";
    std::string tooDeep = "{\"metadata\":{},\"tables\":" + std::string(32, '[') + std::string(32, ']') + "}";
    // Each message tells which stage refused the file. A byte order mark, broken UTF-8, a lone
    // surrogate, a repeated name, an integer outside the 64-bit range and a real that overflows
    // all count as invalid JSON, before the checksum is looked at.
    const struct {
        std::string bytes;
        const char* message;
    } cases[] = {
        {"", "Invalid file format: not a valid JSON file"},
        {"{\"a\":", "Invalid file format: not a valid JSON file"},
        {"\xEF\xBB\xBF" + good, "Invalid file format: not a valid JSON file"},
        {"{\"a\":\"\xC3\x28\"}", "Invalid file format: not a valid JSON file"},
        {R"({"a":"\ud800"})", "Invalid file format: not a valid JSON file"},
        {R"({"a":1,"a":2})", "Invalid file format: not a valid JSON file"},
        {R"({"a":99999999999999999999})", "Invalid file format: not a valid JSON file"},
        {R"({"a":-9223372036854775809})", "Invalid file format: not a valid JSON file"},
        {R"({"a":1e400})", "Invalid file format: not a valid JSON file"},
        {tooDeep, "Invalid file format: not a valid JSON file"},
        {deep, "Invalid file: missing checksum"},
        {noSum, "Invalid file: missing checksum"},
        {R"({"checksum":null})", "Invalid file: missing checksum"},
        {swapped, "File corrupted: checksum mismatch"},
        {upper, "File corrupted: checksum mismatch"},
        {onlySum, "Invalid file structure"},
        {"[]", "Invalid file structure"},
    };
    for (const auto& c : cases) EXPECT_EQ(readError(c.bytes), c.message) << c.bytes.substr(0, 60);

    try {
        kpos::readFile(dir.filePath("none.kpos"));
        FAIL();
    } catch (const ImportExportError& e) {
        EXPECT_EQ(e.textForm(), "Exception: File does not exist");
    }
}

// A streamed table's rows come one by one in their order and are not kept; the rest is kept
// whole, and the file is verified as a whole all the same.
TEST_F(KposFile, StreamedTablesComeRowByRowAndAreVerified) {
    Json content = Json::parse(emptyContent());
    // The first row holds an array of its own, whose objects must stay inside the row and not be
    // handed out as rows.
    content["tables"]["items"] = Json::array({Json::object({{"id", "a"}, {"units", Json::array({Json::object({{"id", "u"}})})}}),
                                              Json::object({{"id", "b"}, {"taxPerc", 15.0}})});
    content["tables"]["categories"] = Json::array({Json::object({{"id", "c"}})});
    const std::string good = kpos::buildFile(content["metadata"], content["tables"]);
    std::string tampered = good;
    tampered.replace(tampered.find(R"("id":"b")"), 8, R"("id":"B")");
    // Puts the checksum ahead of the data, so the reader has to hold it until everything else has
    // been read.
    const std::string sumFirst = "{\"checksum\":\"" + kpos::checksumOf(content) + "\"," + good.substr(1, good.find(",\"checksum\"") - 1) + "}";
    const struct {
        std::string bytes;
        const char* error;  // empty: read
    } cases[] = {
        {good, ""},
        {Json::parse(good).dump(2), ""},
        {sumFirst, ""},
        {tampered, "File corrupted: checksum mismatch"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> rows;
        QString error;
        Json doc;
        try {
            doc = kpos::readFile(write(c.bytes), [](const std::string& t) { return t == "items"; },
                                 [&](const std::string& table, Json&& row) { rows.push_back(table + ":" + row["id"].get<std::string>()); });
        } catch (const ImportExportError& e) {
            error = e.message();
        }
        EXPECT_EQ(error, c.error) << c.bytes;
        // Rows are handed over before the checksum is known to match: the tampered file still
        // delivers "B" and then throws. A caller must be ready to undo what it did with the rows.
        EXPECT_EQ(rows, (std::vector<std::string>{"items:a", "items:" + std::string(*c.error ? "B" : "b")})) << c.bytes;
        if (*c.error) continue;
        // A streamed table stays in the document as an empty array, so its name and place remain.
        EXPECT_EQ(doc["tables"]["items"], Json::array()) << c.bytes;
        EXPECT_EQ(doc["tables"]["categories"][0]["id"], "c") << c.bytes;
        EXPECT_EQ(doc["checksum"], kpos::checksumOf(content)) << c.bytes;
    }
}

TEST_F(KposFile, TooLargeRefusedBeforeReading) {
    const QString path = dir.filePath("big.kpos");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // One byte over the limit. The size has to be checked first, since parsing this content would
    // give the invalid JSON message instead.
    ASSERT_TRUE(f.resize(kpos::kMaxFileBytes + 1));  // sparse: nothing to read would parse
    f.close();
    try {
        kpos::readFile(path);
        FAIL();
    } catch (const ImportExportError& e) {
        EXPECT_EQ(e.message(), "Invalid file: too large");
    }
}

TEST(KposParse, ManyMembersKeepTheirOrderAndANameGivenTwiceIsRefused) {
    std::string text = "{";
    // The names run downwards from k79999 to k0, so storage that sorted them would be noticed. The
    // text keeps a trailing comma, which the complete document drops and the repeated-name case
    // below builds on.
    for (int i = 79999; i >= 0; --i) text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    const Json parsed = kpos::parseStrict(text.substr(0, text.size() - 1) + "}");
    ASSERT_EQ(parsed.size(), 80000u);
    EXPECT_EQ(parsed.begin().key(), "k79999");
    EXPECT_EQ(parsed.back(), 0);
    EXPECT_EQ(kpos::canonical(parsed), text.substr(0, text.size() - 1) + "}");
    EXPECT_THROW(kpos::parseStrict(text + "\"k40000\":1}"), ImportExportError);
    // The same name in two different objects is no repeat.
    EXPECT_EQ(kpos::parseStrict(R"({"a":{"x":1},"b":[{"x":2},{"x":3}]})")["b"][1]["x"], 3);
    // The second "x" of the outer object comes after a nested object with its own "x", so the
    // outer names must still be remembered once the inner object closes.
    EXPECT_THROW(kpos::parseStrict(R"({"a":{"x":1,"y":{"x":2},"x":3}})"), ImportExportError);
    EXPECT_THROW(kpos::parseStrict(R"({"a":1} {"b":2})"), ImportExportError);
}
