#pragma once
// The figures of the purchases report: sums over a list of purchases and purchase returns the
// report screen fetched. Reads no database; every fill starts from zero.
#include "korvi_shared/purchases/buy.h"

#include <QString>

#include <optional>
#include <vector>

namespace korvi {

// The sign a purchase's line quantities take in purchases figures: a return's lines are stored
// positive while its amounts are stored negative, and goods sent back lower what was bought.
double purchaseQuantitySign(const Buy& purchase);

struct PurchaseData {
    std::optional<QString> user;
    std::optional<QString> account;  // the supplier the report is filtered by
    double tax = 0;
    double discount = 0;
    double net = 0;  // total − tax
    double total = 0;
    // Line quantities in the lines' own units; a return's (stored positive) count against.
    double quantity = 0;
    std::vector<Buy> purchases;
};

class PurchasesUtils {
public:
    void generateData(std::vector<Buy> purchases, std::optional<QString> account = std::nullopt,
                      std::optional<QString> user = std::nullopt);
    const PurchaseData& data() const { return _data; }

private:
    PurchaseData _data;
};

}  // namespace korvi
