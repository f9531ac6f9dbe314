// The printer form's validation and record, the kitchen category choice, and the printers page's
// actions over a real korvi.db; the test prints go through print_relay to the CUPS PDF queue.
#include "korvi_pos/screens/settings/printer_form_state.h"
#include "korvi_pos/screens/settings/printers_settings_state.h"
#include "korvi_pos/ui_kit/message_bar.h"
#include "korvi_shared/catalog/category_helper.h"
#include "korvi_shared/device/pos_printer_helper.h"
#include "tests/settings_screens/settings_fixture.h"

#include <QPrinterInfo>
#include <gtest/gtest.h>

namespace korvi::test {
namespace {

// Offers short ways to store categories and printers and to open the form or the page on them.
// Storing goes straight through the helpers, so it has to happen before page() if the page is to
// show it.
class PrintersSettingsTest : public SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        logIn({QStringLiteral("posManage")});
    }
    // The English name is set to the same text, so the chips the tests expect do not depend on the
    // language.
    Category category(const QString& id, const QString& name) {
        Category c;
        c.id = id;
        c.name = name;
        c.nameEn = name;
        const auto stored = service->categoryHelper->createCategory(c);
        EXPECT_TRUE(stored.has_value());
        return *stored;
    }
    // The ids run from cat-1 upwards, and the tests name them literally.
    std::vector<Category> categories(int count) {
        std::vector<Category> out;
        for (int i = 1; i <= count; ++i) out.push_back(category(QStringLiteral("cat-%1").arg(i), QStringLiteral("Cat %1").arg(i)));
        return out;
    }
    // The address is "Queue-" and the name, which is not among the printers form() reports as
    // installed. A test that needs a known address changes it afterwards.
    PosPrinter store(const QString& name, bool primary, QStringList kitchen = {}) {
        PosPrinter p;
        p.name = name;
        p.address = QStringLiteral("Queue-") + name;
        p.type = QStringLiteral("80mm");
        p.isPrimary = primary;
        p.categories = std::move(kitchen);
        const auto stored = service->posPrinterHelper->createPosPrinter(p);
        EXPECT_TRUE(stored.has_value());
        return *stored;
    }
    // The installed printers are fixed here, so the result does not depend on the machine: index 0
    // is Office and index 1 is Kitchen. Without a printer the form starts a new one.
    std::unique_ptr<PrinterFormState> form(std::optional<PosPrinter> printer = std::nullopt, std::vector<Category> cats = {}) {
        auto f = std::make_unique<PrinterFormState>(std::move(printer), std::move(cats));
        f->setProvider(&provider);
        f->setInstalledPrinters({QStringLiteral("Office"), QStringLiteral("Kitchen")});
        return f;
    }
    std::unique_ptr<PrintersSettingsState> page() {
        auto p = std::make_unique<PrintersSettingsState>();
        p->setProvider(&provider);
        return p;
    }
};

TEST_F(PrintersSettingsTest, MarginsAreReadWithoutRegardToTheLanguage) {
    // The two functions answer different questions. A blank text is valid and means no margin,
    // while "50.1" and "-1" can be read as numbers but lie outside 0 to 50. The words "nan" and
    // "inf" are listed because number parsers often accept them.
    const struct {
        const char* text;
        bool valid;
        std::optional<double> mm;
    } cases[] = {
        {"50", true, 50}, {"0", true, 0}, {" 12.5 ", true, 12.5}, {"", true, std::nullopt}, {"   ", true, std::nullopt},
        {"50.1", false, 50.1}, {"-1", false, -1}, {"abc", false, std::nullopt}, {"1,5", false, std::nullopt},
        {"١٠", false, std::nullopt}, {"nan", false, std::nullopt}, {"inf", false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PrinterFormState::isValidMargin(QString::fromUtf8(c.text)), c.valid);
        EXPECT_EQ(PrinterFormState::parseMm(QString::fromUtf8(c.text)), c.mm);
    }
    // A whole number keeps one decimal, and 7.25 is not shortened to one; no margin gives an empty
    // text and not a zero.
    EXPECT_EQ(PrinterFormState::mmText(10.0), QStringLiteral("10.0"));
    EXPECT_EQ(PrinterFormState::mmText(7.25), QStringLiteral("7.25"));
    EXPECT_EQ(PrinterFormState::mmText(std::nullopt), QString());
}

