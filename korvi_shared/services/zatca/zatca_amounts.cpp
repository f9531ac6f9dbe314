#include "korvi_shared/services/zatca/zatca_amounts.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace korvi {

namespace {

// Fraction digits that hold a double's exact binary value without rounding: 52 minus the
// binary exponent, so 75 cover every value from 2^-23 up and 1080 cover them all.
constexpr int kExactDigits = 1080;
int exactDigits(double magnitude) { return magnitude >= 0x1p-23 ? 75 : kExactDigits; }

}  // namespace

std::string zatcaFixed(double value, int digits) {
    if (!std::isfinite(value)) return value != value ? "NaN" : (value > 0 ? "Infinity" : "-Infinity");
    char buf[kExactDigits + 400];
    // The exact expansion, cut (not rounded) after digits + 1 fraction digits.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed,
                                   exactDigits(std::fabs(value)));
    if (ec != std::errc()) return "NaN";
    const char* point = static_cast<const char*>(std::memchr(buf, '.', size_t(end - buf)));
    const char* intEnd = point ? point : end;
    std::string intPart(static_cast<const char*>(buf), intEnd);
    std::string frac = point ? std::string(point + 1, static_cast<const char*>(end)) : std::string();
    frac.resize(size_t(digits) + 1, '0');
    const bool roundUp = frac[size_t(digits)] >= '5';
    std::string number = intPart + frac.substr(0, size_t(digits));
    if (roundUp) {
        int i = int(number.size()) - 1;
        while (i >= 0 && number[size_t(i)] == '9') number[size_t(i--)] = '0';
        if (i < 0) number.insert(number.begin(), '1');
        else ++number[size_t(i)];
    }
    const size_t intLen = number.size() - size_t(digits);
    std::string out = number.substr(0, intLen);
    if (digits > 0) out += "." + number.substr(intLen);
    const bool allZero = out.find_first_not_of("0.") == std::string::npos;
    if (std::signbit(value) && !allZero) out.insert(out.begin(), '-');
    return out;
}

double zatcaRound2(double value) {
    if (!std::isfinite(value)) return value;
    return std::strtod(zatcaFixed2(value).c_str(), nullptr);
}

std::string zatcaPercent(double value) {
    std::string s = zatcaFixed2(value);
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
}

std::string shortestDecimal(double value) {
    char buf[512];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (ec != std::errc()) return "NaN";
    std::string s(buf, end);
    if (s.find('.') == std::string::npos && std::isfinite(value)) s += ".0";
    return s;
}

}  // namespace korvi
