// The scale screen over a real database: PLU proposals and checks, switches changing their row
// in place, the counts from SQL and the exports.
#include "korvi_pos/screens/catalog/scale_products_state.h"
#include "tests/catalog_screens/catalog_screen_fixture.h"

#include <QDir>
#include <QFile>

namespace korvi::test {
namespace {

// Each test starts from two stock items with three units between them, and one service that has to
// stay out of the list. The state object is built in the test itself, so a code can be written to
// the table before or after it exists.
class ScaleProductsTest : public CatalogScreenFixture {
protected:
    void SetUp() override {
        CatalogScreenFixture::SetUp();
        // Two units on one item make the count of rows differ from the count of items, which the
        // list and search tests rely on.
        addItem(QStringLiteral("cheese"), QStringLiteral("Cheese"), 1, {{QStringLiteral("ch-kg"), 1, QStringLiteral("111")}, {QStringLiteral("ch-g"), 0.001}});
        addItem(QStringLiteral("apple"), QStringLiteral("Apple"), 1, {{QStringLiteral("ap-kg"), 1}});
        addItem(QStringLiteral("svc"), QStringLiteral("Delivery"), 0, {{QStringLiteral("svc-u"), 1}}, QStringLiteral("service"));
    }
    // Writes straight to the table, past the checks of savePluCode, so a test can store an
    // unpadded code such as 12 or one with letters such as AB1. The state is not told of the
    // change.
    void setPlu(const char* unitId, const char* code, bool scale = true) {
        db().execute("UPDATE item_units SET pluCode = ?, isScaleItem = ? WHERE id = ?", Json::array({code, scale ? 1 : 0, unitId}));
    }
    // Returns a copy, so it must be called again after each change. A unit without a row gives an
    // empty map, whose values read as empty text and false.
    QVariantMap row(const ScaleProductsState& s, const QString& unitId) {
        for (const QVariant& r : s.rows())
            if (r.toMap().value(QStringLiteral("unitId")).toString() == unitId) return r.toMap();
        return {};
    }
    // Stays empty unless the test connects the notice signal to it.
    QStringList notices;
};

TEST_F(ScaleProductsTest, ListsUnitsOfStockItemsByNameWithEveryOtherItemShaded) {
    ScaleProductsState scales(provider);
    scales.loadData();
    ASSERT_EQ(scales.rows().size(), 3);
    // Apple has one unit and cheese two, so three rows come from two items; the service adds to
    // neither figure.
    EXPECT_EQ(scales.total(), 2);  // items; each shows all its units
    EXPECT_EQ(scales.rows()[0].toMap().value(QStringLiteral("itemName")).toString(), "Apple");
    // Shading alternates by item and not by row: both cheese rows share one shade.
    EXPECT_TRUE(scales.rows()[0].toMap().value(QStringLiteral("shaded")).toBool());
    EXPECT_FALSE(scales.rows()[1].toMap().value(QStringLiteral("shaded")).toBool());
    EXPECT_FALSE(scales.rows()[2].toMap().value(QStringLiteral("shaded")).toBool());
    EXPECT_EQ(scales.rows()[0].toMap().value(QStringLiteral("scaleBarcode")).toString(), "—");
}

// No loadData is needed between the steps: each proposal already takes in the codes just written
// to the table.
TEST_F(ScaleProductsTest, ProposesTheNextFreeCode) {
    ScaleProductsState scales(provider);
    EXPECT_EQ(scales.nextPluCode(), "00001");
    setPlu("ch-kg", "00007");
    setPlu("ch-g", "12");
    // One above the highest number in use, 12, although 8 to 11 are free.
    EXPECT_EQ(scales.nextPluCode(), "00013");
    setPlu("ap-kg", "99999");
    // Nothing fits above 99999, so the proposal falls back to the lowest free number.
    EXPECT_EQ(scales.nextPluCode(), "00001");
    // A code counts as taken even on a service's unit whose scale switch is off, and 1 without
    // padding takes 00001.
    setPlu("svc-u", "1", false);
    EXPECT_EQ(scales.nextPluCode(), "00002");
}

TEST_F(ScaleProductsTest, SwitchesStoreAndChangeTheirRowInPlace) {
    ScaleProductsState scales(provider);
    scales.loadData();
    ASSERT_TRUE(scales.toggleScaleItem(QStringLiteral("ap-kg"), true));
    QVariantMap apple = row(scales, QStringLiteral("ap-kg"));
    EXPECT_TRUE(apple.value(QStringLiteral("isScale")).toBool());
    EXPECT_EQ(apple.value(QStringLiteral("pluCode")).toString(), "00001");
    // The last digit is the EAN-13 check digit: the weighted sum is 2 + 1 = 3, and 7 brings it to
    // 10.
    EXPECT_EQ(apple.value(QStringLiteral("scaleBarcode")).toString(), "2000001000007");
    EXPECT_EQ(scales.scaleUnitCount(), 1);

    ASSERT_TRUE(scales.savePluCode(QStringLiteral("ap-kg"), QStringLiteral("42")));
    // The typed 42 is padded to five digits in the barcode. The weighted sum is 2 + 3×4 + 2 = 16,
    // hence the final 4.
    EXPECT_EQ(row(scales, QStringLiteral("ap-kg")).value(QStringLiteral("scaleBarcode")).toString(), "2000042000004");
    ASSERT_TRUE(scales.toggleScaleItem(QStringLiteral("ap-kg"), false));
    EXPECT_EQ(row(scales, QStringLiteral("ap-kg")).value(QStringLiteral("pluCode")).toString(), "");
    EXPECT_EQ(scales.scaleUnitCount(), 0);
    // Switching off cleared the code, so switching on again proposes a new one instead of bringing
    // 42 back.
    ASSERT_TRUE(scales.toggleScaleItem(QStringLiteral("ap-kg"), true));
    EXPECT_EQ(row(scales, QStringLiteral("ap-kg")).value(QStringLiteral("pluCode")).toString(), "00001");
}

TEST_F(ScaleProductsTest, TypedCodesAreCheckedBeforeTheyAreStored) {
    ScaleProductsState scales(provider);
    QObject::connect(&scales, &ScaleProductsState::notice, [this](const QString& text, const QString&) { notices << text; });
    scales.loadData();
    scales.toggleScaleItem(QStringLiteral("ap-kg"), true);   // 00001
    scales.toggleScaleItem(QStringLiteral("ch-kg"), true);   // 00002
    // The cases run in order on one unit that starts with 00002. The empty code comes last because
    // the checks after the loop read what it leaves behind. Codes clash by number, so 1 and 00001
    // both hit the apple's.
    struct Case {
        const char* typed;
        bool stored;
        const char* message;
    } cases[] = {
        {"1", false, "PLU code 1 belongs to another unit"},
        {"00001", false, "PLU code 00001 belongs to another unit"},
        {"12a", false, "A PLU code is digits from 1 to 99999"},
        {"0", false, "A PLU code is digits from 1 to 99999"},
        {"12", true, "PLU code saved"},
        {"", true, "PLU code saved"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(scales.savePluCode(QStringLiteral("ch-kg"), QString::fromLatin1(c.typed)), c.stored);
        EXPECT_EQ(notices.last(), QString::fromLatin1(c.message));
    }
    // Read from the database, not from the row: an empty code is stored as null and the unit stays
    // a scale item.
    const auto unit = service->itemHelper->findItemUnit(QStringLiteral("ch-kg"));
    EXPECT_TRUE(unit->isScaleItem);
    EXPECT_FALSE(unit->pluCode.has_value());
    EXPECT_EQ(row(scales, QStringLiteral("ch-kg")).value(QStringLiteral("scaleBarcode")).toString(), "—");
}

TEST_F(ScaleProductsTest, SearchMatchesItemsUnitsAndCodesAndShowsWholeItems) {
    setPlu("ch-g", "00100");
    ScaleProductsState scales(provider);
    // Setting the search loads the rows by itself. Only the gram unit's code contains 00, yet the
    // item comes with all its units.
    scales.setSearch(QStringLiteral("00"));
    EXPECT_EQ(scales.total(), 1);
    EXPECT_EQ(scales.rows().size(), 2);  // both units of the cheese
    scales.setSearch(QStringLiteral("app"));
    EXPECT_EQ(scales.total(), 1);
    // The percent sign is matched as plain text; as a LIKE wildcard it would have found both
    // items.
    scales.setSearch(QStringLiteral("%"));
    EXPECT_EQ(scales.total(), 0);
}

TEST_F(ScaleProductsTest, ExportsWriteTheFilesAndNameWhatWasLeftOut) {
    ScaleProductsState scales(provider);
    QStringList kinds;
    QObject::connect(&scales, &ScaleProductsState::notice, [&](const QString& text, const QString& kind) {
        notices << text;
        kinds << kind;
    });
    EXPECT_FALSE(scales.exportToFolder(QStringLiteral("txp"), env.path()));
    EXPECT_EQ(kinds.last(), "warning");
    EXPECT_EQ(notices.last(), "No scale units with PLU code configured for export");

    setPlu("ap-kg", "00005");
    // Such a code can't be saved through the screen, but a stored one must not stop the export:
    // the apple is written and the cheese is named in the notice.
    setPlu("ch-kg", "AB1");
    const QString folder = env.file(QStringLiteral("usb"));
    QDir().mkpath(folder);
    ASSERT_TRUE(scales.exportToFolder(QStringLiteral("txp"), folder));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/products.TXP")));
    EXPECT_TRUE(notices.last().contains(QStringLiteral("Not exported: Cheese (AB1)"))) << notices.last().toStdString();
    ASSERT_TRUE(scales.exportToFolder(QStringLiteral("tms"), folder));
    EXPECT_TRUE(QDir(folder + QStringLiteral("/JHSCALE")).exists());

    QString opened;
    // Replacing the opener keeps a real viewer from starting and hands the test the path of the
    // written file.
    scales.setPdfOpener([&](const QString& path) {
        opened = path;
        return true;
    });
    ASSERT_TRUE(scales.exportToPdf());
    EXPECT_TRUE(QFile::exists(opened));
    // An opener that reports failure makes the whole export count as failed.
    scales.setPdfOpener([](const QString&) { return false; });
    EXPECT_FALSE(scales.exportToPdf());
    EXPECT_TRUE(notices.last().startsWith(QStringLiteral("PDF generation failed: ")));
}

}  // namespace
}  // namespace korvi::test
