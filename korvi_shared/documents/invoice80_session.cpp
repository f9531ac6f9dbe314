/*
 * Builds the report of a closed shift as one roll page: start and finish, a table of the users'
 * takings, the totals, then the cash received and the cash spent. Most of the work is choosing
 * text sizes before anything is laid out: the users' table and the totals each measure all their
 * texts first and then draw with the size found, so the widths used for measuring must match those
 * used for drawing. The users' table and the totals come from SessionUtils, whereas the two cash
 * sections are filtered, sorted and summed here from the journal entries. A section without
 * entries yields a null block and is not added.
 */
#include "korvi_shared/documents/doc_format.h"
#include "korvi_shared/documents/doc_graphics.h"
#include "korvi_shared/documents/invoice80.h"
#include "korvi_shared/documents/invoice80_kit.h"
#include "korvi_shared/utils/number_helpers.h"

#include <algorithm>

namespace korvi {
using namespace doc;

namespace {

QString k(const char* key) { return QString::fromLatin1(key); }

// These two lists decide which section an entry goes to. The types do not overlap, so no entry is
// counted twice, and an entry whose type is in neither list is not printed.
const QStringList kCashReceivedTypes = {QStringLiteral("cash_in"), QStringLiteral("customer_payment")};
const QStringList kCashSpentTypes = {QStringLiteral("cash_out"), QStringLiteral("supplier_payment"),
                                     QStringLiteral("expense")};

// The blocks of a section are "(page width − 15 pt)" wide, which is wider than the column:
// they take the column.
double sectionWidth() { return Invoice80Kit::share((Invoice80Kit::kPageWidth - 15) / Invoice80Kit::kPageWidth); }

// One line, shrunk to its space rather than wrapped.
BlockPtr fitted(const Invoice80Kit& kit, const QString& t, double size, Qt::LayoutDirection direction, HAlign align) {
    TextStyle s;
    s.size = size;
    s.direction = direction;
    s.align = align;
    // The floor of 4 pt lets a long text shrink far, since the columns here have fixed shares of
    // the width.
    s.minSize = 4;
    return doc::text(kit.font(), t, s);
}

// Glyph, 2 pt, amount, centred in its part.
BlockPtr glyphAmount(const Invoice80Kit& kit, const QString& currency, double amount, double size) {
    auto row = std::make_shared<RowBlock>(Qt::LeftToRight, 2, VAlign::Center);
    row->natural(kit.currencyGlyph(currency, size)).natural(fitted(kit, formatCurrency(amount), size, Qt::LeftToRight, HAlign::Left));
    // The column exists to centre the pair: a cell stretches its child to the whole part, and the
    // row alone would start at the left.
    auto col = std::make_shared<ColumnBlock>();
    col->add(row, HAlign::Center);
    return col;
}

BlockPtr padded(BlockPtr child, const QMarginsF& padding) {
    BoxStyle s;
    s.padding = padding;
    return box(std::move(child), s);
}

// The totals' rows: English label, glyph and amount, Arabic label, in the proportions 3 : 3 : 4.
constexpr double kTotalShares[] = {3, 3, 4};
// Used by totalsSize for measuring and by sessionTotalRow for drawing, so that both reckon with
// the same room.
const QMarginsF kTotalLabelPad(4, 3, 4, 3);
constexpr double kTotalBorder = 1;

// The width of one part inside the two border lines: of 200 pt the parts get 60, 60 and 80. It has
// to follow the flex shares in sessionTotalRow, or the size found would not suit the cells.
double totalPart(int part) {
    return (sectionWidth() - 2 * kTotalBorder) * kTotalShares[part] / (kTotalShares[0] + kTotalShares[1] + kTotalShares[2]);
}

// One size for every text of the totals, the largest up to 14 pt at which each fits its part, so
// that no row mixes sizes.
double totalsSize(const Invoice80Kit& kit, const QStringList& keys, const QStringList& amounts) {
    constexpr double kSize = 14;
    QStringList english, arabic;
    for (const QString& key : keys) {
        english << Invoice80Kit::_getEnglishText(key);
        arabic << Invoice80Kit::_getArabicText(key);
    }
    // The extra 1 pt is slack, so that a text measured to fit exactly is not shrunk again when
    // drawn.
    const double labelPad = kTotalLabelPad.left() + kTotalLabelPad.right() + 1;
    // About 9.8 pt at size 14. At a smaller final size the glyph needs less, so reserving the
    // largest errs towards fitting.
    const double glyph = kSize / 1.8 + 2;  // the glyph and its gap at the largest size
    // The tightest of the three columns decides for all: if the English labels fit at 14, the
    // amounts at 12 and the Arabic labels at 13, everything prints at 12.
    return std::min({commonFitSize(kit.font(), english, kSize, totalPart(0) - labelPad),
                     commonFitSize(kit.font(), amounts, kSize, totalPart(1) - glyph - 1),
                     commonFitSize(kit.font(), arabic, kSize, totalPart(2) - labelPad)});
}

BlockPtr sessionTotalRow(const Invoice80Kit& kit, const QString& key, const QString& currency, double amount, double size) {
    auto row = std::make_shared<RowBlock>(Qt::LeftToRight, 0, VAlign::Center);
    // The size comes from totalsSize, already small enough for these cells; fitted() would
    // otherwise shrink single texts and mix the sizes.
    row->flex(padded(fitted(kit, Invoice80Kit::_getEnglishText(key), size, Qt::LeftToRight, HAlign::Left), kTotalLabelPad),
              kTotalShares[0])
        .flex(glyphAmount(kit, currency, amount, size), kTotalShares[1])
        .flex(padded(fitted(kit, Invoice80Kit::_getArabicText(key), size, Qt::RightToLeft, HAlign::Right), kTotalLabelPad),
              kTotalShares[2]);
    BoxStyle s;
    s.borderWidth = kTotalBorder;
    s.borderStyle = LineStyle::Dotted;
    return box(row, s);
}

// A shift's start or end: the date over the clock, which never parts from its AM/PM, so that both
// rows take the same room and print their labels at the same size.
QString shiftTime(const DateTime& time) {
    QString t = documentTime(time, QStringLiteral("\n"));
    // The last space is the one before the AM/PM marker; as a no-break space it cannot become a
    // line break. If there is no space, lastIndexOf gives -1 and the text is left alone.
    const qsizetype marker = t.lastIndexOf(QLatin1Char(' '));
    if (marker > 0) t[marker] = QChar(0x00A0);
    return t;
}

// A user's name reads right to left as soon as it holds an Arabic letter, even after Latin ones.
QString userNameText(const QString& name) {
    // The right-to-left mark U+200F is put in front only when the name holds Arabic but its
    // direction resolves otherwise, as when it opens with a Latin word. Purely Latin names stay
    // unchanged.
    if (isArabic(name) && directionOf(name, Qt::LeftToRight) != Qt::RightToLeft) return QChar(0x200F) + name;
    return name;
}

std::shared_ptr<TableBlock> usersTable(const Invoice80Kit& kit, const SessionUtils& figures) {
    // Percentages that add up to 100: the name, then cash, electronic payment and tax. The fitting
    // below divides them by 100, so a change must keep the sum.
    const double shares[] = {27, 21, 32, 20};
    TableStyle style;
    style.rowFrameWidth = 1;
    style.rowFrameStyle = LineStyle::Dotted;
    style.verticalRules = {1, 2, 3};
    style.fillHeaderCells = true;
    auto table = std::make_shared<TableBlock>(
        QVector<TableColumn>{{shares[0]}, {shares[1]}, {shares[2]}, {shares[3]}}, style);

    BoxStyle headCell;
    headCell.borderWidth = 1;
    headCell.padding = QMarginsF(3, 3, 3, 3);
    headCell.childAlign = HAlign::Center;
    TableBlock::Row header;
    // The order of the keys must match the order of the cells in addRow below. Each heading is
    // fitted to its cell, as the columns are narrow for two languages.
    for (const char* key : {"user", "cash", "ePayment", "tax"})
        header << box(fit(kit._buildDualTextRow(k(key), Qt::black, 11)), headCell);
    table->setHeader(header);

    // The whole table prints at one size: the one every figure fits its column at and, down to a
    // readable least, every name its own on one line. A name longer still shrinks alone.
    const double width = Invoice80Kit::share(1.0);
    const QMarginsF namePad(2, 1, 2, 1);
    // One padding per amount column, read both when measuring and when drawing the cells.
    const QMarginsF amountPad[] = {{1, 2, 1, 2}, {1, 2, 3, 2}, {1, 2, 3, 2}};
    // The texts are collected for all users first, because one long figure anywhere lowers the
    // size of the whole table.
    QStringList columns[3];
    QStringList names;
    for (const SessionData& user : figures.users) {
        columns[0] << formatCurrency(user.cash);
        columns[1] << formatCurrency(user.ePayment);
        columns[2] << formatCurrency(user.tax);
        names << userNameText(user.userName);
    }
    constexpr double kLargest = 14, kLeastForNames = 9;
    double size = kLargest;
    for (int c = 0; c < 3; ++c) {
        // Figure column c is table column c + 1, since the names take column 0; the last 1 pt is
        // slack.
        const double inner = width * shares[c + 1] / 100 - amountPad[c].left() - amountPad[c].right() - 1;
        size = std::min(size, commonFitSize(kit.font(), columns[c], kLargest, inner));
    }
    const double nameWidth = width * shares[0] / 100 - namePad.left() - namePad.right() - 1;
    // Names may pull the size down to 9 but no further. If the figures fit at 12 and the names at
    // 7, the table prints at 9 and the long name alone at about 7; if the figures need 8, the
    // table prints at 8.
    size = std::min(size, std::max(kLeastForNames, commonFitSize(kit.font(), names, kLargest, nameWidth)));
    // Captures size by reference and must therefore stay below the last change to it.
    const auto amount = [&](int c, double value) {
        return padded(kit.text(formatCurrency(value), size, Qt::LeftToRight, HAlign::Center), amountPad[c]);
    };
    for (int i = 0; i < int(figures.users.size()); ++i) {
        const SessionData& user = figures.users[size_t(i)];
        // A little room to spare: the cell lays its text out a shade narrower than measured here.
        const double nameSize = std::min(size, commonFitSize(kit.font(), {names[i]}, size, nameWidth - 4));
        table->addRow({padded(fitted(kit, names[i], nameSize, Qt::LeftToRight, HAlign::Center), namePad), amount(0, user.cash),
                       amount(1, user.ePayment), amount(2, user.tax)});
    }
    return table;
}

BlockPtr sectionBox(BlockPtr child) {
    BoxStyle s;
    s.width = sectionWidth();
    s.margin = QMarginsF(0, 3, 0, 3);
    return box(std::move(child), s);
}

BlockPtr band(BlockPtr child, const QColor& shade) {
    BoxStyle s;
    s.background = shade;
    s.borderWidth = 0.5;
    s.padding = QMarginsF(4, 2, 4, 2);
    return box(std::move(child), s);
}

BlockPtr jeRow(const Invoice80Kit& kit, const JournalEntry& entry) {
    constexpr double kLabel = 13;
    constexpr double kGap = 2;
    const QMarginsF pad(3, 2, 3, 2);
    // The clock and the amount have fixed widths, so they line up from row to row however long the
    // labels are.
    const double timeWidth = Invoice80Kit::kPageWidth * 0.12;
    const double amountWidth = Invoice80Kit::kPageWidth * 0.22;
    // The two labels share what is left after the padding, the fixed columns and the three gaps
    // between four cells, less 1 pt of slack each. wordFitText needs this width ahead of the
    // layout, so it must follow any change to the columns.
    const double labelWidth =
        (sectionWidth() - pad.left() - pad.right() - timeWidth - amountWidth - 3 * kGap) / 2 - 1;
    const QString key = Invoice80::_jeTypeKey(entry.type);
    auto row = std::make_shared<RowBlock>(Qt::LeftToRight, kGap, VAlign::Center);
    row->fixed(fitted(kit, documentClock(entry.date), kLabel, Qt::LeftToRight, HAlign::Left), timeWidth)
        .flex(kit.wordFitText(Invoice80Kit::_getEnglishText(key), kLabel, labelWidth, Qt::LeftToRight, HAlign::Left))
        .flex(kit.wordFitText(Invoice80Kit::_getArabicText(key), kLabel, labelWidth, Qt::RightToLeft, HAlign::Right))
        .fixed(fitted(kit, formatCurrency(entry.totalDebit()), 14, Qt::LeftToRight, HAlign::Right), amountWidth);
    return padded(row, pad);
}

// Nothing at all for no entries; else the title, one row per entry and the subtotal.
BlockPtr jeSection(const Invoice80Kit& kit, const QString& currency, const std::vector<JournalEntry>& entries,
                   const QString& titleKey) {
    // The null result is what buildSessionPdf tests before adding the section.
    if (entries.empty()) return nullptr;
    auto col = std::make_shared<ColumnBlock>();
    auto title = std::make_shared<RowBlock>(Qt::LeftToRight, 4, VAlign::Center);
    title->flex(fitted(kit, Invoice80Kit::_getEnglishText(titleKey), 14, Qt::LeftToRight, HAlign::Left))
        .flex(fitted(kit, Invoice80Kit::_getArabicText(titleKey), 14, Qt::RightToLeft, HAlign::Right));
    col->add(band(title, QColor(0xee, 0xee, 0xee)), HAlign::Stretch);
    double subtotal = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        // The rule goes ahead of every entry but the first, so three entries get two rules and
        // none touches the title or subtotal band.
        if (i > 0) col->add(rule(1, 0.3, QColor(0x8c, 0x8c, 0x8c)), HAlign::Stretch);
        col->add(jeRow(kit, entries[i]), HAlign::Stretch);
        // Adds the same totalDebit() that jeRow prints, so the subtotal covers exactly the rows
        // above it.
        subtotal += entries[i].totalDebit();
    }
    auto sum = std::make_shared<SpreadRowBlock>(kit.text(QStringLiteral("Subtotal"), 14, Qt::LeftToRight, HAlign::Left),
                                                glyphAmount(kit, currency, subtotal, 14),
                                                kit.text(QStringLiteral("الإجمالي"), 14, Qt::RightToLeft, HAlign::Right));
    col->add(band(sum, QColor(0xf7, 0xf7, 0xf7)), HAlign::Stretch);
    return sectionBox(col);
}

// The entries of the given types, earliest first.
std::vector<JournalEntry> entriesOf(const std::vector<JournalEntry>& jes, const QStringList& types) {
    std::vector<JournalEntry> out;
    for (const JournalEntry& e : jes)
        if (types.contains(e.type)) out.push_back(e);
    // Sorts the copies, leaving the caller's entries as they were; being stable, it keeps entries
    // of the same time in the order given.
    std::stable_sort(out.begin(), out.end(), [](const JournalEntry& a, const JournalEntry& b) { return a.date < b.date; });
    return out;
}

}  // namespace

