/*
 * Builds the bytes of a sale's A4 invoice and writes them to disk, and supplies pieces other A4
 * documents can use. The sale path runs from createSell through buildSellPdfBytes, which picks one
 * font and hands the layout to SellInvoiceA4::build. The rest is independent of that path: margin
 * conversion, a framed amount row and the loading of the bundled bold font. No state is kept
 * between calls.
 */
#include "korvi_shared/documents/invoice_a4.h"

#include "korvi_shared/documents/doc_format.h"
#include "korvi_shared/documents/doc_graphics.h"
#include "korvi_shared/documents/doc_pages.h"
#include "korvi_shared/documents/sell_invoice_a4.h"
#include "korvi_shared/utils/number_helpers.h"

#include <QFile>
#include <stdexcept>

namespace korvi {
using namespace doc;

QMarginsF InvoiceA4::marginsFromPrinter(std::optional<double> leftMm, std::optional<double> topMm,
                                        std::optional<double> rightMm, std::optional<double> bottomMm, double missing) {
    // Presence is tested, not value, so a margin of 0 mm stays 0. `missing` is already in points
    // and is passed through unscaled: 25.4 mm gives 72, an absent margin gives `missing` itself.
    const auto pt = [missing](std::optional<double> mm) { return mm ? *mm * kMmToPt : missing; };
    return QMarginsF(pt(leftMm), pt(topMm), pt(rightMm), pt(bottomMm));
}

QByteArray InvoiceA4::buildSellPdfBytes(const std::optional<QByteArray>& boldFont, const DocShop& device,
                                        const AddOnNames& itemNames, const QByteArray& regularFont,
                                        const std::optional<QByteArray>& logo, const QMarginsF& margins,
                                        const QString& qrText, const DocSale& sale) {
    // One font serves the whole document: the regular bytes are used only when no bold font is
    // given.
    const DocFont font = DocFont::fromBytes(boldFont ? *boldFont : regularFont);
    return SellInvoiceA4::build(device, itemNames, logo, margins, qrText, sale, font);
}

QString InvoiceA4::createSell(const std::optional<QByteArray>& boldFont, const DocShop& device,
                              const AddOnNames& itemNames, const QByteArray& regularFont,
                              const std::optional<QByteArray>& logo, const QMarginsF& margins, const QString& qrText,
                              const DocSale& sale) {
    return writeDocumentFile(QStringLiteral("invoice.pdf"),
                             buildSellPdfBytes(boldFont, device, itemNames, regularFont, logo, margins, qrText, sale));
}

TableBlock::Row InvoiceA4::valPriceCells(const DocFont& font, const QString& label, double amount) {
    TextStyle s;
    s.size = 14;
    s.align = HAlign::Right;
    // Laid out from the right, so the amount comes first and the riyal glyph lands on its left, 4
    // pt away.
    auto amountRow = std::make_shared<RowBlock>(Qt::RightToLeft, 4);
    amountRow->natural(text(font, formatCurrency(amount), s))
        .natural(std::make_shared<SvgBlock>(riyalSvg(Qt::black), 11, 11));
    auto amountCell = std::make_shared<ColumnBlock>();
    amountCell->add(amountRow, HAlign::Right);
    return {amountCell, text(font, label, s)};
}

BlockPtr InvoiceA4::valPriceWidget(const DocFont& font, const QString& label, double amount) {
    TableStyle ts;
    ts.cellPadding = QMarginsF(5, 5, 5, 5);
    ts.rowFrameWidth = 0.5;
    auto table = std::make_shared<TableBlock>(QVector<TableColumn>{{1, 0, false}, {1, 0, false}}, ts);
    table->addRow(valPriceCells(font, label, amount));
    return table;
}

QByteArray InvoiceA4::documentBoldFont() {
    QFile file(QStringLiteral(":/assets/fonts/NotoSansArabic-Bold.ttf"));
    // Throwing here stops a document before it is laid out with empty font data.
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("the bold document font cannot be read");
    return file.readAll();
}

}  // namespace korvi
