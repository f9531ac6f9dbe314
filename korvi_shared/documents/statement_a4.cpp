// The A4 account statement: one table flowing over as many pages as it needs, the heading on every
// page naming the final page count, the column header row on the first page only.
#include "korvi_shared/documents/doc_format.h"
#include "korvi_shared/documents/doc_pages.h"
#include "korvi_shared/documents/doc_table.h"
#include "korvi_shared/documents/invoice_a4.h"
#include "korvi_shared/documents/report_heading_a4.h"
#include "korvi_shared/documents/table_stream.h"
#include "korvi_shared/ledger/ledger_narration.h"
#include "korvi_shared/utils/number_helpers.h"

#include <QPainter>

#include <algorithm>

namespace korvi {
using namespace doc;
using namespace report_a4;

namespace {

constexpr double kSize = 12;
constexpr double kEntrySize = 14;
constexpr double kHeaderRowHeight = 50;
constexpr double kBalanceRowHeight = 40;
constexpr double kLineRowHeight = 45;
constexpr double kRightSpace = 8;
const QColor kOpeningGrey(0xF0, 0xF0, 0xF0);
const QColor kClosingGrey(0xE0, 0xE0, 0xE0);

BlockPtr cellText(const DocFont& font, const QString& t, double size = kSize, HAlign align = HAlign::Center) {
    return label(font, t, size, align);
}

// A little space on the side the line starts on.
BlockPtr withStartSpace(const ReportTexts& t, BlockPtr child) {
    BoxStyle s;
    s.padding = t.rightToLeft() ? QMarginsF(0, 0, kRightSpace, 0) : QMarginsF(kRightSpace, 0, 0, 0);
    return box(std::move(child), s);
}

BlockPtr stacked(std::initializer_list<BlockPtr> parts) {
    auto col = std::make_shared<ColumnBlock>();
    for (const BlockPtr& p : parts) col->add(p, HAlign::Stretch);
    return col;
}

// A block no taller than the row it stands in: a line row is 45 points whatever its narration,
// so a narration of two lines is cut at the row's rules rather than making its row taller.
class CappedHeight : public Block {
public:
    CappedHeight(BlockPtr child, double height) : _child(std::move(child)), _height(height) {}
    QSizeF measure(double maxWidth) const override {
        const QSizeF size = _child->measure(maxWidth);
        return {size.width(), std::min(size.height(), _height)};
    }
    void paint(QPainter& painter, const QRectF& rect) const override {
        painter.save();
        painter.setClipRect(rect, Qt::IntersectClip);
        _child->paint(painter, QRectF(rect.topLeft(), QSizeF(rect.width(), _child->measure(rect.width()).height())));
        painter.restore();
    }

private:
    BlockPtr _child;
    double _height;
};

QString currency(double v) { return formatCurrency(v + 0.0); }
QString amountOrDash(double v) { return v > 0 ? currency(v) : QStringLiteral("--"); }

// From the left in either direction: narration, entry and date, debit, credit, balance.
TableBlock::Row headerRow(const DocFont& font, const ReportTexts& t) {
    const auto head = [&](BlockPtr b) { return atTop(std::move(b), kHeaderRowHeight); };
    return TableBlock::Row{head(cellText(font, t.narration)),
                                      head(stacked({cellText(font, t.entry), cellText(font, t.date)})),
                                      head(cellText(font, t.debit)), head(cellText(font, t.credit)), head(cellText(font, t.balance))};
}

TableBlock::Row balanceRow(const DocFont& font, const ReportTexts& t, const QString& name, double balance) {
    const BlockPtr dash = cellText(font, QStringLiteral("--"));
    return TableBlock::Row{withStartSpace(t, cellText(font, name)), dash, dash, dash, cellText(font, currency(balance))};
}

// The entry's number over a dashed rule over its date; an entry without a number keeps the rest.
BlockPtr entryCell(const DocFont& font, const ReportTexts& t, const JournalEntry& entry) {
    auto col = std::make_shared<ColumnBlock>();
    TextStyle s;
    s.size = kEntrySize;
    s.direction = Qt::LeftToRight;
    s.minSize = 6;  // one line each
    s.figureBox = true;
    if (!entry.serialNo.isEmpty()) col->add(text(font, entry.serialNo, s), HAlign::Stretch);
    col->add(rule(3, 1, Qt::black, 0, LineStyle::Dashed), HAlign::Stretch);
    col->add(text(font, documentIsoDate(entry.date), s), HAlign::Stretch);
    return atTop(withStartSpace(t, col), kLineRowHeight);
}

TableBlock::Row lineRow(const DocFont& font, const ReportTexts& t, const StatementUtils::Segment& segment) {
    TextStyle narration;
    narration.size = kSize;
    narration.align = t.start();
    narration.direction = t.direction;
    narration.maxLines = 2;
    return TableBlock::Row{
        std::make_shared<CappedHeight>(withStartSpace(t, text(font, ledgerNarration(segment.entry, segment.line, t.language), narration)),
                                       kLineRowHeight - 2 * kTableRule),
        entryCell(font, t, segment.entry), cellText(font, amountOrDash(segment.line.debit)),
        cellText(font, amountOrDash(segment.line.credit)), cellText(font, currency(segment.runningBalance))};
}

std::shared_ptr<TableBlock> statementTable(const DocFont& font, const ReportTexts& t) {
    TableStyle style;
    style.cellPadding = QMarginsF(kTableRule, kTableRule, kTableRule, kTableRule);
    style.rowFrameWidth = kTableRule;
    style.frameHeader = true;
    style.verticalRules = {1, 2, 3, 4};
    style.repeatHeader = false;
    auto table = std::make_shared<TableBlock>(QVector<TableColumn>(5), style);
    table->setHeader(headerRow(font, t), {kHeaderRowHeight});
    return table;
}

// The heading of every page; only the page line differs from page to page.
class StatementHeading {
public:
    StatementHeading(const DocFont& font, const ReportTexts& t, const Device& device, const DateTime& start,
                     const DateTime& end, const Account& account, const QString& userName)
        : _font(font),
          _texts(t),
          _userName(userName),
          _shop(shopName(font, device.shopName)),
          _account(accountLine(font, t, account)),
          _title(titleAndPeriod(font, t, t.statement, start, end)) {}

