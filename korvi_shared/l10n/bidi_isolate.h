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

// A whole composed line set in `rightToLeft` or left-to-right order (RLE/LRE … PDF), its amount
// kept left to right (LRE … PDF), whatever direction the text item would guess from the line's
// first characters: a bracket and a number settle nothing.
QString embedLine(const QString& line, bool rightToLeft);
QString embedLeftToRight(const QString& run);

}  // namespace korvi
