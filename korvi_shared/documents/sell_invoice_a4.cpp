/*
 * Turns one sale into the bytes of an A4 document. SellInvoiceA4::build computes the sale's
 * figures once, pairs each item with its figure line, and stacks masthead, party details, line
 * table, totals and an optional note into a flowing document that it renders at the end. Wording
 * and direction come from a single Words value handed to every helper, so all blocks agree on
 * language and on which side a line starts. The amounts in the table and the totals come from the
 * same SaleFigures, and money helpers shared by both give them one look.
 */
#include "korvi_shared/documents/sell_invoice_a4.h"

#include "korvi_shared/utils/money.h"

#include "korvi_shared/documents/doc_format.h"
#include "korvi_shared/documents/doc_graphics.h"
#include "korvi_shared/documents/doc_pages.h"
#include "korvi_shared/documents/doc_table.h"
#include "korvi_shared/documents/invoice80_kit.h"
#include "korvi_shared/documents/sale_figures.h"
#include "korvi_shared/l10n/bidi_isolate.h"
#include "korvi_shared/l10n/lookup_s.h"
#include "korvi_shared/utils/number_helpers.h"

#include <algorithm>
#include <cmath>

namespace korvi {
using namespace doc;

// Text is drawn in ink, secondary text in muted; band fills the table's header row and rule
// colours the thin lines between its rows.
const QColor SellInvoiceA4::ink(0x1A, 0x1A, 0x1A);
const QColor SellInvoiceA4::muted(0x5A, 0x5A, 0x5A);
const QColor SellInvoiceA4::band(0xEF, 0xEF, 0xEF);
const QColor SellInvoiceA4::rule(0xD0, 0xD0, 0xD0);

namespace {

// An empty string counts as absent, so a field stored as "" prints no label and does not turn a
// simplified title into a full one.
bool present(const std::optional<QString>& v) { return v && !v->isEmpty(); }

// The invoice's words and direction: Arabic from right to left in an Arabic interface (and
// without one), English from left to right in any other.
struct Words {
    bool rtl = true;
    S s = lookupS(u"ar");

