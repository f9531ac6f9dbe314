/*
 * Holds the state of the table form between open() and save(). open() loads a stored table or
 * leaves the form blank, the setters track edits, and save() validates, then creates or updates
 * depending on whether a table is held. Everything the form shows is refreshed through the one
 * changed signal.
 */
#include "korvi_pos/screens/tables/table_form_state.h"

#include "korvi_pos/providers/app_provider.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/alerts/alert_stack.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/sales/restaurant_table_helper.h"

namespace korvi {

TableFormState::TableFormState(QObject* parent) : QObject(parent) {}

QObject* TableFormState::appProviderObject() const { return _app.data(); }

void TableFormState::setAppProvider(QObject* provider) {
    _app = qobject_cast<AppProvider*>(provider);
    Q_EMIT changed();
}

void TableFormState::open(const QString& id) {
    // Cleared before the lookup, so an id that is not found leaves a blank new-table form rather
    // than the previous table's values.
    _table.reset();
    _name.clear();
    _nameEn.clear();
    _nameError.clear();
    if (_app && !id.isEmpty()) _table = _app->databaseService().restaurantTableHelper->findTable(id);
    if (_table) {
        _name = _table->name;
        _nameEn = _table->nameEn.value_or(QString());
    }
    Q_EMIT changed();
}

void TableFormState::setName(const QString& name) {
    if (name == _name) return;
    _name = name;
    // The error goes as soon as the name has a visible character; blanks alone leave it standing.
    if (!_name.trimmed().isEmpty()) _nameError.clear();
    Q_EMIT changed();
}

void TableFormState::setNameEn(const QString& nameEn) {
    if (nameEn == _nameEn) return;
    _nameEn = nameEn;
    Q_EMIT changed();
}

bool TableFormState::save() {
    if (_saving || !_app) return false;
    if (_name.trimmed().isEmpty()) {
        _nameError = logicText("fieldRequired", QStringLiteral("Required field"));
        Q_EMIT changed();
        return false;
    }
    _saving = true;
    Q_EMIT changed();
    RestaurantTable table;
    table.active = true;
    table.id = _table ? _table->id : std::nullopt;
    table.name = _name.trimmed();
    const QString en = _nameEn.trimmed();
    // A blank English name is stored as none, not as an empty string.
    table.nameEn = en.isEmpty() ? std::nullopt : std::optional<QString>(en);
    table.reorderIndex = _table ? _table->reorderIndex : 9999;
    std::optional<RestaurantTable> stored;
    try {
        RestaurantTableHelper& helper = *_app->databaseService().restaurantTableHelper;
        stored = _table ? helper.updateTable(table) : helper.createTable(table);
    } catch (...) {
        // Without this reset an exception would leave the flag set, and every later save() would
        // return false at its first check.
        _saving = false;
        Q_EMIT changed();
        throw;
    }
    _saving = false;
    if (!stored) {
        AlertStack::instance().showAlert({logicText("restaurantTables", QStringLiteral("Restaurant Tables")),
                                          logicText("errorSaving", QStringLiteral("Error saving data"))},
                                         true);
        Q_EMIT changed();
        return false;
    }
    // Keeping the stored record turns the form into an edit of it, so saving again updates that
    // table instead of creating another.
    _table = stored;
    Q_EMIT changed();
    Q_EMIT saved();
    return true;
}

}  // namespace korvi
