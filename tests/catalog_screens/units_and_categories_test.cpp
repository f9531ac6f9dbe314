// The units list, the unit form and the category form over a real database.
#include "korvi_pos/screens/catalog/category_form_state.h"
#include "korvi_pos/screens/catalog/unit_form_state.h"
#include "korvi_pos/screens/catalog/units_list_state.h"
#include "tests/catalog_screens/catalog_screen_fixture.h"

namespace korvi::test {
namespace {

using UnitsScreenTest = CatalogScreenFixture;

TEST_F(UnitsScreenTest, PagesByFifteenAndSearchesTheTextAsTyped) {
    // With the fixture's two units the total is 31, which fills two pages of 15 and leaves one
    // unit on the third.
    for (int i = 1; i <= 29; ++i) storeUnit(QStringLiteral("u%1").arg(i), QStringLiteral("U%1").arg(i));  // 31 with the fixture's
    UnitsListState list(provider);
    list.loadData();
    EXPECT_EQ(list.total(), 31);
    EXPECT_EQ(list.pageCount(), 3);
    list.choosePage(3);
    EXPECT_EQ(list.rows().size(), 1);

    // Stored behind the list's back while it stands on page 3; the search below both reads it and
    // returns to page 1.
    storeUnit(QStringLiteral("50%"), QStringLiteral("Half"));
    // Taken literally, the sign finds just the one name that contains it. As a wildcard it would
    // match all 32 units.
    list.setSearch(QStringLiteral("%"));
    EXPECT_EQ(list.page(), 1);
    ASSERT_EQ(list.rows().size(), 1);
    EXPECT_EQ(list.rows().front().toMap().value(QStringLiteral("name")).toString(), "50%");
    // Blank text is still a search, not a return to the full list, and no name contains two
    // spaces.
    list.setSearch(QStringLiteral("  "));
    EXPECT_EQ(list.total(), 0);
}

TEST_F(UnitsScreenTest, TheFormStoresTrimmedNamesAndSaysWhyItRefuses) {
    UnitFormState form(provider);
    form.open();
    // The outer spaces are cut before storing, while an English name of spaces alone becomes null
    // and not an empty text.
    form.setName(QStringLiteral("  كيلو "));
    form.setNameEn(QStringLiteral("   "));
    QString closedWith;
    // The closed signal carries the id of the saved unit, which is the test's way to find the new
    // row.
    QObject::connect(&form, &UnitFormState::closed, [&](const QString& id) { closedWith = id; });
    ASSERT_TRUE(form.save());
    const auto stored = service->unitHelper->findUnit(closedWith);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->name, "كيلو");
    EXPECT_FALSE(stored->nameEn.has_value());

    speak(QStringLiteral("ar"));
    form.open();
    // The trimmed name is already stored, so this one clashes. The refusal is worded in the
    // interface's language, and the typed name stays in the form for correcting.
    form.setName(QStringLiteral("كيلو"));
    EXPECT_FALSE(form.save());
    EXPECT_EQ(form.refusal(), QStringLiteral("توجد وحدة بهذا الاسم"));
    EXPECT_EQ(form.name(), "كيلو");

    // Opening again clears the name left by the refused save. A missing name is reported at its
    // field through nameError, whereas a clash is reported through refusal.
    form.open();
    EXPECT_FALSE(form.save());
    EXPECT_FALSE(form.nameError().isEmpty());

    // With an id the form edits that unit, and the check for a clash has to leave the unit itself
    // out or an unchanged save would be refused.
    form.open(piece.id.value());
    EXPECT_TRUE(form.editing());
    EXPECT_EQ(form.nameEn(), "Piece");
    EXPECT_TRUE(form.save());  // its own row is no clash
}

using CategoryFormTest = CatalogScreenFixture;

// Only the names are typed here, so the remaining stored values are the ones the form fills in for
// a new category.
TEST_F(CategoryFormTest, ANewCategoryTakesTheDefaults) {
    CategoryFormState form(provider);
    form.open();
    EXPECT_EQ(form.type(), "sellAndPurchase");
    form.setName(QStringLiteral("حلويات"));
    form.setNameEn(QStringLiteral("  "));
    QString id;
    QObject::connect(&form, &CategoryFormState::closed, [&](const QString& c) { id = c; });
    ASSERT_TRUE(form.save());
    const auto stored = service->categoryHelper->findCategory(id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->type, "sellAndPurchase");
    EXPECT_FALSE(stored->nameEn.has_value());
    EXPECT_FALSE(stored->image.has_value());
    EXPECT_EQ(stored->reorderIndex, 9999);
    EXPECT_FALSE(stored->globalDiscountEnabled);

    // The same name a second time is refused, here with the English wording because the language
    // was not switched.
    form.open();
    form.setName(QStringLiteral("حلويات"));
    EXPECT_FALSE(form.save());
    EXPECT_EQ(form.refusal(), "A category with this name already exists");
}

TEST_F(CategoryFormTest, EditingKeepsOrderDiscountAndASpecialType) {
    const Category services = service->categoryHelper->getServiceCategory();
    // A changed copy goes to the database while the fixture's own object keeps its old values;
    // only its id is used afterwards. The order 3 and the discount differ from the defaults of a
    // new category, so a save that reset them would be noticed.
    Category c = drinks;
    c.reorderIndex = 3;
    c.globalDiscountEnabled = true;
    service->categoryHelper->updateCategory(c);

    CategoryFormState form(provider);
    form.open(services.id.value());
    EXPECT_EQ(form.type(), "services");
    // Only the name changes, so the save must carry the special type through rather than replace
    // it with the default.
    form.setName(QStringLiteral("خدماتنا"));
    ASSERT_TRUE(form.save());
    EXPECT_EQ(service->categoryHelper->findCategory(services.id.value())->type, "services");

    form.open(drinks.id.value());
    form.setType(QStringLiteral("sellOnly"));
    ASSERT_TRUE(form.save());
    const auto stored = service->categoryHelper->findCategory(drinks.id.value());
    EXPECT_EQ(stored->type, "sellOnly");
    EXPECT_EQ(stored->reorderIndex, 3);
    EXPECT_TRUE(stored->globalDiscountEnabled);
    // This type has no label of its own and comes back as its raw text.
    EXPECT_EQ(CategoryFormState::getTypeLabel(QStringLiteral("services")), "services");
}

}  // namespace
}  // namespace korvi::test
