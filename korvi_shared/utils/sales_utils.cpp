#include "korvi_shared/utils/sales_utils.h"

namespace korvi {

double salesSign(const Sell& document) { return document.type == QLatin1String("CreditNote") ? -1.0 : 1.0; }

bool movesGoods(const Sell& document) {
    return document.type != QLatin1String("CreditNote") && document.type != QLatin1String("DebitNote");
}

void SalesUtils::generateData(std::vector<Sell> sales, std::optional<QString> account, std::optional<QString> user) {
    _data = SalesData{};
    _data.user = std::move(user);
    _data.account = std::move(account);
    for (const Sell& sale : sales) {
        const double sign = salesSign(sale);
        _data.tax += sign * sale.tax;
        _data.discount += sign * sale.discount;
        _data.net += sign * (sale.total - sale.tax);
        _data.total += sign * sale.total;
        if (!movesGoods(sale)) continue;
        for (const SellItem& line : sale.items) _data.quantity += line.qty;
    }
    _data.sales = std::move(sales);
}

}  // namespace korvi