TEST_F(PrintersSettingsTest, TheFormRefusesBlankNameMissingAddressAndBadMarginsAndStoresNothing) {
    auto f = form();
    f->setName(QStringLiteral("   "));
    f->setType(QStringLiteral("A4"));
    // The margins go by index: 0 is above the limit, 1 is not a number, 2 is below zero, and 3
    // sits exactly on the limit of 50 and is accepted.
    f->setMargin(0, QStringLiteral("50.1"));
    f->setMargin(1, QStringLiteral("abc"));
    f->setMargin(2, QStringLiteral("-1"));
    f->setMargin(3, QStringLiteral("50"));
    // One attempt must report the name, the address and the margins together, instead of stopping
    // at the first error.
    EXPECT_FALSE(f->save());
    EXPECT_EQ(f->nameError(), QStringLiteral("Required field"));
    EXPECT_EQ(f->addressError(), QStringLiteral("Required field"));
    const QString invalid = QString::fromUtf8(PrinterFormState::kInvalidMargin);
    // The list keeps one place for each margin, so a good one has an empty text and does not shift
    // the others.
    EXPECT_EQ(f->marginErrors(), (QStringList{invalid, invalid, invalid, QString()}));
    EXPECT_TRUE(service->posPrinterHelper->findPosPrinters().empty());
}

TEST_F(PrintersSettingsTest, ANewA4PrinterIsStoredWithItsMarginsAndKind) {
    auto f = form();
    f->setName(QStringLiteral("  Front desk "));
    f->chooseAddress(0);
    f->setType(QStringLiteral("A4"));
    f->setMargin(0, QStringLiteral("10"));
    f->setMargin(1, QStringLiteral(" 7.5"));
    ASSERT_TRUE(f->save());
    EXPECT_EQ(f->message(), QStringLiteral("Saved successfully"));
    const std::vector<PosPrinter> stored = service->posPrinterHelper->findPosPrinters();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].name, QStringLiteral("Front desk"));
    EXPECT_EQ(stored[0].address, QStringLiteral("Office"));
    // The form is never told a kind here; this is the one a new printer gets.
    EXPECT_EQ(stored[0].kind, QStringLiteral("escpos_bt"));
    EXPECT_EQ(stored[0].marginTopMm, 10.0);
    EXPECT_EQ(stored[0].marginRightMm, 7.5);
    // A margin that was not filled in is stored as absent, not as 0, which would be a margin of
    // its own.
    EXPECT_EQ(stored[0].marginBottomMm, std::nullopt);
    EXPECT_FALSE(stored[0].id->isEmpty());
}

TEST_F(PrintersSettingsTest, EditingKeepsTheKindAndSwitchingTo80mmClearsTheMargins) {
    PosPrinter p = store(QStringLiteral("Office"), false);
    // store() gave it the address "Queue-Office"; it is changed to an installed name so that the
    // form can find it at index 0.
    p.address = QStringLiteral("Office");
    p.kind = QStringLiteral("network");
    p.type = QStringLiteral("A4");
    p.marginTopMm = 12;
    p = *service->posPrinterHelper->updatePosPrinter(p);
    auto f = form(p);
    EXPECT_EQ(f->margins()[0], QStringLiteral("12.0"));
    EXPECT_EQ(f->addressIndex(), 0);
    f->setType(QStringLiteral("80mm"));
    ASSERT_TRUE(f->save());
    const auto stored = service->posPrinterHelper->findPosPrinter(*p.id);
    // The kind set to "network" above must survive, so the value for new printers may not be
    // written over an edited one.
    EXPECT_EQ(stored->kind, QStringLiteral("network"));
    EXPECT_EQ(stored->type, QStringLiteral("80mm"));
    // The 12 mm belonged to A4. A margin left behind would stay on the printer after the change to
    // 80mm.
    EXPECT_EQ(stored->marginTopMm, std::nullopt);
}

