// The production views' rules on a real database: the lines list, the recipe editor with its
// pickers, the produce dialog with every refusal in the user's words, and the work orders.
#include "korvi_pos/screens/production/material_picker_state.h"
#include "korvi_pos/screens/production/produce_dialog_state.h"
#include "korvi_pos/screens/production/production_line_editor_state.h"
#include "korvi_pos/screens/production/production_lines_state.h"
#include "korvi_pos/screens/production/production_texts.h"
#include "korvi_pos/screens/production/work_orders_state.h"
#include "korvi_shared/catalog/item_helper.h"
#include "korvi_shared/production/work_order_helper.h"
#include "tests/production_screens/production_screen_fixture.h"

#include <QSignalSpy>

namespace korvi::test {
namespace {

// The same cases run through both text sources, so a change of wording has to reach both or one of
// the two passes fails.
TEST(ProductionTexts, EveryCodeWithItsParameters) {
    const Json breakdown = Json::array({Json{{"name", "Flour"}, {"qty", 2}, {"unitPrice", 0}, {"lineCost", 0}},
                                        Json{{"name", "Salt"}, {"qty", 0.5}, {"unitPrice", 0}, {"lineCost", 0}}});
    // Absent parameters must still give a whole sentence: without a breakdown just the heading and
    // its line break remain, a material without a name is blank, and absent quantities read 0.00.
    // A code with no sentence of its own falls back to ProductionException with the code in
    // brackets.
    const struct {
        const char* code;
        Json params;
        const char* text;
    } cases[] = {
        {"productionCostZero", Json{{"breakdown", breakdown}},
         "Production cost is zero — check the materials below for missing quantities or unit prices. Inventory was NOT "
         "changed.\n• Flour: qty 2.00 × price 0.00 = 0.00\n• Salt: qty 0.50 × price 0.00 = 0.00"},
        {"productionCostZero", Json::object(),
         "Production cost is zero — check the materials below for missing quantities or unit prices. Inventory was NOT "
         "changed.\n"},
        {"productionNoActiveBom", Json::object(),
         "This item has no active production recipe. Add materials in Production Lines first."},
        {"productionMaterialNotFound", Json{{"materialId", "m-9"}},
         "Material with id m-9 not found — check that the material still exists."},
        {"productionInsufficientStock", Json{{"material", "Flour"}, {"available", 1}, {"required", 3}},
         "Insufficient stock of Flour (available 1.00, required 3.00). Inventory was NOT changed."},
        {"productionInsufficientStock", Json::object(),
         "Insufficient stock of  (available 0.00, required 0.00). Inventory was NOT changed."},
        {"productionAccountMissing124", Json::object(),
         "Account 124 (Inventory) is missing — cannot post the production journal entry. Inventory was NOT changed."},
        {"productionAccountMissingFG", Json::object(),
         "Account 1242 (Finished Goods) is missing — re-toggle Cost Accounting in Settings to re-seed the account. "
         "Inventory was NOT changed."},
        {"productionItemHasNoUnits", Json::object(),
         "The produced item has no units defined — add at least one unit before producing."},
        {"productionItemNotFlagged", Json::object(), "This item is not flagged as a production item."},
        {"productionQtyInvalid", Json::object(), "Production quantity must be greater than zero."},
        {"productionUnitFactorCorrupted", Json{{"unitName", "Box"}, {"qty", 0}},
         "Unit «Box» has an invalid conversion factor (0.0). Reset it to 1 from the Items screen before producing. "
         "Inventory was NOT changed."},
        {"somethingNew", Json::object(), "ProductionException(somethingNew)"},
    };
    // Once with the fixed English and once through the string table.
    for (bool table : {false, true}) {
        // The table pass needs the lookup installed and a navigator attached that answers with a
        // locale code. It comes second because the lookup is not taken out again at the end of a
        // pass.
        if (table) installSLogicTextLookup();
        NavigatorKey::Context context;
        context.localeCode = [] { return QStringLiteral("en"); };
        if (table) navigatorKey().attach(context);
        for (const auto& c : cases)
            EXPECT_EQ(localizeProductionException(QString::fromLatin1(c.code), c.params), QString::fromUtf8(c.text))
                << c.code << (table ? " (table)" : "");
        // Runs in both passes, also when nothing was attached, so that the context does not reach
        // a later test.
        navigatorKey().detach();
    }
}

// Stock shared by the tests: no jam, one fruit and fifty sugar. Jam is marked as produced but has
// no recipe yet, so a test that needs one stores it itself. Fruit has a single unit and sugar
// three, which separates adding a material at once from asking for its unit first.
class ProductionStates : public ProductionScreenFixture {
protected:
    void SetUp() override {
        ProductionScreenFixture::SetUp();
        addItem("jam", "Jam", 0, {{"jam-u", 1, "", 0}});
        addItem("fruit", "Fruit", 1, {{"fruit-u", 1, "", 3.5}});
        // The box's stored price of 10 differs from twelve times the single price, 12.00, so a
        // cost total shows which of the two it was built from.
        addItem("sugar", "Sugar", 50, {{"sugar-u", 1, "", 1}, {"sugar-box", 12, "", 10}, {"sugar-bag", 5, "", 4}});
        // A service without units, there to be left out of the material picker.
        addItem("wash", "Washing", 0, {}, QStringLiteral("service"));
        makeProduced("jam");
    }
    // The id must belong to a stored item, because the result of the lookup is dereferenced
    // directly.
    Item item(const QString& id) { return *service->itemHelper->findItemById(id); }
};

TEST_F(ProductionStates, LinesShowModeCostAndProduce) {
    addItem("bread", "Bread", 0);
    makeProduced("bread");
    // Bread gets a manual recipe while jam keeps none. The cost is 2 × 3.50 = 7.00 for the fruit
    // plus 0.5 × 12 × 1.00 = 6.00 for the sugar; the box's stored price would give 12.00 in total
    // instead of 13.00.
    ASSERT_TRUE(storeBill("bread", {{"fruit", 2}, {"sugar", 0.5, "sugar-box"}}, "manual"));
    ProductionLinesState lines(provider);
    lines.load();
    ASSERT_EQ(lines.rows().size(), 2);
    QHash<QString, QVariantMap> byId;
    // Keyed by item id, so the checks do not depend on the order of the list.
    for (const QVariant& r : lines.rows()) byId.insert(r.toMap()["itemId"].toString(), r.toMap());
    EXPECT_EQ(byId["jam"]["mode"].toString(), "auto");
    EXPECT_EQ(byId["jam"]["subtitle"].toString(), "No materials yet — tap to configure");
    EXPECT_FALSE(byId["jam"]["showProduce"].toBool());
    // 2 fruit at 3.50 and half a box of 12 sugar at 1.00 each (not the box row's stored 10).
    EXPECT_EQ(byId["bread"]["subtitle"].toString(), "Cost: 13.00 · 2 materials");
    EXPECT_EQ(byId["bread"]["modeLabel"].toString(), "Manual");
    // Jam and bread differ both in mode and in having a recipe, so this pair of checks does not
    // tell which of the two decides showProduce.
    EXPECT_TRUE(byId["bread"]["showProduce"].toBool());
}

TEST_F(ProductionStates, MaterialPickerOffersStockItemsButNotTheProduct) {
    MaterialPickerState picker(provider);
    picker.setProductId("jam");
    QStringList names;
    for (const QVariant& r : picker.rows()) names << r.toMap()["name"].toString();
    // Jam is left out as the product itself and Washing as a service.
    EXPECT_EQ(names, (QStringList{"Fruit", "Sugar"}));
    // Upper-case letters find Sugar, so the search ignores case. The total counts the matches, not
    // the two items on offer.
    picker.setSearch("SUG");
    ASSERT_EQ(picker.rows().size(), 1);
    EXPECT_EQ(picker.total(), 1);
    // The percent sign is searched for as plain text; taken as an SQL wildcard it would match both
    // items.
    picker.setSearch("%");
    EXPECT_EQ(picker.rows().size(), 0);

    // An English interface lists a material by its English name where it has one.
    db().execute("UPDATE items SET nameEn = 'Fresh fruit' WHERE id = 'fruit'");
    // A new picker reads the names after the update. The interface counts as English because the
    // fixture's navigator answers "en" as its locale code.
    MaterialPickerState english(provider);
    english.setProductId("jam");
    names.clear();
    for (const QVariant& r : english.rows()) names << r.toMap()["name"].toString();
    EXPECT_EQ(names, (QStringList{"Fresh fruit", "Sugar"}));
}

// One editor goes through adding, costing, refused saves, a first save and an update. Drafts keep
// the order in which they were added, so index 0 is fruit and index 1 is sugar until the fruit is
// removed.
TEST_F(ProductionStates, EditorBuildsSavesAndUpdatesOneRecipe) {
    ProductionLineEditorState editor(provider);
    editor.setItemId("jam");
    EXPECT_FALSE(editor.loading());
    EXPECT_EQ(editor.mode(), "auto");
    EXPECT_TRUE(editor.drafts().empty());

    // One unit: added at once with "1" and "0"; three units: the unit is asked for first.
    EXPECT_FALSE(editor.addMaterial(item("fruit")));
    // addMaterial returns whether a unit still has to be chosen, not whether it worked: it
    // returned false for fruit, and fruit is in the drafts.
    ASSERT_EQ(editor.drafts().size(), 1u);
    EXPECT_EQ(editor.drafts()[0].unit->id, "fruit-u");
    EXPECT_EQ(editor.drafts()[0].qtyText, "1");
    EXPECT_EQ(editor.drafts()[0].scrapText, "0");
    EXPECT_FALSE(editor.materials()[0].toMap()["unitPickable"].toBool());
    EXPECT_FALSE(editor.addMaterial(item("jam")));  // never the product itself
    // Here false came with nothing added, so the return value alone cannot tell the two cases
    // apart and the count has to be checked.
    EXPECT_EQ(editor.drafts().size(), 1u);
    // True means that a choice is pending; unitChoices lists the options and chooseUnit completes
    // the addition.
    EXPECT_TRUE(editor.addMaterial(item("sugar")));
    const QVariantList choices = editor.unitChoices();
    ASSERT_EQ(choices.size(), 3);
    // The subtitle gives the factor with one decimal and the unit's own stored price with two. Its
    // words are Arabic although the fixture's locale is English.
    EXPECT_EQ(choices[1].toMap()["subtitle"].toString(), QStringLiteral("معامل 12.0 · سعر 10.00"));
    EXPECT_EQ(choices[0].toMap()["subtitle"].toString(), QStringLiteral("معامل 1.0 · سعر 1.00"));
    // Exactly one choice may be marked primary, and here it is the unit with factor 1.
    int primaries = 0;
    for (const QVariant& c : choices) primaries += c.toMap()["primary"].toBool();
    EXPECT_EQ(primaries, 1);
    EXPECT_TRUE(choices[0].toMap()["primary"].toBool());
    editor.chooseUnit("sugar-box");
    ASSERT_EQ(editor.drafts().size(), 2u);
    EXPECT_TRUE(editor.materials()[1].toMap()["unitPickable"].toBool());

    // 2 × 3.5 + 0.5 × 10
    editor.setQty(0, "2");
    editor.setQty(1, "0.5");
    // The editor prices the box at its stored 10, so the total is 7 + 5 = 12.00. The lines list
    // works from the single price and shows 13.00 for the same amounts.
    EXPECT_EQ(editor.costText(), "12.00");

    // One bad quantity stops the whole save, even though the fruit line is valid. The count of 0
    // shows that no part of the recipe was written.
    for (const char* bad : {"0", ".", ""}) {
        editor.setQty(1, QString::fromLatin1(bad));
        EXPECT_FALSE(editor.save()) << bad;
        EXPECT_EQ(editor.materials()[1].toMap()["qtyError"].toString(), QStringLiteral("\u2717")) << bad;
        EXPECT_EQ(count("boms"), 0) << bad;
    }
    editor.setQty(1, "0.5");
    editor.setMode("manual");
    EXPECT_EQ(editor.modeDescription(), "Materials are NOT deducted on sale. The product needs an explicit production order.");
    // Created before the save, since a signal spy records just what is emitted after its creation.
    QSignalSpy notices(&editor, &ProductionLineEditorState::notice);
    ASSERT_TRUE(editor.save());
    EXPECT_TRUE(editor.saved());
    EXPECT_TRUE(editor.showManualNote());
    EXPECT_EQ(notices.last()[0].toString(), "Production line saved");

    // A second save updates the same recipe.
    editor.removeMaterial(0);
    ASSERT_TRUE(editor.save());
    // Still one recipe row, and its lines were replaced, not added to: the removed fruit is gone
    // and the sugar box remains.
    EXPECT_EQ(count("boms"), 1);
    const auto stored = boms().findCurrentBomForItem("jam");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->productionMode, "manual");
    ASSERT_EQ(stored->items.size(), 1u);
    EXPECT_EQ(stored->items[0].unitId, "sugar-box");

