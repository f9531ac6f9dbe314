/*
 * Holds the search text, order and page number of a list and calls loadData(), which the concrete
 * list overrides, after each change to them. A new search or order returns to page 1, because the
 * old page number belonged to a different result.
 */
#include "korvi_pos/screens/finance/paged_list_state.h"

#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/finance/finance_support.h"

namespace korvi {

PagedListState::PagedListState(const QString& initialOrder, QObject* parent) : QObject(parent), _order(initialOrder) {}

QObject* PagedListState::appProviderObject() const { return _app.data(); }

void PagedListState::setAppProviderObject(QObject* provider) {
    AppProvider* app = qobject_cast<AppProvider*>(provider);
    if (app == _app) return;
    _app = app;
    Q_EMIT changed();
}

DatabaseService* PagedListState::database() const { return databaseOf(_app.data()); }

AppProvider* PagedListState::app() const { return _app.data(); }

void PagedListState::setSearch(const QString& text) {
    _search = text;
    _page = 1;
    loadData();
}

void PagedListState::chooseOrder(const QString& order) {
    for (const QVariant& option : orderOptions()) {
        // An order that orderOptions() does not offer is ignored without a load.
        if (option.toMap().value(QStringLiteral("value")).toString() != order) continue;
        _order = order;
        _page = 1;
        loadData();
        return;
    }
}

void PagedListState::choosePage(int page) {
    // Pages count from 1, so 0 or -3 becomes 1; there is no upper limit here.
    _page = std::max(1, page);
    loadData();
}

}  // namespace korvi
