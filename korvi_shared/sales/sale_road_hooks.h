#pragma once
// The two seams of the sale road: production at the moment of sale, and the e-invoice report of
// a stored sale.
#include "korvi_shared/sales/sell.h"

#include <QCoro/QCoroTask>
#include <QFuture>
#include <QStringList>

#include <functional>
#include <vector>

namespace korvi {

class DatabaseService;

// Items made at the moment of sale. The sale asks which lines are such items (their own stock is
// not touched), adds the material shortages to its stock messages, consumes the materials inside
// its own transaction and costs the line with the production cost.
class SaleProductionHooks {
public:
    virtual ~SaleProductionHooks() = default;
    // Whether any line may be made at sale time now. When none can, the sale road runs without
    // these hooks (the sales writer's thread does so); a hook that cannot tell says it may.
    virtual bool mayMakeAtSale() { return true; }
    virtual bool isAutoModeProductionLine(const SellItem& line) = 0;
    virtual QStringList checkMaterialAvailability(const std::vector<SellItem>& lines) = 0;
    // Runs inside the sale's transaction; a throw undoes the whole sale. The materials' movements
    // carry `reference`, the sale's own.
    virtual void decrementMaterialsForSale(const std::vector<SellItem>& lines, const QString& reference) = 0;
    virtual double calculateProductionCost(const QString& itemId) = 0;
    // The cost one unit of the item left with on the sale whose movements carry `reference`: what a
    // return brings back into stock. Without a record of that sale, the cost today.
    virtual double productionCostAtSale(const QString& itemId, const QString& reference) {
        (void)reference;
        return calculateProductionCost(itemId);
    }
};

// Until production at the moment of sale exists no line is made at sale time.
class NoSaleProduction final : public SaleProductionHooks {
public:
    bool mayMakeAtSale() override { return false; }
    bool isAutoModeProductionLine(const SellItem&) override { return false; }
    QStringList checkMaterialAvailability(const std::vector<SellItem>&) override { return {}; }
    void decrementMaterialsForSale(const std::vector<SellItem>&, const QString&) override {}
    double calculateProductionCost(const QString&) override { return 0; }
};

// Reports a stored sale to the tax gateway after the sale is committed.
class SaleReporter {
public:
    virtual ~SaleReporter() = default;
    virtual QCoro::Task<void> reportSale(Sell sale) = 0;
    // Runs right after the commit, before the sale is handed back: what must exist with the
    // stored sale (its e-invoice) is made here.
    virtual void prepareSale(const Sell&) {}
    // The same for the sales of one commit, in their order; the sales are handed back once the
    // future is finished. Here on the loop, one by one; a reporter may do it elsewhere.
    virtual QFuture<void> prepareSales(const std::vector<Sell>& sales) {
        for (const Sell& sale : sales) prepareSale(sale);
        return QtFuture::makeReadyFuture();
    }
};

// Reports only for a device that holds its e-invoice certificate and key; without them a sale is
// not reported at all. With them the sale goes to the dispatch once one is installed; a sale left
// unreported keeps an empty status, which the retry sweep picks up.
class DeviceSaleReporter final : public SaleReporter {
public:
    using Dispatch = std::function<QCoro::Task<void>(Sell)>;
    using Prepare = std::function<void(const Sell&)>;
    using PrepareMany = std::function<QFuture<void>(const std::vector<Sell>&)>;

    explicit DeviceSaleReporter(DatabaseService& service) : _service(service) {}
    void setDispatch(Dispatch dispatch) { _dispatch = std::move(dispatch); }
    void setPrepare(Prepare prepare) { _prepare = std::move(prepare); }
    void setPrepareMany(PrepareMany prepare) { _prepareMany = std::move(prepare); }
    void prepareSale(const Sell& sale) override {
        if (_prepare && hasCredentials()) _prepare(sale);
    }
    QFuture<void> prepareSales(const std::vector<Sell>& sales) override {
        if (_prepareMany && hasCredentials()) return _prepareMany(sales);
        return SaleReporter::prepareSales(sales);
    }
    bool hasCredentials() const;
    QCoro::Task<void> reportSale(Sell sale) override;

private:
    DatabaseService& _service;
    Dispatch _dispatch;
    Prepare _prepare;
    PrepareMany _prepareMany;
};

}  // namespace korvi
