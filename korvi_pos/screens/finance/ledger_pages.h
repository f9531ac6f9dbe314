#pragma once
// The general ledger (detailed and trial views) and the cash flow (statement, detailed analysis,
// analysis) pages of the finance reports hub, built on the statement frame.
#include "korvi_pos/screens/finance/statement_frame_state.h"
#include "korvi_shared/ledger/statements/general_ledger.h"

#include <QTimer>

namespace korvi {

// The page opens on its filters and loads nothing until the first of them (or the range) is
// chosen; the filters choose which accounts are summed and shown, and each change builds the
// document again off the event loop, the newest build winning.
class GeneralLedgerPageState : public StatementFrameState {
    Q_OBJECT
    Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY changed)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY changed)
    Q_PROPERTY(QString typeFilter READ typeFilter WRITE setTypeFilter NOTIFY changed)
    Q_PROPERTY(bool onlyMoved READ onlyMoved WRITE setOnlyMoved NOTIFY changed)
    Q_PROPERTY(QVariantList typeChoices READ typeChoices CONSTANT)
    Q_PROPERTY(int typeIndex READ typeIndex NOTIFY changed)
    // The whole page gives way to the progress indicator only before the first document: later
    // builds keep the filters on screen so typing goes on, with `working` showing a build runs.
    Q_PROPERTY(bool loading READ firstLoading NOTIFY changed)
    Q_PROPERTY(bool working READ working NOTIFY changed)
    // The document has no page: no account passes the filters.
    Q_PROPERTY(bool empty READ empty NOTIFY changed)
    Q_PROPERTY(QStringList shownAccounts READ shownAccounts NOTIFY changed)
public:
    explicit GeneralLedgerPageState(QObject* parent = nullptr);

    QString mode() const { return _mode; }
    void setMode(const QString& mode);
    QString search() const { return _filter.search; }
    // Waits for typing to pause before building.
    void setSearch(const QString& search);
    QString typeFilter() const { return _filter.type; }
    void setTypeFilter(const QString& type);
    Q_INVOKABLE void chooseType(int index);
    bool onlyMoved() const { return _filter.onlyMoved; }
    void setOnlyMoved(bool only);
    static QVariantList typeChoices();
    int typeIndex() const;
    bool firstLoading() const { return StatementFrameState::loading() && !hasDocument(); }
    bool working() const { return StatementFrameState::loading(); }
    bool empty() const { return hasDocument() && blank() && pageCount() == 0; }
    QStringList shownAccounts() const;
    // The pause before a search is applied.
    static constexpr int kSearchPauseMs = 300;

    Compute computer() const override;
    // The detailed ledger reads every line of the accounts it shows: too much to read before the
    // user has said what to show. The trial view reads monthly totals only.
    bool asksFirst() const override { return _mode != QLatin1String("trial"); }

private:
    QString _mode = QStringLiteral("detailed");
    LedgerFilter _filter;
    QTimer _searchPause;
};

class CashFlowPageState : public StatementFrameState {
    Q_OBJECT
    Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY changed)
public:
    explicit CashFlowPageState(QObject* parent = nullptr);
    QString mode() const { return _mode; }
    void setMode(const QString& mode);
    Compute computer() const override;

private:
    QString _mode = QStringLiteral("statement");
};

}  // namespace korvi
