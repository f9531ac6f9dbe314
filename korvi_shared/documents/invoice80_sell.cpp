/*
 * Builds the receipt of a sale, or of a return or note, as one roll page from the shop's header
 * down to the QR code and the shop's own note. saleFigures runs before the title, because its
 * result decides between note and invoice and later supplies the line totals, the VAT per rate and
 * the sums. Each sale line becomes one or two table rows through addTableRows, which reckons in
 * whole cents so that the printed column adds up. The order in which blocks are added to the page
 * is the order in which they print, and optional fields are tested before their row is added.
 */
#include "korvi_shared/documents/doc_format.h"
#include "korvi_shared/documents/doc_graphics.h"
#include "korvi_shared/documents/invoice80.h"
#include "korvi_shared/documents/invoice80_kit.h"
#include "korvi_shared/documents/sale_figures.h"
#include "korvi_shared/l10n/lookup_s.h"
#include "korvi_shared/sales/sale_cents.h"
#include "korvi_shared/utils/money.h"
#include "korvi_shared/utils/number_helpers.h"

#include <cmath>

namespace korvi {
using namespace doc;

namespace {

// A value that is set but empty counts as missing, so its row is left out rather than printed
// blank.
bool present(const std::optional<QString>& v) { return v && !v->isEmpty(); }

QString k(const char* key) { return QString::fromLatin1(key); }

BlockPtr tableBox(const Invoice80Kit& kit, const QString& tableName) {
    BoxStyle s;
    s.margin = QMarginsF(0, 3, 0, 3);
    s.padding = QMarginsF(10, 5, 10, 5);
    s.borderWidth = 2;
    // The table's name stands between its Arabic and English labels and takes its direction from
    // its own text, as it may be in either script.
    auto spread = std::make_shared<SpreadRowBlock>(kit.text(Invoice80Kit::_getArabicText(k("tableLabel")), 11),
                                                   kit.text(tableName, 13, Qt::LayoutDirectionAuto),
                                                   kit.text(QStringLiteral("Table"), 11, Qt::LeftToRight));
    return box(spread, s);
}

// A return or note is titled as what it is: a credit or a debit note.
BlockPtr noteTitle(const Invoice80Kit& kit, const QString& type) {
    const S ar = lookupS(u"ar");
    const S en = lookupS(u"en");
    // DebitNote alone gives the debit title; every other type that reaches this point is titled as
    // a credit note.
    const bool debit = type == QLatin1String("DebitNote");
    return kit.dualText(debit ? ar.debitNote() : ar.creditNote(), debit ? en.debitNote() : en.creditNote(), Qt::black, 14);
}

// The VAT of each rate with its taxable amount, when the sale carries more than one rate.
void addRateRows(RollDocument& page, const Invoice80Kit& kit, const QString& currency, const SaleFigures& fig) {
    // With a single rate the tax row of the totals already says everything, so the breakdown would
    // repeat it.
    if (fig.rates.size() < 2) return;
    const S ar = lookupS(u"ar");
    const S en = lookupS(u"en");
    for (const PrintedRate& r : fig.rates) {
        // The same percentage text goes into both labels of both rows, so the Arabic and English
        // wording cannot show different rates.
        const QString pct = wholeOrTwoDecimals(r.percent);
        page.add(kit._valPriceLiteralRow(ar.printedTaxableAt(pct), en.printedTaxableAt(pct), currency, r.taxable),
                 HAlign::Stretch);
        page.add(kit._valPriceLiteralRow(ar.printedVatAt(pct), en.printedVatAt(pct), currency, r.vat), HAlign::Stretch);
    }
}

QString itemCell(const DocSaleLine& line, const AddOnNames& addNames) {
    QString name = line.name;
    if (!line.unitName.isEmpty()) name += QStringLiteral(" (") + line.unitName + QLatin1Char(')');
    // The add-ons follow the name and unit in the same cell, so they take no table row and no
    // amount of their own.
    return name + inlineExtras(resolveExtras(line.extras, addNames));
}

// The rows of one line: the unit price with VAT times the quantity gives the row's total, the
// line before its discount; a discounted line is followed by a row of its discount with VAT, so
// that the two rows together are the line's total and the column adds up to the goods' total.
void addTableRows(QVector<Invoice80Kit::TableLine>& rows, const DocSaleLine& printed, bool note, double lineTotal,
                  const AddOnNames& addNames) {
    SellItem item = printed.asSellItem();
    // A note prints its quantities and discounts without sign; the title already says that the
    // sale is being corrected.
    if (note) {
        item.qty = std::fabs(item.qty);
        item.discount = std::fabs(item.discount);
    }
    SellItem undiscounted = item;
    undiscounted.discount = 0;
    // The line is computed again without its discount only when it has one. Otherwise the given
    // total is used as it is, so a recomputation that rounds differently cannot produce a discount
    // row of a cent.
    const qint64 before = item.discount > 0 ? lineCents(undiscounted).total : money::toCents(lineTotal);
    // The discount is the difference of two amounts in whole cents, not a product rounded by
    // itself: 2300 before and 2070 after give 230, printed as 23.00 and -2.30, which add up to
    // 20.70 exactly.
    const qint64 discount = before - money::toCents(lineTotal);
    // A net price of 10 at 15 % becomes 11.50. printedUnitPrice also receives the quantity and the
    // row total, because the printed price has to agree with them.
    const double unitPrice = item.price * (1 + item.taxPerc() / 100);
    rows.push_back({formatCurrency(money::fromCents(before)), printedUnitPrice(unitPrice, item.qty, before),
                    removeZero(item.qty), itemCell(printed, addNames)});
    // The quantity and unit price cells stay empty, so the row reads as a deduction from the line
    // above and not as an item.
    if (discount != 0) {
        rows.push_back({formatCurrency(money::fromCents(-discount)), QString(), QString(),
                        Invoice80Kit::_getArabicText(k("discount")) + QStringLiteral(" / ") +
                            Invoice80Kit::_getEnglishText(k("discount"))});
    }
}

}  // namespace

QString Invoice80::_orderTypeLabel(const QString& key) {
    return Invoice80Kit::_getArabicText(key) + QStringLiteral(" / ") + Invoice80Kit::_getEnglishText(key);
}

QByteArray Invoice80::buildSellPdf(const QString& currencySvg, const std::optional<QString>& customerPhone,
                                   const DocShop& device, const AddOnNames& addNames, const QByteArray& font,
                                   const std::optional<QByteArray>& logo, bool orderNumbersOn, const QString& qrText,
                                   const DocSale& sale, std::optional<int> orderNo) {
    const Invoice80Kit kit(font);
    RollDocument page = kit.page();
    page.add(kit.shopHeader(device.shopName, device.address, logo), HAlign::Stretch);
    // An empty customer VAT number counts as none: such a sale is simplified.
    const SaleFigures fig = saleFigures(sale);
    if (fig.note) page.add(noteTitle(kit, sale.type));
    else page.add(kit._buildDualTextRow(present(sale.customerTaxNo) ? k("taxInvoice") : k("simpleTaxInvoice"), Qt::black, 14));
    page.add(kit.headRule());
    if (present(device.taxNo)) page.add(kit.shopVatBox(*device.taxNo));
    page.add(kit.infoRow(k("seller"), sale.userName), HAlign::Stretch);
    if (present(sale.waiterName)) page.add(kit.infoRow(k("waiter"), *sale.waiterName), HAlign::Stretch);
    if (present(sale.tableName)) page.add(tableBox(kit, *sale.tableName), HAlign::Stretch);
    // The setting for order numbers governs the order type here; the order number itself is
    // printed further down whenever one is passed.
    if (orderNumbersOn && !sale.orderType.isEmpty())
        page.add(kit.infoRow(k("orderType"), _orderTypeLabel(sale.orderType)), HAlign::Stretch);
    // The cash customer's label is used when no name is set at all; a name that is set but empty
    // is printed as it is.
    page.add(kit.infoRow(k("customer"), sale.customerName.value_or(Invoice80Kit::valueText(k("cashCustomer")))),
             HAlign::Stretch);
    if (present(sale.customerTaxNo)) page.add(kit.infoRow(k("taxNo"), *sale.customerTaxNo), HAlign::Stretch);
    if (present(customerPhone)) page.add(kit.infoRow(k("phone"), *customerPhone), HAlign::Stretch);
    page.add(kit.infoRow(k("invType"), Invoice80Kit::paymentTypeLabel(sale.type)), HAlign::Stretch);
    page.add(kit.infoRow(k("invTime"), documentTime(sale.createdAt)), HAlign::Stretch);
    page.add(kit.sectionRule(), HAlign::Stretch);
    page.add(kit.infoRow(k("invNo"), sale.invoiceNo), HAlign::Stretch);
    if (present(sale.correctedInvoiceNo)) {
        page.add(kit.literalInfoRow(lookupS(u"ar").printedCorrectedInvoice(), lookupS(u"en").printedCorrectedInvoice(),
                                    *sale.correctedInvoiceNo),
                 HAlign::Stretch);
    }
    if (orderNo) page.add(kit.infoRow(k("orderNo"), QString::number(*orderNo)), HAlign::Stretch);

    QVector<Invoice80Kit::TableLine> lines;
    // Items and figures are paired by index, so fig.lines must hold a line for every item, in the
    // same order.
    for (size_t i = 0; i < sale.items.size(); ++i) addTableRows(lines, sale.items[i], fig.note, fig.lines[i].total, addNames);
    page.add(kit.lineTable(lines));

    // The net price and its gap appear only with tax; without it the fees, discount and total
    // follow the table directly.
    if (fig.tax > 0) page.add(spacer(4));
    if (fig.tax > 0)
        page.add(kit._valPriceDualWidget(k("price"), currencySvg, fig.netBeforeDiscount(sale)), HAlign::Stretch);
    // A discount fee lowers the total: it prints with its minus sign.
    for (const DocSaleFee& f : sale.fees)
        page.add(kit._valPriceLiteralRow(f.name, present(f.nameEn) ? *f.nameEn : f.name, currencySvg, fig.feeAmount(f)),
                 HAlign::Stretch);
    if (fig.discount > 0) page.add(kit._valPriceDualWidget(k("discount"), currencySvg, fig.discount), HAlign::Stretch);
    addRateRows(page, kit, currencySvg, fig);
    if (fig.tax > 0) page.add(kit._valPriceDualWidget(k("tax"), currencySvg, fig.tax), HAlign::Stretch);
    if (fig.total > 0) page.add(kit._valPriceDualWidget(k("totalPrice"), currencySvg, fig.total), HAlign::Stretch);

    // A payment in two parts shows how much was paid electronically and how much in cash.
    if (sale.type == QLatin1String("Dual")) page.add(kit.tenderSplit(currencySvg, sale.ePayment, sale.cash), HAlign::Right);
    // What the customer handed over for a cash sale, and the change given back.
    if (sale.type == QLatin1String("Cash") && sale.paid && money::toCents(*sale.paid) > 0) {
        page.add(kit._valPriceDualWidget(k("paid"), currencySvg, *sale.paid), HAlign::Stretch);
        // Subtracting in cents leaves no stray fraction: 50.00 paid for 46.00 is 5000 - 4600 =
        // 400, printed as 4.00. An exact or short payment gives no change row.
        const qint64 change = money::toCents(*sale.paid) - money::toCents(sale.total);
        if (change > 0) page.add(kit._valPriceDualWidget(k("change"), currencySvg, money::fromCents(change)), HAlign::Stretch);
    }
    page.add(kit.contactsBlock(device.contacts));
    page.add(kit.footRule());
    page.add(kit.qrCode(qrText), HAlign::Stretch);
    if (present(device.note)) {
        // The note's text is fitted to the box's width less its side padding of 2.5 pt each and 1
        // pt to spare; a change of width or padding here carries over to the fit.
        BoxStyle s;
        s.width = Invoice80Kit::share(0.85);
        s.padding = QMarginsF(2.5, 2.5, 2.5, 2.5);
        // A bank account number is one long word: the note shrinks rather than break it.
        page.add(box(kit.wordFitText(*device.note, 20, s.width - s.padding.left() - s.padding.right() - 1, Qt::RightToLeft,
                                     HAlign::Right),
                     s));
    }
    return page.render();
}

QString Invoice80::createSell(const QString& currencySvg, const std::optional<QString>& customerPhone,
                              const DocShop& device, const AddOnNames& addNames, const QByteArray& font,
                              const std::optional<QByteArray>& logo, bool orderNumbersOn, const QString& qrText,
                              const DocSale& sale, std::optional<int> orderNo) {
    return writeDocumentFile(QStringLiteral("invoice.pdf"), buildSellPdf(currencySvg, customerPhone, device, addNames, font,
                                                                          logo, orderNumbersOn, qrText, sale, orderNo));
}

}  // namespace korvi
