/*
 * Exercises the states behind the dialogs that pick units, add-ons, catalog items and fees. Unit
 * and add-on choices work on items built in memory, while searches and fees read the fixture's
 * store. A search text enters through onSearchChanged, waits for a pause or is forced by
 * performSearch, and goes to a runner whose answer fills shown() and cards(). Several tests
 * replace the runner to answer at once, late, out of order or with a failure.
 */
#include "korvi_pos/screens/sell/dialogs/catalog_pick_states.h"
#include "tests/sales/sale_road_fixture.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace korvi::test {
namespace {

// The search tests also use these items as ready-made answers, where only the name is looked at.
Item named(const QString& id, const QString& name, std::optional<double> price = 1) {
    Item i;
    i.id = id;
    i.name = name;
    i.type = QStringLiteral("add");
    i.price = price;
    return i;
}

// Keeps the order of the items, so comparing the names checks the sorting as well.
QStringList namesOf(const std::vector<Item>& items) {
    QStringList names;
    for (const Item& i : items) names << i.name;
    return names;
}

TEST(UnitSelectionStateTest, OpensOnTheFirstUnitAndConfirmsTheTappedOne) {
    Item item;
    item.units.resize(3);
    for (int i = 0; i < 3; ++i) item.units[size_t(i)].id = QStringLiteral("u%1").arg(i);
    UnitSelectionState s(item);
    // Nothing has been tapped yet: the first unit is already chosen and can be confirmed.
    EXPECT_EQ(s.confirm()->id, QStringLiteral("u0"));
    s.select(1);
    EXPECT_EQ(s.confirm()->id, QStringLiteral("u1"));
    // Index 7 lies outside the three units, so the tap is ignored and the earlier choice stays.
    s.select(7);
    EXPECT_EQ(s.confirm()->id, QStringLiteral("u1"));
    // An item without units has nothing to preselect, so confirm() gives an empty result.
    UnitSelectionState none{Item{}};
    EXPECT_FALSE(none.canConfirm());
    EXPECT_FALSE(none.confirm());
}

TEST(AddsSheetStateTest, FiltersWithoutCaseAndSortsByCharacterCode) {
    SellItem line;
    // The extras already on the line start out selected.
    line.extras = {QStringLiteral("b")};
    AddsSheetState s(line, {named("c", "extra cheese"), named("a", "Cheese"), named("b", "Bacon"), named("d", "Olives")});
    // Capitals come before small letters in character code, so "extra cheese" lands after
    // "Olives".
    EXPECT_EQ(namesOf(s.shown()), (QStringList{"Bacon", "Cheese", "Olives", "extra cheese"}));
    s.setQuery(QStringLiteral("CHEE"));
    EXPECT_EQ(namesOf(s.shown()), (QStringList{"Cheese", "extra cheese"}));
    // toggle returns whether the id is selected afterwards. "b" was selected through the line, so
    // it goes off, even though the query hides it at this point; "a" goes on.
    EXPECT_FALSE(s.toggle(QStringLiteral("b")));
    EXPECT_TRUE(s.toggle(QStringLiteral("a")));
    EXPECT_EQ(s.selectedIds(), QStringList{QStringLiteral("a")});
}

class CatalogSearchStateTest : public SaleRoadFixture {
protected:
    // Passes zero stock and an empty unit list, for tests where only the name, type or category
    // counts.
    void add(const QString& id, const QString& name, const QString& type, const QString& category = {}) {
        addItem(id, name, 0, {}, type, category);
    }
};

TEST_F(CatalogSearchStateTest, PreloadedListsAreTheNewestGoodsAndTheFirstServicesByName) {
    // The ids are padded to two digits, g00 to g11. With twelve goods and room for ten, g11 comes
    // first and the two oldest, g00 and g01, fall out.
    for (int i = 0; i < 12; ++i) add(QStringLiteral("g%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("Good %1").arg(i), "item");
    // The names run backwards from Q to A, so the order of insertion cannot pass for the order by
    // name. Fifteen of the seventeen end at O.
    for (int i = 0; i < 17; ++i) add(QStringLiteral("s%1").arg(i), QStringLiteral("Service %1").arg(char('Q' - i)), "service");
    CatalogSearchState goods(CatalogSearchState::Kind::Item, *items);
    goods.loadPreloaded();
    ASSERT_EQ(goods.preloaded().size(), 10u);
    EXPECT_EQ(goods.preloaded().front().id, QStringLiteral("g11"));
    EXPECT_EQ(goods.preloaded().back().id, QStringLiteral("g02"));
    CatalogSearchState services(CatalogSearchState::Kind::Service, *items);
    services.loadPreloaded();
    ASSERT_EQ(services.preloaded().size(), 15u);
    EXPECT_EQ(services.preloaded().front().name, QStringLiteral("Service A"));
    EXPECT_EQ(services.preloaded().back().name, QStringLiteral("Service O"));
}

TEST_F(CatalogSearchStateTest, AQueryWaitsForAPauseAndMatchesNameOrCategory) {
    add("s1", "Wash", "service", "Cleaning");
    add("s2", "Iron", "service", "Laundry");
    // A good whose name also contains "w": the count of 2 below shows that it stays out of the
    // services.
    add("i1", "Wash powder", "item");
    CatalogSearchState s(CatalogSearchState::Kind::Service, *items);
    s.loadPreloaded();
    // The text is cleared within the pause, so the waiting search for "w" must be given up and the
    // preloaded services stay.
    s.onSearchChanged(QStringLiteral("w"));
    s.onSearchChanged(QString());
    // qWait runs the event loop, which the pause timer needs in order to fire; the extra 100 ms
    // leave it some margin.
    QTest::qWait(CatalogSearchState::kDebounceMs + 100);
    EXPECT_FALSE(s.searched());
    EXPECT_EQ(s.shown().size(), 2u);

    // Matches the category "Laundry" regardless of case; the name "Iron" has none of it.
    s.onSearchChanged(QStringLiteral("LAUND"));
    EXPECT_FALSE(s.searched());  // not before the pause
    QTest::qWait(CatalogSearchState::kDebounceMs + 100);
    EXPECT_EQ(namesOf(s.shown()), QStringList{QStringLiteral("Iron")});

    // Unlike an emptied field, a text of blanks does not bring the preloaded list back: the last
    // answer stays.
    s.onSearchChanged(QStringLiteral("   "));
    QTest::qWait(CatalogSearchState::kDebounceMs + 100);
    EXPECT_EQ(namesOf(s.shown()), QStringList{QStringLiteral("Iron")});  // spaces search nothing
}

TEST_F(CatalogSearchStateTest, AnOvertakenAnswerIsDropped) {
    CatalogSearchState s(CatalogSearchState::Kind::Item, *items);
    std::vector<std::function<void(std::vector<Item>)>> pending;
    // Stores each callback instead of answering, so the test decides when and in what order the
    // answers arrive.
    s.setRunner([&](QString, auto done, auto) { pending.push_back(done); });
    s.onSearchChanged(QStringLiteral("old"));
    s.performSearch();
    s.onSearchChanged(QStringLiteral("new"));
    s.performSearch();
    ASSERT_EQ(pending.size(), 2u);
    // The second search answers first. The late answer to "old" must then neither replace the list
    // nor set the state loading again.
    pending[1]({named("n", "Newest")});
    pending[0]({named("o", "Older")});
    EXPECT_EQ(namesOf(s.shown()), QStringList{QStringLiteral("Newest")});
    EXPECT_FALSE(s.loading());
}

TEST_F(CatalogSearchStateTest, AFailedSearchEmptiesTheListAndSaysWhy) {
    CatalogSearchState s(CatalogSearchState::Kind::Item, *items);
    QSignalSpy messages(&s, &CatalogSearchState::errorMessage);
    // The failure is reported inside performSearch itself, so the message can be checked right
    // after the call without waiting.
    s.setRunner([](QString, auto, auto failed) { failed(QStringLiteral("disk I/O error")); });
    s.onSearchChanged(QStringLiteral("x"));
    s.performSearch();
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.front().front().toString(), QStringLiteral("Search failed: disk I/O error"));
    EXPECT_TRUE(s.shown().empty());
    EXPECT_FALSE(s.loading());
}

TEST_F(CatalogSearchStateTest, CardsShowTheFirstUnitsPriceTheOtherUnitsAndTheStock) {
    // The first of the three units gives the card its price, the other two become "+2 more units".
    addItem("g1", "Coca Cola", 12.5, {{"g1-can", 1}, {"g1-pack", 6}, {"g1-box", 24}});
    addItem("g2", "Cola light", 3);
    add("g3", "Water", "item", "Cola drinks");
    CatalogSearchState s(CatalogSearchState::Kind::Item, *items);
    // Answers at once from the store through the state's own query, so no waiting is needed. The
    // state is captured by reference, which holds because it outlives the runner's calls.
    s.setRunner([&s](QString trimmed, auto done, auto) { done(s.query(trimmed)); });
    s.onSearchChanged(QStringLiteral("co"));
    s.performSearch();
    const QVariantList cards = s.cards();
    ASSERT_EQ(cards.size(), 3);  // oldest first; the category name matched "Water"
    const QVariantMap first = cards[0].toMap();
    EXPECT_EQ(first.value("stockText").toString(), QStringLiteral("Stock: 12.50"));
    EXPECT_EQ(first.value("moreUnitsText").toString(), QStringLiteral("+2 more units"));
    // "co" occurs twice in "Coca Cola", and each occurrence gets its own highlight.
    EXPECT_EQ(first.value("nameHtml").toString().count(QStringLiteral("<span")), 2);
    EXPECT_EQ(cards[1].toMap().value("moreUnitsText").toString(), QString());
    EXPECT_FALSE(cards[1].toMap().value("priceText").toString().isEmpty());
    // This card was found by its category, so its name carries no highlight.
    EXPECT_EQ(cards[2].toMap().value("nameHtml").toString(), QStringLiteral("Water"));
    // The index counts the cards shown: with three of them 2 is the last, and 3 is refused.
    ASSERT_TRUE(s.select(2));
    EXPECT_EQ(s.selected()->id, QStringLiteral("g3"));
    EXPECT_FALSE(s.select(3));
}

// The register matches names and categories only; the purchase entry also finds goods by any of
// their units' barcodes, and prices its cards at what the first unit costs to buy.
TEST_F(CatalogSearchStateTest, ThePurchaseSearchFindsGoodsByAUnitsBarcode) {
    // Each unit has its own barcode and purchase cost: 1.15 for the bottle, 12.65 for the pack.
    addItem("water", "Water", 0, {{"water-bottle", 1, "6281000000011", 1.15}, {"water-pack", 12, "6281000000028", 12.65}});
    addItem("juice", "Juice 6281000000011", 0);  // a name holding the digits is found as before
    add("svc", "Delivery", "service");
    // Gives the first unit a sale price different from its cost of 1.15, so that the cards below
    // show which of the two was used.
    db().execute("UPDATE item_units SET price = 2 WHERE id = 'water-bottle'");
    struct Case {
        CatalogSearchState::Kind kind;
        const char* typed;
        QStringList found;
    };
    // The same digits give different results by kind: the purchase search finds "water" by the
    // pack's barcode, the register's search finds nothing for it.
    for (const Case& c : {Case{CatalogSearchState::Kind::PurchaseItem, "6281000000028", {"water"}},
                          Case{CatalogSearchState::Kind::PurchaseItem, "6281000000011", {"juice", "water"}},
                          Case{CatalogSearchState::Kind::PurchaseItem, "628100000002", {}},  // a barcode matches whole
                          Case{CatalogSearchState::Kind::PurchaseItem, "wat", {"water"}},
                          Case{CatalogSearchState::Kind::Item, "6281000000028", {}},
                          Case{CatalogSearchState::Kind::Item, "6281000000011", {"juice"}}}) {
        CatalogSearchState s(c.kind, *items);
        QStringList ids;
        for (const Item& item : s.query(QString::fromLatin1(c.typed))) ids << item.id.value_or(QString());
        EXPECT_EQ(ids, c.found) << c.typed;
    }
    CatalogSearchState purchase(CatalogSearchState::Kind::PurchaseItem, *items);
    EXPECT_FALSE(purchase.isServices());
    purchase.setRunner([&purchase](QString trimmed, auto done, auto) { done(purchase.query(trimmed)); });
    // The blanks around the code must be gone before the query runs, since a barcode only matches
    // whole.
    purchase.onSearchChanged(QStringLiteral(" 6281000000028 "));
    purchase.performSearch();
    ASSERT_EQ(purchase.cards().size(), 1);
    // The pack's barcode was typed, yet the card shows the first unit's cost of 1.15, not the
    // pack's 12.65.
    EXPECT_EQ(purchase.cards()[0].toMap().value("priceText").toString(), QStringLiteral("1.15"));
    CatalogSearchState sale(CatalogSearchState::Kind::Item, *items);
    sale.setRunner([&sale](QString trimmed, auto done, auto) { done(sale.query(trimmed)); });
    sale.onSearchChanged(QStringLiteral("Water"));
    sale.performSearch();
    ASSERT_EQ(sale.cards().size(), 1);
    // For a sale the same item shows the 2.00 set above.
    EXPECT_EQ(sale.cards()[0].toMap().value("priceText").toString(), QStringLiteral("2.00"));
}

TEST_F(CatalogSearchStateTest, TheFeesSheetReturnsThePickedActiveDefinitionsInLoadedOrder) {
    seedChart();
    std::vector<QString> ids;
    for (const char* name : {"Service", "Delivery", "Packing"}) {
        FeeDefinition f;
        f.name = QString::fromLatin1(name);
        f.fixedAmount = 1;
        ids.push_back(fees->createFee(f).value().id.value());
    }
    FeeDefinition gone;
    gone.id = QStringLiteral("retired");
    FeeDefinition delivery;
    delivery.id = ids[1];
    // Opened with three earlier picks: one that exists, one whose id is not in the store and one
    // without an id. The last is not counted, which gives 2.
    FeesSheetState sheet({delivery, gone, FeeDefinition{}});
    EXPECT_TRUE(sheet.confirm().empty()) << "Done before the load returns nothing";
    EXPECT_EQ(sheet.pickedCount(), 2) << "a definition since deactivated still counts";
    // Until this call the sheet knows only the ids picked, not the definitions to return for them.
    sheet.load(*fees);
    EXPECT_FALSE(sheet.loading());
    sheet.toggle(ids[0]);
    QStringList names;
    for (const FeeDefinition& f : sheet.confirm()) names << f.name;
    // Service was created first but comes second, so the order of creation is not what counts.
    // "Delivery" was picked by id alone, so its name comes from the loaded definition, and the
    // retired id drops out because none was loaded for it.
    EXPECT_EQ(names, (QStringList{"Delivery", "Service"}));
}

}  // namespace
}  // namespace korvi::test
