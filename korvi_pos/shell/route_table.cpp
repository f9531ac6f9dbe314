/*
 * Maps route names to QML pages and decides which page a given user gets. The table is built once
 * and stays constant, so the entry pointers that find() returns remain valid. pageFor() asks
 * resolve() for the route to show, and resolve() combines find() with mayOpen(), falling back from
 * the requested route to kHome and then to kStart. A refused or unknown name therefore leads to
 * another route, not to an error.
 */
#include "korvi_pos/shell/route_table.h"

#include "korvi_shared/device/user.h"
#include "korvi_shared/device/permissions.h"

namespace korvi {

namespace {

// Opens without a signed-in user. Leaving out the page gives an empty address, and resolve()
// passes over such an entry as if it were unknown.
RouteEntry publicRoute(const char* name, const char* page = nullptr) {
    return {QString::fromLatin1(name), page ? QUrl(QString::fromLatin1(page)) : QUrl(), false, {}};
}

// Needs a signed-in user. The roles are alternatives, one being enough, and an empty list admits
// any signed-in user.
RouteEntry userRoute(const char* name, QStringList roles = {}, const char* page = nullptr) {
    return {QString::fromLatin1(name), page ? QUrl(QString::fromLatin1(page)) : QUrl(), true, std::move(roles)};
}

// Keep the names unique: find() returns the first match, so a second entry of the same name would
// not be reached. Apart from that the order has no effect.
std::vector<RouteEntry> programRoutes() {
    // Guards more than the suppliers screen: services, units, finance, the depreciation run and
    // the fixed asset defaults ask for it too, so granting it opens all of these.
    const QString suppliers = QStringLiteral("suppliers");
    // Shared by the adds, products, categories, tables and stocktake screens.
    const QString inventory = QStringLiteral("inventoryManage");
    const QString reports = QStringLiteral("reports");
    // Asked for by "/waiterServer"; "/settings" itself has an empty role list and opens for any
    // signed-in user.
    const QString settings = QStringLiteral("settingsManage");
    // Each entry stands alone, with nothing inherited from a shorter name: "/import" is public
    // while "/import-preview" needs a user. "/bond" lists two roles, so a user holding just
    // "receipt" gets in.
    return {
        publicRoute("/", "qrc:/korvi_pos/screens/startup/SplashScreen.qml"),
        publicRoute("/login", "qrc:/korvi_pos/screens/startup/LoginScreen.qml"),
        publicRoute("/import", "qrc:/korvi_pos/import_export/ImportAuthScreen.qml"),
        userRoute("/import-preview", {}, "qrc:/korvi_pos/import_export/ImportPreviewScreen.qml"),
        publicRoute("/recovery", "qrc:/korvi_pos/screens/startup/DeviceRecoveryScreen.qml"),
        publicRoute("/reconnect", "qrc:/korvi_pos/screens/startup/ReconnectScreen.qml"),
        publicRoute("/device-mode", "qrc:/korvi_pos/screens/startup/DeviceModeScreen.qml"),
        publicRoute("/pos-discovery", "qrc:/korvi_pos/screens/startup/PosDiscoveryScreen.qml"),
        publicRoute("/pos-link-confirm", "qrc:/korvi_pos/screens/terminal/PosLinkConfirmScreen.qml"),
        publicRoute("/pos-login", "qrc:/korvi_pos/screens/terminal/PosLoginScreen.qml"),
        userRoute("/pos-home", {}, "qrc:/korvi_pos/screens/terminal/PosTerminalHomeScreen.qml"),
        userRoute("/home", {}, "qrc:/korvi_pos/screens/home/HomeScreen.qml"),
        userRoute("/sell", {QStringLiteral("sell")}, "qrc:/korvi_pos/screens/sell_layouts/SellScreen.qml"),
        userRoute("/bonds", {QStringLiteral("bonds")}, "qrc:/korvi_pos/screens/finance/BondsScreen.qml"),
        userRoute("/services", {suppliers}, "qrc:/korvi_pos/screens/catalog/ServicesScreen.qml"),
        userRoute("/adds", {inventory}, "qrc:/korvi_pos/screens/catalog/AddsScreen.qml"),
        userRoute("/sales", {QStringLiteral("sales")}, "qrc:/korvi_pos/screens/documents/SalesScreen.qml"),
        userRoute("/units", {suppliers}, "qrc:/korvi_pos/screens/catalog/UnitsScreen.qml"),
        userRoute("/finance", {suppliers}, "qrc:/korvi_pos/screens/finance/FinanceScreen.qml"),
        userRoute("/finance-reports", {reports}, "qrc:/korvi_pos/screens/finance/FinanceReportsScreen.qml"),
        userRoute("/purchases", {QStringLiteral("purchases")}, "qrc:/korvi_pos/screens/documents/PurchasesScreen.qml"),
        userRoute("/users", {QStringLiteral("userManage")}, "qrc:/korvi_pos/screens/users/UsersScreen.qml"),
        userRoute("/customers", {QStringLiteral("customers")}, "qrc:/korvi_pos/screens/finance/CustomersScreen.qml"),
        userRoute("/suppliers", {suppliers}, "qrc:/korvi_pos/screens/finance/SuppliersScreen.qml"),
        userRoute("/reports", {reports}, "qrc:/korvi_pos/screens/reports/ReportsScreen.qml"),
        userRoute("/products", {inventory}, "qrc:/korvi_pos/screens/catalog/ProductsScreen.qml"),
        userRoute("/categories", {inventory}, "qrc:/korvi_pos/screens/catalog/CategoriesScreen.qml"),
        userRoute("/tables", {inventory}, "qrc:/korvi_pos/screens/tables/TablesScreen.qml"),
        userRoute("/waiterServer", {settings}, "qrc:/korvi_pos/screens/settings/WaiterServerScreen.qml"),
        userRoute("/pointsOfSales", {}, "qrc:/korvi_pos/screens/points_of_sales/PointsOfSalesScreen.qml"),
        userRoute("/settings", {}, "qrc:/korvi_pos/screens/settings/SettingsScreen.qml"),
        userRoute("/buy", {QStringLiteral("buy")}, "qrc:/korvi_pos/screens/documents/BuyScreen.qml"),
        userRoute("/bond", {QStringLiteral("receipt"), QStringLiteral("catch_receipt")},
                  "qrc:/korvi_pos/screens/finance/BondScreen.qml"),
        userRoute("/stocktake", {inventory}, "qrc:/korvi_pos/screens/stocktake/StocktakeScreen.qml"),
        // Every signed-in user may look at the register and the run history; the screens check
        // "suppliers" for each change.
        userRoute("/fixed-assets", {}, "qrc:/korvi_pos/screens/fixed_assets/FixedAssetsScreen.qml"),
        userRoute("/depreciation-run", {suppliers}, "qrc:/korvi_pos/screens/fixed_assets/DepreciationRunScreen.qml"),
        userRoute("/depreciation-runs", {}, "qrc:/korvi_pos/screens/fixed_assets/DepreciationRunsScreen.qml"),
        userRoute("/fixed-assets-defaults", {suppliers}, "qrc:/korvi_pos/screens/fixed_assets/FixedAssetsDefaultsScreen.qml"),
    };
}

}  // namespace

const RouteTable& RouteTable::instance() {
    // Built on the first call; the language makes this initialization happen once even if several
    // threads arrive together.
    static const RouteTable table(programRoutes());
    return table;
}

// The whole name must match, including case: "/waiterserver" does not find "/waiterServer". The
// pointer leads into the table itself, so callers do not own it.
const RouteEntry* RouteTable::find(const QString& name) const {
    for (const RouteEntry& e : _entries)
        if (e.name == name) return &e;
    // An unknown name is an ordinary result that callers have to test for.
    return nullptr;
}

// The order of the tests matters: public entries pass before the user is looked at, so a null user
// is fine for them.
bool RouteTable::mayOpen(const RouteEntry& entry, const User* user) const {
    if (!entry.needsUser) return true;
    // Refuses before the role loop, so userHas() is not called from here with a null user.
    if (!user) return false;
    // Must come before the loop: with no roles to try, the loop would fall through and refuse
    // everyone.
    if (entry.anyRole.isEmpty()) return true;
    for (const QString& role : entry.anyRole)
        if (userHas(user, role)) return true;
    return false;
}

// For example, a signed-in user without the "sell" role who asks for "/sell" is refused there and
// gets the kHome route, if that one has a page and admits the user. With no user, a home route
// that needs one is refused as well and the answer is kStart.
QString RouteTable::resolve(const QString& name, const User* user) const {
    const RouteEntry* entry = find(name);
    // An unknown name, an entry without a page and a missing role all take the same fallback, so
    // the caller cannot tell them apart from the result.
    if (entry && !entry->page.isEmpty() && mayOpen(*entry, user)) return entry->name;
    const RouteEntry* home = find(QString::fromLatin1(kHome));
    if (home && !home->page.isEmpty() && mayOpen(*home, user)) return home->name;
    // Returned without the checks made above, so kStart has to name a public entry that has a
    // page.
    return QString::fromLatin1(kStart);
}

QUrl RouteTable::pageFor(const QString& name, const User* user) const {
    // Going through resolve() applies the role check here too; looking up the requested name
    // directly would skip it. The second lookup turns the resolved name back into its entry.
    const RouteEntry* entry = find(resolve(name, user));
    // The null case can arise when kStart is not in the table; the caller then gets an empty
    // address.
    return entry ? entry->page : QUrl();
}

}  // namespace korvi
