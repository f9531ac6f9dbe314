// The register's item picker, quick search and restaurant bar over a real korvi.db: the grid pages
// in display order, drags store positions for the whole category writing only what moved, the
// quick search's lookups and keys, and the order type and table of the active tab.
#include "korvi_pos/screens/sell/item_grid_state.h"
#include "korvi_pos/screens/sell/quick_search_state.h"
#include "korvi_pos/screens/sell/sell_screen_controller.h"
#include "korvi_shared/catalog/item_helper.h"
#include "tests/screens/sell/sell_screen_fixture.h"

#include <QTest>
#include <gtest/gtest.h>

namespace korvi::test {
namespace {

class SellPickerTest : public SellScreenFixture {
protected:
    void SetUp() override {
        SellScreenFixture::SetUp();
        controller = std::make_unique<SellScreenController>(app, tabs, presenter);
    }
    void TearDown() override {
        controller.reset();
        SellScreenFixture::TearDown();
    }
    // `n` items of category `cat` named "<prefix>NNN", stored with display position `index(i)`.
    void fillCategory(const QString& cat, int n, const QString& prefix = QStringLiteral("i"),
                      std::function<int(int)> index = [](int) { return 9999; }) {
        addCategory(cat, false);
        for (int i = 0; i < n; ++i) {
            const QString id = prefix + QString::number(i).rightJustified(3, QLatin1Char('0'));
            pricedItem(id, 10 + i, 15, cat);
            db().execute("UPDATE items SET reorderIndex = ?, syncStatus = 1 WHERE id = ?", Json::array({index(i), id.toStdString()}));
        }
    }
    QStringList orderOf(const QString& cat) {
        QStringList ids;
        for (const QString& id : service->itemHelper->findItemOrder(cat).ids) ids << id;
        return ids;
    }
    qint64 queued(const char* table) {
        return db().queryValue("SELECT COUNT(*) FROM sync_queue WHERE tableName = ?", Json::array({table})).get<qint64>();
    }
    ItemGridState& grid() { return *controller->itemGrid(); }
    QuickSearchState& quick() { return *controller->quickSearch(); }

