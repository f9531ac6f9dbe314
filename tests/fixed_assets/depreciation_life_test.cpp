#include "tests/ledger/accounting_fixture.h"

#include "korvi_shared/fixed_assets/depreciation_run_helper.h"
#include "korvi_shared/fixed_assets/fixed_asset_helper.h"

namespace korvi::test {
namespace {

class DepreciationLife : public AccountingFixture {
protected:
    FixedAssetHelper& assets() { return *service->fixedAssetHelper; }
    DepreciationRunHelper& runs() { return *service->depreciationRunHelper; }
};

// Month by month an asset is charged for exactly its life: the rounding dust of the monthly
// charges left after the last month is no further month of depreciation.
TEST_F(DepreciationLife, AssetIsChargedForItsLifeAndNoLonger) {
    struct Case {
        double cost;
        qint64 life;
    } cases[] = {{1000, 6}, {1000, 9}, {7777, 13}, {1200, 12}};
    int year = 2010;  // every month run lies in the past
    for (const Case& c : cases) {
        FixedAsset a;
        a.name = QStringLiteral("Oven");
        a.category = QStringLiteral("Kitchen");
        a.acquisitionDate = DateTime::fromCivil(year, 1, 15);
        a.acquisitionCost = c.cost;
        a.usefulLifeMonths = c.life;
        a.assetAccountId = idOf("1101");
        a.accumDeprAccountId = idOf("126");
        a.deprExpenseAccountId = idOf("5112");
        const FixedAsset stored = *assets().createFixedAsset(a);

        int charged = 0;
        for (int m = 0; m < c.life + 3; ++m) {
            const int month = 2 + m;
            const int y = year + (month - 1) / 12;
            if (runs().previewRun(y, (month - 1) % 12 + 1).empty()) break;
            runs().runDepreciation(y, (month - 1) % 12 + 1, QStringLiteral("u"), QStringLiteral("U"));
            ++charged;
        }
        EXPECT_EQ(charged, c.life) << c.cost << "/" << c.life;
        EXPECT_NEAR(assets().findFixedAsset(*stored.id)->accumulatedDepreciation, c.cost, 1e-6);
        assets().applyServerDelete(*stored.id);
        year += 3;
    }
}

}  // namespace
}  // namespace korvi::test
