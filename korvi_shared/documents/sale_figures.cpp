/*
 * Works out the printed figures of a sale by rebuilding its Sell record and passing it through the
 * e-invoice's own charge, line and totals code. The sale's amounts are rounded to the cent first,
 * and for a note they lose their sign. The fee methods depend on the note flag, so they are meant
 * for the result of saleFigures.
 */
#include "korvi_shared/documents/sale_figures.h"

#include "korvi_shared/zatca/xml_util.h"
#include "korvi_shared/zatca/zatca_sale_document.h"
#include "korvi_shared/utils/money.h"

#include <cmath>

namespace korvi {
namespace {

// A stored amount as printed. Documents stored before their money was kept in cents hold sums
// of unrounded line amounts: each is put on the cent before any figure is worked out from them.
double onTheCent(double amount) { return money::fromCents(money::toCents(amount)); }

}  // namespace

double SaleFigures::feeAmount(const DocSaleFee& fee) const {
    // The sign is dropped before the discount rule sets it: on a note, a discount fee stored as -5
    // or 5 gives -5 both times.
    const double amount = onTheCent(note ? std::fabs(fee.amount) : fee.amount);
    return fee.isDiscount ? -amount : amount;
}

double SaleFigures::feesAmount(const DocSale& sale) const {
    // Whole cents are added, so no binary fraction error builds up over many fees.
    qint64 sum = 0;
    for (const auto& f : sale.fees) sum += money::toCents(feeAmount(f));
    return money::fromCents(sum);
}

double SaleFigures::netBeforeDiscount(const DocSale& sale) const {
    // Total 115, VAT 15, discount 10 and fees of 5 give 115 - 15 + 10 - 5 = 105.
    return money::fromCents(money::toCents(total) - money::toCents(tax) + money::toCents(discount) -
                            money::toCents(feesAmount(sale)));
}

SaleFigures saleFigures(const DocSale& sale) {
    const Sell sell = sale.asSell();
    SaleFigures out;
    out.note = ZatcaSaleDocument::isNote(sale.type);
    out.total = onTheCent(out.note ? std::fabs(sale.total) : sale.total);
    out.tax = onTheCent(out.note ? std::fabs(sale.tax) : sale.tax);
    out.discount = onTheCent(out.note ? std::fabs(sale.discount) : sale.discount);

    // The charges come first because the lines are worked out with them, and the same list goes
    // into the totals below.
    auto charges = ZatcaSaleDocument::documentCharges(sell, out.note);
    const auto lines = ZatcaSaleDocument::documentLines(sell, out.note, charges);
    for (const InvoiceLine& l : lines)
        {
        // A line that carries no VAT amount prints 0.
        const double vat = l.taxAmount.value_or(0);
        out.lines.push_back({l.lineExtensionAmount, vat, l.lineExtensionAmount + vat});
    }

    // Only the rate groups of the result are used, so the header and the last argument stay empty.
    const ZatcaDocTotals totals = XmlUtil::computeDocTotals(SimplifiedInvoice(InvoiceHeader{}, lines, charges, QString()));
    for (const auto& [key, group] : totals.groups) {
        Q_UNUSED(key);
        out.rates.push_back({group.percent, group.taxableAmount, group.taxAmount});
    }
    return out;
}

}  // namespace korvi
