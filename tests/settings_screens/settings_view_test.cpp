// The settings hub and its pages in a real window, in Arabic and English, driven by clicks and
// keys: the tabs by role, quick amounts added and deleted, the layout switched, a printer added
// with margins, made primary, tested and deleted, a fee added and edited, and the invoice data
// saved with a contact and a logo.
#include "korvi_pos/screens/settings/invoice_settings_state.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/catalog/category_helper.h"
#include "korvi_shared/device/device_helper.h"
#include "korvi_shared/sales/fee_helper.h"
#include "korvi_shared/device/pos_printer_helper.h"
#include "korvi_shared/utils/local_shared.h"
#include "korvi_shared/device/permissions.h"
#include "tests/settings_screens/settings_window.h"

#include <QImage>
#include <QPrinterInfo>
#include <QQuickItem>
#include <gtest/gtest.h>

namespace korvi::test {
namespace {

// Works the settings pages as a user would and checks each outcome where it lands: in the
// provider, the database, the shared settings or the text on the screen. SettingsViewTest is both
// a SettingsWindow and a parameterized test, so the test bodies reach kit, provider and the page
// helpers directly. Starting data and the signed-in user come before load(). The view may catch up
// only some time after a click, so most steps wait until an item is shown or focused before they
// use it.
class SettingsViewTest : public SettingsWindow, public ::testing::TestWithParam<const char*> {
protected:
    // SettingsWindow is the first base and is constructed before TestWithParam. GetParam() can
    // still be used here because it is a static function whose value gtest sets before it creates
    // the test object.
    SettingsViewTest() : SettingsWindow(GetParam()) {}
};

TEST_P(SettingsViewTest, AUserWithNeitherRoleSeesThreeTabsAndDeletesButCannotAdd) {
    logIn({QStringLiteral("sell")});
    provider.addQuick(QStringLiteral("20"));
    // Having neither role does not close the settings: the route resolves to itself and not to
    // some other page.
    EXPECT_EQ(routes.resolve(QStringLiteral("/settings"), &*provider.user()), QStringLiteral("/settings"));
    ASSERT_TRUE(load());
    EXPECT_EQ(navLabels(), (QStringList{s().quickActions(), s().screenLayout(), s().globalCategoryDiscount()}));
    ASSERT_TRUE(ViewKit::waitFor([&] { return shown("quickAmountsPage"); }));
    EXPECT_FALSE(shown("quickAddCard"));
    // Each clickUntil is given the outcome it has to reach: the tile must bring up the
    // confirmation, and the confirmation must then empty the list.
    ASSERT_TRUE(kit.clickUntil("quickTile_20", [&] { return shown("deleteConfirm"); }));
    ASSERT_TRUE(kit.clickUntil("deleteConfirm", [&] { return provider.quicks().isEmpty(); }));
    EXPECT_TRUE(ViewKit::waitFor([&] { return shown("quickEmpty"); }));
    ASSERT_TRUE(openTab(s().globalCategoryDiscount()));
    EXPECT_TRUE(ViewKit::waitFor([&] { return shown("lockedView"); }));
}

TEST_P(SettingsViewTest, AnAdministratorAddsAQuickAmountAndSwitchesTheLayout) {
    logIn(canonicalRoleNames());
    ASSERT_TRUE(load());
    EXPECT_EQ(navLabels().first(), s().deviceInfo());
    ASSERT_TRUE(openTab(s().quickActions()));
    ASSERT_TRUE(ViewKit::waitFor([&] { return shown("quickAdd"); }));
    ASSERT_TRUE(kit.click("quickAdd"));
    // Typed keys go to whichever item has the focus, so the entry must hold it before the amount
    // is typed.
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item("quantity.entry") && kit.item("quantity.entry")->hasActiveFocus(); }));
    kit.type(QStringLiteral("99.5"));
    kit.key(Qt::Key_Return);
    // 99.5 is stored as the whole amount 100, and the tile is named after the stored value, hence
    // quickTile_100 below.
    ASSERT_TRUE(ViewKit::waitFor([&] { return provider.quicks() == QStringList{QStringLiteral("100")}; }));
    EXPECT_TRUE(ViewKit::waitFor([&] { return shown("quickTile_100"); }));

    ASSERT_TRUE(openTab(s().screenLayout()));
    ASSERT_TRUE(ViewKit::waitFor([&] { return shown("layoutNormal"); }));
    ASSERT_TRUE(kit.click("layoutCategorized"));
    // The provider is checked without a wait, so it has to change with the click itself; only the
    // badge is given time to appear.
    EXPECT_TRUE(provider.isCategorized());
    EXPECT_TRUE(ViewKit::waitFor([&] { return shown("layoutCategorizedBadge"); }));
    ASSERT_TRUE(kit.click("layoutNormal"));
    EXPECT_FALSE(provider.isCategorized());
    EXPECT_EQ(kit.settings().getBool(QStringLiteral("isCategorized")), false);
}