TEST_F(PrintersSettingsTest, AStoredAddressNoLongerInstalledMustBeChosenAgain) {
    PosPrinter p = store(QStringLiteral("Old"), false);  // address "Queue-Old" is not installed
    auto f = form(p);
    // With -1 nothing is chosen, and saving is refused instead of quietly keeping an address that
    // cannot print.
    EXPECT_EQ(f->addressIndex(), -1);
    EXPECT_FALSE(f->save());
    EXPECT_EQ(f->addressError(), QStringLiteral("Required field"));
    f->chooseAddress(1);
    EXPECT_TRUE(f->save());
    EXPECT_EQ(service->posPrinterHelper->findPosPrinter(*p.id)->address, QStringLiteral("Kitchen"));
}

TEST_F(PrintersSettingsTest, KitchenCategoriesSummaryChipsAndThePrimarySwitch) {
    const std::vector<Category> cats = categories(9);
    auto f = form(std::nullopt, cats);
    EXPECT_EQ(f->categoriesSummary(), QStringLiteral("No categories selected"));
    // The selection is a separate object that this test owns. The form takes the choice over when
    // it is handed in, so the chips can still be read after the delete.
    auto* selection = qobject_cast<CategorySelectionState*>(f->newCategorySelection());
    for (const Category& c : cats) selection->toggle(*c.id);
    selection->toggle(QStringLiteral("cat-2"));
    selection->toggle(QStringLiteral("cat-2"));  // a chosen row tapped twice stays chosen, now last
    EXPECT_TRUE(f->categories().isEmpty());     // nothing changes until Done
    f->takeCategorySelection(selection);
    delete selection;
    EXPECT_EQ(f->categoriesSummary(), QStringLiteral("9 categories selected"));
    // The first extra tap on cat-2 removes it and the second puts it at the end, giving 1, 3, 4
    // and so on up to 9, then 2. The chips are the first three in that order, while the summary
    // counts all nine.
    EXPECT_EQ(f->categoryChips(), (QStringList{"Cat 1", "Cat 3", "Cat 4"}));
    // Switching to primary and back loses the chosen categories: they do not return when the
    // switch goes off again.
    f->setPrimary(true);
    f->setPrimary(false);
    EXPECT_TRUE(f->categories().isEmpty());
}

TEST_F(PrintersSettingsTest, SetPrimaryLeavesOnePrimaryAndReportsOnlyWhatHappened) {
    const PosPrinter a = store(QStringLiteral("A"), true);
    const PosPrinter b = store(QStringLiteral("B"), false);
    auto p = page();
    ASSERT_EQ(p->records().size(), 2u);
    EXPECT_TRUE(p->setPrimary(*b.id));
    EXPECT_EQ(p->message(), QStringLiteral("B set as primary printer"));
    // Choosing B has to take the mark from A in the same step, and both the page's records and the
    // provider must show it without another load.
    EXPECT_FALSE(p->records()[0].isPrimary);
    EXPECT_TRUE(p->records()[1].isPrimary);
    EXPECT_EQ(provider.primaryPrinter()->id, b.id);
    // A printer gone from the table behind the page's back is not reported as primary.
    db().execute("DELETE FROM pos_printers WHERE id = ?", Json::array({a.id->toStdString()}));
    // The page still lists A from before, so setPrimary has to notice that the row is missing
    // instead of trusting its own list.
    EXPECT_FALSE(p->setPrimary(*a.id));
    EXPECT_EQ(p->messageKind(), QStringLiteral("error"));
    EXPECT_EQ(p->message(), QStringLiteral("Error setting primary printer"));
}

