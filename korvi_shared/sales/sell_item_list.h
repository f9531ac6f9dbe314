#pragma once
// Sums over a list of sale lines, shared by the cart, the invoice builder and the return and
// note logic. Terms are added in list order without rounding.
#include "korvi_shared/sales/sell_item.h"

#include <vector>

namespace korvi::SellItemList {

// price x qty: the lines without VAT, before their discounts.
double totalNet(const std::vector<SellItem>& lines);
// taxAfterDisc x qty: the lines' VAT after their discounts.
double totalTax(const std::vector<SellItem>& lines);
// totalPrice: the lines with VAT, after their discounts.
double totalInvoice(const std::vector<SellItem>& lines);
// The lines' discounts with the VAT they remove.
double totalDiscTaxInclusive(const std::vector<SellItem>& lines);
// The largest discount (VAT included) that keeps every line at or above its unit's minimum price;
// lines without a catalog unit, or whose unit has no minimum, may go down to nothing and count
// their whole total with VAT.
double totalAllowedDisc(const std::vector<SellItem>& lines);

}  // namespace korvi::SellItemList
