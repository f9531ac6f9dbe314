// The A4 purchase invoice: a header and a footer on every page, the items flowing between them.
#include "korvi_shared/documents/doc_format.h"
#include "korvi_shared/documents/doc_graphics.h"
#include "korvi_shared/documents/doc_pages.h"
#include "korvi_shared/documents/doc_table.h"
#include "korvi_shared/documents/invoice80_kit.h"
#include "korvi_shared/documents/invoice_a4.h"
#include "korvi_shared/documents/purchase_print.h"
#include "korvi_shared/utils/number_helpers.h"

#include <QPainter>

namespace korvi {
using namespace doc;

namespace {

constexpr double kSize = 14;

BlockPtr label(const DocFont& font, const QString& t, HAlign align = HAlign::Right,
               Qt::LayoutDirection direction = Qt::RightToLeft) {
    TextStyle s;
    s.size = kSize;
    s.align = align;
    s.direction = direction;
    return text(font, t, s);
}

struct Half {
    QString english, value, arabic;
};

// From the right: the English label, the value, the Arabic label.
BlockPtr half(const DocFont& font, const std::optional<Half>& h) {
    if (!h) return spacer(0);
    return std::make_shared<SpreadRowBlock>(label(font, h->arabic), label(font, h->value, HAlign::Center, Qt::LayoutDirectionAuto),
                                            label(font, h->english, HAlign::Left, Qt::LeftToRight));
}

BlockPtr halvesLine(const DocFont& font, const std::optional<Half>& right, const std::optional<Half>& left) {
    return barredHalves(half(font, right), half(font, left));
}

BlockPtr framedBox(BlockPtr child) {
    BoxStyle s;
    s.borderWidth = 0.5;
    s.radius = 2;
    s.padding = QMarginsF(5, 5, 5, 5);
    return box(std::move(child), s);
}

// The purchase's type as a value between the two labels, in the interface's language.
QString paymentLabel(const QString& type) {
    if (!Invoice80Kit::interfaceArabic()) {
        if (type == QLatin1String("E-Payment")) return Invoice80Kit::_getEnglishText(QStringLiteral("ePayment"));
        if (type == QLatin1String("Dual")) return Invoice80Kit::_getEnglishText(QStringLiteral("dual"));
        if (type == QLatin1String("Delayed")) return Invoice80Kit::_getEnglishText(QStringLiteral("delayed"));
        if (type == QLatin1String("Return")) return Invoice80Kit::_getEnglishText(QStringLiteral("invReturn"));
        return Invoice80Kit::_getEnglishText(QStringLiteral("cash"));
    }
    if (type == QLatin1String("Return")) return QStringLiteral("إرجاع");
    if (type == QLatin1String("E-Payment")) return QStringLiteral("شبكة");
    if (type == QLatin1String("Dual")) return QStringLiteral("مزدوج");
    if (type == QLatin1String("Delayed")) return QStringLiteral("آجل");
    return QStringLiteral("نقدي");
}

// The part after the last "-", or the whole number.
QString shortInvoiceNo(const QString& invoiceNo) { return invoiceNo.mid(invoiceNo.lastIndexOf(QLatin1Char('-')) + 1); }

BlockPtr shopGroup(const DocFont& font, const Device& device, const std::optional<QByteArray>& logo) {
    auto names = std::make_shared<ColumnBlock>();
    names->add(label(font, device.shopName, HAlign::Center), HAlign::Center);
    names->add(label(font, device.address.value_or(QString()), HAlign::Center), HAlign::Center);
    auto row = std::make_shared<RowBlock>(Qt::RightToLeft, 10, VAlign::Center);
    row->natural(names);
    if (logo) {
        BoxStyle s;
        s.margin = QMarginsF(0, InvoiceA4::kMmToPt, 0, 0);
        s.childAlign = HAlign::Center;
        row->natural(box(std::make_shared<ImageBlock>(*logo, 55, 55), s));
    }
    auto group = std::make_shared<ColumnBlock>();
    group->add(row, HAlign::Center);
    return group;
}

// The header of every page. Only the page line changes from page to page: the rest is built
// once and shared, so its layout is worked out once.
class PageHeader {
public:
    PageHeader(const DocFont& font, const Buy& purchase, const Device& device, const std::optional<QByteArray>& logo)
        : _font(font) {
        std::optional<Half> vat;
        if (device.taxNo) vat = Half{QStringLiteral("Vat No"), *device.taxNo, QStringLiteral("الرقم الضريبي")};
        _number = halvesLine(font, Half{QStringLiteral("Inv.No"), shortInvoiceNo(purchase.invoiceNo), QStringLiteral("رقم الفاتورة")},
                             vat);
        const Half kind = purchase.type == QLatin1String("Return")
                              ? Half{QStringLiteral("Invoice Type"), paymentLabel(purchase.type), QStringLiteral("نوع الفاتورة")}
                              : Half{QStringLiteral("Payment Method"), paymentLabel(purchase.type), QStringLiteral("طريقة الدفع")};
        _date = halvesLine(font, Half{QStringLiteral("Inv.Date"), documentTime(purchase.createdAt), QStringLiteral("تاريخ الفاتورة")},
                           kind);
        _seller = half(font, Half{QStringLiteral("Seller"), purchase.userName, QStringLiteral("البائع")});
        _shop = shopGroup(font, device, logo);
        _supplier = framedBox(halvesLine(font,
                                         Half{QStringLiteral("Vat No"), purchase.supplierTaxNo.value_or(QString()),
                                              QStringLiteral("رقم الضريبي")},
                                         Half{QStringLiteral("Supplier"), purchase.supplierName, QStringLiteral("المورد")}));
    }

