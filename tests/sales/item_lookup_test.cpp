/*
 * Checks how items are found at the till: by ranked text search, barcode, scale code, id, filter
 * and category. Each test adds its own few items and compares the order or the units that come
 * back. Where a case needs a state that addItem does not offer, the test writes it with SQL
 * straight into the tables, and the next lookup has to see it.
 */
#include "tests/sales/sale_road_fixture.h"

namespace korvi::test {
namespace {

class SaleRoadItems : public SaleRoadFixture {
protected:
    QStringList names(const std::vector<Item>& found) {
        QStringList out;
        for (const Item& i : found) out << i.name;
        return out;
    }
};

TEST_F(SaleRoadItems, RankedSearchOrdersByMatchKindThenName) {
    addItem("i1", "Diet Cola", 5);
    addItem("i2", "Cola", 5);
    addItem("i3", "Water", 5, {}, "item", "Cola drinks");  // category only: rank 4
    addItem("i4", "cola", 5, {{"i4-u", 1, "cola"}});     // barcode equals the text: rank 0
    addItem("i5", "Cola Zero", 5, {}, "service");         // services never appear
    addItem("i6", "Colada", 5);

    // After the barcode match come the exact name, the name that starts with the text, the name
    // that contains it, and last the category. Upper and lower case count as equal.
    EXPECT_EQ(names(items->searchItemsRanked("cola", 0)), QStringList({"cola", "Cola", "Colada", "Diet Cola", "Water"}));
    EXPECT_EQ(items->searchItemsCount("cola"), 5);
    // A blank text finds nothing instead of listing every item.
    EXPECT_TRUE(items->searchItemsRanked("   ", 0).empty());
    EXPECT_EQ(items->searchItemsCount(""), 0);
}

TEST_F(SaleRoadItems, DigitsAreABarcodeAndMatchBarcodesOnly) {
    addItem("i1", "123", 1);
    addItem("i2", "Tea", 1, {{"i2-u", 1, "123"}});
    addItem("i3", "Coffee", 1, {{"i3-u", 1, "1234"}});
    // The blanks around the digits are ignored. The item named 123 is left out because digits are
    // not looked up in names, and 1234 because the barcode must match as a whole.
    const auto found = items->searchItemsRanked(" 123 ", 0);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found.front().name, "Tea");
    EXPECT_EQ(found.front().units.size(), 1u);
    EXPECT_EQ(items->searchItemsCount(" 123 "), 1);
}

TEST_F(SaleRoadItems, SecondPageStartsAtTwelveAndCountStaysTheTotal) {
    // The two-digit padding makes the order by name the order by number; without it Pen 10 would
    // come before Pen 2.
    for (int i = 0; i < 15; ++i) addItem(QStringLiteral("p%1").arg(i), QStringLiteral("Pen %1").arg(i, 2, 10, QLatin1Char('0')), 1);
    // The second argument is the number of matches to skip, not a page number: skipping 12 of 15
    // leaves three.
    const auto page2 = items->searchItemsRanked("pen", 12);
    EXPECT_EQ(names(page2), QStringList({"Pen 12", "Pen 13", "Pen 14"}));
    EXPECT_EQ(items->searchItemsCount("pen"), 15);
}

TEST_F(SaleRoadItems, AnUnderscoreInTheTextMatchesOnlyItself) {
    addItem("i1", "AxB", 1);
    addItem("i2", "A_B", 1);
    // In an SQL LIKE pattern an underscore stands for any one character, so unless it is escaped
    // the search would return AxB as well.
    EXPECT_EQ(names(items->searchItemsRanked("A_B", 0)), QStringList({"A_B"}));
}

TEST_F(SaleRoadItems, BarcodeLookupTakesTheFirstStoredUnitAndCarriesOnlyIt) {
    addItem("i1", "First", 1, {{"i1-a", 1, "999"}, {"i1-b", 6, "777"}});
    addItem("i2", "Second", 1, {{"i2-a", 1, "999"}});
    // Both lookups have the same signature and must give the same answer, so one loop runs them
    // through member pointers.
    for (auto lookup : {&ItemHelper::findItem, &ItemHelper::findItemBySerial}) {
        const auto found = ((*items).*lookup)("999");
        ASSERT_TRUE(found);
        EXPECT_EQ(found->name, "First");
        // The item has two units, but only the one with the scanned barcode comes along, so the
        // caller knows which was meant.
        ASSERT_EQ(found->units.size(), 1u);
        EXPECT_EQ(*found->units.front().id, "i1-a");
    }
    EXPECT_FALSE(items->findItem("000"));
}

TEST_F(SaleRoadItems, ScaleLookupNeedsTheScaleFlag) {
    addItem("i1", "Cheese", 1, {{"i1-a", 1}, {"i1-b", 1}});
    db().execute("UPDATE item_units SET pluCode = '42', isScaleItem = 0 WHERE id = 'i1-a'");
    EXPECT_FALSE(items->findItemByPluCode("42"));
    // Now both units carry code 42 and only the second is flagged, so the flag alone decides which
    // one is found.
    db().execute("UPDATE item_units SET pluCode = '42', isScaleItem = 1 WHERE id = 'i1-b'");
    const auto found = items->findItemByPluCode("42");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->first.name, "Cheese");
    EXPECT_EQ(*found->second.id, "i1-b");
    ASSERT_EQ(found->first.units.size(), 1u);
}

