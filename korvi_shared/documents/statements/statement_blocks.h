#pragma once
// The pieces the A4 statements share: the page frame with the title and period line on every
// page, ruled tables whose columns are given from the side the lines start on, and text and
// figure cells.
#include "korvi_shared/documents/doc_pages.h"
#include "korvi_shared/documents/doc_table.h"
#include "korvi_shared/documents/statements/statement_language.h"
#include "korvi_shared/ledger/statements/cost_center_balances.h"
#include "korvi_shared/ledger/statements/statement_range.h"
#include "korvi_shared/ledger/statements/trial_balance.h"
#include "korvi_shared/utils/number_helpers.h"

#include <initializer_list>
#include <memory>

namespace korvi::statements_a4 {
using namespace doc;

constexpr double kMargin = 56.69;  // 2 cm
constexpr double kTitleSize = 26;
constexpr double kPeriodSize = 14;
constexpr double kCellSize = 11;
constexpr double kCellPadding = 8;
inline const QColor kHeadingGrey(0xE0, 0xE0, 0xE0);
inline const QColor kPrimaryBlue(0xE3, 0xF2, 0xFD);
inline const QColor kProfitYellow(0xFF, 0xF9, 0xC4);
inline const QColor kGroupBlue(0x15, 0x65, 0xC0);

inline QString money(double v) { return formatStatementMoney(v); }
// With thousands separators, for the columns of large sums.
inline QString groupedMoney(double v) { return formatCurrency(v); }

inline BlockPtr words(const DocFont& font, const QString& t, double size, HAlign align = HAlign::Center,
               const QColor& color = Qt::black) {
    TextStyle s;
    s.size = size;
    s.align = align;
    s.color = color;
    return text(font, t, s);
}

inline BlockPtr figure(const DocFont& font, const QString& t, double size = kCellSize, HAlign align = HAlign::Center) {
    TextStyle s;
    s.size = size;
    s.align = align;
    s.direction = Qt::LeftToRight;
    s.minSize = 6;
    return text(font, t, s);
}

inline BlockPtr padded(BlockPtr child, double right = kCellPadding) {
    BoxStyle s;
    s.padding = QMarginsF(kCellPadding, kCellPadding, right, kCellPadding);
    return box(std::move(child), s);
}

// Padded, with `inset` on the side the line starts on.
inline BlockPtr indented(const StatementLanguage& language, BlockPtr child, double inset) {
    BoxStyle s;
    s.padding = language.rightToLeft() ? QMarginsF(kCellPadding, kCellPadding, inset, kCellPadding)
                                       : QMarginsF(inset, kCellPadding, kCellPadding, kCellPadding);
    return box(std::move(child), s);
}

// "For the period from" first day "to" last day; the dates as figures of their own, so they keep
// their order inside a right-to-left line.
inline BlockPtr periodLine(const DocFont& font, const StatementLanguage& language, const StatementRange& range, double size) {
    const S w = language.words();
    auto period = std::make_shared<RowBlock>(language.direction(), 4, VAlign::Center);
    period->natural(words(font, w.stA4PeriodFrom(), size))
        .natural(figure(font, range.firstText(), size))
        .natural(words(font, w.stA4To(), size))
        .natural(figure(font, range.lastText(), size));
    return period;
}

// The pages: the title and the period line on each, the page number below.
class StatementDocument {
public:
    StatementDocument(const QByteArray& fontBytes, const StatementLanguage& language, const QString& title,
                      const StatementRange& range, double periodSize = kPeriodSize)
        : font(DocFont::fromBytes(fontBytes)), language(language), _doc(QPageSize(QPageSize::A4), QMarginsF(kMargin, kMargin, kMargin, kMargin)) {
        auto head = std::make_shared<ColumnBlock>();
        head->add(words(font, title, kTitleSize), HAlign::Stretch);
        head->space(10);
        head->add(periodLine(font, language, range, periodSize), HAlign::Center);
        head->space(30);
        BlockPtr heading = head;
        _doc.setHeader([heading](int, int) { return heading; });
        _doc.setFooter(pageNumberFooter(font, 10, Qt::darkGray));
    }
    void add(BlockPtr block, double spaceBefore = 0) { _doc.add(std::move(block), spaceBefore); }
    QByteArray render() const { return _doc.render(); }

    const DocFont font;
    const StatementLanguage language;

private:
    FlowDocument _doc;
};

// The cells given from the side the lines start on, as the table lists them: from the left.
template <typename Cell>
QVector<Cell> fromStart(const StatementLanguage& language, std::initializer_list<Cell> cells) {
    QVector<Cell> out;
    for (const Cell& cell : cells) {
        if (language.rightToLeft()) out.prepend(cell);
        else out.append(cell);
    }
    return out;
}

// A ruled table whose columns are given from the start side.
inline std::shared_ptr<TableBlock> ruledTable(const StatementLanguage& language, std::initializer_list<double> shares) {
    QVector<TableColumn> columns;
    for (double share : fromStart(language, shares)) columns.append(TableColumn{share});
    TableStyle style;
    style.rowFrameWidth = 0.5;
    style.frameHeader = true;
    style.headerBackground = kHeadingGrey;
    for (int k = 1; k < columns.size(); ++k) style.verticalRules << k;
    return std::make_shared<TableBlock>(columns, style);
}

inline TableBlock::Row startFirst(const StatementLanguage& language, std::initializer_list<BlockPtr> cells) {
    return fromStart(language, cells);
}

inline TableBlock::Row headingRow(const DocFont& font, const StatementLanguage& language, std::initializer_list<QString> names) {
    TableBlock::Row row;
    for (const QString& name : fromStart(language, names)) row.append(padded(words(font, name, kCellSize)));
    return row;
}

// A line of the income statement: the label at the start, the amount at the other end.
inline BlockPtr statementLine(const DocFont& font, const StatementLanguage& language, const QString& label, const QString& amount,
                              double size, double amountInset, double labelInset = 0) {
    auto row = std::make_shared<RowBlock>(language.direction(), 8, VAlign::Center);
    if (labelInset > 0) row->spacer(labelInset);
    row->flex(words(font, label, size, language.start()));
    row->natural(figure(font, amount, size));
    if (amountInset > 0) row->spacer(amountInset);
    return row;
}

// The trial balance's rows (number, name, debit, credit) and its totals row.
inline void addTrialTables(StatementDocument& doc, const TrialBalanceResult& result) {
    const DocFont& font = doc.font;
    const StatementLanguage& language = doc.language;
    const S w = language.words();
    auto table = ruledTable(language, {2, 4, 2, 2});
    table->setHeader(headingRow(font, language, {w.stA4AccountNo(), w.stA4AccountName(), w.stA4Debit(), w.stA4Credit()}));
    for (const TrialBalanceRow& row : result.rows) {
        table->addRow(startFirst(language, {padded(figure(font, row.account.accountNo)),
                                  padded(words(font, row.account.name, kCellSize, language.start())),
                                  padded(figure(font, row.debit > 0 ? groupedMoney(row.debit) : QString())),
                                  padded(figure(font, row.credit > 0 ? groupedMoney(row.credit) : QString()))}));
    }
    doc.add(table);
    auto totals = ruledTable(language, {6, 2, 2});
    totals->addRow(startFirst(language, {padded(words(font, w.stA4Total(), kCellSize)),
                               padded(figure(font, groupedMoney(result.totalDebit))), padded(figure(font, groupedMoney(result.totalCredit)))}),
                   {0, kHeadingGrey});
    doc.add(totals);
}

}  // namespace korvi::statements_a4
