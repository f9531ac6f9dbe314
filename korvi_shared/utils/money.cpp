#include "korvi_shared/utils/money.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <iterator>
#include <cmath>
#include <string>
#include <string_view>

namespace korvi::money {
namespace {

// Every finite double has a terminating decimal expansion of at most 1074 fraction digits.
constexpr int kExactDigits = 1100;
// What a double means as an amount or a quantity: its first 15 significant digits, every
// decimal typed or worked out with a few operations being the same to that many.
constexpr int kMeantDigits = 15;
// From here on 15 digits no longer reach the cents: such a value is taken as it is held.
constexpr double kMeantBelow = 1e13;

// The decimal the double stands for, not its binary expansion: 0.015 is held as 0.01499999… and
// 4.50 × 0.15 as 0.67499999…, and both mean a half cent. Written with a point whatever the
// process's C locale says (the application object adopts the user's, which may use a comma).
std::string meantDecimal(double magnitude) {
    int fractionDigits = kExactDigits;
    if (magnitude > 0 && magnitude < kMeantBelow) fractionDigits = kMeantDigits - 1 - int(std::floor(std::log10(magnitude)));
    else if (magnitude == 0) fractionDigits = kMeantDigits - 1;
    fractionDigits = std::clamp(fractionDigits, 0, kExactDigits);
    // 309 integer digits at most, the point and the fraction; to_chars fills what it uses.
    std::array<char, 310 + 1 + kExactDigits> buffer;
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude, std::chars_format::fixed, fractionDigits);
    return std::string(buffer.data(), result.ptr);
}

// Adds one to the last digit of `digits` (a plain run of decimal digits), carrying left.
void incrementDigits(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it == '9') {
            *it = '0';
            continue;
        }
        ++*it;
        return;
    }
    digits.insert(digits.begin(), '1');
}

}  // namespace

namespace {
// The value to `decimals` places as digits with a point, halves away from zero.
std::string fixedText(double value, int decimals) {
    if (decimals < 0) decimals = 0;
    const std::string meant = meantDecimal(std::fabs(value));
    const size_t point = meant.find('.');
    const std::string_view intPart = std::string_view(meant).substr(0, point);
    std::string fraction = point == std::string::npos ? std::string() : meant.substr(point + 1);
    if (fraction.size() < size_t(decimals)) fraction.append(size_t(decimals) - fraction.size(), '0');
    std::string kept;
    kept.reserve(intPart.size() + size_t(decimals) + 2);
    kept.append(intPart).append(fraction, 0, size_t(decimals));
    // A next digit of 5 or more is at least half a unit: halves go away from zero.
    if (size_t(decimals) < fraction.size() && fraction[size_t(decimals)] >= '5') incrementDigits(kept);
    const size_t intDigits = kept.size() - size_t(decimals);
    std::string out;
    out.reserve(kept.size() + 2);
    if (std::signbit(value)) out += '-';
    out.append(kept, 0, intDigits);
    if (decimals > 0) out.append(1, '.').append(kept, intDigits);
    return out;
}
}  // namespace

QString toFixed(double value, int decimals) {
    if (!std::isfinite(value)) return QString::number(value);
    return QString::fromStdString(fixedText(value, decimals));
}

namespace {

constexpr double kPowersOfTen[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};

// Whether the value is already the double nearest to a decimal of `decimals` fraction digits with
// fewer than 14 significant digits (as nearly every stored amount, rate and quantity is). Such a
// value stands for that decimal, within far less than its 15th digit, so writing it with
// `decimals` digits and reading it back gives the value itself: the text is not needed.
bool heldOnDecimals(double value, int decimals) {
    if (decimals < 0 || decimals >= int(std::size(kPowersOfTen))) return false;
    const double scale = kPowersOfTen[decimals];
    const double scaled = value * scale;
    if (!(std::fabs(scaled) < 1e13)) return false;
    return double(std::llround(scaled)) / scale == value;
}

}  // namespace

double roundTo(double value, int decimals) {
    if (!std::isfinite(value)) return value;
    if (heldOnDecimals(value, decimals)) return value;
    const std::string text = fixedText(value, decimals);
    double rounded = 0;
    std::from_chars(text.data(), text.data() + text.size(), rounded);
    return rounded;
}

qint64 toCents(double value) {
    const double rounded = roundTo(value, 2);
    if (!std::isfinite(rounded) || std::fabs(rounded) > 9e15) return 0;
    return std::llround(rounded * 100);
}

double fromCents(qint64 cents) { return double(cents) / 100; }

}  // namespace korvi::money