    std::unique_ptr<SellScreenController> controller;
};

TEST(ItemPickerRules, GridColumnsTilePriceAndDropTarget) {
    for (const auto& [width, columns] : std::vector<std::pair<double, int>>{{300, 3}, {550, 5}, {1200, 10}, {100, 3}, {2000, 10}})
        EXPECT_EQ(ItemGridState::columnsFor(width), columns) << width;
    Item bare;
    EXPECT_EQ(ItemGridState::tilePrice(bare), 0);
    bare.price = 4.5;
    EXPECT_EQ(ItemGridState::tilePrice(bare), 4.5);
    ItemUnit primary;
    primary.id = QStringLiteral("u1");
    primary.price = 7;
    bare.units = {primary};
    bare.unit = QStringLiteral("u1");
    EXPECT_EQ(ItemGridState::tilePrice(bare), 7);
    EXPECT_EQ(SellScreenState::categoryDropTarget(0, 3), 2);
    EXPECT_EQ(SellScreenState::categoryDropTarget(3, 0), 0);
}

TEST_F(SellPickerTest, TheGridPagesTheSelectedCategoryInDisplayOrder) {
    fillCategory(QStringLiteral("drinks"), 130, QStringLiteral("d"), [](int i) { return 200 - i; });
    addCategory(QStringLiteral("empty"), false);
    awaitBlocking(controller->state()->initializeScreen());
    // The first category ("drinks" by name before "empty", both at 9999) is selected at start.
    EXPECT_EQ(grid().categoryId(), QStringLiteral("drinks"));
    ASSERT_EQ(grid().items().size(), size_t(ItemGridState::kPageSize));
    EXPECT_TRUE(grid().hasMore());
    EXPECT_EQ(grid().items().front().id, QStringLiteral("d129"));
    grid().loadMore();
    grid().loadMore();
    EXPECT_EQ(grid().items().size(), 130u);
    EXPECT_FALSE(grid().hasMore());
    EXPECT_EQ(grid().items().back().id, QStringLiteral("d000"));

    controller->selectCategory(1);
    EXPECT_TRUE(grid().empty());
    EXPECT_EQ(controller->categories()[1].toMap()[QStringLiteral("selected")].toBool(), true);

    // A tap on a tile adds its item.
    controller->selectCategory(0);
    controller->tapItem(2);
    QCoreApplication::processEvents();
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines()[0].item, QStringLiteral("d127"));
}

TEST_F(SellPickerTest, ADragStoresTheWholeCategoryOrderWritingOnlyTheRowsThatMoved) {
    fillCategory(QStringLiteral("c"), 100, QStringLiteral("i"), [](int i) { return i; });
    awaitBlocking(controller->state()->initializeScreen());
    controller->selectCategory(0);
    db().execute("DELETE FROM sync_queue");
    ASSERT_EQ(grid().items().size(), 60u);
    // Tile 5 moved 10 places on: positions 5 … 15 change, nothing else is written or queued.
    ASSERT_TRUE(grid().moveItem(5, 15));
    QStringList expected = orderOf(QStringLiteral("c"));
    EXPECT_EQ(expected[15], QStringLiteral("i005"));
    EXPECT_EQ(expected[5], QStringLiteral("i006"));
    EXPECT_EQ(expected[99], QStringLiteral("i099"));
    EXPECT_EQ(grid().items()[15].id, QStringLiteral("i005"));
    EXPECT_EQ(queued("items"), 11);
    EXPECT_EQ(db().queryValue("SELECT COUNT(*) FROM items WHERE syncStatus = 0", Json::array()).get<qint64>(), 11);
    const auto positions = db().query("SELECT reorderIndex FROM items WHERE category = 'c' ORDER BY reorderIndex", Json::array());
    for (size_t i = 0; i < positions.size(); ++i) EXPECT_EQ(positions[i]["reorderIndex"].get<qint64>(), qint64(i));
}

TEST_F(SellPickerTest, AFailedItemOrderStoreReloadsTheStoredOrder) {
    fillCategory(QStringLiteral("c"), 5, QStringLiteral("i"), [](int i) { return i; });
    awaitBlocking(controller->state()->initializeScreen());
    controller->selectCategory(0);
    db().execute("CREATE TRIGGER refuse BEFORE UPDATE OF reorderIndex ON items BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_FALSE(grid().moveItem(0, 3));
    EXPECT_EQ(grid().items()[0].id, QStringLiteral("i000"));
    EXPECT_EQ(grid().items()[3].id, QStringLiteral("i003"));
}

TEST_F(SellPickerTest, ACategoryDraggedFromTheFrontToTheGapAfterTheThirdIsStoredInTheNewOrder) {
    for (const char* id : {"a", "b", "c", "d"}) addCategory(QString::fromLatin1(id), false);
    awaitBlocking(controller->state()->initializeScreen());
    db().execute("DELETE FROM sync_queue");
    ASSERT_TRUE(controller->moveCategory(0, 3));
    const auto rows = db().query("SELECT id, reorderIndex FROM categories ORDER BY reorderIndex", Json::array());
    QStringList ids;
    for (const Json& r : rows) ids << qstr(r["id"]);
    EXPECT_EQ(ids, (QStringList{"b", "c", "a", "d"}));
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i]["reorderIndex"].get<qint64>(), qint64(i));
    EXPECT_EQ(controller->categories()[2].toMap()[QStringLiteral("name")].toString(), QStringLiteral("a"));
    EXPECT_EQ(queued("categories"), 4);

