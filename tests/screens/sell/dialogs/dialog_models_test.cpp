/*
 * Checks the models behind the sell dialogs without opening a window. A test builds a model from
 * plain items, lines or fees, feeds it the input a user would give, and compares the texts, error
 * keys and answer it exposes. The dialogs that can refuse follow one pattern: typing changes the
 * text, a closing call such as submit, apply, save or accept validates it, and a value can be read
 * once that call has returned true. The small builders for units and fees reuse the id as the
 * name, so an expectation can be read straight from the test's own data.
 */
#include "korvi_pos/screens/sell/dialogs/line_dialog_models.h"
#include "korvi_pos/screens/sell/dialogs/pick_dialog_models.h"

#include "tests/screens/sell/dialogs/add_on_items.h"
#include "tests/support/interface_language.h"

#include <QColor>
#include <optional>
#include <gtest/gtest.h>

namespace korvi::test {
namespace {

// The id doubles as the name. A minSellPrice left at 0 matters to the discount models, which allow
// no discount on such a unit.
ItemUnit unitOf(const QString& id, double price, double minSellPrice = 0) {
    ItemUnit u;
    u.id = id;
    u.name = id;
    u.price = price;
    u.minSellPrice = minSellPrice;
    return u;
}

// Nothing is selected by hand before the first check, so index 0 is the model's own starting
// choice. An item without units has nothing to confirm, and canConfirm reports that before confirm
// is dereferenced.
TEST(UnitDialogModelTest, TheFirstUnitIsChosenAndPricesShowAsCurrency) {
    Item item;
    item.name = QStringLiteral("Water");
    item.units = {unitOf("piece", 1234.5), unitOf("box", 12), unitOf("carton", 48)};
    UnitDialogModel m(item);
    EXPECT_EQ(m.selectedIndex(), 0);
    EXPECT_EQ(m.units().front().toMap().value("priceText").toString(), QStringLiteral("1,234.50"));
    m.select(1);
    EXPECT_EQ(m.confirm()->id, QStringLiteral("box"));
    UnitDialogModel none{Item{}};
    EXPECT_FALSE(none.canConfirm());
}

// The same two units are read through two models that differ in the price source alone: 2 and 20
// are selling prices, 1.15 and 12.65 purchase costs. Selling is the default when no source is
// passed.
TEST(UnitDialogModelTest, APurchaseShowsWhatEachUnitCostsToBuy) {
    Item item;
    item.units = {unitOf("piece", 2), unitOf("box", 20)};
    item.units[0].purchasePrice = 1.15;
    item.units[1].purchasePrice = 12.65;
    UnitDialogModel sale(item);
    UnitDialogModel purchase(item, UnitDialogModel::Price::PurchaseCost);
    QStringList sold, bought;
    for (const QVariant& u : sale.units()) sold << u.toMap().value("priceText").toString();
    for (const QVariant& u : purchase.units()) bought << u.toMap().value("priceText").toString();
    EXPECT_EQ(sold, (QStringList{"2.00", "20.00"}));
    EXPECT_EQ(bought, (QStringList{"1.15", "12.65"}));
}

// Price mode is decided before the title: "Tax" in price mode still gets the money icon. Outside
// price mode a title containing "tax" in any letter case gives the receipt look, and "Qty" falls
// through to inventory.
TEST(QuantityDialogModelTest, TheModeAndATaxTitleChooseTheLook) {
    struct Case {
        const char* title;
        bool priceMode;
        const char* icon;
        QRgb accent;
    };
    const Case cases[] = {
        {"Qty", false, "inventory", 0x1565C0},
        {"TAX rate", false, "receipt", 0xEF6C00},
        {"Tax", true, "money", 0x2E7D32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        QuantityDialogModel m(QString::fromLatin1(c.title), 0, c.priceMode);
        EXPECT_EQ(m.icon(), QString::fromLatin1(c.icon));
        // QColor::rgb() carries the alpha in its top byte, so it is masked off before comparing
        // with a plain RRGGBB number.
        EXPECT_EQ(m.accent().rgb() & 0xFFFFFF, c.accent);
        // The starting value is 0 in these cases, and a current value of 0 is not worth a line in
        // the dialog.
        EXPECT_FALSE(m.showCurrent());
    }
    // A pressed digit is appended to the starting text instead of replacing it: "1.0" and 5 give
    // "1.05".
    QuantityDialogModel m(QStringLiteral("Qty"), 1, false);
    EXPECT_EQ(m.text(), QStringLiteral("1.0"));
    EXPECT_EQ(m.currentText(), QStringLiteral("1.0"));
    m.pressDigit(5);
    EXPECT_EQ(m.text(), QStringLiteral("1.05"));
    // An emptied entry is refused, while a typed 0 is a valid quantity. That is why value() is
    // compared with 0 after submit and not merely tested for presence.
    m.clear();
    EXPECT_FALSE(m.submit());
    EXPECT_TRUE(m.hasError());
    m.clearError();
    EXPECT_FALSE(m.hasError());
    m.pressDigit(0);
    ASSERT_TRUE(m.submit());
    EXPECT_EQ(*m.value(), 0);
}

// The subtitle and the refusal follow the interface's language in either mode.
TEST(QuantityDialogModelTest, SubtitleAndRefusalInTheInterfacesLanguage) {
    // A null language means that no InterfaceLanguage is created, so the case runs in the language
    // the test program starts with, which gives the English texts.
    struct Case {
        const char* language;
        bool priceMode;
        const char* subtitle;
        const char* error;
    };
    const Case cases[] = {
        {nullptr, false, "Enter quantity value", "Please enter a valid quantity"},
        {"ar", false, "أدخل قيمة الكمية", "يرجى إدخال كمية صحيحة"},
        {"ar", true, "أدخل مبلغ السعر", "يرجى إدخال سعر صحيح"},
        {"en", true, "Enter price amount", "Please enter a valid price"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subtitle);
        // Declared inside the loop so that a language set for one case ends with that case. It has
        // to be in place before the texts are read.
        std::optional<InterfaceLanguage> language;
        if (c.language) language.emplace(QString::fromLatin1(c.language));
        QuantityDialogModel m(QStringLiteral("Qty"), 0, c.priceMode);
        EXPECT_EQ(m.subtitle(), QString::fromUtf8(c.subtitle));
        EXPECT_EQ(m.errorText(), QString::fromUtf8(c.error));
    }
}

// The two fields mirror each other at a 15% rate. Excluding 10.01 gives 10.01 × 1.15 = 11.5115,
// shown as 11.51, and the answer is worked back from that rounded figure, so the net price is
// 11.51 / 1.15 and not exactly 10.01.
TEST(PriceDialogModelTest, RateLineCurrentPriceAndAnEmptiedField) {
    PriceDialogModel m(1234.5, 15);
    EXPECT_EQ(m.rateText(), QStringLiteral("15.0%"));
    EXPECT_EQ(m.currentText(), QStringLiteral("1,234.50"));
    // Emptying the including field turns the other one into 0.00, yet submit refuses, because an
    // empty price is not a price of zero. Typing in either field takes the error away again.
    m.typeIncluding(QString());
    EXPECT_EQ(m.excludingText(), QStringLiteral("0.00"));
    EXPECT_FALSE(m.submit());
    EXPECT_TRUE(m.hasError());
    m.typeExcluding(QStringLiteral("10.01"));
    EXPECT_FALSE(m.hasError());
    ASSERT_TRUE(m.submit());
    EXPECT_NEAR(m.value()->first, 11.51 / 1.15, 1e-9);
    EXPECT_FALSE(PriceDialogModel(0, 15).showCurrent());
}

// The line's net 100 at 15% is 115 with VAT, and the unit's minimum of 100 leaves at most 15 to
// take off. 20% would be 23 and is held at 15.00; 10% is 11.50 per unit, so for a quantity of 2
// the discount is 23.00 and the total 230 - 23 = 207.00.
TEST(ItemDiscountModelTest, QuickButtonsPreviewAndTheMaximum) {
    SellItem line;
    line.price = 100;
    line.tax = 15;
    line.qty = 2;
    ItemDiscountModel m(line, unitOf("u", 115, 100));
    EXPECT_FALSE(m.noDiscountAllowed());
    m.applyPercentage(20);
    EXPECT_EQ(m.amountText(), QStringLiteral("15.00"));
    m.applyPercentage(10);
    EXPECT_EQ(m.amountText(), QStringLiteral("11.50"));
    EXPECT_EQ(m.totalDiscountText(), QStringLiteral("23.00"));
    EXPECT_EQ(m.finalTotalText(), QStringLiteral("207.00"));
    // A typed amount above the maximum is kept and reported, unlike a quick button's, which is
    // lowered to fit. Applying the maximum replaces the text and clears the way for apply.
    m.typeAmount(QStringLiteral("16"));
    EXPECT_EQ(m.errorKey(), QStringLiteral("discountExceedsMaximum"));
    EXPECT_FALSE(m.apply());
    m.applyMaxDiscount();
    ASSERT_TRUE(m.apply());
    EXPECT_NEAR(*m.value(), 15, 1e-9);

    // Without a unit there is no minimum price to measure against, so the model allows no discount
    // at all.
    ItemDiscountModel none(line, std::nullopt);
    EXPECT_TRUE(none.noDiscountAllowed());
    EXPECT_FALSE(none.apply());
}

// Typing filters but does not judge: "12a3" becomes "123" at once, while errors stays empty until
// save is called. Save then reports the bad fields together, and a street of spaces counts as
// empty.
TEST(AddressDialogModelTest, ChecksRunOnSaveAndTheTextsLandInTheAddress) {
    AddressDialogModel m(QString{});
    m.type(QStringLiteral("buildingNo"), QStringLiteral("12a3"));
    m.type(QStringLiteral("streetName"), QStringLiteral("   "));
    m.type(QStringLiteral("postalCode"), QStringLiteral("1234"));
    EXPECT_TRUE(m.errors().isEmpty());
    EXPECT_FALSE(m.save());
    EXPECT_EQ(m.buildingNo(), QStringLiteral("123"));
    EXPECT_EQ(m.errors().value("buildingNo").toString(), QStringLiteral("shouldBe4Digits"));
    EXPECT_EQ(m.errors().value("streetName").toString(), QStringLiteral("fieldRequired"));
    EXPECT_EQ(m.errors().value("postalCode").toString(), QStringLiteral("shouldBe5Digits"));
    // The fifth digit is dropped, which leaves "1234". The country is not typed here, and the
    // address is still valid after the save.
    m.type(QStringLiteral("buildingNo"), QStringLiteral("12345"));
    m.type(QStringLiteral("streetName"), QStringLiteral("King Fahd"));
    m.type(QStringLiteral("district"), QStringLiteral("Olaya"));
    m.type(QStringLiteral("city"), QStringLiteral("Riyadh"));
    m.type(QStringLiteral("postalCode"), QStringLiteral("12211"));
    ASSERT_TRUE(m.save());
    EXPECT_TRUE(m.address().isZatcaValid());
    EXPECT_EQ(m.address().buildingNo, QStringLiteral("1234"));
}

// Three outcomes are told apart: empty text returns false without an error, a comma returns false
// with one, and anything else is taken as it stands. Spaces are not trimmed, so three spaces are a
// valid answer.
TEST(ContactFormModelTest, EmptyWaitsACommaIsRefusedAndSpacesPass) {
    ContactFormModel m;
    EXPECT_FALSE(m.accept(QString()));
    EXPECT_TRUE(m.errorKey().isEmpty());
    EXPECT_FALSE(m.accept(QStringLiteral("0551, 0552")));
    EXPECT_EQ(m.errorKey(), QStringLiteral("contactLineHasComma"));
    EXPECT_FALSE(m.value());
    ASSERT_TRUE(m.accept(QStringLiteral("   ")));
    EXPECT_EQ(*m.value(), QStringLiteral("   "));
    EXPECT_TRUE(m.errorKey().isEmpty());
}

// Amount and tendered are 0 whichever option is picked, since this dialog decides about printing
// and takes no money.
TEST(PrintChoiceModelTest, OnlySaveOnlySkipsPrinting) {
    for (const char* option : {"saveOnly", "printOnly", "saveAndPrint"}) {
        PrintChoiceModel m(false);
        m.choose(QString::fromLatin1(option));
        ASSERT_TRUE(m.result());
        EXPECT_EQ(m.result()->print, QLatin1String(option) != QLatin1String("saveOnly")) << option;
        EXPECT_DOUBLE_EQ(m.result()->amount, 0);
        EXPECT_DOUBLE_EQ(*m.result()->tendered, 0);
    }
}

// The flags taxable, isDiscount and autoApply are left at their defaults, so a fee built here
// carries no tags until a test sets them.
FeeDefinition fee(const char* id, const char* mode, double percent, double fixed) {
    FeeDefinition f;
    f.id = QString::fromLatin1(id);
    f.name = QString::fromLatin1(id);
    f.calcMode = QString::fromLatin1(mode);
    f.percent = percent;
    f.fixedAmount = fixed;
    return f;
}

// A fixed fee is described by its amount alone, a percentage by its rate and the base it is taken
// from. Tags come out as Taxable, Discount, auto, and a fee with none of the three flags gives an
// empty list.
TEST(FeesSheetModelTest, DescriptionsAndMarksInTheirOrder) {
    EXPECT_EQ(FeesSheetModel::describeMode(fee("a", "fixed", 0, 5)), QStringLiteral("5.00"));
    EXPECT_EQ(FeesSheetModel::describeMode(fee("b", "percentOfGross", 10, 0)), QStringLiteral("10.00% × Sales (gross)"));
    EXPECT_EQ(FeesSheetModel::describeMode(fee("c", "percentOfNet", 2.5, 0)), QStringLiteral("2.50% × Sales (net)"));
    FeeDefinition all = fee("d", "fixed", 0, 1);
    all.taxable = all.isDiscount = all.autoApply = true;
    QStringList labels;
    QStringList colours;
    for (const QVariant& t : FeesSheetModel::tags(all)) {
        labels << t.toMap().value("label").toString();
        colours << t.toMap().value("colour").value<QColor>().name();
    }
    EXPECT_EQ(labels, (QStringList{"Taxable", "Discount", "auto"}));
    EXPECT_EQ(colours, (QStringList{"#0ea5e9", "#f59e0b", "#8b5cf6"}));
    EXPECT_TRUE(FeesSheetModel::tags(fee("e", "fixed", 0, 1)).isEmpty());
}

// The widths come in pairs around the limits, which belong to the narrower side: 1100 still gives
// 6 columns and 1101 gives 7.
TEST(AddsSheetModelTest, ColumnsFollowTheWindowWidth) {
    const std::pair<double, int> widths[] = {{1101, 7}, {1100, 6}, {801, 6}, {800, 5}, {561, 5}, {560, 4}, {381, 4}, {380, 3}};
    for (const auto& [width, columns] : widths) EXPECT_EQ(AddsSheetModel::columnsFor(width), columns) << width;
}

// The line already holds an add-on id that is not in the offered list. It counts as selected, but
// has no price to add, so the summary stays empty until a known add-on is ticked. Olives has no
// price either, so the sum is Cheese's 4.00.
TEST(AddsSheetModelTest, AnUnknownIdCountsWithoutASummaryAndClearAllStillRemovesIt) {
    SellItem line;
    line.extras = {QStringLiteral("gone")};
    QStringList calls;
    AddsSheetModel m(line, {addOnItem("a", QStringLiteral("Cheese"), 4), addOnItem("b", QStringLiteral("Olives"), std::nullopt)},
                     [&](QString id) { calls << "+" + id; }, [&](QString id) { calls << "-" + id; });
    EXPECT_EQ(m.selectedCount(), 1);
    EXPECT_EQ(m.summaryText(), QString());
    m.toggle(QStringLiteral("a"));
    m.toggle(QStringLiteral("b"));
    EXPECT_EQ(m.summaryText(), QStringLiteral("4.00"));
    EXPECT_EQ(m.shown().at(1).toMap().value("priceText").toString(), QString());  // no price, none shown
    m.clearAll();
    // Removal follows the order in which the ids were selected, starting with the one the line
    // came with. The callbacks are the route by which the line's owner learns of it, so even the
    // unknown id must be reported.
    EXPECT_EQ(calls, (QStringList{"+a", "+b", "-gone", "-a", "-b"}));
    EXPECT_EQ(m.selectedCount(), 0);

    m.toggleSearch();
    m.setQuery(QStringLiteral("zzz"));
    EXPECT_TRUE(m.shown().isEmpty());
    m.toggleSearch();  // hiding the bar brings every add-on back
    EXPECT_EQ(m.shown().size(), 2);
    EXPECT_EQ(m.query(), QString());
}

// Name and category are both searched, so the text is bound twice after the type. Values travel as
// arguments and not inside the SQL; in the C++ literal '\\' stands for a single backslash as the
// LIKE escape character.
TEST(CatalogSearchQueryTest, TheQueryIsTrimmedButTheHighlightIsNot) {
    const auto goods = CatalogSearchState::queryFor(CatalogSearchState::Kind::Item, QStringLiteral("cola"));
    EXPECT_EQ(goods.where, QStringLiteral("type = ? AND (name LIKE ? ESCAPE '\\' OR categoryName LIKE ? ESCAPE '\\')"));
    EXPECT_EQ(goods.args, (QStringList{"item", "%cola%", "%cola%"}));
    EXPECT_EQ(goods.limit, 100);
    EXPECT_EQ(goods.orderBy, QStringLiteral("id ASC"));
    EXPECT_EQ(CatalogSearchState::queryFor(CatalogSearchState::Kind::Service, QStringLiteral("x")).orderBy,
              QStringLiteral("name ASC"));

    using Ranges = QList<QPair<int, int>>;
    // Ranges are pairs of start and length, found without regard to case. Matches do not overlap:
    // "aa" in "aaaa" gives 0 and 2 but not 1. The trailing space in "cola " is part of what is
    // looked for, so it finds nothing.
    EXPECT_EQ(CatalogSearchState::highlightRanges(QStringLiteral("Coca Cola"), QStringLiteral("co")), (Ranges{{0, 2}, {5, 2}}));
    EXPECT_TRUE(CatalogSearchState::highlightRanges(QStringLiteral("Coca Cola"), QStringLiteral("cola ")).isEmpty());
    EXPECT_EQ(CatalogSearchState::highlightRanges(QStringLiteral("aaaa"), QStringLiteral("aa")), (Ranges{{0, 2}, {2, 2}}));
    EXPECT_TRUE(CatalogSearchState::highlightRanges(QStringLiteral("Coca"), QString()).isEmpty());
    // The name is escaped around the added span, so markup inside an item's name shows as text
    // instead of being rendered.
    EXPECT_EQ(CatalogSearchState::highlightedHtml(QStringLiteral("<b>co"), QStringLiteral("co"), QStringLiteral("red")),
              QStringLiteral("&lt;b&gt;<span style=\"font-weight:bold;background-color:red\">co</span>"));
}

}  // namespace
}  // namespace korvi::test
