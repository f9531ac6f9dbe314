#pragma once
// Where the register saves a sale: the local database on a full device, the primary device on a
// terminal (the terminal's gateway lives with the terminal client).
#include "korvi_shared/sales/sell.h"

#include <QCoro/QCoroTask>

#include <optional>
#include <stdexcept>

namespace korvi {

class DatabaseService;

// The sale was stored but the parked order it pays could not be removed (a terminal removes it
// with a call of its own): the sale stands, the order stays parked on the primary.
class OpenOrderNotRemoved : public std::runtime_error {
public:
    OpenOrderNotRemoved(const QString& reason, Sell stored) : std::runtime_error(reason.toStdString()), stored(std::move(stored)) {}
    Sell stored;
};

class SellGateway {
public:
    virtual ~SellGateway() = default;
    // The stored sale, or nothing when the store refused it (the refusal was already shown).
    virtual QCoro::Task<std::optional<Sell>> createSale(Sell sale) = 0;
    // Stores the sale that pays a parked table order and removes the order; nothing when the
    // store refused the sale (the order then stays parked). Throws OpenOrderNotRemoved when only
    // the removal failed.
    virtual QCoro::Task<std::optional<Sell>> payOpenSale(Sell sale, QString openOrderId) = 0;
    // The sale stored under `saleId`, or nothing when none is; asked after a save that got no
    // answer, before anything is sent again. Throws when the store cannot be asked.
    virtual QCoro::Task<std::optional<Sell>> findStoredSale(QString saleId) = 0;
    // Removes a parked order whose paying sale is already stored: the failure's reason, or
    // nothing when it is gone.
    virtual QCoro::Task<std::optional<QString>> removeOpenOrder(QString openOrderId) = 0;
};

class LocalSellGateway final : public SellGateway {
public:
    explicit LocalSellGateway(DatabaseService& database) : _database(database) {}
    QCoro::Task<std::optional<Sell>> createSale(Sell sale) override;
    // One transaction: the sale stored and the order deleted together.
    QCoro::Task<std::optional<Sell>> payOpenSale(Sell sale, QString openOrderId) override;
    QCoro::Task<std::optional<Sell>> findStoredSale(QString saleId) override;
    QCoro::Task<std::optional<QString>> removeOpenOrder(QString openOrderId) override;

private:
    DatabaseService& _database;
};

}  // namespace korvi
