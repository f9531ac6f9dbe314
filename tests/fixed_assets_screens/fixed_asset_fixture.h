#pragma once
// The fixed-asset states over a fresh korvi.db with the default chart: assets on the chart's
// asset, accumulated-depreciation and expense accounts, the disposal defaults on "41" (gain) and
// "518" (loss), and a posted entry's lines in a comparable form.
#include "korvi_shared/services/helpers/fixed_asset_helper.h"
#include "tests/finance_screens/finance_fixture.h"

#include <string>
#include <tuple>
#include <vector>

namespace korvi::test {

class FixedAssetFixture : public FinanceFixture {
protected:
    FixedAsset asset(double cost, double accumulated = 0, const QString& name = QStringLiteral("Oven"),
                     const DateTime& acquired = DateTime::fromCivil(2024, 1, 15), const char* expenseNo = "5112") {
        FixedAsset a;
        a.name = name;
        a.category = QStringLiteral("Kitchen");
        a.acquisitionDate = acquired;
        a.acquisitionCost = cost;
        a.usefulLifeMonths = 12;
        a.assetAccountId = idOf("11");
        a.accumDeprAccountId = idOf("126");
        a.deprExpenseAccountId = idOf(expenseNo);
        a.accumulatedDepreciation = accumulated;
        return *service->fixedAssetHelper->createFixedAsset(a);
    }
    void setDefaults(const char* gainNo = "41", const char* lossNo = "518") {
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
