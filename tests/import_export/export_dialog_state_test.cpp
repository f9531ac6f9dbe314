/*
 * Takes the export dialog's state through one sitting: opening, a refused empty name, a failing
 * export and a successful one. exportCatalog() returns false when no export starts. Otherwise the
 * outcome arrives later, so the test waits for exporting() to turn false before it reads the error
 * or the written path.
 */
#include "korvi_pos/import_export/export_dialog_state.h"
#include "korvi_pos/import_export/export_service.h"
#include "tests/catalog_screens/catalog_screen_fixture.h"
#include "tests/support/view_kit.h"

#include <QFile>

namespace korvi::test {
namespace {

class ExportDialogStateTest : public CatalogScreenFixture {};

TEST_F(ExportDialogStateTest, PresetsCountsAndExportsOnAWorker) {
    ExportDialogState state(provider);
    QStringList notices;
    QString written;
    QObject::connect(&state, &ExportDialogState::notice, [&](const QString& t, const QString&) { notices << t; });
    QObject::connect(&state, &ExportDialogState::exported, [&](const QString& p) { written = p; });
    state.open();
    EXPECT_EQ(state.fileName(), ExportService::defaultFileName(QDate::currentDate()));
    EXPECT_EQ(state.unitsCount(), 2);
    EXPECT_EQ(state.categoriesCount(), 1);
    EXPECT_TRUE(state.canExport());

    state.setFileName("");
    EXPECT_FALSE(state.exportCatalog());
    EXPECT_EQ(notices, QStringList{"Please enter a file name"});

    state.setFolder(env.file(QStringLiteral("out")));
    state.setFileName("../x");
    // Still true: the bad name is found by the export itself, so it ends up in errorText() and not
    // in a notice.
    ASSERT_TRUE(state.exportCatalog());
    ASSERT_TRUE(ViewKit::waitFor([&] { return !state.exporting(); }));
    EXPECT_EQ(state.errorText(), "Exception: Export failed: Exception: Invalid file name");
    EXPECT_TRUE(written.isEmpty());

    // Blanks are not trimmed, so two spaces count as a name.
    state.setFileName("  ");
    ASSERT_TRUE(state.exportCatalog());
    ASSERT_TRUE(ViewKit::waitFor([&] { return !state.exporting(); }));
    EXPECT_EQ(state.errorText(), "");
    EXPECT_TRUE(written.endsWith("/out/  .kpos")) << written.toStdString();
    EXPECT_TRUE(QFile::exists(written));
}

}  // namespace
}  // namespace korvi::test
