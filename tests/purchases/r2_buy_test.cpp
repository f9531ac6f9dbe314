/*
 * Pins down how a purchase and its lines are written to and read from database rows and the cloud
 * form, and which name a line shows in each language. One sample purchase with one line feeds the
 * tests, which damage single fields of its JSON and see whether the reader throws or falls back.
 * Rows of the purchase header are read strictly, while the cloud reader forgives bad amounts and
 * dates but not bad ids or lines. Row and cloud forms also differ in where the lines go: a header
 * row leaves them out, the cloud form carries them.
 */
#include "korvi_shared/purchases/buy.h"
#include "korvi_shared/models/record_io.h"
#include "korvi_shared/utils/navigator_key.h"

#include <gtest/gtest.h>

using namespace korvi;

namespace {

BuyItem sampleLine() {
    BuyItem b;
    b.id = QStringLiteral("line1");
    b.item = QStringLiteral("item1");
    b.name = QStringLiteral("حليب");
    b.nameEn = QStringLiteral("Milk");
    b.unit = QStringLiteral("unit1");
    b.unitName = QStringLiteral("كرتون");
    // Set but empty, unlike a missing name; the language test depends on that difference.
    b.unitNameEn = QString();
    b.qty = 4;
    b.price = 10;
    b.tax = 1.5;
    // Differs from the "parent" id used in the row test, so it shows which of the two ids is
    // written.
    b.invoiceId = QStringLiteral("own");
    b.lastModified = DateTime::fromCivil(2025, 2, 3, 10, 0);
    return b;
}

Buy sampleBuy() {
    Buy b;
    b.id = QStringLiteral("buy1");
    b.supplier = QStringLiteral("sup1");
    b.supplierName = QStringLiteral("Supplier");
    b.supplierTaxNo = std::nullopt;
    b.user = QStringLiteral("u1");
    b.userName = QStringLiteral("Mona");
    b.type = QStringLiteral("Cash");
    b.invoiceNo = QStringLiteral("000000012");
    // The amounts agree with the line: 4 at 10 is 40, plus 4 times 1.5 tax is 46.
    b.cash = 46;
    b.tax = 6;
    b.total = 46;
    b.createdAt = DateTime::fromCivil(2025, 2, 3, 10, 0);
    b.items = {sampleLine()};
    return b;
}

// Supplies a user language for as long as the object lives. The destructor detaches it, so the
// language cannot leak into later checks or tests.
struct LocaleScope {
    explicit LocaleScope(QString code) {
        navigatorKey().attach({[code] { return code; }, nullptr});
    }
    ~LocaleScope() { navigatorKey().detach(); }
};

}  // namespace

TEST(RecordsR2Buy, RowRoundTrip) {
    const Buy b = sampleBuy();
    const Json row = b.toMap();
    EXPECT_EQ(row.size(), 18u);
    EXPECT_FALSE(row.contains("items"));
    const Buy back = Buy::fromMap(row);
    // Comparing the dumped text covers every column at once, including those the sample leaves at
    // their defaults.
    EXPECT_EQ(back.toMap().dump(), row.dump());
    EXPECT_TRUE(back.items.empty());
}

TEST(RecordsR2Buy, RowReaderIsStrictCloudReaderIsNot) {
    const Json row = sampleBuy().toMap();
    const std::vector<std::pair<const char*, Json>> cases = {
        {"cash", nullptr}, {"total", "abc"}, {"createdAt", nullptr}, {"createdAt", "never"},
        {"supplier", nullptr}, {"invoiceNo", 12}, {"supplierTaxNo", 5}, {"lastModified", 7},
        {"syncStatus", "0"},
    };
    for (const auto& [key, value] : cases) {
        Json bad = row;
        // A null in the table means the key is removed from the row, not stored as null.
        if (value.is_null()) bad.erase(key);
        else bad[key] = value;
        EXPECT_THROW(Buy::fromMap(bad), RecordReadError) << key;
    }

    Json cloud = sampleBuy().toServerCreate();
    cloud.erase("cash");
    cloud["total"] = "abc";
    cloud["createdAt"] = "never";
    const Buy fromCloud = Buy::fromServer(cloud);
    EXPECT_EQ(fromCloud.cash, 0.0);
    EXPECT_EQ(fromCloud.total, 0.0);
    EXPECT_EQ(fromCloud.syncStatus, 1);
    // An unreadable date becomes the current time, so the check allows a minute for the run
    // instead of an exact value.
    EXPECT_LT(std::llabs(fromCloud.createdAt.epochMicros() - DateTime::now().epochMicros()), 60'000'000LL);

    // Leniency ends at text fields such as these: a number there is refused, not converted.
    for (const char* key : {"_id", "supplierTaxNo"}) {
        Json bad = sampleBuy().toServerCreate();
        bad[key] = 3;
        EXPECT_THROW(Buy::fromServer(bad), RecordReadError) << key;
    }
    Json badLine = sampleBuy().toServerCreate();
    // One line that is not an object makes the whole purchase unreadable; it is not skipped.
    badLine["items"] = Json::array({"not a map"});
    EXPECT_THROW(Buy::fromServer(badLine), RecordReadError);
}

