/*
 * Supplies the pieces that the roll documents are put together from: bilingual labels, text
 * blocks, framed rows, rules and the table of lines. Each label is looked up by key in one fixed
 * table, and the row builders pass their Arabic and English texts down to dualText or sideBySide.
 * The widths of the boxes come from share(), which keeps them inside the content column. The line
 * table works in two passes: sizeLineTable first settles one set of type sizes and column widths
 * for all rows, then lineTable builds the cells with them. A kit holds nothing but its font, so
 * its methods can be called in any order.
 */
#include "korvi_shared/documents/invoice80_kit.h"

#include "korvi_shared/documents/doc_graphics.h"
#include "korvi_shared/utils/navigator_key.h"
#include "korvi_shared/utils/number_helpers.h"

#include <QFontMetricsF>
#include <QRegularExpression>
#include <QHash>
#include <numeric>

namespace korvi {
using namespace doc;

namespace {

const QColor kRuleGrey(0x8c, 0x8c, 0x8c);

// One label in both languages. Keys are read as Latin-1 and the texts as UTF-8, so a key must stay
// plain ASCII.
struct Label {
    const char* key;
    const char* english;  // nullptr: the English map lacks the key
    const char* arabic;
};

// The fixed bilingual labels of the roll documents.
const Label kLabels[] = {
    {"taxInvoice", "Tax Invoice", "فاتورة ضريبية"},
    {"taxNo", "Tax No", "الرقم الضريبي"},
    {"seller", "Seller", "البائع"},
    {"customer", "Customer", "العميل"},
    {"table", "Table", "الطاولة"},
    {"invType", "Type", "النوع"},
    {"invTime", "Time", "التاريخ"},
    {"invNo", "Invoice No", "رقم الفاتورة"},
    {"orderNo", "Order No", "رقم الطلب"},
    {"kitchenOrder", "KITCHEN ORDER", "طلب المطبخ"},
    {"qty", "QTY", "الكمية"},
    {"item", "ITEM", "الصنف"},
    {"thankYou", "Thank You!", "شكراً لك!"},
    {"name", "Item", "الصنف"},
    {"invQty", "Qty", "الكمية"},
    {"price", "Price", "السعر"},
    {"total", "Total", "المجموع"},
    {"itemsTax", "Items Tax", "ضريبة البضائع"},
    {"discount", "Discount", "الخصم"},
    {"tax", "Tax", "الضريبة"},
    {"totalPrice", "Total", "الإجمالي"},
    {"ePayment", "E-Payment", "الدفع الإلكتروني"},
    {"cash", "Cash", "نقدي"},
    {"paid", "Paid", "المدفوع"},
    {"change", "Change", "الباقي"},
    {"dual", "Mixed", "مزدوج"},
    {"delayed", "Credit", "آجل"},
    {"invReturn", "Return", "إرجاع"},
    {"purchaseReturn", "Purchase Return", "مرتجع مشتريات"},
    {"contacts", "Contacts :", "جهات الاتصال :"},
    {"closeSession", "Session Close", "إغلاق الجلسة"},
    {"startTime", "Start Time", "وقت البدء"},
    {"finishTime", "Finish Time", "وقت الانتهاء"},
    {"cashReceivedTitle", "Cash Received", "المتحصلات"},
    {"cashSpentTitle", "Cash Spent", "المصروفات"},
    {"jeCashIn", "Cash in", "إيداع نقدي"},
    {"jeCashOut", "Cash out", "سحب نقدي"},
    {"jeCustomerPayment", "Customer payment", "دفعة عميل"},
    {"jeSupplierPayment", "Supplier payment", "دفعة لمورد"},
    {"jeExpense", "Expense", "مصروف"},
    {"simpleTaxInvoice", "Simplified Tax Invoice", "فاتورة ضريبية مبسطة"},
    {"purchaseInvoice", "Purchase Invoice", "فاتورة مشتريات"},
    {"supplier", "Supplier", "المورد"},
    {"cashCustomer", "Cash Customer", "عميل نقدي"},
    {"pricePreview", "PRICE PREVIEW", "عرض سعر"},
    {"notTaxInvoice", "NOT A TAX INVOICE", "ليست فاتورة ضريبية"},
    {"validFor30Days", "Valid for 30 days from date", "صالح لمدة ٣٠ يوماً من التاريخ"},
    {"previewNumber", "Preview No", "رقم العرض"},
    {"dineIn", "DINE IN", "محلي"},
    {"parcel", "PARCEL", "سفري"},
    {"delivery", "DELIVERY", "توصيل"},
    {"orderType", "Order", "نوع الطلب"},
    {"tableLabel", "Table", "الطاولة"},
    {"waiter", "Waiter", "النادل"},
    {"phone", "Phone", "الجوال"},
    {"user", "User", "المستخدم"},
};

// Built on the first call and kept from then on. The values point into kLabels, which lives as
// long as the program, so they never dangle. If a key stood in the table twice, the later entry
// would replace the earlier one.
const QHash<QString, const Label*>& labelMap() {
    static const QHash<QString, const Label*> map = [] {
        QHash<QString, const Label*> m;
        for (const Label& l : kLabels) m.insert(QString::fromLatin1(l.key), &l);
        return m;
    }();
    return map;
}

}  // namespace

Invoice80Kit::Invoice80Kit(const QByteArray& fontBytes) : _font(DocFont::fromBytes(fontBytes)) {}

QString Invoice80Kit::_getEnglishText(const QString& key) {
    // An unknown key gives a null pointer here, and the key itself is then printed in place of a
    // label.
    const Label* l = labelMap().value(key);
    return l && l->english ? QString::fromUtf8(l->english) : key;
}

QString Invoice80Kit::_getArabicText(const QString& key) {
    const Label* l = labelMap().value(key);
    return l ? QString::fromUtf8(l->arabic) : key;
}

// With no locale code set the answer is Arabic. Otherwise the code has to be exactly "ar"; "en"
// gives false.
bool Invoice80Kit::interfaceArabic() {
    const std::optional<QString> code = navigatorKey().localeCode();
    return !code || *code == QLatin1String("ar");
}

QString Invoice80Kit::valueText(const QString& key) { return interfaceArabic() ? _getArabicText(key) : _getEnglishText(key); }

// The compared strings are the stored type values, matched with their exact case. Any other type,
// an empty one included, is labelled as cash.
QString Invoice80Kit::paymentTypeLabel(const QString& type) {
    if (type == QLatin1String("E-Payment")) return valueText(QStringLiteral("ePayment"));
    if (type == QLatin1String("Return")) return valueText(QStringLiteral("invReturn"));
    if (type == QLatin1String("Dual")) return valueText(QStringLiteral("dual"));
    if (type == QLatin1String("Delayed")) return valueText(QStringLiteral("delayed"));
    return valueText(QStringLiteral("cash"));
}

RollDocument Invoice80Kit::page() const {
    return RollDocument(kPageWidth, QMarginsF(kMargin, kMargin, kMargin, kMargin), QMarginsF(0, 5, 15, 5));
}

double Invoice80Kit::share(double fraction) {
    const double content = kPageWidth - 2 * kMargin - 15;
    return std::min(kPageWidth * fraction, content);
}

BlockPtr Invoice80Kit::text(const QString& t, double size, Qt::LayoutDirection direction, HAlign align,
                            const QColor& color) const {
    TextStyle s;
    s.size = size;
    s.direction = direction;
    s.align = align;
    s.color = color;
    // The namespace has to be spelled out, since inside the class the plain name finds the member
    // function and not the free one.
    return doc::text(_font, t, s);
}

BlockPtr Invoice80Kit::wordFitText(const QString& t, double size, double width, Qt::LayoutDirection direction,
                                   HAlign align) const {
    // Words are measured one by one because a line may break between them, so only the widest word
    // limits the size. The text itself is passed on unsplit, with its own spaces and line breaks.
    const QStringList words = t.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    return text(t, commonFitSize(_font, words, size, width), direction, align);
}

BlockPtr Invoice80Kit::_buildDualTextRow(const QString& key, const QColor& color, double size) const {
    return dualText(_getArabicText(key), _getEnglishText(key), color, size);
}

// The English line stands above the Arabic one, which is set one point smaller: a size of 12
// prints Arabic at 11.
BlockPtr Invoice80Kit::dualText(const QString& arabic, const QString& english, const QColor& color, double size) const {
    auto col = std::make_shared<ColumnBlock>();
    col->add(text(english, size, Qt::LeftToRight, HAlign::Center, color));
    col->add(text(arabic, size - 1, Qt::RightToLeft, HAlign::Center, color), HAlign::Center, 1);
    return col;
}

BlockPtr Invoice80Kit::currencyGlyph(const QString& currency, double size) const {
    // The glyph's square follows the type size: at 14 pt its side is about 7.8 pt.
    const double side = size / 1.8;
    return std::make_shared<SvgBlock>(currency, side, side);
}

BlockPtr Invoice80Kit::sideBySide(const QString& arabic, const QString& english, const QString& value, double size,
                                  const std::optional<QString>& currency) const {
    // Values hold names, numbers and times alike: their own first strong letter sets the direction,
    // so a time reads 2025/03/07 09:05 PM and an Arabic name reads right to left.
    BlockPtr middle = text(value, size, Qt::LayoutDirectionAuto, HAlign::Center);
    if (currency) {
        // The row is fixed left to right, so the currency glyph stands to the left of the amount
        // in either interface language.
        auto row = std::make_shared<RowBlock>(Qt::LeftToRight, 2, VAlign::Center);
        row->natural(currencyGlyph(*currency, size)).natural(middle);
        middle = row;
    }
    auto row = std::make_shared<SpreadRowBlock>(text(english, size, Qt::LeftToRight, HAlign::Left), middle,
                                                text(arabic, size, Qt::RightToLeft, HAlign::Right));
    // A plain value may hold several lines, as the joined contacts do, so it is split at the line
    // breaks before measuring. The row is told its widest word only for such values, not for an
    // amount with its glyph.
    if (!currency) row->setMiddleWidestWord(widestWord(_font, value.split(QLatin1Char('\n')), size));
    return row;
}

BlockPtr Invoice80Kit::_buildDualTextSideBySide(const QString& key, const QString& value, double size,
                                                const std::optional<QString>& currency) const {
    return sideBySide(_getArabicText(key), _getEnglishText(key), value, size, currency);
}

// Only looks up the two labels; size and margin are set in literalInfoRow, so rows with looked-up
// labels and rows with given ones come out alike.
BlockPtr Invoice80Kit::infoRow(const QString& key, const QString& value) const {
    return literalInfoRow(_getArabicText(key), _getEnglishText(key), value);
}

BlockPtr Invoice80Kit::literalInfoRow(const QString& arabic, const QString& english, const QString& value) const {
    BoxStyle s;
    s.margin = QMarginsF(0, 1, 0, 0);
    return box(sideBySide(arabic, english, value, 12, std::nullopt), s);
}

namespace {
// Shared by both kinds of totals row, so that their dotted frames line up when they are stacked.
BoxStyle totalsRowStyle() {
    BoxStyle s;
    s.margin = QMarginsF(0, 0, 2, 0);
    s.padding = QMarginsF(5, 1, 5, 1);
    s.borderWidth = 1;
    s.borderStyle = LineStyle::Dotted;
    return s;
}
}  // namespace

// The amount goes in as a number and is formatted here, so callers must not format it first.
BlockPtr Invoice80Kit::_valPriceDualWidget(const QString& key, const QString& currency, double amount) const {
    return box(_buildDualTextSideBySide(key, formatCurrency(amount), 14, currency), totalsRowStyle());
}

BlockPtr Invoice80Kit::_valPriceLiteralRow(const QString& arabic, const QString& english, const QString& currency,
                                           double amount) const {
    return box(sideBySide(arabic, english, formatCurrency(amount), 14, currency), totalsRowStyle());
}

BlockPtr Invoice80Kit::shopHeader(const QString& shopName, const std::optional<QString>& address,
                                  const std::optional<QByteArray>& logo) const {
    auto col = std::make_shared<ColumnBlock>();
    // Without a logo the header starts with the shop name. A missing address still adds its line,
    // with empty text.
    if (logo) col->add(std::make_shared<ImageBlock>(*logo, share(1.0), kPageWidth / 3), HAlign::Stretch);
    col->add(text(shopName, 21), HAlign::Stretch);
    col->add(text(address.value_or(QString()), 20), HAlign::Stretch);
    return col;
}

BlockPtr Invoice80Kit::headRule() const { return rule(9, 0.5, kRuleGrey, share(0.95)); }
BlockPtr Invoice80Kit::sectionRule() const { return rule(4, 0.3, kRuleGrey); }
BlockPtr Invoice80Kit::footRule() const { return rule(15, 0.3, kRuleGrey, share(0.95)); }

BlockPtr Invoice80Kit::shopVatBox(const QString& taxNo) const {
    BoxStyle s;
    s.width = share(0.95);
    s.padding = QMarginsF(2.5, 2.5, 2.5, 2.5);
    s.borderWidth = 0.5;
    s.radius = 2;
    return box(_buildDualTextSideBySide(QStringLiteral("taxNo"), taxNo, 12), s);
}

// The contacts are joined with line breaks, which sideBySide relies on when it measures the value.
// With no contacts the box is made with a null child, so the heading is left out as well.
BlockPtr Invoice80Kit::contactsBlock(const QStringList& contacts) const {
    BoxStyle s;
    s.width = share(0.85);
    s.padding = QMarginsF(2.5, 2.5, 2.5, 2.5);
    BlockPtr inner = contacts.isEmpty() ? nullptr
                                        : _buildDualTextSideBySide(QStringLiteral("contacts"), contacts.join(QLatin1Char('\n')), 12);
    return box(inner, s);
}

// Both rows are printed whatever their amounts, zero included. The width of 158.74 pt is below the
// content column, so the cap in share() does not touch it.
BlockPtr Invoice80Kit::tenderSplit(const QString& currency, double ePayment, double cash) const {
    auto split = std::make_shared<ColumnBlock>();
    split->add(_valPriceDualWidget(QStringLiteral("ePayment"), currency, ePayment), HAlign::Stretch);
    split->add(_valPriceDualWidget(QStringLiteral("cash"), currency, cash), HAlign::Stretch);
    BoxStyle s;
    s.width = share(0.70);
    s.margin = QMarginsF(3, 3, 3, 3);
    return box(split, s);
}

BlockPtr Invoice80Kit::qrCode(const QString& qrText) const {
    BoxStyle s;
    // The symbol is about 95.2 pt wide, and with 15 pt on either side it takes 125.2 of the 183.4
    // pt available.
    s.padding = QMarginsF(15, 15, 15, 15);
    s.childAlign = HAlign::Center;
    return box(std::make_shared<QrBlock>(qrText, kPageWidth * 0.42), s);
}

namespace {

// This and the next constant repeat the side paddings that lineTable gives its figure and item
// cells. Change them together, or the sizing will count on room that the cells do not have.
constexpr double kFigurePad = 4;   // 2 pt each side of a figure
constexpr double kItemPad = 3;     // right of a name
// Comes from headCell in lineTable: 3 pt of padding and 1 pt of border on both sides, 2 * 3 + 2 *
// 1 = 8.
constexpr double kHeaderChrome = 8;  // a header cell's frame and inner space
constexpr double kHeaderSize = 12;
// A header may shrink to fit its column, never below this.
constexpr double kLeastHeaderSize = 8;
// Names and figures shrink together, in half points, never below this.
constexpr double kLeastSize = 8;
// The names' column takes at least this share of the table where a name needs it, so that a
// short name prints on one line and a long one wraps in a few lines of several words.
constexpr double kNameShare = 0.45;

// Measures each text unbroken, as on a single line, and gives 0 for an empty list.
double widestText(const DocFont& font, const QStringList& texts, double size) {
    QFontMetricsF fm(font.font(size), measureDevice());
    double widest = 0;
    for (const QString& t : texts) widest = std::max(widest, fm.horizontalAdvance(t));
    return widest;
}

}  // namespace

// One size for names and figures alike, so that a row reads as one line of print. Each figure
// column is as wide as its widest figure (its header shrinks into it, down to a least size),
// and the names take the rest, wrapping between their words. The size comes down from the
// layout's own until the names have room for their widest word and that share, so that
// neither names nor figures break.
Invoice80Kit::LineTableSizing Invoice80Kit::sizeLineTable(const QVector<QStringList>& figures, const QStringList& items,
                                                          const QVector<double>& headerLeast, double size,
                                                          double width) const {
    // A column is never narrower than its header at the least header size, even where its figures
    // are short.
    const auto figureWidths = [&](double at) {
        QVector<double> w;
        for (int c = 0; c < 3; ++c) w << std::max(widestText(_font, figures[c], at) + kFigurePad, headerLeast[c]);
        return w;
    };
    // The room the names ask for. In a table of 183.4 pt the share is 82.5 pt: a longest name of
    // 60 asks for 60, one of 200 made of short words asks for 82.5, and a single word of 100 asks
    // for the full 100. The item padding and 1 pt of slack come on top.
    const auto itemNeed = [&](double at) {
        const double word = widestWord(_font, items, at);
        return std::max(word, std::min(widestText(_font, items, at), width * kNameShare)) + kItemPad + 1;
    };
    // Going down from the largest size means the first fit is also the largest. Steps of 0.5 are
    // exact in floating point, so a start of 18 does reach 8 and tries it. A start below 8 skips
    // the loop and goes straight to the fallback.
    for (double at = size; at >= kLeastSize; at -= 0.5) {
        QVector<double> w = figureWidths(at);
        // The names get all that the figures leave, so the four widths add up to the table's
        // width.
        const double rest = width - std::accumulate(w.begin(), w.end(), 0.0);
        if (rest < itemNeed(at)) continue;
        w << rest;
        return {at, {at, at, at}, w};
    }
    // Even the least size leaves the names too little room (very large amounts): the names keep
    // their widest word, up to half the table, and each figure column prints its figures at the
    // one size that fits what is left of it.
    LineTableSizing out{kLeastSize, {kLeastSize, kLeastSize, kLeastSize}, figureWidths(kLeastSize)};
    const double figuresWidth = std::accumulate(out.widths.begin(), out.widths.end(), 0.0);
    // Say the width is 183.4 and the figures take 150, leaving 33.4. A widest word that needs 64
    // with its padding then wins, and the figure columns share the other 119.4. If the figures
    // take only 110, the leftover 73.4 beats the 64 and stays with the names.
    const double item = std::max(width - figuresWidth,
                                 std::min(widestWord(_font, items, kLeastSize) + kItemPad + 1, width * 0.5));
    // The factor is 119.4 / 150 = 0.796 in the first case and 1 in the second. The divisor cannot
    // be zero, as each figure column counts at least its padding.
    const double k = (width - item) / figuresWidth;
    for (int c = 0; c < 3; ++c) {
        out.widths[c] *= k;
        // The fit starts from the least size, so very long figures may print smaller than that.
        // The padding is taken off first, because the text has only the inside of the cell.
        out.figureSizes[c] = commonFitSize(_font, figures[c], kLeastSize, out.widths[c] - kFigurePad);
    }
    // The item width must be appended last: the sum and the scaling above work on the three figure
    // columns alone.
    out.widths << item;
    return out;
}

std::shared_ptr<TableBlock> Invoice80Kit::lineTable(const QVector<TableLine>& lines, const LineTableLayout& layout) const {
    BoxStyle headCell;
    headCell.borderWidth = 1;
    headCell.padding = QMarginsF(3, 3, 3, 3);
    headCell.childAlign = HAlign::Center;
    // The order of the keys is the order of the columns, and the first three must match the order
    // in which the figures are collected below.
    const char* const keys[] = {"total", "price", "invQty", "name"};
    // Each header is measured in so wide a space that it does not wrap, which gives its true width
    // at the least header size.
    QVector<double> headerLeast;
    for (int c = 0; c < 3; ++c)
        headerLeast << _buildDualTextRow(QString::fromLatin1(keys[c]), Qt::black, kLeastHeaderSize)->measure(100000).width() +
                           kHeaderChrome;

    // Turns the rows into columns, since the sizing needs all figures of one column together.
    QVector<QStringList> figures(3);
    QStringList items;
    for (const TableLine& l : lines) {
        figures[0] << l.total;
        figures[1] << l.price;
        figures[2] << l.qty;
        items << l.item;
    }
    const LineTableSizing sizing = sizeLineTable(figures, items, headerLeast, layout.size, share(1.0));
    // Headers are never larger than the names: names at 18 pt keep the headers at 12, names at 10
    // bring them down to 10.
    const double headerSize = std::min(kHeaderSize, sizing.size);
    TableBlock::Row header;
    // The columns were only promised room for a header at its least size, so fit() has to let it
    // shrink into its cell.
    for (const char* key : keys) header << box(fit(_buildDualTextRow(QString::fromLatin1(key), Qt::black, headerSize)), headCell);

    TableStyle style;
    style.widest = true;
    style.rowFrameWidth = 1;
    style.rowFrameStyle = LineStyle::Dotted;
    style.verticalRules = {1, 2, 3};
    style.fillHeaderCells = true;
    QVector<TableColumn> columns;
    // The widths are passed on as computed. They were measured with this same font, so changing
    // them here would undo the promise that figures fit.
    for (double w : sizing.widths) columns.push_back({1, w, true});
    auto table = std::make_shared<TableBlock>(columns, style);
    table->setHeader(header);

    // Figures never wrap.
    BoxStyle figureCell;
    figureCell.padding = QMarginsF(2, 1, 2, 1);
    figureCell.childAlign = HAlign::Center;
    TextStyle figure[3];
    for (int c = 0; c < 3; ++c) {
        // With the least size equal to the size there is no range to shrink in, so a column prints
        // all its figures alike.
        figure[c].size = figure[c].minSize = sizing.figureSizes[c];
        figure[c].direction = Qt::LeftToRight;
        figure[c].align = HAlign::Center;
    }
    // Names use the size found for the whole table and, unlike figures, may wrap between words.
    TextStyle item;
    item.size = sizing.size;
    item.direction = Qt::RightToLeft;
    item.align = HAlign::Right;
    BoxStyle itemCell;
    itemCell.padding = QMarginsF(0, 0, kItemPad, 0);
    for (const TableLine& l : lines) {
        // The cells must follow the column order, because widths and figure sizes are matched to
        // them by position alone. With no lines the table is just its header.
        table->addRow({box(doc::text(_font, l.total, figure[0]), figureCell),
                       box(doc::text(_font, l.price, figure[1]), figureCell),
                       box(doc::text(_font, l.qty, figure[2]), figureCell), box(doc::text(_font, l.item, item), itemCell)});
    }
    return table;
}

}  // namespace korvi
