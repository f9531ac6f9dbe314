#pragma once
// The fixed-asset screens' states over a fresh korvi.db with the default chart: stored assets on
// the chart's asset (1101), accumulated-depreciation (126) and expense accounts (5112 unless said),
// stored run records, the disposal defaults on "4101" (gain) and "5111" (loss), and a posted entry's
// lines in a comparable form.
#include "korvi_shared/fixed_assets/depreciation_run_helper.h"
#include "korvi_shared/fixed_assets/fixed_asset_helper.h"
#include "tests/finance_screens/finance_fixture.h"

#include <string>
#include <tuple>
#include <vector>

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
        const char* expenseNo = "5112";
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
        a.assetAccountId = idOf("1101");
        a.accumDeprAccountId = idOf("126");
        a.deprExpenseAccountId = idOf(s.expenseNo);
        return *service->fixedAssetHelper->createFixedAsset(a);
    }
    FixedAsset asset(double cost, double accumulated = 0, const QString& name = QStringLiteral("Oven"),
                     const DateTime& acquired = DateTime::fromCivil(2024, 1, 15), const char* expenseNo = "5112") {
        Spec s;
        s.cost = cost;
        s.accumulated = accumulated;
        s.name = name;
        s.acquired = acquired;
        s.expenseNo = expenseNo;
        return store(s);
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
    void setDefaults(const char* gainNo = "4101", const char* lossNo = "5111") {
        Device d = *service->device;
        d.gainOnDisposalAccountId = gainNo ? std::optional<QString>(idOf(gainNo)) : std::nullopt;
        d.lossOnDisposalAccountId = lossNo ? std::optional<QString>(idOf(lossNo)) : std::nullopt;
        ASSERT_TRUE(service->deviceHelper->updateDevice(d));
    }

    using Line = std::tuple<std::string, double, double>;  // account number, debit, credit
    std::vector<Line> linesOf(const QString& entryId) {
        std::vector<Line> out;
        for (const JournalEntryLine& l : service->journalEntryHelper->loadLinesFor(entryId))
            out.emplace_back(l.accountNo.toStdString(), l.debit, l.credit);
        return out;
    }
};

}  // namespace korvi::test