    // The direction and the strings are set from the same flag, so an English layout never carries
    // Arabic labels or the reverse.
    static Words ofInterface() {
        Words w;
        w.rtl = Invoice80Kit::interfaceArabic();
        w.s = lookupS(w.rtl ? u"ar" : u"en");
        return w;
    }
    Qt::LayoutDirection dir() const { return rtl ? Qt::RightToLeft : Qt::LeftToRight; }
    // The reading side and the far side of a line.
    HAlign start() const { return rtl ? HAlign::Right : HAlign::Left; }
    HAlign end() const { return rtl ? HAlign::Left : HAlign::Right; }
    QString labelled(const QString& label) const { return label + (rtl ? QStringLiteral(" : ") : QStringLiteral(": ")); }
};

// The direction defaults to right to left, so a caller showing figures, Latin text or text of
// unknown script has to pass its own.
BlockPtr line(const DocFont& font, const QString& t, double size, const QColor& color, HAlign align,
              Qt::LayoutDirection direction = Qt::RightToLeft, int maxLines = 0) {
    TextStyle s;
    s.size = size;
    s.color = color;
    s.align = align;
    s.direction = direction;
    s.maxLines = maxLines;
    return text(font, t, s);
}

}  // namespace

// Derives a line from the item alone, with every amount after discount. With price 10, discount 1,
// tax 1.35 a unit and quantity 2, the unit price is 10.35, the net 18 and the VAT 2.70.
SellInvoiceLine SellInvoiceLine::of(const DocSaleLine& l, const AddOnNames& itemNames) {
    SellInvoiceLine p;
    p.name = l.name;
    p.extras = resolveExtras(l.extras, itemNames);
    p.unitName = l.unitName;
    p.qty = l.qty;
    // Price, discount and tax are per unit here; the quantity enters only in the net and VAT
    // amounts below.
    p.unitPrice = l.price - l.discount + l.taxAfterDisc();
    p.net = (l.price - l.discount) * l.qty;
    p.vatRate = l.taxPerc();
    p.vatAmount = l.taxAfterDisc() * l.qty;
    p.total = l.totalPrice();
    return p;
}

SellInvoiceLine SellInvoiceLine::printed(const DocSaleLine& l, const AddOnNames& itemNames, const PrintedLine& figures,
                                         bool note) {
    // Works on a copy, so the sale keeps its signed quantity and discount.
    DocSaleLine shown = l;
    // The signs are dropped before the amounts are derived, because the unit price subtracts the
    // discount: price 10 with discount -1 would give 11 before tax, while discount 1 gives 9.
    if (note) {
        shown.qty = std::fabs(l.qty);
        shown.discount = std::fabs(l.discount);
    }
    SellInvoiceLine p = of(shown, itemNames);
    // Only net, VAT and total are replaced by the sale's figures, so the printed lines match the
    // totals below them; the unit price and the rate stay as derived from the item.
    p.net = figures.net;
    p.vatAmount = figures.vat;
    p.total = figures.total;
    return p;
}

namespace {
// Takes the strings as a parameter so that one invoice can be titled in two languages. A missing
// or empty customer tax number selects the simplified wording, "Return" shares the credit note's
// title, and a type not named here is titled as a tax invoice.
QString titleIn(const S& s, const std::optional<QString>& customerTaxNo, const QString& type) {
    const bool simplified = !present(customerTaxNo);
    if (type == QLatin1String("CreditNote") || type == QLatin1String("Return"))
        return simplified ? s.a4SimplifiedCreditNote() : s.a4CreditNote();
    if (type == QLatin1String("DebitNote")) return simplified ? s.a4SimplifiedDebitNote() : s.a4DebitNote();
    return simplified ? s.a4SimplifiedTaxInvoice() : s.a4TaxInvoice();
}
}  // namespace

// Follows the interface language at the moment of the call, in the same way as build does for its
// own title.
QString sellInvoiceTitle(const std::optional<QString>& customerTaxNo, const QString& type) {
    return titleIn(Words::ofInterface().s, customerTaxNo, type);
}

// Adds no percent sign; the rate cell and the single-rate VAT label append it themselves.
QString SellInvoiceA4::_pct(double rate) { return wholeOrTwoDecimals(rate); }

QString SellInvoiceA4::_money(double amount) { return formatCurrency(amount); }

// Figures are set left to right whatever the interface, so digits, separators and a minus sign
// keep their order inside an Arabic page. The riyal sign is drawn as a picture scaled to 0.95 of
// the text size, so it needs no character in the font.
BlockPtr SellInvoiceA4::money(const DocFont& font, double amount, bool bold, bool glyph, double size) {
    // One face serves every style, so bold asks for nothing more than the face itself.
    Q_UNUSED(bold);
    BlockPtr figure = line(font, _money(amount), size, ink, HAlign::Center, Qt::LeftToRight);
    if (!glyph) return figure;
    auto row = std::make_shared<RowBlock>(Qt::LeftToRight, 4, VAlign::Center);
    row->natural(figure).natural(std::make_shared<SvgBlock>(riyalSvg(ink), 0.95 * size, 0.95 * size));
    return row;
}

BlockPtr SellInvoiceA4::_label(const DocFont& font, const QString& t, const QColor& color, double size) {
    return line(font, t, size, color, HAlign::Center);
}

namespace {

// Three columns in reading order: logo or shop name, company details, then title and QR code.
BlockPtr masthead(const DocFont& font, const Words& w, const DocShop& device, const std::optional<QByteArray>& logo,
                  const QString& title, const std::optional<QString>& authorityTitle, const QString& qrText) {
    // The shop name stands in only when there is no logo, held to two lines so that it fits the
    // narrow column.
    BlockPtr brand = logo ? BlockPtr(std::make_shared<ImageBlock>(*logo, 110, 54))
                          : line(font, device.shopName, 13, SellInvoiceA4::ink, w.start(), Qt::LayoutDirectionAuto, 2);

    auto middle = std::make_shared<ColumnBlock>();
    middle->add(line(font, device.companyName, 19, SellInvoiceA4::ink, HAlign::Center, Qt::LayoutDirectionAuto, 2),
                HAlign::Stretch);
    middle->space(6);
    const auto label = [&](const QString& t) {
        return line(font, t, 12, SellInvoiceA4::muted, HAlign::Center, w.dir());
    };
    // Each detail is skipped when absent, leaving no bare label behind.
    if (present(device.taxNo)) middle->add(label(w.labelled(w.s.a4VatNo()) + *device.taxNo), HAlign::Center);
    if (present(device.regNo)) middle->add(label(w.labelled(w.s.a4CrNo()) + *device.regNo), HAlign::Center);
    if (present(device.address))
        middle->add(line(font, *device.address, 12, SellInvoiceA4::muted, HAlign::Center, Qt::LayoutDirectionAuto), HAlign::Center);

    auto side = std::make_shared<ColumnBlock>();
    // The title stays one line: it shrinks to the box rather than break between its words.
    side->add(fit(line(font, title, 17, SellInvoiceA4::ink, w.end(), w.dir()), w.end()), w.end());
    // The authority's Arabic title under the English one.
    if (authorityTitle)
        side->add(fit(line(font, *authorityTitle, 13, SellInvoiceA4::muted, w.end(), Qt::RightToLeft), w.end()), w.end(), 2);
    side->space(8);
    // The QR code's 90 must stay within the 110 given to the side column.
    side->add(std::make_shared<QrBlock>(qrText, 90, SellInvoiceA4::ink), w.end());

    auto row = std::make_shared<RowBlock>(w.dir(), 0, VAlign::Top);
    // Both outer columns have the same fixed width, which keeps the company details centred on the
    // page; changing one means changing the other.
    row->fixed(brand, 110).flex(middle).fixed(side, 110);
    return row;
}

// The value runs left to right even in Arabic, so invoice numbers and dates mixing digits with
// dashes or letters are not reordered.
BlockPtr pair(const DocFont& font, const Words& w, const QString& label, const QString& value) {
    auto row = std::make_shared<RowBlock>(w.dir(), 10);
    row->natural(line(font, label, 10.5, SellInvoiceA4::ink, w.start(), w.dir()))
        .natural(line(font, value, 10.5, SellInvoiceA4::ink, w.end(), Qt::LeftToRight));
    return row;
}

BlockPtr partyRow(const DocFont& font, const Words& w, const DocSale& sale) {
    auto customer = std::make_shared<ColumnBlock>();
    const auto add = [&](const QString& label, const std::optional<QString>& value) {
        // Checked before the gap is chosen: the first detail actually added gets no space above
        // it, whichever one that is, and later ones get 3.
        if (!present(value)) return;
        // Isolated, a name in the other script keeps its full stop at its end inside the line.
        customer->add(line(font, w.labelled(label) + isolateRun(*value), 10.5, SellInvoiceA4::ink, w.start(), w.dir()),
                      HAlign::Stretch, customer->isEmpty() ? 0 : 3);
    };
    add(w.s.a4Customer(), sale.customerName);
    add(w.s.a4VatNo(), sale.customerTaxNo);
    add(w.s.a4Address(), sale.address);

    auto number = std::make_shared<ColumnBlock>();
    number->add(pair(font, w, w.s.a4Number(), sale.invoiceNo), w.end());
    number->add(pair(font, w, w.s.a4Date(), documentTime(sale.createdAt)), w.end(), 3);
    if (present(sale.correctedInvoiceNo))
        number->add(pair(font, w, w.s.printedCorrectedInvoice(), *sale.correctedInvoiceNo), w.end(), 3);

    auto row = std::make_shared<RowBlock>(w.dir(), 12, VAlign::Top);
    // The number block takes its natural width and the customer the rest, so a long name or
    // address wraps without squeezing the invoice number.
    row->flex(customer).natural(number);
    return row;
}

std::shared_ptr<TableBlock> lineTable(const DocFont& font, const Words& w, const std::vector<SellInvoiceLine>& lines) {
    // Every column is as wide as its widest cell, figures and quantities whole; the names take
    // what is left and wrap between their words. Room to spare goes to the columns by their shares.
    TableStyle style;
    style.widest = true;
    style.fillWidth = true;
    style.fillByShare = true;
    style.cellPadding = QMarginsF(3, 5, 3, 5);
    style.headerBackground = SellInvoiceA4::band;
    style.rowRuleWidth = 0.5;
    style.rowRuleColor = SellInvoiceA4::rule;
    style.repeatHeader = true;
    // The columns run from the total to the item name, the name at the reading side.
    QVector<TableColumn> columns{{1.4}, {1.2}, {0.9}, {1.5}, {1.2}, {0.9}, {2.0}};
    // Cells are written in the Arabic order, total at the left and item name at the right, and
    // reversed for English. The column shares, the header and every row must list the same seven
    // columns in the same order, since all three go through this one reversal.
    const auto inOrder = [&](TableBlock::Row row) {
        if (!w.rtl) std::reverse(row.begin(), row.end());
        return row;
    };
    // The shares are reversed along with the cells; otherwise the item name's 2.0 would go to the
    // total's column in English.
    if (!w.rtl) std::reverse(columns.begin(), columns.end());
    auto table = std::make_shared<TableBlock>(columns, style);
    TableBlock::Row header;
    for (const QString& h : {w.s.a4LineTotal(), w.s.a4LineVat(), w.s.a4LineVatRate(), w.s.a4LineNet(), w.s.a4LinePrice(),
                             w.s.a4LineQty(), w.s.a4LineItem()})
        header << line(font, h, 11, SellInvoiceA4::ink, HAlign::Center, w.dir());
    table->setHeader(inOrder(header));
    // Table amounts carry no riyal sign; only the totals show it.
    const auto amount = [&](double v) { return SellInvoiceA4::money(font, v, false, false, 10); };
    for (const SellInvoiceLine& l : lines) {
        // The unit follows the figure in its own script's reading order: "1.235 kg", "٢ حبة".
        auto qty = std::make_shared<RowBlock>(l.unitName.isRightToLeft() || l.unitName.isEmpty() ? Qt::RightToLeft : Qt::LeftToRight, 3);
        qty->natural(line(font, quantityText(l.qty), 12, SellInvoiceA4::ink, HAlign::Center, Qt::LeftToRight));
        if (!l.unitName.isEmpty())
            qty->natural(line(font, l.unitName, 12, SellInvoiceA4::ink, HAlign::Center, Qt::LayoutDirectionAuto));
        // The quantity and its unit form one row of natural width, and this column centres the
        // pair together in the cell.
        auto qtyCell = std::make_shared<ColumnBlock>();
        qtyCell->add(qty, HAlign::Center);
        QString name = l.name;
        // Extras share the name's cell, so an item always takes exactly one table row.
        if (!l.extras.isEmpty()) name += QStringLiteral("  + ") + l.extras.join(QStringLiteral("، "));
        table->addRow(inOrder({amount(l.total), amount(l.vatAmount),
                       line(font, SellInvoiceA4::_pct(l.vatRate) + QLatin1Char('%'), 12, SellInvoiceA4::ink, HAlign::Center,
                            Qt::LeftToRight),
                       amount(l.net),
                       line(font, printedUnitPrice(l.unitPrice, l.qty, money::toCents(l.total)), 10, SellInvoiceA4::ink,
                            HAlign::Center, Qt::LeftToRight),
                       qtyCell,
                       line(font, name, 12, SellInvoiceA4::ink, HAlign::Center, Qt::LayoutDirectionAuto)}));
    }
    return table;
}

// Works from amounts already settled in fig; the only figures computed here are the paid, change
// and due amounts.
BlockPtr totalsStack(const DocFont& font, const Words& w, const DocShop& device, const DocSale& sale, const SaleFigures& fig) {
    auto stack = std::make_shared<ColumnBlock>();
    // The empty flexible spacer pushes the label to the reading side and the amount to the far
    // side, so amounts line up from row to row.
    const auto row = [&](const QString& label, double amount, double size = 11) {
        auto r = std::make_shared<RowBlock>(w.dir(), 0);
        r->natural(line(font, label, size, SellInvoiceA4::ink, w.start(), w.dir()))
            .flex(spacer(0))
            .natural(SellInvoiceA4::money(font, amount, size > 11, true, size));
        BoxStyle s;
        s.padding = QMarginsF(0, 4, 0, 4);
        stack->add(box(r, s), HAlign::Stretch);
    };
    const auto inkRule = [&] { stack->add(doc::rule(6, 0.8, SellInvoiceA4::ink), HAlign::Stretch); };

    row(w.s.a4NetBeforeVat(), fig.netBeforeDiscount(sale));
    // A zero discount prints no row.
    if (fig.discount > 0) row(w.s.a4Discount(), fig.discount);
    // A discount fee lowers the total: it prints with its minus sign.
    for (const DocSaleFee& f : sale.fees) row(!w.rtl && present(f.nameEn) ? *f.nameEn : f.name, fig.feeAmount(f));
    // With several rates each one gets a taxable row and a VAT row, so a sale at 15% and 0% prints
    // four rows before the overall VAT.
    if (fig.rates.size() > 1) {
        for (const PrintedRate& r : fig.rates) {
            row(w.s.printedTaxableAt(SellInvoiceA4::_pct(r.percent)), r.taxable);
            row(w.s.printedVatAt(SellInvoiceA4::_pct(r.percent)), r.vat);
        }
    }
    // The rate the lines carry; the device's only when nothing carries one.
    const double rate = fig.rates.size() == 1 ? fig.rates.front().percent : device.taxPerc;
    // With several rates no single percentage describes the overall VAT, so its label goes without
    // one.
    if (fig.rates.size() > 1) row(w.s.a4Vat(), fig.tax);
    else row(w.s.a4Vat() + QStringLiteral(" (") + SellInvoiceA4::_pct(rate) + QStringLiteral("%)"), fig.tax);
    inkRule();
    row(w.s.a4Total(), fig.total, 13);
    inkRule();
    // A sale without a stored paid amount was settled by its tenders, unless it is on credit.
    double paid = sale.paid ? *sale.paid : (sale.type == QLatin1String("Delayed") ? 0.0 : sale.cash + sale.ePayment);
    // A refund stored as -50 prints as 50 paid, and the change and due amounts below are worked
    // out from that positive value.
    if (fig.note) paid = std::fabs(paid);
    // Half a cent is the threshold, so leftovers of floating-point arithmetic do not print as a
    // row of zero.
    if (std::fabs(paid) > 0.005) row(w.s.a4Paid(), paid);
    // Cash handed over beyond the total is change given back, not an amount still due.
    const qint64 change = sale.type == QLatin1String("Cash") ? money::toCents(paid) - money::toCents(fig.total) : 0;
    // Compared in whole cents: 100 paid in cash on a total of 95 gives 10000 - 9500 = 500, printed
    // as 5 change, and the due row is then skipped. Other sale types leave change at 0 and go on
    // to the due test.
    if (change > 0) row(w.s.a4Change(), money::fromCents(change));
    else if (std::fabs(fig.total - paid) > 0.005) row(w.s.a4Due(), fig.total - paid);
    BoxStyle s;
    // The fixed width gives the spacers in the rows room to spread label and amount apart.
    s.width = 250;
    return box(stack, s);
}

BlockPtr paymentDetails(const DocFont& font, const Words& w, const QString& note) {
    auto col = std::make_shared<ColumnBlock>();
    col->add(line(font, w.s.a4PaymentDetails(), 12, SellInvoiceA4::ink, w.start(), w.dir()), HAlign::Stretch);
    TextStyle s;
    s.size = 10.5;
    s.color = SellInvoiceA4::muted;
    s.align = w.start();
    // The note is the shop's own text and may be in either script, so its direction follows its
    // content while its alignment follows the interface.
    s.direction = Qt::LayoutDirectionAuto;
    s.lineGap = 3;
    col->add(text(font, note, s), HAlign::Stretch, 4);
    return col;
}

}  // namespace

// The figures must come first, since every line and the totals are built from them.
QByteArray SellInvoiceA4::build(const DocShop& device, const AddOnNames& itemNames, const std::optional<QByteArray>& logo,
                                const QMarginsF& margins, const QString& qrText, const DocSale& sale, const DocFont& font) {
    const SaleFigures fig = saleFigures(sale);
    std::vector<SellInvoiceLine> lines;
    // Items and figure lines are matched by position, so saleFigures has to give one line for each
    // item, in the same order.
    for (size_t i = 0; i < sale.items.size(); ++i)
        lines.push_back(SellInvoiceLine::printed(sale.items[i], itemNames, fig.lines[i], fig.note));
    const Words w = Words::ofInterface();
    const QString title = titleIn(w.s, sale.customerTaxNo, sale.type);
    // An Arabic invoice already bears the Arabic title; in any other interface it is added as a
    // second title, chosen by the same rules from the Arabic strings.
    const std::optional<QString> authorityTitle =
        w.rtl ? std::nullopt : std::optional(titleIn(lookupS(u"ar"), sale.customerTaxNo, sale.type));
    // Trimming makes a note of only spaces count as empty, so no payment heading appears above
    // nothing.
    const QString note = device.note.value_or(QString()).trimmed();

    FlowDocument doc(QPageSize(QPageSize::A4), margins);
    const QString running = title + QStringLiteral(" — ") + sale.invoiceNo;
    doc.setHeader([font, running, w](int page, int) -> BlockPtr {
        // The first page opens with the masthead, so the running title and invoice number start on
        // page two, where they tie a loose sheet to its invoice.
        if (page < 2) return nullptr;
        auto col = std::make_shared<ColumnBlock>();
        col->add(line(font, running, 9, muted, w.start(), w.dir()), HAlign::Stretch);
        col->space(8);
        return col;
    });
    // Blocks flow in the order they are added, and the number after each is the space above it.
    doc.add(masthead(font, w, device, logo, title, authorityTitle, qrText));
    doc.add(partyRow(font, w, sale), 18);
    doc.add(lineTable(font, w, lines), 14);
    doc.add(totalsStack(font, w, device, sale, fig), 12, w.end());
    if (!note.isEmpty()) doc.add(paymentDetails(font, w, note), 24);
    return doc.render();
}

}  // namespace korvi
