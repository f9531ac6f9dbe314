#include "korvi_pos/providers/sell_gateway.h"

#include "korvi_shared/services/database_service.h"
#include "korvi_shared/services/helpers/sales_helper.h"

namespace korvi {

QCoro::Task<std::optional<Sell>> LocalSellGateway::createSale(Sell sale) {
    co_return co_await _database.salesHelper->createSale(std::move(sale));
}

QCoro::Task<std::optional<Sell>> LocalSellGateway::payOpenSale(Sell sale, QString openOrderId) {
    co_return co_await _database.salesHelper->payOpenSale(std::move(sale), std::move(openOrderId));
}

}  // namespace korvi
