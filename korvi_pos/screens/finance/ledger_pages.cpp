/*
 * Prepares the documents of the general ledger and cash flow pages. The setters record what the
 * user chose, and computer() copies those choices into a function that the statement frame runs on
 * a worker with its own database connection. Because that function holds copies and never the
 * page, the filters may change while a build is running. A new type or moved-rows choice loads at
 * once, a search waits for a pause in typing, and a mode change only emits changed.
 */
#include "korvi_pos/screens/finance/ledger_pages.h"

#include "korvi_shared/documents/statements/ledger_a4.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/database/database_worker.h"
#include "korvi_shared/ledger/account_names.h"
#include "korvi_shared/ledger/statements/cash_flow.h"

namespace korvi {
namespace {

struct TypeChoice {
    const char* value;
    const char* labelKey;
    const char* english;
};
// The position in this table is the index the view works with: typeChoices() lists the entries in
// this order, chooseType() takes an index and typeIndex() gives one back, so 2 means "liabilities"
// in all three. The value column is what goes into the filter.
constexpr TypeChoice kTypes[] = {
    {"all", "allAccounts", "All Accounts"}, {"assets", "assets", "Assets"},       {"liabilities", "liabilities", "Liabilities"},
    {"equity", "equity", "Equity"},         {"revenue", "revenue", "Revenue"},    {"expenses", "expenses", "Expenses"},
};

}  // namespace

GeneralLedgerPageState::GeneralLedgerPageState(QObject* parent)
    : StatementFrameState(QStringLiteral("general-ledger"), QStringLiteral("Error loading general ledger data"), parent) {
    _searchPause.setSingleShot(true);
    // start() on a running timer begins the wait again, so keystrokes at 0, 200 and 400 ms lead to
    // one load at 700 ms.
    _searchPause.setInterval(kSearchPauseMs);
    connect(&_searchPause, &QTimer::timeout, this, &StatementFrameState::load);
}

void GeneralLedgerPageState::setMode(const QString& mode) {
    if (mode == _mode) return;
    // No load starts here. computer() reads the mode when a load begins, so a build already
    // running keeps the mode it started with.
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
    // The load takes the whole filter, including search text whose pause has not run out yet.
    load();
}

void GeneralLedgerPageState::chooseType(int index) {
    // An index outside 0 to 5, such as -1 for no selection, changes nothing.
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
    // A type that is not in the table is shown as the first entry, all accounts.
    return 0;
}

QStringList GeneralLedgerPageState::shownAccounts() const {
    QStringList out;
    // These are the account numbers computer() stored with the result, so they describe the
    // document that was built and not a filter changed since.
    for (const QVariant& v : result().rows) out.push_back(v.toString());
    return out;
}

StatementFrameState::Compute GeneralLedgerPageState::computer() const {
    const bool trial = _mode == QLatin1String("trial");
    // Copied on the page's own thread, before the worker starts, since the setters may change the
    // members at any moment afterwards.
    const LedgerFilter filter = _filter;
    const statements_a4::StatementLanguage language = statements_a4::StatementLanguage::current();
    return [trial, filter, language](SqliteDatabase& db, const std::vector<Account>& stored, const StatementRange& range,
                           const QByteArray& font, doc::DocumentProgress& progress) {
        const std::vector<Account> chart = withShownNames(stored, language.language);
        // One snapshot: the balances, the line counts and the lines agree however long the writing takes.
        return readSnapshot(db, [&] {
            // Only the lines of the accounts the filter lets through are summed and read.
            GeneralLedger ledger(db, chart, range, GeneralLedger::scopeOf(chart, filter));
            // A load replaced while the balances were being read ends here, before any page is
            // laid out.
            progress.throwIfCancelled();
            const std::vector<Account> shown = ledger.shown(filter);
            QVariantList numbers;
            for (const Account& a : shown) numbers.push_back(a.accountNo);
            if (trial) {
                const LedgerTrial t = ledger.trial(shown);
                // The trial document travels as bytes in memory with its total debit as the
                // figure; the empty last field means there is no file. The detailed ledger below
                // does the reverse, with no bytes and the path of a written file.
                return Result{statements_a4::generalLedgerTrial(font, range, t, language), numbers, t.result.totalDebit, {}};
            }
            // With neither bytes nor file the frame ends up with a page count of 0, which is what
            // empty() looks for.
            if (shown.empty()) return Result{{}, numbers, 0, {}};
            // A section holds an account with its opening, closing and line count, not its lines.
            // Those are handed over one by one by walk() when the writer reaches the account.
            std::vector<statements_a4::LedgerSection> sections;
            sections.reserve(shown.size());
            for (const Account& a : shown)
                sections.push_back({a, ledger.opening(a.accountNo), ledger.closing(a.accountNo), ledger.lineCount(a)});
            doc::PageStream stream(QStringLiteral("general-ledger.pdf"), QPageSize(QPageSize::A4), &progress);
            statements_a4::generalLedgerDetailed(
                stream, font, range, sections,
                [&](const statements_a4::LedgerSection& s, const std::function<void(const LedgerLine&)>& each) {
                    ledger.walk(s.account, each, language.language);
                },
                &progress, language);
            // For the detailed ledger the figure is the number of accounts written, not an amount.
            return Result{{}, numbers, double(sections.size()), stream.finish()};
        });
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
    const statements_a4::StatementLanguage language = statements_a4::StatementLanguage::current();
    return [mode, language](SqliteDatabase& db, const std::vector<Account>& chart, const StatementRange& range, const QByteArray& font,
                  doc::DocumentProgress&) {
        const CashFlow flow = computeCashFlow(db, withShownNames(chart, language.language), range, language.language);
        QByteArray pdf;
        // A mode other than "statement" or "detailed" gets the analysis, so a new mode needs its
        // own branch before the last one.
        if (mode == QLatin1String("statement")) pdf = statements_a4::cashFlowStatement(font, range, flow, language);
        else if (mode == QLatin1String("detailed")) pdf = statements_a4::cashFlowDetailed(font, range, flow, language);
        else pdf = statements_a4::cashFlowAnalysis(font, range, flow, language);
        // The document stays in memory, so no file path is given; the net change is the figure.
        return Result{pdf, {}, flow.netChange};
    };
}

}  // namespace korvi
