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
constexpr double kRowPadding = 4;

QColor signColor(double v) { return v >= 0 ? kGreen : kRed; }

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

BlockPtr oneLine(const DocFont& font, const QString& t, double size = kCellSize, HAlign align = HAlign::Right) {
    TextStyle s;
    s.size = size;
    s.align = align;
    s.minSize = 6;
    return text(font, t, s);
}

// A label at the start and its figure at the other end.
BlockPtr labelled(const DocFont& font, const StatementLanguage& language, const QString& label, const QString& amount, double size,
                  const QColor& color = Qt::black) {
    auto row = std::make_shared<RowBlock>(language.direction(), 8, VAlign::Center);
    row->flex(words(font, label, size, language.start()));
    row->natural(tinted(font, amount, size, color));
    return row;
}

BlockPtr framed(BlockPtr child, const QColor& background = Qt::transparent, double border = 0.5) {
    BoxStyle s;
    s.padding = QMarginsF(10, 10, 10, 10);
    s.borderWidth = border;
    s.borderColor = Qt::gray;
    s.background = background;
    return box(std::move(child), s);
}

QString dayOf(const DateTime& d) { return QString::fromStdString(d.toLocal().toIso().substr(0, 10)); }

}  // namespace

QByteArray generalLedgerTrial(const QByteArray& fontBytes, const StatementRange& range, const LedgerTrial& trial,
                              const StatementLanguage& language) {
    const S w = language.words();
    StatementDocument doc(fontBytes, language, w.stA4TrialTitle(), range);
    const DocFont& font = doc.font;
    addTrialTables(doc, trial.result);
    const bool ok = trial.balanced();
    auto status = std::make_shared<RowBlock>(language.direction(), 8, VAlign::Center);
    status->natural(words(font, w.stA4TrialStatus(), 14));
    status->natural(words(font, ok ? w.stA4Balanced() : w.stA4NotBalanced(), 14, language.start(),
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
    struct Page {
        bool opening = false;
        bool table = true;
        bool totals = false;
        qint64 rows = 0;
    };
    struct Heights {
        double text = 0, heading = 0, opening = 0, header = 0, row = 0, totals = 0;
    };
    LedgerPager(qint64 lines, const Heights& h) : _left(lines), _h(h) {}
    bool done() const { return _finished; }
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
        while (page.rows < _left && (room >= _h.row || page.rows == 0)) {
            ++page.rows;
            room -= _h.row;
        }
        _left -= page.rows;
        _first = false;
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

class LedgerLayout {
public:
    LedgerLayout(const QByteArray& fontBytes, const StatementRange& range, const StatementLanguage& language)
        : font(DocFont::fromBytes(fontBytes)),
          _language(language),
          _words(language.words()),
          _range(range),
          _width(QPageSize(QPageSize::A4).size(QPageSize::Point).width() - 2 * kMargin),
          _footer(pageNumberFooter(font, 10, Qt::darkGray)) {
        const double height = QPageSize(QPageSize::A4).size(QPageSize::Point).height() - 2 * kMargin;
        _heights.text = height - (_footer(1, 1)->measure(_width).height() + 12);
        auto probe = newTable();
        const QVector<double> widths = probe->columnWidths(_width);
        _heights.header = probe->headerHeight(widths);
        probe->addRow(row({DateTime::fromCivil(2000, 1, 1), QStringLiteral("—"), QStringLiteral("0"), 0, 0, 0}));
        _rowHeight = probe->rowHeight(0, widths);
        _heights.opening = opening(0)->measure(_width).height() + 10;
        _heights.totals = totals(0, 0, 0)->measure(_width).height() + 10;
    }

    LedgerPager pager(const LedgerSection& s) const {
        LedgerPager::Heights h = _heights;
        h.heading = heading(s.account)->measure(_width).height() + 10;
        h.row = s.lines > 0 ? _rowHeight : 0;
        return LedgerPager(s.lines, h);
    }

    BlockPtr heading(const Account& account) const {
        auto head = std::make_shared<ColumnBlock>();
        head->add(words(font, _words.stA4LedgerTitle(), 22), HAlign::Stretch);
        head->space(6);
        auto name = std::make_shared<RowBlock>(_language.direction(), 4, VAlign::Center);
        name->natural(words(font, _words.stA4AccountColon(), 18))
            .natural(figure(font, account.accountNo, 18))
            .natural(words(font, QStringLiteral("-"), 18))
            .natural(words(font, account.name, 18));
        head->add(name, HAlign::Center);
        head->space(6);
        head->add(periodLine(font, _language, _range, 14), HAlign::Center);
        return framed(head, kShade);
    }
    BlockPtr opening(double amount) const {
        return framed(labelled(font, _language, _words.stA4OpeningBalance(), money(amount), 13));
    }
    BlockPtr totals(double debit, double credit, double closing) const {
        auto t = std::make_shared<ColumnBlock>();
        t->add(labelled(font, _language, _words.stA4TotalDebit(), money(debit), 12), HAlign::Stretch);
        t->space(4);
        t->add(labelled(font, _language, _words.stA4TotalCredit(), money(credit), 12), HAlign::Stretch);
        t->add(rule(12, 0.5, Qt::gray), HAlign::Stretch);
        t->add(labelled(font, _language, _words.stA4ClosingBalance(), money(closing), 18, signColor(closing)), HAlign::Stretch);
        return framed(t);
    }
    std::shared_ptr<TableBlock> newTable() const {
        auto t = ruledTable(_language, {2, 4, 2, 2, 2, 2});
        TableBlock::Row header;
        for (const QString& n : fromStart(_language, {_words.stA4Date(), _words.stA4Narration(), _words.stA4Reference(),
                                                      _words.stA4Debit(), _words.stA4Credit(), _words.stA4Balance()}))
            header.append(cell(oneLine(font, n, kCellSize, HAlign::Center)));
        t->setHeader(header);
        return t;
    }
    TableBlock::Row row(const LedgerLine& l) const {
        return startFirst(_language, {cell(tinted(font, dayOf(l.date), 10, Qt::black)),
                                      cell(oneLine(font, l.description, 10, _language.start())),
                           cell(tinted(font, l.reference, 10, Qt::black)),
                           cell(tinted(font, l.debit > 0 ? money(l.debit) : QString(), 10, Qt::black)),
                           cell(tinted(font, l.credit > 0 ? money(l.credit) : QString(), 10, Qt::black)),
                           cell(tinted(font, money(l.balance), 10, signColor(l.balance)))});
    }
    void paint(PageStream& stream, const BlockPtr& top, int page, int count, qint64 rows) const {
        const BlockPtr foot = _footer(page, count);
        stream.page([&](QPainter& painter) { paintSetPage(painter, QPageSize(QPageSize::A4), kMarginsAll, top, foot); }, rows);
    }

    const DocFont font;
    static inline const QMarginsF kMarginsAll{kMargin, kMargin, kMargin, kMargin};

private:
    StatementLanguage _language;
    S _words;
    StatementRange _range;
    double _width;
    FlowDocument::FooterFn _footer;
    LedgerPager::Heights _heights;
    double _rowHeight = 0;
};

}  // namespace

void generalLedgerDetailed(PageStream& stream, const QByteArray& fontBytes, const StatementRange& range,
                           const std::vector<LedgerSection>& sections, const LedgerLines& lines, DocumentProgress* progress,
                           const StatementLanguage& language) {
    if (sections.empty()) return;
    const LedgerLayout layout(fontBytes, range, language);
    int count = 0;
    qint64 rows = 0;
    for (const LedgerSection& s : sections) {
        count += layout.pager(s).count();
        rows += s.lines;
    }
    if (progress) progress->setTotals(count, rows);
    int pageNo = 0;
    for (const LedgerSection& s : sections) {
        LedgerPager pager = layout.pager(s);
        double debit = 0, credit = 0;
        const auto heading = [&] { return layout.heading(s.account); };
        // The page being filled: its rows come in from the walk, and it is written when full.
        LedgerPager::Page page = pager.next();
        std::shared_ptr<ColumnBlock> top;
        std::shared_ptr<TableBlock> table;
        const auto start = [&] {
            top = std::make_shared<ColumnBlock>();
            top->add(heading(), HAlign::Stretch);
            if (page.opening) top->add(layout.opening(s.opening), HAlign::Stretch, 10);
            table = page.table ? layout.newTable() : nullptr;
        };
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
            if (!table) return;
            table->addRow(layout.row(l));
            debit += l.debit;
            credit += l.credit;
        });
        write();
        while (!pager.done()) {
            page = pager.next();
            start();
            write();
        }
    }
}

