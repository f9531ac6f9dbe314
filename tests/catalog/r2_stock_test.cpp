/*
 * Checks how stock movements, stocktakes with their lines, and price previews are written to rows
 * and, for the first two, to the cloud form and back. Local times stay local in the row but leave
 * for the cloud as UTC, and reading must keep the same instant. Comparing dump() texts pins key
 * order and number format as well as values. Damaged copies of a good record then separate the
 * fields that have a default from those that raise RecordReadError.
 */
#include "korvi_shared/sales/price_preview.h"
#include "korvi_shared/models/record_io.h"
#include "korvi_shared/catalog/stock_movement.h"
#include "korvi_shared/catalog/stocktake.h"
#include "korvi_shared/utils/bson_id.h"

#include <gtest/gtest.h>

using namespace korvi;

namespace {

// The creation time has six fraction digits, so a form that kept only milliseconds would fail the
// round trip. The price is set because one test removes it to show that it is optional.
StockMovement saleMovement() {
    StockMovement s;
    s.id = QStringLiteral("mv1");
    s.itemUnit = QStringLiteral("item1");
    s.type = QStringLiteral("OUT");
    s.quantity = 12;
    s.priceAtTransaction = 2.5;
    s.reference = QStringLiteral("Sale 000000001");
    s.notes = QStringLiteral("Sale to Walk-in customer (Box)");
    s.user = QStringLiteral("u1");
    s.createdAt = DateTime::fromCivil(2025, 6, 1, 14, 5, 9, 120457);
    s.lastModified = DateTime::fromCivil(2025, 6, 1, 14, 5, 10);
    return s;
}

// Accepts a difference below 60,000,000 microseconds, one minute either way, so a slow run does
// not fail the tests that expect the current time.
bool closeToNow(const DateTime& d) { return std::llabs(d.epochMicros() - DateTime::now().epochMicros()) < 60'000'000LL; }

}  // namespace

TEST(RecordsR2StockMovement, RowReading) {
    const Json row = saleMovement().toMap();
    EXPECT_EQ(row["createdAt"], "2025-06-01T14:05:09.120457");
    // The texts are compared because == on JSON treats 2 and 2.0 as equal and would miss a change
    // of number format.
    EXPECT_EQ(StockMovement::fromMap(row).toMap().dump(), row.dump());

    // A quantity may arrive as numeric text or as an integer; both become a double.
    const std::vector<std::pair<Json, double>> quantities = {{"2.5", 2.5}, {3, 3.0}};
    for (const auto& [value, expected] : quantities) {
        Json r = row;
        r["quantity"] = value;
        EXPECT_EQ(StockMovement::fromMap(r).quantity, expected);
    }
    Json noPrice = row;
    // Null is a legal price and reads as unset, while text such as "cheap" is refused in the list
    // below.
    noPrice["priceAtTransaction"] = nullptr;
    EXPECT_FALSE(StockMovement::fromMap(noPrice).priceAtTransaction.has_value());

    // A null here is a mark for the loop to erase the key, not a value to write. So quantity,
    // createdAt, itemUnit and type are required.
    const std::vector<std::pair<const char*, Json>> bad = {
        {"quantity", nullptr}, {"quantity", "many"}, {"createdAt", nullptr}, {"itemUnit", nullptr},
        {"user", 1}, {"priceAtTransaction", "cheap"}, {"lastModified", "then"}, {"type", nullptr},
    };
    for (const auto& [key, value] : bad) {
        Json r = row;
        if (value.is_null()) r.erase(key);
        else r[key] = value;
        EXPECT_THROW(StockMovement::fromMap(r), RecordReadError) << key;
    }
}

TEST(RecordsR2StockMovement, CloudFormNamesTheItemAndSendsUtc) {
    const StockMovement s = saleMovement();
    const Json cloud = s.toServerUpdate();
    // The value kept in itemUnit is an item id, and the cloud form sends it under the name item.
    EXPECT_EQ(cloud["item"], "item1");
    EXPECT_FALSE(cloud.contains("itemUnit"));
    EXPECT_FALSE(cloud.contains("syncStatus"));
    EXPECT_EQ(cloud["_id"], "mv1");
    const QString createdAt = qstr(cloud["createdAt"]);
    EXPECT_TRUE(createdAt.endsWith('Z'));
    // One side is UTC and the other local, so this compares the instant and not the text.
    EXPECT_EQ(*DateTime::parse(createdAt), s.createdAt);
    EXPECT_EQ(s.toMap()["createdAt"], "2025-06-01T14:05:09.120457");  // the row stays local

    // The recovery download normalises a cloud movement and reads it as a row.
    Json normalised = normaliseServerMap(cloud);
    // fromMap requires itemUnit, which the cloud form lacks, so the caller must copy it over
    // before reading.
    normalised["itemUnit"] = normalised["item"];
    const StockMovement back = StockMovement::fromMap(normalised);
    EXPECT_EQ(back.itemUnit, "item1");
    EXPECT_EQ(back.syncStatus, 1);
    EXPECT_EQ(back.createdAt, s.createdAt);
    // The time stays in UTC after reading, which is why writing the cloud form again gives exactly
    // the same text.
    EXPECT_TRUE(back.createdAt.isUtc());
    EXPECT_EQ(back.toServerUpdate().dump(), cloud.dump());
}

