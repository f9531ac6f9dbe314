/*
 * Sales go straight to the database service's sales helper, wrapped as coroutines so callers can
 * await this gateway like any other. The database is held by reference and must outlive the
 * gateway.
 */
#include "korvi_pos/providers/sell_gateway.h"

#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/sales/sales_helper.h"

namespace korvi {

QCoro::Task<std::optional<Sell>> LocalSellGateway::createSale(Sell sale) {
    co_return co_await _database.salesHelper->createSale(std::move(sale));
}

QCoro::Task<std::optional<Sell>> LocalSellGateway::payOpenSale(Sell sale, QString openOrderId) {
    co_return co_await _database.salesHelper->payOpenSale(std::move(sale), std::move(openOrderId));
}

QCoro::Task<std::optional<Sell>> LocalSellGateway::findStoredSale(QString saleId) {
    std::optional<Sell> stored = _database.salesHelper->findSale(saleId);
    // A parked order under that id is no stored sale.
    if (stored && stored->status == QStringLiteral("open")) stored.reset();
    co_return stored;
}

QCoro::Task<std::optional<QString>> LocalSellGateway::removeOpenOrder(QString openOrderId) {
    _database.salesHelper->deleteOpenSale(openOrderId);
    // An empty result means success here; a text would be the reason for a failure.
    co_return std::nullopt;
}

}  // namespace korvi
