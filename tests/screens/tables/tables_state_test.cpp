// The dining tables' states over a real korvi.db: the screen's list and search, the form's
// required name, duplicate refusal and single save, and the register's picker with its counts,
// filter, search and open orders.
#include "korvi_pos/screens/tables/table_form_state.h"
#include "korvi_pos/screens/tables/tables_grid_state.h"
#include "korvi_pos/screens/tables/tables_screen_state.h"
#include "korvi_shared/sales/restaurant_table_helper.h"
#include "korvi_shared/sales/sales_helper.h"
#include "tests/screens/sell/sell_screen_fixture.h"

#include <gtest/gtest.h>

namespace korvi::test {
namespace {

// Adds table and order builders to the sell fixture. Tables go in through the service helper, as
// the app stores them, while orders are written as raw rows so that a test can choose their
// timestamps and even a table id that matches nothing.
class TablesStateTest : public SellScreenFixture {
protected:
    // The result is dereferenced at once, so pass only a name that can be stored. Tables left at
    // the default 9999 tie on position, and their order then falls to the name.
    RestaurantTable addTable(const QString& name, const std::optional<QString>& nameEn = std::nullopt, qint64 order = 9999) {
        RestaurantTable t;
        t.name = name;
        t.nameEn = nameEn;
        t.reorderIndex = order;
        return *service->restaurantTableHelper->createTable(t);
    }
    // An open order on `tableId`, changed at `modified`.
    void openOrder(const QString& id, const QString& tableId, double total, const char* modified) {
        // The id doubles as the invoice number, and `modified` fills both lastModified and
        // createdAt, so an order that is newer by one is newer by the other too.
        db().execute("INSERT INTO sales (id, invoiceNo, type, status, total, tableId, lastModified, createdAt) "
                     "VALUES (?, ?, 'Cash', 'open', ?, ?, ?, ?)",
                     Json::array({id.toStdString(), id.toStdString(), total, tableId.toStdString(), modified, modified}));
    }
    QStringList names(const std::vector<RestaurantTable>& tables) {
        QStringList list;
        for (const auto& t : tables) list << t.name;
        return list;
    }
    // Counts inactive rows as well, so deactivating a table leaves this number unchanged.
    qint64 tableRows() { return db().queryValue("SELECT COUNT(*) FROM restaurant_tables", Json::array()).get<qint64>(); }
};

TEST_F(TablesStateTest, TheScreenListsActiveTablesSearchesBothNamesAndDeletesByDeactivating) {
    addTable(QStringLiteral("t10"));
    addTable(QStringLiteral("T1"), std::nullopt, 1);
    addTable(QStringLiteral("Patio"), QStringLiteral("Garden"));
    TablesScreenState screen;
    screen.setAppProvider(&app);
    screen.load();
    // T1 leads through its position 1. The other two tie at 9999, and Patio comes before t10
    // although t10 was created first.
    EXPECT_EQ(names(screen.tables()), (QStringList{"T1", "Patio", "t10"}));
    screen.setSearch(QStringLiteral("T1"));
    // Matching ignores case and accepts part of a name: "T1" also finds "t10".
    EXPECT_EQ(names(screen.tables()), (QStringList{"T1", "t10"}));
    screen.setSearch(QStringLiteral("garden"));
    EXPECT_EQ(names(screen.tables()), (QStringList{"Patio"}));

    // The index refers to the filtered list. With "garden" still set, row 0 is Patio; clearing the
    // search first would make it T1.
    ASSERT_TRUE(screen.deleteTable(0));
    screen.setSearch(QString());
    EXPECT_EQ(names(screen.tables()), (QStringList{"T1", "t10"}));
    EXPECT_EQ(db().queryValue("SELECT active FROM restaurant_tables WHERE name = 'Patio'", Json::array()).get<qint64>(), 0);
    TablesGridState picker(app);
    picker.load();
    EXPECT_EQ(names(picker.shown()), (QStringList{"T1", "t10"}));
}

TEST_F(TablesStateTest, TheFormRequiresANameRefusesAnActiveDuplicateAndSavesOnce) {
    const RestaurantTable gone = addTable(QStringLiteral("Old"));
    service->restaurantTableHelper->deleteTable(gone);
    addTable(QStringLiteral("Window"));
    // Taken after the deletion, so it includes the inactive "Old" row as well as "Window".
    const qint64 before = tableRows();

    TableFormState form;
    form.setAppProvider(&app);
    // An empty id opens the form for a new table; an existing id, as further down, loads that
    // table for editing.
    form.open(QString());
    EXPECT_TRUE(form.isNew());
    form.setName(QStringLiteral("   "));
    EXPECT_FALSE(form.save());
    EXPECT_EQ(form.nameError(), QStringLiteral("Required field"));
    form.setName(QStringLiteral("Window"));
    EXPECT_FALSE(form.save());
    EXPECT_EQ(tableRows(), before);
    EXPECT_TRUE(alertTexts().contains(QStringLiteral("Error saving data")));

    // A deleted table's name is free; a second press of Save stores nothing new.
    form.setName(QStringLiteral(" Old "));
    form.setNameEn(QStringLiteral("   "));
    EXPECT_TRUE(form.save());
    EXPECT_TRUE(form.save());
    // One more row also shows that saving "Old" inserted a new table: reviving the deactivated one
    // would have left the count at `before`.
    EXPECT_EQ(tableRows(), before + 1);
    const auto stored = db().query("SELECT * FROM restaurant_tables WHERE name = 'Old' AND active = 1", Json::array());
    ASSERT_EQ(stored.size(), 1u);
    // The blank English name is stored as null, not as spaces or an empty string.
    EXPECT_TRUE(stored[0]["nameEn"].is_null());
    EXPECT_EQ(stored[0]["reorderIndex"].get<qint64>(), 9999);

    // Editing keeps id and position.
    const RestaurantTable first = addTable(QStringLiteral("Bar"), QStringLiteral("Bar EN"), 3);
    TableFormState edit;
    edit.setAppProvider(&app);
    edit.open(*first.id);
    EXPECT_FALSE(edit.isNew());
    EXPECT_EQ(edit.nameEn(), QStringLiteral("Bar EN"));
    edit.setName(QStringLiteral("Bar 2"));
    ASSERT_TRUE(edit.save());
    const auto renamed = service->restaurantTableHelper->findTable(*first.id);
    EXPECT_EQ(renamed->name, QStringLiteral("Bar 2"));
    // Position 3 differs from the 9999 a new table gets, so a save that reset the position would
    // show here.
    EXPECT_EQ(renamed->reorderIndex, 3);
}

TEST_F(TablesStateTest, ThePickerCountsFiltersSearchesAndAnswersTheNewestOpenOrder) {
    TablesGridState empty(app);
    empty.load();
    EXPECT_EQ(empty.body(), QStringLiteral("noTables"));
    EXPECT_EQ(empty.totalCount() + empty.freeCount() + empty.busyCount(), 0);

    const RestaurantTable five = addTable(QStringLiteral("Table 5"));
    addTable(QStringLiteral("Table 6"), QStringLiteral("Terrace"));
    addTable(QStringLiteral("Booth"));
    openOrder(QStringLiteral("older"), *five.id, 40, "2025-01-01T10:00:00.000");
    openOrder(QStringLiteral("newer"), *five.id, 55.5, "2025-01-01T11:00:00.000");
    // The newest order of all, but on no existing table: it must not raise the busy count.
    openOrder(QStringLiteral("stray"), QStringLiteral("no-such-table"), 9, "2025-01-01T12:00:00.000");

    TablesGridState picker(app);
    picker.load();
    EXPECT_EQ(picker.totalCount(), 3);
    // Busy counts tables, not orders: "Table 5" has two open orders and counts once.
    EXPECT_EQ(picker.busyCount(), 1);
    EXPECT_EQ(picker.freeCount(), 2);
    picker.setFilter(TablesGridState::Busy);
    ASSERT_EQ(names(picker.shown()), (QStringList{"Table 5"}));
    // The tile shows the newest order's total with two decimals, not the sum of both orders, which
    // would be 95.50.
    EXPECT_EQ(picker.tiles()[0].toMap()[QStringLiteral("total")].toString(), QStringLiteral("55.50"));
    ASSERT_TRUE(picker.pick(0));
    EXPECT_EQ(picker.result()->openSale->id, QStringLiteral("newer"));

    // Search: trimmed, any case, the name only; counts stay whole.
    picker.setSearch(QStringLiteral("  booth "));
    // The Busy filter still applies and Booth is free, so nothing matches. Tables do exist, hence
    // "noResults" and not "noTables".
    EXPECT_EQ(picker.body(), QStringLiteral("noResults"));
    EXPECT_EQ(picker.totalCount(), 3);
    picker.setFilter(TablesGridState::Free);
    EXPECT_EQ(names(picker.shown()), (QStringList{"Booth"}));
    picker.setSearch(QStringLiteral("terrace"));
    // Table 6 is free and passes the filter, so only its English name being left out of the search
    // can hide it.
    EXPECT_TRUE(picker.shown().empty());
    picker.setFilter(TablesGridState::All);
    picker.setSearch(QStringLiteral("TABLE"));
    EXPECT_EQ(names(picker.shown()), (QStringList{"Table 5", "Table 6"}));
    ASSERT_TRUE(picker.pick(1));
    // Row 1 is Table 6, which has no order; the order from the earlier pick must not linger in the
    // result.
    EXPECT_FALSE(picker.result()->openSale);
}

// In the English interface a table with an English name is called by it on the tables screen,
// in the register's picker and on the tab.
TEST_F(TablesStateTest, AnEnglishInterfaceNamesTheTablesInEnglish) {
    const RestaurantTable terrace = addTable(QStringLiteral("الشرفة"), QStringLiteral("Terrace"));
    addTable(QStringLiteral("ركن"));
    TablesScreenState screen;
    screen.setAppProvider(&app);
    screen.load();
    QStringList shown;
    for (const QVariant& card : screen.cards()) shown << card.toMap()[QStringLiteral("name")].toString();
    // Sorting makes the comparison independent of the order of the cards.
    shown.sort();
    EXPECT_EQ(shown, (QStringList{"Terrace", "ركن"}));  // a table without one keeps its name
    TablesGridState picker(app);
    picker.load();
    shown.clear();
    for (const QVariant& tile : picker.tiles()) shown << tile.toMap()[QStringLiteral("name")].toString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Terrace"))) << shown.join(", ").toStdString();
    // Binding acts on the active tab, so one has to exist first.
    if (!tabs.activeTab()) tabs.createTab();
    // The second argument is empty because this table has no open order to bring into the tab.
    tabs.bindActiveTabToTable(terrace, std::nullopt);
    EXPECT_EQ(tab().tableName.value_or(QString()), QStringLiteral("Terrace"));
    EXPECT_EQ(tab().name(), QStringLiteral("Terrace"));
}

}  // namespace
}  // namespace korvi::test
