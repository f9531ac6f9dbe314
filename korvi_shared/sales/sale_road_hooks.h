#pragma once
// The two seams of the sale road: production at the moment of sale, and the e-invoice report of
// a stored sale.
#include "korvi_shared/sales/sell.h"

#include <QCoro/QCoroTask>
#include <QFuture>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace korvi {

class DatabaseService;
class SqliteDatabase;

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

// What must exist with each stored sale of a group (its e-invoice), made while the sales writer
// stores the group and written in the group's own transaction. Taken on the window's thread,
// then used on the writer's: begin() before the group, add() after each sale it stored,
// allAdded() and store() before the commit and end() after the commit or the rollback; finished()
// back on the window's.
class SaleGroupSigning {
public:
    virtual ~SaleGroupSigning() = default;
    // False when it cannot take this group (another signing holds the chain): the group's sales
    // are then prepared after the commit, as one written on the window's thread.
    virtual bool begin(SqliteDatabase& db) = 0;
    virtual void add(SqliteDatabase& db, const Sell& stored) = 0;
    // Nothing more is added: what is left can be finished while the writer ends its group.
    virtual void allAdded() = 0;
    // Waits for what was added and writes it inside the open transaction; false when nothing of
    // it could be written (the sales are then prepared after the commit). Never throws.
    virtual bool store(SqliteDatabase& db) = 0;
    virtual void end() = 0;
    // Whether every sale added was taken care of in the group's transaction.
    virtual bool stored() const = 0;
    virtual void finished(bool committed) = 0;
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
    // The same done inside the writer's group instead, where the reporter can; nothing when not.
    virtual std::shared_ptr<SaleGroupSigning> groupSigning() { return nullptr; }
};

// Reports only for a device that holds its e-invoice certificate and key; without them a sale is
// not reported at all. With them the sale goes to the dispatch once one is installed; a sale left
// unreported keeps an empty status, which the retry sweep picks up.
class DeviceSaleReporter final : public SaleReporter {
public:
    using Dispatch = std::function<QCoro::Task<void>(Sell)>;
    using Prepare = std::function<void(const Sell&)>;
    using PrepareMany = std::function<QFuture<void>(const std::vector<Sell>&)>;
    using PrepareInGroup = std::function<std::shared_ptr<SaleGroupSigning>()>;

    explicit DeviceSaleReporter(DatabaseService& service) : _service(service) {}
    void setDispatch(Dispatch dispatch) { _dispatch = std::move(dispatch); }
    void setPrepare(Prepare prepare) { _prepare = std::move(prepare); }
    void setPrepareMany(PrepareMany prepare) { _prepareMany = std::move(prepare); }
    void setPrepareInGroup(PrepareInGroup prepare) { _prepareInGroup = std::move(prepare); }
    void prepareSale(const Sell& sale) override {
        if (_prepare && hasCredentials()) _prepare(sale);
    }
    QFuture<void> prepareSales(const std::vector<Sell>& sales) override {
        if (_prepareMany && hasCredentials()) return _prepareMany(sales);
        return SaleReporter::prepareSales(sales);
    }
    std::shared_ptr<SaleGroupSigning> groupSigning() override {
        return _prepareInGroup && hasCredentials() ? _prepareInGroup() : nullptr;
    }
    bool hasCredentials() const;
    QCoro::Task<void> reportSale(Sell sale) override;

private:
    DatabaseService& _service;
    Dispatch _dispatch;
    Prepare _prepare;
    PrepareMany _prepareMany;
    PrepareInGroup _prepareInGroup;
};

}  // namespace korvi
