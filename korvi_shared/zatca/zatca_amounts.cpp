/*
 * Turns amounts into the decimal texts of the invoice. The two-decimal forms all go through
 * zatcaFixed, so rounding is decided in one place, and zatcaRound2 reads that text back so that a
 * sum uses the number that is printed. shortestDecimal stands apart and writes the value
 * unrounded.
 */
#include "korvi_shared/zatca/zatca_amounts.h"

#include "korvi_shared/utils/money.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace korvi {

std::string zatcaFixed(double value, int digits) {
    std::string out = money::toFixed(value, digits).toStdString();
    // A value that rounds to zero is written without a sign.
    if (!out.empty() && out[0] == '-' && out.find_first_not_of("-0.") == std::string::npos) out.erase(0, 1);
    return out;
}

double zatcaRound2(double value) {
    if (!std::isfinite(value)) return value;
    const std::string text = zatcaFixed2(value);
    double out = 0;
    std::from_chars(text.data(), text.data() + text.size(), out);  // always a decimal point
    return out;
}

std::string zatcaPercent(double value) {
    std::string s = zatcaFixed2(value);
    while (!s.empty() && s.back() == '0') s.pop_back();
    // The point stopped the loop above, so 100.00 has become "100." and ends as 100, not 1.
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
}

std::string shortestDecimal(double value) {
    // The fixed notation of a double can run past 300 characters, hence the large buffer.
    char buf[512];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (ec != std::errc()) return "NaN";
    std::string s(buf, end);
    if (s.find('.') == std::string::npos && std::isfinite(value)) s += ".0";
    return s;
}

}  // namespace korvi
