#pragma once
// The chart of accounts as an indented tree the user opens level by level: one model row per
// shown account with its depth, statement class, balance and the actions its flags allow. The
// tree's shape comes from a parent → children index rebuilt only when the chart's shape
// changes; balances are read from the cache as it stands.
#include "korvi_pos/screens/finance/chart_index.h"
#include "korvi_shared/ledger/account.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QSet>

#include <optional>
#include <vector>

namespace korvi {

class AppProvider;
class DatabaseService;

class AccountsTreeState : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(QObject* provider READ providerObject WRITE setProviderObject NOTIFY providerChanged)
    Q_PROPERTY(bool empty READ isEmpty NOTIFY shapeChanged)
    Q_PROPERTY(int count READ count NOTIFY shapeChanged)
public:
    enum Role {
        AccountIdRole = Qt::UserRole + 1,
        AccountNoRole,
        NameRole,
        DepthRole,
        HasChildrenRole,
        ExpandedRole,
        IsRootRole,
        ClassLabelRole,
        BalanceTextRole,
        NegativeRole,
        IconRole,
        CanEditRole,
        CanAddRole,
        CanDeleteRole,
    };

    // By id, not by position: the cache may be refilled (a cloud change) before the next
    // notification, and a row must never show another account meanwhile.
    struct Row {
        QString id;
        int depth;
    };

    explicit AccountsTreeState(QObject* parent = nullptr);
    AccountsTreeState(AppProvider* provider, QObject* parent = nullptr);

    QObject* providerObject() const;
    void setProviderObject(QObject* provider);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    bool isEmpty() const { return _rows.empty(); }
    int count() const { return int(_rows.size()); }
    const std::vector<Row>& rows() const { return _rows; }
    // The account shown at `row`.
    const Account* accountAt(int row) const;
    Q_INVOKABLE int rowOf(const QString& accountNo) const;

    // The row's rules.
    static QString classLabel(const Account& account);
    static bool canEdit(const Account& account) { return !account.isGeneral; }
    static bool canAdd(const Account& account) { return account.isPrimary; }
    static bool canDelete(const Account& account) {
        return !account.isGeneral && !account.isPrimary && account.balance == 0;
    }
    static QString iconFor(const Account& account);

    Q_INVOKABLE void toggle(const QString& accountNo);
    bool isExpanded(const QString& accountNo) const { return _expanded.contains(accountNo); }
    // Re-reads the cache: the shape is rebuilt only when it changed, balances always.
    Q_INVOKABLE void refresh();
    // The delete confirmation's action: true when the account went; otherwise the store's
    // reason is in deleteRefusal.
    Q_INVOKABLE bool deleteAccount(const QString& accountId);
    Q_INVOKABLE QString deleteRefusal() const { return _refusal; }
    // Asks every view of the accounts to redraw.
    Q_INVOKABLE void notifyChanged();

Q_SIGNALS:
    void providerChanged();
    void shapeChanged();

private:
    DatabaseService* database() const;
    void rebuildRows();
    void addNode(std::size_t position, int depth);

    QPointer<AppProvider> _provider;
    ChartIndex _chart;
    QSet<QString> _expanded;
    std::vector<Row> _rows;
    quint64 _revision = ~quint64(0);
    QString _refusal;
};

}  // namespace korvi
