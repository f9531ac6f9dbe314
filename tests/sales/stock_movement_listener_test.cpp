// A movement written on its own tells the screens after its commit; a refused one does not.
#include "tests/sales/sale_road_fixture.h"

#include "korvi_shared/database/database_listener.h"

namespace korvi::test {
namespace {

class StockMovementListener : public SaleRoadFixture {};

TEST_F(StockMovementListener, WrittenMovementsRefreshTheStockScreens) {
    readyToSell();
    addItem("i1", "Cola", 5);
    int refreshed = 0;
    service->databaseListener().registerUIUpdateCallback(QStringLiteral("stock_movements"), [&] { ++refreshed; });
    StockMovement movement;
    movement.itemUnit = QStringLiteral("i1");
    movement.type = QStringLiteral("IN");
    movement.quantity = 3;
    movement.user = QStringLiteral("user-1");
    movement.createdAt = DateTime::now();
    ASSERT_TRUE(service->stockMovementHelper->createStockMovement(movement));
    EXPECT_EQ(refreshed, 1);

    movement.itemUnit = QStringLiteral("no-such-item");
    EXPECT_FALSE(service->stockMovementHelper->createStockMovement(movement));
    EXPECT_EQ(refreshed, 1);
}

}  // namespace
}  // namespace korvi::test
