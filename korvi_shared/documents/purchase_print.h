#pragma once
// A purchase as its documents print it. A return is stored with negative money (it takes value
// back from the supplier); its documents print the figures as positive amounts under the
// return's own title, as the sale's return documents do.
#include "korvi_shared/purchases/buy.h"

#include <cmath>

namespace korvi {

inline bool isPurchaseReturn(const Buy& purchase) { return purchase.type == QLatin1String("Return"); }

inline Buy printedPurchase(Buy purchase) {
    if (!isPurchaseReturn(purchase)) return purchase;
    for (double* amount : {&purchase.total, &purchase.tax, &purchase.discount, &purchase.cash, &purchase.ePayment})
        *amount = std::fabs(*amount);
    for (BuyItem& line : purchase.items) {
        line.qty = std::fabs(line.qty);
        line.price = std::fabs(line.price);
        line.tax = std::fabs(line.tax);
    }
    return purchase;
}

}  // namespace korvi
