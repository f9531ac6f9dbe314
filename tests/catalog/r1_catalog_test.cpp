/*
 * Checks the field layout and reading rules of items, item units, units and categories in their
 * stored and cloud forms, and of items in the export form. The tests build a sample record, turn
 * it into JSON, compare the keys in order, and read it back to see that a second write gives the
 * same JSON. Changed copies of that JSON then show which wrong or missing values are forgiven and
 * which raise RecordReadError. The rules differ from one record type to the next, so a rule proved
 * for one must not be assumed for another.
 */
#include "korvi_shared/catalog/category.h"
#include "korvi_shared/catalog/item.h"
#include "korvi_shared/models/record_io.h"
#include "korvi_shared/catalog/unit.h"
#include "tests/models/r1_locale_scope.h"

#include <gtest/gtest.h>

using namespace korvi;
using korvi::test::r1Keys;

namespace {

// A null id leaves the optional id unset. The unit id and the factor of 1 are starting values that
// tests overwrite where they need something else.
ItemUnit unitRow(const char* id, const char* unitId) {
    ItemUnit u;
    if (id) u.id = QString::fromLatin1(id);
    u.unitId = QString::fromLatin1(unitId);
    u.item = QStringLiteral("item1");
    u.name = QStringLiteral("حبة");
    u.serialNo = QStringLiteral("6281234567890");
    u.qty = 1;
    u.price = 11.5;
    u.purchasePrice = 7;
    u.lastModified = DateTime::fromCivil(2025, 6, 1, 12, 0, 0);
    return u;
}

// The stored unit is the id of the first unit row, and the second row has a factor of 12 so that a
// mixed-up order shows. The price is left unset, which the row test relies on.
Item item() {
    Item it;
    it.id = QStringLiteral("item1");
    it.name = QStringLiteral("قهوة");
    it.nameEn = QStringLiteral("Coffee");
    it.unit = QStringLiteral("iu1");
    it.taxPerc = 15;
    it.qty = 20;
    it.category = QStringLiteral("cat1");
    it.categoryName = QStringLiteral("مشروبات");
    it.qtyReminderEnabled = true;
    it.lastModified = DateTime::fromCivil(2025, 6, 1, 12, 0, 0);
    it.units = {unitRow("iu1", "pc"), unitRow("iu2", "box")};
    it.units[1].qty = 12;
    return it;
}

}  // namespace

TEST(RecordsR1Item, RowAndCloudForms) {
    // The same item goes through both forms: the row has no units but has syncStatus, while the
    // cloud form has units and no syncStatus.
    const Item it = item();
    const Json row = it.toMap();
    EXPECT_EQ(r1Keys(row), (std::vector<std::string>{"id", "name", "nameEn", "image", "type", "unit", "taxPerc", "qty",
                                                     "price", "category", "categoryName", "lowStockThreshold",
                                                     "qtyReminderEnabled", "expiryReminderEnabled", "reorderIndex",
                                                     "isProductionItem", "syncStatus", "lastModified"}));
    // An unset price keeps its key and is written as null, so the key list does not depend on the
    // values.
    EXPECT_TRUE(row["price"].is_null());
    // Rows hold flags as the numbers 1 and 0. JSON comparison keeps booleans and numbers apart, so
    // a written true would fail here.
    EXPECT_EQ(row["qtyReminderEnabled"], 1);
    const Item back = Item::fromMap(row);
    EXPECT_TRUE(back.units.empty());
    EXPECT_EQ(back.unit, QStringLiteral("iu1")) << "without units the stored unit stands";
    EXPECT_EQ(back.toMap(), row);

    const Json cloud = it.toServerCreate();
    EXPECT_EQ(r1Keys(cloud), (std::vector<std::string>{"_id", "name", "nameEn", "image", "type", "unit", "taxPerc",
                                                       "price", "qty", "category", "units", "categoryName",
                                                       "lowStockThreshold", "qtyReminderEnabled",
                                                       "expiryReminderEnabled", "reorderIndex", "isProductionItem",
                                                       "lastModified"}));
    // Here the flag must be a real JSON boolean, since the cloud reader of items does not take 1
    // for true.
    EXPECT_EQ(cloud["qtyReminderEnabled"], true);
    EXPECT_EQ(cloud["units"].size(), 2u);
    EXPECT_EQ(cloud["units"][1]["_id"], "iu2");
    EXPECT_EQ(cloud, it.toServerUpdate());

    const Item fromCloud = Item::fromServer(cloud);
    // The cloud form carries no syncStatus; reading it marks the item, and each nested unit, with
    // 1.
    EXPECT_EQ(fromCloud.syncStatus, 1);
    ASSERT_EQ(fromCloud.units.size(), 2u);
    EXPECT_EQ(fromCloud.units[1].syncStatus, 1);
    EXPECT_EQ(fromCloud.units[1].qty, 12.0);
    EXPECT_TRUE(fromCloud.qtyReminderEnabled);
    EXPECT_EQ(fromCloud.toServerCreate(), cloud);
}

