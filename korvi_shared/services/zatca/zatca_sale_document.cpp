#include "korvi_shared/services/zatca/zatca_sale_document.h"

#include "korvi_shared/services/zatca/zatca_amounts.h"

#include <QStringList>
#include <cmath>

namespace korvi {

const QString ZatcaSaleDocument::kFirstInvoiceHash =
    QStringLiteral("NWZlY2ViNjZmZmM4NmYzOGQ5NTI3ODZjNmQ2OTZjNzljMmRiYzIzOWRkNGU5MWI0NjcyOWQ3M2EyN2ZiNTdlOQ==");

namespace {

QString orEmpty(const std::optional<QString>& s) { return s.value_or(QString()); }

QString dateText(const DateTime& t) {
    return QString::asprintf("%04d-%02d-%02d", t.year(), t.month(), t.day());
}

QString timeText(const DateTime& t) { return QString::asprintf("%02d:%02d:%02d", t.hour(), t.minute(), t.second()); }

// The stored address text: building number, street, district, city and postal code joined by ", ".
Address splitAddress(const QString& text) {
    const QStringList parts = text.split(QStringLiteral(", "));
    auto part = [&parts](int i) { return i < parts.size() ? parts[i] : QString(); };
    Address a;
    a.building = part(0);
    a.street = part(1);
    a.citySubdivision = part(2);
    a.city = part(3);
    a.postalZone = part(4);
    a.countryCode = QStringLiteral("SA");
    return a;
}

std::vector<InvoiceAllowanceCharge> documentCharges(const std::vector<SellFee>& fees, bool note) {
    std::vector<InvoiceAllowanceCharge> out;
    for (const auto& f : fees) {
        const double amount = note ? std::fabs(f.amount) : f.amount;
        if (amount == 0) continue;
        const double rate = f.taxable && f.amount != 0 ? zatcaRound2(std::fabs(f.tax / f.amount) * 100) : 0;
        out.push_back({!f.isDiscount, f.name, amount, rate});
    }
    return out;
}

}  // namespace

std::optional<QString> ZatcaSaleDocument::sellerName(const Device& device) {
    if (device.zatcaTradeName) return device.zatcaTradeName;
    // The row keeps a missing shop name as the empty text.
    if (!device.shopName.isEmpty()) return device.shopName;
    return std::nullopt;
}

QString ZatcaSaleDocument::sellerVatNumber(const Device& device) {
    return device.zatcaTaxNo ? *device.zatcaTaxNo : orEmpty(device.taxNo);
}

Supplier ZatcaSaleDocument::reportSupplier(const Device& device) {
    Supplier s;
    s.companyID = sellerVatNumber(device);
    s.companyCRN = orEmpty(device.zatcaCrn);
    s.registrationName = orEmpty(sellerName(device));
    s.location.street = orEmpty(device.zatcaStreet);
    s.location.building = orEmpty(device.zatcaBuilding);
    s.location.citySubdivision = orEmpty(device.zatcaDistrict);
    s.location.city = orEmpty(device.zatcaCity);
    s.location.postalZone = orEmpty(device.zatcaPostalCode);
    s.location.plotIdentification = s.location.building;
    s.location.countryCode = QStringLiteral("SA");
    return s;
}

bool ZatcaSaleDocument::isNote(const QString& saleType) {
    return saleType == QLatin1String("Return") || saleType == QLatin1String("CreditNote") ||
           saleType == QLatin1String("DebitNote");
}

std::shared_ptr<BaseInvoice> ZatcaSaleDocument::reportInvoice(const Sell& sale, const Device& device,
                                                              const std::optional<QString>& correctedInvoiceNo,
                                                              const QString& customerAddress, const QString& uuid,
                                                              qint64 invoiceCounter) {
    const bool note = isNote(sale.type);
    std::vector<InvoiceLine> lines;
    lines.reserve(sale.items.size());
    for (size_t i = 0; i < sale.items.size(); ++i) {
        const SellItem& item = sale.items[i];
        const double qty = note ? std::fabs(item.qty) : item.qty;
        const double discount = note ? std::fabs(item.discount) : item.discount;
        InvoiceLine l;
        l.id = QString::number(i + 1);
        l.quantity = QString::fromStdString(zatcaFixed2(qty));
        l.lineExtensionAmount = zatcaRound2((item.price - discount) * qty);
        l.itemName = item.name;
        l.taxPercent = item.taxPerc();
        l.unitPrice = item.price;
        l.discount = discount;
        lines.push_back(std::move(l));
    }

    const bool standard = sale.customerTaxNo && !sale.customerTaxNo->isEmpty();
    Customer buyer;
    buyer.companyID = orEmpty(sale.customerTaxNo);
    buyer.registrationName = orEmpty(sale.customerName);
    buyer.address = splitAddress(customerAddress);

    InvoiceHeader h;
    h.invoiceNumber = sale.invoiceNo;
    h.uuid = uuid;
    h.issueDate = dateText(sale.createdAt);
    h.issueTime = timeText(sale.createdAt);
    h.invoiceCounter = invoiceCounter;
    h.previousInvoiceHash = device.zatcaPih ? *device.zatcaPih : kFirstInvoiceHash;
    h.taxAmount = note ? std::fabs(sale.tax) : sale.tax;
    h.totalAmount = note ? std::fabs(sale.total) : sale.total;
    auto charges = documentCharges(sale.fees, note);

    if (note) {
        const bool credit = sale.type != QLatin1String("DebitNote");
        InvoiceCancellation c{credit ? QStringLiteral("Customer requested cancellation")
                                     : QStringLiteral("Additional charges"),
                              correctedInvoiceNo.value_or(sale.invoiceNo), ZATCAPaymentMethods::cash};
        if (credit && standard)
            return std::make_shared<StandardCreditNoteInvoice>(h, buyer, std::move(lines), std::move(charges), c);
        if (credit)
            return std::make_shared<SimplifiedCreditNoteInvoice>(h, buyer, std::move(lines), std::move(charges), c);
        if (standard)
            return std::make_shared<StandardDebitNoteInvoice>(h, buyer, std::move(lines), std::move(charges), c);
        return std::make_shared<SimplifiedDebitNoteInvoice>(h, buyer, std::move(lines), std::move(charges), c);
    }
    if (standard)
        return std::make_shared<StandardInvoice>(h, buyer, std::move(lines), std::move(charges), h.issueDate);
    return std::make_shared<SimplifiedInvoice>(h, std::move(lines), std::move(charges), h.issueDate);
}

}  // namespace korvi