QByteArray generalLedgerDetailed(const QByteArray& fontBytes, const StatementRange& range,
                                 const std::vector<LedgerAccount>& accounts, const StatementLanguage& language) {
    if (accounts.empty()) return {};
    std::vector<LedgerSection> sections;
    for (const LedgerAccount& a : accounts) sections.push_back({a.account, a.opening, a.closing, qint64(a.lines.size())});
    QByteArray bytes;
    PageStream stream(&bytes, QPageSize(QPageSize::A4), nullptr);
    std::size_t k = 0;
    generalLedgerDetailed(stream, fontBytes, range, sections,
                          [&](const LedgerSection&, const std::function<void(const LedgerLine&)>& each) {
                              for (const LedgerLine& l : accounts[k].lines) each(l);
                              ++k;
                          },
                          nullptr, language);
    stream.finish();
    return bytes;
}

QByteArray cashFlowStatement(const QByteArray& fontBytes, const StatementRange& range, const CashFlow& flow,
                             const StatementLanguage& language) {
    const S w = language.words();
    StatementDocument doc(fontBytes, language, w.stA4CashFlowTitle(), range);
    const DocFont& font = doc.font;
    struct Section {
        const CashFlowActivity& activity;
        QString heading;
        QString empty;
        QString subtotal;
    };
    const Section sections[] = {
        {flow.operating, w.stA4OperatingFlowsHeading(), QString(), w.stA4NetOperating()},
        {flow.investing, w.stA4InvestingFlowsHeading(), w.stA4NoInvesting(), w.stA4NetInvesting()},
        {flow.financing, w.stA4FinancingFlowsHeading(), w.stA4NoFinancing(), w.stA4NetFinancing()},
    };
    for (const Section& s : sections) {
        doc.add(words(font, s.heading, 18, language.start(), kGroupBlue));
        doc.add(spacer(8));
        if (s.activity.items.empty() && !s.empty.isEmpty()) {
            doc.add(words(font, s.empty, kCellSize, language.start(), Qt::darkGray));
        }
        for (const CashFlowItem& item : s.activity.items) {
            doc.add(labelled(font, language, item.description, money(item.amount), kCellSize, item.isInflow ? kGreen : kRed), 4);
        }
        doc.add(rule(10, 0.5, Qt::black));
        doc.add(labelled(font, language, s.subtotal, money(s.activity.total), 13, signColor(s.activity.total)));
        doc.add(spacer(18));
    }
    auto summary = std::make_shared<ColumnBlock>();
    summary->add(labelled(font, language, w.stA4NetChange(), money(flow.netChange), 14, signColor(flow.netChange)),
                 HAlign::Stretch);
    summary->add(labelled(font, language, w.stA4CashAtStart(), money(flow.openingCash), 14), HAlign::Stretch, 8);
    summary->add(rule(14, 2, Qt::black), HAlign::Stretch);
    summary->add(labelled(font, language, w.stA4CashAtEnd(), money(flow.closingCash), 18), HAlign::Stretch);
    doc.add(framed(summary, kShade, 1));
    return doc.render();
}

