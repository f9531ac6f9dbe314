/*
 * Keeps one selected index into a fixed table of report tabs and turns that table into the maps
 * QML reads. The index counts rows of the full table, while the sidebar counts only the tabs that
 * have a page, so selectedShown and selectShown translate between the two numberings. Every change
 * of selection ends in select, which refuses a tab without a page and emits the signal the
 * properties notify with.
 */
#include "korvi_pos/screens/finance/finance_reports_state.h"

#include "korvi_shared/l10n/logic_text.h"

#include <QVariantMap>

namespace korvi {

// A row's place here is its index, and both kEnglish and the special case for index 11 in tabLabel
// depend on it. Rows may share a page and differ only in mode: 1 and 2 both open
// AccountsBalancesPage, as "chart" and "trial".
const FinanceReportsState::Tab FinanceReportsState::kTabs[12] = {
    {"incomeStatement", "IncomeStatementPage", ""},
    {"accountsGuide", "AccountsBalancesPage", "chart"},
    {"trialBalance", "AccountsBalancesPage", "trial"},
    {"statementOfFinancialPosition", "ClosedPeriodPage", "position"},
    {"statementOfChangesInEquity", "ClosedPeriodPage", "equity"},
    {"statementOfRetainedEarnings", "ClosedPeriodPage", "retained"},
    {"costCenterBalances", "CostCenterBalancesPage", ""},
    {"cashFlowStatement", "CashFlowStatementPage", "statement"},
    {"detailed", "CashFlowStatementPage", "detailed"},
    {"analysis", "CashFlowStatementPage", "analysis"},
    {"generalLedger", "GeneralLedgerPage", "detailed"},
    {"generalLedger", "GeneralLedgerPage", "trial"},
};

namespace {

// Fallback labels, matched to kTabs by position alone; a row moved or added there needs the same
// change here.
const char* const kEnglish[12] = {"Income Statement", "Chart of Accounts", "Trial Balance", "Statement of Financial Position",
                                  "Statement of Changes in Equity", "Statement of Retained Earnings", "Cost Center Balances",
                                  "Cash Flow Statement", "Detailed", "Analysis", "General Ledger", "General Ledger"};

}  // namespace

QString FinanceReportsState::tabLabel(int index) {
    if (index < 0 || index >= 12) return {};
    // Indexes 10 and 11 share a label key, so the last one gets a prefix to tell them apart: with
    // the fallback texts, "Trial - General Ledger".
    const QString label = logicText(kTabs[index].labelKey, QString::fromLatin1(kEnglish[index]));
    // The last tab joins two texts.
    return index == 11 ? logicText("trial", QStringLiteral("Trial")) + QStringLiteral(" - ") + label : label;
}

QVariantList FinanceReportsState::allTabs() {
    QVariantList out;
    for (int i = 0; i < 12; ++i) {
        out.push_back(QVariantMap{{QStringLiteral("index"), i},
                                  {QStringLiteral("label"), tabLabel(i)},
                                  {QStringLiteral("page"), QString::fromLatin1(kTabs[i].page)},
                                  {QStringLiteral("mode"), QString::fromLatin1(kTabs[i].mode)},
                                  {QStringLiteral("shown"), *kTabs[i].page != '\0'}});
    }
    return out;
}

QVariantList FinanceReportsState::tabs() const { return allTabs(); }

void FinanceReportsState::select(int index) {
    // Choosing the current tab again emits nothing. Refusing a tab without a page keeps
    // selectedPage from becoming empty.
    if (index < 0 || index >= 12 || index == _selected || *kTabs[index].page == '\0') return;
    _selected = index;
    Q_EMIT changed();
}

QString FinanceReportsState::selectedPage() const { return QString::fromLatin1(kTabs[_selected].page); }
QString FinanceReportsState::selectedMode() const { return QString::fromLatin1(kTabs[_selected].mode); }

QVariantList FinanceReportsState::shownTabs() const {
    QVariantList out;
    for (const QVariant& tab : allTabs()) {
        if (tab.toMap().value(QStringLiteral("shown")).toBool()) out.push_back(tab);
    }
    return out;
}

int FinanceReportsState::selectedShown() const {
    const QVariantList shown = shownTabs();
    for (int i = 0; i < shown.size(); ++i) {
        // Position and index part as soon as a row is hidden: were row 1 without a page, index 2
        // would stand at position 1.
        if (shown[i].toMap().value(QStringLiteral("index")).toInt() == _selected) return i;
    }
    return 0;
}

void FinanceReportsState::selectShown(int position) {
    const QVariantList shown = shownTabs();
    // The sidebar's position is turned back into a table index through the map's "index"; a
    // position outside the shown list is ignored.
    if (position >= 0 && position < shown.size()) select(shown[position].toMap().value(QStringLiteral("index")).toInt());
}

}  // namespace korvi
