/*
 * Registers the home state type with QML; the static flag makes a second call do nothing.
 */
#include "korvi_pos/screens/home/home_registration.h"

#include "korvi_pos/screens/home/home_state.h"

#include <QQmlEngine>

namespace korvi {

void registerHomeTypes() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    qmlRegisterType<HomeState>("Korvi.Home", 1, 0, "HomeState");
}

}  // namespace korvi
