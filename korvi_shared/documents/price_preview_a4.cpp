// The A4 price quotation: the masthead, the title and the table header on every page, the lines
// flowing over as many pages as their heights take, and the notes and totals once, at the foot of
// the last page (never over a line).
#include "korvi_shared/documents/doc_format.h"
#include "korvi_shared/documents/doc_graphics.h"
#include "korvi_shared/documents/doc_pages.h"
#include "korvi_shared/documents/doc_table.h"
#include "korvi_shared/documents/invoice80.h"
#include "korvi_shared/documents/invoice_a4.h"
#include "korvi_shared/utils/number_helpers.h"

namespace korvi {
using namespace doc;

namespace {

constexpr double kPageWidth = 595.28;
const QColor kPanel(0xF2, 0xF2, 0xF2);
const QColor kFrame(0xBD, 0xBD, 0xBD);
const QColor kGrey(0x75, 0x75, 0x75);
const QColor kRed(0xD3, 0x2F, 0x2F);

BlockPtr txt(const DocFont& font, const QString& t, double size, HAlign align = HAlign::Right,
             Qt::LayoutDirection direction = Qt::RightToLeft, const QColor& color = Qt::black, int maxLines = 0) {
    TextStyle s;
    s.size = size;
    s.align = align;
    s.direction = direction;
    s.color = color;
    s.maxLines = maxLines;
    return text(font, t, s);
}

bool filled(const std::optional<QString>& v) { return v && !v->isEmpty(); }

BlockPtr thinRule() { return rule(5, 0.5, kFrame); }

// An Arabic text at the right and, when there is one, its English counterpart sharing the width at the left.
BlockPtr bilingualRow(const DocFont& font, const QString& arabic, double arabicSize, const std::optional<QString>& english) {
    auto row = std::make_shared<RowBlock>(Qt::RightToLeft, 8, VAlign::Top);
    row->flex(txt(font, arabic, arabicSize, HAlign::Right, Qt::RightToLeft, Qt::black, 2));
    if (filled(english)) row->flex(txt(font, *english, 14, HAlign::Left, Qt::LeftToRight, Qt::black, 2));
    return row;
}

// Arabic short name at the right end, the number in the middle, the Latin short name at the left end.
BlockPtr registrationGroup(const DocFont& font, const QString& arabic, const QString& number, const QString& latin) {
    return std::make_shared<SpreadRowBlock>(txt(font, latin, 14, HAlign::Left, Qt::LeftToRight),
                                            txt(font, number, 14, HAlign::Center, Qt::LayoutDirectionAuto),
                                            txt(font, arabic, 14));
}

// "Arabic / English" label at the right end, value at the left end.
BlockPtr labelled(const DocFont& font, const QString& arabic, const QString& english, const QString& value) {
    return std::make_shared<SpreadRowBlock>(txt(font, value, 14, HAlign::Left, Qt::LayoutDirectionAuto), spacer(0),
                                            txt(font, arabic + QStringLiteral(" / ") + english, 14));
}

BlockPtr halves(BlockPtr right, BlockPtr left) {
    auto row = std::make_shared<RowBlock>(Qt::RightToLeft, 20, VAlign::Top);
    row->flex(std::move(right));
    if (left) row->flex(std::move(left));
    return row;
}

BlockPtr shopBlock(const DocFont& font, const Device& device, const PricePreview& preview) {
    auto col = std::make_shared<ColumnBlock>();
    col->add(bilingualRow(font, device.shopName, 20, device.shopNameEn), HAlign::Stretch);
    col->add(thinRule(), HAlign::Stretch);
    if (filled(device.address)) col->add(bilingualRow(font, *device.address, 14, device.addressEn), HAlign::Stretch);
    if (!device.contacts.isEmpty())
        col->add(txt(font, device.contacts.join(QStringLiteral(" • ")), 14, HAlign::Center, Qt::RightToLeft, Qt::black, 1),
                 HAlign::Stretch);
    if (device.taxNo || device.regNo) {
        auto groups = std::make_shared<RowBlock>(Qt::RightToLeft, 20, VAlign::Center);
        if (device.taxNo) groups->flex(registrationGroup(font, QStringLiteral("ض.ق"), *device.taxNo, QStringLiteral("VAT")));
        if (device.regNo) groups->flex(registrationGroup(font, QStringLiteral("س.ت"), *device.regNo, QStringLiteral("CR")));
        col->add(groups, HAlign::Stretch, 2);
    }
    col->add(thinRule(), HAlign::Stretch);
    col->add(halves(labelled(font, QStringLiteral("رقم العرض"), QStringLiteral("Preview No"), preview.previewNo),
                    labelled(font, QStringLiteral("التاريخ"), QStringLiteral("Date"), documentTime(preview.createdAt))),
             HAlign::Stretch);
    BlockPtr customer;
    if (preview.customerName)
        customer = labelled(font, QStringLiteral("العميل"), QStringLiteral("Customer"), *preview.customerName);
    col->add(halves(labelled(font, QStringLiteral("البائع"), QStringLiteral("Seller"), preview.userName), customer),
             HAlign::Stretch, 3);
    return col;
}

BlockPtr masthead(const DocFont& font, const Device& device, const std::optional<QByteArray>& logo,
                  const PricePreview& preview) {
    auto row = std::make_shared<RowBlock>(Qt::RightToLeft, 12, VAlign::Top);
    row->flex(shopBlock(font, device, preview));
    if (logo) {
        BoxStyle frame;
        frame.background = Qt::white;
        frame.borderWidth = 0.5;
        frame.borderColor = kFrame;
        frame.childAlign = HAlign::Center;
        row->fixed(box(std::make_shared<ImageBlock>(*logo, 99, 99), frame), 100);
    }
    BoxStyle panel;
    panel.background = kPanel;
    panel.borderWidth = 0.5;
    panel.borderColor = kFrame;
    panel.padding = QMarginsF(8, 6, 8, 6);
    return box(row, panel);
}

BlockPtr titleBox(const DocFont& font) {
    auto col = std::make_shared<ColumnBlock>();
    col->add(txt(font, QStringLiteral("عرض سعر / PRICE PREVIEW"), 16, HAlign::Center), HAlign::Stretch);
    col->add(txt(font, QStringLiteral("ليست فاتورة ضريبية / NOT A TAX INVOICE"), 10, HAlign::Center, Qt::RightToLeft, kGrey),
             HAlign::Stretch, 2);
    BoxStyle s;
    s.borderWidth = 1;
    s.padding = QMarginsF(6, 4, 6, 4);
    s.margin = QMarginsF(0, 6, 0, 6);
    return box(col, s);
}

// The five cells from the right at their fixed widths, the free space shared equally between them.
BlockPtr lineRow(const QVector<BlockPtr>& cells) {
    static const double widths[] = {0.05, 0.35, 0.12, 0.15, 0.15};
    auto row = std::make_shared<RowBlock>(Qt::RightToLeft, 0, VAlign::Center);
    for (int i = 0; i < cells.size(); ++i) {
        if (i > 0) row->flex(spacer(0));
        row->fixed(cells[i], kPageWidth * widths[i]);
    }
    return row;
}

BlockPtr tableHeader(const DocFont& font) {
    QVector<BlockPtr> cells;
    for (const char* h : {"#", "الصنف / Item", "الكمية / Qty", "السعر / Price", "الإجمالي / Total"})
        cells << txt(font, QString::fromUtf8(h), 12, HAlign::Center);
    BoxStyle s;
    s.background = kPanel;
    s.borderWidth = 0.5;
    s.borderColor = kFrame;
    s.padding = QMarginsF(4, 5, 4, 5);
    return box(lineRow(cells), s);
}

BlockPtr lineRowBlock(const DocFont& font, const PricePreviewItem& line, int number, bool shaded) {
    const QVector<BlockPtr> cells = {
        txt(font, QString::number(number), 12, HAlign::Center, Qt::LeftToRight),
        txt(font, pricePreviewItemName(line), 12, HAlign::Right, Qt::RightToLeft, Qt::black, 2),
        txt(font, decimalWithPoint(line.qty), 12, HAlign::Center, Qt::LeftToRight),
        txt(font, formatCurrency(line.price), 12, HAlign::Center, Qt::LeftToRight),
        txt(font, formatCurrency(line.price * line.qty), 12, HAlign::Center, Qt::LeftToRight)};
    BoxStyle s;
    s.background = shaded ? kPanel : QColor(Qt::white);
    s.padding = QMarginsF(4, 1, 4, 1);
    return box(lineRow(cells), s);
}

BlockPtr framed(BlockPtr child, double top = 0) {
    BoxStyle s;
    s.borderWidth = 1;
    s.padding = QMarginsF(8, 6, 8, 6);
    s.margin = QMarginsF(0, top, 0, 0);
    return box(std::move(child), s);
}

BlockPtr noteColumn(const DocFont& font, const PricePreview& preview) {
    auto validity = std::make_shared<ColumnBlock>();
    validity->add(txt(font, QStringLiteral("صالح لمدة ٣٠ يوماً من تاريخ الإصدار"), 12, HAlign::Center), HAlign::Stretch);
    validity->add(txt(font, QStringLiteral("Valid for 30 days from date of issue"), 10, HAlign::Center, Qt::LeftToRight, kGrey),
                  HAlign::Stretch, 2);
    auto col = std::make_shared<ColumnBlock>();
    col->add(framed(validity), HAlign::Stretch);
    if (filled(preview.notes)) {
        auto notes = std::make_shared<ColumnBlock>();
        notes->add(txt(font, QStringLiteral("ملاحظات / Notes:"), 10), HAlign::Stretch);
        notes->add(txt(font, *preview.notes, 12), HAlign::Stretch, 2);
        col->add(framed(notes, 6), HAlign::Stretch);
    }
    return col;
}

std::shared_ptr<TableBlock> totalsTable(const QColor& background) {
    TableStyle style;
    style.cellPadding = QMarginsF(4, 3, 4, 3);
    style.rowFrameWidth = 0.5;
    style.rowFrameColor = kFrame;
    style.verticalRules = {1};
    style.stripeBackground = background;
    return std::make_shared<TableBlock>(QVector<TableColumn>{{1}, {1.7}}, style);
}

// Amount at the left, label at the right on grey; the total row under a heavier rule.
BlockPtr totalsBlock(const DocFont& font, const PricePreview& preview) {
    const auto labelCell = [&](const QString& label, double size) {
        BoxStyle s;
        s.background = kPanel;
        s.padding = QMarginsF(4, 2, 4, 2);
        TextStyle one;
        one.size = size;
        one.align = HAlign::Right;
        one.minSize = 6;  // one line, shrunk to the cell
        return box(text(font, label, one), s);
    };
    auto rows = totalsTable(Qt::transparent);
    const auto add = [&](const QString& label, double amount, const QColor& color = Qt::black) {
        rows->addRow({txt(font, formatCurrency(amount), 12, HAlign::Center, Qt::LeftToRight, color), labelCell(label, 10)});
    };
    if (preview.tax > 0)
        add(QStringLiteral("الإجمالي قبل الضريبة / Subtotal"), preview.total + preview.discount - preview.tax);
    if (preview.discount > 0) add(QStringLiteral("الخصم / Discount"), preview.discount, kRed);
    if (preview.tax > 0) add(QStringLiteral("ضريبة القيمة المضافة / VAT"), preview.tax);
    auto total = totalsTable(kPanel);
    total->addRow({txt(font, formatCurrency(preview.total), 14, HAlign::Center, Qt::LeftToRight),
                   labelCell(QStringLiteral("الإجمالي / Total"), 12)});
    auto col = std::make_shared<ColumnBlock>();
    col->add(rows, HAlign::Stretch);
    col->add(rule(1.5, 1.5, Qt::black), HAlign::Stretch);
    col->add(total, HAlign::Stretch);
    return col;
}

BlockPtr closing(const DocFont& font, const PricePreview& preview) {
    auto row = std::make_shared<RowBlock>(Qt::RightToLeft, 20, VAlign::Top);
    row->flex(noteColumn(font, preview), 5).flex(totalsBlock(font, preview), 4);
    BoxStyle s;
    s.margin = QMarginsF(0, 6, 0, 0);
    return box(row, s);
}

BlockPtr contactsLine(const DocFont& font, const Device& device) {
    if (device.contacts.isEmpty()) return nullptr;
    auto col = std::make_shared<ColumnBlock>();
    col->add(txt(font, device.contacts.join(QStringLiteral(" • ")), 12, HAlign::Center), HAlign::Stretch, 8);
    return col;
}

}  // namespace

QByteArray InvoiceA4::buildPricePreviewPdf(const Device& device, const QByteArray& fontBytes,
                                           const std::optional<QByteArray>& logo, const PricePreview& preview) {
    const DocFont font = DocFont::fromBytes(fontBytes);
    // A column 20 pt narrower than the page, inset 15 pt on the left and 45 pt on the right.
    FlowDocument doc(QPageSize(QPageSize::A4), QMarginsF(10 + 15, 8, 10 + 45, 8));
    auto head = std::make_shared<ColumnBlock>();
    head->add(masthead(font, device, logo, preview), HAlign::Stretch);
    head->add(titleBox(font), HAlign::Stretch);
    head->add(tableHeader(font), HAlign::Stretch);
    doc.setHeader([head](int, int) { return head; });
    if (const BlockPtr contacts = contactsLine(font, device)) doc.setFooter([contacts](int, int) { return contacts; });
    doc.setClosing(closing(font, preview));
    for (size_t i = 0; i < preview.items.size(); ++i)
        doc.add(lineRowBlock(font, preview.items[i], int(i) + 1, i % 2 == 1));
    return doc.render();
}

QString InvoiceA4::createPricePreview(const Device& device, const QByteArray& font, const std::optional<QByteArray>& logo,
                                      const PricePreview& preview) {
    return writeDocumentFile(QStringLiteral("price_preview.pdf"), buildPricePreviewPdf(device, font, logo, preview));
}

}  // namespace korvi
