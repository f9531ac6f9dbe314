#include "korvi_shared/documents/statements/statements_a4.h"

#include "korvi_shared/documents/doc_pages.h"
#include "korvi_shared/documents/doc_table.h"

#include <QSet>

namespace korvi::statements_a4 {
using namespace doc;

namespace {

constexpr double kMargin = 56.69;  // 2 cm
constexpr double kTitleSize = 26;
constexpr double kPeriodSize = 14;
constexpr double kCellSize = 11;
constexpr double kCellPadding = 8;
const QColor kHeadingGrey(0xE0, 0xE0, 0xE0);
const QColor kPrimaryBlue(0xE3, 0xF2, 0xFD);
const QColor kProfitYellow(0xFF, 0xF9, 0xC4);
const QColor kGroupBlue(0x15, 0x65, 0xC0);

QString money(double v) { return formatStatementMoney(v); }

BlockPtr words(const DocFont& font, const QString& t, double size, HAlign align = HAlign::Center,
               const QColor& color = Qt::black) {
    TextStyle s;
    s.size = size;
    s.align = align;
    s.color = color;
    return text(font, t, s);
}

BlockPtr figure(const DocFont& font, const QString& t, double size = kCellSize, HAlign align = HAlign::Center) {
    TextStyle s;
    s.size = size;
    s.align = align;
    s.direction = Qt::LeftToRight;
    s.minSize = 6;
    return text(font, t, s);
}

BlockPtr padded(BlockPtr child, double right = kCellPadding) {
    BoxStyle s;
    s.padding = QMarginsF(kCellPadding, kCellPadding, right, kCellPadding);
    return box(std::move(child), s);
}

// The pages: the title and the period line on each, the page number below.
class StatementDocument {
public:
    StatementDocument(const QByteArray& fontBytes, const QString& title, const StatementRange& range,
                      double periodSize = kPeriodSize)
        : font(DocFont::fromBytes(fontBytes)), _doc(QPageSize(QPageSize::A4), QMarginsF(kMargin, kMargin, kMargin, kMargin)) {
        auto head = std::make_shared<ColumnBlock>();
        head->add(words(font, title, kTitleSize), HAlign::Stretch);
        head->space(10);
        // The dates as figures of their own, so they keep their order inside the Arabic line.
        auto period = std::make_shared<RowBlock>(Qt::RightToLeft, 4, VAlign::Center);
        period->natural(words(font, QStringLiteral("للفترة من"), periodSize))
            .natural(figure(font, range.firstText(), periodSize))
            .natural(words(font, QStringLiteral("إلى"), periodSize))
            .natural(figure(font, range.lastText(), periodSize));
        head->add(period, HAlign::Center);
        head->space(30);
        BlockPtr heading = head;
        _doc.setHeader([heading](int, int) { return heading; });
        _doc.setFooter(pageNumberFooter(font, 10, Qt::darkGray));
    }
    void add(BlockPtr block, double spaceBefore = 0) { _doc.add(std::move(block), spaceBefore); }
    QByteArray render() const { return _doc.render(); }

