#pragma once
// The heading the A4 report sheets and the account statement share: the shop name over a framed
// box of labelled values, and a title beside the period it covers. Every text is 14 pt.
#include "korvi_shared/documents/doc_block.h"
#include "korvi_shared/models/account.h"

#include <QVector>

namespace korvi {
class DateTime;
}

namespace korvi::report_a4 {

constexpr double kMargin = 20;     // on every side of the page
constexpr double kHeadingSize = 14;
constexpr double kTableGap = 15;   // between the heading and the table
constexpr double kTableRule = 2;   // the frame of every row and the lines between columns

// A text in the report's one face; numbers and Latin values keep their own order.
doc::BlockPtr label(const doc::DocFont& font, const QString& text, double size = kHeadingSize,
                    doc::HAlign align = doc::HAlign::Right);

// At the top of a table cell at least `rowHeight` high, centred across it.
doc::BlockPtr atTop(doc::BlockPtr child, double rowHeight);

// From the right: the label, then its value 10 pt further left.
doc::BlockPtr labelled(const doc::DocFont& font, const QString& label, const QString& value);

// "1  / 3": the page number, two spaces, a slash, a space and the page count.
QString pageText(int page, int pageCount);

// The page line: the page at the right, the user at the left when there is one.
doc::BlockPtr pageLine(const doc::DocFont& font, int page, int pageCount, const std::optional<QString>& userName);

// The account's number at the right, its name at the left.
doc::BlockPtr accountLine(const doc::DocFont& font, const Account& account);

// The title centred in the right half; the start date, "إلى" and the end date spread over the left.
doc::BlockPtr titleAndPeriod(const doc::DocFont& font, const QString& title, const DateTime& start, const DateTime& end);

// The lines in a 0.5 pt frame with 5 pt inside, a 1 pt rule under the first.
doc::BlockPtr headerBox(const QVector<doc::BlockPtr>& lines);

// The shop name, centred.
doc::BlockPtr shopName(const doc::DocFont& font, const QString& name);

}  // namespace korvi::report_a4
