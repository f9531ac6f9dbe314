/*
 * Makes six state classes creatable from QML as elements of the module Korvi.Documents 1.0. It has
 * to run before the engine loads QML that imports the module.
 */
#include "korvi_pos/screens/documents/documents_registration.h"

#include "korvi_pos/screens/dialogs/price_note_state.h"
#include "korvi_pos/screens/dialogs/purchase_return_state.h"
#include "korvi_pos/screens/dialogs/sale_return_state.h"
#include "korvi_pos/screens/documents/buy_entry_state.h"
#include "korvi_pos/screens/documents/purchases_list_state.h"
#include "korvi_pos/screens/documents/sales_list_state.h"

#include <QQmlEngine>

namespace korvi {

void registerDocumentTypes() {
    // The flag lives as long as the process, so a repeated call returns without registering the
    // types a second time.
    static bool registered = false;
    if (registered) return;
    registered = true;
    // The last argument is the element name QML files write, so changing it breaks them even
    // though the C++ still compiles.
    qmlRegisterType<SalesListState>("Korvi.Documents", 1, 0, "SalesListState");
    qmlRegisterType<SaleReturnState>("Korvi.Documents", 1, 0, "SaleReturnState");
    qmlRegisterType<PriceNoteState>("Korvi.Documents", 1, 0, "PriceNoteState");
    qmlRegisterType<BuyEntryState>("Korvi.Documents", 1, 0, "BuyEntryState");
    qmlRegisterType<PurchasesListState>("Korvi.Documents", 1, 0, "PurchasesListState");
    qmlRegisterType<PurchaseReturnState>("Korvi.Documents", 1, 0, "PurchaseReturnState");
}

}  // namespace korvi