    const DocFont font;

private:
    FlowDocument _doc;
};

// A ruled table whose columns are given from the start (right) side; the table lists them from the left.
std::shared_ptr<TableBlock> ruledTable(std::initializer_list<double> shares) {
    QVector<TableColumn> columns;
    for (double share : shares) columns.prepend(TableColumn{share});
    TableStyle style;
    style.rowFrameWidth = 0.5;
    style.frameHeader = true;
    style.headerBackground = kHeadingGrey;
    for (int k = 1; k < columns.size(); ++k) style.verticalRules << k;
    return std::make_shared<TableBlock>(columns, style);
}

TableBlock::Row startFirst(std::initializer_list<BlockPtr> cells) {
    TableBlock::Row row;
    for (const BlockPtr& cell : cells) row.prepend(cell);
    return row;
}

TableBlock::Row headingRow(const DocFont& font, std::initializer_list<const char*> names) {
    TableBlock::Row row;
    for (const char* name : names) row.prepend(padded(words(font, QString::fromUtf8(name), kCellSize)));
    return row;
}

// A line of the income statement: the label at the start, the amount at the other end.
BlockPtr statementLine(const DocFont& font, const QString& label, const QString& amount, double size, double amountInset,
                       double labelInset = 0) {
    auto row = std::make_shared<RowBlock>(Qt::RightToLeft, 8, VAlign::Center);
    if (labelInset > 0) row->spacer(labelInset);
    row->flex(words(font, label, size, HAlign::Right));
    row->natural(figure(font, amount, size));
    if (amountInset > 0) row->spacer(amountInset);
    return row;
}

}  // namespace

QByteArray chartOfAccounts(const QByteArray& fontBytes, const StatementRange& range, const std::vector<ChartGroup>& groups,
                           const std::vector<Account>& accounts, const QHash<QString, double>& balances,
                           double netProfit) {
    StatementDocument doc(fontBytes, QStringLiteral("دليل الحسابات والأرصدة"), range);
    const DocFont& font = doc.font;
    for (const ChartGroup& group : groups) {
        doc.add(words(font, group.name, 20, HAlign::Right, kGroupBlue));
        auto table = ruledTable({2, 4, 2, 2});
        table->setHeader(headingRow(font, {"رقم الحساب", "اسم الحساب", "الرصيد", "النوع"}));
        QSet<QString> inGroup;
        for (const Account& a : childrenOfGroup(accounts, group.name)) inGroup.insert(a.accountNo);
        for (const Account& a : group.members) {
            if (!inGroup.contains(a.accountNo)) continue;
            // Deeper accounts stand further in.
            const double indent = 10.0 * a.accountNo.size() + kCellPadding;
            table->addRow(startFirst({padded(figure(font, a.accountNo)), padded(words(font, a.name, kCellSize, HAlign::Right), indent),
                                      padded(figure(font, money(balances.value(a.accountNo)))),
                                      padded(words(font, a.type == QLatin1String("debtor") ? QStringLiteral("مدين")
                                                                                            : QStringLiteral("دائن"),
                                                   kCellSize))}),
                          {0, a.isPrimary ? kPrimaryBlue : QColor(Qt::white)});
        }
        if (group.rootNo == QLatin1String("3")) {
            table->addRow(startFirst({padded(words(font, QStringLiteral("—"), kCellSize)),
                                      padded(words(font, QStringLiteral("أرباح الفترة الحالية"), kCellSize, HAlign::Right)),
                                      padded(figure(font, money(netProfit))),
                                      padded(words(font, QStringLiteral("دائن"), kCellSize))}),
                          {0, kProfitYellow});
        }
        doc.add(table, 10);
        doc.add(spacer(20));
    }
    return doc.render();
}

QByteArray trialBalance(const QByteArray& fontBytes, const StatementRange& range, const TrialBalanceResult& result) {
    StatementDocument doc(fontBytes, QStringLiteral("ميزان المراجعة"), range);
    const DocFont& font = doc.font;
    auto table = ruledTable({2, 4, 2, 2});
    table->setHeader(headingRow(font, {"رقم الحساب", "اسم الحساب", "مدين", "دائن"}));
    for (const TrialBalanceRow& row : result.rows) {
        table->addRow(startFirst({padded(figure(font, row.account.accountNo)),
                                  padded(words(font, row.account.name, kCellSize, HAlign::Right)),
                                  padded(figure(font, row.debit > 0 ? money(row.debit) : QString())),
                                  padded(figure(font, row.credit > 0 ? money(row.credit) : QString()))}));
    }
    doc.add(table);
    auto totals = ruledTable({6, 2, 2});
    totals->addRow(startFirst({padded(words(font, QStringLiteral("الإجمالي"), kCellSize)),
                               padded(figure(font, money(result.totalDebit))), padded(figure(font, money(result.totalCredit)))}),
                   {0, kHeadingGrey});
    doc.add(totals);
    return doc.render();
}

QByteArray incomeStatement(const QByteArray& fontBytes, const StatementRange& range, const IncomeStatement& s) {
    StatementDocument doc(fontBytes, QStringLiteral("قائمة الدخل"), range, 16);
    const DocFont& font = doc.font;
    const auto heading = [&](const char* t) { doc.add(words(font, QString::fromUtf8(t), 18, HAlign::Right)); doc.add(spacer(10)); };
    const auto detail = [&](const QString& label, const QString& amount, int depth = 0) {
        doc.add(statementLine(font, label, amount, kCellSize + 1, 20, 16.0 * depth));
        doc.add(spacer(5));
    };
    const auto total = [&](const char* label, double amount) {
        doc.add(statementLine(font, QString::fromUtf8(label), money(amount), kCellSize + 2, 0));
    };
    const auto ruleLine = [&](double thickness = 0.5) { doc.add(rule(8, thickness, Qt::black)); };
    const auto bracketed = [](double v) { return QStringLiteral("(") + money(v) + QStringLiteral(")"); };

    heading("المبيعات:");
    detail(QStringLiteral("المبيعات"), money(s.sales));
    detail(QStringLiteral("ناقص: مردودات المبيعات"), bracketed(s.returns));
    detail(QStringLiteral("ناقص: الخصم على المبيعات"), bracketed(s.discounts));
    ruleLine();
    total("صافي المبيعات", s.netSales);
    doc.add(spacer(20));

    heading("تكلفة البضاعة المباعة:");
    detail(QStringLiteral("بضاعة أول المدة"), money(s.openingStockShown));
    detail(QStringLiteral("صافي المشتريات"), money(s.netPurchases));
    detail(QStringLiteral("ناقص: بضاعة آخر المدة"), bracketed(s.closingStockShown));
    ruleLine();
    total("تكلفة البضاعة المباعة", s.costOfGoodsSold);
    ruleLine();
    total("مجمل الربح", s.grossProfit);
    doc.add(spacer(20));

    if (s.showsOtherRevenues()) {
        heading("إيرادات أخرى:");
        for (const IncomeStatementLine& line : s.otherRevenueLines) detail(line.name, money(line.amount), line.depth);
        ruleLine();
        total("إجمالي الإيرادات الأخرى", s.otherRevenues);
        doc.add(spacer(20));
    }

    heading("المصروفات التشغيلية:");
    for (const IncomeStatementLine& line : s.expenseLines) detail(line.name, money(line.amount), line.depth);
    ruleLine();
    total("إجمالي المصروفات", s.operatingExpenses);
    doc.add(spacer(20));

    ruleLine(2);
    doc.add(statementLine(font, QStringLiteral("صافي الربح"), money(s.netProfit), 20, 0));
    return doc.render();
}

QByteArray costCenterBalances(const QByteArray& fontBytes, const StatementRange& range, const CostCenterBalances& balances) {
    StatementDocument doc(fontBytes, QStringLiteral("أرصدة مراكز التكلفة"), range);
    const DocFont& font = doc.font;
    auto table = ruledTable({2, 4, 2});
    table->setHeader(headingRow(font, {"رقم الحساب", "اسم مركز التكلفة", "الرصيد للفترة"}));
    for (const CostCenterRow& row : balances.rows) {
        table->addRow(startFirst({padded(figure(font, row.account.accountNo)), padded(words(font, row.account.name, kCellSize)),
                                  padded(figure(font, money(row.balance)))}));
    }
    table->addRow(startFirst({padded(words(font, QString(), kCellSize)),
                              padded(words(font, QStringLiteral("الإجمالي"), kCellSize)),
                              padded(figure(font, money(balances.grandTotal)))}),
                  {0, kHeadingGrey});
    doc.add(table);
    return doc.render();
}

}  // namespace korvi::statements_a4
