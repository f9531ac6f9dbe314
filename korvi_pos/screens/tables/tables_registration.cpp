/*
 * Makes three table state classes creatable from QML as Korvi.Tables 1.0; a static flag lets a
 * repeated call return before a type is registered a second time.
 */
#include "korvi_pos/screens/tables/tables_registration.h"

#include "korvi_pos/screens/tables/table_form_state.h"
#include "korvi_pos/screens/tables/tables_grid_state.h"
#include "korvi_pos/screens/tables/tables_screen_state.h"

#include <QQmlEngine>

namespace korvi {

void registerTablesTypes() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    qmlRegisterType<TablesScreenState>("Korvi.Tables", 1, 0, "TablesScreenState");
    qmlRegisterType<TableFormState>("Korvi.Tables", 1, 0, "TableFormState");
    qmlRegisterType<TablesGridState>("Korvi.Tables", 1, 0, "TablesGridState");
}

}  // namespace korvi