TEST(RecordsR2Stocktake, DefaultsAndStatus) {
    // Two untouched sheets show that the reference is generated for each object and not shared.
    Stocktake a;
    Stocktake b;
    EXPECT_TRUE(BsonId::isWellFormed(a.reference));
    EXPECT_NE(a.reference, b.reference);
    // The id is still unset, so toMap() makes one up, and it must not reuse the reference.
    EXPECT_NE(qstr(a.toMap()["id"]), a.reference);
    EXPECT_TRUE(a.isDraft());
    // Only the exact text "draft" counts; a capital letter or an empty status makes the sheet no
    // draft.
    for (const char* status : {"posted", "Draft", ""}) {
        a.status = QString::fromLatin1(status);
        EXPECT_FALSE(a.isDraft()) << status;
    }

    // A stocktake has no required field in its row: an empty object gives a draft with a new
    // 24-character reference and the current time.
    const Stocktake fromEmptyRow = Stocktake::fromMap(Json::object());
    EXPECT_EQ(fromEmptyRow.status, "draft");
    EXPECT_EQ(fromEmptyRow.user, "");
    EXPECT_EQ(fromEmptyRow.reference.size(), 24);
    EXPECT_TRUE(closeToNow(fromEmptyRow.createdAt));
    EXPECT_FALSE(fromEmptyRow.postedAt.has_value());
}

TEST(RecordsR2Stocktake, RowAndCloudForms) {
    Stocktake s;
    s.id = QStringLiteral("st1");
    s.reference = QStringLiteral("ref1");
    s.status = QStringLiteral("posted");
    s.user = QStringLiteral("u1");
    s.userName = QStringLiteral("Mona");
    s.createdAt = DateTime::fromCivil(2025, 1, 5, 9, 0);
    s.postedAt = DateTime::fromCivil(2025, 1, 5, 18, 0);
    s.journalEntryId = QStringLiteral("je1");
    StocktakeLine line;
    line.id = QStringLiteral("l1");
    line.stocktakeId = QStringLiteral("st1");
    line.itemId = QStringLiteral("item1");
    line.itemName = QStringLiteral("Tea");
    line.systemQtyAtCount = 10;
    // Zero is a real count. Testing with it catches code that treats 0 as "not counted".
    line.countedQty = 0;
    line.lastModified = DateTime::fromCivil(2025, 1, 5, 10, 0);
    s.lines = {line};

    const Json row = s.toMap();
    EXPECT_EQ(row.size(), 11u);
    // The row has no lines of its own, so they are passed in beside it.
    const Stocktake fromRow = Stocktake::fromMap(row, {line});
    EXPECT_EQ(fromRow.toMap().dump(), row.dump());
    EXPECT_EQ(fromRow.lines.size(), 1u);

    const Json cloud = s.toServerCreate();
    EXPECT_TRUE(qstr(cloud["createdAt"]).endsWith('Z'));
    EXPECT_TRUE(qstr(cloud["postedAt"]).endsWith('Z'));
    EXPECT_TRUE(qstr(cloud["lastModified"]).endsWith('Z'));
    ASSERT_EQ(cloud["lines"].size(), 1u);
    const Json& sub = cloud["lines"][0];
    // The parent id is left out because the line sits inside its parent; reading puts it back from
    // there.
    EXPECT_FALSE(sub.contains("stocktakeId"));
    EXPECT_FALSE(sub.contains("lastModified"));
    EXPECT_EQ(sub["countedQty"], 0.0);

    const Stocktake back = Stocktake::fromServer(cloud);
    EXPECT_EQ(back.id, "st1");
    EXPECT_EQ(back.syncStatus, 1);
    EXPECT_TRUE(back.postedAt->isUtc());
    EXPECT_TRUE(qstr(back.toMap()["createdAt"]).endsWith('Z'));  // UTC stays UTC in the row
    ASSERT_EQ(back.lines.size(), 1u);
    EXPECT_EQ(back.lines[0].countedQty, 0.0);  // a count of zero, not "uncounted"

    Json open = cloud;
    open["postedAt"] = nullptr;
    // Numeric ids are turned into text, and the line must receive the converted "42" as its parent
    // id.
    open["_id"] = 42;
    open["journalEntryId"] = 7;
    const Stocktake openBack = Stocktake::fromServer(open);
    EXPECT_FALSE(openBack.postedAt.has_value());
    EXPECT_EQ(openBack.id, "42");
    EXPECT_EQ(openBack.journalEntryId, "7");
    EXPECT_EQ(openBack.lines[0].stocktakeId, "42");

    for (const auto& [key, value] : std::vector<std::pair<const char*, Json>>{
             {"createdAt", "not a date"}, {"note", 3}, {"lines", Json::array({1})}}) {
        Json bad = cloud;
        bad[key] = value;
        EXPECT_THROW(Stocktake::fromServer(bad), RecordReadError) << key;
    }
    Json badRow = row;
    badRow["userName"] = 5;
    EXPECT_THROW(Stocktake::fromMap(badRow), RecordReadError);
}

