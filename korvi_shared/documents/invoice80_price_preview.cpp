/*
 * Builds the price preview, a single roll page that lists items with their prices and says it is
 * not a tax invoice. Invoice80Kit makes nearly all the blocks, and they are added strictly from
 * top to bottom, so the order of the calls is the printed order. The amounts come from the preview
 * as given; the row totals and the price before tax and discount are derived here.
 * createPricePreview passes the finished bytes to writeDocumentFile.
 */
#include "korvi_shared/documents/doc_format.h"
#include "korvi_shared/documents/doc_pages.h"
#include "korvi_shared/documents/invoice80.h"
#include "korvi_shared/documents/invoice80_kit.h"
#include "korvi_shared/utils/number_helpers.h"

namespace korvi {
using namespace doc;

namespace {

QString k(const char* key) { return QString::fromLatin1(key); }

// The framed box adds a border and round corners to the same width and padding, so the validity
// notice and the notes line up.
BlockPtr noticeBox(BlockPtr child, bool framed) {
    BoxStyle s;
    s.width = Invoice80Kit::share(0.85);
    s.padding = QMarginsF(8, 8, 8, 8);
    if (framed) {
        s.borderWidth = 1;
        s.borderColor = QColor(0xBD, 0xBD, 0xBD);
        s.radius = 4;
    }
    return box(std::move(child), s);
}

}  // namespace

QString pricePreviewItemName(const PricePreviewItem& line) {
    return line.unitName.isEmpty() ? line.name : line.name + QStringLiteral(" (") + line.unitName + QLatin1Char(')');
}

QByteArray Invoice80::buildPricePreviewPdf(const QString& currencySvg, const Device& device, const QByteArray& font,
                                           const std::optional<QByteArray>& logo, const PricePreview& preview) {
    const Invoice80Kit kit(font);
    RollDocument page = kit.page();
    page.add(kit.shopHeader(device.shopName, device.address, logo), HAlign::Stretch);
    page.add(kit._buildDualTextRow(k("pricePreview"), QColor(0x19, 0x76, 0xD2), 12), HAlign::Center, 8);
    page.add(kit._buildDualTextRow(k("notTaxInvoice"), QColor(0xD3, 0x2F, 0x2F), 9));
    page.add(kit.headRule());
    page.add(kit.infoRow(k("seller"), preview.userName), HAlign::Stretch);
    if (preview.customerName) page.add(kit.infoRow(k("customer"), *preview.customerName), HAlign::Stretch);
    page.add(kit.infoRow(k("invTime"), documentTime(preview.createdAt)), HAlign::Stretch);
    page.add(kit.sectionRule(), HAlign::Stretch);
    page.add(kit.infoRow(k("previewNumber"), preview.previewNo), HAlign::Stretch);

    QVector<Invoice80Kit::TableLine> lines;
    // The cells go in as total, unit price, quantity, name; the row total is multiplied out here
    // and rounded by its formatting alone.
    for (const PricePreviewItem& l : preview.items)
        lines.push_back({formatCurrency(l.price * l.qty), formatCurrency(l.price), decimalWithPoint(l.qty),
                         pricePreviewItemName(l)});
    page.add(kit.lineTable(lines));

    if (preview.tax > 0) page.add(spacer(4));
    // Works back to the net before discount: a total of 103.50 with discount 10 and tax 13.50
    // gives 100. Without tax this row is left out.
    if (preview.tax > 0)
        page.add(kit._valPriceDualWidget(k("price"), currencySvg, preview.total + preview.discount - preview.tax),
                 HAlign::Stretch);
    if (preview.discount > 0) page.add(kit._valPriceDualWidget(k("discount"), currencySvg, preview.discount), HAlign::Stretch);
    if (preview.tax > 0) page.add(kit._valPriceDualWidget(k("tax"), currencySvg, preview.tax), HAlign::Stretch);
    if (preview.total > 0) page.add(kit._valPriceDualWidget(k("totalPrice"), currencySvg, preview.total), HAlign::Stretch);

    page.add(noticeBox(kit.text(Invoice80Kit::_getArabicText(k("validFor30Days")), 17), true), HAlign::Center, 8);
    // Notes that are set but empty count as none, so no blank box is printed.
    if (preview.notes && !preview.notes->isEmpty())
        page.add(noticeBox(kit.text(*preview.notes, 17, Qt::RightToLeft, HAlign::Right), false));
    page.add(kit.contactsBlock(device.contacts));
    return page.render();
}

QString Invoice80::createPricePreview(const QString& currencySvg, const Device& device, const QByteArray& font,
                                      const std::optional<QByteArray>& logo, const PricePreview& preview) {
    return writeDocumentFile(QStringLiteral("price_preview.pdf"),
                             buildPricePreviewPdf(currencySvg, device, font, logo, preview));
}

}  // namespace korvi
