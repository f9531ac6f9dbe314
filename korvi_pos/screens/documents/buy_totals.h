#pragma once
// The money of a purchase being entered: net, line VAT, the effective rate, the discount read
// from its field, the VAT after the discount and the total; the checks that enable the tenders
// and how each tender splits the total. Plain functions so the figures are tested as a table.
#include "korvi_shared/purchases/buy_item.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace korvi::buy_totals {

struct Figures {
    double net = 0;       // N: price × qty over the lines
    double lineTax = 0;   // L: tax × qty over the lines
    double rate = 0;      // r: L × 100 ÷ N, 0 when N and L are both 0
    double discount = 0;  // D: the discount field's amount
    double tax = 0;       // V: L without a discount, else (N − D) × r ÷ 100
    double total = 0;     // T: N − D + V
};

// The discount field's amount: its digits and point read as a number; 0 when blank, "0.00" or
// without a digit.
double parseDiscount(const QString& text);
// The field's check: blank passes; a leading "-" or a text that is not a number is refused.
bool discountAccepted(const QString& text);
Figures compute(const std::vector<BuyItem>& lines, const QString& discountText);

// What keeps the purchase from being saved, in the order the user is told.
QStringList problems(const std::vector<BuyItem>& lines, bool supplierChosen, double total);
inline bool isValid(const std::vector<BuyItem>& lines, bool supplierChosen, double total) {
    return problems(lines, supplierChosen, total).isEmpty();
}

struct Tender {
    double cash = 0;
    double ePayment = 0;
};
// "Cash" pays all in cash, "E-Payment" all electronically, "Dual" half each, "Delayed" nothing.
Tender tenderFor(const QString& saveType, double total);

// {price, tax} of one unit from a unit's purchase price, which is the price without VAT.
std::pair<double, double> fromPurchasePrice(double purchasePrice, double vatPercent);
// {price, tax} of one unit from a price that includes VAT at `vatPercent`.
std::pair<double, double> fromGross(double gross, double vatPercent);

}  // namespace korvi::buy_totals
