// The categories, add-ons and services lists and their forms over a real database.
#include "korvi_pos/screens/catalog/categories_list_state.h"
#include "korvi_pos/screens/catalog/category_item_forms.h"
#include "korvi_pos/screens/catalog/category_items_list_state.h"
#include "korvi_shared/catalog/item_helper.h"
#include "tests/catalog_screens/catalog_screen_fixture.h"

#include <QSignalSpy>
#include <QThread>

namespace korvi::test {
namespace {

// Drives the list and form states directly, without a window, and checks what they report against
// what the database then holds. Tests put rows in through the service's helpers or plain SQL,
// build a state on the fixture's provider, call it the way a screen would, and read the result
// back through the same helpers. Refusals arrive as messages in the fixture's shared alert list,
// which is emptied just before the step under test so that its last entry belongs to that step.
// Item deletes answer by signal, so they go through a waiting helper; category deletes answer at
// once.
class CatalogListsTest : public CatalogScreenFixture {
protected:
    // An empty English name leaves the field unset instead of storing an empty string. The
    // helper's result is dereferenced unchecked, so callers must pass a category it accepts.
    Category storeCategory(const QString& name, const QString& type, const QString& nameEn = {}) {
        Category c;
        c.name = name;
        c.type = type;
        if (!nameEn.isEmpty()) c.nameEn = nameEn;
        return *service->categoryHelper->createCategory(c);
    }
    // Copies both the id and the name of the category into the item, as the lists can match an
    // item by its category's name.
    Item storeItemIn(const Category& category, const QString& name, const QString& type = QStringLiteral("item")) {
        Item item;
        item.name = name;
        item.type = type;
        item.category = category.id;
        item.categoryName = category.name;
        return *service->itemHelper->createItem(item);
    }
    static QStringList names(const QVariantList& rows) {
        QStringList out;
        for (const QVariant& r : rows) out << r.toMap().value(QStringLiteral("name")).toString();
        return out;
    }
    // Waits for the worker's answer of a delete.
    bool deleteThrough(CategoryItemsListState& list, const QString& id) {
        // The spy has to exist before the delete starts, or an early answer would be lost.
        // QSignalSpy::wait sees new emissions alone, hence the look at what is already recorded
        // first. No answer within 5 seconds gives false, the same as a refusal.
        QSignalSpy finished(&list, &CategoryItemsListState::deleteFinished);
        list.deleteItem(id);
        if (finished.isEmpty() && !finished.wait(5000)) return false;
        return finished.front().front().toBool();
    }
};

TEST_F(CatalogListsTest, CategoryFiltersJoinTheSearchAndTheType) {
    struct Case {
        QString search;
        QString type;
        std::string where;
        Json args;
    };
    // The bare OR stands alone when no type is chosen. Joined with a type it needs brackets,
    // because AND binds tighter than OR and would otherwise limit just the English name.
    const std::string names = "name LIKE ? ESCAPE '\\' OR nameEn LIKE ? ESCAPE '\\'";
    // The last case escapes LIKE's wildcards: typing 5%_ gives the pattern %5\%\_%, which matches
    // those three characters literally. The pattern appears twice, once per placeholder, and the
    // type's argument comes last, as in the clause.
    const Case cases[] = {
        {"", "all", "", Json::array()},
        {"", "sellOnly", "type = ?", Json::array({"sellOnly"})},
        {"te", "all", names, Json::array({"%te%", "%te%"})},
        {"te", "purchaseOnly", "(" + names + ") AND type = ?", Json::array({"%te%", "%te%", "purchaseOnly"})},
        {"5%_", "all", names, Json::array({"%5\\%\\_%", "%5\\%\\_%"})},
    };
    for (const Case& c : cases) {
        const Json filter = CategoriesListState::categoryFilter(c.search, c.type);
        // An empty filter has no first entry to read, so this case ends before begin() is used.
        if (c.where.empty()) {
            EXPECT_TRUE(filter.empty()) << c.type.toStdString();
            continue;
        }
        ASSERT_EQ(filter.size(), 1u);
        EXPECT_EQ(filter.begin().key(), c.where);
        EXPECT_EQ(filter.begin().value(), c.args);
    }
}

TEST_F(CatalogListsTest, CategoriesListTheSpecialOnesUnderAllTypesAndPageByTwelve) {
    // Ids order by their millisecond only: pauses keep the id order the order they were made in.
    QThread::msleep(2);
    service->categoryHelper->getAddsCategory();
    QThread::msleep(2);
    service->categoryHelper->getServiceCategory();
    QThread::msleep(2);
    for (int i = 1; i <= 11; ++i) {
        storeCategory(QStringLiteral("c%1").arg(i), QStringLiteral("sellOnly"));
        QThread::msleep(2);
    }
    CategoriesListState list(provider);
    EXPECT_EQ(list.order(), "id ASC");
    EXPECT_EQ(list.typeFilter(), "all");
    list.loadData();
    EXPECT_EQ(list.total(), 14);  // drinks, adds, services and eleven
    // Fourteen rows at twelve a page need two pages, the second holding two.
    EXPECT_EQ(list.pageCount(), 2);
    ASSERT_EQ(list.rows().size(), 12);
    const QVariantMap first = list.rows()[0].toMap();
    const QVariantMap second = list.rows()[1].toMap();
    // Row colours alternate from the first row, so neighbouring rows must differ.
    EXPECT_EQ(first.value("background").toString(), "#F4F2ED");
    EXPECT_EQ(second.value("background").toString(), "#FFFFFF");
    EXPECT_EQ(first.value("typeLabel").toString(), "Sell & Purchase");
    QVariantMap adds;
    // Found by type instead of position; if the row were absent the map would stay empty and the
    // two checks below would fail.
    for (const QVariant& row : list.rows())
        if (row.toMap().value("type") == "adds") adds = row.toMap();
    EXPECT_EQ(adds.value("typeLabel").toString(), "All Types");
    EXPECT_EQ(adds.value("typeColor").toString(), "#5C6880");

    // Choosing a type reloads the list by itself. The three categories that are not sellOnly drop
    // out: 14 - 3 = 11.
    list.chooseType(QStringLiteral("sellOnly"));
    EXPECT_EQ(list.page(), 1);
    EXPECT_EQ(list.total(), 11);
    // The type filter stays in force while the order changes, so the newest sellOnly category
    // leads.
    list.chooseOrder(QStringLiteral("id DESC"));
    EXPECT_EQ(names(list.rows()).front(), "c11");
    list.setSearch(QStringLiteral("C1"));  // any letter case, either name
    EXPECT_EQ(list.total(), 3);  // c1, c10, c11
}

// Three items hold on to one category and none to the other, so the same call must refuse the
// first and remove the second. The list is not loaded beforehand: the delete works from the id
// alone.
TEST_F(CatalogListsTest, ACategoryInUseIsKeptAndTheCountSaid) {
    const Category used = storeCategory(QStringLiteral("used"), QStringLiteral("sellOnly"));
    for (int i = 0; i < 3; ++i) storeItemIn(used, QStringLiteral("i%1").arg(i));
    const Category free = storeCategory(QStringLiteral("free"), QStringLiteral("sellOnly"));
    CategoriesListState list(provider);
    alerts->shown.clear();
    EXPECT_FALSE(list.deleteCategory(used.id.value()));
    EXPECT_TRUE(service->categoryHelper->findCategory(used.id.value()));
    ASSERT_FALSE(alerts->shown.empty());
    EXPECT_TRUE(alerts->shown.back().message.contains(QStringLiteral("3 items"))) << alerts->shown.back().message.toStdString();
    EXPECT_TRUE(list.deleteCategory(free.id.value()));
    EXPECT_FALSE(service->categoryHelper->findCategory(free.id.value()));
}

TEST_F(CatalogListsTest, AddOnsListCreatesItsCategoryAndSearchesItsName) {
    CategoryItemsListState list(provider);
    // The kind is set before start(), which finds or creates the matching category and fills in
    // categoryId.
    list.setKind(QStringLiteral("adds"));
    list.start();
    const auto adds = service->categoryHelper->findCategory(list.categoryId());
    ASSERT_TRUE(adds);
    EXPECT_EQ(adds->type, "adds");
    EXPECT_EQ(adds->name, QStringLiteral("الإضافات"));
    EXPECT_EQ(adds->nameEn.value_or(QString()), "Adds");
    EXPECT_TRUE(list.rows().isEmpty());
    EXPECT_FALSE(list.showPaginator());

    // Thirteen is one more than a page holds, which forces a second page. The drink stored next
    // must not raise the total.
    for (int i = 1; i <= 13; ++i) storeItemIn(*adds, QStringLiteral("a%1").arg(i), QStringLiteral("add"));
    storeItemIn(drinks, QStringLiteral("not an add-on"));
    // The items were stored without the list's knowledge, so it has to be told to read again.
    list.loadData();
    EXPECT_EQ(list.total(), 13);
    EXPECT_EQ(list.pageCount(), 2);
    list.setSearch(QStringLiteral("إضافات"));  // the category's name matches every add-on
    EXPECT_EQ(list.total(), 13);
    list.setSearch(QStringLiteral("a1"));
    EXPECT_EQ(list.total(), 5);  // a1, a10 … a13
    // Unescaped, an underscore would match any single character and bring back all thirteen.
    list.setSearch(QStringLiteral("_"));
    EXPECT_EQ(list.total(), 0);
}

// A sale line names its add-ons as comma-joined ids in extras. Cheese stands second there, after
// another id, while olives is in no line, so the first delete is refused and the second goes
// through.
TEST_F(CatalogListsTest, AnAddOnNamedInSaleLinesIsNotDeleted) {
    const Category adds = service->categoryHelper->getAddsCategory();
    const Item cheese = storeItemIn(adds, QStringLiteral("cheese"), QStringLiteral("add"));
    const Item olives = storeItemIn(adds, QStringLiteral("olives"), QStringLiteral("add"));
    db().execute("INSERT INTO sales_items (id, item, name, qty, price, tax, invoiceId, extras) VALUES ('l1', 'x', 'Pizza', 1, 10, 0, 's1', ?)",
                 Json::array({("other," + cheese.id.value()).toStdString()}));
    CategoryItemsListState list(provider);
    list.start();
    EXPECT_EQ(CategoryItemsListState::addOnUseCount(db(), cheese.id.value()), 1);
    // The text does occur inside extras, yet counts as 0: a match has to be one whole id between
    // commas, not a piece of the string.
    EXPECT_EQ(CategoryItemsListState::addOnUseCount(db(), QStringLiteral("other,")), 0);
    alerts->shown.clear();
    EXPECT_FALSE(deleteThrough(list, cheese.id.value()));
    EXPECT_TRUE(service->itemHelper->findItemById(cheese.id.value()));
    ASSERT_FALSE(alerts->shown.empty());
    EXPECT_TRUE(alerts->shown.back().message.contains(QStringLiteral("1 sale lines")));
    EXPECT_TRUE(deleteThrough(list, olives.id.value()));
    EXPECT_FALSE(service->itemHelper->findItemById(olives.id.value()));
}

TEST_F(CatalogListsTest, AddOnFormChecksAndAnEditKeepsWhatItDoesNotShow) {
    AddOnFormState form(provider);
    form.open();
    EXPECT_FALSE(form.editing());
    EXPECT_EQ(form.amount(), "0.0");
    struct Case {
        QString typed;
        QString kept;
        QString error;
    };
    // Further decimals are cut, not rounded, and letters are dropped while typing. A lone point is
    // kept in the field but refused on saving; zero is a valid price.
    const Case cases[] = {
        {"", "", "Required field"}, {".", ".", "Invalid number"}, {"0", "0", ""}, {"0.0", "0.0", ""}, {"12.345", "12.34", ""}, {"abc", "", "Required field"},
    };
    // A blank name makes every save below fail, so nothing is stored while the amount's own error
    // is checked. Both errors are set by the same save, even when the amount is good.
    form.setName(QStringLiteral("   "));
    for (const Case& c : cases) {
        form.setAmount(c.typed);
        EXPECT_EQ(form.amount(), c.kept) << c.typed.toStdString();
        EXPECT_FALSE(form.save());
        EXPECT_EQ(form.amountError(), c.error) << c.typed.toStdString();
        EXPECT_EQ(form.nameError(), "Name is required");
    }
    form.setName(QStringLiteral(" Cheese "));
    form.setAmount(QStringLiteral("2.5"));
    QString savedId;
    // The new id is handed out through the signal, so the connection must be made before saving.
    // It stays in place, and later saves overwrite savedId.
    QObject::connect(&form, &CategoryItemFormState::closed, [&](const QString& id) { savedId = id; });
    ASSERT_TRUE(form.save());
    auto stored = service->itemHelper->findItemById(savedId);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->name, "Cheese");
    EXPECT_EQ(stored->type, "add");
    // The fallback text tells an unset English name from an empty one; an empty one is expected.
    EXPECT_EQ(stored->nameEn.value_or(QStringLiteral("none")), "");
    EXPECT_DOUBLE_EQ(stored->price.value_or(-1), 2.5);

