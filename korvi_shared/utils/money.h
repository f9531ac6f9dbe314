#pragma once
// The one rounding rule of money, quantities and rates: the decimal the double stands for (its first 15
// significant digits, not its binary expansion) written with the given fraction digits, halves away from zero.
#include <QString>
#include <QtGlobal>

namespace korvi::money {

// The value as decimal text with `decimals` fraction digits (a negative value keeps its sign,
// so -0.001 gives "-0.00").
QString toFixed(double value, int decimals = 2);

// The value rounded to `decimals` fraction digits: `toFixed` read back as a number.
double roundTo(double value, int decimals = 2);

// The value in whole cents by the rule above (12.345 → 1235, -0.005 → -1, 0.015 → 2). Ledger amounts are
// added up in cents so that an entry balances exactly; a value beyond the range gives 0.
qint64 toCents(double value);
// Cents back to an amount (1235 → 12.35).
double fromCents(qint64 cents);

}  // namespace korvi::money
