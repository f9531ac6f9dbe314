#pragma once
// Builds the e-invoice document model of a stored sale, return or note.
#include "korvi_shared/zatca/zatca_models.h"
#include "korvi_shared/device/device.h"
#include "korvi_shared/sales/sell.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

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

    // The sale's fees as document charges (allowances for discount fees), net of VAT and on the
    // cent, each with its reason code; absolute for a note.
    static std::vector<InvoiceAllowanceCharge> documentCharges(const Sell& sale, bool absolute);
    // A line's quantity as written: as sold, with at least two decimals.
    static QString quantityText(double qty);
    // The sale's lines, absolute for a note. Each line's net and VAT are put on the cent so that
    // the document's totals are the sale's stored total and VAT: the plain rounding first, then any
    // cent still missing or extra goes to the lines whose own rounding moved them furthest the other
    // way. The fees (`charges`, from documentCharges) keep their written amounts; their VAT is put on
    // the cent with the lines' and set on `charges`.
    static std::vector<InvoiceLine> documentLines(const Sell& sale, bool absolute,
                                                  std::vector<InvoiceAllowanceCharge>& charges);

    // The document sent to the gateway: standard when the buyer has a VAT number, else simplified;
    // a note's amounts as absolute values; the sale's fees as document charges and allowances.
    static std::shared_ptr<BaseInvoice> reportInvoice(const Sell& sale, const Device& device,
                                                      const std::optional<QString>& correctedInvoiceNo,
                                                      const QString& customerAddress, const QString& uuid,
                                                      qint64 invoiceCounter);
};

}  // namespace korvi
