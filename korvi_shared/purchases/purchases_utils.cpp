/*
 * Resets the figures, adds up the documents in one pass with a sign on the line quantities alone,
 * and moves the list into the result last, because the loop still reads it; a purchase of 10 and a
 * return of 4 give a quantity of 6.
 */
#include "korvi_shared/purchases/purchases_utils.h"

namespace korvi {

double purchaseQuantitySign(const Buy& purchase) { return purchase.type == QLatin1String("Return") ? -1.0 : 1.0; }

void PurchasesUtils::generateData(std::vector<Buy> purchases, std::optional<QString> account, std::optional<QString> user) {
    _data = PurchaseData{};
    _data.user = std::move(user);
    _data.account = std::move(account);
    for (const Buy& purchase : purchases) {
        _data.tax += purchase.tax;
        _data.discount += purchase.discount;
        _data.net += purchase.total - purchase.tax;
        _data.total += purchase.total;
        const double sign = purchaseQuantitySign(purchase);
        for (const BuyItem& line : purchase.items) _data.quantity += sign * line.qty;
    }
    _data.purchases = std::move(purchases);
}

}  // namespace korvi
