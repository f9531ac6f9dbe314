/*
 * Exports small catalogs from a seeded database and reads the files back to check their contents,
 * order and number forms. The device row has to exist first: without it both the preview and the
 * export throw, which the last test uses before it calls seedDevice(). Failures come as
 * ImportExportError, whose message() is compared for exports and whose textForm(), with
 * "Exception: " in front, for the preview.
 */
#include "korvi_pos/import_export/export_service.h"
#include "korvi_pos/import_export/kpos_format.h"
#include "tests/sales/sale_road_fixture.h"

#include <QFile>

namespace korvi::test {
namespace {

class ExportServiceTest : public SaleRoadFixture {
protected:
    ExportService exporter() const { return ExportService(service->database().path()); }
    QString folder() const { return env.file(QStringLiteral("out")); }
    // An empty result means that the export went through.
    QString exportError(const QString& name) {
        try {
            exporter().exportCatalog(folder(), name);
        } catch (const ImportExportError& e) {
            return e.message();
        }
        return {};
    }
};

TEST_F(ExportServiceTest, EmptyCatalogIsAValidFile) {
    seedDevice();
    const QString path = exporter().exportCatalog(folder(), QStringLiteral("empty"));
    EXPECT_TRUE(path.endsWith("/out/empty.kpos"));
    const Json doc = kpos::readFile(path);
    for (const char* count : {"categoriesCount", "itemsCount", "itemUnitsCount", "unitsCount"})
        EXPECT_EQ(doc["metadata"][count], 0) << count;
    // The field stays for older readers, but never holds the uuid the cloud knows the device by.
    const std::string mark = doc["metadata"]["deviceUuid"].get<std::string>();
    EXPECT_EQ(mark.size(), 64u);
    // Searches the raw text, so the uuid may not turn up in any other field either.
    EXPECT_FALSE(readAll(path).contains("dev-uuid"));
    // Preview and file agree on the mark, so it is not made up afresh for each call.
    EXPECT_EQ(exporter().getExportPreview().deviceUuid.toStdString(), mark);
    EXPECT_EQ(kpos::canonical(doc["tables"]), R"({"categories":[],"items":[],"units":[]})");
    EXPECT_EQ(ExportMetadata::fromMap(doc["metadata"]).shopName, "Shop");
}

TEST_F(ExportServiceTest, RowsInNameOrderWithUnitsNestedAndRealsAsReals) {
    seedDevice();
    // Bread goes in before Apple, and below Kg before Box and Z before A, so insertion order
    // cannot pass for name order.
    addItem("i2", "Bread", 3, {{"i2-a", 1}, {"i2-b", 6}});
    addItem("i1", "Apple", 0);
    addItem("i3", "Orphan", 0);
    db().execute("UPDATE items SET taxPerc = 15 WHERE id = 'i2'");
    // This unit's item does not exist. The preview counts it, giving 2 + 1 + 1 + 1 = 5, but the
    // file nests units under their items and so holds 4.
    db().execute("INSERT INTO item_units (id, item, unitId, name, qty, price, purchasePrice, minSellPrice, isScaleItem, "
                 "syncStatus, lastModified) VALUES ('lost', 'gone', 'u', 'x', 1, 0, 0, 0, 0, 0, '2025-01-01T00:00:00.000')");
    db().execute("INSERT INTO units (id, name, syncStatus, lastModified) VALUES ('u2', 'Kg', 0, '2025-01-01T00:00:00.000'), "
                 "('u1', 'Box', 0, '2025-01-01T00:00:00.000')");
    db().execute("INSERT INTO categories (id, name, type, syncStatus, lastModified) VALUES ('c1', 'Z', 'sellAndPurchase', 0, "
                 "'2025-01-01T00:00:00.000'), ('c2', 'A', 'sellAndPurchase', 0, '2025-01-01T00:00:00.000')");

    const ExportMetadata preview = exporter().getExportPreview();
    EXPECT_EQ(preview.itemsCount, 3);
    EXPECT_EQ(preview.itemUnitsCount, 5) << "every item_units row";
    EXPECT_EQ(preview.categoriesCount, 2);
    EXPECT_EQ(preview.unitsCount, 2);

    const QString path = exporter().exportCatalog(folder(), QStringLiteral("stock"));
    const QByteArray raw = readAll(path);
    // The tax was set as the whole number 15; the file must still write it with a decimal point so
    // that it reads back as a real.
    EXPECT_TRUE(raw.contains(R"("taxPerc":15.0)"));
    // Works because no name or timestamp seeded here contains a blank; adding one that does would
    // break this check.
    EXPECT_FALSE(raw.contains(' ')) << "no whitespace outside strings";
    const Json doc = kpos::readFile(path);
    EXPECT_EQ(doc["metadata"]["itemUnitsCount"], 4) << "only units of exported items";
    const Json& items = doc["tables"]["items"];
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0]["name"], "Apple");
    EXPECT_EQ(items[1]["name"], "Bread");
    ASSERT_EQ(items[1]["units"].size(), 2u);
    EXPECT_EQ(items[1]["units"][1]["id"], "i2-b");
    EXPECT_EQ(items[1]["units"][1]["qty"], 6.0);
    EXPECT_TRUE(items[1]["units"][1]["qty"].is_number_float());
    EXPECT_EQ(doc["tables"]["categories"][0]["name"], "A");
    EXPECT_EQ(doc["tables"]["units"][0]["id"], "u1");
    // Written a row at a time, the file is still the one canonical text of what it holds.
    EXPECT_EQ(raw.toStdString(), kpos::buildFile(doc["metadata"], doc["tables"]));
}

TEST_F(ExportServiceTest, FileNamesAndFailures) {
    EXPECT_EQ(ExportService::defaultFileName(QDate(2025, 3, 1)), "catalog_20250301");
    // No device has been seeded yet, so even a good name fails.
    EXPECT_EQ(exportError("x"), "Export failed: Exception: Device information not available");
    try {
        exporter().getExportPreview();
        ADD_FAILURE();
    } catch (const ImportExportError& e) {
        EXPECT_EQ(e.textForm(),
                  "Exception: Failed to get export preview: Exception: Device information not available");
    }
    seedDevice();
    // The suffix test is case-sensitive: ".KPOS" gets a second suffix, while ".kpos" is left as it
    // is.
    EXPECT_TRUE(exporter().exportCatalog(folder(), QStringLiteral("stock.KPOS")).endsWith("/stock.KPOS.kpos"));
    EXPECT_TRUE(exporter().exportCatalog(folder(), QStringLiteral("stock.kpos")).endsWith("/stock.kpos"));
    for (const char* bad : {"../x", "a/b", "a\\b", ".."})
        EXPECT_EQ(exportError(bad), "Export failed: Exception: Invalid file name") << bad;
    // Where "../x" would have landed, one level above the export folder.
    EXPECT_FALSE(QFile::exists(env.file(QStringLiteral("x.kpos"))));

    addItem("i1", "Apple", 0);
    // Same path as the "stock.kpos" written above, when the catalog had no items; a count of 1
    // proves that the old contents are gone.
    const QString again = exporter().exportCatalog(folder(), QStringLiteral("stock"));
    EXPECT_EQ(kpos::readFile(again)["metadata"]["itemsCount"], 1) << "the second export replaces the first";
}

}  // namespace
}  // namespace korvi::test
