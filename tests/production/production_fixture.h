/*
 * Prepares a shop ready to sell whose sales consult the production helper, and builds bills of
 * materials for the tests. A product must be flagged before its bill is stored; storeBill() does
 * both in that order, while tests that call bill() themselves flag it with makeProduced().
 */
#pragma once
// The sale road's fixture with the facade's production services wired into its sale helper and
// builders for production items and their bills.
#include "korvi_shared/production/bom_helper.h"
#include "korvi_shared/production/production_helper.h"
#include "tests/sales/sale_road_fixture.h"

namespace korvi::test {

class ProductionFixture : public SaleRoadFixture {
protected:
    void SetUp() override {
        SaleRoadFixture::SetUp();
        readyToSell();
        // The deleter does nothing because the service keeps ownership of the helper; the sale
        // helper must not use these hooks after the service is gone.
        sales->setProductionHooks(std::shared_ptr<SaleProductionHooks>(&*service->productionHelper, [](SaleProductionHooks*) {}));
    }

    BomHelper& boms() { return *service->bomHelper; }
    ProductionHelper& production() { return *service->productionHelper; }

    void makeProduced(const QString& itemId) {
        db().execute("UPDATE items SET isProductionItem = 1 WHERE id = ?", Json::array({itemId.toStdString()}));
        // The flag was set by SQL behind the service's back, so its cached answer has to be
        // dropped.
        service->invalidateProductionItemCache();
    }

    // An empty unit leaves the line's unitId unset.
    struct MaterialSpec {
        QString material;
        double qty;
        QString unit{};
    };
    BOM bill(const QString& product, std::vector<MaterialSpec> materials, const QString& mode = QStringLiteral("auto"),
             qint64 revision = 1, bool active = true) {
        BOM b;
        b.itemId = product;
        b.productionMode = mode;
        b.revision = revision;
        b.isActive = active;
        for (const MaterialSpec& m : materials) {
            BOMItem l;
            l.itemId = m.material;
            l.qty = m.qty;
            if (!m.unit.isEmpty()) l.unitId = m.unit;
            b.items.push_back(l);
        }
        return b;
    }
    std::optional<BOM> storeBill(const QString& product, std::vector<MaterialSpec> materials, const QString& mode = QStringLiteral("auto")) {
        makeProduced(product);
        return boms().createBom(bill(product, std::move(materials), mode));
    }
};

}  // namespace korvi::test
