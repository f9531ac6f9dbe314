// The products list over a real database: pages, orders, the ranked search, the stock value,
// the row figures and deleting.
#include "korvi_pos/screens/catalog/catalog_rules.h"
#include "korvi_pos/screens/catalog/item_form_state.h"
#include "korvi_pos/screens/catalog/products_list_state.h"
#include "korvi_pos/screens/catalog/unit_variation_data.h"
#include "tests/catalog_screens/catalog_screen_fixture.h"
#include "tests/support/view_kit.h"

#include <QTest>

#include <memory>

namespace korvi::test {
namespace {

class ProductsListTest : public CatalogScreenFixture {
protected:
    void addNumbered(int n) {
        for (int i = 1; i <= n; ++i) {
            const QString id = QStringLiteral("item-%1").arg(i, 3, 10, QLatin1Char('0'));
            addItem(id, QStringLiteral("Item %1").arg(i, 3, 10, QLatin1Char('0')), i);
        }
    }
    // The page and its count come from a worker: the list is read once its answer is shown.
    static void settle(const ProductsListState& list) {
        ASSERT_TRUE(ViewKit::waitFor([&] { return !list.loading(); }, 10000));
    }
    QStringList names(const ProductsListState& list) {
        settle(list);
        QStringList out;
        for (const QVariant& row : list.rows()) out << row.toMap().value(QStringLiteral("name")).toString();
        return out;
    }
};

TEST_F(ProductsListTest, OpensOldestFirstAndPagesByTwelve) {
    addNumbered(25);
    addItem(QStringLiteral("svc"), QStringLiteral("Delivery"), 0, {}, QStringLiteral("service"));
    ProductsListState list(provider);
    list.start();
    EXPECT_EQ(list.order(), "id ASC");
    settle(list);
    EXPECT_EQ(list.total(), 25);
    EXPECT_EQ(list.pageCount(), 3);
    EXPECT_EQ(list.rows().size(), 12);
    EXPECT_EQ(names(list).front(), "Item 001");
    list.choosePage(3);
    EXPECT_EQ(names(list), QStringList{QStringLiteral("Item 025")});

    list.chooseOrder(QStringLiteral("id DESC"));
    EXPECT_EQ(list.page(), 1);
    EXPECT_EQ(names(list).front(), "Item 025");
    list.chooseOrder(QStringLiteral("name; DROP TABLE items"));  // not an offered order: ignored
    EXPECT_EQ(list.order(), "id DESC");

    const QVariantList options = list.orderOptions();
    ASSERT_EQ(options.size(), 4);
    EXPECT_EQ(options[0].toMap().value(QStringLiteral("value")).toString(), "id DESC");
    EXPECT_EQ(options[0].toMap().value(QStringLiteral("label")).toString(), "Newest First");
    EXPECT_EQ(options[1].toMap().value(QStringLiteral("value")).toString(), "id ASC");
    EXPECT_EQ(options[1].toMap().value(QStringLiteral("label")).toString(), "Oldest First");
}

// A column's sort orders every item, not the page on screen: the lowest stock sits on the last
// page by id, and sorting by stock brings it to the first.
TEST_F(ProductsListTest, AColumnSortOrdersTheWholeListAndStartsAtPageOne) {
    addNumbered(25);  // Item 001 … Item 025 hold 1 … 25 in stock
    db().execute("UPDATE items SET qty = 100 - qty WHERE id <= 'item-012'");
    ProductsListState list(provider);
    list.start();
    list.choosePage(2);
    list.sortBy(QStringLiteral("stock"), true);
    EXPECT_EQ(list.page(), 1);
    EXPECT_EQ(names(list).mid(0, 3), (QStringList{QStringLiteral("Item 013"), QStringLiteral("Item 014"), QStringLiteral("Item 015")}));
    list.sortBy(QStringLiteral("stock"), false);
    EXPECT_EQ(names(list).front(), "Item 001");  // 99 in stock
    list.choosePage(3);
    EXPECT_EQ(names(list), QStringList{QStringLiteral("Item 013")});  // 13, the lowest, comes last

    list.sortBy(QStringLiteral("qty; DROP TABLE items"), true);  // not a column of the list: nothing changes
    EXPECT_FALSE(list.loading());
    EXPECT_EQ(list.page(), 3);
    EXPECT_EQ(list.total(), 25);
}

// The item keeps its category's Arabic name; the list shows the category's name in the
// interface's language where the category has one.
TEST_F(ProductsListTest, TheCategoryIsNamedInTheInterfacesLanguage) {
    drinks.nameEn = QStringLiteral("Drinks");
    ASSERT_TRUE(service->categoryHelper->updateCategory(drinks));
    addItem(QStringLiteral("tea"), QStringLiteral("Tea"), 1);
    db().execute("UPDATE items SET category = ?, categoryName = ? WHERE id = 'tea'",
                 Json::array({drinks.id->toStdString(), drinks.name.toStdString()}));
    for (const auto& [language, shown] : {std::pair{"en", "Drinks"}, std::pair{"ar", "مشروبات"}}) {
        speak(QString::fromLatin1(language));
        ProductsListState list(provider);
        list.start();
        settle(list);
        ASSERT_EQ(list.rows().size(), 1);
        EXPECT_EQ(list.rows().front().toMap().value(QStringLiteral("categoryName")).toString(), QString::fromUtf8(shown)) << language;
    }
}

TEST_F(ProductsListTest, SearchTakesTheRankedPathAndResetsThePage) {
    addNumbered(25);
    addItem(QStringLiteral("tea"), QStringLiteral("Tea"), 1, {{QStringLiteral("tea-u"), 1, QStringLiteral("6280000000001")}});
    ProductsListState list(provider);
    list.start();
    list.choosePage(2);
    list.setSearch(QStringLiteral("Tea"));
    EXPECT_EQ(list.page(), 1);
    EXPECT_EQ(names(list), QStringList{QStringLiteral("Tea")});
    list.setSearch(QStringLiteral("6280000000001"));
    EXPECT_EQ(names(list), QStringList{QStringLiteral("Tea")});
    list.setSearch(QStringLiteral("   "));
    settle(list);
    EXPECT_EQ(list.total(), 0);
    EXPECT_FALSE(list.showPaginator());
}

TEST_F(ProductsListTest, ThePageAndItsCountArriveFromAWorkerAfterTheLoadStarts) {
    addNumbered(14);
    ProductsListState list(provider);
    list.loadData();  // returns before the catalogue is read: the window draws its frame meanwhile
    EXPECT_TRUE(list.loading());
    EXPECT_TRUE(list.rows().isEmpty());
    EXPECT_FALSE(list.showPaginator());
    settle(list);
    EXPECT_EQ(list.total(), 14);
    EXPECT_EQ(list.rows().size(), 12);

    // Asked again before the first answer came: only the newest read is shown.
    list.choosePage(2);
    list.setSearch(QStringLiteral("Item 013"));
    EXPECT_EQ(names(list), QStringList{QStringLiteral("Item 013")});
    QTest::qWait(200);
    EXPECT_EQ(names(list), QStringList{QStringLiteral("Item 013")});
    EXPECT_EQ(list.total(), 1);

    // A list left before its answer came is never touched by it.
    auto left = std::make_unique<ProductsListState>(provider);
    left->loadData();
    left.reset();
    QTest::qWait(200);
}

TEST_F(ProductsListTest, StockValueUsesThePrimaryUnitsPurchasePrice) {
    addItem(QStringLiteral("a"), QStringLiteral("A"), 10, {{QStringLiteral("a-u"), 1, {}, 2.5}, {QStringLiteral("a-box"), 12, {}, 30}});
    addItem(QStringLiteral("b"), QStringLiteral("B"), -2, {{QStringLiteral("b-u"), 1, {}, 4}});
    addItem(QStringLiteral("c"), QStringLiteral("C"), 7, {{QStringLiteral("c-u"), 1, {}, 9}});
    db().execute("UPDATE items SET unit = 'nothing' WHERE id = 'c'");
    ProductsListState list(provider);
    list.start();
    // Summed off the window's thread: the frame shows a placeholder until the figure arrives.
    EXPECT_FALSE(list.stockValueReady());
    EXPECT_EQ(list.stockValueText(), "…");
    ASSERT_TRUE(ViewKit::waitFor([&] { return list.stockValueReady(); }, 10000));
    EXPECT_DOUBLE_EQ(list.stockValue(), 25 - 8);
    EXPECT_EQ(list.stockValueText(), "17.00");
    addItem(QStringLiteral("d"), QStringLiteral("D"), 100, {{QStringLiteral("d-u"), 1, {}, 1}});
    list.loadData();
    EXPECT_TRUE(list.stockValueReady());
    EXPECT_DOUBLE_EQ(list.stockValue(), 17);

    // Asked again while the first answer is on its way: only the newest is shown.
    list.calculateTotalStockValue();
    db().execute("UPDATE items SET qty = 0 WHERE id = 'd'");
    addItem(QStringLiteral("e"), QStringLiteral("E"), 3, {{QStringLiteral("e-u"), 1, {}, 1}});
    list.calculateTotalStockValue();
    ASSERT_TRUE(ViewKit::waitFor([&] { return list.stockValueReady(); }, 10000));
    QTest::qWait(200);
    EXPECT_DOUBLE_EQ(list.stockValue(), 17 + 3);

    // A list left before its answer came is never touched by it.
    auto left = std::make_unique<ProductsListState>(provider);
    left->calculateTotalStockValue();
    left.reset();
    QTest::qWait(200);
}

// The figure follows the database while the screen is open: an item saved through the form with
// stock and a cost, and a later stock change, show in it without opening the screen again.
TEST_F(ProductsListTest, StockValueFollowsItemsSavedWhileTheScreenIsOpen) {
    ProductsListState list(provider);
    list.start();
    ASSERT_TRUE(ViewKit::waitFor([&] { return list.stockValueReady(); }, 10000));
    EXPECT_EQ(list.stockValueText(), "0.00");

    ItemFormState form(provider);
    form.open(QString());
    form.setName(QStringLiteral("Tea"));
    form.selectCategory(drinks.id.value());
    form.variations().front()->setActivePrice(QStringLiteral("11.50"));
    form.variations().front()->setPurchasePrice(QStringLiteral("4.25"));
    form.setStockText(QStringLiteral("10"));
    ASSERT_TRUE(form.save());
    list.loadData();  // the screen reloads its page when the form closes
    EXPECT_TRUE(list.stockValueRefreshPending());
    EXPECT_EQ(list.stockValueText(), "0.00");  // the old figure stays until the new one is read
    ASSERT_TRUE(ViewKit::waitFor([&] { return list.stockValueText() == QLatin1String("42.50"); }, 10000)) << list.stockValueText().toStdString();

    ItemFormState edit(provider);
    edit.open(form.savedItemId());
    edit.setStockText(QStringLiteral("4"));
    ASSERT_TRUE(edit.save());
    ASSERT_TRUE(ViewKit::waitFor([&] { return list.stockValueText() == QLatin1String("17.00"); }, 10000)) << list.stockValueText().toStdString();
}

TEST_F(ProductsListTest, RowsShowTheirFigures) {
    struct Case {
        double qty;
        const char* text;
        const char* tone;
    } cases[] = {{12, "12", "green"}, {2.5, "2.50", "green"}, {0, "0", "red"}, {-3, "-3", "red"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(catalog::stockText(c.qty), c.text);
        EXPECT_EQ(catalog::stockTone(c.qty), c.tone);
    }
    addItem(QStringLiteral("one"), QStringLiteral("One"), 1, {{QStringLiteral("one-u"), 1, QStringLiteral("111")}});
    addItem(QStringLiteral("three"), QStringLiteral("Three"), 1,
            {{QStringLiteral("t1"), 1, QStringLiteral("222")}, {QStringLiteral("t2"), 6}, {QStringLiteral("t3"), 12}});
    db().execute("UPDATE items SET taxPerc = 15 WHERE id = 'one'");
    ProductsListState list(provider);
    list.start();
    settle(list);
    ASSERT_EQ(list.rows().size(), 2);
    const QVariantMap one = list.rows()[0].toMap();
    const QVariantMap three = list.rows()[1].toMap();
    EXPECT_EQ(one.value(QStringLiteral("unitBadge")).toString(), "");
    EXPECT_EQ(one.value(QStringLiteral("firstBarcode")).toString(), "111");
    EXPECT_EQ(one.value(QStringLiteral("taxText")).toString(), "15.0%");
    EXPECT_EQ(one.value(QStringLiteral("nameEn")).toString(), "-");
    EXPECT_EQ(three.value(QStringLiteral("unitBadge")).toString(), "3");
}

TEST_F(ProductsListTest, DeletingAMaterialIsRefusedNamingTheProduct) {
    addItem(QStringLiteral("flour"), QStringLiteral("Flour"), 5);
    addItem(QStringLiteral("bread"), QStringLiteral("Bread"), 0);
    addItem(QStringLiteral("spare"), QStringLiteral("Spare"), 0);
    db().execute("INSERT INTO boms (id, itemId) VALUES ('bom-1', 'bread')");
    db().execute("INSERT INTO bom_items (id, bomId, itemId, qty) VALUES ('bi-1', 'bom-1', 'flour', 2)");
    ProductsListState list(provider);
    list.start();
    EXPECT_FALSE(list.deleteItem(QStringLiteral("flour")));
    ASSERT_FALSE(alerts->shown.empty());
    EXPECT_TRUE(alerts->shown.back().message.contains(QStringLiteral("Bread"))) << alerts->shown.back().message.toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM items WHERE id = 'flour'"), 1);

    EXPECT_TRUE(list.deleteItem(QStringLiteral("spare")));
    EXPECT_EQ(count("SELECT COUNT(*) FROM items WHERE id = 'spare'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM item_units WHERE item = 'spare'"), 0);
    settle(list);
    EXPECT_EQ(list.total(), 2);
}

TEST_F(ProductsListTest, GeneratedBarcodesAreValidEan13) {
    for (int i = 0; i < 10000; ++i) {
        const QString code = catalog::generateBarcode();
        ASSERT_EQ(code.size(), 13) << code.toStdString();
        ASSERT_NE(code.front(), QLatin1Char('0'));
        ASSERT_TRUE(catalog::isValidEan13(code)) << code.toStdString();
    }
    EXPECT_EQ(catalog::ean13CheckDigit(QStringLiteral("400638133393")), 1);
}

TEST_F(ProductsListTest, PricePairFollowsTheTaxWithRoundingOnlyInText) {
    UnitVariationData row(QStringLiteral("r"), true, std::nullopt, QStringLiteral("1.0"), QStringLiteral("100"), {}, {}, {},
                          [] { return 15.0; });
    row.recomputeExTax();
    EXPECT_EQ(row.priceExTax(), "86.96");
    row.flipMode();
    row.setActivePrice(QStringLiteral("86.96"));
    EXPECT_EQ(row.price(), "100.00");
    EXPECT_EQ(catalog::decimalText(15), "15.0");
    EXPECT_EQ(catalog::decimalText(17.25), "17.25");
}

}  // namespace
}  // namespace korvi::test