TEST(RecordsR1Item, CloudFlagsAreTrueOnlyForJsonTrue) {
    // The null entry stands for a missing key: the loop erases isProductionItem instead of writing
    // null. The number 1 reads as false, although the row form uses 1 for true.
    const Json values[] = {true, 1, false, nullptr};
    const bool expected[] = {true, false, false, false};
    for (size_t i = 0; i < 4; ++i) {
        Json cloud = item().toServerCreate();
        if (values[i].is_null()) cloud.erase("isProductionItem");
        else cloud["isProductionItem"] = values[i];
        EXPECT_EQ(Item::fromServer(cloud).isProductionItem, expected[i]) << values[i].dump();
    }
}

TEST(RecordsR1Item, PrimaryUnitIsResolved) {
    // Each case stores one text in the unit field and names the item-unit id that reading must
    // settle on. The order of the rules matters: an item-unit id match, then a unitId match, then
    // the first unit.
    struct Case {
        const char* stored;
        const char* expected;
    };
    const Case cases[] = {
        {"iu2", "iu2"},    // an item-unit id stands
        {"box", "iu2"},    // the unit of measure points at its item unit
        {"", "iu1"},       // nothing stored: the first unit
        {"gone", "iu1"},   // unknown: the first unit
    };
    for (const Case& c : cases) {
        // The export form is used because it nests the units; a plain row has none, and then the
        // stored text is kept as it is.
        Json m = item().toExport();
        m["unit"] = c.stored;
        EXPECT_EQ(Item::fromMap(m).unit, QString::fromLatin1(c.expected)) << c.stored;
    }
    Json m = item().toExport();
    m["unit"] = "";
    // The empty text now equals the second row's unitId, so the match wins before the fallback to
    // the first unit, which would have given iu1.
    m["units"][1]["unitId"] = "";
    EXPECT_EQ(Item::fromMap(m).unit, QStringLiteral("iu2")) << "the unit whose unitId is empty";
    m["units"] = nullptr;
    EXPECT_EQ(Item::fromMap(m).unit, QString()) << "with no units the empty text stands";
}

TEST(RecordsR1Item, LenientAndFailingReads) {
    const Json base = item().toMap();
    Json m = base;
    // Unreadable numbers are forgiven in these fields: the price becomes unset, the tax becomes 0,
    // and a reorderIndex that is missing or not a number becomes 9999. A numeric lastModified does
    // not raise an error either.
    m["price"] = "abc";
    m["taxPerc"] = "abc";
    m.erase("reorderIndex");
    m["lastModified"] = 42;
    Item it = Item::fromMap(m);
    EXPECT_FALSE(it.price.has_value());
    EXPECT_EQ(it.taxPerc, 0.0);
    EXPECT_EQ(it.reorderIndex, 9999);
    // Numeric text is converted, so "5" gives 5 and "7.25" gives 7.25.
    m["reorderIndex"] = "5";
    m["price"] = "7.25";
    it = Item::fromMap(m);
    EXPECT_EQ(it.reorderIndex, 5);
    EXPECT_EQ(it.price, 7.25);
    m["reorderIndex"] = "abc";
    EXPECT_EQ(Item::fromMap(m).reorderIndex, 9999);
    m.erase("type");
    EXPECT_EQ(Item::fromMap(m).type, QStringLiteral("item"));

    // These fields are strict, even where the value could be converted, such as "5" for the
    // threshold or true for a row flag. The units key appears twice: once as text instead of an
    // array, once as an array whose element is not an object.
    const std::pair<const char*, Json> failing[] = {
        {"lowStockThreshold", "5"}, {"qtyReminderEnabled", true}, {"category", 3},
        {"units", "iu1"},           {"units", Json::array({1})},  {"id", 7},
    };
    for (const auto& [key, value] : failing) {
        Json bad = base;
        bad[key] = value;
        EXPECT_THROW(Item::fromMap(bad), RecordReadError) << key << " " << value.dump();
    }
}

