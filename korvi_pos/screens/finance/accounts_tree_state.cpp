/*
 * Keeps a flat list of visible account rows, built by walking the chart index depth first and
 * descending only into expanded account numbers. A provider change runs refresh, which resets the
 * whole model when the chart's shape moved and otherwise announces just the roles that depend on a
 * balance. Rows hold ids, so data looks the account up in the cache at each read. The index holds
 * positions into the cache's list, so it must be brought up to date before rows are rebuilt from
 * it.
 */
#include "korvi_pos/screens/finance/accounts_tree_state.h"

#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/finance/finance_support.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/database/database_listener.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/ledger/account_helper.h"
#include "korvi_shared/ledger/account_names.h"
#include "korvi_shared/utils/app_log.h"
#include "korvi_shared/utils/number_helpers.h"

namespace korvi {

AccountsTreeState::AccountsTreeState(QObject* parent) : QAbstractListModel(parent) {}

AccountsTreeState::AccountsTreeState(AppProvider* provider, QObject* parent) : QAbstractListModel(parent) {
    setProviderObject(provider);
}

QObject* AccountsTreeState::providerObject() const { return _provider.data(); }

void AccountsTreeState::setProviderObject(QObject* provider) {
    auto* app = qobject_cast<AppProvider*>(provider);
    // Setting the same provider again stops here, so the signal is never connected twice.
    if (app == _provider) return;
    if (_provider) disconnect(_provider, nullptr, this, nullptr);
    _provider = app;
    if (_provider) connect(_provider, &AppProvider::changed, this, &AccountsTreeState::refresh);
    refresh();
    Q_EMIT providerChanged();
}

DatabaseService* AccountsTreeState::database() const { return databaseOf(_provider); }

void AccountsTreeState::refresh() {
    DatabaseService* db = database();
    if (!db) return;
    if (_chart.refresh(db->accounts)) {
        rebuildRows();
    } else if (_revision != db->accounts.revision() && !_rows.empty()) {
        // Deletion is announced with the balance because canDelete needs a zero balance: an
        // account going from 0 to 50 loses the action. The check for empty rows keeps the last
        // index from becoming -1.
        Q_EMIT dataChanged(index(0), index(int(_rows.size()) - 1), {BalanceTextRole, NegativeRole, CanDeleteRole});
    }
    _revision = db->accounts.revision();
}

// Adds the account and then its open subtree, so children directly follow their parent. With 1
// expanded and holding 11 and 12, the rows are 1 at depth 0, then 11 and 12 at depth 1.
void AccountsTreeState::addNode(std::size_t position, int depth) {
    const Account& account = database()->accounts.list()[position];
    _rows.push_back({account.id.value_or(QString()), depth});
    if (!_expanded.contains(account.accountNo)) return;
    for (std::size_t child : _chart.childrenOf(account.accountNo)) addNode(child, depth + 1);
}

void AccountsTreeState::rebuildRows() {
    beginResetModel();
    _rows.clear();
    if (database())
        for (std::size_t root : _chart.roots()) addNode(root, 0);
    endResetModel();
    // Sent after the reset ends, so readers of count and empty see the finished list.
    Q_EMIT shapeChanged();
}

// The pointer belongs to the cache, so use it at once and do not keep it across a cache change.
const Account* AccountsTreeState::accountAt(int row) const {
    DatabaseService* db = database();
    if (!db || row < 0 || row >= int(_rows.size())) return nullptr;
    return db->accounts.findById(_rows[std::size_t(row)].id);
}

// Searches shown rows only: an account below a collapsed parent gives -1.
int AccountsTreeState::rowOf(const QString& accountNo) const {
    for (int i = 0; i < int(_rows.size()); ++i)
        if (const Account* a = accountAt(i); a && a->accountNo == accountNo) return i;
    return -1;
}

QString AccountsTreeState::classLabel(const Account& account) {
    if (account.subType == QLatin1String("profits_and_losses"))
        return logicText("profitAndLosses", QStringLiteral("Profits & Losses"));
    if (account.subType == QLatin1String("trading")) return logicText("trading", QStringLiteral("Trading"));
    return logicText("budget", QStringLiteral("Budget"));
}

// The general flag wins over the type. The type is matched in lower case, so "Asset" gives
// "asset", and an unknown type gives "account".
QString AccountsTreeState::iconFor(const Account& account) {
    if (account.isGeneral) return QStringLiteral("root");
    const QString type = account.type.toLower();
    for (const char* known : {"asset", "liability", "equity", "revenue", "expense"})
        if (type == QLatin1String(known)) return type;
    return QStringLiteral("account");
}

int AccountsTreeState::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(_rows.size()); }

