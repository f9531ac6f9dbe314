/*
 * Folds sales documents into report totals: `generateData` feeds each one to a `SalesTally`, takes
 * its sums and then attaches the filters and the documents themselves.
 */
#include "korvi_shared/sales/sales_utils.h"

#include "korvi_shared/utils/money.h"

namespace korvi {

double salesSign(const Sell& document) { return document.type == QLatin1String("CreditNote") ? -1.0 : 1.0; }

bool movesGoods(const Sell& document) {
    return document.type != QLatin1String("CreditNote") && document.type != QLatin1String("DebitNote");
}

void SalesTally::add(const Sell& sale) {
    // Sums run in whole cents, so adding many documents gathers no binary fraction error: a 115.00
    // sale and a 15.00 credit note give 11500 - 1500 = 10000.
    const qint64 sign = sale.type == QLatin1String("CreditNote") ? -1 : 1;
    _tax += sign * money::toCents(sale.tax);
    _discount += sign * money::toCents(sale.discount);
    _total += sign * money::toCents(sale.total);
    if (!movesGoods(sale)) return;
    for (const SellItem& line : sale.items) _quantity += line.qty;
}

SalesData SalesTally::data() const {
    SalesData d;
    d.tax = money::fromCents(_tax);
    d.discount = money::fromCents(_discount);
    d.net = money::fromCents(_total - _tax);
    d.total = money::fromCents(_total);
    d.quantity = _quantity;
    return d;
}

void SalesUtils::generateData(std::vector<Sell> sales, std::optional<QString> account, std::optional<QString> user) {
    SalesTally tally;
    for (const Sell& sale : sales) tally.add(sale);
    // Replaces all of `_data`, so it must come before the three fields set below.
    _data = tally.data();
    _data.user = std::move(user);
    _data.account = std::move(account);
    _data.sales = std::move(sales);
}

}  // namespace korvi
