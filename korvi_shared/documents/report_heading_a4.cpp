#include "korvi_shared/documents/report_heading_a4.h"

#include "korvi_shared/documents/doc_format.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/l10n/s_table.h"
#include "korvi_shared/utils/navigator_key.h"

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

BlockPtr labelled(const DocFont& font, const ReportTexts& t, const QString& name, const QString& value) {
    auto row = std::make_shared<RowBlock>(t.direction, 10, VAlign::Center);
    row->natural(label(font, name)).natural(label(font, value));
    auto col = std::make_shared<ColumnBlock>();
    col->add(row, t.start());
    return col;
}

QString pageText(int page, int pageCount) { return QStringLiteral("%1  / %2").arg(page).arg(pageCount); }

BlockPtr halves(const ReportTexts& t, BlockPtr first, BlockPtr second) {
    return t.rightToLeft() ? barredHalves(std::move(first), std::move(second)) : barredHalves(std::move(second), std::move(first));
}

BlockPtr pageLine(const DocFont& font, const ReportTexts& t, int page, int pageCount, const std::optional<QString>& userName) {
    return halves(t, labelled(font, t, t.page, pageText(page, pageCount)),
                  userName ? labelled(font, t, t.user, *userName) : spacer(0));
}

BlockPtr accountLine(const DocFont& font, const ReportTexts& t, const Account& account) {
    return halves(t, labelled(font, t, t.accountNo, account.accountNo), labelled(font, t, t.account, account.name));
}

BlockPtr titleAndPeriod(const DocFont& font, const ReportTexts& t, const QString& title, const DateTime& start,
                        const DateTime& end) {
    auto titled = std::make_shared<ColumnBlock>();
    titled->add(label(font, title), HAlign::Center);
    // The start date where the line starts, the end date at the other end.
    const BlockPtr from = label(font, documentIsoDate(start)), to = label(font, documentIsoDate(end));
    auto period = t.rightToLeft() ? std::make_shared<SpreadRowBlock>(to, label(font, t.to), from)
                                  : std::make_shared<SpreadRowBlock>(from, label(font, t.to), to);
    return halves(t, titled, period);
}

ReportTexts ReportTexts::current() {
    ReportTexts t;
    const std::optional<QString> code = navigatorKey().localeCode();
    if (!code) return t;
    const std::optional<SLanguage> language = languageForCode(languageCodeOfLocale(*code));
    t.language = language.value_or(SLanguage::Arabic);
    t.direction = isRightToLeft(t.language) ? Qt::RightToLeft : Qt::LeftToRight;
    auto word = [](const char* key, QString& field) { field = logicText(key, field); };
    word("sheetA4Page", t.page);
    word("sheetA4User", t.user);
    word("sheetA4AccountNo", t.accountNo);
    word("sheetA4Account", t.account);
    word("sheetA4To", t.to);
    word("sheetA4Sales", t.sales);
    word("sheetA4Purchases", t.purchases);
    word("sheetA4Total", t.total);
    word("sheetA4InvoiceTotal", t.invoiceTotal);
    word("sheetA4Tax", t.tax);
    word("sheetA4Discount", t.discount);
    word("sheetA4Net", t.net);
    word("sheetA4Quantity", t.quantity);
    word("sheetA4Date", t.date);
    word("sheetA4InvoiceNo", t.invoiceNo);
    word("sheetA4Statement", t.statement);
    word("sheetA4Narration", t.narration);
    word("sheetA4Entry", t.entry);
    word("sheetA4Debit", t.debit);
    word("sheetA4Credit", t.credit);
    word("sheetA4Balance", t.balance);
    word("sheetA4Opening", t.opening);
    word("sheetA4Closing", t.closing);
    return t;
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
