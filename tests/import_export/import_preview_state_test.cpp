/*
 * Takes one exported catalog file from pending path to import result through ImportPreviewState,
 * on a real database. The provider links the two ends: a test exports, stores the path there, and
 * builds the state on the same provider. load() reads the header in the background, setMode()
 * picks how matches are treated, and startImport() runs on to hasResult(). Leaving the screen, by
 * done() or cancel(), is seen through the navigate signal.
 */
#include "korvi_pos/import_export/export_service.h"
#include "korvi_pos/import_export/import_preview_state.h"
#include "korvi_shared/l10n/bidi_isolate.h"
#include "tests/catalog_screens/catalog_screen_fixture.h"
#include "tests/support/view_kit.h"

namespace korvi::test {
namespace {

class ImportPreviewStateTest : public CatalogScreenFixture {
protected:
    QString exportNow() { return ExportService(db().path()).exportCatalog(env.path(), QStringLiteral("c")); }
    // The file is read off the window's thread: the header comes a moment after load().
    static void loaded(ImportPreviewState& state) {
        state.load();
        // An ASSERT leaves only the function it stands in, so a timeout here ends loaded() and not
        // the test. Tests that need the header check hasHeader() or errorText() themselves.
        ASSERT_TRUE(ViewKit::waitFor([&] { return !state.loading(); }));
    }
};

// Reading a big file takes seconds: load() returns before it is read, and the window goes on.
TEST_F(ImportPreviewStateTest, TheFileIsReadOffTheWindowsThread) {
    addItem("a", "Apple", 4);
    provider.setPendingImportFile(exportNow());
    ImportPreviewState state(provider);
    state.load();
    // loading() has to be true as soon as load() returns: the wait below tests its opposite and
    // would otherwise end at once, before the file is read.
    EXPECT_TRUE(state.loading());
    EXPECT_FALSE(state.hasHeader());
    ASSERT_TRUE(ViewKit::waitFor([&] { return !state.loading(); }));
    ASSERT_TRUE(state.hasHeader()) << state.errorText().toStdString();
    EXPECT_EQ(state.itemsCount(), 1);
}

TEST_F(ImportPreviewStateTest, StepsThroughTheStatusesToTheResult) {
    addItem("a", "Apple", 4);
    provider.setPendingImportFile(exportNow());
    ImportPreviewState state(provider);
    state.setStepPauseMs(30);
    loaded(state);
    ASSERT_TRUE(state.hasHeader()) << state.errorText().toStdString();
    EXPECT_EQ(state.itemsCount(), 1);
    EXPECT_EQ(state.mode(), 0);
    // Mode 2 keeps both: the item arrives as "Apple (copy)" beside the stored one.
    state.setMode(2);

    QStringList seen;
    // Connected after the header is loaded, so the first entry belongs to startImport(). changed()
    // may repeat the same status and percent, so only a text unlike the last one is recorded.
    QObject::connect(&state, &ImportPreviewState::changed, [&] {
        const QString s = state.status() + " " + QString::number(state.percent()) + "%";
        if (seen.isEmpty() || seen.last() != s) seen << s;
    });
    state.startImport();
    ASSERT_TRUE(ViewKit::waitFor([&] { return state.hasResult(); }));
    EXPECT_TRUE(state.succeeded()) << state.resultError().toStdString();
    EXPECT_EQ(seen.first(), "Importing... 0%");
    EXPECT_TRUE(seen.contains("Reading file... 25%"));
    EXPECT_TRUE(seen.contains("Validating data... 50%"));
    EXPECT_TRUE(seen.contains("Importing records... 75%"));
    EXPECT_EQ(seen.last(), "Complete 100%");
    EXPECT_EQ(state.itemsImported(), 1);
    EXPECT_EQ(state.categoriesImported(), 0) << "the existing category is used";
    QStringList summary;  // categories, items, item units, units: added/replaced/kept both/skipped
    for (const QVariant& row : state.summary()) {
        QStringList n;
        for (const QVariant& v : row.toList()) n << v.toString();
        summary << n.join('/');
    }
    // Read by rows: one category skipped because it matched, one item kept both, that copy's unit
    // added, two units of measure skipped.
    EXPECT_EQ(summary.join(QLatin1Char(' ')).toStdString(), "0/0/0/1 0/0/1/0 1/0/0/0 0/0/0/2");
    EXPECT_EQ(count("SELECT COUNT(*) FROM items WHERE name = 'Apple (copy)'"), 1);
    EXPECT_TRUE(state.unitsWithoutBarcode().isEmpty()) << "no barcode was left out";
    // A finished import drops the pending path, which is why the second state below finds no file.
    EXPECT_FALSE(provider.pendingImportFile().has_value());

    ImportPreviewState again(provider);
    again.load();
    EXPECT_EQ(again.errorText(), "Exception: No import file specified");
    QString route;
    QObject::connect(&again, &ImportPreviewState::navigate, [&](const QString& r) { route = r; });
    again.done();
    EXPECT_EQ(route, "/home");
}

TEST_F(ImportPreviewStateTest, TheLeftOutListNamesTheFirstFiftyAndCountsTheRest) {
    // Two items more than the list shows. The number is padded to two digits so that name order is
    // number order: "Item 02" comes before "Item 10".
    for (int i = 0; i < ImportPreviewState::kShownLeftOut + 2; ++i)
        addItem(QStringLiteral("i%1").arg(i), QStringLiteral("Item %1").arg(i, 2, 10, QLatin1Char('0')), 1,
                {{QStringLiteral("i%1-u").arg(i), 1, QStringLiteral("B%1").arg(i)}});
    provider.setPendingImportFile(exportNow());
    ImportPreviewState state(provider);
    state.setStepPauseMs(1);
    loaded(state);
    state.setMode(2);
    state.startImport();
    ASSERT_TRUE(ViewKit::waitFor([&] { return state.hasResult(); }));
    ASSERT_TRUE(state.succeeded()) << state.resultError().toStdString();
    const QStringList lines = state.leftOut();
    ASSERT_EQ(lines.size(), ImportPreviewState::kShownLeftOut + 1);
    // isolateRun() wraps each name and barcode for mixed-direction text, so a plain string would
    // not match.
    EXPECT_EQ(lines.front(), isolateRun("Item 00 (copy)") + ": barcode " + isolateRun("B0") + " already belongs to " + isolateRun("Item 00"));
    EXPECT_EQ(lines.back(), "…and 2 more");
    // Every copy's unit was stored without its barcode: the summary says so beside its added count.
    EXPECT_EQ(state.result()->itemUnits.added, ImportPreviewState::kShownLeftOut + 2);
    EXPECT_EQ(state.unitsWithoutBarcode(), QStringLiteral("%1 item units were added without their barcodes").arg(ImportPreviewState::kShownLeftOut + 2));
}

TEST_F(ImportPreviewStateTest, AFailedImportShowsItsReason) {
    const QString path = exportNow();
    QByteArray bytes = readAll(path);
    // The content changes but the stored checksum does not. The pattern has no space after the
    // colon; with other spacing nothing would be replaced and the import would succeed.
    bytes.replace("\"version\":\"1.0\"", "\"version\":\"1.1\"");
    writeAll(path, bytes);
    provider.setPendingImportFile(path);
    ImportPreviewState state(provider);
    state.setStepPauseMs(1);
    loaded(state);
    EXPECT_EQ(state.errorText(), "Exception: File corrupted: checksum mismatch");
    // The import can be started although load() failed; it checks the file again and ends with the
    // same reason.
    state.startImport();
    ASSERT_TRUE(ViewKit::waitFor([&] { return state.hasResult(); }));
    EXPECT_FALSE(state.succeeded());
    EXPECT_EQ(state.resultError(), "Exception: File corrupted: checksum mismatch");
}

TEST_F(ImportPreviewStateTest, HeaderDateAndCancel) {
    EXPECT_EQ(importDateText(*DateTime::parse(std::string("2025-03-01T09:05:00.000"))), "2025-03-01 09:05");
    provider.setPendingImportFile(exportNow());
    ImportPreviewState state(provider);
    QString route;
    QObject::connect(&state, &ImportPreviewState::navigate, [&](const QString& r) { route = r; });
    // cancel() needs no load() before it.
    state.cancel();
    EXPECT_EQ(route, "/home");
    EXPECT_FALSE(provider.pendingImportFile().has_value());
}

}  // namespace
}  // namespace korvi::test
