/*
 * Builds the 80 mm receipt of a purchase or a purchase return as PDF bytes and hands it on to be
 * written to a file. The stored record first goes through printedPurchase, and the page is filled
 * from that result alone. Blocks are added to one roll page from top to bottom, so the order of
 * the add calls is the order on paper, and render() comes last. The bilingual pieces come from
 * Invoice80Kit, while the foot and the tax heading are laid out here.
 */
#include "korvi_shared/documents/doc_format.h"
#include "korvi_shared/documents/doc_pages.h"
#include "korvi_shared/documents/invoice80.h"
#include "korvi_shared/documents/invoice80_kit.h"
#include "korvi_shared/documents/purchase_print.h"
#include "korvi_shared/utils/money.h"
#include "korvi_shared/utils/number_helpers.h"

namespace korvi {
using namespace doc;

namespace {

QString k(const char* key) { return QString::fromLatin1(key); }

// The device's note, then its contacts under their heading; lines start at the left.
BlockPtr footBlock(const Invoice80Kit& kit, const Device& device) {
    BoxStyle s;
    // The kit caps this share at the content column, about 183.4 pt, so the text width below comes
    // to 183.4 - 5 - 1 = 177.4 pt.
    s.width = Invoice80Kit::share(0.85);
    s.padding = QMarginsF(2.5, 2.5, 2.5, 2.5);
    // Long words (an IBAN, a phone number) shrink rather than break.
    const double inner = s.width - s.padding.left() - s.padding.right() - 1;
    const auto line = [&](const QString& t) { return kit.wordFitText(t, 20, inner, Qt::RightToLeft, HAlign::Right); };
    auto col = std::make_shared<ColumnBlock>();
    // A missing note still adds its line, with empty text.
    col->add(line(device.note.value_or(QString())), HAlign::Stretch);
    QStringList contacts;
    for (const QString& c : device.contacts)
        if (!c.trimmed().isEmpty()) contacts << c;
    // Blank contacts are already dropped, so a list of nothing but blanks prints no heading
    // either.
    if (!contacts.isEmpty()) {
        col->add(kit._buildDualTextRow(k("contacts"), Qt::black, 12), HAlign::Left);
        for (const QString& c : contacts) col->add(line(c), HAlign::Stretch);
    }
    return box(col, s);
}

BlockPtr itemsTaxHeading(const Invoice80Kit& kit) {
    BoxStyle s;
    s.width = Invoice80Kit::share(0.75);
    s.padding = QMarginsF(5, 5, 5, 5);
    s.margin = QMarginsF(0, 2, 0, 2);
    return box(kit._buildDualTextRow(k("itemsTax"), Qt::black, 12), s);
}

}  // namespace

QByteArray Invoice80::buildBuyPdf(const Buy& stored, const QString& currencySvg, const Device& device,
                                  const QByteArray& font, const std::optional<QByteArray>& logo, const QString& qrText) {
    // Everything below must read this copy and not the stored record, or the title, rows and
    // totals could disagree.
    const Buy purchase = printedPurchase(stored);
    const Invoice80Kit kit(font);
    RollDocument page = kit.page();
    page.add(kit.shopHeader(device.shopName, device.address, logo), HAlign::Stretch);
    page.add(kit._buildDualTextRow(isPurchaseReturn(purchase) ? k("purchaseReturn") : k("purchaseInvoice"), Qt::black, 14));
    page.add(kit.headRule());
    if (device.taxNo) page.add(kit.shopVatBox(*device.taxNo));
    page.add(kit.infoRow(k("seller"), purchase.userName), HAlign::Stretch);
    page.add(kit.infoRow(k("supplier"), purchase.supplierName), HAlign::Stretch);
    if (purchase.supplierTaxNo) page.add(kit.infoRow(k("taxNo"), *purchase.supplierTaxNo), HAlign::Stretch);
    page.add(kit.infoRow(k("invType"), Invoice80Kit::paymentTypeLabel(purchase.type)), HAlign::Stretch);
    page.add(kit.infoRow(k("invTime"), documentTime(purchase.createdAt)), HAlign::Stretch);
    page.add(kit.sectionRule(), HAlign::Stretch);
    page.add(kit.infoRow(k("invNo"), purchase.invoiceNo), HAlign::Stretch);

    QVector<Invoice80Kit::TableLine> lines;
    // The unit price with VAT beside the row's total with VAT: the price times the quantity gives the total.
    for (const BuyItem& l : purchase.items) {
        // Both price and tax are per unit: 10 with 1.5 tax and a quantity of 3 gives 11.5 a unit
        // and 34.5 for the row.
        const double gross = l.price + l.tax;
        const qint64 rowCents = money::toCents(gross * l.qty);
        // The fields go in the order total, price, quantity, name. All four are strings, so a
        // swapped pair would still compile and print under the wrong heading.
        lines.push_back({formatCurrency(money::fromCents(rowCents)), printedUnitPrice(gross, l.qty, rowCents),
                         quantityText(l.qty), l.name});
    }
    Invoice80Kit::LineTableLayout layout;
    layout.size = 18;
    page.add(kit.lineTable(lines, layout));

    // The tax heading, the net price and the tax itself share one condition, so an untaxed
    // purchase shows none of them.
    if (purchase.tax > 0) page.add(itemsTaxHeading(kit), HAlign::Center, 2.5);
    if (purchase.tax > 0)
        page.add(kit._valPriceDualWidget(k("price"), currencySvg, purchase.total + purchase.discount - purchase.tax),
                 HAlign::Stretch);
    // Discount and total are left out unless above zero. With a total of 105, a discount of 10 and
    // a tax of 15, the rows read 100, 10, 15 and 105, and 100 - 10 + 15 gives the total again.
    if (purchase.discount > 0) page.add(kit._valPriceDualWidget(k("discount"), currencySvg, purchase.discount), HAlign::Stretch);
    if (purchase.tax > 0) page.add(kit._valPriceDualWidget(k("tax"), currencySvg, purchase.tax), HAlign::Stretch);
    if (purchase.total > 0) page.add(kit._valPriceDualWidget(k("totalPrice"), currencySvg, purchase.total), HAlign::Stretch);
    if (purchase.type == QLatin1String("Dual"))
        page.add(kit.tenderSplit(currencySvg, purchase.ePayment, purchase.cash), HAlign::Right);
    page.add(footBlock(kit, device));
    page.add(kit.footRule());
    page.add(kit.qrCode(qrText), HAlign::Stretch);
    return page.render();
}

QString Invoice80::createBuy(const Buy& purchase, const QString& currencySvg, const Device& device, const QByteArray& font,
                             const std::optional<QByteArray>& logo, const QString& qrText) {
    // The PDF is complete before the write begins, so a font that cannot be read throws before any
    // file is touched.
    return writeDocumentFile(QStringLiteral("invoice.pdf"), buildBuyPdf(purchase, currencySvg, device, font, logo, qrText));
}

}  // namespace korvi
