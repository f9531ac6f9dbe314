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
    std::optional<Sell> stored = co_await createSale(std::move(sale));
    if (stored && !openOrderId.isEmpty()) co_await _client.deleteOpenSale(openOrderId);
    co_return stored;
}

}  // namespace korvi
