#pragma once
// The home's back-office modules: one tile each, grouped by category, each opening its route
// for the users holding its role. The table is fixed; which tiles show on a device and which
// are enabled for a user is the home's decision.
#include "korvi_shared/l10n/s.h"

#include <QColor>
#include <QString>

#include <vector>

namespace korvi {

enum class ModuleCategory { transactions, people, inventory, management };

struct ModuleDefinition {
    QString id;
    QString icon;  // a character of the bundled faces
    QString route;
    QString permission;
    ModuleCategory category;
};

// The 18 modules in table order.
const std::vector<ModuleDefinition>& moduleTable();
const ModuleDefinition* findModule(const QString& id);

// The tile's title in `texts`' language; an id outside the table shows itself.
QString resolveTitle(const S& texts, const QString& moduleId);
QColor categoryInkColor(ModuleCategory category);
QColor categoryTintColor(ModuleCategory category);
QString categoryName(ModuleCategory category);

// The deck's order: category by category, within one the order of `shown`.
std::vector<ModuleDefinition> deckOrder(const std::vector<ModuleDefinition>& shown);

}  // namespace korvi
