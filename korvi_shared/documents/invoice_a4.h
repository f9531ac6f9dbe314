#pragma once
// A4 documents. Builders render one PDF, write it into the application-support folder and
// return the path; they never print. Errors reach the caller.
#include "korvi_shared/models/pos_printer.h"
#include "korvi_shared/documents/doc_block.h"
#include "korvi_shared/documents/sale_document.h"

#include <QByteArray>
#include <QMarginsF>
#include <QString>
#include <optional>

namespace korvi {

class InvoiceA4 {
public:
    static constexpr double kMmToPt = 72.0 / 25.4;

    // Printer margins in millimetres to points (left, top, right, bottom); `missing` for an absent one.
    static QMarginsF marginsFromPrinter(std::optional<double> leftMm, std::optional<double> topMm,
                                        std::optional<double> rightMm, std::optional<double> bottomMm, double missing);

    static QMarginsF marginsFromPrinter(const PosPrinter& printer, double missing) {
        return marginsFromPrinter(printer.marginLeftMm, printer.marginTopMm, printer.marginRightMm, printer.marginBottomMm,
                                  missing);
    }

    // The tax invoice, simplified invoice, credit or debit note of a sale; writes "invoice.pdf".
    static QString createSell(const std::optional<QByteArray>& boldFont, const DocShop& device, const AddOnNames& itemNames,
                              const QByteArray& regularFont, const std::optional<QByteArray>& logo,
                              const QMarginsF& margins, const QString& qrText, const DocSale& sale);
    static QByteArray buildSellPdfBytes(const std::optional<QByteArray>& boldFont, const DocShop& device,
                                        const AddOnNames& itemNames, const QByteArray& regularFont,
                                        const std::optional<QByteArray>& logo, const QMarginsF& margins,
                                        const QString& qrText, const DocSale& sale);

    static QString createSell(const std::optional<QByteArray>& boldFont, const Device& device, const AddOnNames& itemNames,
                              const QByteArray& regularFont, const std::optional<QByteArray>& logo,
                              const QMarginsF& margins, const QString& qrText, const Sell& sale,
                              std::optional<QString> correctedInvoiceNo = std::nullopt) {
        return createSell(boldFont, DocShop::of(device), itemNames, regularFont, logo, margins, qrText,
                          DocSale::of(sale, std::move(correctedInvoiceNo)));
    }

    // A framed two-cell row: amount with the riyal glyph at the left, label at the right; 14 pt.
    static doc::BlockPtr valPriceWidget(const doc::DocFont& font, const QString& label, double amount);
};

}  // namespace korvi
