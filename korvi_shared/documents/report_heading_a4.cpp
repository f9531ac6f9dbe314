#include "korvi_shared/documents/report_heading_a4.h"

#include "korvi_shared/documents/doc_format.h"

namespace korvi::report_a4 {
using namespace doc;

BlockPtr label(const DocFont& font, const QString& t, double size, HAlign align) {
    TextStyle s;
    s.size = size;
    s.align = align;
    s.direction = Qt::LeftToRight;
    return text(font, t, s);
}

BlockPtr atTop(BlockPtr child, double rowHeight) {
    BoxStyle s;
    s.minHeight = rowHeight - 2 * kTableRule;
    return box(std::move(child), s);
}

BlockPtr labelled(const DocFont& font, const QString& name, const QString& value) {
    auto row = std::make_shared<RowBlock>(Qt::RightToLeft, 10, VAlign::Center);
    row->natural(label(font, name)).natural(label(font, value));
    auto col = std::make_shared<ColumnBlock>();
    col->add(row, HAlign::Right);
    return col;
}

QString pageText(int page, int pageCount) { return QStringLiteral("%1  / %2").arg(page).arg(pageCount); }

BlockPtr pageLine(const DocFont& font, int page, int pageCount, const std::optional<QString>& userName) {
    return barredHalves(labelled(font, QStringLiteral("الصفحه"), pageText(page, pageCount)),
                  userName ? labelled(font, QStringLiteral("المستخدم"), *userName) : spacer(0));
}

BlockPtr accountLine(const DocFont& font, const Account& account) {
    return barredHalves(labelled(font, QStringLiteral("رقم الحساب"), account.accountNo),
                  labelled(font, QStringLiteral("الحساب"), account.name));
}

BlockPtr titleAndPeriod(const DocFont& font, const QString& title, const DateTime& start, const DateTime& end) {
    auto titled = std::make_shared<ColumnBlock>();
    titled->add(label(font, title), HAlign::Center);
    auto period = std::make_shared<SpreadRowBlock>(label(font, documentIsoDate(end)), label(font, QStringLiteral("إلى")),
                                                   label(font, documentIsoDate(start)));
    return barredHalves(titled, period);
}

BlockPtr headerBox(const QVector<BlockPtr>& lines) {
    auto col = std::make_shared<ColumnBlock>();
    for (int i = 0; i < lines.size(); ++i) {
        col->add(lines[i], HAlign::Stretch);
        if (i == 0) col->add(rule(5, 1, Qt::black), HAlign::Stretch);
    }
    BoxStyle s;
    s.borderWidth = 0.5;
    s.padding = QMarginsF(5, 5, 5, 5);
    return box(col, s);
}

BlockPtr shopName(const DocFont& font, const QString& name) {
    auto col = std::make_shared<ColumnBlock>();
    col->add(label(font, name, kHeadingSize, HAlign::Center), HAlign::Center);
    return col;
}

}  // namespace korvi::report_a4
