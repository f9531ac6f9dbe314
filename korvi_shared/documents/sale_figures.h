#pragma once
// The figures a sale document prints, worked out the way the e-invoice works them out: each
// line's net and VAT on the cent, spread from the sale's rounded totals, so that the printed
// lines add up to the printed totals. A return or note prints its amounts as positive figures
// under its own title, as its e-invoice carries them.
#include "korvi_shared/documents/sale_document.h"

#include <vector>

namespace korvi {

struct PrintedLine {
    double net = 0;  // without VAT, after the line's discount
    double vat = 0;
    double total = 0;  // net + VAT
};

// Taxable amount and VAT of one VAT rate, fees included.
struct PrintedRate {
    double percent = 0;
    double taxable = 0;
    double vat = 0;
};

// The total, VAT and discount on the cent.
struct SaleFigures {
    bool note = false;  // a return, credit or debit note
    double total = 0;
    double tax = 0;
    double discount = 0;
    std::vector<PrintedLine> lines;  // in the sale's order
    std::vector<PrintedRate> rates;  // in the order first met
    // A fee's amount as it moves the total: negative for a discount fee.
    double feeAmount(const DocSaleFee& fee) const;
    // Sum of the fees as they move the total.
    double feesAmount(const DocSale& sale) const;
    // The goods before their discount, without VAT: total − VAT + discount − fees, on the cent.
    double netBeforeDiscount(const DocSale& sale) const;
};

SaleFigures saleFigures(const DocSale& sale);

}  // namespace korvi