TEST(RecordsR2Buy, CloudFormSendsUtcHeaderAndLocalLines) {
    const Json cloud = sampleBuy().toServerCreate();
    EXPECT_EQ(cloud["_id"], "buy1");
    EXPECT_FALSE(cloud.contains("syncStatus"));
    EXPECT_TRUE(qstr(cloud["createdAt"]).endsWith('Z'));
    EXPECT_EQ(*DateTime::parse(qstr(cloud["createdAt"])), sampleBuy().createdAt);
    ASSERT_EQ(cloud["items"].size(), 1u);
    const Json& line = cloud["items"][0];
    // Line times go out as local time without a zone mark, unlike the header's createdAt, which
    // ends in Z.
    EXPECT_EQ(line["lastModified"], "2025-02-03T10:00:00.000");
    EXPECT_FALSE(line.contains("_id"));
    EXPECT_EQ(line["tax"], 1.5);
    EXPECT_EQ(line["invoiceId"], "own");

    // Read back: UTC stays UTC and goes into the row with its Z.
    const Buy back = Buy::fromServer(cloud);
    EXPECT_TRUE(back.createdAt.isUtc());
    EXPECT_TRUE(qstr(back.toMap()["createdAt"]).endsWith('Z'));
    ASSERT_EQ(back.items.size(), 1u);
    EXPECT_EQ(back.items[0].tax, 1.5 / 4);  // the cloud's line tax is for the whole line
}

TEST(RecordsR2BuyItem, CloudTaxIsDividedByPositiveQuantity) {
    struct Case {
        Json qty, tax;
        double expected;
    };
    // A tax of 6 over 4 units gives 1.5 each, and numeric text works the same. A zero, negative or
    // unreadable quantity leaves the 6 undivided, which also avoids dividing by zero.
    const std::vector<Case> cases = {{4, 6, 1.5}, {0, 6, 6}, {-2, 6, 6}, {"4", "6", 1.5}, {"x", 6, 6}};
    for (const Case& c : cases) {
        const BuyItem b = BuyItem::fromServer({{"_id", "l1"}, {"qty", c.qty}, {"tax", c.tax}});
        EXPECT_DOUBLE_EQ(b.tax, c.expected) << c.qty.dump();
        EXPECT_EQ(b.id, "l1");
        EXPECT_EQ(b.syncStatus, 1);
    }
}

TEST(RecordsR2BuyItem, RowForm) {
    const Json row = sampleLine().toMap(QStringLiteral("parent"));
    EXPECT_EQ(row.size(), 14u);
    // The id passed to toMap wins over the line's own invoiceId.
    EXPECT_EQ(row["invoiceId"], "parent");
    EXPECT_TRUE(row["expiryDate"].is_null());

    struct Case {
        Json expiry;
        std::optional<std::string> expected;
    };
    // Empty, unreadable and null dates all read as no expiry date and do not throw.
    const std::vector<Case> cases = {{"", std::nullopt},
                                     {"soon", std::nullopt},
                                     {nullptr, std::nullopt},
                                     {"2026-01-31T00:00:00.000", "2026-01-31T00:00:00.000"}};
    for (const Case& c : cases) {
        Json r = row;
        r["expiryDate"] = c.expiry;
        const BuyItem b = BuyItem::fromMap(r);
        EXPECT_EQ(b.expiryDate.has_value(), c.expected.has_value()) << c.expiry.dump();
        if (c.expected) {
            EXPECT_EQ(b.expiryDate->toIso(), *c.expected);
        }
    }

    // Line rows are more forgiving than header rows: numeric text is parsed, other text becomes 0,
    // and a number in lastModified is accepted, where the header reader throws.
    Json lenient = row;
    lenient["qty"] = "2.5";
    lenient["price"] = "abc";
    lenient["lastModified"] = 5;
    const BuyItem b = BuyItem::fromMap(lenient);
    EXPECT_EQ(b.qty, 2.5);
    EXPECT_EQ(b.price, 0.0);

    for (const char* key : {"id", "nameEn", "unitNameEn", "syncStatus"}) {
        Json bad = row;
        bad[key] = Json::array();
        EXPECT_THROW(BuyItem::fromMap(bad), RecordReadError) << key;
    }
}

TEST(RecordsR2BuyItem, NamesInTheUserLanguage) {
    const BuyItem b = sampleLine();
    EXPECT_EQ(b.displayName(), QStringLiteral("حليب"));  // no view context
    {
        LocaleScope ar(QStringLiteral("ar"));
        EXPECT_EQ(b.displayName(), QStringLiteral("حليب"));
        EXPECT_EQ(b.unitDisplayName(), QStringLiteral("كرتون"));
    }
    {
        // Urdu stands for any language but Arabic here: the English name is used.
        LocaleScope ur(QStringLiteral("ur"));
        EXPECT_EQ(b.displayName(), QStringLiteral("Milk"));
        EXPECT_EQ(b.unitDisplayName(), QString());  // an empty English name still counts
    }
    BuyItem noEnglish = b;
    // With no English name at all, even an English user gets the main name.
    noEnglish.nameEn = std::nullopt;
    LocaleScope en(QStringLiteral("en"));
    EXPECT_EQ(noEnglish.displayName(), QStringLiteral("حليب"));
}
