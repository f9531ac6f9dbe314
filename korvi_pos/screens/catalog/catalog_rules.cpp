/*
 * Converts between typed text, numbers and shown text for the catalog screens, and makes and
 * checks EAN-13 barcodes. Both barcode functions take their last digit from ean13CheckDigit, so a
 * generated code passes isValidEan13. Nothing is remembered between calls except the compiled
 * patterns.
 */
#include "korvi_pos/screens/catalog/catalog_rules.h"

#include "korvi_shared/documents/scale_export.h"
#include "korvi_shared/utils/money.h"
#include "korvi_shared/utils/number_helpers.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cmath>

namespace korvi::catalog {

int ean13CheckDigit(const QString& twelveDigits) { return ScaleExport::_ean13CheckDigit(twelveDigits); }

bool isValidEan13(const QString& code) {
    // The pattern has to pass before at(12) is read; on shorter text that index would be out of
    // range.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{13}$"));
    return digits.match(code).hasMatch() && code.at(12).digitValue() == ean13CheckDigit(code.left(12));
}

QString generateBarcode() {
    auto* random = QRandomGenerator::global();
    QString code = QString::number(random->bounded(1, 10));
    // The upper bound of bounded() is exclusive, so this draws 0 to 9, while the first digit above
    // is drawn from 1 to 9.
    for (int i = 0; i < 11; ++i) code += QString::number(random->bounded(0, 10));
    return code + QString::number(ean13CheckDigit(code));
}

double readNumber(const QString& text, bool* ok) {
    bool read = false;
    const double value = text.trimmed().toDouble(&read);
    const bool good = read && std::isfinite(value);
    if (ok) *ok = good;
    return good ? value : 0.0;
}

double readPrice(const QString& text) { return readNumber(unFormatCurrency(text)); }

// "12.345" becomes "12.34" in both modes. ".5" gives an empty text with digitFirst and stays ".5"
// without it.
QString keepDecimalPrefix(const QString& text, bool digitFirst) {
    static const QRegularExpression prefix(QStringLiteral("^\\d+\\.?\\d{0,2}"));
    static const QRegularExpression loose(QStringLiteral("^(\\d+)?\\.?\\d{0,2}"));
    const auto match = (digitFirst ? prefix : loose).match(text);
    return match.hasMatch() ? match.captured(0) : QString();
}

QString decimalText(double value) {
    if (!std::isfinite(value)) return QStringLiteral("0.0");
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // Very large or small values come out in exponent form, so 0.00001 is rewritten from "1e-05"
    // to "0.000010".
    if (text.contains(QLatin1Char('e')) || text.contains(QLatin1Char('E'))) text = QString::number(value, 'f', 6);
    if (!text.contains(QLatin1Char('.'))) text += QStringLiteral(".0");
    return text;
}

// At 15 percent, 115 gives 115 / 1.15 = 100, and toIncTax brings 100 back to 115. Neither result
// is rounded.
double toExTax(double price, double taxPerc) { return taxPerc != 0 ? price / (taxPerc / 100 + 1) : price; }
double toIncTax(double price, double taxPerc) { return price * (taxPerc / 100 + 1); }

QString stockText(double qty) {
    if (qty == std::trunc(qty)) return QString::number(qint64(qty));
    return money::toFixed(qty, 2);
}

QString stockTone(double qty) { return qty > 0 ? QStringLiteral("green") : QStringLiteral("red"); }

QString itemLiteMetricName(ItemLiteMetric metric) {
    // Every value but price falls to "taxPercent", so a new metric needs its own branch.
    return metric == ItemLiteMetric::price ? QStringLiteral("price") : QStringLiteral("taxPercent");
}

QString itemLiteMetricText(ItemLiteMetric metric) { return QStringLiteral("ItemLiteMetric.") + itemLiteMetricName(metric); }

}  // namespace korvi::catalog
