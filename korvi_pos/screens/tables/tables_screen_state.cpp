/*
 * Keeps a filtered list of tables and serves it to QML as cards. load() reads the tables through
 * the provider's database service and rebuilds _tables, and setSearch() runs it whenever the text
 * really changes. An index passed to deleteTable(), tableId() or tableName() is a position in that
 * filtered list. Setting the provider or deleting a table leaves the list as it is until the next
 * load().
 */
#include "korvi_pos/screens/tables/tables_screen_state.h"

#include "korvi_shared/models/record_forms.h"
#include "korvi_pos/providers/app_provider.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/sales/restaurant_table_helper.h"

namespace korvi {

TablesScreenState::TablesScreenState(QObject* parent) : QObject(parent) {}

QObject* TablesScreenState::appProviderObject() const { return _app.data(); }

// An object of another type casts to null, and load() and deleteTable() then return without
// touching a database.
void TablesScreenState::setAppProvider(QObject* provider) {
    _app = qobject_cast<AppProvider*>(provider);
    Q_EMIT changed();
}

void TablesScreenState::setSearch(const QString& text) {
    if (text == _search) return;
    _search = text;
    Q_EMIT changed();
    load();
}

void TablesScreenState::load() {
    if (!_app) return;
    _loading = true;
    Q_EMIT changed();
    std::vector<RestaurantTable> all = _app->databaseService().restaurantTableHelper->findTables();
    const QString needle = _search.toLower();
    _tables.clear();
    for (RestaurantTable& t : all) {
        // Both sides are lowercased, so the search "TER" finds "Terrace"; an empty search keeps
        // every table. Moving t out is fine because all is a local list that is dropped
        // afterwards.
        if (needle.isEmpty() || t.name.toLower().contains(needle) || t.nameEn.value_or(QString()).toLower().contains(needle))
            _tables.push_back(std::move(t));
    }
    _loading = false;
    Q_EMIT changed();
}

bool TablesScreenState::deleteTable(int index) {
    if (!_app || index < 0 || size_t(index) >= _tables.size()) return false;
    return _app->databaseService().restaurantTableHelper->deleteTable(_tables[size_t(index)]) > 0;
}

QString TablesScreenState::tableId(int index) const {
    if (index < 0 || size_t(index) >= _tables.size()) return {};
    return _tables[size_t(index)].id.value_or(QString());
}

QString TablesScreenState::tableName(int index) const {
    if (index < 0 || size_t(index) >= _tables.size()) return {};
    const RestaurantTable& t = _tables[size_t(index)];
    return forms::localisedName(t.name, t.nameEn, forms::ArabicCodes::ArabicOnly, forms::EnglishName::NonEmpty);
}

QVariantList TablesScreenState::cards() const {
    QVariantList list;
    for (const RestaurantTable& t : _tables)
        list << QVariantMap{{QStringLiteral("name"), forms::localisedName(t.name, t.nameEn, forms::ArabicCodes::ArabicOnly, forms::EnglishName::NonEmpty)},
                            {QStringLiteral("nameEn"), t.nameEn.value_or(QString())}};
    return list;
}

}  // namespace korvi
