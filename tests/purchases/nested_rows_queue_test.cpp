// Rows the cloud receives inside their parent (an item's units, a sale's lines) and the fixed-asset
// rows reach the queue when they are written, and the start-up sweep queues whatever was missed.
#include "korvi_shared/fixed_assets/depreciation_run_helper.h"
#include "korvi_shared/fixed_assets/fixed_asset_helper.h"
#include "korvi_shared/sync/sync_service.h"
#include "tests/purchases/purchase_fixture.h"

namespace korvi::test {
namespace {

class NestedRowsQueue : public PurchaseFixture {
protected:
    // Matches table and record only, so a CREATE and an UPDATE both count as waiting.
    bool waiting(const QString& table, const QString& id) {
        return db().queryValue("SELECT COUNT(*) FROM sync_queue WHERE tableName = ? AND recordId = ?",
                               Json::array({table.toStdString(), id.toStdString()}))
                   .get<qint64>() > 0;
    }
};

// 10 in stock at 4 and 10 bought at 6 average to (40 + 60) / 20 = 5. That cost sits on the unit
// row, but the queue must name the item, since the unit travels inside it.
TEST_F(NestedRowsQueue, ACostChangedByAPurchaseQueuesItsItem) {
    addItem("tea", "Tea", 10, {{"tea-u", 1, "", 4}});
    // Item and unit count as sent and the queue is emptied, so a row found later can only come
    // from the purchase.
    db().execute("UPDATE items SET syncStatus = 1");
    db().execute("UPDATE item_units SET syncStatus = 1");
    clearQueue();
    ASSERT_TRUE(purchases().createPurchase(purchase({buyLine("tea", "tea-u", 10, 6)}, 60)));
    EXPECT_NEAR(unitCost("tea-u"), 5, 1e-9);
    EXPECT_TRUE(waiting("items", "tea")) << queued().join(" | ").toStdString();
}

TEST_F(NestedRowsQueue, FixedAssetsAndDepreciationRunsAreQueuedWhenWritten) {
    clearQueue();
    const auto oven = storedOven(1200, 12);
    ASSERT_TRUE(oven);
    EXPECT_TRUE(waiting("fixed_assets", *oven->id));

    // Emptied before each write, so that a row left by the step before cannot satisfy the next
    // check.
    clearQueue();
    const DepreciationRun run = service->depreciationRunHelper->runDepreciation(2024, 2, "user-1", "Cashier");
    EXPECT_TRUE(waiting("depreciation_runs", *run.id)) << queued().join(" | ").toStdString();
    EXPECT_TRUE(waiting("fixed_assets", *oven->id)) << "its accumulated depreciation changed";

    clearQueue();
    FixedAsset renamed = *service->fixedAssetHelper->findFixedAsset(*oven->id);
    renamed.name = QStringLiteral("Big oven");
    ASSERT_TRUE(service->fixedAssetHelper->updateFixedAsset(renamed));
    EXPECT_TRUE(waiting("fixed_assets", *oven->id));
}

// Two unsent units of one item must give a single row for that item, and a second sweep must add
// none. Jam, whose rows count as sent, must stay out; the joined text would show a repeat or a
// stray item.
TEST_F(NestedRowsQueue, TheStartUpSweepQueuesTheParentOfAnUnsentUnit) {
    addItem("tea", "Tea", 10, {{"tea-u", 1, "", 4}, {"tea-box", 12}});
    addItem("jam", "Jam", 10);
    db().execute("UPDATE items SET syncStatus = 1");
    db().execute("UPDATE item_units SET syncStatus = 1");
    db().execute("UPDATE item_units SET syncStatus = 0 WHERE item = 'tea'");
    clearQueue();
    service->syncService().queueUnsyncedRows();
    service->syncService().queueUnsyncedRows();
    EXPECT_EQ(queued().filter("items/").join(" | ").toStdString(), "items/tea/UPDATE") << "queued once, and only the parent of the unsent unit";
}

}  // namespace
}  // namespace korvi::test