    // Stock and display order set elsewhere stay; no movement is written.
    db().execute("UPDATE items SET qty = 5, reorderIndex = 3, lowStockThreshold = 2 WHERE id = ?", Json::array({savedId.toStdString()}));
    // Counted before the edit and compared afterwards, so the check holds whatever movements exist
    // already.
    const qint64 movements = count("SELECT COUNT(*) FROM stock_movements");
    form.open(savedId);
    EXPECT_TRUE(form.editing());
    EXPECT_EQ(form.amount(), "2.5");
    form.setAmount(QStringLiteral("3"));
    ASSERT_TRUE(form.save());
    stored = service->itemHelper->findItemById(savedId);
    EXPECT_DOUBLE_EQ(stored->price.value_or(-1), 3);
    EXPECT_DOUBLE_EQ(stored->qty, 5);
    EXPECT_EQ(stored->reorderIndex, 3);
    EXPECT_EQ(stored->lowStockThreshold, 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM stock_movements"), movements);

    // A name any item already has is refused, and the form says so.
    form.open();
    form.setName(QStringLiteral("Cheese"));
    EXPECT_FALSE(form.save());
    EXPECT_FALSE(form.refusal().isEmpty());
}

TEST_F(CatalogListsTest, ServiceFormRatesAndTheOptionalService) {
    ServiceFormState form(provider);
    form.open();
    EXPECT_EQ(form.amount(), "0.0");
    // The third decimal is cut here too; rounding would have given 15.56.
    form.setAmount(QStringLiteral("15.555"));
    EXPECT_EQ(form.amount(), "15.55");
    form.setAmount(QString());
    form.setName(QStringLiteral("Wash"));
    EXPECT_FALSE(form.save());
    EXPECT_EQ(form.amountError(), "Required field");
    form.setAmount(QStringLiteral("."));
    EXPECT_FALSE(form.save());
    EXPECT_EQ(form.amountError(), "Incorrect Amount");
    form.setAmount(QStringLiteral("15"));
    QString savedId;
    QObject::connect(&form, &CategoryItemFormState::closed, [&](const QString& id) { savedId = id; });
    ASSERT_TRUE(form.save());
    auto stored = service->itemHelper->findItemById(savedId);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->type, "service");
    // In this form the amount is a tax rate: it goes to taxPerc and the price stays unset.
    EXPECT_DOUBLE_EQ(stored->taxPerc, 15);
    EXPECT_FALSE(stored->price.has_value());
    form.open(savedId);
    EXPECT_EQ(form.amount(), "15.0");
    EXPECT_FALSE(form.optional());

    form.open();
    form.setName(QStringLiteral("typed before"));
    // Switching on replaces the typed name with the fixed pair. Switching off clears both fields
    // and does not bring the earlier text back.
    form.handleOptionalSwitch(true);
    EXPECT_EQ(form.name(), QStringLiteral("إختياري"));
    EXPECT_EQ(form.nameEn(), "Optional");
    form.handleOptionalSwitch(false);
    EXPECT_TRUE(form.name().isEmpty());
    EXPECT_TRUE(form.nameEn().isEmpty());
    form.handleOptionalSwitch(true);
    ASSERT_TRUE(form.save());
    // The connection made above is still active, so savedId now names the optional service just
    // saved.
    form.open(savedId);
    EXPECT_TRUE(form.optional());
    EXPECT_TRUE(ServiceFormState::isOptionalService(QStringLiteral("إختياري"), QStringLiteral("Optional")));
    // Both names must match exactly, letter case included.
    EXPECT_FALSE(ServiceFormState::isOptionalService(QStringLiteral("إختياري"), QStringLiteral("optional")));
}

}  // namespace
}  // namespace korvi::test
