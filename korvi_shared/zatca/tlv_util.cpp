/*
 * Builds the QR texts printed on sales and purchases. For a linked device a sale becomes a
 * simplified invoice, and the shared ZatcaManager, given that device's credentials again on each
 * call, turns it into the signed QR. The simple form goes through generate, which writes five
 * numbered fields, and purchaseQr feeds it from a purchase. generateZatcaQr doesn't fall back to
 * the simple form itself: an empty result leaves that choice to the caller.
 */
#include "korvi_shared/zatca/tlv_util.h"

#include "korvi_shared/zatca/xml_util.h"
#include "korvi_shared/zatca/uuid_v1.h"
#include "korvi_shared/zatca/zatca_amounts.h"
#include "korvi_shared/zatca/zatca_manager.h"
#include "korvi_shared/zatca/zatca_sale_document.h"
#include "korvi_shared/zatca/zatca_tlv.h"
#include "korvi_shared/utils/money.h"

#include <QDebug>
#include <cmath>
#include <exception>

namespace korvi {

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
        // A device with no stored previous hash starts the chain from the fixed first-invoice
        // hash.
        h.previousInvoiceHash = device.zatcaPih.value_or(ZatcaSaleDocument::kFirstInvoiceHash);
        // The charges are worked out first because documentLines takes them as input.
        auto charges = ZatcaSaleDocument::documentCharges(sale, false);
        const auto lines = ZatcaSaleDocument::documentLines(sale, false, charges);
        // What the customer paid, as the document prints it: a return's figures are positive, as
        // its credit note's are.
        h.taxAmount = zatcaRound2(std::fabs(sale.tax));
        h.totalAmount = zatcaRound2(std::fabs(sale.total));
        h.uuid = newUuidV1();
        auto invoice = std::make_shared<SimplifiedInvoice>(h, lines, charges, h.issueDate);
        return QString::fromStdString(ZatcaManager::getQrString(manager.generateZatcaQrInit(std::move(invoice))));
    } catch (const std::exception& e) {
        // A failed QR is logged and reported as absent, so the exception doesn't reach the code
        // that prints.
        qWarning().noquote() << "[ZATCA] QR generation failed: " + QString::fromUtf8(e.what());
        return std::nullopt;
    }
}

QString TlvUtil::generate(const QString& sellerName, const DateTime& time, const QString& vatNumber, double vatTotal,
                          double total) {
    // The parameters give the VAT before the total, but field 4 is the total and field 5 the VAT:
    // a sale of 115 with 15 VAT writes "115.00", then "15.00".
    return QString::fromStdString(tlvQrText({
        {1, sellerName.toStdString()},
        {2, vatNumber.toStdString()},
        {3, time.toLocal().toIso()},
        // Amounts as printed: two decimals, halves away from zero.
        {4, money::toFixed(total, 2).toStdString()},
        {5, money::toFixed(vatTotal, 2).toStdString()},
    }));
}

QString TlvUtil::purchaseQr(const Device& shop, const Buy& purchase) {
    // A shop without a tax number still gets field 2, with an empty text. fabs turns a return's
    // negative figures positive.
    return generate(shop.shopName, purchase.createdAt, shop.taxNo.value_or(QString()), std::fabs(purchase.tax),
                    std::fabs(purchase.total));
}

}  // namespace korvi
