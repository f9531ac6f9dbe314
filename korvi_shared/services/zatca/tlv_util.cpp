#include "korvi_shared/services/zatca/tlv_util.h"

#include "korvi_shared/services/zatca/xml_util.h"
#include "korvi_shared/services/zatca/uuid_v1.h"
#include "korvi_shared/services/zatca/zatca_amounts.h"
#include "korvi_shared/services/zatca/zatca_manager.h"
#include "korvi_shared/services/zatca/zatca_sale_document.h"
#include "korvi_shared/services/zatca/zatca_tlv.h"

#include <QDebug>
#include <cmath>
#include <exception>

namespace korvi {

namespace {

std::vector<InvoiceLine> printLines(const Sell& sale) {
    std::vector<InvoiceLine> lines;
    lines.reserve(sale.items.size());
    for (size_t i = 0; i < sale.items.size(); ++i) {
        const SellItem& item = sale.items[i];
        InvoiceLine l;
        l.id = QString::number(i + 1);
        l.quantity = QString::fromStdString(shortestDecimal(item.qty));
        l.lineExtensionAmount = (item.price - item.discount) * item.qty;
        l.itemName = item.name;
        // Each line at its own rate, so zero-rated items print without VAT.
        l.taxPercent = item.taxPerc();
        l.unitPrice = item.price;
        l.discount = item.discount;
        lines.push_back(std::move(l));
    }
    return lines;
}

std::vector<InvoiceAllowanceCharge> printCharges(const Sell& sale) {
    std::vector<InvoiceAllowanceCharge> out;
    for (const auto& f : sale.fees) {
        if (f.amount == 0) continue;
        const double rate = f.taxable ? zatcaRound2(std::abs(f.tax / f.amount) * 100) : 0;
        out.push_back({!f.isDiscount, f.name, f.amount, rate});
    }
    return out;
}

}  // namespace

std::optional<QString> TlvUtil::generateZatcaQr(const Device& device, const Sell& sale,
                                                qint64 invoiceCounter) {
    if (!device.isZatcaLinked()) return std::nullopt;
    try {
        Supplier seller;
        seller.registrationName = ZatcaSaleDocument::sellerName(device).value_or(QString());
        seller.companyID = ZatcaSaleDocument::sellerVatNumber(device);
        seller.location.countryCode = QStringLiteral("SA");
        auto& manager = ZatcaManager::instance();
        manager.initializeZacta(device.zatcaCertificate, device.zatcaPrivateKey, ZatcaSaleDocument::sellerName(device),
                                ZatcaSaleDocument::sellerVatNumber(device), seller);

        InvoiceHeader h;
        h.invoiceNumber = sale.invoiceNo;
        h.issueDate = QString::asprintf("%04d-%02d-%02d", sale.createdAt.year(), sale.createdAt.month(),
                                        sale.createdAt.day());
        h.issueTime = QString::asprintf("%02d:%02d:%02d", sale.createdAt.hour(), sale.createdAt.minute(),
                                        sale.createdAt.second());
        h.invoiceCounter = invoiceCounter;
        h.previousInvoiceHash = device.zatcaPih.value_or(ZatcaSaleDocument::kFirstInvoiceHash);
        const auto lines = printLines(sale);
        const auto charges = printCharges(sale);
        // The QR's VAT and total are the document's own, worked out from its lines and fees.
        const ZatcaDocTotals totals = XmlUtil::computeDocTotals(SimplifiedInvoice(h, lines, charges, h.issueDate));
        h.taxAmount = totals.taxAmount;
        h.totalAmount = totals.taxInclusiveAmount;
        h.uuid = newUuidV1();
        auto invoice = std::make_shared<SimplifiedInvoice>(h, lines, charges, h.issueDate);
        return QString::fromStdString(ZatcaManager::getQrString(manager.generateZatcaQrInit(std::move(invoice))));
    } catch (const std::exception& e) {
        qWarning().noquote() << "[ZATCA] QR generation failed: " + QString::fromUtf8(e.what());
        return std::nullopt;
    }
}

QString TlvUtil::generate(const QString& sellerName, const DateTime& time, const QString& vatNumber, double vatTotal,
                          double total) {
    return QString::fromStdString(tlvQrText({
        {1, sellerName.toStdString()},
        {2, vatNumber.toStdString()},
        {3, time.toLocal().toIso()},
        {4, shortestDecimal(total)},
        {5, shortestDecimal(vatTotal)},
        {6, "null"},
    }));
}

}  // namespace korvi
