#include "korvi_pos/screens/finance/account_list_state.h"

#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/finance/finance_support.h"

namespace korvi {

AccountListState::AccountListState(const QString& initialOrder, QObject* parent) : QObject(parent), _order(initialOrder) {}

QObject* AccountListState::appProviderObject() const { return _app.data(); }

void AccountListState::setAppProviderObject(QObject* provider) {
    AppProvider* app = qobject_cast<AppProvider*>(provider);
    if (app == _app) return;
    _app = app;
    Q_EMIT changed();
}

DatabaseService* AccountListState::database() const { return databaseOf(_app.data()); }

AppProvider* AccountListState::app() const { return _app.data(); }

void AccountListState::setSearch(const QString& text) {
    _search = text;
    _page = 1;
    loadData();
}

void AccountListState::chooseOrder(const QString& order) {
    for (const QVariant& option : orderOptions()) {
        if (option.toMap().value(QStringLiteral("value")).toString() != order) continue;
        _order = order;
        _page = 1;
        loadData();
        return;
    }
}

void AccountListState::sortBy(const QString& field, bool ascending) {
    const QString clause = headerSortClause(sortColumns(), field, ascending);
    if (clause.isEmpty()) return;
    _order = clause;
    _page = 1;
    loadData();
}

void AccountListState::choosePage(int page) {
    _page = std::max(1, page);
    loadData();
}

}  // namespace korvi
