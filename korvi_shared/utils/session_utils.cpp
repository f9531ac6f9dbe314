/*
 * Totals the closed sales of a shift in one pass, for the whole shift and for each user, with
 * users listed in the order of their first closed sale.
 */
#include "korvi_shared/utils/session_utils.h"

#include "korvi_shared/utils/sales_utils.h"

#include <algorithm>

namespace korvi {

void SessionUtils::generateData(const std::vector<Sell>& sales) {
    // Everything is reset, so a repeated call does not add to the previous result.
    totalPrice = cash = tax = ePayment = delayed = 0;
    users.clear();
    for (const Sell& sale : sales) {
        if (sale.status != QLatin1String("closed")) continue;
        // A credit note is stored positive but gives money back: it lowers the shift's sales.
        const double sign = salesSign(sale);
        auto entry = std::find_if(users.begin(), users.end(), [&](const SessionData& d) { return d.user == sale.user; });
        if (entry == users.end()) {
            users.push_back({sale.user, sale.userName, 0, 0, 0});
            // push_back may move the storage, so the iterator is taken anew.
            entry = users.end() - 1;
        }
        entry->cash += sale.cash;
        entry->tax += sign * sale.tax;
        entry->ePayment += sale.ePayment;
        totalPrice += sign * sale.total;
        cash += sale.cash;
        tax += sign * sale.tax;
        ePayment += sale.ePayment;
        if (sale.type == QLatin1String("Delayed")) delayed += sale.total;
    }
}

}  // namespace korvi
