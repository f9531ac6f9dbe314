/*
 * Passes sale creation, lookup and parked-order removal to the primary through one client; paying
 * a parked order posts the sale first and removes the order second.
 */
#include "korvi_pos/pos_terminal/terminal_sell_gateway.h"

#include "korvi_pos/pos_terminal/pos_terminal_api_client.h"

#include <QUuid>

namespace korvi {

QCoro::Task<std::optional<Sell>> TerminalSellGateway::createSale(Sell sale) {
    // A sale leaves with its id fixed, so that a post repeated after a lost answer is known.
    if (!sale.id || sale.id->isEmpty()) sale.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    co_return co_await _client.postSale(std::move(sale));
}

QCoro::Task<std::optional<Sell>> TerminalSellGateway::payOpenSale(Sell sale, QString openOrderId) {
    auto posting = createSale(std::move(sale));
    std::optional<Sell> stored = co_await std::move(posting);
    // Without a stored sale the parked order must stay, and an empty order id means there is
    // nothing to remove.
    if (!stored || openOrderId.isEmpty()) co_return stored;
    auto removing = removeOpenOrder(openOrderId);
    const std::optional<QString> failure = co_await std::move(removing);
    // The sale is already stored at this point, so it travels inside the exception along with the
    // reason.
    if (failure) throw OpenOrderNotRemoved(*failure, std::move(*stored));
    co_return stored;
}

QCoro::Task<std::optional<Sell>> TerminalSellGateway::findStoredSale(QString saleId) { return _client.findSale(std::move(saleId)); }

QCoro::Task<std::optional<QString>> TerminalSellGateway::removeOpenOrder(QString openOrderId) {
    return _client.deleteOpenSale(std::move(openOrderId));
}

}  // namespace korvi
