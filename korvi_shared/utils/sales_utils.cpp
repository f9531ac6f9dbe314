/*
 * Sums a list of sales documents into one SalesData, with credit notes counted as negative and
 * quantities taken only from documents that move goods.
 */
#include "korvi_shared/utils/sales_utils.h"

#include "korvi_shared/utils/money.h"

namespace korvi {

double salesSign(const Sell& document) { return document.type == QLatin1String("CreditNote") ? -1.0 : 1.0; }

bool movesGoods(const Sell& document) {
    return document.type != QLatin1String("CreditNote") && document.type != QLatin1String("DebitNote");
}

// A sale of 115.00 with 15.00 tax and a credit note of 23.00 with 3.00 tax give total 92.00, tax
// 12.00 and net 80.00.
void SalesUtils::generateData(std::vector<Sell> sales, std::optional<QString> account, std::optional<QString> user) {
    _data = SalesData{};
    _data.user = std::move(user);
    _data.account = std::move(account);
    // Added up in cents, each document's figures as its receipt prints them.
    qint64 tax = 0, discount = 0, total = 0;
    for (const Sell& sale : sales) {
        const qint64 sign = sale.type == QLatin1String("CreditNote") ? -1 : 1;
        tax += sign * money::toCents(sale.tax);
        discount += sign * money::toCents(sale.discount);
        total += sign * money::toCents(sale.total);
        // Credit and debit notes have already added their money above; only their lines are left
        // out.
        if (!movesGoods(sale)) continue;
        for (const SellItem& line : sale.items) _data.quantity += line.qty;
    }
    _data.tax = money::fromCents(tax);
    _data.discount = money::fromCents(discount);
    _data.net = money::fromCents(total - tax);
    _data.total = money::fromCents(total);
    // Moved last, because the loop still reads the list.
    _data.sales = std::move(sales);
}

}  // namespace korvi
