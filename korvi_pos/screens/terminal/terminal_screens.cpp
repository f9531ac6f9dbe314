/*
 * Registers the terminal state types with QML under Korvi.Terminal 1.0, so that QML can create
 * them by name; the static flag makes a second call return without registering again.
 */
#include "korvi_pos/screens/terminal/terminal_screens.h"

#include "korvi_pos/screens/terminal/pos_link_confirm_state.h"
#include "korvi_pos/screens/terminal/pos_login_state.h"
#include "korvi_pos/screens/terminal/pos_terminal_home_state.h"

#include <QQmlEngine>

namespace korvi {

void installTerminalScreens() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    qmlRegisterType<PosLinkConfirmState>("Korvi.Terminal", 1, 0, "PosLinkConfirmState");
    qmlRegisterType<PosLoginState>("Korvi.Terminal", 1, 0, "PosLoginState");
    qmlRegisterType<PosTerminalHomeState>("Korvi.Terminal", 1, 0, "PosTerminalHomeState");
}

}  // namespace korvi
