#include "korvi_pos/screens/sell/sell_registration.h"

#include "korvi_pos/screens/sell/customer_picker_state.h"
#include "korvi_pos/screens/sell/sell_screen_controller.h"

#include <QQmlEngine>

namespace korvi {

void registerSellTypes() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    qmlRegisterType<SellScreenController>("Korvi.Sell", 1, 0, "SellScreenController");
    qmlRegisterType<CustomerPickerState>("Korvi.Sell", 1, 0, "CustomerPickerState");
}

}  // namespace korvi