    BlockPtr page(int page, int pageCount) const {
        auto col = std::make_shared<ColumnBlock>();
        col->add(_shop, HAlign::Stretch);
        col->add(headerBox({pageLine(_font, _texts, page, pageCount, _userName), _account}), HAlign::Stretch);
        col->add(_title, HAlign::Stretch);
        col->space(kTableGap);
        return col;
    }

private:
    DocFont _font;
    ReportTexts _texts;
    QString _userName;
    BlockPtr _shop, _account, _title;
};

}  // namespace

void InvoiceA4::writeAccountStatement(PageStream& stream, const Device& device, const DateTime& end,
                                      const QByteArray& fontBytes, const DateTime& start, const StatementLines& lines,
                                      const QString& userName, DocumentProgress* progress, const ReportTexts& t) {
    const DocFont font = DocFont::fromBytes(fontBytes);
    const StatementHeading heading(font, t, device, start, end, lines.account, userName);
    // The pages are counted before their count is known; only the heading's height counts then.
    const BlockPtr measuring = heading.page(1, 0);
    TableStream table(
        stream, QPageSize(QPageSize::A4), QMarginsF(kMargin, kMargin, kMargin, kMargin),
        [&](int page, int count) { return count == 0 ? measuring : heading.page(page, count); },
        [&] { return statementTable(font, t); });
    const RowLook opening{kBalanceRowHeight, kOpeningGrey}, line{kLineRowHeight}, closing{kBalanceRowHeight, kClosingGrey};
    // Every line row takes the same height, a narration of two lines included: the pages are
    // counted from the number of lines.
    StatementUtils::Segment probe;
    probe.entry.serialNo = QStringLiteral("000000000");
    probe.entry.note = QStringLiteral("— —\n— —");
    const double balanceHeight = table.heightOf(balanceRow(font, t, QString(), 0), opening);
    const double lineHeight = table.heightOf(lineRow(font, t, probe), line);
    const qint64 rows = lines.count + 2;
    const int pages = table.countPages(rows, [&](qint64 r) { return r == 0 || r == rows - 1 ? balanceHeight : lineHeight; });
    if (progress) progress->setTotals(pages, rows);
    table.begin(pages);
    table.add(balanceRow(font, t, t.opening, lines.opening), opening);
    double last = lines.opening;
    qint64 placed = 0;
    lines.walk([&](const StatementUtils::Segment& segment) {
        if (placed++ >= lines.count) return;  // more than were counted: the pages stay as counted
        table.add(lineRow(font, t, segment), line);
        last = segment.runningBalance;
    });
    table.add(balanceRow(font, t, t.closing, last), closing);
    table.finish();
}

QByteArray InvoiceA4::buildAccountStatementPdfBytes(const Device& device, const DateTime& end, const QByteArray& fontBytes,
                                                    const DateTime& start, const StatementUtils& statement,
                                                    const QString& userName, const ReportTexts& texts) {
    StatementLines lines{statement.account, statement.opening, qint64(statement.segments.size()),
                         [&](const std::function<void(const StatementUtils::Segment&)>& each) {
                             for (const StatementUtils::Segment& s : statement.segments) each(s);
                         }};
    QByteArray bytes;
    PageStream stream(&bytes, QPageSize(QPageSize::A4), nullptr);
    writeAccountStatement(stream, device, end, fontBytes, start, lines, userName, nullptr, texts);
    stream.finish();
    return bytes;
}

QString InvoiceA4::createAccountStatement(const Device& device, const DateTime& end, const QByteArray& font,
                                          const DateTime& start, const StatementUtils& statement,
                                          const QString& userName, const ReportTexts& texts) {
    return writeDocumentFile(QStringLiteral("statement.pdf"),
                             buildAccountStatementPdfBytes(device, end, font, start, statement, userName, texts));
}

}  // namespace korvi
