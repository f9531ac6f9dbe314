/*
 * Covers what a sale does to items that are made from others, and how bills are stored, chosen and
 * synchronised. For an auto bill, selling the product takes its materials from stock in base units
 * and costs the sale by them; a manual bill sells the product's own stock. The sale tests go
 * through the sale helper with the production hooks set by the fixture, then read stock, movements
 * and accounts from the database. The bill tests call the bill helper directly.
 */
#include "tests/production/production_fixture.h"

#include "korvi_shared/purchases/purchase_helper.h"
#include "tests/sales/books_checks.h"

#include <functional>

namespace korvi::test {
namespace {

class SaleConsumption : public ProductionFixture {};

TEST_F(SaleConsumption, MaterialInALargerUnitIsTakenInBaseUnitsWithOneMovement) {
    addItem("cake", "Cake", 0);
    addItem("egg", "Egg", 100, {{"egg-u", 1, "", 0.5}, {"egg-box", 6, "", 2.4}});
    addItem("flour", "Flour", 50, {{"flour-u", 1, "", 1}});
    ASSERT_TRUE(storeBill("cake", {{"egg", 2, "egg-box"}, {"flour", 1.5}}));
    clearQueue();
    // Three cakes at two boxes of 6 take 36 eggs, and at 1.5 flour each take 4.5 flour.
    const auto sale = create(cashSale({line("cake", "cake-u", 3, 20)}, 60));
    ASSERT_TRUE(sale);
    EXPECT_DOUBLE_EQ(itemQty("egg"), 100 - 3 * 2 * 6);
    EXPECT_DOUBLE_EQ(itemQty("flour"), 50 - 4.5);
    EXPECT_DOUBLE_EQ(itemQty("cake"), 0) << "an item made when sold keeps its own stock";
    const auto moves = db().query("SELECT * FROM stock_movements WHERE itemUnit = 'egg'");
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(qstr(moves[0]["type"]), "OUT");
    EXPECT_DOUBLE_EQ(moves[0]["quantity"].get<double>(), 36);
    EXPECT_TRUE(queued().contains("stock_movements/" + qstr(moves[0]["id"]) + "/CREATE"));
    EXPECT_EQ(count("stock_movements"), 2) << "one per material, none for the product";
}

// Each line of 3 loaves would fit into 5 dough alone, but together they need 6. The sale is
// refused and stock stays at 5, unless the user may sell into minus, which leaves -1.
TEST_F(SaleConsumption, NeedsAreSummedAcrossLinesOfTheCart) {
    addItem("bread", "Bread", 0);
    addItem("dough", "Dough", 5, {{"dough-u", 1}});
    ASSERT_TRUE(storeBill("bread", {{"dough", 1}}));
    const struct {
        const char* label;
        QStringList roles;
        bool sold;
        double doughAfter;
    } cases[] = {
        {"cashier", {"sell"}, false, 5},
        {"may sell into minus", {"sell", "sellIntoMinus"}, true, -1},
    };
    for (const auto& c : cases) {
        service->user->roles = c.roles;
        // Both cases sell the same cart, so the stock is put back to 5 before each.
        db().execute("UPDATE items SET qty = 5 WHERE id = 'dough'");
        const auto sale = create(cashSale({line("bread", "bread-u", 3, 1), line("bread", "bread-u", 3, 1)}, 6));
        EXPECT_EQ(sale.has_value(), c.sold) << c.label;
        EXPECT_DOUBLE_EQ(itemQty("dough"), c.doughAfter) << c.label;
    }
}

TEST_F(SaleConsumption, ShortfallTextShowsTheLineUnit) {
    addItem("omelette", "Omelette", 0);
    addItem("egg", "Egg", 9, {{"egg-u", 1}, {"egg-box", 6}});
    ASSERT_TRUE(storeBill("omelette", {{"egg", 1, "egg-box"}}));
    // Stock and need are shown in the bill line's unit: 9 eggs are 1.50 boxes, and two omelettes
    // need 2.00. The two cart lines give one text with their summed need.
    const QStringList texts = production().checkMaterialAvailability({line("omelette", "omelette-u", 1, 1), line("omelette", "omelette-u", 1, 1)});
    EXPECT_EQ(texts, QStringList{"Insufficient stock for Egg (needed to produce Omelette).\nAvailable: 1.50 egg-box\nRequired: 2.00 egg-box"});
}

TEST_F(SaleConsumption, ManualBillSellsFromStockLeavingMaterials) {
    addItem("jam", "Jam", 10);
    addItem("fruit", "Fruit", 10, {{"fruit-u", 1}});
    ASSERT_TRUE(storeBill("jam", {{"fruit", 2}}, "manual"));
    // A manual bill does not make this an auto line, so the sale takes 2 of the 10 jams and leaves
    // the fruit for production runs.
    EXPECT_FALSE(production().isAutoModeProductionLine(line("jam", "jam-u", 1, 1)));
    ASSERT_TRUE(create(cashSale({line("jam", "jam-u", 2, 1)}, 2)));
    EXPECT_DOUBLE_EQ(itemQty("jam"), 8);
    EXPECT_DOUBLE_EQ(itemQty("fruit"), 10);
}

TEST_F(SaleConsumption, ProductionCostOfOneUnit) {
    addItem("tea", "Tea", 0);
    addItem("leaf", "Leaf", 10, {{"leaf-u", 1, "", 0.2}, {"leaf-kg", 1000, "", 150}});
    addItem("cup", "Cup", 10, {{"cup-u", 1, "", 0.3}});
    addItem("plain", "Plain", 0);
    makeProduced("plain");
    EXPECT_DOUBLE_EQ(production().calculateProductionCost("plain"), 0) << "no bill";
    // No item "ghost" exists; its line is stored all the same and adds nothing to the cost.
    ASSERT_TRUE(storeBill("tea", {{"leaf", 0.01, "leaf-kg"}, {"cup", 1}, {"ghost", 3}}));
    // The kilo counts 1000 leaves at their average cost, not the kilo row's own stored price.
    EXPECT_NEAR(production().calculateProductionCost("tea"), 0.01 * 1000 * 0.2 + 0.3, 1e-9);
}

// A product made at the sale leaves as its materials, each at its average cost whatever unit the
// bill counts it in, and their movements name the sale. Returned, it comes into its own stock at
// the cost it left with, even after the materials' cost has moved; 124 follows the stock at cost
// on every step.
TEST_F(SaleConsumption, AReturnedProductComesBackAtTheCostItLeftWith) {
    addItem("cake", "Cake", 0);
    // A bag of 10 is held at 2.50 a piece: 25.00, whatever the bag row still says.
    addItem("flour", "Flour", 100, {{"flour-u", 1, "", 2.5}, {"flour-bag", 10, "", 20}});
    ASSERT_TRUE(storeBill("cake", {{"flour", 0.3, "flour-bag"}}));
    // The starting values are kept so that only changes are compared: the setup need not have
    // brought account 124 level with the stock's value.
    const double value0 = books::stockValueAtCost(db()), inventory0 = storedBalance("124");
    const auto inventoryFollowsStock = [&](const char* step) {
        EXPECT_NEAR(storedBalance("124") - inventory0, books::stockValueAtCost(db()) - value0, 0.01) << step;
        EXPECT_EQ(books::leafTrialBalance(db()), 0) << step;
    };

    const auto sale = create(cashSale({line("cake", "cake-u", 2, 20)}, 40));
    ASSERT_TRUE(sale);
    // Two cakes use 0.3 of a bag each, so 6 pieces at 2.5 make a cost of 15. The list is searched
    // for a whole line, so the trailing space in the text matters.
    EXPECT_TRUE(entryOf(*sale).contains("Dr 545 15 ")) << entryOf(*sale).join(" | ").toStdString();
    const Json moved = db().query("SELECT reference, priceAtTransaction FROM stock_movements WHERE itemUnit = 'flour'");
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(qstr(moved[0]["reference"]), "Sale " + sale->invoiceNo);
    // The movement keeps the cost of one base piece, not the 2 a piece that the bag row's 20 would
    // give.
    EXPECT_DOUBLE_EQ(moved[0]["priceAtTransaction"].get<double>(), 2.5);
    inventoryFollowsStock("sale");

    // Flour bought dearer: today a cake's flour costs 3 × 2.6442…
    ASSERT_TRUE(service->purchaseHelper->createPurchase([&] {
        Buy b;
        b.type = QStringLiteral("Cash");
        b.user = QStringLiteral("user-1");
        b.userName = QStringLiteral("Cashier");
        BuyItem l;
        l.item = l.name = QStringLiteral("flour");
        l.unit = l.unitName = QStringLiteral("flour-u");
        // The sale left 94 pieces at 2.5, worth 235; ten more at 4 bring the average to 275 / 104,
        // about 2.6442.
        l.qty = 10;
        l.price = 4;
        b.items = {l};
        b.total = b.cash = 40;
        b.createdAt = DateTime::now();
        return b;
    }()));
    inventoryFollowsStock("purchase");

    // The order matters, as both cases return goods of the same sale. The first brings back one
    // cake; the full return then brings back only the one that is left, so its entry is again 7.5
    // and not 15, and the stock ends at 2. The calls are held as functions so that each runs in
    // its turn in the loop.
    struct Case {
        const char* name;
        std::function<std::optional<Sell>()> run;
        double cakes;
    } cases[] = {
        {"partial return",
         [&] { return awaitBlocking(sales->processReturn(false, *sale->id, "", {line("cake", "cake-u", 1, 20)}, "user-1", "Cashier")); }, 1},
        {"full return", [&] { return awaitBlocking(sales->processReturn(true, *sale->id, "", {}, "user-1", "Cashier")); }, 2},
    };
    for (const Case& c : cases) {
        const auto back = c.run();
        ASSERT_TRUE(back) << c.name;
        EXPECT_TRUE(entryOf(*back).contains("Dr 124 7.5 ")) << c.name << ": " << entryOf(*back).join(" | ").toStdString();
        EXPECT_DOUBLE_EQ(itemQty("cake"), c.cakes) << c.name;
        // At today's flour cost a cake would come in at about 7.93; 7.5 shows that the cost
        // recorded at the sale is used.
        EXPECT_NEAR(db().queryValue("SELECT purchasePrice FROM item_units WHERE id = 'cake-u'").get<double>(), 7.5, 1e-9) << c.name;
        inventoryFollowsStock(c.name);
    }
}

class Bills : public ProductionFixture {};

TEST_F(Bills, ActiveBillIsTheHighestActiveRevision) {
    addItem("soup", "Soup", 0);
    makeProduced("soup");
    const auto r1 = boms().createBom(bill("soup", {}, "auto", 1));
    const auto r2 = boms().createBom(bill("soup", {}, "manual", 2));
    ASSERT_TRUE(r1 && r2);
    // Both bills are active, so the higher revision wins; with it switched off below, the choice
    // falls back to revision 1.
    EXPECT_EQ(boms().findCurrentBomForItem("soup")->id, r2->id);
    BOM off = *r2;
    off.isActive = false;
    ASSERT_TRUE(boms().updateBom(off));
    EXPECT_EQ(boms().findCurrentBomForItem("soup")->id, r1->id);
    // This bill was built but not stored, so it has no id to update and nothing is returned.
    EXPECT_FALSE(boms().updateBom(bill("soup", {})));
}

TEST_F(Bills, EnsureCreatesOneEmptyAutoBillForProducedItemsOnly) {
    addItem("pie", "Pie", 0);
    addItem("nail", "Nail", 0);
    makeProduced("pie");
    clearQueue();
    const auto pie = service->itemHelper->findItemById("pie");
    const auto first = boms().ensureActiveBomForProductionItem(*pie);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->productionMode, "auto");
    EXPECT_TRUE(first->items.empty());
    // The second call finds the bill made by the first, so there is still one row and one queued
    // CREATE. The nail is not flagged as produced and gets no bill.
    EXPECT_EQ(boms().ensureActiveBomForProductionItem(*pie)->id, first->id);
    EXPECT_EQ(count("boms"), 1);
    EXPECT_EQ(queued(), QStringList{"boms/" + *first->id + "/CREATE"});
    EXPECT_FALSE(boms().ensureActiveBomForProductionItem(*service->itemHelper->findItemById("nail")));
}

TEST_F(Bills, UpdateReplacesLinesAndCloudCopiesApply) {
    addItem("cake", "Cake", 0);
    addItem("egg", "Egg", 0);
    addItem("milk", "Milk", 0);
    auto stored = storeBill("cake", {{"egg", 2}, {"milk", 1}});
    ASSERT_TRUE(stored);
    BOM edited = *stored;
    // Dropping the milk line from the record is enough to remove it on update, and the egg line
    // must keep its id.
    edited.items.erase(edited.items.begin() + 1);
    const QString keptId = *edited.items[0].id;
    const auto updated = boms().updateBom(edited);
    ASSERT_EQ(updated->items.size(), 1u);
    EXPECT_EQ(updated->items[0].id, keptId);

    Json cloud = updated->toServerCreate();
    // An empty list from the cloud is taken at its word: it clears the stored lines instead of
    // leaving them alone.
    cloud["items"] = Json::array();
    boms().applyServerUpsert(cloud);
    EXPECT_TRUE(boms().findBom(*stored->id)->items.empty());
    // A status of 1 marks the bill as matching the cloud, the same value that reading a cloud
    // document sets.
    EXPECT_EQ(boms().findBom(*stored->id)->syncStatus, 1);
    boms().applyServerDelete(*stored->id);
    EXPECT_FALSE(boms().findBom(*stored->id));
    EXPECT_EQ(count("bom_items"), 0);
}

}  // namespace
}  // namespace korvi::test
