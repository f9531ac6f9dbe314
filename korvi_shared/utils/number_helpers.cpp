/*
 * Turns amounts into display text and offers small checks on typed text; formatCurrency leaves the
 * rounding to money::toFixed and adds only sign and grouping.
 */
#include "korvi_shared/utils/number_helpers.h"

#include "korvi_shared/utils/money.h"

#include <QRegularExpression>
#include <cmath>

namespace korvi {

QString formatCurrency(double value) {
    // Handled first, since the text of a non-finite value has no digits to group or point to split
    // at.
    if (!std::isfinite(value)) return std::isnan(value) ? QStringLiteral("NaN") : (value < 0 ? QStringLiteral("-∞") : QStringLiteral("∞"));
    const bool negative = std::signbit(value);
    // The money rule's own cents (halves away from zero on the decimal meant).
    const QString fixed = money::toFixed(std::fabs(value), 2);
    const QString digits = fixed.section(QLatin1Char('.'), 0, 0);
    QString grouped;
    grouped.reserve(digits.size() + digits.size() / 3 + 4);
    for (int i = 0; i < digits.size(); ++i) {
        // A comma goes before each digit that has a multiple of three digits left, itself
        // included: in "1234567" before the 2 (six left) and the 5 (three left).
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped.append(QLatin1Char(','));
        grouped.append(digits[i]);
    }
    return (negative ? QStringLiteral("-") : QString()) + grouped + QLatin1Char('.') + fixed.section(QLatin1Char('.'), 1, 1);
}

// The minus sign goes too: "-1,234.50" gives "1234.50".
QString unFormatCurrency(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar ch : text) {
        const ushort u = ch.unicode();
        if ((u >= '0' && u <= '9') || u == '.') out.append(ch);
    }
    return out;
}

bool isDouble(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^-?[0-9]*\\.?[0-9]*$"));
    return re.match(text).hasMatch();
}

bool isArabic(const QString& text) {
    for (QChar ch : text) {
        if (ch.unicode() >= 0x0600 && ch.unicode() <= 0x06FF) return true;
    }
    return false;
}

double sum(const std::vector<double>& values) {
    double total = 0.0;
    for (double v : values) total += v;
    return total;
}

}  // namespace korvi
