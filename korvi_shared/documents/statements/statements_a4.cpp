/*
 * Turns finished ledger figures into PDF-ready pages, one function per statement, all on the same
 * path: open a StatementDocument with title and range, add blocks in reading order, then return
 * what render() gives. The order of the add calls is therefore the order on paper. Totals are
 * printed as they arrive and are not summed here, so a changed line does not change its total.
 * Each function builds its own document and shares no state with the others.
 */
#include "korvi_shared/documents/statements/statements_a4.h"

#include "korvi_shared/documents/statements/statement_blocks.h"

namespace korvi::statements_a4 {
namespace {

// Counts rows instead of measuring them, so taller rows or a larger cell size call for a lower
// number if a group is still to fit on one page.
constexpr int kGroupRowsKeptTogether = 30;

}  // namespace

QByteArray chartOfAccounts(const QByteArray& fontBytes, const StatementRange& range, const std::vector<ChartGroup>& groups,
                           const std::vector<Account>& accounts, const QHash<QString, double>& balances,
                           double netProfit, const StatementLanguage& language) {
    const S w = language.words();
    StatementDocument doc(fontBytes, language, w.stA4ChartTitle(), range);
    const DocFont& font = doc.font;
    for (const ChartGroup& group : groups) {
        const BlockPtr heading = words(font, group.name, 20, language.start(), kGroupBlue);
        auto table = ruledTable(language, {2, 4, 2, 2});
        table->setHeader(headingRow(font, language, {w.stA4AccountNo(), w.stA4AccountName(), w.stA4Balance(), w.stA4Type()}));
        for (const Account& a : group.members) {
            // Membership goes by the number's prefix: under root "3", account "31" is listed and
            // "13" is skipped. An empty root would let every numbered account through.
            if (!a.accountNo.startsWith(group.rootNo)) continue;
            // Deeper accounts stand further in.
            const double indent = 10.0 * a.accountNo.size() + kCellPadding;
            // Depth is read off the length of the number, so "1101" is set in by 40 plus the cell
            // padding. An account with no entry in `balances` shows 0, the default that
            // QHash::value returns, and every type other than "debtor" is labelled credit.
            table->addRow(startFirst(language, {padded(figure(font, a.accountNo)), indented(language, words(font, a.name, kCellSize, language.start()), indent),
                                      padded(figure(font, money(balances.value(a.accountNo)))),
                                      padded(words(font, a.type == QLatin1String("debtor") ? w.stA4Debit() : w.stA4Credit(),
                                                   kCellSize))}),
                          {0, a.isPrimary ? kPrimaryBlue : QColor(Qt::white)});
        }
        // The profit row has no account behind it, hence the dash in the number column. It is
        // added after the loop to stand last, appears even when the group lists no accounts, and
        // counts towards the row limit below.
        if (group.rootNo == QLatin1String("3")) {
            table->addRow(startFirst(language, {padded(words(font, QStringLiteral("—"), kCellSize)),
                                      padded(words(font, w.stA4CurrentProfit(), kCellSize, language.start())),
                                      padded(figure(font, money(netProfit))),
                                      padded(words(font, w.stA4Credit(), kCellSize))}),
                          {0, kProfitYellow});
        }
        // A group short enough for one page goes onto a page with its heading, so that no
        // heading stands alone at the foot of a page.
        if (table->rowCount() <= kGroupRowsKeptTogether) {
            auto together = std::make_shared<ColumnBlock>();
            together->add(heading, HAlign::Stretch).add(table, HAlign::Stretch, 10);
            doc.add(together);
        } else {
            // From 31 rows on, the table is a block of its own, left to break across pages.
            doc.add(heading);
            doc.add(table, 10);
        }
        doc.add(spacer(20));
    }
    return doc.render();
}

// The language reaches addTrialTables through the document, not as an argument.
QByteArray trialBalance(const QByteArray& fontBytes, const StatementRange& range, const TrialBalanceResult& result,
                        const StatementLanguage& language) {
    StatementDocument doc(fontBytes, language, language.words().stA4TrialTitle(), range);
    addTrialTables(doc, result);
    return doc.render();
}

// The sections follow the calculation from net sales through gross profit to the net result. The
// lambdas below add straight to `doc`, so moving a call moves its line on the page.
QByteArray incomeStatement(const QByteArray& fontBytes, const StatementRange& range, const IncomeStatement& s,
                           const StatementLanguage& language) {
    const S w = language.words();
    StatementDocument doc(fontBytes, language, w.stA4IncomeTitle(), range, 16);
    const DocFont& font = doc.font;
    const auto heading = [&](const QString& t) { doc.add(words(font, t, 18, language.start())); doc.add(spacer(10)); };
    // Takes the amount as text so that a caller can pass it plain or bracketed. Each level of
    // depth adds 16 to the last argument: depth 2 gives 32, and a call without a depth gives 0.
    const auto detail = [&](const QString& label, const QString& amount, int depth = 0) {
        doc.add(statementLine(font, language, label, amount, kCellSize + 1, 20, 16.0 * depth));
        doc.add(spacer(5));
    };
    const auto total = [&](const QString& label, double amount) {
        doc.add(statementLine(font, language, label, money(amount), kCellSize + 2, 0));
    };
    const auto ruleLine = [&](double thickness = 0.5) { doc.add(rule(8, thickness, Qt::black)); };
    // The brackets alone mark an amount as subtracted; the value goes to money() with its sign
    // unchanged.
    const auto bracketed = [](double v) { return QStringLiteral("(") + money(v) + QStringLiteral(")"); };

    heading(w.stA4SalesHeading());
    detail(w.stA4Sales(), money(s.sales));
    detail(w.stA4LessReturns(), bracketed(s.returns));
    detail(w.stA4LessDiscounts(), bracketed(s.discounts));
    ruleLine();
    total(w.stA4NetSales(), s.netSales);
    doc.add(spacer(20));

    heading(w.stA4CostHeading());
    detail(w.stA4OpeningStock(), money(s.openingStockShown));
    detail(w.stA4NetPurchases(), money(s.netPurchases));
    detail(w.stA4LessClosingStock(), bracketed(s.closingStockShown));
    ruleLine();
    total(w.stA4CostOfGoodsSold(), s.costOfGoodsSold);
    ruleLine();
    total(w.stA4GrossProfit(), s.grossProfit);
    doc.add(spacer(20));

    // Heading, rule and total depend on the same test as the lines, so no empty section is
    // printed.
    if (s.showsOtherRevenues()) {
        heading(w.stA4OtherRevenuesHeading());
        for (const IncomeStatementLine& line : s.otherRevenueLines) detail(line.name, money(line.amount), line.depth);
        ruleLine();
        total(w.stA4TotalOtherRevenues(), s.otherRevenues);
        doc.add(spacer(20));
    }

    // Unlike other revenues, this section is printed even without lines, so its total is stated in
    // every case.
    heading(w.stA4ExpensesHeading());
    for (const IncomeStatementLine& line : s.expenseLines) detail(line.name, money(line.amount), line.depth);
    ruleLine();
    total(w.stA4TotalExpenses(), s.operatingExpenses);
    doc.add(spacer(20));

    ruleLine(2);
    // A loss is named so and given as its size.
    const bool loss = s.netProfit < -0.005;
    // The limit of half a cent keeps rounding residue such as -0.003 from being named a loss,
    // while -120.50 becomes a net loss of 120.50. The sign is turned because the label already
    // says which way the result went.
    doc.add(statementLine(font, language, loss ? w.stA4NetLoss() : w.stA4NetProfit(), money(loss ? -s.netProfit : s.netProfit), 20, 0));
    return doc.render();
}

QByteArray costCenterBalances(const QByteArray& fontBytes, const StatementRange& range, const CostCenterBalances& balances,
                              const StatementLanguage& language) {
    const S w = language.words();
    StatementDocument doc(fontBytes, language, w.stA4CostCentresTitle(), range);
    const DocFont& font = doc.font;
    auto table = ruledTable(language, {2, 4, 2});
    table->setHeader(headingRow(font, language, {w.stA4AccountNo(), w.stA4CostCentreName(), w.stA4PeriodBalance()}));
    for (const CostCenterRow& row : balances.rows) {
        table->addRow(startFirst(language, {padded(figure(font, row.account.accountNo)), padded(words(font, row.account.name, kCellSize)),
                                  padded(figure(font, money(row.balance)))}));
    }
    // An ordinary row added last, so it flows with the others and the heading is followed by it
    // alone when there are no cost centres. The empty first cell keeps the total under the balance
    // column.
    table->addRow(startFirst(language, {padded(words(font, QString(), kCellSize)),
                              padded(words(font, w.stA4Total(), kCellSize)),
                              padded(figure(font, money(balances.grandTotal)))}),
                  {0, kHeadingGrey});
    doc.add(table);
    return doc.render();
}

}  // namespace korvi::statements_a4
