/*
 * Builds right-to-left Arabic A4 reports for the general ledger and cash flow. The ledger's trial
 * view and the cash-flow reports add blocks to a StatementDocument, which breaks them into pages
 * and returns the bytes from render(). The detailed ledger instead goes through a PageStream, one
 * finished page at a time, so its lines need not be held together in memory. For that,
 * LedgerLayout measures the fixed blocks, LedgerPager turns heights and line counts into a page
 * plan, and generalLedgerDetailed runs the plan twice: once to count pages, once to fill them. The
 * plan holds only while the drawn blocks and gaps match the measured ones.
 */
#include "korvi_shared/documents/statements/ledger_a4.h"

#include "korvi_shared/documents/statements/statement_blocks.h"

namespace korvi::statements_a4 {
namespace {

const QColor kGreen(0x2E, 0x7D, 0x32);
const QColor kRed(0xC6, 0x28, 0x28);
const QColor kOrange(0xEF, 0x6C, 0x00);
const QColor kLightGreen(0xE8, 0xF5, 0xE9);
const QColor kLightRed(0xFF, 0xEB, 0xEE);
const QColor kShade(0xF5, 0xF5, 0xF5);
// Half of kCellPadding, so ledger rows are lower than those of the tables built with padded(). Row
// and header heights are measured through cell(), so a change here carries into the page count by
// itself.
constexpr double kRowPadding = 4;

// Zero counts as positive: 0 and 125 come out green, -0.01 red.
QColor signColor(double v) { return v >= 0 ? kGreen : kRed; }

// Like figure() but with a colour. The left-to-right direction keeps a sign or separator in its
// place beside the digits inside a right-to-left line, and minSize lets a long amount shrink
// rather than widen its cell.
BlockPtr tinted(const DocFont& font, const QString& t, double size, const QColor& color, HAlign align = HAlign::Center) {
    TextStyle s;
    s.size = size;
    s.align = align;
    s.color = color;
    s.direction = Qt::LeftToRight;
    s.minSize = 6;
    return text(font, t, s);
}

// A table cell of one line, shrunk to fit, so the rows of a page can be counted ahead.
BlockPtr cell(BlockPtr child) {
    BoxStyle s;
    s.padding = QMarginsF(kRowPadding, kRowPadding, kRowPadding, kRowPadding);
    return box(std::move(child), s);
}

// Unlike words(), this sets minSize, so a long description is shrunk instead of wrapped. A wrapped
// one would make its row higher than the height LedgerPager counts with.
BlockPtr oneLine(const DocFont& font, const QString& t, double size = kCellSize, HAlign align = HAlign::Right) {
    TextStyle s;
    s.size = size;
    s.align = align;
    s.minSize = 6;
    return text(font, t, s);
}

// A label at the start and its figure at the other end.
BlockPtr labelled(const DocFont& font, const QString& label, const QString& amount, double size, const QColor& color = Qt::black) {
    auto row = std::make_shared<RowBlock>(Qt::RightToLeft, 8, VAlign::Center);
    row->flex(words(font, label, size, HAlign::Right));
    row->natural(tinted(font, amount, size, color));
    return row;
}

// The padding and border are part of the block's measured height, so LedgerLayout measures the
// framed block and not its content alone.
BlockPtr framed(BlockPtr child, const QColor& background = Qt::transparent, double border = 0.5) {
    BoxStyle s;
    s.padding = QMarginsF(10, 10, 10, 10);
    s.borderWidth = border;
    s.borderColor = Qt::gray;
    s.background = background;
    return box(std::move(child), s);
}

// Converts to local time before cutting, so the printed day is the local one. The first ten
// characters of the ISO text are the date: "2024-03-05T22:30:00" gives "2024-03-05".
QString dayOf(const DateTime& d) { return QString::fromStdString(d.toLocal().toIso().substr(0, 10)); }

}  // namespace

QByteArray generalLedgerTrial(const QByteArray& fontBytes, const StatementRange& range, const LedgerTrial& trial) {
    StatementDocument doc(fontBytes, QStringLiteral("ميزان المراجعة"), range);
    const DocFont& font = doc.font;
    addTrialTables(doc, trial.result);
    // One answer from balanced() picks the wording, the text colour and the box colour together,
    // so they cannot disagree.
    const bool ok = trial.balanced();
    auto status = std::make_shared<RowBlock>(Qt::RightToLeft, 8, VAlign::Center);
    status->natural(words(font, QStringLiteral("حالة الميزان:"), 14));
    status->natural(words(font, ok ? QStringLiteral("متوازن ✓") : QStringLiteral("غير متوازن ✗"), 14, HAlign::Right,
                          ok ? kGreen : kRed));
    doc.add(framed(status, ok ? kLightGreen : kLightRed, 1), 20);
    return doc.render();
}

namespace {

// The pages of one account: the first under the opening box, the totals under the last rows
// when they fit there, else on a page of their own. Row heights are all the same, so the pages
// are counted before any line is read.
class LedgerPager {
public:
    // The plan for a single page. rows is the number of lines the page is to take, and table is
    // false just for a page that carries the totals without rows.
    struct Page {
        bool opening = false;
        bool table = true;
        bool totals = false;
        qint64 rows = 0;
    };
    // Block heights in points. Apart from text and row, each includes what its block needs on the
    // page; heading, opening and totals also contain the 10 point gap that goes with them.
    struct Heights {
        double text = 0, heading = 0, opening = 0, header = 0, row = 0, totals = 0;
    };
    // lines must be the number of lines the section will deliver, since the whole plan is derived
    // from it.
    LedgerPager(qint64 lines, const Heights& h) : _left(lines), _h(h) {}
    bool done() const { return _finished; }
    // Plans the next page and advances the state; call it only while done() is false. Example with
    // text 700, heading 100, opening 50, header 20, row 20 and totals 80: the first page has 530
    // left and takes 26 rows, a later one has 580 and takes 29. With 30 lines the second page
    // takes 4 rows and the totals fit below. With 26 lines the first page keeps only 10, so the
    // totals get a second page.
    Page next() {
        Page page;
        if (_totalsAlone) {
            page.table = false;
            page.totals = true;
            _finished = true;
            return page;
        }
        double room = _h.text - _h.heading;
        if (_first) {
            page.opening = true;
            room -= _h.opening;
        }
        room -= _h.header;
        // The first row is taken even when it does not fit. Without that, a very tall heading
        // would give pages of zero rows and the plan would never end. With no lines left the loop
        // is skipped, so an empty account still gets a page with its table header.
        while (page.rows < _left && (room >= _h.row || page.rows == 0)) {
            ++page.rows;
            room -= _h.row;
        }
        _left -= page.rows;
        _first = false;
        // The totals are placed only once the last row has a page. If they do not fit there, the
        // flag makes the next call return a page for them alone, and done() stays false until
        // then.
        if (_left == 0) {
            if (room >= _h.totals) {
                page.totals = true;
                _finished = true;
            } else {
                _totalsAlone = true;
            }
        }
        return page;
    }
    // Runs the plan on a copy, so counting does not use up the pager it is called on.
    int count() const {
        LedgerPager copy = *this;
        int n = 0;
        while (!copy.done()) {
            copy.next();
            ++n;
        }
        return n;
    }

private:
    qint64 _left;
    Heights _h;
    bool _first = true;
    bool _totalsAlone = false;
    bool _finished = false;
};

// Holds the font and measured heights, and builds the ledger's blocks. The same builders serve for
// measuring and for drawing, which is what keeps the planned pages equal to the drawn ones.
class LedgerLayout {
public:
    // The initialisers follow the order in which the members are declared: _footer needs font, so
    // font must stay declared before it. Size is asked in points, so A4 of 595 by 842 less two
    // margins of 56.69 leaves about 481.6 by 728.6.
    LedgerLayout(const QByteArray& fontBytes, const StatementRange& range)
        : font(DocFont::fromBytes(fontBytes)),
          _range(range),
          _width(QPageSize(QPageSize::A4).size(QPageSize::Point).width() - 2 * kMargin),
          _footer(pageNumberFooter(font, 10, Qt::darkGray)) {
        const double height = QPageSize(QPageSize::A4).size(QPageSize::Point).height() - 2 * kMargin;
        // The footer's height comes off the text area, measured with placeholder page numbers
        // because the real count is not known yet.
        _heights.text = height - (_footer(1, 1)->measure(_width).height() + 12);
        auto probe = newTable();
        const QVector<double> widths = probe->columnWidths(_width);
        _heights.header = probe->headerHeight(widths);
        // One sample row stands for the rest. That works because row() uses shrinking one-line
        // cells; a cell that could wrap would break the count.
        probe->addRow(row({DateTime::fromCivil(2000, 1, 1), QStringLiteral("—"), QStringLiteral("0"), 0, 0, 0}));
        _rowHeight = probe->rowHeight(0, widths);
        // The amounts here are placeholders, as only the height matters. The added 10 must match
        // the space before these blocks in generalLedgerDetailed.
        _heights.opening = opening(0)->measure(_width).height() + 10;
        _heights.totals = totals(0, 0, 0)->measure(_width).height() + 10;
    }

