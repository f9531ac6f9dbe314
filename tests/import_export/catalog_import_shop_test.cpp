// A catalog file imported into a working shop: whatever the conflict mode, the shop's stock, its
// history and everything that refers to its items stay as they were, and no barcode ends up on
// two items.
#include "korvi_pos/import_export/export_service.h"
#include "korvi_pos/import_export/import_service.h"
#include "korvi_pos/import_export/kpos_format.h"
#include "tests/shop/stock_ledger_fixture.h"

#include <cmath>

namespace korvi::test {
namespace {

// Each test runs once per conflict mode, against a shop with purchases, production, a sale and a
// bill of materials, so that a wrongly replaced id or stock figure has something to break.
class CatalogImportShop : public StockLedgerFixture, public ::testing::WithParamInterface<ConflictResolution> {
protected:
    // The order matters: shop data first, then the file exported from it, then the snapshot, and
    // the queue emptied last. That way later differences and queued entries come from the import
    // alone.
    void SetUp() override {
        StockLedgerFixture::SetUp();
        readyToSell();
        const char* stamp = "'2025-01-01T00:00:00.000'";
        db().execute(std::string("INSERT INTO units (id, name, nameEn, syncStatus, lastModified) VALUES "
                                 "('uom-pc', 'حبة', 'Piece', 1, ") + stamp + "), ('uom-kg', 'كيلو', 'Kilo', 1, " + stamp + ")");
        db().execute(std::string("INSERT INTO categories (id, name, type, syncStatus, lastModified) VALUES "
                                 "('c-food', 'Food', 'sellAndPurchase', 1, ") + stamp + "), "
                     "('c-drinks', 'Drinks', 'sellAndPurchase', 1, " + stamp + "), ('c-raw', 'Raw', 'sellAndPurchase', 1, " + stamp + ")");
        addItem("kabsa", "Kabsa", 0, {{"kabsa-u", 1, "K-100"}}, QStringLiteral("item"), QStringLiteral("Food"));
        addItem("rice", "Rice", 0, {{"rice-u", 1, "R-200"}, {"rice-bag", 10, "R-210"}}, QStringLiteral("item"), QStringLiteral("Raw"));
        addItem("chicken", "Chicken", 0, {{"chicken-u", 1, "C-300"}}, QStringLiteral("item"), QStringLiteral("Raw"));
        addItem("tea", "Mint Tea", 0, {{"tea-u", 1, "T-400"}}, QStringLiteral("item"), QStringLiteral("Drinks"));
        db().execute("UPDATE items SET category = 'c-food', isProductionItem = 1, price = 25 WHERE id = 'kabsa'");
        db().execute("UPDATE items SET category = 'c-raw', price = 8 WHERE id IN ('rice', 'chicken')");
        db().execute("UPDATE items SET category = 'c-drinks', price = 5 WHERE id = 'tea'");
        // Item units have to point at the units inserted above, because expectShopIntact() reports
        // any unitId that is not in that table.
        db().execute("UPDATE item_units SET unitId = 'uom-kg' WHERE item IN ('rice', 'chicken')");
        db().execute("UPDATE item_units SET unitId = 'uom-pc' WHERE item IN ('kabsa', 'tea')");
        // Purchases, one production run and a bill of materials for the produced dish.
        for (const auto& [item, type, qty] : {std::tuple{"rice", "IN", 100}, {"chicken", "IN", 100}, {"tea", "IN", 100},
                                              {"kabsa", "IN", 50}, {"rice", "OUT", 20}, {"chicken", "OUT", 10}})
            move(QString::fromLatin1(item), type, qty);
        db().execute("INSERT INTO boms (id, itemId) VALUES ('bom-1', 'kabsa')");
        db().execute("INSERT INTO bom_items (id, bomId, itemId, qty, unitId) VALUES "
                     "('bl-1', 'bom-1', 'rice', 0.4, 'rice-u'), ('bl-2', 'bom-1', 'chicken', 0.2, 'chicken-u')");
        // The lines come to 2 x 5 + 2 x 25 = 60, the amount passed along. The sale gives the
        // import some sales_items rows that refer to items and item units.
        ASSERT_TRUE(create(cashSale({line("tea", "tea-u", 2, 5), line("kabsa", "kabsa-u", 2, 25)}, 60)));
        file = editedExport();
        before = snapshot();
        clearQueue();
    }