    BlockPtr page(int page, int pageCount) const {
        auto invoice = std::make_shared<ColumnBlock>();
        invoice->add(_number, HAlign::Stretch);
        invoice->add(_date, HAlign::Stretch);
        const Half pageHalf{QStringLiteral("Page"), QStringLiteral("%1  / %2").arg(page).arg(pageCount), QStringLiteral("الصفحة")};
        invoice->add(barredHalves(half(_font, pageHalf), _seller), HAlign::Stretch);
        auto col = std::make_shared<ColumnBlock>();
        col->add(_shop, HAlign::Stretch);
        col->add(framedBox(invoice), HAlign::Stretch);
        col->space(5);
        col->add(_supplier, HAlign::Stretch);
        col->space(5);
        return col;
    }

private:
    DocFont _font;
    BlockPtr _number, _date, _seller, _shop, _supplier;
};

BlockPtr centred(BlockPtr child) {
    auto col = std::make_shared<ColumnBlock>();
    col->add(std::move(child), HAlign::Center);
    return col;
}

// From the right: the amount, 4 pt, the riyal glyph (one drawing shared by every cell); centred.
BlockPtr amountCell(const DocFont& font, double amount, const BlockPtr& glyph) {
    auto row = std::make_shared<RowBlock>(Qt::RightToLeft, 4, VAlign::Center);
    row->natural(label(font, formatCurrency(amount), HAlign::Center, Qt::LeftToRight)).natural(glyph);
    return centred(row);
}

std::shared_ptr<TableBlock> itemsTable(const DocFont& font, const Buy& purchase) {
    TableStyle style;
    style.widest = true;
    style.fillWidth = true;
    style.cellPadding = QMarginsF(1, 1, 1, 1);
    style.rowFrameWidth = 1.5;
    style.frameHeader = true;
    style.verticalRules = {1, 2, 3, 4};
    style.repeatHeader = false;
    auto table = std::make_shared<TableBlock>(QVector<TableColumn>(5), style);
    table->setHeader({label(font, QStringLiteral("الإجمالي"), HAlign::Center), label(font, QStringLiteral("السعر"), HAlign::Center),
                      label(font, QStringLiteral("الكمية"), HAlign::Center), label(font, QStringLiteral("  إسم الصنف")),
                      label(font, QStringLiteral("#"), HAlign::Center)});
    const BlockPtr glyph = std::make_shared<SvgBlock>(riyalSvg(Qt::black), 11, 11);
    int n = 0;
    for (const BuyItem& l : purchase.items) {
        table->addRow({amountCell(font, l.price * l.qty, glyph), amountCell(font, l.price, glyph),
                       label(font, quantityText(l.qty), HAlign::Center, Qt::LeftToRight),
                       label(font, QStringLiteral("  ") + l.name), label(font, QString::number(++n), HAlign::Center)});
    }
    return table;
}

std::shared_ptr<TableBlock> amountsTable(const DocFont& font, const QVector<std::pair<QString, double>>& rows, bool framed) {
    TableStyle style;
    style.cellPadding = QMarginsF(5, 3, 5, 3);
    if (framed) {
        style.rowFrameWidth = 1.5;
        style.verticalRules = {1};
    }
    auto table = std::make_shared<TableBlock>(QVector<TableColumn>{{1}, {1}}, style);
    for (const auto& [name, amount] : rows) table->addRow(InvoiceA4::valPriceCells(font, name, amount));
    return table;
}

BlockPtr footer(const DocFont& font, const Buy& purchase, const Device& device, const QString& qrText) {
    QVector<std::pair<QString, double>> totals;
    if (purchase.discount > 0) totals.push_back({QStringLiteral("الإجمالي"), purchase.total + purchase.discount});
    if (purchase.discount > 0) totals.push_back({QStringLiteral("الخصم"), purchase.discount});
    if (purchase.tax > 0) totals.push_back({QStringLiteral("الضريبة"), purchase.tax});
    if (purchase.total > 0) totals.push_back({QStringLiteral("الإجمالي"), purchase.total});
    auto first = std::make_shared<RowBlock>(Qt::RightToLeft, 0, VAlign::Center);
    first->flex(centred(std::make_shared<QrBlock>(qrText, 120))).flex(amountsTable(font, totals, true));

    auto contacts = std::make_shared<ColumnBlock>();
    QStringList lines;
    for (const QString& c : device.contacts)
        if (!c.trimmed().isEmpty()) lines << c.trimmed();
    if (!lines.isEmpty()) {
        contacts->add(label(font, QStringLiteral("وسائل التواصل"), HAlign::Left), HAlign::Left);
        TextStyle s;
        s.size = kSize;
        s.align = HAlign::Left;
        s.direction = Qt::RightToLeft;
        contacts->add(text(font, lines.join(QStringLiteral(" • ")), s), HAlign::Stretch);
    }
    auto second = std::make_shared<RowBlock>(Qt::RightToLeft, 0, VAlign::Top);
    if (purchase.type == QLatin1String("Dual"))
        second->flex(amountsTable(font, {{QStringLiteral("شبكة"), purchase.ePayment}, {QStringLiteral("نقدي"), purchase.cash}}, false),
                     1);
    second->flex(contacts, 3);

    BoxStyle rowSpace;
    rowSpace.padding = QMarginsF(0, 3, 0, 3);
    auto col = std::make_shared<ColumnBlock>();
    col->add(box(first, rowSpace), HAlign::Stretch);
    col->add(box(second, rowSpace), HAlign::Stretch);
    return col;
}

}  // namespace

QByteArray InvoiceA4::buildBuyPdfBytes(const Buy& stored, const Device& device, const QByteArray& fontBytes,
                                       const std::optional<QByteArray>& logo, const QMarginsF& margins,
                                       const QString& qrText) {
    const Buy purchase = printedPurchase(stored);
    const DocFont font = DocFont::fromBytes(fontBytes);
    FlowDocument doc(QPageSize(QPageSize::A4), margins);
    const PageHeader header(font, purchase, device, logo);
    // While the pages are laid out only the header's height counts: one header serves them all.
    const BlockPtr measuring = header.page(1, 0);
    doc.setHeader([&](int page, int count) { return count == 0 ? measuring : header.page(page, count); });
    doc.setClosing(footer(font, purchase, device, qrText));
    doc.add(itemsTable(font, purchase));
    return doc.render();
}

QString InvoiceA4::createBuy(const Buy& purchase, const Device& device, const std::optional<QByteArray>& logo,
                             const QMarginsF& margins, const QString& qrText) {
    return writeDocumentFile(QStringLiteral("invoice.pdf"),
                             buildBuyPdfBytes(purchase, device, documentBoldFont(), logo, margins, qrText));
}

}  // namespace korvi
