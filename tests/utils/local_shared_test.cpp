/*
 * Checks a key-value store kept in one file as URL-safe Base64 of a JSON object. load() reads the
 * file, sets unreadable content aside and leaves a usable store on disk, while read() only looks.
 * Setters change the value in memory and rewrite the file, which is why many tests open a second
 * store on the same path to see what was really saved. The codec that turns the JSON into file
 * text is tested at the end.
 */
#include "korvi_shared/utils/local_shared.h"

#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using korvi::LocalShared;
using korvi::test::readAll;
using korvi::test::TempAppSupport;
using korvi::test::writeAll;

namespace {
// Encodes test content the way the store keeps it, so a test can supply JSON of its own.
QByteArray b64url(const QByteArray& text) { return text.toBase64(QByteArray::Base64UrlEncoding); }
}  // namespace

TEST(FoundationLocalShared, MissingFileBecomesEmptyStore) {
    TempAppSupport dir;
    LocalShared store(dir.file("store.bl"));
    ASSERT_TRUE(store.load());
    // This is the encoded form of {}, so load() has created the file, not merely tolerated its
    // absence.
    EXPECT_EQ(readAll(dir.file("store.bl")), QByteArray("e30="));
    EXPECT_FALSE(store.getString("locale").has_value());
}

TEST(FoundationLocalShared, ReadsStoredValues) {
    TempAppSupport dir;
    writeAll(dir.file("store.bl"), "eyJsb2NhbGUiOiJhciJ9");
    LocalShared store(dir.file("store.bl"));
    store.load();
    EXPECT_EQ(store.getString("locale"), QStringLiteral("ar"));
}

TEST(FoundationLocalShared, UnreadableFilesCountAsEmptyAndAreRewritten) {
    // The cases fail at different stages: JSON that was never encoded, raw bytes, an empty file,
    // then properly encoded text that is an array, is not UTF-8, or breaks off.
    const QByteArray cases[] = {"{\"locale\":\"ar\"}", QByteArray("\xff\xfe\x01garbage", 10), "",
                                b64url("[1,2,3]"), b64url("\xff\xfe"), b64url("{\"a\":")};
    for (const QByteArray& content : cases) {
        TempAppSupport dir;
        writeAll(dir.file("store.bl"), content);
        LocalShared store(dir.file("store.bl"));
        store.load();
        EXPECT_TRUE(store.keys().isEmpty()) << content.toStdString();
        EXPECT_EQ(readAll(dir.file("store.bl")), QByteArray("e30=")) << content.toStdString();
        // The damaged content is kept beside the new store, byte for byte.
        const QStringList kept = QDir(dir.path()).entryList({QStringLiteral("store.bl.damaged-*")}, QDir::Files);
        // One copy only, and its name must also appear in the log so that it can be found again.
        ASSERT_EQ(kept.size(), 1) << content.toStdString();
        EXPECT_EQ(readAll(dir.file(kept[0])), content);
        EXPECT_TRUE(readAll(dir.file("app_log.txt")).contains(kept[0].toUtf8()));
    }
    // A missing or sound file leaves nothing beside it.
    TempAppSupport dir;
    LocalShared fresh(dir.file("store.bl"));
    fresh.load();
    // Writes a real file for the second store to load, which covers the sound file beside the
    // missing one.
    fresh.setString("locale", "tr");
    LocalShared again(dir.file("store.bl"));
    again.load();
    EXPECT_EQ(again.getString("locale"), QStringLiteral("tr"));
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("store.bl.damaged-*")}).isEmpty());
}

// A look at the store writes nothing: another running program may own the file.
TEST(FoundationLocalShared, ReadingAloneWritesNothing) {
    struct Case { QByteArray content; bool understood; } cases[] = {
        {b64url("{\"locale\":\"ur\"}"), true}, {"garbage!", false}};
    for (const Case& c : cases) {
        TempAppSupport dir;
        writeAll(dir.file("store.bl"), c.content);
        LocalShared store(dir.file("store.bl"));
        // The result tells whether the content was understood; refusing it must not trigger the
        // repair that load() does.
        EXPECT_EQ(store.read(), c.understood);
        EXPECT_EQ(store.getString("locale").has_value(), c.understood);
        EXPECT_EQ(readAll(dir.file("store.bl")), c.content);
        // The folder holds the store alone: no damaged copy and no log file either.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("store.bl")});
    }
}

TEST(FoundationLocalShared, TypedGettersDoNotConvert) {
    TempAppSupport dir;
    // One value for each near miss: a whole number, a fraction, the text "true" and a real true. A
    // getter answers only for its own type and gives nothing for the rest.
    writeAll(dir.file("store.bl"), b64url(R"({"barcodeWidth":50,"h":25.5,"flag":"true","b":true})"));
    LocalShared store(dir.file("store.bl"));
    store.load();
    EXPECT_FALSE(store.getDouble("barcodeWidth").has_value());  // an integer on file
    EXPECT_EQ(store.getInt("barcodeWidth"), 50);
    EXPECT_FALSE(store.getInt("h").has_value());
    EXPECT_EQ(store.getDouble("h"), 25.5);
    EXPECT_FALSE(store.getBool("flag").has_value());
    EXPECT_EQ(store.getBool("b"), true);
    EXPECT_FALSE(store.getString("b").has_value());
}

