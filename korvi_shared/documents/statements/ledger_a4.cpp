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
BlockPtr labelled(const DocFont& font, const QString& label, const QString& amount, double size, const QColor& color = Qt::black) {
    auto row = std::make_shared<RowBlock>(Qt::RightToLeft, 8, VAlign::Center);
    row->flex(words(font, label, size, HAlign::Right));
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

QByteArray generalLedgerTrial(const QByteArray& fontBytes, const StatementRange& range, const LedgerTrial& trial) {
    StatementDocument doc(fontBytes, QStringLiteral("ميزان المراجعة"), range);
    const DocFont& font = doc.font;
    addTrialTables(doc, trial.result);
    const bool ok = trial.balanced();
    auto status = std::make_shared<RowBlock>(Qt::RightToLeft, 8, VAlign::Center);
    status->natural(words(font, QStringLiteral("حالة الميزان:"), 14));
    status->natural(words(font, ok ? QStringLiteral("متوازن ✓") : QStringLiteral("غير متوازن ✗"), 14, HAlign::Right,
                          ok ? kGreen : kRed));
    doc.add(framed(status, ok ? kLightGreen : kLightRed, 1), 20);
    return doc.render();
}

QByteArray generalLedgerDetailed(const QByteArray& fontBytes, const StatementRange& range,
                                 const std::vector<LedgerAccount>& accounts) {
    if (accounts.empty()) return {};
    const DocFont font = DocFont::fromBytes(fontBytes);
    PageSetDocument doc(QPageSize(QPageSize::A4), QMarginsF(kMargin, kMargin, kMargin, kMargin));
    const double width = QPageSize(QPageSize::A4).size(QPageSize::Point).width() - 2 * kMargin;
    const double height = QPageSize(QPageSize::A4).size(QPageSize::Point).height() - 2 * kMargin;
    const FlowDocument::FooterFn footer = pageNumberFooter(font, 10, Qt::darkGray);
    const double footHeight = footer(1, 1)->measure(width).height() + 12;

    std::vector<BlockPtr> tops;
    for (const LedgerAccount& a : accounts) {
        const auto heading = [&] {
            auto head = std::make_shared<ColumnBlock>();
            head->add(words(font, QStringLiteral("دفتر الأستاذ العام"), 22), HAlign::Stretch);
            head->space(6);
            auto name = std::make_shared<RowBlock>(Qt::RightToLeft, 4, VAlign::Center);
            name->natural(words(font, QStringLiteral("حساب:"), 18))
                .natural(figure(font, a.account.accountNo, 18))
                .natural(words(font, QStringLiteral("-"), 18))
                .natural(words(font, a.account.name, 18));
            head->add(name, HAlign::Center);
            head->space(6);
            head->add(periodLine(font, range, 14), HAlign::Center);
            return framed(head, kShade);
        };
        const BlockPtr opening = framed(labelled(font, QStringLiteral("الرصيد الافتتاحي"), money(a.opening), 13));
        auto totals = std::make_shared<ColumnBlock>();
        totals->add(labelled(font, QStringLiteral("إجمالي المدين:"), money(a.totalDebit), 12), HAlign::Stretch);
        totals->space(4);
        totals->add(labelled(font, QStringLiteral("إجمالي الدائن:"), money(a.totalCredit), 12), HAlign::Stretch);
        totals->add(rule(12, 0.5, Qt::gray), HAlign::Stretch);
        totals->add(labelled(font, QStringLiteral("الرصيد الختامي:"), money(a.closing), 18, signColor(a.closing)), HAlign::Stretch);
        const BlockPtr totalsBox = framed(totals);

        const auto newTable = [&] {
            auto t = ruledTable({2, 4, 2, 2, 2, 2});
            TableBlock::Row header;
            for (const char* n : {"التاريخ", "البيان", "المرجع", "مدين", "دائن", "الرصيد"})
                header.prepend(cell(oneLine(font, QString::fromUtf8(n), kCellSize, HAlign::Center)));
            t->setHeader(header);
            return t;
        };
        std::vector<TableBlock::Row> rows;
        rows.reserve(a.lines.size());
        for (const LedgerLine& l : a.lines) {
            rows.push_back(startFirst({cell(tinted(font, dayOf(l.date), 10, Qt::black)), cell(oneLine(font, l.description, 10)),
                                       cell(tinted(font, l.reference, 10, Qt::black)),
                                       cell(tinted(font, l.debit > 0 ? money(l.debit) : QString(), 10, Qt::black)),
                                       cell(tinted(font, l.credit > 0 ? money(l.credit) : QString(), 10, Qt::black)),
                                       cell(tinted(font, money(l.balance), 10, signColor(l.balance)))}));
        }
        // Rows of one line each: their height is known, so the pages are counted ahead.
        auto probe = newTable();
        const QVector<double> widths = probe->columnWidths(width);
        const double headerHeight = probe->headerHeight(widths);
        if (!rows.empty()) probe->addRow(rows.front());
        const double rowHeight = rows.empty() ? 0 : probe->rowHeight(0, widths);
        const double headingHeight = heading()->measure(width).height() + 10;
        const double openingHeight = opening->measure(width).height() + 10;
        const double totalsHeight = totalsBox->measure(width).height() + 10;

        std::size_t next = 0;
        bool first = true;
        while (true) {
            auto top = std::make_shared<ColumnBlock>();
            top->add(heading(), HAlign::Stretch);
            double room = height - footHeight - headingHeight;
            if (first) {
                top->add(opening, HAlign::Stretch, 10);
                room -= openingHeight;
            }
            auto table = newTable();
            room -= headerHeight;
            int placed = 0;
            while (next < rows.size() && (room >= rowHeight || placed == 0)) {
                table->addRow(rows[next++]);
                room -= rowHeight;
                ++placed;
            }
            top->add(table, HAlign::Stretch, 10);
            const bool done = next >= rows.size();
            if (done && room >= totalsHeight) {
                top->add(totalsBox, HAlign::Stretch, 10);
                tops.push_back(top);
                break;
            }
            tops.push_back(top);
            if (done) {
                // The totals did not fit under the last rows: a page of their own under the heading.
                auto last = std::make_shared<ColumnBlock>();
                last->add(heading(), HAlign::Stretch);
                last->add(totalsBox, HAlign::Stretch, 10);
                tops.push_back(last);
                break;
            }
            first = false;
        }
    }
    const int count = int(tops.size());
    for (int i = 0; i < count; ++i) doc.addPage(tops[std::size_t(i)], footer(i + 1, count));
    return doc.render();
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
            doc.add(labelled(font, item.description, money(item.amount), kCellSize, item.isInflow ? kGreen : kRed), 4);
        }
        doc.add(rule(10, 0.5, Qt::black));
        doc.add(labelled(font, QString::fromUtf8(s.subtotal), money(s.activity.total), 13, signColor(s.activity.total)));
        doc.add(spacer(18));
    }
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
    const char* names[] = {"الأنشطة التشغيلية", "الأنشطة الاستثمارية", "الأنشطة التمويلية"};
    int k = 0;
    for (const CashFlowActivity* a : flow.inOrder()) {
        auto band = std::make_shared<RowBlock>(Qt::RightToLeft, 8, VAlign::Center);
        band->flex(words(font, QString::fromUtf8(names[k++]), 18, HAlign::Right));
        band->natural(words(font, QStringLiteral("الإجمالي:"), 18));
        band->natural(tinted(font, money(a->total), 18, signColor(a->total)));
        doc.add(framed(band, kHeadingGrey, 0));
        if (a->items.empty()) {
            doc.add(words(font, QStringLiteral("لا توجد معاملات في هذه الفئة للفترة المحددة"), kCellSize, HAlign::Right, Qt::darkGray), 8);
        } else {
            auto table = ruledTable({1, 2, 1, 1});
            table->setHeader(headingRow(font, {"التاريخ", "الوصف", "المبلغ", "النوع"}));
            for (const CashFlowItem& item : a->items) {
                const QColor c = item.isInflow ? kGreen : kRed;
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
    const auto heading = [&](const char* t) {
        doc.add(words(font, QString::fromUtf8(t), 20, HAlign::Right, kGroupBlue), 10);
        doc.add(spacer(8));
    };
    const double margin = flow.operatingMargin();

    heading("المؤشرات المالية:");
    auto indicators = std::make_shared<ColumnBlock>();
    indicators->add(labelled(font, QStringLiteral("إجمالي التدفقات الداخلة:"), money(flow.totalInflows), 13, kGreen), HAlign::Stretch);
    indicators->add(labelled(font, QStringLiteral("إجمالي التدفقات الخارجة:"), money(flow.totalOutflows), 13, kRed), HAlign::Stretch, 6);
    indicators->add(labelled(font, QStringLiteral("هامش التدفق التشغيلي:"), QString::number(margin, 'f', 1) + QStringLiteral("%"), 13),
                    HAlign::Stretch, 6);
    indicators->add(labelled(font, QStringLiteral("معدل دوران النقدية:"), QString::number(flow.cashTurnover(), 'f', 2), 13),
                    HAlign::Stretch, 6);
    doc.add(framed(indicators));

    heading("تركيبة التدفقات النقدية:");
    auto mix = std::make_shared<ColumnBlock>();
    const char* labels[] = {"التدفقات التشغيلية:", "التدفقات الاستثمارية:", "التدفقات التمويلية:"};
    const std::vector<const CashFlowActivity*> activities = flow.inOrder();
    for (std::size_t k = 0; k < activities.size(); ++k) {
        const CashFlowActivity* a = activities[k];
        mix->add(labelled(font, QString::fromUtf8(labels[k]),
                          money(a->total) + QStringLiteral(" (") + flow.shareOf(a->total) + QStringLiteral("%)"), 13,
                          signColor(a->total)),
                 HAlign::Stretch, k > 0 ? 6 : 0);
    }
    doc.add(framed(mix));

    heading("التحليل والتوصيات:");
    auto advice = std::make_shared<ColumnBlock>();
    const auto say = [&](const QString& t, const QColor& c) { advice->add(words(font, t, 12, HAlign::Right, c), HAlign::Stretch, 6); };
    if (flow.operating.total > 0) say(QStringLiteral("✓ التدفق النقدي التشغيلي إيجابي مما يدل على قوة العمليات الأساسية"), kGreen);
    else say(QStringLiteral("⚠ التدفق النقدي التشغيلي سلبي - يتطلب مراجعة العمليات التشغيلية"), kRed);
    if (flow.netChange > 0) say(QStringLiteral("✓ صافي التدفق النقدي إيجابي مما يشير إلى تحسن السيولة"), kGreen);
    else say(QStringLiteral("⚠ صافي التدفق النقدي سلبي - قد يتطلب تمويل إضافي"), kRed);
    if (flow.investing.total < 0) say(QStringLiteral("→ الاستثمار في الأصول يدل على نمو الأعمال"), Qt::black);
    // "Above 10" as printed: a margin a hair over 10 from the division is still 10.
    if (margin > 10 + 1e-9) say(QStringLiteral("✓ هامش التدفق التشغيلي جيد (") + QString::number(margin, 'f', 1) + QStringLiteral("%)"), kGreen);
    else say(QStringLiteral("⚠ هامش التدفق التشغيلي منخفض - يحتاج تحسين"), kOrange);
    doc.add(framed(advice, kShade));
    return doc.render();
}

}  // namespace korvi::statements_a4
