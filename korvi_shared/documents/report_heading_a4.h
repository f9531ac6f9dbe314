#pragma once
// The heading the A4 report sheets and the account statement share: the shop name over a framed
// box of labelled values, and a title beside the period it covers. Every text is 14 pt.
#include "korvi_shared/documents/doc_block.h"
#include "korvi_shared/ledger/account.h"
#include "korvi_shared/l10n/s_table.h"

#include <QVector>

#include <algorithm>

namespace korvi {
class DateTime;
}

namespace korvi::report_a4 {

// The report sheets' and the account statement's words in one language and the direction they
// read in; by default Arabic, right to left.
struct ReportTexts {
    SLanguage language = SLanguage::Arabic;
    Qt::LayoutDirection direction = Qt::RightToLeft;
    QString page = QStringLiteral("الصفحة"), user = QStringLiteral("المستخدم"), accountNo = QStringLiteral("رقم الحساب"),
            account = QStringLiteral("الحساب"), to = QStringLiteral("إلى");
    QString sales = QStringLiteral("المبيعات"), purchases = QStringLiteral("المشتريات"), total = QStringLiteral("الإجمالي");
    QString invoiceTotal = QStringLiteral("إجمالي الفاتورة"), tax = QStringLiteral("الضريبة"), discount = QStringLiteral("الخصم"),
            net = QStringLiteral("المجموع الصافي"), quantity = QStringLiteral("الكمية"), date = QStringLiteral("التاريخ"),
            invoiceNo = QStringLiteral("رقم الفاتورة");
    QString statement = QStringLiteral("كشف حساب"), narration = QStringLiteral("البيان"), entry = QStringLiteral("القيد"),
            debit = QStringLiteral("مدين"), credit = QStringLiteral("دائن"), balance = QStringLiteral("الرصيد"),
            opening = QStringLiteral("الرصيد الافتتاحي"), closing = QStringLiteral("الرصيد الختامي");

    bool rightToLeft() const { return direction == Qt::RightToLeft; }
    // The side a line starts on.
    doc::HAlign start() const { return rightToLeft() ? doc::HAlign::Right : doc::HAlign::Left; }
    // A table row given in reading order (from the first column the reader meets), as the table
    // lays it out from the left.
    template <typename Row>
    Row fromLeft(Row row) const {
        if (rightToLeft()) std::reverse(row.begin(), row.end());
        return row;
    }
    // In the interface's language (the Arabic above without a view). Taken on the event loop:
    // the documents are laid out on a worker.
    static ReportTexts current();
};

constexpr double kMargin = 20;     // on every side of the page
constexpr double kHeadingSize = 14;
constexpr double kTableGap = 15;   // between the heading and the table
constexpr double kTableRule = 2;   // the frame of every row and the lines between columns

// A text in the report's one face; numbers and Latin values keep their own order.
doc::BlockPtr label(const doc::DocFont& font, const QString& text, double size = kHeadingSize,
                    doc::HAlign align = doc::HAlign::Right);

// At the top of a table cell at least `rowHeight` high, centred across it.
doc::BlockPtr atTop(doc::BlockPtr child, double rowHeight);

// From the line's start: the label, then its value 10 pt further on.
doc::BlockPtr labelled(const doc::DocFont& font, const ReportTexts& t, const QString& label, const QString& value);

// "1  / 3": the page number, two spaces, a slash, a space and the page count.
QString pageText(int page, int pageCount);

// Two halves with a bar between them, the first where the line starts.
doc::BlockPtr halves(const ReportTexts& t, doc::BlockPtr first, doc::BlockPtr second);

// The page line: the page at the start, the user in the other half when there is one.
doc::BlockPtr pageLine(const doc::DocFont& font, const ReportTexts& t, int page, int pageCount,
                       const std::optional<QString>& userName);

// The account's number at the start, its name in the other half.
doc::BlockPtr accountLine(const doc::DocFont& font, const ReportTexts& t, const Account& account);

// The title centred in the first half; the start date, "to" and the end date spread over the other.
doc::BlockPtr titleAndPeriod(const doc::DocFont& font, const ReportTexts& t, const QString& title, const DateTime& start,
                             const DateTime& end);

// The lines in a 0.5 pt frame with 5 pt inside, a 1 pt rule under the first.
doc::BlockPtr headerBox(const QVector<doc::BlockPtr>& lines);

// The shop name, centred.
doc::BlockPtr shopName(const doc::DocFont& font, const QString& name);

}  // namespace korvi::report_a4
