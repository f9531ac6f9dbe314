#include "korvi_shared/documents/statements/statements_a4.h"

#include "korvi_shared/documents/statements/statement_blocks.h"

#include <QSet>

namespace korvi::statements_a4 {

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
    addTrialTables(doc, result);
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