    // The heading contains the account's number and name, so its height is measured for each
    // account instead of once. Its added 10 pays for the gap before the table. The result depends
    // only on the section and the layout, so two calls for one section give the same plan.
    LedgerPager pager(const LedgerSection& s) const {
        LedgerPager::Heights h = _heights;
        h.heading = heading(s.account)->measure(_width).height() + 10;
        h.row = s.lines > 0 ? _rowHeight : 0;
        return LedgerPager(s.lines, h);
    }

    BlockPtr heading(const Account& account) const {
        auto head = std::make_shared<ColumnBlock>();
        head->add(words(font, QStringLiteral("دفتر الأستاذ العام"), 22), HAlign::Stretch);
        head->space(6);
        // Number and name are separate pieces of a right-to-left row: the number is a
        // left-to-right figure, so its digits keep their order whatever text stands beside it.
        auto name = std::make_shared<RowBlock>(Qt::RightToLeft, 4, VAlign::Center);
        name->natural(words(font, QStringLiteral("حساب:"), 18))
            .natural(figure(font, account.accountNo, 18))
            .natural(words(font, QStringLiteral("-"), 18))
            .natural(words(font, account.name, 18));
        head->add(name, HAlign::Center);
        head->space(6);
        head->add(periodLine(font, _range, 14), HAlign::Center);
        return framed(head, kShade);
    }
    BlockPtr opening(double amount) const { return framed(labelled(font, QStringLiteral("الرصيد الافتتاحي"), money(amount), 13)); }
    BlockPtr totals(double debit, double credit, double closing) const {
        auto t = std::make_shared<ColumnBlock>();
        t->add(labelled(font, QStringLiteral("إجمالي المدين:"), money(debit), 12), HAlign::Stretch);
        t->space(4);
        t->add(labelled(font, QStringLiteral("إجمالي الدائن:"), money(credit), 12), HAlign::Stretch);
        t->add(rule(12, 0.5, Qt::gray), HAlign::Stretch);
        // Only the closing balance is coloured by its sign; the debit and credit sums stay black.
        t->add(labelled(font, QStringLiteral("الرصيد الختامي:"), money(closing), 18, signColor(closing)), HAlign::Stretch);
        return framed(t);
    }
    std::shared_ptr<TableBlock> newTable() const {
        auto t = ruledTable({2, 4, 2, 2, 2, 2});
        TableBlock::Row header;
        for (const char* n : {"التاريخ", "البيان", "المرجع", "مدين", "دائن", "الرصيد"})
            header.prepend(cell(oneLine(font, QString::fromUtf8(n), kCellSize, HAlign::Center)));
        t->setHeader(header);
        return t;
    }
    // Debit and credit print only when above zero, so a line with debit 250 and credit 0 leaves
    // its credit cell blank. The balance is printed even at zero. Each cell goes through cell()
    // with one-line text to keep the row at the probed height.
    TableBlock::Row row(const LedgerLine& l) const {
        return startFirst({cell(tinted(font, dayOf(l.date), 10, Qt::black)), cell(oneLine(font, l.description, 10)),
                           cell(tinted(font, l.reference, 10, Qt::black)),
                           cell(tinted(font, l.debit > 0 ? money(l.debit) : QString(), 10, Qt::black)),
                           cell(tinted(font, l.credit > 0 ? money(l.credit) : QString(), 10, Qt::black)),
                           cell(tinted(font, money(l.balance), 10, signColor(l.balance)))});
    }
    // Draws one page with its own footer, which needs both the page's number and the final count.
    // rows goes to the stream along with the page.
    void paint(PageStream& stream, const BlockPtr& top, int page, int count, qint64 rows) const {
        const BlockPtr foot = _footer(page, count);
        stream.page([&](QPainter& painter) { paintSetPage(painter, QPageSize(QPageSize::A4), kMarginsAll, top, foot); }, rows);
    }

