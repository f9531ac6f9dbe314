#pragma once
// The fixed-asset screens' states over a fresh korvi.db: the finance world and a builder of
// stored assets on the default chart (asset 11, accumulated 126, expense 5112).
#include "korvi_shared/services/helpers/depreciation_run_helper.h"
#include "korvi_shared/services/helpers/fixed_asset_helper.h"
#include "tests/finance_screens/finance_fixture.h"

namespace korvi::test {

class FixedAssetFixture : public FinanceFixture {
protected:
    struct Spec {
        QString name = QStringLiteral("Oven");
        double cost = 1000;
        double accumulated = 0;
        DateTime acquired = DateTime::fromCivil(2024, 1, 15);
        qint64 life = 12;
        double salvage = 0;
        QString status = QStringLiteral("active");
        std::optional<QString> nameEn = std::nullopt;
        std::optional<QString> notes = std::nullopt;
    };
    FixedAsset store(const Spec& s) {
        FixedAsset a;
        a.name = s.name;
        a.nameEn = s.nameEn;
        a.notes = s.notes;
        a.category = QStringLiteral("Kitchen");
        a.acquisitionDate = s.acquired;
        a.acquisitionCost = s.cost;
        a.salvageValue = s.salvage;
        a.usefulLifeMonths = s.life;
        a.accumulatedDepreciation = s.accumulated;
        a.status = s.status;
        a.assetAccountId = idOf("11");
        a.accumDeprAccountId = idOf("126");
        a.deprExpenseAccountId = idOf("5112");
        return *service->fixedAssetHelper->createFixedAsset(a);
    }
    // A stored run record of the month (its entry plays no part here).
    void storeRun(int year, int month) {
        DepreciationRun run;
        run.id = QStringLiteral("run-%1-%2").arg(year).arg(month);
        run.year = year;
        run.month = month;
        run.runAt = DateTime::fromCivil(year, month, 28);
        run.runByUser = QStringLiteral("u1");
        run.journalEntryId = QStringLiteral("je-x");
        db().insertRow("depreciation_runs", run.toMap());
    }
};

}  // namespace korvi::test