QString Invoice80::_jeTypeKey(const QString& type) {
    if (type == QLatin1String("cash_in")) return k("jeCashIn");
    if (type == QLatin1String("cash_out")) return k("jeCashOut");
    if (type == QLatin1String("customer_payment")) return k("jeCustomerPayment");
    if (type == QLatin1String("supplier_payment")) return k("jeSupplierPayment");
    if (type == QLatin1String("expense")) return k("jeExpense");
    // An unknown type is returned unchanged and then serves as the text key itself.
    return type;
}

QByteArray Invoice80::buildSessionPdf(const QString& currencySvg, const Device& device, const DateTime& finishTime,
                                      const QByteArray& font, const SessionUtils& figures, const DateTime& startTime,
                                      const std::vector<JournalEntry>& jes) {
    const Invoice80Kit kit(font);
    RollDocument page = kit.page();
    page.add(kit.text(device.shopName, 21), HAlign::Stretch);
    page.add(kit._buildDualTextRow(k("closeSession"), Qt::black, 12));
    page.add(kit.headRule());
    page.add(kit.infoRow(k("startTime"), shiftTime(startTime)), HAlign::Stretch);
    page.add(kit.infoRow(k("finishTime"), shiftTime(finishTime)), HAlign::Stretch);
    page.add(kit.sectionRule(), HAlign::Stretch);
    page.add(usersTable(kit, figures), HAlign::Stretch, 1);

    auto totals = std::make_shared<ColumnBlock>();
    // This array fixes the order in which the totals print.
    const std::pair<const char*, double> rows[] = {{"ePayment", figures.ePayment},
                                                   {"cash", figures.cash},
                                                   {"delayed", figures.delayed},
                                                   {"tax", figures.tax},
                                                   {"totalPrice", figures.totalPrice}};
    QStringList keys, amounts;
    for (const auto& [key, amount] : rows) {
        keys << k(key);
        amounts << formatCurrency(amount);
    }
    // Needs the labels and amounts of all rows, hence one pass to collect the texts and a second
    // to build the rows at the common size.
    const double size = totalsSize(kit, keys, amounts);
    for (const auto& [key, amount] : rows)
        totals->add(sessionTotalRow(kit, k(key), currencySvg, amount, size), HAlign::Stretch);
    page.add(sectionBox(totals));

    // A null block ends the condition as false, so a shift without such entries prints neither
    // title nor a zero subtotal.
    if (BlockPtr received = jeSection(kit, currencySvg, entriesOf(jes, kCashReceivedTypes), k("cashReceivedTitle")))
        page.add(received);
    if (BlockPtr spent = jeSection(kit, currencySvg, entriesOf(jes, kCashSpentTypes), k("cashSpentTitle"))) page.add(spent);
    return page.render();
}

QString Invoice80::createSession(const QString& currencySvg, const Device& device, const DateTime& finishTime,
                                 const QByteArray& font, const SessionUtils& figures, const DateTime& startTime,
                                 const std::vector<JournalEntry>& jes) {
    return writeDocumentFile(QStringLiteral("session.pdf"),
                             buildSessionPdf(currencySvg, device, finishTime, font, figures, startTime, jes));
}

}  // namespace korvi
