// The device information, invoice options and global discount tabs in a real window, in Arabic
// and English, driven by clicks and keys.
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/catalog/category_helper.h"
#include "korvi_shared/device/device_helper.h"
#include "tests/settings_screens/settings_window.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>
#include <gtest/gtest.h>

namespace korvi::test {
namespace {

// Plays the settings pages in a real window, once per language. A test logs a user in before
// loading the screen, opens a tab by its translated label, waits until the page's items are
// visible, and then clicks and types. Results are checked in the stored data or the provider, and
// in places on the clipboard or the message bar. Expected interface texts come from s(), so the
// same steps hold for both languages, and a test ends by requiring that the window gave no
// warnings.
class SettingsPagesViewTest : public SettingsWindow, public ::testing::TestWithParam<const char*> {
protected:
    // GetParam is static, so it can be called here although the TestWithParam base is constructed
    // after SettingsWindow.
    SettingsPagesViewTest() : SettingsWindow(GetParam()) {}
};

TEST_P(SettingsPagesViewTest, DeviceInfoCopiesTheVatNumber) {
    Device d = *kit.database().device;
    // Set before the screen loads: the row, and with it the copy button, exists only for a filled
    // tax number.
    d.taxNo = QStringLiteral("300000000000003");
    kit.database().deviceHelper->updateDevice(d);
    logIn(canonicalRoleNames());
    ASSERT_TRUE(load());
    ASSERT_TRUE(ViewKit::waitFor([&] { return shown("deviceInfoPage") && shown("copy_taxNo"); }));
    EXPECT_TRUE(shown("noContactsAvailable"));
    ASSERT_TRUE(kit.click("copy_taxNo"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("300000000000003"));
    // With 15 characters the number is below the 20-character limit, so the message carries it
    // whole.
    EXPECT_EQ(bar.property("text").toString(), s().copiedText(QStringLiteral("300000000000003")));
    EXPECT_TRUE(kit.warnings().isEmpty()) << kit.warnings().join('\n').toStdString();
}

TEST_P(SettingsPagesViewTest, DeviceInfoTakesTheShopsNationalAddress) {
    logIn(canonicalRoleNames());
    ASSERT_TRUE(load());
    ASSERT_TRUE(ViewKit::waitFor([&] { return shown("deviceInfoPage") && shown("seller_building"); }));
    EXPECT_TRUE(shown("sellerIncomplete"));
    // The postal code is deliberately two digits short, to bring up its error. The additional
    // number is left out altogether, and the later save still succeeds without it.
    const std::pair<const char*, QString> typed[] = {
        {"seller_building", "1234"},     {"seller_street", "King Fahd Road"}, {"seller_district", "Al Olaya"},
        {"seller_city", "Riyadh"},       {"seller_postalCode", "122"},        {"seller_crn", "1010010000"},
    };
    for (const auto& [name, text] : typed) typeInto(name, text);
    // The key goes to seller_crn, the last field typed into, so saving does not depend on which
    // field has the focus.
    kit.key(Qt::Key_Return);  // Enter in a field saves, like the button
    ASSERT_TRUE(ViewKit::waitFor([&] { return shown("sellerError_postalCode"); }));
    // typeInto selects the old text first, so 12211 replaces 122 and is not appended to it.
    typeInto("seller_postalCode", QStringLiteral("12211"));
    kit.key(Qt::Key_Return);
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.database().device->zatcaPostalCode == QStringLiteral("12211"); }));
    EXPECT_EQ(kit.database().device->zatcaDistrict, QStringLiteral("Al Olaya"));
    EXPECT_FALSE(shown("sellerIncomplete"));
    EXPECT_TRUE(kit.warnings().isEmpty()) << kit.warnings().join('\n').toStdString();
}

TEST_P(SettingsPagesViewTest, InvoiceOptionsToggleAndStoreTheCounter) {
    logIn(canonicalRoleNames());
    ASSERT_TRUE(load());
    ASSERT_TRUE(openTab(s().invoiceSettings()));
    ASSERT_TRUE(ViewKit::waitFor([&] { return shown("fastSellSwitch"); }));
    ASSERT_TRUE(kit.click("fastSellSwitch"));
    EXPECT_TRUE(provider.invoiceOptions().fastSellMode);
    // The counter field cannot be used until order numbers are switched on, so the switch is
    // clicked before typing.
    EXPECT_FALSE(kit.item("orderCounter")->isEnabled());
    ASSERT_TRUE(kit.click("orderNoSwitch"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item("orderCounter")->isEnabled(); }));
    typeInto("orderCounter", QStringLiteral("57"));
    kit.key(Qt::Key_Return);
    EXPECT_EQ(provider.invoiceOptions().orderNoCounter, 57);
    // Covers the button after Enter, with a stray letter: "8x" is stored as 8.
    typeInto("orderCounter", QStringLiteral("8x"));
    ASSERT_TRUE(kit.click("orderCounterSave"));
    EXPECT_EQ(provider.invoiceOptions().orderNoCounter, 8);
    EXPECT_EQ(bar.property("text").toString(), s().savedSuccessfully());
    ASSERT_TRUE(kit.click("orderNoSwitch"));
    EXPECT_FALSE(provider.invoiceOptions().orderNoEnabled);
    // Switching order numbers off keeps the counter, ready for when they are switched on again.
    EXPECT_EQ(provider.invoiceOptions().orderNoCounter, 8);
    EXPECT_TRUE(kit.warnings().isEmpty()) << kit.warnings().join('\n').toStdString();
}

TEST_P(SettingsPagesViewTest, GlobalDiscountOfTenPercentOnTwoCategories) {
    for (const char* id : {"c1", "c2", "c3"}) {
        Category c;
        c.id = QString::fromLatin1(id);
        c.name = QStringLiteral("صنف ") + QString::fromLatin1(id);
        c.nameEn = QStringLiteral("Category ") + QString::fromLatin1(id);
        kit.database().categoryHelper->createCategory(c);
    }
    logIn(canonicalRoleNames());
    ASSERT_TRUE(load());
    ASSERT_TRUE(openTab(s().globalCategoryDiscount()));
    // Indexes start at 0, so once the third switch is visible all three categories have their
    // rows.
    ASSERT_TRUE(ViewKit::waitFor([&] { return shown("discountSwitch_2"); }));
    typeInto("discountPercent", QStringLiteral("10"));
    ASSERT_TRUE(kit.click("discountSwitch_0"));
    ASSERT_TRUE(kit.click("discountSwitch_2"));
    ASSERT_TRUE(kit.click("discountSave"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.database().device->globalDiscountPerc == 10; }));
    EXPECT_TRUE(kit.database().categoryHelper->findCategory(QStringLiteral("c1"))->globalDiscountEnabled);
    // The category between the two clicked rows must stay off; this ties switch 0 to c1 and switch
    // 2 to c3.
    EXPECT_FALSE(kit.database().categoryHelper->findCategory(QStringLiteral("c2"))->globalDiscountEnabled);
    EXPECT_TRUE(kit.database().categoryHelper->findCategory(QStringLiteral("c3"))->globalDiscountEnabled);
    EXPECT_EQ(bar.property("text").toString(), s().globalDiscountSaved());
    EXPECT_TRUE(kit.warnings().isEmpty()) << kit.warnings().join('\n').toStdString();
}

// Each value reaches the window through GetParam, so both a left-to-right and a right-to-left
// layout are driven by the same clicks.
INSTANTIATE_TEST_SUITE_P(Languages, SettingsPagesViewTest, ::testing::Values("en", "ar"));

}  // namespace
}  // namespace korvi::test