TEST_P(SettingsViewTest, APrinterIsAddedWithMarginsMadePrimaryTestedAndDeleted) {
    const QStringList installed = QPrinterInfo::availablePrinterNames();
    if (!installed.contains(QStringLiteral("KorviPDF")))
        GTEST_SKIP() << "no KorviPDF queue on this machine (scripts/setup-test-printer adds it)";
    logIn({QStringLiteral("posManage")});
    ASSERT_TRUE(load());
    // For a user with posManage alone the printer tab comes first, so the page is already open and
    // no openTab is needed.
    EXPECT_EQ(navLabels().first(), s().printerSettings());
    ASSERT_TRUE(ViewKit::waitFor([&] { return shown("printersEmpty"); }));
    ASSERT_TRUE(kit.click("printerAdd"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item("printerName") && kit.item("printerName")->hasActiveFocus(); }));
    kit.type(QStringLiteral("Office A4"));
    QQuickItem* address = kit.item("printerAddress");
    // The choice is made by raising the activated signal with an index instead of opening the
    // list. The index is the queue's position in the installed names, so the form has to list the
    // printers in the same order; the stored address checked below would show a mismatch.
    QMetaObject::invokeMethod(address, "activated", Q_ARG(int, int(installed.indexOf(QStringLiteral("KorviPDF")))));
    ASSERT_TRUE(kit.click("typeA4"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return shown("margin0"); }));
    // A margin of 60 is refused: the error is there right after the click, and the form stays open
    // for the correction. 12.5 is accepted and must reach the database with its fraction.
    typeInto(QStringLiteral("margin0"), QStringLiteral("60"));
    ASSERT_TRUE(kit.click("printerFormSave"));
    EXPECT_TRUE(shown("marginError0"));
    typeInto(QStringLiteral("margin0"), QStringLiteral("12.5"));
    ASSERT_TRUE(kit.click("printerFormSave"));
    // A closed form may be gone altogether or merely hidden, so either state ends the wait.
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item("printerForm") == nullptr || !kit.item("printerForm")->isVisible(); }));
    const std::vector<PosPrinter> stored = kit.database().posPrinterHelper->findPosPrinters();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].type, QStringLiteral("A4"));
    EXPECT_EQ(stored[0].marginTopMm, 12.5);
    EXPECT_EQ(stored[0].address, QStringLiteral("KorviPDF"));

    // A printer added without the primary switch is not primary, so its card offers the button for
    // it.
    ASSERT_TRUE(ViewKit::waitFor([&] { return shown("setPrimary"); }));
    ASSERT_TRUE(kit.click("setPrimary"));
    EXPECT_TRUE(provider.primaryPrinter().has_value());
    EXPECT_TRUE(ViewKit::waitFor([&] { return shown("primaryBadge"); }));
    ASSERT_TRUE(kit.click("testPrinter"));
    // Success is read from the bar's text in the window's language, and this wait passes a limit
    // of its own instead of the default one.
    ASSERT_TRUE(ViewKit::waitFor([&] { return bar.text() == s().printerTestSuccessful(); }, 60000));
    ASSERT_TRUE(kit.click("deletePrinter"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return shown("confirmDeleteYes"); }));
    ASSERT_TRUE(kit.click("confirmDeleteYes"));
    EXPECT_TRUE(kit.database().posPrinterHelper->findPosPrinters().empty());
    EXPECT_TRUE(ViewKit::waitFor([&] { return shown("printersEmpty"); }));
}