    // The same order again writes nothing; a refused store keeps the bar as it was.
    db().execute("DELETE FROM sync_queue");
    controller->state()->moveCategory(0, 1);
    EXPECT_EQ(queued("categories"), 0);
    db().execute("CREATE TRIGGER refuse BEFORE UPDATE OF reorderIndex ON categories BEGIN SELECT RAISE(ABORT, 'no'); END");
    EXPECT_FALSE(controller->moveCategory(3, 0));
    EXPECT_EQ(controller->categories()[0].toMap()[QStringLiteral("name")].toString(), QStringLiteral("b"));
}

TEST_F(SellPickerTest, QuickSearchAddsCodeHitsAndListsTheFirstEightNames) {
    addCategory(QStringLiteral("c"), false);
    pricedItem(QStringLiteral("scan"), 3, 15, {}, 0, QStringLiteral("6281000000028"));
    pricedItem(QStringLiteral("weighed"), 40, 15, {}, 0, {}, QStringLiteral("00042"));
    // Both a barcode and a scale number: the barcode wins.
    pricedItem(QStringLiteral("both-bar"), 1, 15, {}, 0, QStringLiteral("00077"));
    pricedItem(QStringLiteral("both-plu"), 1, 15, {}, 0, {}, QStringLiteral("00077"));
    for (int i = 19; i >= 0; --i) pricedItem(QStringLiteral("Cola %1").arg(i, 2, 10, QLatin1Char('0')), 2);
    awaitBlocking(controller->state()->initializeScreen());
    int cleared = 0;
    QObject::connect(&quick(), &QuickSearchState::cleared, [&] { ++cleared; });

    // Typing letter by letter runs one search, 220 ms after the last change.
    for (const char* text : {"C", "Co", "Col", "Cola"}) quick().textChanged(QString::fromLatin1(text));
    EXPECT_TRUE(quick().timerPending());
    EXPECT_TRUE(quick().items().empty());
    QTest::qWait(QuickSearchState::kDebounceMs + 80);
    ASSERT_EQ(quick().items().size(), 8u);
    EXPECT_EQ(quick().items().front().name, QStringLiteral("Cola 00"));
    EXPECT_EQ(quick().items().back().name, QStringLiteral("Cola 07"));
    EXPECT_TRUE(quick().overlayOpen());

    // Up from the first is the last; Escape hides the list but Enter still picks the highlighted.
    EXPECT_TRUE(quick().handleKey(Qt::Key_Up, false));
    EXPECT_EQ(quick().highlighted(), 7);
    EXPECT_TRUE(quick().handleKey(Qt::Key_Down, false));
    EXPECT_EQ(quick().highlighted(), 0);
    EXPECT_TRUE(quick().handleKey(Qt::Key_Down, false));
    EXPECT_FALSE(quick().handleKey(Qt::Key_Down, true));
    EXPECT_TRUE(quick().handleKey(Qt::Key_Escape, false));
    EXPECT_FALSE(quick().overlayOpen());
    EXPECT_TRUE(quick().handleKey(Qt::Key_Return, false));
    QCoreApplication::processEvents();
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines()[0].item, QStringLiteral("Cola 01"));
    EXPECT_EQ(cleared, 1);
    EXPECT_TRUE(quick().items().empty());

    // A barcode: added at once, the field emptied; a scale number adds its scale unit.
    quick().textChanged(QStringLiteral("6281000000028"));
    EXPECT_TRUE(quick().handleKey(Qt::Key_Return, false));
    quick().search(QStringLiteral(" 00042 "));
    quick().search(QStringLiteral("00077"));
    QCoreApplication::processEvents();
    QStringList added;
    for (const SellItem& l : lines()) added << l.item;
    added.sort();
    EXPECT_EQ(added, (QStringList{"Cola 01", "both-bar", "scan", "weighed"}));
    EXPECT_EQ(cleared, 4);
    EXPECT_FALSE(quick().searching());

    // Spaces run nothing; Enter on an empty field is taken and does nothing.
    quick().textChanged(QStringLiteral("   "));
    EXPECT_FALSE(quick().timerPending());
    EXPECT_TRUE(quick().handleKey(Qt::Key_Return, false));
    EXPECT_FALSE(quick().handleKey(Qt::Key_A, false));
    EXPECT_EQ(lines().size(), 4u);
}