    // Reopened: the recipe's lines with their numbers written as numbers.
    ProductionLineEditorState again(provider);
    again.setItemId("jam");
    ASSERT_EQ(again.drafts().size(), 1u);
    EXPECT_EQ(again.drafts()[0].qtyText, "0.5");
    // The scrap was "0" when the line was added and reads "0.0" now, because the text is rebuilt
    // from the stored number.
    EXPECT_EQ(again.drafts()[0].scrapText, "0.0");
    EXPECT_EQ(again.mode(), "manual");
}

// An empty id means that the choice was closed, and its effect depends on what opened it: after
// addMaterial the line is added without a unit, after beginChangeUnit the line keeps the unit it
// had.
TEST_F(ProductionStates, UnitChangesOnlyWithAChoice) {
    ProductionLineEditorState editor(provider);
    editor.setItemId("jam");
    EXPECT_TRUE(editor.addMaterial(item("sugar")));
    editor.chooseUnit("");  // closed without a choice: added without a unit
    ASSERT_EQ(editor.drafts().size(), 1u);
    EXPECT_FALSE(editor.drafts()[0].unit);
    // A line without a unit adds nothing to the cost, even though sugar's units have prices.
    EXPECT_EQ(editor.costText(), "0.00");
    // Directs the next chooseUnit to draft 0 instead of to a new line. It is called again before
    // the second choice.
    ASSERT_TRUE(editor.beginChangeUnit(0));
    editor.chooseUnit("sugar-bag");
    EXPECT_EQ(editor.drafts()[0].unit->id, "sugar-bag");
    ASSERT_TRUE(editor.beginChangeUnit(0));
    editor.chooseUnit("");
    EXPECT_EQ(editor.drafts()[0].unit->id, "sugar-bag");
}

// One dialog serves all the attempts, so a refusal has to leave it usable: busy is off again and
// the stock is untouched before the next try.
TEST_F(ProductionStates, ProduceRunsOnceAndSaysEveryRefusal) {
    // One jam takes one fruit and one fruit is in stock, so producing 3 must fail and producing 1
    // uses the stock up.
    ASSERT_TRUE(storeBill("jam", {{"fruit", 1}}, "manual"));
    ProduceDialogState dialog(provider);
    dialog.setItemId("jam");
    dialog.setUnitCost(3.5);
    EXPECT_EQ(dialog.title(), "Produce: Jam");
    EXPECT_EQ(dialog.qtyText(), "1");
    EXPECT_EQ(dialog.unitCostText(), "3.50");

    for (const char* bad : {"", ".", "0"}) {
        dialog.setQtyText(QString::fromLatin1(bad));
        EXPECT_FALSE(dialog.produce());
        EXPECT_EQ(dialog.errorText(), "Enter a quantity greater than zero") << bad;
    }
    dialog.setQtyText("3");
    EXPECT_FALSE(dialog.produce());
    EXPECT_EQ(dialog.errorText(), "Insufficient stock of Fruit (available 1.00, required 3.00). Inventory was NOT changed.");
    EXPECT_FALSE(dialog.busy());
    EXPECT_DOUBLE_EQ(itemQty("fruit"), 1);

    // The spy starts after the refusals and must see one signal for the one run that succeeds.
    QSignalSpy produced(&dialog, &ProduceDialogState::producedRun);
    dialog.setQtyText("1");
    EXPECT_TRUE(dialog.produce());
    EXPECT_EQ(produced.size(), 1);
    EXPECT_DOUBLE_EQ(itemQty("jam"), 1);
    EXPECT_DOUBLE_EQ(itemQty("fruit"), 0);

    // The fruit is used up by now as well, yet the message is about the user, so the lack of a
    // user is reported ahead of the shortage.
    service->user.reset();
    EXPECT_FALSE(dialog.produce());
    EXPECT_EQ(dialog.errorText(), "User not found");
}

TEST_F(ProductionStates, AZeroCostRecipeListsItsMaterials) {
    // A stock of 100 rules out a shortage, which leaves the unit price of 0 as the cause of the
    // refusal. The quantity 2.00 in the message is the recipe's 2 for the default single product.
    addItem("free", "Free", 100, {{"free-u", 1, "", 0}});
    ASSERT_TRUE(storeBill("jam", {{"free", 2}}, "manual"));
    ProduceDialogState dialog(provider);
    dialog.setItemId("jam");
    EXPECT_FALSE(dialog.produce());
    EXPECT_EQ(dialog.errorText(),
              "Production cost is zero — check the materials below for missing quantities or unit prices. Inventory was NOT "
              "changed.\n• Free: qty 2.00 × price 0.00 = 0.00");
}

TEST_F(ProductionStates, WorkOrdersByStatusInWindows) {
    // Writes the row straight into the table, past WorkOrderHelper, so the view is tested on known
    // data. A null serial leaves serialNo unset.
    auto order = [&](const char* id, const char* serial, const char* status, int month, double done) {
        WorkOrder o;
        o.id = QString::fromLatin1(id);
        if (serial) o.serialNo = QString::fromLatin1(serial);
        o.itemId = QStringLiteral("jam");
        o.qtyOrdered = 10;
        o.qtyCompleted = done;
        o.status = QString::fromLatin1(status);
        o.startDate = DateTime::fromCivil(2026, month, 1, 8);
        db().insertRow("work_orders", o.toMap());
    };
    // Stored from the oldest start to the newest, so a list in plain insertion order would fail
    // the checks below.
    order("wo1", "WO-1", "open", 1, 5);
    order("wo2", nullptr, "open", 2, 0);
    order("wo3", "WO-3", "completed", 3, 10);
    WorkOrdersState view(provider);
    EXPECT_EQ(view.status(), "open");
    view.load();
    auto titles = [&] {
        QStringList out;
        for (int r = 0; r < view.orders()->rowCount(); ++r)
            out << view.orders()->data(view.orders()->index(r), WorkOrderListModel::TitleRole).toString();
        return out;
    };
    // Without a serial number the title falls back to the order's id, hence wo2 beside WO-1.
    // February comes before January.
    EXPECT_EQ(titles(), (QStringList{"wo2", "WO-1"}));
    // The item appears by its id, jam, and not by its name, Jam. The quantities read completed
    // over ordered.
    EXPECT_EQ(view.orders()->data(view.orders()->index(1), WorkOrderListModel::SubtitleRole).toString(), "Item: jam · Qty: 5.0/10.0");
    // Changing the status refreshes the model by itself; load() is not called again.
    view.setStatus("all");
    EXPECT_EQ(titles(), (QStringList{"WO-3", "wo2", "WO-1"}));
    EXPECT_EQ(view.orders()->data(view.orders()->index(0), WorkOrderListModel::StatusLabelRole).toString(), "Completed");
    view.setStatus("cancelled");
    EXPECT_EQ(view.orders()->rowCount(), 0);
    // A status without a label of its own comes back unchanged.
    EXPECT_EQ(WorkOrdersState::statusLabel("paused"), "paused");
}

}  // namespace
}  // namespace korvi::test
