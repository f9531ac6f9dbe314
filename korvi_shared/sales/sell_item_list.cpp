/*
 * Builds each cart total by running one per-line term through a shared summing loop, so the totals
 * differ only in their lambda. An empty list gives 0.
 */
#include "korvi_shared/sales/sell_item_list.h"

namespace korvi::SellItemList {
namespace {

template <typename Term>
double sumOf(const std::vector<SellItem>& lines, Term term) {
    double total = 0;
    for (const SellItem& line : lines) total += term(line);
    return total;
}

}  // namespace

double totalNet(const std::vector<SellItem>& lines) {
    return sumOf(lines, [](const SellItem& l) { return l.price * l.qty; });
}

double totalTax(const std::vector<SellItem>& lines) {
    return sumOf(lines, [](const SellItem& l) { return l.taxAfterDisc() * l.qty; });
}

double totalInvoice(const std::vector<SellItem>& lines) {
    return sumOf(lines, [](const SellItem& l) { return l.totalPrice(); });
}

// Discount 10 at 15 percent with qty 2 counts as 23.
double totalDiscTaxInclusive(const std::vector<SellItem>& lines) {
    return sumOf(lines, [](const SellItem& l) {
        const double rate = l.taxPerc();
        const double discountVat = rate > 0 ? rate / 100 * l.discount : 0;
        return (l.discount + discountVat) * l.qty;
    });
}

double totalAllowedDisc(const std::vector<SellItem>& lines) {
    return sumOf(lines, [](const SellItem& l) {
        // Nothing keeps a line without a minimum price from being discounted to nothing.
        if (!l.itemUnit || !(l.itemUnit->minSellPrice > 0)) return (l.price + l.tax) * l.qty;
        // Measured from the catalog unit's price, not from the price on the line: a unit at 10
        // with minimum 8 and qty 3 allows 6.
        return (l.itemUnit->price - l.itemUnit->minSellPrice) * l.qty;
    });
}

}  // namespace korvi::SellItemList