// The printer card grows with its lines: in Bengali, whose lines are taller, the type line
// still ends above the card's buttons.
TEST(SettingsPrinterCard, ItsLinesStayAboveItsButtonsInEveryLanguage) {
    for (const char* language : {"bn", "ar", "en"}) {
        // Bengali is not among the languages the parameterized suite runs in, so this test makes
        // its own window for each language.
        SettingsWindow w(language);
        w.logIn(canonicalRoleNames());
        PosPrinter printer;
        printer.name = QStringLiteral("Kitchen");
        printer.address = QStringLiteral("KorviPDF");
        printer.type = QStringLiteral("80mm");
        printer.isPrimary = true;
        ASSERT_TRUE(w.kit.database().posPrinterHelper->createPosPrinter(printer));
        ASSERT_TRUE(w.load());
        ASSERT_TRUE(w.openTab(w.s().printerSettings()));
        ASSERT_TRUE(ViewKit::waitFor([&] { return w.shown(QStringLiteral("printerCardHead")); }));
        QQuickItem* head = w.kit.item(QStringLiteral("printerCardHead"));
        QQuickItem* actions = w.kit.item(QStringLiteral("printerCardActions"));
        // Both points are mapped to the scene because the two items have different origins. A head
        // at y 20 with a height of 60 ends at 80, so the buttons may start at 80 but not at 79.
        EXPECT_LE(head->mapToScene(QPointF(0, head->height())).y(), actions->mapToScene(QPointF(0, 0)).y()) << language;
    }
}

TEST_P(SettingsViewTest, KitchenCategoriesArePickedInTheirOwnDialog) {
    for (const char* id : {"grill", "drinks"}) {
        Category c;
        c.id = QString::fromLatin1(id);
        c.name = *c.id;
        kit.database().categoryHelper->createCategory(c);
    }
    logIn({QStringLiteral("posManage")});
    ASSERT_TRUE(load());
    ASSERT_TRUE(ViewKit::waitFor([&] { return shown("printerAdd"); }));
    ASSERT_TRUE(kit.click("printerAdd"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return shown("selectCategories"); }));
    EXPECT_EQ(kit.item("categoriesSummary")->property("text").toString(), s().noCategoriesSelected());
    // Cancel after a change leaves the form's choice as it was.
    ASSERT_TRUE(kit.click("selectCategories"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return shown("categoryRow_grill"); }));
    ASSERT_TRUE(kit.click("categoryRow_grill"));
    ASSERT_TRUE(kit.click("categorySelectionCancel"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return !shown("categoryRow_grill"); }));
    EXPECT_EQ(kit.item("categoriesSummary")->property("text").toString(), s().noCategoriesSelected());
    ASSERT_TRUE(kit.click("selectCategories"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return shown("categoryRow_drinks"); }));
    ASSERT_TRUE(kit.click("categoryRow_drinks"));
    ASSERT_TRUE(kit.click("categoryRow_grill"));
    // The dialog counts the rows as they are clicked; the form's summary is looked at only after
    // Done has handed the choice over.
    EXPECT_EQ(kit.item("chosenCount")->property("text").toString(), QStringLiteral("2 ") + s().selected());
    ASSERT_TRUE(kit.click("categorySelectionDone"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item("categoriesSummary")->property("text").toString() == s().categoriesSelectedCount(2); }));
    // The primary switch empties the choice and hides the section.
    ASSERT_TRUE(kit.click("printerPrimary"));
    EXPECT_FALSE(shown("selectCategories"));
    // Switching primary off again brings the section back, but not the two categories chosen
    // before.
    ASSERT_TRUE(kit.click("printerPrimary"));
    EXPECT_EQ(kit.item("categoriesSummary")->property("text").toString(), s().noCategoriesSelected());
    // Leaving through Cancel must store no printer, whatever was changed in the form.
    ASSERT_TRUE(kit.click("printerFormCancel"));
    EXPECT_TRUE(kit.database().posPrinterHelper->findPosPrinters().empty());
}

