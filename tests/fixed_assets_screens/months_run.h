#pragma once
// Depreciation runs stored for the months a test's assets have lived through.
#include "korvi_shared/fixed_assets/depreciation_run.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/fixed_assets/depreciation_run_helper.h"
#include "korvi_shared/database/sqlite_database.h"

namespace korvi::test {

// A run record for every month from `fromYear`-`fromMonth` to the last one that has none (their
// entries play no part): a disposal finds no depreciation waiting.
inline void markMonthsRun(DatabaseService& db, int fromYear, int fromMonth) {
    const DateTime today = DateTime::now().toLocal();
    for (int m = fromYear * 12 + fromMonth - 1; m < today.year() * 12 + today.month() - 1; ++m) {
        if (db.depreciationRunHelper->findRunForMonth(m / 12, m % 12 + 1)) continue;
        DepreciationRun run;
        run.id = QStringLiteral("run-%1").arg(m);
        run.year = m / 12;
        run.month = m % 12 + 1;
        run.runByUser = QStringLiteral("u1");
        db.database().insertRow("depreciation_runs", run.toMap());
    }
}

}  // namespace korvi::test
