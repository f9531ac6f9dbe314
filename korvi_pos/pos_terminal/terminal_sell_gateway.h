#pragma once
// The register's sales on a terminal go to the primary, which stores them; nothing of a sale is
// kept here. The gateway retries nothing: the register posts again with the same sale id, which
// the primary answers with the sale it already stored.
#include "korvi_pos/providers/sell_gateway.h"

namespace korvi {

class PosTerminalApiClient;

class TerminalSellGateway final : public SellGateway {
public:
    explicit TerminalSellGateway(PosTerminalApiClient& client) : _client(client) {}
    // Network failures are raised to the register, which keeps the cart.
    QCoro::Task<std::optional<Sell>> createSale(Sell sale) override;
    // The parked order is removed only after the primary stored the sale; a removal that fails
    // raises OpenOrderNotRemoved with the stored sale.
    QCoro::Task<std::optional<Sell>> payOpenSale(Sell sale, QString openOrderId) override;
    // Asks the primary, which answers with the stored lines and fees.
    QCoro::Task<std::optional<Sell>> findStoredSale(QString saleId) override;
    QCoro::Task<std::optional<QString>> removeOpenOrder(QString openOrderId) override;

private:
    PosTerminalApiClient& _client;
};

}  // namespace korvi