TEST(RecordsR1Item, ExportFormNestsUnitRows) {
    Item it = item();
    // Without an id the second unit shows that exporting makes one up.
    it.units[1].id.reset();
    const Json first = it.toExport();
    std::vector<std::string> keys = r1Keys(it.toMap());
    // Index 16 puts units after isProductionItem and before syncStatus, so the export form is the
    // row form with one key added.
    keys.insert(keys.begin() + 16, "units");
    EXPECT_EQ(r1Keys(first), keys);
    ASSERT_EQ(first["units"].size(), 2u);
    EXPECT_EQ(first["units"][0]["id"], "iu1");
    EXPECT_TRUE(first["units"][1]["id"].is_string());
    EXPECT_EQ(first["units"][0]["isScaleItem"], 0);
    // The made-up id is not stored in the item: a second export gives a different one. Code that
    // needs a stable id must keep the first result.
    EXPECT_NE(first["units"][1]["id"], it.toExport()["units"][1]["id"]);

    const Item back = Item::fromMap(first);
    ASSERT_EQ(back.units.size(), 2u);
    EXPECT_EQ(back.units[0].syncStatus, 0);
    // Once read back, the made-up id belongs to the unit, so exporting again repeats the same
    // JSON.
    EXPECT_EQ(back.toExport(), first);
}

TEST(RecordsR1ItemUnit, FormsAndReadingRules) {
    ItemUnit u = unitRow("iu1", "kg");
    u.isScaleItem = true;
    u.pluCode = QStringLiteral("00042");
    const Json row = u.toMap();
    EXPECT_EQ(r1Keys(row), (std::vector<std::string>{"id", "unitId", "item", "name", "nameEn", "serialNo", "qty",
                                                     "price", "purchasePrice", "minSellPrice", "isScaleItem",
                                                     "pluCode", "syncStatus", "lastModified"}));
    EXPECT_EQ(ItemUnit::fromMap(row).toMap(), row);
    const Json cloud = u.toServerUpdate();
    EXPECT_EQ(r1Keys(cloud), (std::vector<std::string>{"_id", "unitId", "item", "name", "nameEn", "serialNo", "qty",
                                                       "price", "purchasePrice", "minSellPrice", "isScaleItem",
                                                       "pluCode", "lastModified"}));
    EXPECT_EQ(cloud["isScaleItem"], true);
    // An unset id goes to the cloud form as null; unlike the export form, nothing is generated.
    EXPECT_TRUE(ItemUnit{}.toServerUpdate()["_id"].is_null());

    // Item units take both true and 1 as set in the cloud form, where the item flags take only
    // true.
    const std::pair<Json, bool> scale[] = {{true, true}, {1, true}, {false, false}, {0, false}, {nullptr, false}};
    for (const auto& [value, expected] : scale) {
        Json c = cloud;
        c["isScaleItem"] = value;
        EXPECT_EQ(ItemUnit::fromServer(c).isScaleItem, expected) << value.dump();
    }

    Json noQty = row;
    noQty.erase("qty");
    // Unreadable date text is accepted here, while the number 5 in the same field raises an error
    // below.
    noQty["lastModified"] = "garbage";
    EXPECT_EQ(ItemUnit::fromMap(noQty).qty, 0.0) << "a missing factor is 0, not 1";
    for (const auto& [key, value] : {std::pair<const char*, Json>{"pluCode", 42}, {"lastModified", 5},
                                     {"isScaleItem", true}, {"syncStatus", "0"}}) {
        Json bad = row;
        bad[key] = value;
        EXPECT_THROW(ItemUnit::fromMap(bad), RecordReadError) << key;
    }
}

TEST(RecordsR1Catalog, DisplayNames) {
    ItemUnit iu = unitRow("iu1", "pc");
    Unit unit{.name = QStringLiteral("كرتون"), .nameEn = QStringLiteral("Box")};
    // The English name is present but empty, which is a different state from the unset one tested
    // further down. Both must fall back to the main name.
    Category cat{.name = QStringLiteral("مشروبات"), .nameEn = QString(QLatin1String("")), .type = QStringLiteral("sellOnly")};
    iu.nameEn = QStringLiteral("Piece");
    {
        // Each locale object lives in its own block, so the first is gone before the second is
        // made. Urdu shows the main name and Turkish shows the English one.
        korvi::test::R1LocaleScope ur(QStringLiteral("ur"));
        EXPECT_EQ(iu.displayName(), QStringLiteral("حبة"));
        EXPECT_EQ(unit.displayName(), QStringLiteral("كرتون"));
    }
    {
        korvi::test::R1LocaleScope tr(QStringLiteral("tr"));
        EXPECT_EQ(iu.displayName(), QStringLiteral("Piece"));
        EXPECT_EQ(unit.displayName(), QStringLiteral("Box"));
        EXPECT_EQ(cat.displayName(), QStringLiteral("مشروبات"));
        cat.nameEn.reset();
        EXPECT_EQ(cat.displayName(), QStringLiteral("مشروبات"));
    }
}

