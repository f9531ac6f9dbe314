#include "korvi_shared/documents/sale_figures.h"

#include "korvi_shared/services/zatca/xml_util.h"
#include "korvi_shared/services/zatca/zatca_sale_document.h"

#include <cmath>

namespace korvi {

double SaleFigures::feeAmount(const DocSaleFee& fee) const {
    const double amount = note ? std::fabs(fee.amount) : fee.amount;
    return fee.isDiscount ? -amount : amount;
}

double SaleFigures::feesAmount(const DocSale& sale) const {
    double sum = 0;
    for (const auto& f : sale.fees) sum += feeAmount(f);
    return sum;
}

SaleFigures saleFigures(const DocSale& sale) {
    const Sell sell = sale.asSell();
    SaleFigures out;
    out.note = ZatcaSaleDocument::isNote(sale.type);
    out.total = out.note ? std::fabs(sale.total) : sale.total;
    out.tax = out.note ? std::fabs(sale.tax) : sale.tax;
    out.discount = out.note ? std::fabs(sale.discount) : sale.discount;

    auto charges = ZatcaSaleDocument::documentCharges(sell, out.note);
    const auto lines = ZatcaSaleDocument::documentLines(sell, out.note, charges);
    for (const InvoiceLine& l : lines)
        {
        const double vat = l.taxAmount.value_or(0);
        out.lines.push_back({l.lineExtensionAmount, vat, l.lineExtensionAmount + vat});
    }

    const ZatcaDocTotals totals = XmlUtil::computeDocTotals(SimplifiedInvoice(InvoiceHeader{}, lines, charges, QString()));
    for (const auto& [key, group] : totals.groups) {
        Q_UNUSED(key);
        out.rates.push_back({group.percent, group.taxableAmount, group.taxAmount});
    }
    return out;
}

}  // namespace korvi
