// Faults found while reviewing the money road: each case failed before its fix.
#include "tests/accounting/accounting_fixture.h"
#include "tests/sale_road/sale_road_fixture.h"

#include "korvi_shared/services/helpers/depreciation_run_helper.h"
#include "korvi_shared/services/helpers/fixed_asset_helper.h"

namespace korvi::test {
namespace {

class ReviewMoneySale : public SaleRoadFixture {};

// The entry's storage fails: the entry is undone alone, the sale stays, and the user is told
// as well as the log.
TEST_F(ReviewMoneySale, EntryStorageFailureKeepsTheSaleAndTellsTheUser) {
    readyToSell();
    addItem("i1", "Tea", 10);
    db().execute("CREATE TRIGGER refuse_lines BEFORE INSERT ON journal_entry_lines "
                 "BEGIN SELECT RAISE(ABORT, 'disk trouble'); END");
    const double cashBefore = storedBalance("12101");

    const auto stored = create(cashSale({line("i1", "i1-u", 2, 10)}, 20));

    ASSERT_TRUE(stored);
    EXPECT_TRUE(sales->findSale(*stored->id));
    EXPECT_EQ(itemQty("i1"), 8);
    EXPECT_EQ(count("journal_entries"), 0);
    EXPECT_DOUBLE_EQ(storedBalance("12101"), cashBefore);
    EXPECT_DOUBLE_EQ(byNo("12101").balance, cashBefore);
    EXPECT_TRUE(appLog().contains(QStringLiteral("createSale.accountingEntries")));
    ASSERT_EQ(alerts->shown.size(), 1u);
    EXPECT_TRUE(alerts->shown[0].message.contains(stored->invoiceNo)) << alerts->shown[0].message.toStdString();
    EXPECT_TRUE(alerts->errors[0]);
}

class ReviewMoneyAssets : public AccountingFixture {
protected:
    FixedAssetHelper& assets() { return *service->fixedAssetHelper; }
    DepreciationRunHelper& runs() { return *service->depreciationRunHelper; }
};

// Month by month an asset is charged for exactly its life: the rounding dust of the monthly
// charges left after the last month is no further month of depreciation.
TEST_F(ReviewMoneyAssets, AssetIsChargedForItsLifeAndNoLonger) {
    struct Case {
        double cost;
        qint64 life;
    } cases[] = {{1000, 6}, {1000, 9}, {7777, 13}, {1200, 12}};
    int year = 2020;
    for (const Case& c : cases) {
        FixedAsset a;
        a.name = QStringLiteral("Oven");
        a.category = QStringLiteral("Kitchen");
        a.acquisitionDate = DateTime::fromCivil(year, 1, 15);
        a.acquisitionCost = c.cost;
        a.usefulLifeMonths = c.life;
        a.assetAccountId = idOf("11");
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