TEST(RecordsR1Unit, Forms) {
    const Unit u{.id = QStringLiteral("u1"), .name = QStringLiteral("كرتون"), .nameEn = QStringLiteral("Box"),
                 .lastModified = DateTime::fromCivil(2025, 1, 1)};
    const Json row = u.toMap();
    EXPECT_EQ(r1Keys(row), (std::vector<std::string>{"id", "name", "nameEn", "syncStatus", "lastModified"}));
    EXPECT_EQ(Unit::fromMap(row).toMap(), row);
    const Json cloud = u.toServerUpdate();
    EXPECT_EQ(r1Keys(cloud), (std::vector<std::string>{"_id", "name", "nameEn", "lastModified"}));
    EXPECT_EQ(Unit::fromServer(cloud).syncStatus, 1);

    Json m = row;
    m.erase("lastModified");
    // Taken before the read, so a missing lastModified that is filled with the current time cannot
    // be earlier.
    const DateTime before = DateTime::now();
    EXPECT_GE(Unit::fromMap(m).lastModified, before);
    // A unit is stricter than an item unit: date text that cannot be read raises an error instead
    // of being accepted.
    for (const auto& [key, value] : {std::pair<const char*, Json>{"lastModified", "not a date"}, {"name", nullptr},
                                     {"nameEn", 1}, {"syncStatus", "1"}}) {
        Json bad = row;
        bad[key] = value;
        EXPECT_THROW(Unit::fromMap(bad), RecordReadError) << key;
    }
}

TEST(RecordsR1Category, Forms) {
    const Category c{.id = QStringLiteral("c1"), .name = QStringLiteral("مشروبات"), .type = QStringLiteral("sellOnly"),
                     .image = QStringLiteral("/pics/c1.png"), .globalDiscountEnabled = true,
                     .lastModified = DateTime::fromCivil(2025, 1, 1)};
    const Json row = c.toMap();
    EXPECT_EQ(r1Keys(row), (std::vector<std::string>{"id", "name", "nameEn", "type", "image", "globalDiscountEnabled",
                                                     "reorderIndex", "syncStatus", "lastModified"}));
    EXPECT_EQ(row["globalDiscountEnabled"], 1);
    EXPECT_EQ(Category::fromMap(row).toMap(), row);

    // Only the number 1 sets the flag in a row; 2 reads as false, not as "non-zero".
    const std::pair<Json, bool> flags[] = {{1, true}, {2, false}, {0, false}, {nullptr, false}};
    for (const auto& [value, expected] : flags) {
        Json m = row;
        m["globalDiscountEnabled"] = value;
        EXPECT_EQ(Category::fromMap(m).globalDiscountEnabled, expected) << value.dump();
    }
    Json m = row;
    m.erase("reorderIndex");
    EXPECT_EQ(Category::fromMap(m).reorderIndex, 9999);
    // Text is refused here, although an item reads "5" in its reorderIndex as 5.
    m["reorderIndex"] = "3";
    EXPECT_THROW(Category::fromMap(m), RecordReadError);

    const Json cloud = c.toServerUpdate();
    EXPECT_EQ(r1Keys(cloud), (std::vector<std::string>{"_id", "name", "nameEn", "type", "image",
                                                       "globalDiscountEnabled", "reorderIndex", "lastModified"}));
    EXPECT_EQ(cloud["globalDiscountEnabled"], true);
    const Category back = Category::fromServer(cloud);
    EXPECT_TRUE(back.globalDiscountEnabled);
    // The cloud form has an image key, yet the path set above does not come back from it.
    EXPECT_FALSE(back.image.has_value());
    EXPECT_EQ(back.syncStatus, 1);
    Json untyped = cloud;
    untyped.erase("type");
    EXPECT_EQ(Category::fromServer(untyped).type, QStringLiteral("sellAndPurchase"));
    // The number 1 raises an error here, while the item reader turns it into false and the
    // item-unit reader into true.
    untyped["globalDiscountEnabled"] = 1;
    EXPECT_THROW(Category::fromServer(untyped), RecordReadError);
}