TEST_P(SettingsViewTest, AFeeIsAddedAndEdited) {
    Account revenue;
    revenue.id = QStringLiteral("acc-41");
    revenue.accountNo = QStringLiteral("41");
    revenue.name = QStringLiteral("Other revenue");
    revenue.parentNo = QStringLiteral("4");
    // The account has to be in the table and in the reloaded cache before the form opens, since
    // the fee is not saved without one.
    kit.database().database().insertRow("accounts", revenue.toMap());
    kit.database().reloadAccountCache();
    logIn({QStringLiteral("settingsManage")});
    ASSERT_TRUE(load());
    ASSERT_TRUE(openTab(s().feesAndSurcharges()));
    ASSERT_TRUE(ViewKit::waitFor([&] { return shown("feesEmpty"); }));
    ASSERT_TRUE(kit.click("feeAdd"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item("feeName") && kit.item("feeName")->hasActiveFocus(); }));
    kit.type(QStringLiteral("Service"));
    typeInto(QStringLiteral("feeValue"), QStringLiteral("5"));
    // No account has been chosen yet, so this save must be refused with the error at the account
    // field, and the form must keep the name and value for the second try.
    ASSERT_TRUE(kit.click("feeSave"));
    EXPECT_TRUE(shown("feeAccountError"));
    // Raises the list's activated signal with index 0, which picks its first account without
    // opening the list.
    QMetaObject::invokeMethod(kit.item("feeAccount"), "activated", Q_ARG(int, 0));
    ASSERT_TRUE(kit.click("feeTaxable"));
    ASSERT_TRUE(kit.click("feeSave"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.database().feeHelper->findFees(false).size() == 1; }));
    EXPECT_TRUE(kit.database().feeHelper->findFees(false)[0].taxable);
    // The list is read again after the save (once for the page, once for the provider's notice):
    // a click can land on a row just being replaced, so it is repeated until the form opens.
    ASSERT_TRUE(kit.clickUntil("feeEdit", [&] { return shown("feeValue"); }));
    typeInto(QStringLiteral("feeValue"), QStringLiteral("7.5"));
    kit.key(Qt::Key_Return);
    // Return in the value field saves like the button does. The count checked next must still be
    // 1: an edit changes the stored fee and does not add a second.
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.database().feeHelper->findFees(false)[0].fixedAmount == 7.5; }));
    EXPECT_EQ(kit.database().feeHelper->findFees(false).size(), 1u);
    // Deleting asks first; Cancel keeps the fee, Delete removes it.
    ASSERT_TRUE(ViewKit::waitFor([&] { return !shown("feeForm"); }));
    ASSERT_TRUE(kit.click("feeDelete"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return shown("confirmDeleteCancel"); }));
    ASSERT_TRUE(kit.click("confirmDeleteCancel"));
    EXPECT_EQ(kit.database().feeHelper->findFees(false).size(), 1u);
    // The first dialog has to be gone before delete is clicked again, or the next click could meet
    // the one that is still closing.
    ASSERT_TRUE(ViewKit::waitFor([&] { return !shown("confirmDeleteCancel"); }));
    ASSERT_TRUE(kit.click("feeDelete"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return shown("confirmDeleteYes"); }));
    ASSERT_TRUE(kit.click("confirmDeleteYes"));
    EXPECT_TRUE(kit.database().feeHelper->findFees(false).empty());
    EXPECT_TRUE(ViewKit::waitFor([&] { return shown("feesEmpty"); }));
}

