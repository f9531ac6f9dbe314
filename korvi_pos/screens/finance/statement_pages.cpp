/*
 * Turns ledger figures into the content of the finance report pages. Each computer() runs on the
 * event loop, copies what it needs from the page into a lambda and returns it; the lambda then
 * reads movements or balances over the connection it is given and computes the figures. The income
 * statement, chart and trial balance come back as finished document bytes. The cost-centre page
 * comes back as table rows instead, and printBytes() later rebuilds its figures from those rows.
 */
#include "korvi_pos/screens/finance/statement_pages.h"

#include "korvi_pos/providers/app_provider.h"
#include "korvi_shared/documents/statements/statements_a4.h"
#include "korvi_shared/ledger/account_cache.h"
#include "korvi_shared/ledger/account_names.h"
#include "korvi_shared/ledger/ledger_totals.h"
#include "korvi_shared/ledger/finance_utils.h"

namespace korvi {
namespace {

// Gives a load its own account lookup, built from the chart handed to it, so the worker needs no
// cache that the event loop may be changing.
AccountCache cacheOf(const std::vector<Account>& chart) {
    AccountCache cache;
    cache.replaceAll(chart);
    return cache;
}

// Each balance goes in twice: as formatted text for the table, and as the raw number under
// "amount", which printBytes() reads back. Without that second key the printed balances would be
// 0, since a missing value converts to 0.
QVariantList costCenterRows(const CostCenterBalances& balances) {
    QVariantList rows;
    for (const CostCenterRow& row : balances.rows) {
        rows.push_back(QVariantMap{{QStringLiteral("accountNo"), row.account.accountNo},
                                   {QStringLiteral("name"), row.account.name},
                                   {QStringLiteral("balance"), formatStatementMoney(row.balance)},
                                   {QStringLiteral("amount"), row.balance}});
    }
    return rows;
}

}  // namespace

IncomeStatementPageState::IncomeStatementPageState(QObject* parent)
    : StatementFrameState(QStringLiteral("income-statement"), QStringLiteral("Error loading income statement data"), parent) {}

StatementFrameState::Compute IncomeStatementPageState::computer() const {
    // Read here and captured by value, because the lambda runs on the worker and must hold nothing
    // of the page.
    const statements_a4::StatementLanguage language = statements_a4::StatementLanguage::current();
    return [language](SqliteDatabase& db, const std::vector<Account>& chart, const StatementRange& range, const QByteArray& font,
                  doc::DocumentProgress&) {
        const AccountCache cache = cacheOf(chart);
        LedgerTotals totals(db);
        // An income statement covers a period, so it takes the movements from range.from up to but
        // not including range.toExclusive, not the balances as at a day.
        const IncomeStatement s =
            computeIncomeStatement(withShownNames(chart, language.language), LedgerTotals::rollUpByNo(cache, totals.movements(range.from, range.toExclusive)));
        return Result{statements_a4::incomeStatement(font, range, s, language), {}, s.netProfit};
    };
}

AccountsBalancesPageState::AccountsBalancesPageState(QObject* parent)
    : StatementFrameState(QStringLiteral("accounts-balances"), QStringLiteral("Error loading accounts data"), parent) {}

// Records the choice and notifies, but starts no load. A lambda already returned by computer()
// keeps the mode it captured.
void AccountsBalancesPageState::setMode(const QString& mode) {
    if (mode == _mode) return;
    _mode = mode;
    Q_EMIT changed();
}

StatementFrameState::Compute AccountsBalancesPageState::computer() const {
    // Any mode other than "trial" gives the chart of accounts.
    const bool trial = _mode == QLatin1String("trial");
    const statements_a4::StatementLanguage language = statements_a4::StatementLanguage::current();
    return [trial, language](SqliteDatabase& db, const std::vector<Account>& chart, const StatementRange& range, const QByteArray& font,
                  doc::DocumentProgress&) {
        const AccountCache cache = cacheOf(chart);
        LedgerTotals totals(db);
        // The cache above holds the full chart, while the reports list just the accounts that
        // liveAccounts() keeps.
        const std::vector<Account> live = withShownNames(liveAccounts(chart), language.language);
        // Balances are cumulative up to the end of the range, so range.from has no part in these
        // figures; the profit below is taken from the same balances.
        const QHash<QString, double> balances = balancesByNo(live, totals.balancesAsAt(cache, range.toExclusive));
        if (trial) {
            const TrialBalanceResult r = computeTrialBalance(live, balances);
            return Result{statements_a4::trialBalance(font, range, r, language), {}, r.totalDebit};
        }
        const double profit = computeNetProfit(withBalances(live, balances));
        return Result{statements_a4::chartOfAccounts(font, range, chartGroups(live, language.language), live, balances, profit, language), {}, profit};
    };
}

CostCenterBalancesPageState::CostCenterBalancesPageState(QObject* parent)
    : StatementFrameState(QStringLiteral("cost-centers"), QStringLiteral("Error loading cost centers"), parent) {}

QString CostCenterBalancesPageState::totalText() const { return formatStatementMoney(result().total); }

StatementFrameState::Compute CostCenterBalancesPageState::computer() const {
    // The language part is enough here, as the load needs it for the account names and draws no
    // document.
    const SLanguage language = statements_a4::StatementLanguage::current().language;
    return [language](SqliteDatabase& db, const std::vector<Account>& chart, const StatementRange& range, const QByteArray&,
                 doc::DocumentProgress&) {
        LedgerTotals totals(db);
        const CostCenterBalances b =
            computeCostCenterBalances(withShownNames(chart, language), totals.movements(range.from, range.toExclusive));
        // The page shows a table; its document is made only when printing.
        return Result{QByteArray(), costCenterRows(b), b.grandTotal};
    };
}

// Works from the rows of the applied load and does not query the ledger again, so the paper agrees
// with the table on screen even if entries were posted since. The accounts rebuilt here carry a
// number and a name and nothing else.
QByteArray CostCenterBalancesPageState::printBytes() const {
    CostCenterBalances b;
    for (const QVariant& v : result().rows) {
        const QVariantMap row = v.toMap();
        Account a;
        a.accountNo = row.value(QStringLiteral("accountNo")).toString();
        a.name = row.value(QStringLiteral("name")).toString();
        b.rows.push_back({a, row.value(QStringLiteral("amount")).toDouble()});
    }
    b.grandTotal = result().total;
    return statements_a4::costCenterBalances(provider() ? provider()->font() : QByteArray(), range(), b,
                                          statements_a4::StatementLanguage::current());
}

}  // namespace korvi
