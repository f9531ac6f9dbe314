#pragma once
#include <QColor>
#include <QString>
#include <QtGlobal>

namespace korvi {
class DateTime;

// Shortest decimal form, no fraction when whole: 2.0 -> "2", 1.05 -> "1.05".
QString removeZero(double value);
// Plain decimal with at least one fraction digit: 3 -> "3.0", 2.5 -> "2.5".
QString decimalWithPoint(double value);
// No decimals when whole, else exactly two: 2 -> "2", 1.5 -> "1.50", 7.5 -> "7.50".
QString wholeOrTwoDecimals(double value);
// A quantity as documents print it: up to three decimals, no trailing zeros ("1.235", "2", "0.5").
QString quantityText(double value);
// A row's unit price with VAT as printed: two decimals when the quantity times it makes the row's
// total (`rowCents`), else the price the row was charged at, to the decimals (up to six) that do.
QString printedUnitPrice(double unitPrice, double qty, qint64 rowCents);
// "yyyy/MM/dd hh:mm a" in English, in local time: 2025/03/07 09:05 PM; `gap` between date and time.
QString documentTime(const DateTime& time, const QString& gap = QStringLiteral(" "));
// "HH:mm" on the 24-hour clock, in local time.
QString documentClock(const DateTime& time);
// "yyyy/MM/dd", in local time.
QString documentDate(const DateTime& time);
// "yyyy-MM-dd", in local time.
QString documentIsoDate(const DateTime& time);

// The riyal sign as one-line SVG text; the stroke is "#rrggbbaa".
QString riyalSvg(const QColor& color);

}  // namespace korvi
