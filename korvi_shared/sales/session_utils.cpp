#include "korvi_shared/sales/session_utils.h"

#include "korvi_shared/utils/money.h"
#include "korvi_shared/sales/sales_utils.h"

#include <algorithm>

namespace korvi {

void SessionUtils::generateData(const std::vector<Sell>& sales) {
    totalPrice = cash = tax = ePayment = delayed = 0;
    users.clear();
    // Each document counts as its receipt prints it: in whole cents.
    const auto cents = [](double amount) { return money::fromCents(money::toCents(amount)); };
    for (const Sell& sale : sales) {
        if (sale.status != QLatin1String("closed")) continue;
        // A credit note is stored positive but gives money back: it lowers the shift's sales.
        const double sign = salesSign(sale);
        auto entry = std::find_if(users.begin(), users.end(), [&](const SessionData& d) { return d.user == sale.user; });
        if (entry == users.end()) {
            users.push_back({sale.user, sale.userName, 0, 0, 0});
            entry = users.end() - 1;
        }
        entry->cash = cents(entry->cash + cents(sale.cash));
        entry->tax = cents(entry->tax + sign * cents(sale.tax));
        entry->ePayment = cents(entry->ePayment + cents(sale.ePayment));
        totalPrice = cents(totalPrice + sign * cents(sale.total));
        cash = cents(cash + cents(sale.cash));
        tax = cents(tax + sign * cents(sale.tax));
        ePayment = cents(ePayment + cents(sale.ePayment));
        if (sale.type == QLatin1String("Delayed")) delayed = cents(delayed + cents(sale.total));
    }
}

}  // namespace korvi