TEST(RecordsR2StocktakeLine, NestedLineTakesItsParentAndReadingTime) {
    // The line names another parent and an old change time; both must lose to the parent passed in
    // and the time of reading.
    const Json sub = {{"_id", "l9"}, {"stocktakeId", "other"}, {"itemId", "i1"}, {"unitId", 5},
                      {"systemQtyAtCount", 3}, {"lastModified", "2020-01-01T00:00:00.000"}};
    const StocktakeLine l = StocktakeLine::fromServerSubdoc(sub, QStringLiteral("st1"));
    EXPECT_EQ(l.stocktakeId, "st1");
    EXPECT_EQ(l.unitId, "5");
    // A missing count stays unset, while a missing cost becomes 0.
    EXPECT_FALSE(l.countedQty.has_value());
    EXPECT_EQ(l.unitCost, 0.0);
    EXPECT_EQ(l.syncStatus, 1);
    EXPECT_TRUE(closeToNow(l.lastModified));

    // The first two maps each lack one of the two required ids. The other two have both, but give
    // a quantity as text, which lines refuse although movements accept it.
    const std::vector<Json> bad = {
        {{"itemId", "i"}},
        {{"stocktakeId", "s"}},
        {{"stocktakeId", "s"}, {"itemId", "i"}, {"countedQty", "3"}},
        {{"stocktakeId", "s"}, {"itemId", "i"}, {"systemQtyAtCount", "3"}},
    };
    for (const Json& m : bad) EXPECT_THROW(StocktakeLine::fromMap(m), RecordReadError) << m.dump();
    const StocktakeLine minimal = StocktakeLine::fromMap({{"stocktakeId", "s"}, {"itemId", "i"}});
    EXPECT_EQ(minimal.itemName, "");
    EXPECT_FALSE(minimal.countedQty.has_value());
}

TEST(RecordsR2PricePreview, RowForms) {
    PricePreview p;
    p.previewNo = QStringLiteral("PV-20250601-0001");
    p.user = QStringLiteral("u1");
    p.userName = QStringLiteral("Mona");
    p.tax = 1.5;
    p.total = 11.5;
    p.createdAt = DateTime::fromCivil(2025, 6, 1, 12, 0);
    const Json row = p.toMap();
    EXPECT_EQ(row.size(), 12u);
    EXPECT_TRUE(row["customer"].is_null());
    EXPECT_TRUE(row["notes"].is_null());
    EXPECT_EQ(PricePreview::fromMap(row).toMap().dump(), row.dump());

    for (const auto& [key, value] : std::vector<std::pair<const char*, Json>>{
             {"tax", nullptr}, {"total", "lots"}, {"createdAt", nullptr}, {"previewNo", nullptr}, {"notes", 1}}) {
        Json bad = row;
        bad[key] = value;
        EXPECT_THROW(PricePreview::fromMap(bad), RecordReadError) << key;
    }

    PricePreviewItem line;
    // The preview's own id was never set; toMap() generated the one in the row, so the line must
    // take it from there to point at the same preview.
    line.previewId = qstr(row["id"]);
    line.item = QStringLiteral("i1");
    line.name = QStringLiteral("Tea");
    line.unit = QStringLiteral("u");
    line.unitName = QStringLiteral("Box");
    line.qty = 2;
    line.taxPerc = 15;
    Json lineRow = line.toMap();
    EXPECT_EQ(lineRow.size(), 11u);
    // Text is converted for the quantity, but a missing quantity has no default and raises an
    // error.
    lineRow["qty"] = "2";
    EXPECT_EQ(PricePreviewItem::fromMap(lineRow).qty, 2.0);
    lineRow.erase("qty");
    EXPECT_THROW(PricePreviewItem::fromMap(lineRow), RecordReadError);
}
