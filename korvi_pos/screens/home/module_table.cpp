/*
 * Holds the fixed list of home modules and the lookups that turn an entry into a tile: its title,
 * its category's colours and name, and its place in the deck. The id ties these together:
 * findModule and resolveTitle both match on it, so an id changed in the table must change in
 * resolveTitle too. The colours and the deck order depend on the category alone. Nothing here
 * checks a role; permission is only carried along for the caller.
 */
#include "korvi_pos/screens/home/module_table.h"

#include <array>

namespace korvi {

namespace {

// Ids, routes and role keys are plain ASCII, so Latin-1 decoding is enough; the icons lie outside
// Latin-1 and need UTF-16 literals. Arguments follow the field order of ModuleDefinition, because
// the braces fill it by position.
ModuleDefinition module(const char* id, const char16_t* icon, const char* route, const char* permission, ModuleCategory category) {
    return {QString::fromLatin1(id), QString::fromUtf16(icon), QString::fromLatin1(route), QString::fromLatin1(permission), category};
}

}  // namespace

// Built on the first call and kept until the program ends, so references and pointers into it stay
// valid between calls. Rows need not be grouped by category: "finance" stands between "adds" and
// "stocktake", and deckOrder does the grouping.
const std::vector<ModuleDefinition>& moduleTable() {
    using C = ModuleCategory;
    // The units, services, finance and fixed-assets modules share the "suppliers" role.
    static const std::vector<ModuleDefinition> table = {
        module("sales", u"\u2197", "/sales", "sales", C::transactions),
        module("purchases", u"\u26DF", "/purchases", "purchases", C::transactions),
        module("bonds", u"\u2261", "/bonds", "bonds", C::transactions),
        module("users", u"\u2687", "/users", "userManage", C::people),
        module("customers", u"\u263A", "/customers", "customers", C::people),
        module("suppliers", u"\u2302", "/suppliers", "suppliers", C::people),
        module("products", u"\u25A6", "/products", "inventoryManage", C::inventory),
        module("categories", u"\u25C8", "/categories", "inventoryManage", C::inventory),
        module("restaurantTables", u"\u25AD", "/tables", "inventoryManage", C::inventory),
        module("units", u"\u21C5", "/units", "suppliers", C::inventory),
        module("services", u"\u270E", "/services", "suppliers", C::inventory),
        module("adds", u"\u229E", "/adds", "inventoryManage", C::inventory),
        module("finance", u"\u2699", "/finance", "suppliers", C::management),
        module("stocktake", u"\u2611", "/stocktake", "inventoryManage", C::inventory),
        module("fixedAssets", u"\u2692", "/fixed-assets", "suppliers", C::management),
        module("financeReports", u"\u2696", "/finance-reports", "reports", C::management),
        module("reports", u"\u25D4", "/reports", "reports", C::management),
        module("settings", u"\u2638", "/settings", "settingsManage", C::management),
    };
    return table;
}

// A linear search with an exact, case-sensitive match: "sales" is found, "Sales" is not. The
// pointer aims into the static table, so the caller must not delete it.
const ModuleDefinition* findModule(const QString& id) {
    for (const ModuleDefinition& m : moduleTable())
        if (m.id == id) return &m;
    // An unknown id is an ordinary outcome, so callers test for null before using the result.
    return nullptr;
}

// Picks the text by id at each call, so the title follows whatever language `texts` carries and is
// not stored in the table. A module added to the table needs a branch here as well.
QString resolveTitle(const S& texts, const QString& id) {
    if (id == QLatin1String("sales")) return texts.sales();
    if (id == QLatin1String("purchases")) return texts.purchases();
    if (id == QLatin1String("bonds")) return texts.bonds();
    if (id == QLatin1String("finance")) return texts.finance();
    if (id == QLatin1String("financeReports")) return texts.financeReports();
    if (id == QLatin1String("stocktake")) return texts.stocktake();
    if (id == QLatin1String("fixedAssets")) return texts.fixedAssets();
    if (id == QLatin1String("reports")) return texts.reports();
    if (id == QLatin1String("settings")) return texts.settings();
    // Each "manage" title is a text of its own: word order and case differ by language.
    if (id == QLatin1String("users")) return texts.manageUsersTitle();
    if (id == QLatin1String("customers")) return texts.manageCustomersTitle();
    if (id == QLatin1String("suppliers")) return texts.manageSuppliersTitle();
    if (id == QLatin1String("units")) return texts.manageUnitsTitle();
    if (id == QLatin1String("services")) return texts.manageServicesTitle();
    if (id == QLatin1String("products")) return texts.manageProductsTitle();
    if (id == QLatin1String("categories")) return texts.manageCategoriesTitle();
    if (id == QLatin1String("restaurantTables")) return texts.manageRestaurantTablesTitle();
    if (id == QLatin1String("adds")) return texts.manageAddsTitle();
    // Also reached by a table entry that has no branch above: its tile would show the raw id
    // instead of failing.
    return id;
}

// The switch has no default, so a compiler that warns about unhandled enum values can point out a
// category added without a colour.
QColor categoryInkColor(ModuleCategory category) {
    switch (category) {
    case ModuleCategory::transactions: return QColor(0x1B, 0x4B, 0x8F);
    case ModuleCategory::people: return QColor(0x0E, 0x7C, 0x5A);
    case ModuleCategory::inventory: return QColor(0x8A, 0x4E, 0x05);
    case ModuleCategory::management: return QColor(0x6E, 0x3D, 0x7C);
    }
    // Reached only by a value outside the four categories; a default-built QColor is invalid,
    // which callers can test with isValid().
    return {};
}

// The pale partner of categoryInkColor: a new category needs an entry in both.
QColor categoryTintColor(ModuleCategory category) {
    switch (category) {
    case ModuleCategory::transactions: return QColor(0xDD, 0xE6, 0xF5);
    case ModuleCategory::people: return QColor(0xD6, 0xED, 0xE4);
    case ModuleCategory::inventory: return QColor(0xFA, 0xEB, 0xCB);
    case ModuleCategory::management: return QColor(0xEB, 0xDD, 0xEA);
    }
    return {};
}

// These are fixed English keys, not translated titles.
QString categoryName(ModuleCategory category) {
    switch (category) {
    case ModuleCategory::transactions: return QStringLiteral("transactions");
    case ModuleCategory::people: return QStringLiteral("people");
    case ModuleCategory::inventory: return QStringLiteral("inventory");
    case ModuleCategory::management: return QStringLiteral("management");
    }
    return {};
}

// Walks `shown` once per category, which keeps the incoming order inside each group without a
// sort. With the whole table, "stocktake" moves ahead of "finance", since inventory comes before
// management. A category absent from the loop's list would lose its modules from the result.
std::vector<ModuleDefinition> deckOrder(const std::vector<ModuleDefinition>& shown) {
    std::vector<ModuleDefinition> ordered;
    ordered.reserve(shown.size());
    for (ModuleCategory c : {ModuleCategory::transactions, ModuleCategory::people, ModuleCategory::inventory,
                             ModuleCategory::management}) {
        for (const ModuleDefinition& m : shown)
            if (m.category == c) ordered.push_back(m);
    }
    return ordered;
}

}  // namespace korvi
