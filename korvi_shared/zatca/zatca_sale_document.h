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

// What a note's e-invoice takes from the invoice it corrects.
struct ZatcaCorrectedInvoice {
    // The corrected sale's type ("Cash", "E-Payment", "Dual", "Delayed"): how its money moved, and
    // so how a refund or a charge of it moves; empty when unknown (taken as cash).
    QString tender;
    // Whether it was reported as a standard (cleared) invoice, as stored when it was signed;
    // absent when this device holds no e-invoice of it.
    std::optional<bool> standard;
};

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

    // The reason a note gives: the text the cashier gave it, else the plain reason of its kind.
    static QString noteReason(const Sell& note);

    // The document sent to the gateway: an invoice is standard when the buyer has a VAT number,
    // else simplified; a note is of the kind its invoice was reported as (`corrected`), and only
    // when that is unknown of its buyer's; a note's amounts as absolute values, its payment means
    // the corrected sale's tender; the sale's fees as document charges and allowances.
    static std::shared_ptr<BaseInvoice> reportInvoice(const Sell& sale, const Device& device,
                                                      const std::optional<QString>& correctedInvoiceNo,
                                                      const QString& customerAddress, const QString& uuid,
                                                      qint64 invoiceCounter, const ZatcaCorrectedInvoice& corrected = {});
    // Whether the document goes to the gateway as standard (cleared) rather than simplified.
    static bool isStandard(const Sell& sale, const ZatcaCorrectedInvoice& corrected = {});
};

}  // namespace korvi
