#pragma once
// The statement pages of the finance reports hub built on the statement frame: the income
// statement, the chart of accounts with balances and the trial balance, and the cost-centre balances.
#include "korvi_pos/screens/finance/statement_frame_state.h"

#include <QDate>

namespace korvi {

class IncomeStatementPageState : public StatementFrameState {
    Q_OBJECT
public:
    explicit IncomeStatementPageState(QObject* parent = nullptr);
    Compute computer() const override;
};

// "chart": the chart of accounts with balances; "trial": the trial balance. Both as at the range's end.
class AccountsBalancesPageState : public StatementFrameState {
    Q_OBJECT
    Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY changed)
public:
    explicit AccountsBalancesPageState(QObject* parent = nullptr);
    QString mode() const { return _mode; }
    void setMode(const QString& mode);
    Compute computer() const override;

private:
    QString _mode = QStringLiteral("chart");
};

// Shows its figures as a table; the document is made only when printing.
class CostCenterBalancesPageState : public StatementFrameState {
    Q_OBJECT
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
    Q_PROPERTY(bool canPrint READ canPrint NOTIFY changed)
public:
    explicit CostCenterBalancesPageState(QObject* parent = nullptr);
    QVariantList rows() const { return result().rows; }
    QString totalText() const;
    bool canPrint() const { return !result().rows.isEmpty(); }
    Compute computer() const override;
    QByteArray printBytes() const override;
    // From 1 January 2020 through tomorrow.
    QDate earliestPickable() const override { return QDate(2020, 1, 1); }
    QDate latestPickable() const override { return today().addDays(1); }
};

}  // namespace korvi
