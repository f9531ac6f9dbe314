// The planned straight-line schedule of an asset: its months, charges and book values, the row
// limit, the rounding remainder, and agreement with what the monthly runs post.
#include "korvi_shared/fixed_assets/depreciation_run_helper.h"
#include "korvi_shared/fixed_assets/fixed_asset_helper.h"
#include "tests/ledger/accounting_fixture.h"

#include <gtest/gtest.h>

namespace korvi::test {
namespace {

FixedAsset planned(double cost, double salvage, qint64 life, const DateTime& acquired) {
    FixedAsset a;
    a.name = QStringLiteral("Oven");
    a.acquisitionDate = acquired;
    a.acquisitionCost = cost;
    a.salvageValue = salvage;
    a.usefulLifeMonths = life;
    return a;
}

TEST(DepreciationSchedule, MonthsChargesAndBookValues) {
    struct Case {
        const char* what;
        FixedAsset asset;
        size_t rows;
        int firstYear, firstMonth, lastYear, lastMonth;
        double charge, lastBook;
    };
    const Case cases[] = {
        {"twelve months from the month after", planned(12000, 0, 12, DateTime::fromCivil(2024, 1, 15)), 12, 2024, 2, 2025, 1, 1000, 0},
        {"a December purchase starts in January", planned(1000, 100, 36, DateTime::fromCivil(2023, 12, 31)), 36, 2024, 1, 2026, 12, 25, 100},
        {"a month in whole cents, no month added", planned(999.99, 0, 12, DateTime::fromCivil(2024, 3, 1)), 12, 2024, 4, 2025, 3, 83.33, 0},
        {"at most 2,400 months", planned(3000, 0, 3000, DateTime::fromCivil(2024, 1, 1)), 2400, 2024, 2, 2224, 1, 1, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto rows = DepreciationRunHelper::plannedSchedule(c.asset);
        ASSERT_EQ(rows.size(), c.rows);
        EXPECT_EQ(rows.front().year, c.firstYear);
        EXPECT_EQ(rows.front().month, c.firstMonth);
        EXPECT_EQ(rows.back().year, c.lastYear);
        EXPECT_EQ(rows.back().month, c.lastMonth);
        EXPECT_NEAR(rows.front().charge, c.charge, 1e-9);
        EXPECT_NEAR(rows.front().bookValue, c.asset.acquisitionCost - c.charge, 1e-9);
        // Shown as 0.00 in red (or the salvage value): exactly, not a hair above.
        EXPECT_EQ(rows.back().bookValue, c.lastBook);
        for (size_t i = 1; i < rows.size(); ++i) EXPECT_LE(rows[i].bookValue, rows[i - 1].bookValue);
    }
}

TEST(DepreciationSchedule, NothingToDepreciateGivesNoRows) {
    const DateTime day = DateTime::fromCivil(2024, 1, 15);
    EXPECT_TRUE(DepreciationRunHelper::plannedSchedule(planned(1000, 0, 0, day)).empty());
    EXPECT_TRUE(DepreciationRunHelper::plannedSchedule(planned(1000, 1000, 12, day)).empty());
    EXPECT_TRUE(DepreciationRunHelper::plannedSchedule(planned(1000, 1200, 12, day)).empty());
    // The stored accumulated depreciation and the status play no part: the whole plan shows.
    FixedAsset used = planned(1200, 0, 12, day);
    used.accumulatedDepreciation = 1200;
    used.status = QStringLiteral("disposed");
    EXPECT_EQ(DepreciationRunHelper::plannedSchedule(used).size(), 12u);
}

class ScheduleAndRuns : public AccountingFixture {};

// The runs post, month by month, what the schedule plans: same charges, same end.
TEST_F(ScheduleAndRuns, RunsPostWhatTheSchedulePlans) {
    FixedAsset a = planned(1000, 0, 7, DateTime::fromCivil(2020, 1, 20));
    a.category = QStringLiteral("Kitchen");
    a.assetAccountId = idOf("1101");
    a.accumDeprAccountId = idOf("126");
    a.deprExpenseAccountId = idOf("5112");
    const FixedAsset stored = *service->fixedAssetHelper->createFixedAsset(a);
    const auto plan = DepreciationRunHelper::plannedSchedule(stored);
    ASSERT_EQ(plan.size(), 7u);
    for (const DepreciationScheduleRow& month : plan) {
        const DepreciationRun run = service->depreciationRunHelper->runDepreciation(month.year, month.month, QStringLiteral("u1"), QStringLiteral("Mona"));
        EXPECT_DOUBLE_EQ(run.totalAmount, month.charge) << month.year << "-" << month.month;
        const FixedAsset now = *service->fixedAssetHelper->findFixedAsset(*stored.id);
        EXPECT_NEAR(now.accumulatedDepreciation, month.accumulated, 1e-9);
    }
    // The month after the plan's end has nothing left to post.
    EXPECT_TRUE(service->depreciationRunHelper->previewRun(2020, 9).empty());
}

}  // namespace
}  // namespace korvi::test