TEST(FoundationLocalShared, SettersRewriteTheWholeFileAndRealsStayReals) {
    TempAppSupport dir;
    {
        LocalShared store(dir.file("store.bl"));
        store.load();
        store.setString("printerAddress", "KorviPDF");
        // A whole number given as a double must be saved as 50.0. Saved as 50 it would load as an
        // integer, and getDouble would then find nothing.
        store.setDouble("barcodeWidth", 50);
        store.setBool("isCategorized", true);
        store.setString("printerAddress", "Other");  // keeps its first position
        EXPECT_EQ(store.getDouble("barcodeWidth"), 50.0);
    }
    // Decoding the raw file shows order and number form, which the getters cannot.
    const auto text = QByteArray::fromBase64(readAll(dir.file("store.bl")), QByteArray::Base64UrlEncoding);
    EXPECT_EQ(text, QByteArray(R"({"printerAddress":"Other","barcodeWidth":50.0,"isCategorized":true})"));
    LocalShared again(dir.file("store.bl"));
    again.load();
    EXPECT_EQ(again.getDouble("barcodeWidth"), 50.0);
    // Removing a key that is not there counts as success.
    EXPECT_TRUE(again.remove("absent"));
    EXPECT_TRUE(again.remove("isCategorized"));
    EXPECT_FALSE(again.contains("isCategorized"));
}

TEST(FoundationLocalShared, DottedKeysShortenAtLoadButRepairMarkersStayWhole) {
    TempAppSupport dir;
    {
        LocalShared store(dir.file("store.bl"));
        store.load();
        // Keys are saved whole and shortened only by the next load(): flutter.locale becomes
        // locale, and "end." becomes the empty key. The heal: key has a dot as well but keeps its
        // full name.
        store.setString("flutter.locale", "en");
        store.setString("heal:v2.accounts", "1.0.0@2025-01-01T00:00:00.000");
        store.setString("end.", "x");
        EXPECT_EQ(store.getString("flutter.locale"), QStringLiteral("en"));  // whole key during the run
    }
    LocalShared store(dir.file("store.bl"));
    store.load();
    EXPECT_FALSE(store.contains("flutter.locale"));
    EXPECT_EQ(store.getString("locale"), QStringLiteral("en"));
    EXPECT_EQ(store.getString("heal:v2.accounts"), QStringLiteral("1.0.0@2025-01-01T00:00:00.000"));
    EXPECT_EQ(store.getString(""), QStringLiteral("x"));
}

TEST(FoundationLocalShared, LaterDuplicateAfterShorteningWins) {
    TempAppSupport dir;
    // Both keys end up as locale, so the value further down the file replaces the first.
    writeAll(dir.file("store.bl"), b64url(R"({"locale":"ar","x.locale":"tr"})"));
    LocalShared store(dir.file("store.bl"));
    store.load();
    EXPECT_EQ(store.getString("locale"), QStringLiteral("tr"));
}

TEST(FoundationLocalShared, DiscardedContentIsLogged) {
    TempAppSupport dir;
    writeAll(dir.file("store.bl"), "not base64 at all!");
    LocalShared store(dir.file("store.bl"));
    store.load();
    EXPECT_TRUE(readAll(dir.file("app_log.txt")).contains("[localShared.load] store.bl could not be read"));
}

TEST(FoundationLocalShared, WriteFailureIsReportedAndValueKept) {
    TempAppSupport dir;
    // The folder does not exist, so the write fails. The setter returns false, yet the value stays
    // readable for the rest of the run.
    LocalShared store(dir.file("missing-folder/store.bl"));
    EXPECT_FALSE(store.setString("locale", "en"));
    EXPECT_EQ(store.getString("locale"), QStringLiteral("en"));
}

TEST(FoundationEncryptData, CodecRoundTripsAndRejectsBadInput) {
    korvi::EncryptData enc;
    // The same text an empty store has on file, so changing the codec would change the file
    // format.
    EXPECT_EQ(enc.encryptAES("{}"), QStringLiteral("e30="));
    const QString arabic = QStringLiteral("{\"name\":\"قطعة\"}");
    // Text beyond ASCII must come back unchanged.
    EXPECT_EQ(enc.decryptAES(enc.encryptAES(arabic)), arabic);
    // These characters are outside the Base64 alphabet: bad input gives no value rather than an
    // empty text.
    EXPECT_FALSE(enc.decryptAES("*&^").has_value());
}
