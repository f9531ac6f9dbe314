/*
 * Makes the register screen's C++ types known to QML as Korvi.Sell 1.0, along with the table and
 * finance types it opens; it has to run before QML that imports the module is loaded.
 */
#include "korvi_pos/screens/sell/sell_registration.h"

#include "korvi_pos/screens/finance/finance_registration.h"
#include "korvi_pos/screens/sell/customer_picker_state.h"
#include "korvi_pos/screens/sell/item_grid_state.h"
#include "korvi_pos/screens/sell/quick_search_state.h"
#include "korvi_pos/screens/sell/sell_screen_controller.h"
#include "korvi_pos/screens/tables/tables_registration.h"

#include <QQmlEngine>

namespace korvi {

void registerSellTypes() {
    // Set before the work starts, so a later call returns at once and registers nothing twice.
    static bool registered = false;
    if (registered) return;
    registered = true;
    qmlRegisterType<SellScreenController>("Korvi.Sell", 1, 0, "SellScreenController");
    qmlRegisterType<CustomerPickerState>("Korvi.Sell", 1, 0, "CustomerPickerState");
    // QML may name these two types but not create them; the text is the reason given when it
    // tries.
    qmlRegisterUncreatableType<ItemGridState>("Korvi.Sell", 1, 0, "ItemGridState", QStringLiteral("the controller's"));
    qmlRegisterUncreatableType<QuickSearchState>("Korvi.Sell", 1, 0, "QuickSearchState", QStringLiteral("the controller's"));
    // The register opens the table picker, and the account form from its customer picker.
    registerTablesTypes();
    registerFinanceTypes();
}

}  // namespace korvi