    // A movement and the stock it changes.
    void move(const QString& item, const char* type, double qty) {
        StockLedgerFixture::move(item, type, qty);
        // Keeps items.qty in step with the ledger: rice goes to 100 - 20 = 80, the sum
        // expectShopIntact() takes from the movements. Without this step the two would differ
        // before any import.
        stock->applyItemStockDelta(item, QLatin1String(type) == QLatin1String("IN") ? qty : -qty);
    }

    // The shop's own export with Rice repriced and given a third unit, and one new item whose
    // barcode already belongs to Mint Tea.
    QString editedExport() {
        const QString path = ExportService(db().path()).exportCatalog(env.path(), QStringLiteral("catalog"));
        Json doc = kpos::readFile(path);
        Json& items = doc["tables"]["items"];
        for (Json& item : items) {
            if (item["name"] != "Rice") continue;
            item["price"] = 9.5;
            // A copy of Rice's second unit brings along every field a unit has. It needs its own
            // id, name and barcode to count as a third unit rather than a match for the one it was
            // copied from.
            Json sack = item["units"][1];
            sack["id"] = "file-sack";
            sack["name"] = "Sack";
            sack["serialNo"] = "R-250";
            sack["qty"] = 25.0;
            item["units"].push_back(sack);
        }
        Json lemon;
        for (const Json& item : items)
            if (item["name"] == "Mint Tea") lemon = item;
        // The copy keeps Mint Tea's barcode T-400 and its category. The item's id, its default
        // unit and the unit's back reference must change together, or the new item would still be
        // tied to Mint Tea's rows.
        lemon["id"] = "file-lemon";
        lemon["name"] = "Lemon Tea";
        lemon["unit"] = "file-lemon-u";
        lemon["units"][0]["id"] = "file-lemon-u";
        lemon["units"][0]["item"] = "file-lemon";
        // Appended after the loop, since growing the array while iterating over it would
        // invalidate the iterators.
        items.push_back(lemon);
        const QString out = env.file(QStringLiteral("edited.kpos"));
        writeAll(out, QByteArray::fromStdString(kpos::buildFile(doc["metadata"], doc["tables"])));
        return out;
    }

    // What an import may not change. Quantities are keyed by item id, so items that the import
    // adds do not disturb the comparison.
    struct Snapshot {
        std::map<std::string, double> qty;
        qint64 movements = 0, saleLines = 0, bomLines = 0;
    };
    Snapshot snapshot() {
        Snapshot s;
        for (const Json& r : db().query("SELECT id, qty FROM items")) s.qty[r["id"].get<std::string>()] = r["qty"].get<double>();
        s.movements = count("stock_movements");
        s.saleLines = count("sales_items");
        s.bomLines = count("bom_items");
        return s;
    }

    // Stock equals the movements for every item, nothing refers to a missing item or item unit,
    // and no barcode is on two items.
    void expectShopIntact() {
        // Despite its name, stock_movements.itemUnit is matched against item ids. An item without
        // movements has a ledger of 0, so an imported item that arrived with stock would fail
        // here. The tolerance allows for rounding in sums of reals.
        for (const Json& r : db().query("SELECT i.name, COALESCE(i.qty, 0) AS qty, COALESCE((SELECT SUM(CASE type WHEN 'IN' "
                                        "THEN quantity ELSE -quantity END) FROM stock_movements m WHERE m.itemUnit = i.id), 0) "
                                        "AS ledger FROM items i"))
            EXPECT_NEAR(r["qty"].get<double>(), r["ledger"].get<double>(), 1e-9) << r["name"];
        // Each query selects references that lead nowhere, so no rows is a pass. A NULL reference
        // is not reported while the subquery has rows, because NOT IN then yields NULL. The
        // items.unit query asks for more: the default unit must belong to that same item.
        const char* dangling[] = {
            "SELECT itemUnit FROM stock_movements WHERE itemUnit NOT IN (SELECT id FROM items)",
            "SELECT item FROM sales_items WHERE item NOT IN (SELECT id FROM items)",
            "SELECT unit FROM sales_items WHERE unit NOT IN (SELECT id FROM item_units)",
            "SELECT itemId FROM boms WHERE itemId NOT IN (SELECT id FROM items)",
            "SELECT itemId FROM bom_items WHERE itemId NOT IN (SELECT id FROM items)",
            "SELECT unitId FROM bom_items WHERE unitId NOT IN (SELECT id FROM item_units)",
            "SELECT item FROM item_units WHERE item NOT IN (SELECT id FROM items)",
            "SELECT unit FROM items WHERE unit NOT IN (SELECT id FROM item_units WHERE item_units.item = items.id)",
            "SELECT unitId FROM item_units WHERE unitId NOT IN (SELECT id FROM units)",
            "SELECT category FROM items WHERE category IS NOT NULL AND category NOT IN (SELECT id FROM categories)",
        };
        for (const char* sql : dangling) EXPECT_TRUE(db().query(sql).empty()) << sql;
        // DISTINCT lets one item repeat a barcode on several of its own units, and units without a
        // barcode are left out of the comparison.
        EXPECT_TRUE(db().query("SELECT serialNo FROM item_units WHERE COALESCE(serialNo, '') <> '' "
                               "GROUP BY serialNo HAVING COUNT(DISTINCT item) > 1").empty());
        // Categories and units from the file have to be matched to the shop's own; inserting them
        // beside the existing rows would show up here as a repeated name.
        EXPECT_TRUE(db().query("SELECT name FROM categories GROUP BY name HAVING COUNT(*) > 1").empty());
        EXPECT_TRUE(db().query("SELECT name FROM units GROUP BY name HAVING COUNT(*) > 1").empty());
        const Snapshot now = snapshot();
        // Walks the ids from before the import, so added items are ignored, while at() throws if
        // an old item has vanished. The quantities must be exactly equal, as the import has no
        // reason to touch them.
        for (const auto& [id, qty] : before.qty) EXPECT_EQ(now.qty.at(id), qty) << id;
        EXPECT_EQ(now.movements, before.movements);
        EXPECT_EQ(now.saleLines, before.saleLines);
        EXPECT_EQ(now.bomLines, before.bomLines);
    }

