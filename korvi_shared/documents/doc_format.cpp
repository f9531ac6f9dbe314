/*
 * Turns quantities, prices, dates and a colour into the strings that documents print. The
 * functions keep no state between calls. Dates and times are converted to local time before their
 * fields are read, and the number functions differ in how many decimals they keep.
 * printedUnitPrice is the one with a search in it: it looks for a price that gives the row total
 * back.
 */
#include "korvi_shared/documents/doc_format.h"

#include "korvi_shared/utils/date_time.h"
#include "korvi_shared/utils/money.h"
#include "korvi_shared/utils/number_helpers.h"

#include <QLocale>
#include <cmath>

namespace korvi {
namespace {

QString twoDigits(int v) { return QString::number(v).rightJustified(2, QLatin1Char('0')); }

// The component runs from 0 to 1: 0.5 gives 127.5, rounded to 128, printed as "80". The bounds
// keep the result at two digits.
QString hexByte(double component) {
    return QString::number(qBound(0, int(std::lround(component * 255.0)), 255), 16).rightJustified(2, QLatin1Char('0'));
}

// The tolerance absorbs floating-point noise, so a sum that comes to 2.0000000001 still prints as
// "2".
bool isWhole(double v) { return std::fabs(v - std::round(v)) < 1e-9; }

}  // namespace

QString removeZero(double value) {
    // Rounding -0.0 leaves the sign in place; adding 0.0 clears it, so no minus is printed before
    // a zero.
    if (isWhole(value)) return QString::number(std::round(value) + 0.0, 'f', 0);
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

QString decimalWithPoint(double value) {
    QString s = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (!s.contains(QLatin1Char('.'))) s += QStringLiteral(".0");
    return s;
}

QString quantityText(double value) {
    // Three fixed decimals first, then the zeros come off, then a bare point: 2 goes "2.000",
    // "2.", "2", and 1.2346 becomes "1.235".
    QString s = QString::number(std::round(value * 1000) / 1000 + 0.0, 'f', 3);
    while (s.endsWith(QLatin1Char('0'))) s.chop(1);
    if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

QString wholeOrTwoDecimals(double value) {
    if (isWhole(value)) return QString::number(std::round(value) + 0.0, 'f', 0);
    // Wholeness is judged before rounding, so 1.999 prints as "2.00", not "2".
    return QString::number(value, 'f', 2);
}

namespace {
// The shop's own clock, whether the record holds a local or a UTC time.
QString localDate(const DateTime& time, QChar separator) {
    // Convert before reading the day: 22:30 UTC on 7 March is already 8 March on a clock three
    // hours ahead.
    const DateTime t = time.toLocal();
    return QString::number(t.year()).rightJustified(4, QLatin1Char('0')) + separator + twoDigits(t.month()) + separator +
           twoDigits(t.day());
}
}  // namespace

QString documentDate(const DateTime& time) { return localDate(time, QLatin1Char('/')); }

QString documentIsoDate(const DateTime& time) { return localDate(time, QLatin1Char('-')); }

QString documentTime(const DateTime& time, const QString& gap) {
    const DateTime t = time.toLocal();
    const int h = t.hour();
    // Hours 0 and 12 both show as 12, and 13 shows as 01. AM or PM is taken from the 24-hour
    // value.
    const int h12 = h % 12 == 0 ? 12 : h % 12;
    return documentDate(t) + gap + twoDigits(h12) + QLatin1Char(':') + twoDigits(t.minute()) +
           (h < 12 ? QStringLiteral(" AM") : QStringLiteral(" PM"));
}

QString documentClock(const DateTime& time) {
    const DateTime t = time.toLocal();
    return twoDigits(t.hour()) + QLatin1Char(':') + twoDigits(t.minute());
}

QString riyalSvg(const QColor& color) {
    const QString stroke = QLatin1Char('#') + hexByte(color.redF()) + hexByte(color.greenF()) + hexByte(color.blueF()) +
                           hexByte(color.alphaF());
    return QStringLiteral(
               "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\" fill=\"none\" stroke=\"%1\" "
               "stroke-width=\"2\" stroke-linecap=\"round\" stroke-linejoin=\"round\">"
               "<path d=\"m20 19.5-5.5 1.2\"/><path d=\"M14.5 4v11.22a1 1 0 0 0 1.242.97L20 15.2\"/>"
               "<path d=\"m2.978 19.351 5.549-1.363A2 2 0 0 0 10 16.04V4.5\"/><path d=\"M20 10 4 13.5\"/></svg>")
        .arg(stroke);
}

QString printedUnitPrice(double unitPrice, double qty, qint64 rowCents) {
    // The test for every candidate: price times quantity, brought to cents, must equal the row
    // total exactly.
    const auto multipliesBack = [&](double price) { return money::toCents(price * qty) == rowCents; };
    const double shelf = money::roundTo(unitPrice, 2);
    // A zero, negative or NaN quantity leaves here, ahead of the division by it below.
    if (!(qty > 0) || multipliesBack(shelf)) return formatCurrency(shelf);
    // A weighed quantity whose row was worked out in cents from the price without VAT: the price
    // the row was actually charged at, to as many decimals as it takes.
    const double charged = money::fromCents(rowCents) / qty;
    // The first match wins, so the fewest decimals are printed. With quantity 10 and a row of 1234
    // cents, 1.23 gives 1230 and fails, then 1.234 gives 1234 and is taken.
    for (int decimals = 2; decimals <= 6; ++decimals) {
        const double price = money::roundTo(charged, decimals);
        if (!multipliesBack(price)) continue;
        const QString fine = QString::number(price, 'f', decimals);
        // The whole part comes from formatCurrency and the decimals from `fine`. Cutting three
        // characters relies on the formatted text ending in a point and two digits: 1.234 gives
        // "1.00", then "1", then "1.234".
        return formatCurrency(std::floor(price)).chopped(3) + fine.mid(fine.indexOf(QLatin1Char('.')));
    }
    // No price of up to six decimals gives the row total, so the rounded unit price is printed.
    return formatCurrency(shelf);
}

}  // namespace korvi
