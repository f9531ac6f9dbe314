#pragma once
// Builds the e-invoice document model of a stored sale, return or note.
#include "korvi_shared/services/zatca/zatca_models.h"
#include "korvi_shared/models/device.h"
#include "korvi_shared/models/sell.h"

#include <QString>
#include <memory>
#include <optional>

namespace korvi {

class ZatcaSaleDocument {
public:
    // The previous-invoice hash of a device's first invoice: base64 of the hex SHA-256 of "0".
    static const QString kFirstInvoiceHash;

    // Trade name, else shop name; absent when the device has neither.
    static std::optional<QString> sellerName(const Device& device);
    // The e-invoice VAT number, else the ordinary one, else empty.
    static QString sellerVatNumber(const Device& device);
    // The seller of a reported document, from the device's e-invoice columns.
    static Supplier reportSupplier(const Device& device);

    // "Return", "CreditNote" and "DebitNote" are notes.
    static bool isNote(const QString& saleType);

    // The document sent to the gateway: standard when the buyer has a VAT number, else simplified;
    // a note's amounts as absolute values; the sale's fees as document charges and allowances.
    static std::shared_ptr<BaseInvoice> reportInvoice(const Sell& sale, const Device& device,
                                                      const std::optional<QString>& correctedInvoiceNo,
                                                      const QString& customerAddress, const QString& uuid,
                                                      qint64 invoiceCounter);
};

}  // namespace korvi