    const DocFont font;
    static inline const QMarginsF kMarginsAll{kMargin, kMargin, kMargin, kMargin};

private:
    StatementRange _range;
    double _width;
    FlowDocument::FooterFn _footer;
    LedgerPager::Heights _heights;
    double _rowHeight = 0;
};

}  // namespace

void generalLedgerDetailed(PageStream& stream, const QByteArray& fontBytes, const StatementRange& range,
                           const std::vector<LedgerSection>& sections, const LedgerLines& lines, DocumentProgress* progress) {
    // Without a section nothing is measured and no page is written.
    if (sections.empty()) return;
    const LedgerLayout layout(fontBytes, range);
    int count = 0;
    qint64 rows = 0;
    // First pass: page counts are added up before anything is drawn, since the footer of page 1
    // already shows the total and the progress needs its totals at the start.
    for (const LedgerSection& s : sections) {
        count += layout.pager(s).count();
        rows += s.lines;
    }
    if (progress) progress->setTotals(count, rows);
    int pageNo = 0;
    for (const LedgerSection& s : sections) {
        LedgerPager pager = layout.pager(s);
        // These sums are built from the rows as they are added, while the opening and closing
        // balances come ready from the section. They start again at zero for each account; pageNo
        // runs on across accounts.
        double debit = 0, credit = 0;
        const auto heading = [&] { return layout.heading(s.account); };
        // The page being filled: its rows come in from the walk, and it is written when full.
        LedgerPager::Page page = pager.next();
        std::shared_ptr<ColumnBlock> top;
        std::shared_ptr<TableBlock> table;
        // Reads the current page through its reference capture, so page must be set from the pager
        // before this is called. table is null on a page for totals alone.
        const auto start = [&] {
            top = std::make_shared<ColumnBlock>();
            top->add(heading(), HAlign::Stretch);
            if (page.opening) top->add(layout.opening(s.opening), HAlign::Stretch, 10);
            table = page.table ? layout.newTable() : nullptr;
        };
        // The totals block is built here, not in start(), because the debit and credit sums are
        // complete only after the last row. The table is added here too, below the heading and
        // opening box.
        const auto write = [&] {
            if (table) top->add(table, HAlign::Stretch, 10);
            if (page.totals) top->add(layout.totals(debit, credit, s.closing), HAlign::Stretch, 10);
            layout.paint(stream, top, ++pageNo, count, table ? table->rowCount() : 0);
        };
        start();
        lines(s, [&](const LedgerLine& l) {
            if (table && table->rowCount() >= page.rows) {
                if (pager.done()) return;  // more lines than were counted: the pages stay as counted
                write();
                page = pager.next();
                start();
            }
            // The new page may be the one for totals alone. That happens when more lines arrive
            // than were counted, and such a line is left out of both the rows and the sums.
            if (!table) return;
            table->addRow(layout.row(l));
            debit += l.debit;
            credit += l.credit;
        });
        // Writes the page still being filled, which is also the only page of an account without
        // lines.
        write();
        // Pages still planned follow here: the one for totals alone, or pages left over when fewer
        // lines came than were counted. Writing them keeps the number of pages equal to the count
        // in the footers.
        while (!pager.done()) {
            page = pager.next();
            start();
            write();
        }
    }
}

QByteArray generalLedgerDetailed(const QByteArray& fontBytes, const StatementRange& range,
                                 const std::vector<LedgerAccount>& accounts) {
    if (accounts.empty()) return {};
    std::vector<LedgerSection> sections;
    // The line count is taken from the very vector that is walked below, so the plan and the
    // delivered rows agree.
    for (const LedgerAccount& a : accounts) sections.push_back({a.account, a.opening, a.closing, qint64(a.lines.size())});
    QByteArray bytes;
    PageStream stream(&bytes, QPageSize(QPageSize::A4), nullptr);
    // A section carries no lines, so k finds the account they belong to. This relies on the
    // streaming version calling back once per section, in the order of the vector.
    std::size_t k = 0;
    generalLedgerDetailed(stream, fontBytes, range, sections,
                          [&](const LedgerSection&, const std::function<void(const LedgerLine&)>& each) {
                              for (const LedgerLine& l : accounts[k].lines) each(l);
                              ++k;
                          });
    // The stream writes into bytes, so it is finished before bytes is returned.
    stream.finish();
    return bytes;
}

QByteArray cashFlowStatement(const QByteArray& fontBytes, const StatementRange& range, const CashFlow& flow) {
    StatementDocument doc(fontBytes, QStringLiteral("قائمة التدفقات النقدية"), range);
    const DocFont& font = doc.font;
    struct Section {
        const CashFlowActivity& activity;
        const char* heading;
        const char* empty;
        const char* subtotal;
    };
    // The activities are held by reference and flow outlives the array. A null empty text means no
    // notice is printed: operating activities without items go straight to the rule and subtotal.
    const Section sections[] = {
        {flow.operating, "التدفقات النقدية من الأنشطة التشغيلية:", nullptr, "صافي التدفق النقدي من الأنشطة التشغيلية"},
        {flow.investing, "التدفقات النقدية من الأنشطة الاستثمارية:", "لا توجد أنشطة استثمارية في هذه الفترة",
         "صافي التدفق النقدي من الأنشطة الاستثمارية"},
        {flow.financing, "التدفقات النقدية من الأنشطة التمويلية:", "لا توجد أنشطة تمويلية في هذه الفترة",
         "صافي التدفق النقدي من الأنشطة التمويلية"},
    };
    for (const Section& s : sections) {
        doc.add(words(font, QString::fromUtf8(s.heading), 18, HAlign::Right, kGroupBlue));
        doc.add(spacer(8));
        if (s.activity.items.empty() && s.empty) {
            doc.add(words(font, QString::fromUtf8(s.empty), kCellSize, HAlign::Right, Qt::darkGray));
        }
        for (const CashFlowItem& item : s.activity.items) {
            // The colour follows isInflow, not the sign of the amount. The subtotal below goes by
            // its sign instead.
            doc.add(labelled(font, item.description, money(item.amount), kCellSize, item.isInflow ? kGreen : kRed), 4);
        }
        doc.add(rule(10, 0.5, Qt::black));
        doc.add(labelled(font, QString::fromUtf8(s.subtotal), money(s.activity.total), 13, signColor(s.activity.total)));
        doc.add(spacer(18));
    }
    // The three figures are printed as flow holds them; nothing is added up here, so their
    // agreement is up to whoever fills flow.
    auto summary = std::make_shared<ColumnBlock>();
    summary->add(labelled(font, QStringLiteral("صافي الزيادة (النقص) في النقدية"), money(flow.netChange), 14,
                          signColor(flow.netChange)),
                 HAlign::Stretch);
    summary->add(labelled(font, QStringLiteral("النقدية في بداية الفترة"), money(flow.openingCash), 14), HAlign::Stretch, 8);
    summary->add(rule(14, 2, Qt::black), HAlign::Stretch);
    summary->add(labelled(font, QStringLiteral("النقدية في نهاية الفترة"), money(flow.closingCash), 18), HAlign::Stretch);
    doc.add(framed(summary, kShade, 1));
    return doc.render();
}

QByteArray cashFlowDetailed(const QByteArray& fontBytes, const StatementRange& range, const CashFlow& flow) {
    StatementDocument doc(fontBytes, QStringLiteral("التحليل التفصيلي للتدفقات النقدية"), range);
    const DocFont& font = doc.font;
    // Matched by position to flow.inOrder(), so the order must be the same, and an activity added
    // there needs a name here or names[k++] would read past the end.
    const char* names[] = {"الأنشطة التشغيلية", "الأنشطة الاستثمارية", "الأنشطة التمويلية"};
    int k = 0;
    for (const CashFlowActivity* a : flow.inOrder()) {
        auto band = std::make_shared<RowBlock>(Qt::RightToLeft, 8, VAlign::Center);
        band->flex(words(font, QString::fromUtf8(names[k++]), 18, HAlign::Right));
        band->natural(words(font, QStringLiteral("الإجمالي:"), 18));
        band->natural(tinted(font, money(a->total), 18, signColor(a->total)));
        // A border of 0 leaves just the grey band, which sets the activity apart from the ruled
        // table below it.
        doc.add(framed(band, kHeadingGrey, 0));
        if (a->items.empty()) {
            doc.add(words(font, QStringLiteral("لا توجد معاملات في هذه الفئة للفترة المحددة"), kCellSize, HAlign::Right, Qt::darkGray), 8);
        } else {
            auto table = ruledTable({1, 2, 1, 1});
            table->setHeader(headingRow(font, {"التاريخ", "الوصف", "المبلغ", "النوع"}));
            for (const CashFlowItem& item : a->items) {
                const QColor c = item.isInflow ? kGreen : kRed;
                // Date and amount come from the transaction, the description from the item.
                // isInflow decides both the colour and the word in the type column. The cells
                // follow the order of the heading row, from the right.
                table->addRow(startFirst({padded(figure(font, dayOf(item.transaction.date))),
                                          padded(words(font, item.description, kCellSize, HAlign::Right)),
                                          padded(tinted(font, money(item.transaction.amount), kCellSize, c)),
                                          padded(words(font, item.isInflow ? QStringLiteral("تدفق داخل") : QStringLiteral("تدفق خارج"),
                                                       kCellSize, HAlign::Center, c))}));
            }
            doc.add(table, 8);
        }
        doc.add(spacer(20));
    }
    return doc.render();
}

QByteArray cashFlowAnalysis(const QByteArray& fontBytes, const StatementRange& range, const CashFlow& flow) {
    StatementDocument doc(fontBytes, QStringLiteral("تحليل التدفقات النقدية"), range);
    const DocFont& font = doc.font;
    // A heading goes onto the page of the box it heads, never alone at a page's foot.
    const auto section = [&](const char* t, BlockPtr body) {
        auto col = std::make_shared<ColumnBlock>();
        col->add(words(font, QString::fromUtf8(t), 20, HAlign::Right, kGroupBlue), HAlign::Stretch);
        col->space(8);
        col->add(std::move(body), HAlign::Stretch);
        doc.add(col, 10);
    };
    // Kept once, so the indicator, the threshold test and the advice text work from the same
    // value.
    const double margin = flow.operatingMargin();

    auto indicators = std::make_shared<ColumnBlock>();
    indicators->add(labelled(font, QStringLiteral("إجمالي التدفقات الداخلة:"), money(flow.totalInflows), 13, kGreen), HAlign::Stretch);
    indicators->add(labelled(font, QStringLiteral("إجمالي التدفقات الخارجة:"), money(flow.totalOutflows), 13, kRed), HAlign::Stretch, 6);
    indicators->add(labelled(font, QStringLiteral("هامش التدفق التشغيلي:"), QString::number(margin, 'f', 1) + QStringLiteral("%"), 13),
                    HAlign::Stretch, 6);
    indicators->add(labelled(font, QStringLiteral("معدل دوران النقدية:"), QString::number(flow.cashTurnover(), 'f', 2), 13),
                    HAlign::Stretch, 6);
    section("المؤشرات المالية:", framed(indicators));

    auto mix = std::make_shared<ColumnBlock>();
    // Paired by index with the activities from inOrder(), so both must keep the same order and
    // length.
    const char* labels[] = {"التدفقات التشغيلية:", "التدفقات الاستثمارية:", "التدفقات التمويلية:"};
    const std::vector<const CashFlowActivity*> activities = flow.inOrder();
    for (std::size_t k = 0; k < activities.size(); ++k) {
        const CashFlowActivity* a = activities[k];
        // Shows the amount with its share in brackets, the share text coming from flow. The colour
        // goes by the sign of the total, and the first line gets no gap above it.
        mix->add(labelled(font, QString::fromUtf8(labels[k]),
                          money(a->total) + QStringLiteral(" (") + flow.shareOf(a->total) + QStringLiteral("%)"), 13,
                          signColor(a->total)),
                 HAlign::Stretch, k > 0 ? 6 : 0);
    }
    section("تركيبة التدفقات النقدية:", framed(mix));

    auto advice = std::make_shared<ColumnBlock>();
    const auto say = [&](const QString& t, const QColor& c) { advice->add(words(font, t, 12, HAlign::Right, c), HAlign::Stretch, 6); };
    // The comparison is strict, so a total of exactly 0 takes the second branch. The net change
    // below is treated the same way.
    if (flow.operating.total > 0) say(QStringLiteral("✓ التدفق النقدي التشغيلي إيجابي مما يدل على قوة العمليات الأساسية"), kGreen);
    else say(QStringLiteral("⚠ التدفق النقدي التشغيلي سلبي - يتطلب مراجعة العمليات التشغيلية"), kRed);
    if (flow.netChange > 0) say(QStringLiteral("✓ صافي التدفق النقدي إيجابي مما يشير إلى تحسن السيولة"), kGreen);
    else say(QStringLiteral("⚠ صافي التدفق النقدي سلبي - قد يتطلب تمويل إضافي"), kRed);
    // Has no other branch: an investing total of zero or more adds no line.
    if (flow.investing.total < 0) say(QStringLiteral("→ الاستثمار في الأصول يدل على نمو الأعمال"), Qt::black);
    // "Above 10" as printed: a margin a hair over 10 from the division is still 10.
    if (margin > 10 + 1e-9) say(QStringLiteral("✓ هامش التدفق التشغيلي جيد (") + QString::number(margin, 'f', 1) + QStringLiteral("%)"), kGreen);
    else say(QStringLiteral("⚠ هامش التدفق التشغيلي منخفض - يحتاج تحسين"), kOrange);
    section("التحليل والتوصيات:", framed(advice, kShade));
    return doc.render();
}

}  // namespace korvi::statements_a4