    // The name must exist, since the row is dereferenced directly.
    Json itemNamed(const char* name) { return *db().queryOne("SELECT * FROM items WHERE name = ?", Json::array({name})); }
    QString barcodeOf(const Json& itemId) {
        // A unit without a barcode leaves an empty slot, so ",,R-250" means three units of which
        // one has a barcode. For an item with no units group_concat gives NULL, which becomes an
        // empty string.
        const Json v = db().queryValue("SELECT group_concat(COALESCE(serialNo, ''), ',') FROM item_units WHERE item = ?",
                                       Json::array({itemId}));
        return v.is_string() ? qstr(v) : QString();
    }

    QString file;
    Snapshot before;
};

TEST_P(CatalogImportShop, StockHistoryAndBarcodesSurviveTheImport) {
    const ImportResult r = ImportService(db().path()).importCatalog(GetParam(), file);
    ASSERT_TRUE(r.succeeded) << r.errorMessage.value_or("").toStdString();
    EXPECT_TRUE(r.messages.isEmpty()) << r.messages.join("\n").toStdString();
    expectShopIntact();
    // Still the three categories and two units that SetUp() inserted, in keepBoth mode as well.
    EXPECT_EQ(count("categories"), 3);
    EXPECT_EQ(count("units"), 2);
    const Json lemon = itemNamed("Lemon Tea");
    // No movement was ever recorded for the new item, so any other stock would contradict the
    // ledger.
    EXPECT_EQ(lemon["qty"], 0.0);
    EXPECT_EQ(barcodeOf(lemon["id"]), "") << "Mint Tea keeps its barcode";
    EXPECT_EQ(lemon["category"], "c-drinks") << "the existing category is used";
}

// One string per tally lets a failed comparison show all four numbers at once.
std::string tallyText(const ImportTally& t) {
    return QStringLiteral("%1/%2/%3/%4").arg(t.added).arg(t.replaced).arg(t.keptBoth).arg(t.skipped).toStdString();
}

TEST_P(CatalogImportShop, EachModeDoesWhatItSaysAndTheSummaryTellsIt) {
    const ConflictResolution mode = GetParam();
    const ImportResult r = ImportService(db().path()).importCatalog(mode, file);
    ASSERT_TRUE(r.succeeded) << r.errorMessage.value_or("").toStdString();
    QStringList leftOut;
    for (const ImportLeftOut& l : r.leftOut) leftOut << l.english;
    // Lemon Tea's name and id are new to the shop, so each mode adds it and leaves out just its
    // barcode. That is why this line is expected in all three branches.
    const QString lemonOut = QStringLiteral("Lemon Tea: barcode T-400 already belongs to Mint Tea");
    const Json rice = itemNamed("Rice");
    // added/replaced/kept both/skipped
    if (mode == ConflictResolution::skip) {
        EXPECT_EQ(tallyText(r.units), "0/0/0/2");
        EXPECT_EQ(tallyText(r.categories), "0/0/0/3");
        // Lemon Tea is the one addition; Kabsa, Rice, Chicken and Mint Tea are already there.
        EXPECT_EQ(tallyText(r.items), "1/0/0/4");
        EXPECT_EQ(tallyText(r.itemUnits), "1/0/0/6");  // the units of the four skipped items go with them
        EXPECT_EQ(leftOut, QStringList{lemonOut});
        EXPECT_EQ(rice["price"], 8.0);
        EXPECT_EQ(count("items"), 5);
    } else if (mode == ConflictResolution::replace) {
        EXPECT_EQ(tallyText(r.units), "0/2/0/0");
        EXPECT_EQ(tallyText(r.categories), "0/3/0/0");
        EXPECT_EQ(tallyText(r.items), "1/4/0/0");
        // The file holds seven item units: five match the shop's own, while the sack and Lemon
        // Tea's unit are new.
        EXPECT_EQ(tallyText(r.itemUnits), "2/5/0/0");
        EXPECT_EQ(leftOut, QStringList{lemonOut});
        EXPECT_EQ(count("items"), 5);
        // The row is updated under its old id, which movements, sales and recipes go on referring
        // to.
        EXPECT_EQ(rice["id"], "rice");
        EXPECT_EQ(rice["price"], 9.5);
        EXPECT_EQ(rice["unit"], "rice-u");
        EXPECT_EQ(barcodeOf("rice"), "R-200,R-210,R-250") << "matched units keep their ids, the file's new one is added";
        EXPECT_TRUE(queued().contains("items/rice/UPDATE"));
        // A replacement made by deleting and inserting again would leave a DELETE in the queue.
        EXPECT_FALSE(queued().join(' ').contains("DELETE"));
    } else {
        // Keeping both applies to items. Matching units and categories are reused, so the copies
        // point at the shop's own rows.
        EXPECT_EQ(tallyText(r.units), "0/0/0/2");
        EXPECT_EQ(tallyText(r.categories), "0/0/0/3");
        EXPECT_EQ(tallyText(r.items), "1/0/4/0");
        EXPECT_EQ(tallyText(r.itemUnits), "7/0/0/0");  // a copy's units are new units of the copy
        // The file holds no recipes: the made-here Kabsa's copy arrives as a plain product.
        EXPECT_EQ(leftOut, (QStringList{"Chicken (copy): barcode C-300 already belongs to Chicken",
                                        "Kabsa (copy): imported as a plain product, its recipe is not in the file",
                                        "Kabsa (copy): barcode K-100 already belongs to Kabsa",
                                        "Mint Tea (copy): barcode T-400 already belongs to Mint Tea",
                                        "Rice (copy): barcode R-200 already belongs to Rice",
                                        "Rice (copy): barcode R-210 already belongs to Rice", lemonOut}));
        // Four shop items, their four copies and Lemon Tea: 4 + 4 + 1 = 9.
        EXPECT_EQ(count("items"), 9);
        EXPECT_EQ(rice["price"], 8.0);
        const Json copy = itemNamed("Rice (copy)");
        EXPECT_EQ(copy["qty"], 0.0);
        EXPECT_EQ(copy["price"], 9.5);
        EXPECT_EQ(copy["category"], "c-raw");
        // R-200 and R-210 stay with the original Rice, so the copy's units lose them; R-250 was
        // free in the shop and is kept.
        EXPECT_EQ(barcodeOf(copy["id"]), ",,R-250");
        // A second import of the same file names its copies apart from the first ones.
        ImportService again(db().path());
        // %1 is replaced by the item's name. With this new pattern the first run below finds its
        // names free, and the second has to add a number.
        again.setCopyName(QStringLiteral("%1 (نسخة)"));
        ASSERT_TRUE(again.importCatalog(mode, file).succeeded);
        ASSERT_TRUE(again.importCatalog(mode, file).succeeded);
        EXPECT_EQ(db().queryValue("SELECT COUNT(*) FROM items WHERE name LIKE 'Rice (نسخة)%'"), 2);
        EXPECT_EQ(db().queryValue("SELECT COUNT(*) FROM items WHERE name = 'Rice (نسخة) 2'"), 1);
        // R-250 belongs to "Rice (copy)" by now, so this also shows that the later copies do not
        // take it over.
        expectShopIntact();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryMode, CatalogImportShop,
                         ::testing::Values(ConflictResolution::skip, ConflictResolution::replace, ConflictResolution::keepBoth));

}  // namespace
}  // namespace korvi::test