QByteArray cashFlowDetailed(const QByteArray& fontBytes, const StatementRange& range, const CashFlow& flow,
                            const StatementLanguage& language) {
    const S w = language.words();
    StatementDocument doc(fontBytes, language, w.stA4DetailedTitle(), range);
    const DocFont& font = doc.font;
    const QString names[] = {w.stA4OperatingActivities(), w.stA4InvestingActivities(), w.stA4FinancingActivities()};
    int k = 0;
    for (const CashFlowActivity* a : flow.inOrder()) {
        auto band = std::make_shared<RowBlock>(language.direction(), 8, VAlign::Center);
        band->flex(words(font, names[k++], 18, language.start()));
        band->natural(words(font, w.stA4TotalColon(), 18));
        band->natural(tinted(font, money(a->total), 18, signColor(a->total)));
        doc.add(framed(band, kHeadingGrey, 0));
        if (a->items.empty()) {
            doc.add(words(font, w.stA4NoTransactions(), kCellSize, language.start(), Qt::darkGray), 8);
        } else {
            auto table = ruledTable(language, {1, 2, 1, 1});
            table->setHeader(headingRow(font, language, {w.stA4Date(), w.stA4Description(), w.stA4Amount(), w.stA4Type()}));
            for (const CashFlowItem& item : a->items) {
                const QColor c = item.isInflow ? kGreen : kRed;
                table->addRow(startFirst(language, {padded(figure(font, dayOf(item.transaction.date))),
                                          padded(words(font, item.description, kCellSize, language.start())),
                                          padded(tinted(font, money(item.transaction.amount), kCellSize, c)),
                                          padded(words(font, item.isInflow ? w.stA4Inflow() : w.stA4Outflow(),
                                                       kCellSize, HAlign::Center, c))}));
            }
            doc.add(table, 8);
        }
        doc.add(spacer(20));
    }
    return doc.render();
}

