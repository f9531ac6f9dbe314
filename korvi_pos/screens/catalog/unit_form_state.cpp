/*
 * Keeps the form's texts apart from the stored unit until a save succeeds. Opening decides between
 * adding and editing by whether a stored unit was found, and saving follows that choice to create
 * or update. Each outcome reaches the screen as a signal: a field error or refusal through
 * changed, a failure through notice, and success through notice followed by closed.
 */
#include "korvi_pos/screens/catalog/unit_form_state.h"

#include "korvi_pos/providers/app_provider.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/database/database_listener.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/catalog/unit_helper.h"
#include "korvi_shared/utils/app_log.h"

namespace korvi {

UnitFormState::UnitFormState(QObject* parent) : CatalogState(parent) {}

UnitFormState::UnitFormState(AppProvider& app, QObject* parent) : CatalogState(app, parent) {}

// An id that finds no unit, or no database, leaves the form empty and in adding mode, as with an
// empty id.
void UnitFormState::open(const QString& unitId) {
    _unit.reset();
    DatabaseService* db = database();
    if (db && !unitId.isEmpty()) _unit = db->unitHelper->findUnit(unitId);
    _name = _unit ? _unit->name : QString();
    _nameEn = _unit ? _unit->nameEn.value_or(QString()) : QString();
    _nameError.clear();
    _refusal.clear();
    Q_EMIT changed();
}

void UnitFormState::setName(const QString& text) {
    _name = text;
    Q_EMIT changed();
}

void UnitFormState::setNameEn(const QString& text) {
    _nameEn = text;
    Q_EMIT changed();
}

bool UnitFormState::save() {
    DatabaseService* db = database();
    if (_saving || !db) return false;
    _refusal.clear();
    _nameError = _name.trimmed().isEmpty() ? logicText("fieldRequired", QStringLiteral("Required field")) : QString();
    if (!_nameError.isEmpty()) {
        Q_EMIT changed();
        return false;
    }
    _saving = true;
    Q_EMIT changed();
    Unit unit;
    if (_unit) unit.id = _unit->id;
    unit.name = _name.trimmed();
    // A blank English name stays unset instead of being stored as empty text.
    if (!_nameEn.trimmed().isEmpty()) unit.nameEn = _nameEn.trimmed();
    unit.syncStatus = 0;
    unit.lastModified = DateTime::now();
    std::optional<Unit> stored;
    try {
        stored = storeCapturingRefusal<Unit>(
            [&] { return _unit ? db->unitHelper->updateUnit(unit) : db->unitHelper->createUnit(unit); }, _refusal);
    } catch (const std::exception& e) {
        appLogError(QStringLiteral("unitForm"), QStringLiteral("save failed: %1").arg(QString::fromUtf8(e.what())));
        Q_EMIT notice(logicText("errorSaving", QStringLiteral("Error saving")), QStringLiteral("error"));
    }
    // The catch block does not return, so this also runs after an exception and the form can be
    // saved again.
    _saving = false;
    Q_EMIT changed();
    if (!stored) return false;
    Q_EMIT notice(logicText("savedSuccessfully", QStringLiteral("Saved successfully")), QStringLiteral("success"));
    Q_EMIT closed(stored->id.value_or(QString()));
    return true;
}

}  // namespace korvi
