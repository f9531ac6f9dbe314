// A produced item saved through the item service has an active bill of materials at once.
#include "korvi_shared/production/bom_helper.h"
#include "korvi_shared/catalog/item_helper.h"
#include "tests/purchases/purchase_fixture.h"

namespace korvi::test {
namespace {

class ItemProductionBill : public PurchaseFixture {
protected:
    std::optional<BOM> billOf(const QString& itemId) { return service->bomHelper->findCurrentBomForItem(itemId); }
    qint64 bills(const QString& itemId) {
        return db().queryValue("SELECT COUNT(*) FROM boms WHERE itemId = ?", Json::array({itemId.toStdString()})).get<qint64>();
    }
};

TEST_F(ItemProductionBill, CreateAndUpdateMakeOneAutomaticBillForProducedItems) {
    Item tea;
    tea.name = QStringLiteral("Tea");
    const auto plain = service->itemHelper->createItem(tea);
    ASSERT_TRUE(plain);
    EXPECT_FALSE(billOf(*plain->id));

    Item cake;
    cake.name = QStringLiteral("Cake");
    cake.isProductionItem = true;
    const auto made = service->itemHelper->createItem(cake);
    ASSERT_TRUE(made);
    ASSERT_TRUE(billOf(*made->id));
    EXPECT_EQ(billOf(*made->id)->productionMode, "auto");

    // Saving again keeps the one bill; turning a plain item into a produced one gives it one.
    ASSERT_TRUE(service->itemHelper->updateItem(*made));
    EXPECT_EQ(bills(*made->id), 1);
    Item turned = *plain;
    turned.isProductionItem = true;
    ASSERT_TRUE(service->itemHelper->updateItem(turned));
    EXPECT_EQ(bills(*plain->id), 1);
}

}  // namespace
}  // namespace korvi::test
