/*
 * Gives a test a sheet whose load has already ended, then lets it compare what the sheet shows
 * with what is saved. Shown values are read by row through the model's roles, stored counts by
 * line id with SQL.
 */
#pragma once
// The stocktake sheet's state over a fresh korvi.db (the catalog screens' fixture), with helpers
// to wait for its loads and read the rows its model shows.
#include "korvi_pos/screens/stocktake/stocktake_sheet_state.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/database/sqlite_database.h"
#include "tests/catalog_screens/catalog_screen_fixture.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace korvi::test {

class StocktakeSheetFixture : public CatalogScreenFixture {
protected:
    std::unique_ptr<StocktakeSheetState> openSheet() {
        auto sheet = std::make_unique<StocktakeSheetState>(provider);
        // The spy is connected before load() because the signal may come during that call. wait()
        // sees only later signals, so it is used just when none has arrived yet.
        QSignalSpy loaded(sheet.get(), &StocktakeSheetState::loaded);
        sheet->load();
        if (loaded.isEmpty()) {
            EXPECT_TRUE(loaded.wait(10000));
        }
        return sheet;
    }
    static QVariant role(StocktakeSheetState& sheet, int row, int role) {
        return sheet.lines()->data(sheet.lines()->index(row), role);
    }
    static QStringList names(StocktakeSheetState& sheet) {
        QStringList out;
        for (int r = 0; r < sheet.lines()->rowCount(); ++r) out << role(sheet, r, StocktakeLineModel::ItemNameRole).toString();
        return out;
    }
    static QString lineId(StocktakeSheetState& sheet, int row) {
        return role(sheet, row, StocktakeLineModel::LineIdRole).toString();
    }
    // The result is a JSON null while the line has no count, which differs from a stored 0.
    Json storedCount(const QString& lineId) {
        return db().queryValue("SELECT countedQty FROM stocktake_lines WHERE id = ?", Json::array({lineId.toStdString()}));
    }
};

}  // namespace korvi::test
