/*
 * Shows dining tables with their open orders and lets one be picked. load() takes a snapshot of
 * the tables and of one open sale per table, and the rest works from that snapshot without asking
 * the database again. The filter and search are applied afresh in shown(), which body(), tiles()
 * and pick() share, so their order and contents agree.
 */
#include "korvi_pos/screens/tables/tables_grid_state.h"

#include "korvi_shared/models/record_forms.h"
#include "korvi_pos/providers/app_provider.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/sales/restaurant_table_helper.h"
#include "korvi_shared/sales/sales_helper.h"
#include "korvi_shared/utils/number_helpers.h"

namespace korvi {

TablesGridState::TablesGridState(QObject* parent) : QObject(parent) {}
TablesGridState::TablesGridState(AppProvider& app, QObject* parent) : QObject(parent), _app(&app) {}

QObject* TablesGridState::appProviderObject() const { return _app.data(); }

void TablesGridState::setAppProvider(QObject* provider) {
    _app = qobject_cast<AppProvider*>(provider);
    Q_EMIT changed();
}

void TablesGridState::load() {
    if (!_app) return;
    _loading = true;
    Q_EMIT changed();
    DatabaseService& db = _app->databaseService();
    std::vector<RestaurantTable> tables = db.restaurantTableHelper->findTables();
    QMap<QString, Sell> open;
    // Newest change first: a table with two open orders shows the one changed last, as the
    // waiters' terminals do.
    for (Sell& sale : db.salesHelper->findOpenSales()) {
        // Sales come newest change first, so the first one seen for a table is kept and later ones
        // are skipped. Sales without a table are left out.
        if (!sale.tableId || sale.tableId->isEmpty() || open.contains(*sale.tableId)) continue;
        open.insert(*sale.tableId, std::move(sale));
    }
    // Both members are replaced only after both reads have succeeded, so tables and sales come
    // from the same load.
    _tables = std::move(tables);
    _openByTable = std::move(open);
    _loading = false;
    Q_EMIT changed();
}

std::optional<Sell> TablesGridState::openSaleOf(const RestaurantTable& table) const {
    // A table without an id looks up the empty string, which load() never inserts, so it counts as
    // free.
    const auto it = _openByTable.constFind(table.id.value_or(QString()));
    if (it == _openByTable.constEnd()) return std::nullopt;
    return *it;
}

int TablesGridState::busyCount() const {
    int busy = 0;
    for (const RestaurantTable& t : _tables) busy += openSaleOf(t) ? 1 : 0;
    return busy;
}

void TablesGridState::setFilter(int filter) {
    // The value arrives as a plain int, so anything outside the enum's range is ignored and the
    // current filter stays.
    if (filter < All || filter > Busy || filter == _filter) return;
    _filter = filter;
    Q_EMIT changed();
}

void TablesGridState::setSearch(const QString& text) {
    if (text == _search) return;
    _search = text;
    Q_EMIT changed();
}

std::vector<RestaurantTable> TablesGridState::shown() const {
    const QString needle = _search.trimmed().toLower();
    std::vector<RestaurantTable> list;
    for (const RestaurantTable& t : _tables) {
        const bool busy = openSaleOf(t).has_value();
        if ((_filter == Free && busy) || (_filter == Busy && !busy)) continue;
        // The search looks only at the main name, ignoring case and outer blanks; text that
        // matches just the English name finds nothing.
        if (!needle.isEmpty() && !t.name.toLower().contains(needle)) continue;
        list.push_back(t);
    }
    return list;
}

QString TablesGridState::body() const {
    // The order matters: loading hides an empty list that is not final yet, and having no tables
    // at all is told apart from a filter or search that matches none.
    if (_loading) return QStringLiteral("loading");
    if (_tables.empty()) return QStringLiteral("noTables");
    return shown().empty() ? QStringLiteral("noResults") : QStringLiteral("grid");
}

QVariantList TablesGridState::tiles() const {
    QVariantList list;
    for (const RestaurantTable& t : shown()) {
        const auto sale = openSaleOf(t);
        list << QVariantMap{{QStringLiteral("name"), forms::localisedName(t.name, t.nameEn, forms::ArabicCodes::ArabicOnly, forms::EnglishName::NonEmpty)},
                            {QStringLiteral("busy"), sale.has_value()},
                            {QStringLiteral("total"), sale ? formatCurrency(sale->total) : QString()},
                            {QStringLiteral("lines"), sale ? int(sale->items.size()) : 0}};
    }
    return list;
}

bool TablesGridState::pick(int index) {
    const auto list = shown();
    // The index counts the tiles on show, not all tables: if the filter leaves tables 2 and 5,
    // index 1 means table 5. An index outside that list returns false and leaves the earlier
    // result untouched.
    if (index < 0 || size_t(index) >= list.size()) return false;
    // The result holds its own copies of the table and its sale, so a later load() does not change
    // what was picked.
    _result = TablePickResult{list[size_t(index)], openSaleOf(list[size_t(index)])};
    return true;
}

}  // namespace korvi
