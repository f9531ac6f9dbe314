#pragma once
// Layout of the A4 tax invoice of a sale.
#include "korvi_shared/documents/doc_block.h"
#include "korvi_shared/documents/sale_document.h"
#include "korvi_shared/documents/sale_figures.h"

#include <QMarginsF>
#include <optional>

namespace korvi {

// One printed line of the invoice's line table.
struct SellInvoiceLine {
    QString name;
    QStringList extras;
    QString unitName;
    double qty = 0;
    double unitPrice = 0;  // after discount, VAT included
    double net = 0;        // without VAT
    double vatRate = 0;
    double vatAmount = 0;
    double total = 0;

    static SellInvoiceLine of(const DocSaleLine& line, const AddOnNames& itemNames);
    // The printed line: net, VAT and total as the sale's figures put them on the cent; a
    // return's or note's quantity and discount as positive figures.
    static SellInvoiceLine printed(const DocSaleLine& line, const AddOnNames& itemNames, const PrintedLine& figures,
                                   bool note);
};

// "فاتورة ضريبية", "إشعار دائن" or "إشعار مدين", with " مبسطة" when the customer has no VAT number.
QString sellInvoiceTitle(const std::optional<QString>& customerTaxNo, const QString& type);

class SellInvoiceA4 {
public:
    static const QColor ink;
    static const QColor muted;
    static const QColor band;
    static const QColor rule;

    static QByteArray build(const DocShop& device, const AddOnNames& itemNames, const std::optional<QByteArray>& logo,
                            const QMarginsF& margins, const QString& qrText, const DocSale& sale, const doc::DocFont& font);

    static doc::BlockPtr money(const doc::DocFont& font, double amount, bool bold = false, bool glyph = false,
                               double size = 10);
    static doc::BlockPtr _label(const doc::DocFont& font, const QString& text, const QColor& color = muted,
                                double size = 12);
    static QString _pct(double rate);
    static QString _money(double amount);
};

}  // namespace korvi
