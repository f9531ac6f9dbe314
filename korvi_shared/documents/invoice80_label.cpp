// Price labels: one page of the label's own size per copy, the shop name, the barcode with its
// digits, the dates and the name with the price.
#include "korvi_shared/documents/doc_graphics.h"
#include "korvi_shared/documents/doc_pages.h"
#include "korvi_shared/documents/invoice80.h"
#include "korvi_shared/utils/number_helpers.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace korvi {
using namespace doc;
using Kind = platform::BarcodeSymbol::Kind;

namespace {

// An inch is 72 pt and 2.54 cm, so a centimetre is about 28.35 pt: a label 5 cm wide and 3 cm high
// becomes a page of about 141.7 by 85.0 pt.
constexpr double kPtPerCm = 72.0 / 2.54;

// ASCII 0 to 9 alone count, so Arabic-Indic digits and the empty text fail here, and
// labelSymbology sends them to Code 128.
bool allDigits(const QString& t) {
    return !t.isEmpty() && std::all_of(t.begin(), t.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// The check digit of EAN and UPC codes: weights 3 and 1 from the right of the digits given.
int gtinCheckDigit(const QString& digits) {
    int sum = 0;
    // Counting from the right puts the weight 3 on the last digit whatever the length, so one
    // routine serves 7, 11 and 12 digits. 1234567 gives 21 + 6 + 15 + 4 + 9 + 2 + 3 = 60, hence 0;
    // the outer % 10 turns a result of 10 into 0.
    for (int i = 0; i < digits.size(); ++i) sum += digits[digits.size() - 1 - i].digitValue() * (i % 2 == 0 ? 3 : 1);
    return (10 - sum % 10) % 10;
}

// Reads the last digit, so the text must not be empty; labelSymbology calls it after testing for 8
// or 13 digits.
bool checkDigitHolds(const QString& digits) {
    return gtinCheckDigit(digits.left(digits.size() - 1)) == digits.back().digitValue();
}

// The UPC-A number a zero-suppressed UPC-E body (number system, six digits) stands for.
QString upcEToUpcA(const QString& ns, const QString& d) {
    // The sixth digit tells where the zeros were taken out, so d must hold six digits. 425261 ends
    // in 1 and gives "42" + "1" + "0000" + "526"; with number system 0 the result is 04210000526,
    // eleven digits without a check digit.
    const QChar last = d[5];
    QString body;
    if (last <= QLatin1Char('2')) body = d.left(2) + last + QStringLiteral("0000") + d.mid(2, 3);
    else if (last == QLatin1Char('3')) body = d.left(3) + QStringLiteral("00000") + d.mid(3, 2);
    else if (last == QLatin1Char('4')) body = d.left(4) + QStringLiteral("00000") + d[4];
    else body = d.left(5) + QStringLiteral("0000") + last;
    return ns + body;
}

// Six digits carry neither number system nor check digit, so there is nothing to verify. Eight
// carry both, and their check digit belongs to the expanded number, not to the short one. The
// caller has already limited t to 6 to 8 digits.
bool upcEAccepts(const QString& t) {
    if (t.size() == 6) return true;
    if (t[0] != QLatin1Char('0') && t[0] != QLatin1Char('1')) return false;
    if (t.size() == 7) return true;
    const QString upcA = upcEToUpcA(t.left(1), t.mid(1, 6));
    return gtinCheckDigit(upcA) == t.back().digitValue();
}

// The bars scaled to the given box, the human-readable digits 3 pt under them.
class LabelBarcodeBlock : public Block {
public:
    LabelBarcodeBlock(const platform::BarcodeSymbol& symbol, double width, double height, const DocFont& font,
                      double digitsSize)
        : _symbol(symbol), _width(width), _height(height), _font(font.font(digitsSize)) {
        // The lowest bar end sets the vertical scale, so the longest bars reach exactly the given
        // height; the highest bar end places the digits, which can therefore rise between longer
        // guard bars.
        for (const QRectF& bar : _symbol.bars) _barsBottom = std::max(_barsBottom, bar.bottom());
        for (const QRectF& bar : _symbol.bars) _shortestBottom = std::min(_shortestBottom, bar.bottom());
        // The digits' own height, not the face's line, whose room for Arabic marks would double it.
        _digitsHeight = QFontMetricsF(_font, measureDevice()).tightBoundingRect(QStringLiteral("0123456789")).height();
        // The digits take their own height plus 3 pt, 2 above and 1 below; a symbol without texts
        // takes no extra room.
        _textHeight = _symbol.texts.isEmpty() ? 0 : kDigitsGap + _digitsHeight + 1;
    }
    // The height does not depend on maxWidth, so a block built with bar height 0 measures as the
    // digits' room alone.
    QSizeF measure(double maxWidth) const override { return {std::min(_width, maxWidth), _height + _textHeight}; }
    void paint(QPainter& painter, const QRectF& rect) const override {
        const double width = std::min(_width, rect.width());
        // Width and height scale separately: the bars may be squat or tall, while their widths
        // keep their proportions to one another.
        const double sx = width / _symbol.width;
        const double sy = _barsBottom > 0 ? _height / _barsBottom : 1;
        const QPointF origin(rect.left() + (rect.width() - width) / 2, rect.top());
        painter.save();
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        for (const QRectF& bar : _symbol.bars)
            painter.drawRect(QRectF(origin.x() + bar.x() * sx, origin.y() + bar.y() * sy, bar.width() * sx + 0.01,
                                    bar.height() * sy + 0.01));
        painter.setPen(Qt::black);
        painter.setFont(_font);
        const QFontMetricsF metrics(_font, painter.device());
        // Starts from the shortest bars' end, not the longest's; measure() reserves the text room
        // below the full height, so the digits stay inside the block either way.
        const double baseline = origin.y() + _shortestBottom * sy + kDigitsGap + _digitsHeight;
        for (const auto& t : _symbol.texts) {
            const double x = origin.x() + t.position.x() * sx;
            const double w = metrics.horizontalAdvance(t.text);
            // Alignment 1 starts the text at x, 2 ends it there, and any other value centres it on
            // x.
            const double left = t.align == 1 ? x : t.align == 2 ? x - w : x - w / 2;
            painter.drawText(QPointF(left, baseline), t.text);
        }
        painter.restore();
    }

private:
    platform::BarcodeSymbol _symbol;
    double _width, _height;
    QFont _font;
    static constexpr double kDigitsGap = 2;
    double _barsBottom = 0, _shortestBottom = 1e9, _textHeight = 0, _digitsHeight = 0;
};

// The label's content centred in the whole page.
class CentredBlock : public Block {
public:
    CentredBlock(BlockPtr child, double height) : _child(std::move(child)), _height(height) {}
    // Claims the full width and the whole page height, whatever the child needs, so that paint()
    // has the spare height to share out.
    QSizeF measure(double maxWidth) const override { return {maxWidth, _height}; }
    void paint(QPainter& painter, const QRectF& rect) const override {
        const QSizeF size = _child->measure(rect.width());
        // A child taller than the rectangle gets a negative offset, so its overflow is split
        // evenly between top and bottom.
        _child->paint(painter, QRectF(rect.left(), rect.top() + (rect.height() - size.height()) / 2, rect.width(), size.height()));
    }

private:
    BlockPtr _child;
    double _height;
};

BlockPtr labelText(const DocFont& font, const QString& t, double size, HAlign align, int maxLines = 1) {
    // Sets no minSize, unlike oneLine: the text is given lines instead of a smaller size.
    TextStyle s;
    s.size = size;
    s.align = align;
    s.maxLines = maxLines;
    return text(font, t, s);
}

// One line that shrinks to fit its width, down to two thirds of its size, then ends with an ellipsis.
BlockPtr oneLine(const DocFont& font, const QString& t, double size, HAlign align) {
    TextStyle s;
    s.size = size;
    s.align = align;
    s.minSize = size * 2 / 3;
    return text(font, t, s);
}

// The symbol's width in modules, a module being its narrowest bar.
double modules(const platform::BarcodeSymbol& symbol) {
    // The ratio does not depend on the symbol's unit: a width of 190 with a narrowest bar of 2
    // gives 95 modules, as does 95 with 1. A symbol without bars counts as one module.
    double module = symbol.width;
    for (const QRectF& bar : symbol.bars) module = std::min(module, bar.width());
    return module > 0 ? symbol.width / module : symbol.width;
}

// Isolated left to right: inside the right-to-left row the date would otherwise read 01-03-2025.
QString isoDate(const QDate& d) {
    // U+2066 opens the left-to-right isolate and U+2069 closes it; the English locale keeps the
    // digits Latin.
    return QChar(0x2066) + QLocale(QLocale::English).toString(d, QStringLiteral("yyyy-MM-dd")) + QChar(0x2069);
}

}  // namespace

Invoice80::LabelFontSizes Invoice80::labelFontSizes(double widthCm, double heightCm) {
    // The shorter side governs, so a long, low label does not get text too tall for it. At 5 by 3
    // cm the sizes are 10.5, 9, 10.5, 7.5 and 19.2 pt; from a shorter side of 3.5 cm on, all stand
    // at their upper limits. The values are positional and follow the field order of
    // LabelFontSizes.
    const double s = std::min(widthCm, heightCm);
    return {std::clamp(3.5 * s, 5.0, 12.0), std::clamp(3 * s, 5.0, 10.0), std::clamp(3.5 * s, 5.0, 12.0),
            std::clamp(2.5 * s, 4.0, 8.0), std::clamp(6.4 * s, 9.0, 22.0)};
}

Kind Invoice80::labelSymbology(const QString& t) {
    // The order of the tests matters where lengths overlap: eight digits are tried as EAN-8 before
    // UPC-E. A number whose check digit fails ends as Code 128, which can carry the digits as they
    // are.
    if (!allDigits(t)) return Kind::Code128;
    const int n = int(t.size());
    if (n == 12) return Kind::Ean13;
    if (n == 13 && checkDigitHolds(t)) return Kind::Ean13Checked;
    if (n == 7) return Kind::Ean8;
    if (n == 8 && checkDigitHolds(t)) return Kind::Ean13Checked;  // zint checks an EAN-8 digit the same way
    if (n == 5) return Kind::Ean5;
    if (n == 11) return Kind::UpcA;
    // 04252614 comes this far because the EAN-8 digit for 0425261 would be 0, not 4. Expanded to
    // 04210000526 it sums to 46, which gives 4, so it is taken as UPC-E.
    if (n >= 6 && n <= 8 && upcEAccepts(t)) return Kind::UpcE;
    return Kind::Code128;
}

namespace {

// A label's blocks for one size: every field is measured inside the label, and one too many for
// it is left out (the dates, then the shop name, then the name's second line, then the name)
// instead of being cut; the bars take the height that is left, between a readable least and a
// third of the label.
struct LabelLayout {
    static constexpr double kPadding = 3;
    DocFont font;
    Invoice80::LabelFontSizes sizes;
    // Members are initialised in the order they are declared here, and the inner sizes are
    // computed from the page sizes, so the page sizes must stay ahead of them. All are in points.
    double pageWidth = 0, pageHeight = 0, innerWidth = 0, innerHeight = 0;
    std::optional<platform::BarcodeSymbol> symbol;
    // A null block is a field that was not given or was dropped; heightOf counts it as 0 and
    // label() skips it.
    BlockPtr shop, dates, name, priceRow;
    double digitsHeight = 0, leastBars = 0, barsHeight = 0;
    Invoice80::LabelFit fit;

    LabelLayout(const QString& barcode, const QString& shopName, const std::optional<QDate>& expiryDate,
                const QByteArray& fontBytes, double heightCm, double price, double widthCm, const QString& itemName,
                const std::optional<QDate>& productionDate, const QString& currencySvg)
        : font(DocFont::fromBytes(fontBytes)), sizes(Invoice80::labelFontSizes(widthCm, heightCm)),
          pageWidth(widthCm * kPtPerCm), pageHeight(heightCm * kPtPerCm), innerWidth(pageWidth - 2 * kPadding),
          innerHeight(pageHeight - 2 * kPadding) {
        QString error;
        symbol = platform::BarcodeSymbol::encode(Invoice80::labelSymbology(barcode), barcode, &error);
        // The constructor throws, so labelFit and buildBarcodePdf pass the exception on to their
        // callers for a barcode that cannot be encoded.
        if (!symbol) throw std::runtime_error("barcode cannot be made: " + error.toStdString());
        if (!shopName.trimmed().isEmpty()) shop = oneLine(font, shopName, sizes.shopName, HAlign::Center);
        // With both dates the production date is aligned right and the expiry left; a single date
        // is centred.
        if (productionDate || expiryDate) {
            // One date alone still prints: an expiry is never dropped for want of the other.
            auto row = std::make_shared<RowBlock>(Qt::RightToLeft, 4, VAlign::Center);
            if (productionDate)
                row->flex(oneLine(font, QStringLiteral("الإنتاج  ") + isoDate(*productionDate), sizes.dates,
                                  expiryDate ? HAlign::Right : HAlign::Center));
            if (expiryDate)
                row->flex(oneLine(font, QStringLiteral("الانتهاء  ") + isoDate(*expiryDate), sizes.dates,
                                  productionDate ? HAlign::Left : HAlign::Center));
            dates = row;
        }
        // The item name hangs on the price: without a positive price neither is printed, and
        // fit.name stays false even if a name was given.
        if (price > 0) {
            if (!itemName.trimmed().isEmpty()) name = labelText(font, itemName, sizes.itemName, HAlign::Center, 2);
            auto group = std::make_shared<RowBlock>(Qt::RightToLeft, 0, VAlign::Center);
            TextStyle figures;
            figures.size = sizes.price;
            figures.direction = Qt::LeftToRight;
            figures.figureBox = true;
            group->natural(text(font, formatCurrency(price), figures));
            if (!currencySvg.isEmpty()) {
                group->spacer(3);
                group->natural(std::make_shared<SvgBlock>(currencySvg, 0.8 * sizes.price, 0.8 * sizes.price));
            }
            auto centred = std::make_shared<ColumnBlock>();
            // The price shrinks as a whole rather than run past the label's sides.
            centred->add(doc::fit(group, HAlign::Center), HAlign::Stretch);
            priceRow = centred;
        }
        // Bars of height 0 leave just the room of the digits, which fixedHeight() then counts
        // apart from the bars.
        digitsHeight = heightOf(barcodeOf(0));
        // On a page 85 pt high the least is 15.3 pt; the floor of 8.5 pt takes over below about 47
        // pt, or 1.67 cm.
        leastBars = std::max(8.5, 0.18 * pageHeight);
        fit.shop = bool(shop);
        fit.dates = bool(dates);
        fit.name = bool(name);
        // The heights are measured afresh before each drop, so the shop name stays when losing the
        // dates was enough. Resetting a block that is already null changes nothing.
        for (BlockPtr* dropped : {&dates, &shop})
            if (fixedHeight() + leastBars > innerHeight) dropped->reset();
        if (fixedHeight() + leastBars > innerHeight && name) name = labelText(font, itemName, sizes.itemName, HAlign::Center, 1);
        if (fixedHeight() + leastBars > innerHeight) name.reset();
        fit.shop = fit.shop && shop;
        fit.dates = fit.dates && dates;
        fit.name = fit.name && name;
        // The price row is not dropped; when even it is too much, this flag is the sole sign of it
        // and the layout still completes.
        fit.priceFits = fixedHeight() + leastBars <= innerHeight;
        // innerHeight / 3 is below pageHeight / 3, so the lower bound cannot pass the upper one,
        // which std::clamp requires. On a page 85 pt high the bars get between 15.3 and 28.3 pt.
        barsHeight = std::clamp(innerHeight - fixedHeight(), std::min(leastBars, innerHeight / 3), pageHeight / 3);
        // The tolerance keeps a label of exactly the needed width from failing through
        // floating-point rounding.
        fit.barsDecode = moduleWidth() >= Invoice80::kLabelModulePt - 1e-9;
    }

    // The bars keep their quiet zone: 12.5 pt each side, as wide as the label allows.
    double barsWidth() const { return pageWidth - 25; }
    // 95 modules on a label 5 cm wide get (141.7 - 25) / 95, about 1.23 pt each.
    double moduleWidth() const { return barsWidth() / modules(*symbol); }
    std::shared_ptr<const Block> barcodeOf(double height) const {
        return std::make_shared<LabelBarcodeBlock>(*symbol, barsWidth(), height, font, sizes.digits);
    }
    // Measures at the width label() leaves inside its padding; another width could wrap the name
    // differently and make the fit wrong.
    double heightOf(const BlockPtr& b) const { return b ? b->measure(innerWidth).height() : 0.0; }
    double fixedHeight() const { return heightOf(shop) + heightOf(dates) + heightOf(name) + heightOf(priceRow) + digitsHeight; }

    BlockPtr label() const {
        auto column = std::make_shared<ColumnBlock>();
        if (shop) column->add(shop, HAlign::Stretch);
        column->add(barcodeOf(barsHeight));
        if (dates) column->add(dates, HAlign::Stretch);
        if (name) column->add(name, HAlign::Stretch);
        if (priceRow) column->add(priceRow, HAlign::Stretch);
        BoxStyle white;
        white.background = Qt::white;
        white.padding = QMarginsF(kPadding, kPadding, kPadding, kPadding);
        return std::make_shared<CentredBlock>(box(column, white), pageHeight);
    }
};

}  // namespace

Invoice80::LabelFit Invoice80::labelFit(const QString& barcode, const QString& shopName, bool dates, const QByteArray& font,
                                        double heightCm, double price, double widthCm, const QString& itemName) {
    // The layout asks just whether a date is there and how much room it takes, so one fixed day
    // serves for both dates.
    const std::optional<QDate> day = dates ? std::optional<QDate>(QDate(2000, 1, 1)) : std::nullopt;
    return LabelLayout(barcode, shopName, day, font, heightCm, price, widthCm, itemName, day, QString()).fit;
}

std::pair<int, int> Invoice80::smallestLabelMm(const QString& barcode, const QByteArray& font, double price) {
    // The width the bars need, then the height the price needs at that width.
    const auto symbol = platform::BarcodeSymbol::encode(labelSymbology(barcode), barcode);
    // Returning here also keeps the search below from meeting the exception LabelLayout throws for
    // the same failure.
    if (!symbol) return {kLabelMinWidthMm, kLabelMinHeightMm};
    const double barsPt = modules(*symbol) * kLabelModulePt;
    // Bars of 71.25 pt need 96.25 pt with their quiet zones, about 33.95 mm, so 34 mm before the
    // limits apply. The 1e-9 stops rounding noise from pushing an exact millimetre up to the next.
    const int width = std::clamp(int(std::ceil((barsPt + 25) / kPtPerCm * 10 - 1e-9)), kLabelMinWidthMm, kLabelMaxWidthMm);
    int height = kLabelMinHeightMm;
    // The font sizes grow with the shorter side, so the height needed changes with the height
    // tried; hence a trial layout per millimetre, without shop name, dates or item name. The
    // search ends at the largest height even if the price still does not fit there.
    while (height < kLabelMaxHeightMm && !labelFit(barcode, {}, false, font, height / 10.0, price, width / 10.0, {}).priceFits)
        ++height;
    return {width, height};
}

QByteArray Invoice80::buildBarcodePdf(const QString& barcode, const QString& shopName, int copies,
                                      const QString& currencySvg, const std::optional<QDate>& expiryDate,
                                      const QByteArray& fontBytes, double heightCm, double price, double widthCm,
                                      const QString& itemName, const std::optional<QDate>& productionDate) {
    const LabelLayout layout(barcode, shopName, expiryDate, fontBytes, heightCm, price, widthCm, itemName, productionDate,
                             currencySvg);
    const BlockPtr label = layout.label();
    PageSetDocument document(QPageSize(QSizeF(layout.pageWidth, layout.pageHeight), QPageSize::Point), QMarginsF());
    // The copies share one label block, laid out once; a count of zero or less adds no page.
    for (int i = 0; i < copies; ++i) document.addPage(label, nullptr);
    return document.render();
}

QString Invoice80::createBarcode(const QString& barcode, const QString& shopName, int copies, const QString& currencySvg,
                                 const std::optional<QDate>& expiryDate, const QByteArray& font, double heightCm,
                                 double price, double widthCm, const QString& itemName,
                                 const std::optional<QDate>& productionDate) {
    return writeDocumentFile(QStringLiteral("barcode.pdf"),
                             buildBarcodePdf(barcode, shopName, copies, currencySvg, expiryDate, font, heightCm, price,
                                             widthCm, itemName, productionDate));
}

}  // namespace korvi
