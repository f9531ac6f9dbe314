#pragma once
// Runs of one direction set inside a line of the other: an amount, a date, a code or a name
// inside Arabic (or Arabic inside English). Isolated, the run keeps its own order and the
// brackets, signs and spaces around it stay on the side the sentence put them.
#include <QString>

namespace korvi {

// LEFT-TO-RIGHT ISOLATE … POP DIRECTIONAL ISOLATE: amounts, dates, numbers, codes, paths.
QString isolateLeftToRight(const QString& run);
// FIRST STRONG ISOLATE … POP DIRECTIONAL ISOLATE: a name or text in either script.
QString isolateRun(const QString& run);

}  // namespace korvi