TEST_F(SellPickerTest, AScaleLabelScannedIntoTheSearchFieldAddsTheWeighedLine) {
    pricedItem(QStringLiteral("cheese"), 40, 15, {}, 0, {}, QStringLiteral("00001"));
    awaitBlocking(controller->state()->initializeScreen());
    int cleared = 0;
    QObject::connect(&quick(), &QuickSearchState::cleared, [&] { ++cleared; });
    // PLU 00001, 1.250 kg, check digit 5.
    quick().textChanged(QStringLiteral("2000001012505"));
    EXPECT_TRUE(quick().handleKey(Qt::Key_Return, false));
    QCoreApplication::processEvents();
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines()[0].item, QStringLiteral("cheese"));
    EXPECT_NEAR(lines()[0].qty, 1.25, 1e-9);
    EXPECT_EQ(cleared, 1);
    // The same label again weighs onto the same line.
    quick().search(QStringLiteral("2000001012505"));
    QCoreApplication::processEvents();
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_NEAR(lines()[0].qty, 2.5, 1e-9);
}

TEST_F(SellPickerTest, OrderTypesAndTablesBindAndUnbindTheActiveTab) {
    awaitBlocking(controller->state()->initializeScreen());
    addCategory(QStringLiteral("c"), false);
    awaitBlocking(controller->state()->addItemToActiveTab(pricedItem(QStringLiteral("soup"), 20)));
    EXPECT_EQ(controller->orderType(), QStringLiteral("dineIn"));
    EXPECT_FALSE(controller->tableBound());
    EXPECT_EQ(controller->tableName(), QStringLiteral("Select Table"));

    // A free table with a name over 50 characters: the tab takes its first 50 and is bound.
    RestaurantTable table;
    table.id = QStringLiteral("t5");
    table.name = QString(60, QLatin1Char('T'));
    presenter->table = TablePickResult{table, std::nullopt};
    controller->pickTable();
    QCoreApplication::processEvents();
    ASSERT_TRUE(controller->tableBound());
    EXPECT_EQ(tab().name(), QString(50, QLatin1Char('T')));
    EXPECT_EQ(tab().tableId, QStringLiteral("t5"));
    EXPECT_EQ(lines().size(), 1u);

    // Parcel unbinds; back to dine-in asks for a table again.
    controller->setOrderType(QStringLiteral("parcel"));
    EXPECT_EQ(controller->orderType(), QStringLiteral("parcel"));
    EXPECT_FALSE(controller->tableBound());
    controller->setOrderType(QStringLiteral("dineIn"));
    EXPECT_EQ(controller->tableName(), QStringLiteral("Select Table"));

    // An occupied table brings its order's lines and type; the close mark keeps the lines.
    Sell order;
    order.id = QStringLiteral("open-1");
    order.orderType = QStringLiteral("delivery");
    SellItem line = lines()[0];
    line.qty = 3;
    order.items = {line, line};
    presenter->table = TablePickResult{table, order};
    controller->pickTable();
    QCoreApplication::processEvents();
    EXPECT_EQ(lines().size(), 2u);
    EXPECT_EQ(controller->orderType(), QStringLiteral("delivery"));
    controller->clearTable();
    EXPECT_FALSE(controller->tableBound());
    EXPECT_EQ(lines().size(), 2u);

    // Closed without a choice: nothing changes.
    presenter->table.reset();
    controller->pickTable();
    QCoreApplication::processEvents();
    EXPECT_FALSE(controller->tableBound());
}

}  // namespace
}  // namespace korvi::test
