#pragma once
// Production: the materials of items made at the moment of sale (tested across the whole cart and
// consumed inside the sale's own transaction, with their stock movements) and the material cost
// of one unit of a product.
#include "korvi_shared/production/bom.h"
#include "korvi_shared/catalog/item.h"
#include "korvi_shared/device/user.h"
#include "korvi_shared/utils/json.h"
#include "korvi_shared/sales/sale_road_hooks.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>
#include <vector>

namespace korvi {

class DatabaseService;
class SqliteDatabase;

// A production run refused before anything was written; `code` is the string-table key.
class ProductionException : public std::runtime_error {
public:
    ProductionException(QString code, Json params = Json::object())
        : std::runtime_error(("ProductionException(" + code + ")").toStdString()), code(std::move(code)), params(std::move(params)) {}
    QString code;
    Json params;
};

class ProductionHelper final : public SaleProductionHooks {
public:
    ProductionHelper(SqliteDatabase& db, DatabaseService& service);

    bool mayMakeAtSale() override;
    bool isAutoModeProductionLine(const SellItem& line) override;
    // One text per material whose need, summed over every auto-made line of the cart, exceeds its
    // stock; empty for a user allowed to sell into minus.
    QStringList checkMaterialAvailability(const std::vector<SellItem>& lines) override;
    // Takes the materials out of stock with one OUT movement per material at its average cost,
    // queued with the caller's transaction (its own when none is open).
    void decrementMaterialsForSale(const std::vector<SellItem>& lines, const QString& reference) override;
    // Each material at its average cost, however the bill counts it.
    double calculateProductionCost(const QString& itemId) override;
    // Each material at the cost its movement of that sale carried.
    double productionCostAtSale(const QString& itemId, const QString& reference) override;

    // Makes `qty` units of the item from its active bill in one transaction: materials out,
    // product in at its production cost, the product's price averaged, movements queued and the
    // journal entry posted. Refusals throw ProductionException before anything is written.
    void postProduceN(const Item& item, const User& user, double qty);

    // The bill line's unit of the material: the one named, else the primary, else the first.
    static const ItemUnit* unitFor(const Item& material, const std::optional<QString>& unitId);
    // What one base unit of the material is held at: its primary unit's average cost, the price
    // purchases keep (another unit's stored price is not).
    static double averageCostOf(const Item& material);

private:
    struct MaterialNeed {
        Item material;
        ItemUnit unit;
        QString productName;
        double baseQty = 0;
    };
    // Needs of the cart's auto-made lines per material, in order of first appearance.
    std::vector<MaterialNeed> autoMaterialNeeds(const std::vector<SellItem>& lines);
    std::optional<BOM> autoBomFor(const QString& itemId, std::optional<Item>* product = nullptr);

    SqliteDatabase& _db;
    DatabaseService& _service;
};

}  // namespace korvi
