#pragma once
// The account statement form: two days and one posting account; the statement opens on the
// account's balance from every line before the first day, summed by the database.
#include "korvi_pos/screens/reports/report_form_state.h"
#include "korvi_shared/documents/report_heading_a4.h"
#include "korvi_shared/ledger/ledger_narration.h"

namespace korvi {

class AccountStatementReportState : public ReportFormState {
    Q_OBJECT
    Q_PROPERTY(QVariantList accounts READ accounts NOTIFY changed)
    Q_PROPERTY(QVariantMap chosenAccount READ chosenAccount NOTIFY changed)
public:
    explicit AccountStatementReportState(QObject* parent = nullptr);

    QVariantList accounts() const { return _entries; }
    QVariantMap chosenAccount() const { return _chosen; }
    bool canGenerate() const override { return ReportFormState::canGenerate() && _account.has_value(); }
    QString generateLabel() const override;

    Q_INVOKABLE void loadData(const QString& search = {});
    Q_INVOKABLE void chooseAccount(int index);
    Q_INVOKABLE void clearAccount();
    Q_INVOKABLE bool generate() override;

    // The side a balance reads on: the account's normal side at or above 0, the other below.
    static QString sideOf(const Account& account, double balance);
    // The statement's figures for the period on any connection.
    static void fill(StatementUtils& statement, SqliteDatabase& db, const Account& account, const reports::DayPeriod& days);
    // Writes "statement.pdf" page by page as its lines are read, on any connection; its path.
    static QString writeStatement(SqliteDatabase& db, doc::DocumentProgress& progress, const Account& account,
                                  const reports::DayPeriod& days, const Device& device, const QByteArray& font,
                                  const QString& userName, const report_a4::ReportTexts& texts = {});

private:
    std::vector<Account> _accounts;
    QVariantList _entries;
    std::optional<Account> _account;
    QVariantMap _chosen;
};

}  // namespace korvi
