#pragma once
// The customers and suppliers lists: the direct children of the customers' ("125") or the
// suppliers' ("211") control account, 12 to a page, searched, ordered and counted in SQL on a
// worker's own connection (only the newest load's answer is shown). The
// two screens differ only in their control account and texts, so one state serves both.
#include "korvi_pos/screens/finance/account_list_state.h"
#include "korvi_shared/ledger/account.h"
#include "korvi_shared/database/database_worker.h"

#include <optional>

namespace korvi {

class PartnerAccountsState : public AccountListState {
    Q_OBJECT
    // "customers" or "suppliers".
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString addText READ addText NOTIFY changed)
    Q_PROPERTY(bool hasControl READ hasControl NOTIFY changed)
    Q_PROPERTY(QString controlAccountId READ controlAccountId NOTIFY changed)
    Q_PROPERTY(QVariantList columns READ columns NOTIFY changed)
public:
    explicit PartnerAccountsState(QObject* parent = nullptr);

    QString kind() const { return _kind; }
    void setKind(const QString& kind);
    bool suppliers() const { return _kind == QLatin1String("suppliers"); }

    QString title() const;
    QString addText() const;
    std::optional<Account> controlAccount() const;
    bool hasControl() const { return controlAccount().has_value(); }
    QString controlAccountId() const;
    QVariantList columns() const;
    QVariantList orderOptions() const override;
    std::vector<SqlSortColumn> sortColumns() const override;

    // Red below 0, green above, slate otherwise (0 or not a number).
    Q_INVOKABLE static QString balanceColor(double balance);

    void loadData() override;
    // The delete confirmation's action: true when the account went; otherwise why not is in
    // deleteRefusal (an account with postings, documents or related accounts stays).
    Q_INVOKABLE bool deleteAccount(const QString& accountId);
    Q_INVOKABLE QString deleteRefusal() const { return _refusal; }

private:
    QString _kind = QStringLiteral("customers");
    QString _refusal;
    NewestRead _pageRead;
};

}  // namespace korvi
