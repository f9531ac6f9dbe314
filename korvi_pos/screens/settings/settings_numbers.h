#pragma once
// Numbers typed into the settings forms are read the same way in every language: a point as the
// decimal separator and no group separators.
#include <QString>

#include <optional>

namespace korvi::settings_numbers {

// The number a text holds after trimming; none when blank or not a finite number.
std::optional<double> read(const QString& text);
// A stored number as the forms show it: a whole number with one decimal place (15 → "15.0").
QString text(double value);

}  // namespace korvi::settings_numbers
