/*
 * Sends exported catalog files back through ImportService and checks the stored rows, the result's
 * counts and the upload queue under skip, replace and keepBoth. seedCatalog() fills the shop,
 * exportNow() writes it to a file, rewritten() makes an altered file with a matching checksum, and
 * importFile() reads one in. The importing shop is the one that exported, so the records in an
 * unaltered file meet their own originals. The queue is emptied after seeding, so what queued()
 * returns afterwards comes from the import.
 */
#include "korvi_pos/import_export/export_service.h"
#include "korvi_pos/import_export/import_service.h"
#include "korvi_pos/import_export/kpos_format.h"
#include "tests/sales/sale_road_fixture.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace korvi::test {
namespace {

class ImportServiceTest : public SaleRoadFixture {
protected:
    void SetUp() override {
        SaleRoadFixture::SetUp();
        seedDevice();
    }
    // Two units of measure, two categories and three items, one outside any category.
    void seedCatalog() {
        // The stamp carries its own SQL quotes because it is spliced into the statements as text.
        // Units and categories are stored with syncStatus 1, the value the tests treat as already
        // sent.
        const char* stamp = "'2025-01-01T00:00:00.000'";
        db().execute(std::string("INSERT INTO units (id, name, nameEn, syncStatus, lastModified) VALUES "
                                 "('uom-a1', 'حبة', 'Piece', 1, ") + stamp + "), ('uom-b1', 'علبة', 'Box', 1, " + stamp + ")");
        db().execute(std::string("INSERT INTO categories (id, name, type, syncStatus, lastModified) VALUES "
                                 "('c1', 'Drinks', 'sellAndPurchase', 1, ") + stamp + "), ('c2', 'Food', 'sellAndPurchase', 1, " + stamp + ")");
        // These calls leave four item units: a1, b1, b2, and one that addItem() makes for Loose,
        // which is given no list.
        addItem("a", "Apple", 5, {{"a1", 1}}, QStringLiteral("item"), QStringLiteral("Food"));
        addItem("b", "Water", 7, {{"b1", 1}, {"b2", 12}}, QStringLiteral("item"), QStringLiteral("Drinks"));
        addItem("c", "Loose", 1);
        // items.category holds the category's id, while addItem() was given only its name, so the
        // links are set by hand. Loose stays without one.
        db().execute("UPDATE items SET category = 'c2' WHERE id = 'a'");
        db().execute("UPDATE items SET category = 'c1' WHERE id = 'b'");
        db().execute("UPDATE item_units SET unitId = 'uom-b1' WHERE id = 'b2'");
        // Everything except b2 is a Piece, including the unit made for Loose, whose id is not
        // named here.
        db().execute("UPDATE item_units SET unitId = 'uom-a1' WHERE id <> 'b2'");
        // Empties the queue last, so that no entry from the seeding is taken for the import's.
        clearQueue();
    }
    QString exportNow() { return ExportService(db().path()).exportCatalog(env.path(), QStringLiteral("catalog")); }
    ImportResult importFile(const QString& path, ConflictResolution mode) {
        return ImportService(db().path()).importCatalog(mode, path);
    }
    // A file with a valid checksum over changed content.
    QString rewritten(const QString& path, const std::function<void(Json&)>& change) {
        // The old checksum is dropped and buildFile() makes the file anew from metadata and
        // tables, so a test reaches the content checks instead of failing on the checksum. Other
        // top-level keys that a change adds are not carried over. The output name is fixed: a
        // second call writes over the first call's file, so use one result before making the next.
        Json doc = kpos::readFile(path);
        doc.erase("checksum");
        change(doc);
        const QString out = env.file(QStringLiteral("changed.kpos"));
        writeAll(out, QByteArray::fromStdString(kpos::buildFile(doc["metadata"], doc["tables"])));
        return out;
    }
    // A sum of rows shows records added or removed, but not records changed in place.
    qint64 total() { return count("units") + count("categories") + count("items") + count("item_units"); }
};

TEST_F(ImportServiceTest, SkipIntoTheExportingInstallationInsertsNothing) {
    seedCatalog();
    const ImportResult r = importFile(exportNow(), ConflictResolution::skip);
    ASSERT_TRUE(r.succeeded) << r.errorMessage.value_or("").toStdString();
    // skippedCount takes in 2 units, 2 categories and 3 items, 7 in all. Item units are not part
    // of it; they have their own count below.
    EXPECT_EQ(r.skippedCount, 2 + 2 + 3);
    EXPECT_EQ(r.itemsImported + r.categoriesImported + r.unitsImported + r.itemUnitsImported, 0);
    // The summary's item-unit row names the four units that went with their skipped items.
    EXPECT_EQ(r.itemUnits.skipped, 4);
    EXPECT_EQ(total(), 2 + 2 + 3 + 4);
    EXPECT_TRUE(queued().isEmpty());
}

TEST_F(ImportServiceTest, KeepBothAddsCopiesOfTheItemsAndReusesCategoriesAndUnits) {
    seedCatalog();
    int calls = 0;
    // Starts at a value that no report gives, so a callback that is never called fails the check
    // on the last step.
    qint64 last = -1;
    const ImportResult r = ImportService(db().path()).importCatalog(ConflictResolution::keepBoth, exportNow(),
                                                                    [&](qint64 done, qint64 all) {
                                                                        ++calls;
                                                                        last = done;
                                                                        // The total is a fixed number of steps, not a number
                                                                        // of records or bytes.
                                                                        EXPECT_EQ(all, ImportService::kProgressSteps);
                                                                    });
    ASSERT_TRUE(r.succeeded) << r.errorMessage.value_or("").toStdString();
    EXPECT_GE(calls, 1);
    EXPECT_EQ(last, ImportService::kProgressSteps);
    // Keeping both applies to items alone. Units of measure and categories that match are reused,
    // so they are counted as skipped: 2 + 2 below.
    EXPECT_EQ(r.unitsImported, 0);
    EXPECT_EQ(r.categoriesImported, 0);
    EXPECT_EQ(r.itemsImported, 3);
    EXPECT_EQ(r.itemUnitsImported, 4);
    // The copies are kept both; their units, barcodes left out, are new units of the copies.
    EXPECT_EQ(r.items.keptBoth, 3);
    EXPECT_EQ(r.itemUnits.added, 4);
    EXPECT_EQ(r.itemUnits.keptBoth, 0);
    EXPECT_EQ(r.skippedCount, 2 + 2);
    EXPECT_EQ(count("items"), 6);
    // Four seeded units and four for the copies; each copy gets rows of its own.
    EXPECT_EQ(count("item_units"), 8);
    EXPECT_EQ(count("categories"), 2);
    EXPECT_EQ(count("units"), 2);
    const Json copy = *db().queryOne("SELECT * FROM items WHERE name = 'Water (copy)'");
    // A copy starts with no stock and unsynced, whatever the original holds.
    EXPECT_EQ(copy["qty"], 0.0);
    EXPECT_EQ(copy["syncStatus"], 0);
    EXPECT_TRUE(DateTime::parse(qstr(copy["lastModified"])).has_value());
    EXPECT_EQ(copy["category"], "c1");
    // Row order is the order of insertion here, so units[0] is the copy of b1 and units[1] the
    // copy of b2, the Box.
    const auto units = db().query("SELECT iu.id, iu.unitId FROM item_units iu WHERE iu.item = ? ORDER BY iu.rowid",
                                  Json::array({copy["id"]}));
    ASSERT_EQ(units.size(), 2u);
    EXPECT_EQ(units[1]["unitId"], "uom-b1");
    // items.unit names an item unit by id. The copy's units have new ids, so the link must be
    // rewritten or the copy would point at the original's unit.
    EXPECT_EQ(copy["unit"], units[0]["id"]) << "the primary unit follows its new id";
    // One entry for each copied item. The four new item units have no entries of their own; they
    // go with their item.
    EXPECT_EQ(queued().size(), 3);
    EXPECT_TRUE(queued().contains("items/" + qstr(copy["id"]) + "/CREATE"));
}

// A copy kept beside its match is marked in both its names; an item the file flags as made here
// comes without its recipe, so it is stored as a plain product and the summary says so.
TEST_F(ImportServiceTest, KeepBothMarksEveryNameAndAProductionItemArrivesPlain) {
    seedCatalog();
    // Only Apple gets an English name and the flag, so Water serves as the plain case below.
    db().execute("UPDATE items SET nameEn = 'Chicken Kabsa', isProductionItem = 1 WHERE id = 'a'");
    const QString file = exportNow();
    const ImportResult r = importFile(file, ConflictResolution::keepBoth);
    ASSERT_TRUE(r.succeeded) << r.errorMessage.value_or("").toStdString();
    const Json copy = *db().queryOne("SELECT * FROM items WHERE name = 'Apple (copy)'");
    EXPECT_EQ(copy["nameEn"], "Chicken Kabsa (copy)");
    EXPECT_EQ(copy["isProductionItem"], 0);
    EXPECT_EQ(db().queryValue("SELECT isProductionItem FROM items WHERE id = 'a'"), 1) << "the stored item is left as it was";
    // The two values are compared with each other, so this holds whether a missing English name is
    // stored as null or as empty text.
    EXPECT_EQ(db().queryValue("SELECT nameEn FROM items WHERE name = 'Water (copy)'"), db().queryValue("SELECT nameEn FROM items WHERE id = 'b'"))
        << "no English name, none made";
    QStringList notes;
    for (const ImportLeftOut& l : r.leftOut) notes << l.english;
    EXPECT_TRUE(notes.contains("Apple (copy): imported as a plain product, its recipe is not in the file")) << notes.join('\n').toStdString();
    // A second copy counts on in both names.
    ASSERT_TRUE(importFile(file, ConflictResolution::keepBoth).succeeded);
    // Apple matches again, but "Apple (copy)" is now taken, so the number 2 follows the mark, and
    // the English name gets the same ending.
    EXPECT_EQ(db().queryValue("SELECT nameEn FROM items WHERE name = 'Apple (copy) 2'"), "Chicken Kabsa (copy) 2");
}

// An Arabic name is marked in Arabic beside its English name marked in English, whatever the
// interface's own mark; a name in Latin letters takes the interface's.
TEST_F(ImportServiceTest, KeepBothMarksEachNameInItsOwnLanguage) {
    seedCatalog();
    // One item with a name in each script; Water keeps a Latin name and is the case for the
    // interface's own mark.
    db().execute("UPDATE items SET name = 'كبسة', nameEn = 'Chicken Kabsa' WHERE id = 'a'");
    const ImportResult r = importFile(exportNow(), ConflictResolution::keepBoth);
    ASSERT_TRUE(r.succeeded) << r.errorMessage.value_or("").toStdString();
    EXPECT_EQ(db().queryValue("SELECT nameEn FROM items WHERE name = 'كبسة (نسخة)'"), "Chicken Kabsa (copy)");
    EXPECT_EQ(db().queryValue("SELECT COUNT(*) FROM items WHERE name = 'Water (copy)'"), 1);
}

TEST_F(ImportServiceTest, ReplaceUpdatesTheExistingRecordsInPlace) {
    seedCatalog();
    const QString file = rewritten(exportNow(), [](Json& doc) {
        for (Json& item : doc["tables"]["items"])
            if (item["name"] == "Water") item["units"][1]["price"] = 30.0;
        // Categories in name order: Drinks, Food. Without Food in the file, Apple keeps its own.
        doc["tables"]["categories"][0]["reorderIndex"] = 3;
        // Index 1 is Food. Erasing it after the change to index 0 leaves Drinks as the only
        // category in the file.
        doc["tables"]["categories"].erase(1);
    });
    // Stored after the export, so the file does not know it. Replace must leave this item, its
    // category and its unit alone.
    addItem("z", "Other", 0, {{"z1", 1}});
    db().execute("UPDATE item_units SET unitId = 'uom-a1' WHERE id = 'z1'");
    db().execute("UPDATE items SET category = 'c1', categoryName = 'Drinks', qty = 4 WHERE id = 'z'");
    // The stock moves on after the export; 6 must still be there after the import.
    db().execute("UPDATE items SET qty = 6 WHERE id = 'b'");
    // Clears what the changes above may have queued, so that the list checked below is the
    // import's alone.
    clearQueue();
    const ImportResult r = importFile(file, ConflictResolution::replace);
    ASSERT_TRUE(r.succeeded) << r.errorMessage.value_or("").toStdString();
    EXPECT_EQ(r.items.replaced, 3);
    // Four replaced: a1, b1, b2 and Loose's unit. z1 is not in the file, which makes five rows in
    // the table below.
    EXPECT_EQ(r.itemUnits.replaced, 4);
    EXPECT_EQ(r.categories.replaced, 1);
    // Apple's category is missing from the file, yet no message is given: a replaced item keeps
    // the category it has, c2. A new copy has none to keep and gets a message, as a later test
    // shows.
    EXPECT_TRUE(r.messages.isEmpty()) << r.messages.join('\n').toStdString();
    EXPECT_EQ(db().queryValue("SELECT category FROM items WHERE id = 'a'"), "c2");
    EXPECT_EQ(r.units.replaced, 2);
    EXPECT_EQ(count("units"), 2);
    EXPECT_EQ(count("categories"), 2);
    EXPECT_EQ(count("items"), 4);
    EXPECT_EQ(count("item_units"), 5);
    // Replace writes into the existing rows, so the ids stay and whatever refers to them still
    // holds.
    EXPECT_EQ(db().queryValue("SELECT COUNT(*) FROM items WHERE id IN ('a','b','c')"), 3);
    EXPECT_EQ(db().queryValue("SELECT qty FROM items WHERE id = 'b'"), 6.0) << "the file's stock is never taken over";
    EXPECT_EQ(db().queryValue("SELECT price FROM item_units WHERE id = 'b2'"), 30.0);
    EXPECT_EQ(db().queryValue("SELECT reorderIndex FROM categories WHERE id = 'c1'"), 3);
    EXPECT_EQ(db().queryValue("SELECT category FROM items WHERE id = 'z'"), "c1");
    EXPECT_EQ(db().queryValue("SELECT unitId FROM item_units WHERE id = 'z1'"), "uom-a1");
    const QStringList q = queued();
    // The category goes for its new reorderIndex. Water goes for the price of its unit b2: a
    // change to an item unit is queued as an update of the item.
    for (const char* expected : {"categories/c1/UPDATE", "items/b/UPDATE"}) EXPECT_TRUE(q.contains(expected)) << expected;
    // What the file holds as the shop does is not sent again.
    for (const char* same : {"units/uom-a1/UPDATE", "items/a/UPDATE"}) EXPECT_FALSE(q.contains(same)) << same;
    // Being absent from the file is no reason to delete: Food and Other stay.
    EXPECT_FALSE(q.join(' ').contains("DELETE"));
}

// Replacing the catalog with a file of what it holds already leaves every row as it was: nothing
// marked unsynced, nothing queued for upload. Of a file with one changed unit price, only that
// unit's item goes.
TEST_F(ImportServiceTest, ReplacingWithWhatTheShopHoldsQueuesOnlyWhatChanged) {
    seedCatalog();
    const QString same = exportNow();
    // Both files come from the same export, made before any import, and differ in the price of b1
    // alone.
    const QString onePrice = rewritten(same, [](Json& doc) {
        for (Json& item : doc["tables"]["items"])
            if (item["name"] == "Water") item["units"][0]["price"] = 3.5;
    });
    // Adds up the unsynced rows of all four tables in one query, so that a single row marked
    // anywhere shows.
    const auto unsynced = [&] {
        return db().queryValue("SELECT (SELECT COUNT(*) FROM items WHERE syncStatus = 0) + (SELECT COUNT(*) FROM item_units"
                               " WHERE syncStatus = 0) + (SELECT COUNT(*) FROM units WHERE syncStatus = 0) +"
                               " (SELECT COUNT(*) FROM categories WHERE syncStatus = 0)");
    };
    // Units and categories were seeded as synced. With items and item units set too, any unsynced
    // row found later was marked by the import.
    db().execute("UPDATE items SET syncStatus = 1");
    db().execute("UPDATE item_units SET syncStatus = 1");
    const ImportResult r = importFile(same, ConflictResolution::replace);
    ASSERT_TRUE(r.succeeded) << r.errorMessage.value_or("").toStdString();
    // replaced counts the records that matched, not the rows that changed: three here, with
    // nothing written as unsynced and nothing queued.
    EXPECT_EQ(r.items.replaced, 3);
    EXPECT_TRUE(queued().isEmpty()) << queued().join(' ').toStdString();
    EXPECT_EQ(unsynced(), 0);

    ASSERT_TRUE(importFile(onePrice, ConflictResolution::replace).succeeded);
    EXPECT_EQ(queued(), QStringList{"items/b/UPDATE"});
    EXPECT_EQ(db().queryValue("SELECT price FROM item_units WHERE id = 'b1'"), 3.5);
    EXPECT_EQ(db().queryValue("SELECT syncStatus FROM items WHERE id = 'b'"), 0);
    // Water and b1. Its other unit, b2, is unchanged and stays synced.
    EXPECT_EQ(unsynced(), 2);  // the item and its unit
}

// A file of some megabytes: the bar moves while it is first read, before anything is written, and
// then on to its end, never back.
TEST_F(ImportServiceTest, ProgressMovesFromTheFirstReadingToTheEnd) {
    seedCatalog();
    const QString big = rewritten(exportNow(), [](Json& doc) {
        Json& items = doc["tables"]["items"];
        // Loose is copied out by value and the search ends before the array grows, because
        // push_back may move the elements a reference would point to.
        Json loose;
        for (const Json& item : items)
            if (item["id"] == "c") loose = item;
        // Without this, each of the 8000 copies would carry Loose's own unit again.
        loose["units"] = Json::array();
        for (int n = 0; n < 8000; ++n) {
            Json copy = loose;
            // Id and name both have to be new for each copy; an id repeated within one file makes
            // the import fail.
            copy["id"] = "many-" + std::to_string(n);
            copy["name"] = "Shelf item " + std::to_string(n);
            items.push_back(std::move(copy));
        }
    });
    // 2 << 20 is 2,097,152 bytes.
    ASSERT_GT(QFileInfo(big).size(), qint64(2) << 20) << "a file of one piece shows no movement";
    std::vector<qint64> seen;
    const ImportResult r = ImportService(db().path()).importCatalog(ConflictResolution::replace, big, [&](qint64 done, qint64 all) {
        EXPECT_EQ(all, ImportService::kProgressSteps);
        seen.push_back(done);
    });
    ASSERT_TRUE(r.succeeded) << r.errorMessage.value_or("").toStdString();
    ASSERT_FALSE(seen.empty());
    // Equal neighbours are allowed: the bar may stand still but not go back.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(seen.front(), 0);
    EXPECT_EQ(seen.back(), ImportService::kProgressSteps);
    // Some megabytes are taken a piece at a time: the bar moves before the writing starts.
    const auto whileFirstRead = std::count_if(seen.begin(), seen.end(), [](qint64 v) { return v > 0 && v < ImportService::kFirstReadingSteps; });
    // Both bounds are strict, so neither the opening 0 nor the report that ends the first reading
    // counts as movement.
    EXPECT_GE(whileFirstRead, 1);
}

TEST_F(ImportServiceTest, AnItemWhoseCategoryIsAbsentIsLeftUncategorised) {
    seedCatalog();
    const QString file = rewritten(exportNow(), [](Json& doc) {
        Json& cats = doc["tables"]["categories"];
        for (auto it = cats.begin(); it != cats.end(); ++it)
            if ((*it)["name"] == "Food") {
                // Erasing makes the iterator invalid, so the loop has to end right here.
                cats.erase(it);
                break;
            }
    });
    const ImportResult r = importFile(file, ConflictResolution::keepBoth);
    ASSERT_TRUE(r.succeeded);
    // One message only: Water's category is still in the file, and Loose never had one.
    EXPECT_EQ(r.messages, QStringList{"Item Apple: category \"Food\" was not imported; item left uncategorised"});
    const auto copy = db().queryOne("SELECT category FROM items WHERE name = 'Apple (copy)'");
    ASSERT_TRUE(copy);
    // Food still exists in the shop as c2, but the copy's link goes through the categories in the
    // file, so it is left null.
    EXPECT_TRUE((*copy)["category"].is_null());
}

TEST_F(ImportServiceTest, FailuresWriteNothing) {
    seedCatalog();
    const QString good = exportNow();
    const qint64 before = total();
    // Each case is one change to a good file and the start of the error it must give. Rows are
    // numbered from 1 in the messages, from 0 in the code. Items stand in name order, Apple,
    // Loose, Water, so items[2] with units[1] is Water's second unit, reported as "items row 3
    // units row 2".
    const struct {
        std::function<void(Json&)> change;
        const char* error;
    } cases[] = {
        {[](Json& d) { d["tables"].erase("units"); }, "Exception: Invalid file structure: \"units\" is missing"},
        {[](Json& d) { d["tables"]["items"][2]["id"] = d["tables"]["items"][1]["id"]; }, "Item Water: Exception: "},
        {[](Json& d) { d["tables"]["items"][0]["id"] = 7; }, "Exception: Invalid file structure: items row 1 has no text id"},
        {[](Json& d) { d["tables"]["units"][1] = "x"; }, "Exception: Invalid file structure: units row 2 is not an object"},
        {[](Json& d) { d["tables"]["categories"][0]["name"] = 3; },
         "Exception: Invalid file structure: categories row 1: \"name\" is not text"},
        {[](Json& d) { d["tables"]["items"][0]["price"] = "abc"; },
         "Exception: Invalid file structure: items row 1: \"price\" is not a number"},
        {[](Json& d) { d["tables"]["items"][1]["taxPerc"] = 1e308; },
         "Exception: Invalid file structure: items row 2: \"taxPerc\" is out of range"},
        {[](Json& d) { d["tables"]["items"][2]["units"][0]["price"] = -5.0; },
         "Exception: Invalid file structure: items row 3 units row 1: \"price\" is out of range"},
        {[](Json& d) { d["tables"]["items"][2]["units"][1]["qty"] = 0.0; },
         "Exception: Invalid file structure: items row 3 units row 2: \"qty\" is out of range"},
        {[](Json& d) { d["tables"]["items"][0]["name"] = std::string(5 * 1024 * 1024, 'x'); },
         "Exception: Invalid file structure: items row 1: \"name\" is too long"},
        {[](Json& d) { d["tables"]["units"][0]["note"] = std::string(2000, 'x'); },
         "Exception: Invalid file structure: units row 1: \"note\" is too long"},
        {[](Json& d) { d["tables"]["items"][0]["isProductionItem"] = 2; },
         "Exception: Invalid file structure: items row 1: \"isProductionItem\" is out of range"},
        {[](Json& d) { d["tables"]["items"][0]["lowStockThreshold"] = 1.5; },
         "Exception: Invalid file structure: items row 1: \"lowStockThreshold\" is not a whole number"},
    };
    for (const auto& c : cases) {
        // keepBoth would add copies of the items if the file were accepted, so an unchanged
        // total() means that none were left behind. The case with a repeated id is reported
        // against the item itself instead of the file's structure, and must leave just as little.
        const ImportResult r = importFile(rewritten(good, c.change), ConflictResolution::keepBoth);
        EXPECT_FALSE(r.succeeded);
        // Only the start is compared, as the repeated-id case goes on with text not fixed here.
        EXPECT_TRUE(r.errorMessage.value_or("").startsWith(c.error)) << r.errorMessage.value_or("").toStdString();
        EXPECT_EQ(total(), before);
        EXPECT_TRUE(queued().isEmpty());
    }
    // The items are read again as they are written: a file changed after its first reading is refused.
    const QString other = rewritten(good, [](Json& d) { d["tables"]["items"][0]["name"] = "Apricot"; });
    const QString changing = env.file(QStringLiteral("changing.kpos"));
    // QFile::copy does not overwrite, so a file left at that path has to go first.
    QFile::remove(changing);
    QFile::copy(good, changing);
    // The report of kFirstReadingSteps falls between the first reading and the writing, so the
    // swap happens there. The other file is valid with its own checksum; it is refused only
    // because it is not the one read first.
    const ImportResult swapped = ImportService(db().path()).importCatalog(ConflictResolution::keepBoth, changing, [&](qint64 done, qint64) {
        if (done == ImportService::kFirstReadingSteps) writeAll(changing, readAll(other));
    });
    EXPECT_EQ(swapped.errorMessage, "Exception: File corrupted: checksum mismatch");
    EXPECT_EQ(total(), before);
    EXPECT_TRUE(queued().isEmpty());
    QByteArray bytes = readAll(good);
    // Five letters for five: the file keeps its length and remains well-formed, so only the
    // checksum can tell. This comes last because it spoils the file the cases above are built
    // from.
    bytes.replace("Apple", "Apric");
    writeAll(good, bytes);
    EXPECT_EQ(importFile(good, ConflictResolution::keepBoth).errorMessage, "Exception: File corrupted: checksum mismatch");
}

TEST_F(ImportServiceTest, ImagesOutsideTheApplicationFolderAreDropped) {
    seedCatalog();
    const QString inside = env.file(QStringLiteral("img.png"));
    writeAll(inside, "png");
    // The folder is removed when this object goes out of scope, so it must live until the import
    // is done.
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath(QStringLiteral("img.png"));
    // The outside picture exists too, so it is refused for its place and not for being absent.
    writeAll(outside, "png");
    const QString file = rewritten(exportNow(), [&](Json& d) {
        d["tables"]["items"][0]["image"] = inside.toStdString();
        d["tables"]["items"][1]["image"] = outside.toStdString();
        // This path begins with the allowed folder and then climbs out of it through "..".
        // Comparing the beginning of the text would let it pass; the path has to be resolved
        // first. It belongs to Water, the plain outside path to Loose.
        d["tables"]["items"][2]["image"] = (env.path() + "/../" + QFileInfo(elsewhere.path()).fileName() + "/img.png").toStdString();
    });
    ASSERT_TRUE(importFile(file, ConflictResolution::keepBoth).succeeded);
    EXPECT_EQ(db().queryValue("SELECT image FROM items WHERE name = 'Apple (copy)'"), inside.toStdString());
    EXPECT_TRUE(db().queryValue("SELECT image FROM items WHERE name = 'Loose (copy)'").is_null());
    EXPECT_TRUE(db().queryValue("SELECT image FROM items WHERE name = 'Water (copy)'").is_null());
}

TEST_F(ImportServiceTest, MetadataIsReadWhole) {
    seedCatalog();
    // Called on the class itself, with no database path: the counts come from the file alone.
    const ExportMetadata m = ImportService::getMetadata(exportNow());
    EXPECT_EQ(m.itemsCount, 3);
    EXPECT_EQ(m.itemUnitsCount, 4);
    EXPECT_EQ(m.deviceUuid.size(), 64);
}

}  // namespace
}  // namespace korvi::test
