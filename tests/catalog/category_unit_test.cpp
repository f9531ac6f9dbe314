/*
 * Exercises the category and unit helpers of a service against its database, and checks what they
 * leave behind: rows, alerts, console lines and queue entries written as "table/id/OPERATION".
 * Tests clear the queue after their setup where they compare it whole, so that only the step under
 * test shows. Some rows are changed by SQL behind the helpers' backs, to set up states or to tell
 * a remembered value from one read again. The exact row counts rely on each test starting without
 * categories or units.
 */
#include "korvi_shared/catalog/category_helper.h"
#include "korvi_shared/catalog/unit_helper.h"
#include "tests/sales/sale_road_fixture.h"

namespace korvi::test {
namespace {

class CategoryUnitTest : public SaleRoadFixture {
protected:
    CategoryHelper& categories() { return *service->categoryHelper; }
    UnitHelper& units() { return *service->unitHelper; }
    // Builds a category without an id; the stored copy that createCategory returns carries one.
    // nameEn is set only when text is given.
    Category category(const QString& name, const QString& type = QStringLiteral("sellAndPurchase"), const QString& nameEn = {}) {
        Category c;
        c.name = name;
        c.type = type;
        if (!nameEn.isEmpty()) c.nameEn = nameEn;
        return c;
    }
    // Leaving nameEn out and passing "" give the same unit: the field keeps its default.
    Unit unit(const QString& name, const QString& nameEn = {}) {
        Unit u;
        u.name = name;
        if (!nameEn.isEmpty()) u.nameEn = nameEn;
        return u;
    }
    // The item's id doubles as its name. The category is set by SQL, so the item helper's update
    // is not involved.
    void inCategory(const QString& itemId, const QString& categoryId) {
        addItem(itemId, itemId, 0);
        db().execute("UPDATE items SET category = ? WHERE id = ?", Json::array({categoryId.toStdString(), itemId.toStdString()}));
    }
};

TEST_F(CategoryUnitTest, CategoryNamesClashOnlyInTheirMainName) {
    ASSERT_TRUE(categories().createCategory(category("مشروبات", "sellAndPurchase", "Drinks")));
    EXPECT_FALSE(categories().createCategory(category("مشروبات")));
    // Same English name as the first category but another main name, so it is accepted.
    const auto other = categories().createCategory(category("حلويات", "sellAndPurchase", "Drinks"));
    ASSERT_TRUE(other);
    Category renamed = *other;
    renamed.name = "مشروبات";
    EXPECT_TRUE(categories().updateCategory(renamed)) << "renaming is not checked";
    // Looked for after the rename, so the update must not have displaced the CREATE entry.
    EXPECT_TRUE(queued().contains("categories/" + *other->id + "/CREATE"));
}

TEST_F(CategoryUnitTest, ACategoryWithItemsIsNotDeleted) {
    const auto drinks = categories().createCategory(category("Drinks"));
    ASSERT_TRUE(drinks);
    // Three items, so that the count in the console line and in the alert can be checked as 3.
    for (const char* id : {"a", "b", "c"}) inCategory(id, *drinks->id);
    ConsoleCapture console;
    EXPECT_EQ(categories().deleteCategory(*drinks), 0);
    EXPECT_TRUE(console.contains("Cannot delete category: it is being used by 3 items"));
    ASSERT_EQ(alerts->shown.size(), 1u);
    EXPECT_TRUE(alerts->shown[0].message.contains("3"));
    EXPECT_EQ(count("categories"), 1);

    // With no item pointing at it any more the same category can go. The queue is cleared so that
    // it can be compared with the single DELETE entry.
    db().execute("UPDATE items SET category = NULL");
    clearQueue();
    EXPECT_EQ(categories().deleteCategory(*drinks), 1);
    EXPECT_EQ(queued(), QStringList{"categories/" + *drinks->id + "/DELETE"});
}

TEST_F(CategoryUnitTest, ReorderingNumbersFromZeroAndQueuesInOrder) {
    std::vector<Category> list;
    // Created in reverse alphabetical order, so a list sorted by name would begin with "a" and one
    // in display order begins with "d".
    for (const char* name : {"d", "c", "b", "a"}) list.push_back(*categories().createCategory(category(name)));
    clearQueue();
    categories().updateCategoryOrder(list);
    QStringList expected;
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(categories().findCategory(*list[i].id)->reorderIndex, qint64(i));
        expected << "categories/" + *list[i].id + "/UPDATE";
    }
    EXPECT_EQ(queued(), expected);
    // The second text begins with a real column: were it passed on, "a" would come first. Finding
    // all 4 rows also shows that the table is still there.
    for (const char* order : {"reorderIndex ASC, name ASC", "name; DROP TABLE categories"}) {
        const auto listed = categories().findCategories(Json::object(), {.orderBy = QString::fromLatin1(order)});
        ASSERT_EQ(listed.size(), 4u) << order;
        EXPECT_EQ(listed.front().name, "d") << order << ": an unknown order falls back to the display order";
    }
}

TEST_F(CategoryUnitTest, SentinelsAreMadeOnceAndDuplicatesMergeIntoTheOldest) {
    const Category adds = categories().getAddsCategory();
    EXPECT_EQ(adds.name, "الإضافات");
    EXPECT_EQ(adds.nameEn, "Adds");
    // The row is removed by SQL, so the helper can return the same id only from memory; a fresh
    // read would have to make a new category.
    db().execute("DELETE FROM categories");
    EXPECT_EQ(categories().getAddsCategory().id, adds.id) << "remembered, not read again";

    QStringList ids;
    // The oldest stamp is in the middle, so keeping the first or the last row inserted would not
    // pass.
    for (const char* stamp : {"2026-03-01T00:00:00.000", "2026-01-01T00:00:00.000", "2026-02-01T00:00:00.000"}) {
        Category c = category(QStringLiteral("services ") + stamp, "services");
        // The first 7 characters are year and month: the January row gets the id "svc-2026-01".
        c.id = QStringLiteral("svc-") + QString::fromLatin1(stamp).left(7);
        c.lastModified = *DateTime::parse(std::string(stamp));
        // Inserted straight into the table, so that three categories of this type exist at once
        // under chosen ids and dates.
        db().insertRow("categories", c.toMap());
        inCategory(QStringLiteral("item-") + *c.id, *c.id);
        ids << *c.id;
    }
    const Category kept = categories().getServiceCategory();
    EXPECT_EQ(kept.id, "svc-2026-01");
    // The adds category was deleted above and is not made again, so the one row left is the
    // surviving service category. The items of the two merged ones must have moved to it, which
    // makes 3.
    EXPECT_EQ(count("categories"), 1);
    EXPECT_EQ(db().queryValue("SELECT COUNT(*) FROM items WHERE category = 'svc-2026-01'").get<qint64>(), 3);
}

TEST_F(CategoryUnitTest, CloudUpdateKeepsLocalOrderAndPicture) {
    Category c = category("Drinks");
    c.image = "/pictures/drinks.png";
    const auto stored = categories().createCategory(c);
    ASSERT_TRUE(stored);
    // 4 differs from the index 0 that a single category would get by numbering, so a reset would
    // show.
    db().execute("UPDATE categories SET reorderIndex = 4");
    // The pushed object has neither an order nor a picture; both must outlive the update of the
    // fields it does have.
    categories().applyServerUpsert({{"_id", stored->id->toStdString()}, {"name", "Cold drinks"}, {"globalDiscountEnabled", true}});
    const auto after = categories().findCategory(*stored->id);
    EXPECT_EQ(after->name, "Cold drinks");
    EXPECT_TRUE(after->globalDiscountEnabled);
    EXPECT_EQ(after->reorderIndex, 4);
    EXPECT_EQ(after->image, "/pictures/drinks.png");
    categories().applyServerDelete(*stored->id);
    EXPECT_EQ(count("categories"), 0);
}

TEST_F(CategoryUnitTest, UnitNamesAreUniqueInEachLanguage) {
    const auto piece = units().createUnit(unit("حبة", "Piece"));
    ASSERT_TRUE(piece);
    // The cases run in order against the same table, so each accepted unit stays and is part of
    // what later ones are checked against.
    struct Case {
        const char* label;
        Unit u;
        bool accepted;
        const char* console;
    } cases[] = {
        {"same name", unit("حبة"), false, "Unit name already exists"},
        {"name equal to another's English name", unit("Piece"), true, ""},
        {"same English name", unit("قطعة", "Piece"), false, "Unit English name already exists"},
        {"empty English names may repeat", unit("كرتون", ""), true, ""},
        {"names compare exactly", unit("حبة "), true, ""},
    };
    for (const Case& c : cases) {
        ConsoleCapture console;
        EXPECT_EQ(units().createUnit(c.u).has_value(), c.accepted) << c.label;
        if (!c.accepted) {
            // The console must name the clash and also carry the "[new]" mark.
            EXPECT_TRUE(console.contains(QString::fromUtf8(c.console)) && console.contains("[new]")) << c.label;
        }
    }
    const auto box = units().createUnit(unit("علبة", "Box"));
    ASSERT_TRUE(box);
    // The English name stays "Box", so the main name alone causes the refusal; `taken` below does
    // the same for the English name.
    Unit renamed = *box;
    renamed.name = "حبة";
    EXPECT_FALSE(units().updateUnit(renamed));
    EXPECT_TRUE(units().updateUnit(*box)) << "its own names are not a clash";
    Unit taken = *box;
    taken.nameEn = "Piece";
    EXPECT_FALSE(units().updateUnit(taken));
    // "Piece" as the first unit's English name, the three accepted cases and the box make 5; the
    // refused ones left no row.
    EXPECT_EQ(units().countUnits(), 5);
}

TEST_F(CategoryUnitTest, CloudUnitsAreStoredAsTheyComeAndQueuedBack) {
    ASSERT_TRUE(units().createUnit(unit("حبة", "Piece")));
    clearQueue();
    // Both names equal those of the local unit, which createUnit would refuse; a unit from the
    // cloud is stored all the same, and queued as an UPDATE.
    units().applyServerUpsert({{"_id", "cloud-unit"}, {"name", "حبة"}, {"nameEn", "Piece"}});
    EXPECT_EQ(units().countUnits(), 2);
    EXPECT_EQ(queued(), QStringList{"units/cloud-unit/UPDATE"});
    // The same id again changes the stored unit's name instead of adding a unit.
    units().applyServerUpsert({{"_id", "cloud-unit"}, {"name", "كيس"}});
    EXPECT_EQ(units().findUnit("cloud-unit")->name, "كيس");
    units().applyServerDelete("cloud-unit");
    EXPECT_FALSE(units().findUnit("cloud-unit"));
}

}  // namespace
}  // namespace korvi::test
