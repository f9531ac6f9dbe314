#pragma once
// The sales and purchases report forms: two days, an optional user and an optional counterparty
// (a customer under "125" on the sales form, a supplier under "211" on the purchases form), and
// the A4 report of the matching documents.
#include "korvi_pos/screens/reports/report_form_state.h"
#include "korvi_shared/documents/invoice_a4.h"

namespace korvi {

class DocumentReportState : public ReportFormState {
    Q_OBJECT
    // "sales" or "purchases".
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY changed)
    Q_PROPERTY(QVariantList users READ users NOTIFY changed)
    Q_PROPERTY(QVariantList counterparties READ counterparties NOTIFY changed)
    Q_PROPERTY(QVariantMap chosenUser READ chosenUser NOTIFY changed)
    Q_PROPERTY(QVariantMap chosenCounterparty READ chosenCounterparty NOTIFY changed)
public:
    explicit DocumentReportState(QObject* parent = nullptr);

    QString kind() const { return _sales ? QStringLiteral("sales") : QStringLiteral("purchases"); }
    void setKind(const QString& kind);
    QVariantList users() const { return _users; }
    QVariantList counterparties() const { return _counterparties; }
    QVariantMap chosenUser() const { return _user; }
    QVariantMap chosenCounterparty() const { return _counterparty; }
    QString generateLabel() const override;

    // Each search text reads its list again.
    Q_INVOKABLE void loadUsers(const QString& search = {});
    Q_INVOKABLE void loadCounterparties(const QString& search = {});
    Q_INVOKABLE void chooseUser(int index);
    Q_INVOKABLE void chooseCounterparty(int index);
    Q_INVOKABLE void clearUser();
    Q_INVOKABLE void clearCounterparty();
    Q_INVOKABLE bool generate() override;

    // The documents' condition for the chosen days and filters (none without both days).
    std::optional<helpers::FilterClause> filter() const;

    // On the worker: the sales matching `filter` read in batches and their sheet written page by
    // page, reported into `progress`. The file's path.
    static QString writeSalesReport(SqliteDatabase& db, doc::DocumentProgress& progress, const helpers::FilterClause& filter,
                                    const Device& device, const QByteArray& font, const DateTime& start,
                                    const DateTime& end, const ReportFilters& heading);

private:
    bool _sales = true;
    QVariantList _users, _counterparties;
    QVariantMap _user, _counterparty;
    std::vector<Account> _accounts;  // behind `_counterparties`
    std::optional<Account> _chosenAccount;
};

}  // namespace korvi