TEST_P(SettingsViewTest, TheInvoiceDataIsSavedWithAContactAndALogo) {
    logIn({QStringLiteral("settingsManage")});
    ASSERT_TRUE(load());
    ASSERT_TRUE(openTab(s().invoiceDetails()));
    ASSERT_TRUE(ViewKit::waitFor([&] { return shown("invoiceAddress"); }));
    EXPECT_EQ(kit.item("invoiceTax")->property("text").toString(), QStringLiteral("15.0"));
    typeInto(QStringLiteral("invoiceAddress"), QStringLiteral("جدة"));
    typeInto(QStringLiteral("invoiceTax"), QStringLiteral("15.555"));
    // The third decimal is dropped, not rounded: 15.555 stays at 15.55 and does not become 15.56.
    // The same value is expected in the database after the save.
    EXPECT_EQ(kit.item("invoiceTax")->property("text").toString(), QStringLiteral("15.55"));
    ASSERT_TRUE(kit.click("contactAdd"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item("contactForm.entry") && kit.item("contactForm.entry")->hasActiveFocus(); }));
    kit.type(QStringLiteral("0551234567"));
    kit.key(Qt::Key_Return);
    ASSERT_TRUE(ViewKit::waitFor([&] { return shown("contactChip_0"); }));
    // A second line, taken off again by its chip's close mark (the chips sit below the fold).
    ASSERT_TRUE(kit.click("contactAdd"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item("contactForm.entry") && kit.item("contactForm.entry")->hasActiveFocus(); }));
    kit.type(QStringLiteral("0112223333"));
    kit.key(Qt::Key_Return);
    // Chips are numbered from 0, so the second contact is contactChip_1 and its close mark is
    // contactRemove_1.
    ASSERT_TRUE(ViewKit::waitFor([&] { return shown("contactChip_1"); }));
    QQuickItem* flick = kit.item("invoiceFlick");
    // Scrolls to the very end: with content 1400 high in a view of 600, contentY becomes 800. The
    // close mark has to be inside the view for the click to reach it.
    flick->setProperty("contentY", flick->property("contentHeight").toReal() - flick->height());
    ASSERT_TRUE(kit.click("contactRemove_1"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return !shown("contactChip_1"); }));
    // The platform's file picker stands aside: the page takes the file it would answer.
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(Qt::green);
    const QString logo = kit.env().file(QStringLiteral("shop.png"));
    // The picked file has to be a real image on disk, so a small one is written into the test's
    // own directory first.
    ASSERT_TRUE(img.save(logo, "PNG"));
    QObject* state = kit.object("invoiceState");
    ASSERT_TRUE(qobject_cast<InvoiceSettingsState*>(state)->pickLogo(QUrl::fromLocalFile(logo)));
    // The save button sits below the cards: scroll down to it as a user would.
    flick->setProperty("contentY", flick->property("contentHeight").toReal() - flick->height());
    ASSERT_TRUE(kit.click("invoiceSave"));
    // The device is read back from the database, so the checks cover what was stored and not what
    // the page still shows.
    const Device d = *kit.database().deviceHelper->getDevice();
    EXPECT_EQ(d.address, QStringLiteral("جدة"));
    EXPECT_EQ(d.taxPerc, 15.55);
    EXPECT_EQ(d.contacts, QStringList{QStringLiteral("0551234567")});
    ASSERT_TRUE(d.logo.has_value());
    // The picked file was shop.png, yet the stored path ends in logo.png: the device does not keep
    // the name of the file that was chosen.
    EXPECT_TRUE(d.logo->endsWith(QStringLiteral("/logo.png")));
    EXPECT_EQ(bar.text(), s().savedSuccessfully());
}

// Runs each TEST_P above twice, once per language. Expected labels therefore come from s(), which
// follows the window's language, and not from fixed text.
INSTANTIATE_TEST_SUITE_P(Languages, SettingsViewTest, ::testing::Values("en", "ar"));

}  // namespace
}  // namespace korvi::test