TEST_F(PrintersSettingsTest, CardsShowThreeChipsAndAnEmptyOneForADeletedCategory) {
    const std::vector<Category> cats = categories(5);
    store(QStringLiteral("Grill"), false, {"cat-1", "cat-2", "cat-3", "cat-4", "cat-5"});
    store(QStringLiteral("Bar"), false, {"cat-1", "gone"});
    auto p = page();
    const QVariantList printers = p->printers();
    EXPECT_EQ(printers[0].toMap()[QStringLiteral("chips")].toStringList(), (QStringList{"Cat 1", "Cat 2", "Cat 3"}));
    // The id "gone" has no category, yet it keeps its place as an empty chip and is not left out.
    EXPECT_EQ(printers[1].toMap()[QStringLiteral("chips")].toStringList(), (QStringList{"Cat 1", QString()}));
}

TEST_F(PrintersSettingsTest, DeletingThePrimaryLeavesNoPrimary) {
    const PosPrinter a = store(QStringLiteral("A"), true);
    auto p = page();
    EXPECT_EQ(p->deleteQuestion(QStringLiteral("A")), QStringLiteral("Are you sure you want to delete \"A\"?"));
    EXPECT_TRUE(p->deletePrinter(*a.id));
    EXPECT_EQ(p->message(), QStringLiteral("Printer deleted successfully"));
    EXPECT_TRUE(p->records().empty());
    // The provider holds the primary printer too, and must let go of it when the row is deleted.
    EXPECT_FALSE(provider.primaryPrinter().has_value());
}

TEST_F(PrintersSettingsTest, TestWithoutAnAddressAsksForOne) {
    auto f = form();
    // runTest is asynchronous, and awaitBlocking waits for its answer. With no address chosen it
    // ends with false and a warning, not an error.
    EXPECT_FALSE(awaitBlocking(f->runTest()));
    EXPECT_EQ(f->messageKind(), QStringLiteral("warning"));
    EXPECT_EQ(f->message(), QStringLiteral("Please select printer address first"));
}

// A queue CUPS does not know (or no CUPS at all): print_relay ends with an error code.
TEST_F(PrintersSettingsTest, ATestThatPrintRelayFailsIsReportedAsFailed) {
    MessageBarModel bar;
    setRootMessageBar(&bar);
    // Its address is "Queue-Bad", so the test counts on CUPS having no queue of that name.
    const PosPrinter bad = store(QStringLiteral("Bad"), false);
    auto p = page();
    EXPECT_FALSE(awaitBlocking(p->runTest(*bad.id)));
    EXPECT_EQ(p->messageKind(), QStringLiteral("error"));
    EXPECT_EQ(p->message(), QStringLiteral("Printer test failed"));
    // The bar is a local variable, so the global pointer is cleared before it goes out of scope;
    // otherwise a later test would write to a dead object.
    setRootMessageBar(nullptr);
}

// print_relay for real: the page and the form print a test page on the CUPS PDF queue.
TEST_F(PrintersSettingsTest, TestPrintsThroughPrintRelay) {
    // Checked before the bar is registered, because GTEST_SKIP returns from the test at once and
    // the pointer would not be cleared.
    if (!QPrinterInfo::availablePrinterNames().contains(QStringLiteral("KorviPDF")))
        GTEST_SKIP() << "no KorviPDF queue on this machine (scripts/setup-test-printer adds it)";
    MessageBarModel bar;
    setRootMessageBar(&bar);
    PosPrinter good = store(QStringLiteral("Good"), false);
    good.address = QStringLiteral("KorviPDF");
    // The real queue name has to be stored before the page is made, since the page looks the
    // printer up by its id.
    service->posPrinterHelper->updatePosPrinter(good);
    auto p = page();
    EXPECT_TRUE(awaitBlocking(p->runTest(*good.id)));
    EXPECT_EQ(p->message(), QStringLiteral("Printer test successful"));
    auto f = form(good);
    // form() reported just Office and Kitchen; without the machine's real list KorviPDF would
    // count as not installed and the form would ask for an address.
    f->setInstalledPrinters(QPrinterInfo::availablePrinterNames());
    EXPECT_TRUE(awaitBlocking(f->runTest()));
    EXPECT_EQ(f->message(), QStringLiteral("Printer test successful"));
    setRootMessageBar(nullptr);
}

}  // namespace
}  // namespace korvi::test