TEST_F(SaleRoadItems, PrimaryUnitIsMadeConsistentInMemoryOnly) {
    struct Case {
        const char* storedUnit;
        const char* expected;
    } cases[] = {
        {"i1-b", "i1-b"},      // names a unit: kept
        {"uom-i1-b", "i1-b"},  // names the unit of measure of the second unit
        {"gone", "i1-a"},      // names nothing: the first unit
    };
    addItem("i1", "Box", 1, {{"i1-a", 1}, {"i1-b", 12}});
    for (const Case& c : cases) {
        db().execute("UPDATE items SET unit = ? WHERE id = 'i1'", Json::array({c.storedUnit}));
        // Looking up by id repairs the unit in the returned item only. The next two checks show
        // that the row keeps the stored text and that findItems returns it unrepaired.
        EXPECT_EQ(items->findItemById("i1")->unit, c.expected) << c.storedUnit;
        EXPECT_EQ(qstr(db().queryValue("SELECT unit FROM items WHERE id='i1'")), c.storedUnit);
        EXPECT_EQ(items->findItems().front().unit, c.storedUnit) << "findItems leaves it alone";
    }
}

TEST_F(SaleRoadItems, ListsByFilterCategoryAndAddOnNames) {
    addItem("i1", "Tea", 1);
    addItem("a1", "Milk", 1, {}, "add");
    addItem("a2", "Sugar", 1, {}, "add");
    db().execute("UPDATE items SET category = 'c1' WHERE id IN ('i1','a1')");
    EXPECT_EQ(items->getItemsByCategory("c1").size(), 2u);
    Json filter = Json::object();
    // The key is an SQL condition, and the array holds the values for its placeholders.
    filter["type = ?"] = Json::array({"add"});
    EXPECT_EQ(items->countItems(filter), 2);
    EXPECT_EQ(items->findItems(filter, {.limit = 1, .orderBy = "name DESC"}).front().name, "Sugar");
    const auto addOns = items->addNamesById();
    EXPECT_EQ(addOns.size(), 2);
    EXPECT_EQ(addOns.value("a2"), "Sugar");
    db().execute("DELETE FROM items WHERE type = 'add'");
    // The rows were deleted past the helper, so an empty result shows that the names are not
    // served from an earlier call.
    EXPECT_TRUE(items->addNamesById().isEmpty());
}

}  // namespace
}  // namespace korvi::test