QVariant AccountsTreeState::data(const QModelIndex& index, int role) const {
    const Account* a = accountAt(index.row());
    if (!a) return {};
    switch (role) {
    case AccountIdRole: return a->id.value_or(QString());
    case AccountNoRole: return a->accountNo;
    case NameRole: return shownAccountName(*a);
    case DepthRole: return _rows[std::size_t(index.row())].depth;
    case HasChildrenRole: return !_chart.childrenOf(a->accountNo).empty();
    case ExpandedRole: return _expanded.contains(a->accountNo);
    case IsRootRole: return a->isGeneral;
    case ClassLabelRole: return classLabel(*a);
    case BalanceTextRole: return formatCurrency(a->balance);
    case NegativeRole: return a->balance < 0;
    case IconRole: return iconFor(*a);
    case CanEditRole: return canEdit(*a);
    case CanAddRole: return canAdd(*a);
    case CanDeleteRole: return !canAdd(*a) && canDelete(*a);
    default: return {};
    }
}

QHash<int, QByteArray> AccountsTreeState::roleNames() const {
    return {{AccountIdRole, "accountId"},     {AccountNoRole, "accountNo"},   {NameRole, "name"},
            {DepthRole, "depth"},             {HasChildrenRole, "hasChildren"}, {ExpandedRole, "expanded"},
            {IsRootRole, "isRoot"},           {ClassLabelRole, "classLabel"}, {BalanceTextRole, "balanceText"},
            {NegativeRole, "negative"},       {IconRole, "icon"},             {CanEditRole, "canEdit"},
            {CanAddRole, "canAdd"},           {CanDeleteRole, "canDelete"}};
}

void AccountsTreeState::toggle(const QString& accountNo) {
    // Only this number changes state. Descendants keep theirs, so a branch that was open inside a
    // closed one is open again when its parent reopens.
    if (_expanded.contains(accountNo)) _expanded.remove(accountNo);
    else _expanded.insert(accountNo);
    // addNode uses the index's positions on the current list, so stale ones could name the wrong
    // account. The result is ignored because the rows are rebuilt either way.
    if (database()) _chart.refresh(database()->accounts);
    rebuildRows();
}

bool AccountsTreeState::deleteAccount(const QString& accountId) {
    _refusal.clear();
    DatabaseService* db = database();
    if (!db) return false;
    const Account* cached = db->accounts.findById(accountId);
    if (!cached) return false;
    // A copy, because the delete may change the cache that the pointer leads into.
    const Account account = *cached;
    int deleted = 0;
    try {
        ListenerErrorCapture capture(db->databaseListener());
        deleted = db->accountHelper->deleteAccount(account);
        _refusal = capture.last();
    } catch (const std::exception& e) {
        appLogError(QStringLiteral("accountsTree.delete"), QString::fromUtf8(e.what()));
        _refusal = QString::fromUtf8(e.what());
    }
    return deleted > 0;
}

void AccountsTreeState::notifyChanged() {
    // With a provider, this tree refreshes through its own connection to the signal, together with
    // the other listeners.
    if (_provider) Q_EMIT _provider->changed();
    else refresh();
}

}  // namespace korvi
