#include "korvi_pos/screens/finance/ledger_pages.h"

#include "korvi_shared/documents/statements/ledger_a4.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/services/statements/cash_flow.h"

namespace korvi {
namespace {

struct TypeChoice {
    const char* value;
    const char* labelKey;
    const char* english;
};
constexpr TypeChoice kTypes[] = {
    {"all", "allAccounts", "All Accounts"}, {"assets", "assets", "Assets"},       {"liabilities", "liabilities", "Liabilities"},
    {"equity", "equity", "Equity"},         {"revenue", "revenue", "Revenue"},    {"expenses", "expenses", "Expenses"},
};

}  // namespace

GeneralLedgerPageState::GeneralLedgerPageState(QObject* parent)
    : StatementFrameState(QStringLiteral("general-ledger"), QStringLiteral("Error loading general ledger data"), parent) {
    _searchPause.setSingleShot(true);
    _searchPause.setInterval(kSearchPauseMs);
    connect(&_searchPause, &QTimer::timeout, this, &StatementFrameState::load);
}

void GeneralLedgerPageState::setMode(const QString& mode) {
    if (mode == _mode) return;
    _mode = mode;
    Q_EMIT changed();
}

void GeneralLedgerPageState::setSearch(const QString& search) {
    if (search == _filter.search) return;
    _filter.search = search;
    Q_EMIT changed();
    _searchPause.start();
}

void GeneralLedgerPageState::setTypeFilter(const QString& type) {
    if (type == _filter.type) return;
    _filter.type = type;
    Q_EMIT changed();
    load();
}

void GeneralLedgerPageState::chooseType(int index) {
    if (index >= 0 && index < int(std::size(kTypes))) setTypeFilter(QString::fromLatin1(kTypes[index].value));
}

void GeneralLedgerPageState::setOnlyMoved(bool only) {
    if (only == _filter.onlyMoved) return;
    _filter.onlyMoved = only;
    Q_EMIT changed();
    load();
}

QVariantList GeneralLedgerPageState::typeChoices() {
    QVariantList out;
    for (const TypeChoice& t : kTypes) {
        out.push_back(QVariantMap{{QStringLiteral("value"), QString::fromLatin1(t.value)},
                                  {QStringLiteral("label"), logicText(t.labelKey, QString::fromLatin1(t.english))}});
    }
    return out;
}

int GeneralLedgerPageState::typeIndex() const {
    for (int i = 0; i < int(std::size(kTypes)); ++i) {
        if (_filter.type == QLatin1String(kTypes[i].value)) return i;
    }
    return 0;
}

QStringList GeneralLedgerPageState::shownAccounts() const {
    QStringList out;
    for (const QVariant& v : result().rows) out.push_back(v.toString());
    return out;
}

StatementFrameState::Compute GeneralLedgerPageState::computer() const {
    const bool trial = _mode == QLatin1String("trial");
    const LedgerFilter filter = _filter;
    return [trial, filter](SqliteDatabase& db, const std::vector<Account>& chart, const StatementRange& range,
                           const QByteArray& font) {
        GeneralLedger ledger(db, chart, range);
        const std::vector<Account> shown = ledger.shown(filter);
        QVariantList numbers;
        for (const Account& a : shown) numbers.push_back(a.accountNo);
        if (trial) {
            const LedgerTrial t = ledger.trial(shown);
            return Result{statements_a4::generalLedgerTrial(font, range, t), numbers, t.result.totalDebit};
        }
        std::vector<LedgerAccount> accounts;
        accounts.reserve(shown.size());
        for (const Account& a : shown) accounts.push_back(ledger.ledgerOf(a));
        return Result{statements_a4::generalLedgerDetailed(font, range, accounts), numbers, double(accounts.size())};
    };
}

CashFlowPageState::CashFlowPageState(QObject* parent)
    : StatementFrameState(QStringLiteral("cash-flow-statement"), QStringLiteral("Error loading cash flow data"), parent) {}

void CashFlowPageState::setMode(const QString& mode) {
    if (mode == _mode) return;
    _mode = mode;
    Q_EMIT changed();
}

StatementFrameState::Compute CashFlowPageState::computer() const {
    const QString mode = _mode;
    return [mode](SqliteDatabase& db, const std::vector<Account>& chart, const StatementRange& range, const QByteArray& font) {
        const CashFlow flow = computeCashFlow(db, chart, range);
        QByteArray pdf;
        if (mode == QLatin1String("statement")) pdf = statements_a4::cashFlowStatement(font, range, flow);
        else if (mode == QLatin1String("detailed")) pdf = statements_a4::cashFlowDetailed(font, range, flow);
        else pdf = statements_a4::cashFlowAnalysis(font, range, flow);
        return Result{pdf, {}, flow.netChange};
    };
}

}  // namespace korvi
