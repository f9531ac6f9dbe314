/*
 * Parses and formats the settings forms' numbers independently of the device's language.
 */
#include "korvi_pos/screens/settings/settings_numbers.h"

#include <QLocale>

#include <cmath>

namespace korvi::settings_numbers {

std::optional<double> read(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = c.toDouble(trimmed, &ok);
    // "inf" and "nan" parse successfully, so finiteness needs its own test.
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

QString text(double value) {
    if (std::floor(value) == value) return QString::number(value, 'f', 1);
    // Fifteen significant digits hide binary noise: 0.1 + 0.2 shows as "0.3".
    return QString::number(value, 'g', 15);
}

}  // namespace korvi::settings_numbers
