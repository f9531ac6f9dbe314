#pragma once
// The number forms of the e-invoice, rounded by the shared money rule: the exact binary value of
// the double, an exact half away from zero (0.125 gives 0.13, 1.005 held as 1.00499… gives 1.00).
#include <string>

namespace korvi {

// Exactly `digits` digits after the point; never "-0.00".
std::string zatcaFixed(double value, int digits);
inline std::string zatcaFixed2(double value) { return zatcaFixed(value, 2); }
// The value rounded to two decimals (through its two-decimal text).
double zatcaRound2(double value);
// At most two decimals, trailing zeros and a bare point dropped: 15, 15.5, 0.
std::string zatcaPercent(double value);
// The shortest decimal text that reads back as the same double, with ".0" for whole numbers
// (2 -> "2.0", 17.25 -> "17.25").
std::string shortestDecimal(double value);

}  // namespace korvi
