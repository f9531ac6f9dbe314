#pragma once
// Where the register saves a sale: the local database on a full device, the primary device on a
// terminal (the terminal's gateway lives with the terminal client).
#include "korvi_shared/models/sell.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace korvi {

class DatabaseService;

class SellGateway {
public:
    virtual ~SellGateway() = default;
    // The stored sale, or nothing when the store refused it (the refusal was already shown).
    virtual QCoro::Task<std::optional<Sell>> createSale(Sell sale) = 0;
    // Stores the sale that pays a parked table order and removes the order; nothing when the
    // store refused the sale (the order then stays parked).
    virtual QCoro::Task<std::optional<Sell>> payOpenSale(Sell sale, QString openOrderId) = 0;
};

class LocalSellGateway final : public SellGateway {
public:
    explicit LocalSellGateway(DatabaseService& database) : _database(database) {}
    QCoro::Task<std::optional<Sell>> createSale(Sell sale) override;
    // One transaction: the sale stored and the order deleted together.
    QCoro::Task<std::optional<Sell>> payOpenSale(Sell sale, QString openOrderId) override;

private:
    DatabaseService& _database;
};

}  // namespace korvi
