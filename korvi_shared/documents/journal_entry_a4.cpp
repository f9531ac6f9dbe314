// The A4 form of a journal entry. Its lines flow over as many pages as they need, the header row
// on each; the totals and the signatures follow the last line.
#include "korvi_shared/documents/doc_format.h"
#include "korvi_shared/documents/doc_graphics.h"
#include "korvi_shared/documents/doc_pages.h"
#include "korvi_shared/documents/doc_table.h"
#include "korvi_shared/documents/invoice_a4.h"
#include "korvi_shared/utils/number_helpers.h"

#include <QRegularExpression>

namespace korvi {
using namespace doc;

namespace {

// In points, on all four sides. The width of the lines' table is derived from it, so the two
// change together.
constexpr double kMargin = 24;
constexpr double kNumberWidth = 24;
const QColor kNavy(0x1F, 0x2A, 0x44);
const QColor kGrey(0x6B, 0x72, 0x80);
const QColor kLightGrey(0xB0, 0xB6, 0xC0);
const QColor kFrameGrey(0xD5, 0xD9, 0xE0);
const QColor kPanel(0xF3, 0xF4, 0xF6);
const QColor kStripe(0xFA, 0xFB, 0xFC);
const QColor kGreen(0x1B, 0x8F, 0x4A);
const QColor kAmber(0xD9, 0x77, 0x06);
const QColor kRed(0xC6, 0x28, 0x28);
const QColor kPaleAmber(0xFF, 0xF8, 0xE6);
const QColor kDarkGrey(0x44, 0x44, 0x44);

// The defaults suit the fixed Arabic labels. Figures and serial numbers pass LeftToRight to keep
// their characters in order, and entered text passes LayoutDirectionAuto so that its own content
// decides the direction.
BlockPtr txt(const DocFont& font, const QString& t, double size, const QColor& color = Qt::black,
             HAlign align = HAlign::Right, Qt::LayoutDirection direction = Qt::RightToLeft) {
    TextStyle s;
    s.size = size;
    s.color = color;
    s.align = align;
    s.direction = direction;
    return text(font, t, s);
}

// An absent value and an empty string count the same, so no label is printed with nothing after
// it.
bool filled(const std::optional<QString>& v) { return v && !v->isEmpty(); }

BlockPtr jeHeader(const DocFont& font, const Device& device, const std::optional<QByteArray>& logo) {
    auto lines = std::make_shared<ColumnBlock>();
    lines->add(txt(font, device.shopName, 16), HAlign::Stretch);
    if (filled(device.address)) lines->add(txt(font, *device.address, 10, kGrey), HAlign::Stretch);
    if (filled(device.taxNo)) lines->add(txt(font, QStringLiteral("الرقم الضريبي : ") + *device.taxNo, 10, kGrey), HAlign::Stretch);
    auto row = std::make_shared<RowBlock>(Qt::RightToLeft, 10, VAlign::Center);
    row->flex(lines);
    // The logo takes a fixed 42 pt column at the left, after the text in this right-to-left row.
    // Without one the column is not added and the text has the full width.
    if (logo) row->fixed(std::make_shared<ImageBlock>(*logo, 42, 42), 42);
    return row;
}

BlockPtr jeTitleStrip(const DocFont& font, const QString& typeLabel, const QString& serialNo) {
    BoxStyle pill;
    pill.background = Qt::white;
    pill.radius = 8;
    pill.padding = QMarginsF(8, 2, 8, 2);
    pill.childAlign = HAlign::Center;
    // The serial number is set left to right, since digits and separators could otherwise be
    // reordered beside the Arabic title.
    auto spread = std::make_shared<SpreadRowBlock>(txt(font, serialNo, 14, Qt::white, HAlign::Left, Qt::LeftToRight),
                                                   box(txt(font, typeLabel, 10, kNavy, HAlign::Center), pill),
                                                   txt(font, QStringLiteral("قيد محاسبي"), 14, Qt::white));
    BoxStyle band;
    band.background = kNavy;
    band.radius = 6;
    band.padding = QMarginsF(12, 8, 12, 8);
    return box(spread, band);
}

// From the right: the label and " : " in grey, then the value.
BlockPtr cell(const DocFont& font, const QString& label, const QString& value) {
    auto row = std::make_shared<RowBlock>(Qt::RightToLeft, 0, VAlign::Center);
    // The label keeps its natural width and the value gets what remains. The value stays
    // right-aligned even when its text runs left to right, so it sits next to its label.
    row->natural(txt(font, label + QStringLiteral(" : "), 10, kGrey))
        .flex(txt(font, value, 10, Qt::black, HAlign::Right, Qt::LayoutDirectionAuto));
    return row;
}

BlockPtr jeMetaGrid(const DocFont& font, const JournalEntry& entry, const std::optional<QString>& sourceRefLabel) {
    auto first = std::make_shared<RowBlock>(Qt::RightToLeft, 12, VAlign::Center);
    first->flex(cell(font, QStringLiteral("التاريخ"), documentTime(entry.date, QStringLiteral("  "))))
        .flex(cell(font, QStringLiteral("المستخدم"), entry.userName));
    auto col = std::make_shared<ColumnBlock>();
    col->add(first, HAlign::Stretch);
    // The reference gets its own line below date and user, and that line is left out when there is
    // no label to show.
    if (filled(sourceRefLabel)) col->add(cell(font, QStringLiteral("المرجع"), *sourceRefLabel), HAlign::Stretch, 4);
    BoxStyle s;
    s.background = kPanel;
    s.borderWidth = 0.5;
    s.borderColor = kFrameGrey;
    s.radius = 4;
    s.padding = QMarginsF(10, 8, 10, 8);
    return box(col, s);
}

BlockPtr jeNoteBox(const DocFont& font, const QString& note) {
    // Top alignment keeps the label level with the first line of a note that runs over several
    // lines.
    auto row = std::make_shared<RowBlock>(Qt::RightToLeft, 0, VAlign::Top);
    row->natural(txt(font, QStringLiteral("ملاحظة : "), 10, kDarkGrey))
        .flex(txt(font, note, 10, Qt::black, HAlign::Right, Qt::LayoutDirectionAuto));
    BoxStyle s;
    s.background = kPaleAmber;
    s.borderWidth = 0.5;
    s.borderColor = kAmber;
    s.radius = 4;
    s.padding = QMarginsF(10, 6, 10, 6);
    return box(row, s);
}

// 8 pt clear at each side of a cell.
BlockPtr sides(BlockPtr child) { return box(std::move(child), BoxStyle{.padding = QMarginsF(8, 0, 8, 0)}); }

// Credit, debit, account and number from the left: two, two and five shares of what the number leaves.
QVector<TableColumn> lineColumns(double width) {
    // With A4 at 595 pt and two margins of 24, width is 547 and a share is (547 - 24) / 9, about
    // 58.1. Credit and debit then get about 116.2 each, the account 290.6 and the number 24, which
    // adds up to 547 again.
    const double share = (width - kNumberWidth) / 9;
    return {{1, 2 * share, true}, {1, 2 * share, true}, {1, 5 * share, true}, {1, kNumberWidth, true}};
}

// Only a value above zero is printed as a figure; otherwise a light dash fills the cell, so a line
// with a debit of 50 and a credit of 0 shows 50 in one column and a dash in the other. The totals
// row does not go through here, so a zero total is still formatted as an amount.
BlockPtr amount(const DocFont& font, double value, const QColor& color) {
    if (value > 0) return txt(font, formatCurrency(value), 11, color, HAlign::Center, Qt::LeftToRight);
    return txt(font, QStringLiteral("—"), 11, kLightGrey, HAlign::Center, Qt::LeftToRight);
}

// Builds one row per entry line, in the entry's order; an entry without lines leaves just the
// header row. `width` must be the one given to jeTotalsRow, or the totals no longer stand under
// their columns.
std::shared_ptr<TableBlock> jeLinesTable(const DocFont& font, const JournalEntry& entry, double width) {
    TableStyle style;
    style.widest = true;
    // The number column is 24 pt: its cells keep no side space and their numbers shrink to it.
    style.cellPadding = QMarginsF(0, 6, 0, 6);
    style.headerBackground = kNavy;
    style.stripeBackground = kStripe;
    style.rowFrameWidth = 0.5;
    style.rowFrameColor = kFrameGrey;
    style.repeatHeader = true;
    auto table = std::make_shared<TableBlock>(lineColumns(width), style);
    // Cells are listed from the left, in the order of lineColumns: credit, debit, account, number.
    // The header, the rows below and jeTotalsRow all rely on that order, so moving a column means
    // changing all four places.
    table->setHeader({sides(txt(font, QStringLiteral("دائن"), 11, Qt::white, HAlign::Center)),
                      sides(txt(font, QStringLiteral("مدين"), 11, Qt::white, HAlign::Center)),
                      sides(txt(font, QStringLiteral("الحساب"), 11, Qt::white)),
                      txt(font, QStringLiteral("#"), 11, Qt::white, HAlign::Center)});
    // Built by hand because txt has no parameter for minSize. The number starts at 10 pt and may
    // shrink to 4 to fit its narrow column.
    TextStyle number;
    number.size = 10;
    number.color = kGrey;
    number.direction = Qt::LeftToRight;
    number.minSize = 4;
    int n = 0;
    for (const JournalEntryLine& line : entry.lines) {
        // The account cell stacks the name over the smaller account number.
        auto account = std::make_shared<ColumnBlock>();
        account->add(txt(font, line.accountName, 11, Qt::black, HAlign::Right, Qt::LayoutDirectionAuto), HAlign::Stretch);
        account->add(txt(font, line.accountNo, 9, kGrey, HAlign::Right, Qt::LayoutDirectionAuto), HAlign::Stretch);
        // The counter is raised before use, so numbering starts at 1.
        table->addRow({sides(amount(font, line.credit, kAmber)), sides(amount(font, line.debit, kGreen)), sides(account),
                       text(font, QString::number(++n), number)});
    }
    return table;
}

// `balanced` is decided by the caller and merely shown here: the badge's colour and words follow
// it, and the two sums are not compared again.
BlockPtr jeTotalsRow(const DocFont& font, double debit, double credit, bool balanced, double width) {
    BoxStyle badge;
    badge.background = balanced ? kGreen : kRed;
    badge.radius = 6;
    badge.padding = QMarginsF(8, 2, 8, 2);
    badge.childAlign = HAlign::Center;
    auto mark = std::make_shared<ColumnBlock>();
    mark->add(box(txt(font, balanced ? QStringLiteral("متوازن") : QStringLiteral("غير متوازن"), 10, Qt::white, HAlign::Center),
                  badge),
              HAlign::Right);
    const auto total = [&](double v) { return txt(font, formatCurrency(v), 12, Qt::black, HAlign::Center, Qt::LeftToRight); };
    // The cells take the widths of the lines' columns, padding included.
    const QVector<TableColumn> columns = lineColumns(width);
    // Left to right, unlike the other rows here, because lineColumns lists its widths from the
    // left.
    auto row = std::make_shared<RowBlock>(Qt::LeftToRight, 0, VAlign::Center);
    row->fixed(total(credit), columns[0].minWidth)
        .fixed(total(debit), columns[1].minWidth)
        .fixed(sides(mark), columns[2].minWidth)
        .fixed(spacer(0), columns[3].minWidth);
    BoxStyle s;
    s.background = kPanel;
    s.borderWidth = 0.5;
    s.borderColor = kFrameGrey;
    s.radius = 4;
    // No padding at the sides: it would take width from the fixed cells and shift the totals away
    // from their columns.
    s.padding = QMarginsF(0, 8, 0, 8);
    return box(row, s);
}

BlockPtr jeSignatures(const DocFont& font) {
    auto row = std::make_shared<RowBlock>(Qt::RightToLeft, 32, VAlign::Top);
    // The first name stands at the right. The names are narrow literals, hence the explicit
    // fromUtf8 below. Each slot is a line to sign on with the role beneath it, and the three share
    // the width with 32 pt between them.
    for (const char* name : {"المحاسب", "المراجع", "الإدارة"}) {
        auto slot = std::make_shared<ColumnBlock>();
        slot->add(rule(1, 1, kLightGrey), HAlign::Stretch);
        slot->add(txt(font, QString::fromUtf8(name), 10, kGrey, HAlign::Center), HAlign::Stretch, 4);
        row->flex(slot);
    }
    return row;
}

}  // namespace

// Replaces character by character, so "JE/20 7" becomes "journal_entry_JE_20_7.pdf". Separators
// such as "/" therefore cannot turn the serial number into a path. The serial is copied first
// because replace edits its string in place.
QString InvoiceA4::journalEntryFileName(const QString& serialNo) {
    static const QRegularExpression unsafe(QStringLiteral("[^0-9A-Za-z_-]"));
    return QStringLiteral("journal_entry_") + QString(serialNo).replace(unsafe, QStringLiteral("_")) + QStringLiteral(".pdf");
}

QByteArray InvoiceA4::buildJournalEntryPdf(const Device& device, const JournalEntry& entry, const QByteArray& fontBytes,
                                           const std::optional<QByteArray>& logo,
                                           const std::optional<QString>& sourceRefLabel, const QString& typeLabel) {
    const DocFont font = DocFont::fromBytes(fontBytes);
    const QMarginsF margins(kMargin, kMargin, kMargin, kMargin);
    // The printable width between the side margins, shared by the lines' table and the totals row.
    const double width = QPageSize(QPageSize::A4).sizePoints().width() - 2 * kMargin;
    const double debit = entry.totalDebit();
    const double credit = entry.totalCredit();

    // Blocks are placed in the order they are added, and the second argument is the gap in front
    // of each. The totals row passes none, which keeps it close to the table it sums up.
    FlowDocument doc(QPageSize(QPageSize::A4), margins);
    doc.add(jeHeader(font, device, logo));
    doc.add(jeTitleStrip(font, typeLabel, entry.serialNo), 12);
    doc.add(jeMetaGrid(font, entry, sourceRefLabel), 8);
    if (entry.note && !entry.note->isEmpty()) doc.add(jeNoteBox(font, *entry.note), 8);
    doc.add(jeLinesTable(font, entry, width), 14);
    doc.add(jeTotalsRow(font, debit, credit, entry.isBalanced(), width));
    doc.add(jeSignatures(font), 24);
    return doc.render();
}

QString InvoiceA4::createJournalEntry(const Device& device, const JournalEntry& entry, const std::optional<QByteArray>& logo,
                                      const std::optional<QString>& sourceRefLabel, const QString& typeLabel) {
    // The font is read and the PDF fully rendered in memory before writeDocumentFile runs, so an
    // exception from either step means that this call writes no file.
    return writeDocumentFile(journalEntryFileName(entry.serialNo),
                             buildJournalEntryPdf(device, entry, documentBoldFont(), logo, sourceRefLabel, typeLabel));
}

}  // namespace korvi