QByteArray cashFlowAnalysis(const QByteArray& fontBytes, const StatementRange& range, const CashFlow& flow,
                            const StatementLanguage& language) {
    const S w = language.words();
    StatementDocument doc(fontBytes, language, w.stA4AnalysisTitle(), range);
    const DocFont& font = doc.font;
    // A heading goes onto the page of the box it heads, never alone at a page's foot.
    const auto section = [&](const QString& t, BlockPtr body) {
        auto col = std::make_shared<ColumnBlock>();
        col->add(words(font, t, 20, language.start(), kGroupBlue), HAlign::Stretch);
        col->space(8);
        col->add(std::move(body), HAlign::Stretch);
        doc.add(col, 10);
    };
    const double margin = flow.operatingMargin();

    auto indicators = std::make_shared<ColumnBlock>();
    indicators->add(labelled(font, language, w.stA4TotalInflows(), money(flow.totalInflows), 13, kGreen), HAlign::Stretch);
    indicators->add(labelled(font, language, w.stA4TotalOutflows(), money(flow.totalOutflows), 13, kRed), HAlign::Stretch, 6);
    indicators->add(labelled(font, language, w.stA4OperatingMargin(), QString::number(margin, 'f', 1) + QStringLiteral("%"), 13),
                    HAlign::Stretch, 6);
    indicators->add(labelled(font, language, w.stA4CashTurnover(), QString::number(flow.cashTurnover(), 'f', 2), 13),
                    HAlign::Stretch, 6);
    section(w.stA4IndicatorsHeading(), framed(indicators));

    auto mix = std::make_shared<ColumnBlock>();
    const QString labels[] = {w.stA4OperatingFlows(), w.stA4InvestingFlows(), w.stA4FinancingFlows()};
    const std::vector<const CashFlowActivity*> activities = flow.inOrder();
    for (std::size_t k = 0; k < activities.size(); ++k) {
        const CashFlowActivity* a = activities[k];
        mix->add(labelled(font, language, labels[k],
                          money(a->total) + QStringLiteral(" (") + flow.shareOf(a->total) + QStringLiteral("%)"), 13,
                          signColor(a->total)),
                 HAlign::Stretch, k > 0 ? 6 : 0);
    }
    section(w.stA4MixHeading(), framed(mix));

    auto advice = std::make_shared<ColumnBlock>();
    const auto say = [&](const QString& t, const QColor& c) {
        advice->add(words(font, t, 12, language.start(), c), HAlign::Stretch, 6);
    };
    if (flow.operating.total > 0) say(w.stA4OperatingPositive(), kGreen);
    else say(w.stA4OperatingNegative(), kRed);
    if (flow.netChange > 0) say(w.stA4NetPositive(), kGreen);
    else say(w.stA4NetNegative(), kRed);
    if (flow.investing.total < 0) say(w.stA4InvestingGrowth(), Qt::black);
    // "Above 10" as printed: a margin a hair over 10 from the division is still 10.
    if (margin > 10 + 1e-9) say(w.stA4MarginGood(QString::number(margin, 'f', 1)), kGreen);
    else say(w.stA4MarginLow(), kOrange);
    section(w.stA4AdviceHeading(), framed(advice, kShade));
    return doc.render();
}

}  // namespace korvi::statements_a4
