/*
 * Registers the state classes as creatable QML types and CeremonyFrame as a singleton, all in one
 * module; it has to run before QML importing that module is loaded.
 */
#include "korvi_pos/screens/startup/startup_screens.h"

#include "korvi_pos/screens/startup/ceremony_frame.h"
#include "korvi_pos/screens/startup/device_mode_state.h"
#include "korvi_pos/screens/startup/device_recovery_state.h"
#include "korvi_pos/screens/startup/login_state.h"
#include "korvi_pos/screens/startup/pos_discovery_state.h"
#include "korvi_pos/screens/startup/reconnect_state.h"
#include "korvi_pos/screens/startup/splash_state.h"

#include <QQmlEngine>

namespace korvi {

void installStartupScreens() {
    // The flag makes repeated calls return without registering the types twice.
    static bool registered = false;
    if (registered) return;
    registered = true;
    qmlRegisterType<SplashState>("Korvi.Startup", 1, 0, "SplashState");
    qmlRegisterType<DeviceModeState>("Korvi.Startup", 1, 0, "DeviceModeState");
    qmlRegisterType<LoginState>("Korvi.Startup", 1, 0, "LoginState");
    qmlRegisterType<ReconnectState>("Korvi.Startup", 1, 0, "ReconnectState");
    qmlRegisterType<DeviceRecoveryState>("Korvi.Startup", 1, 0, "DeviceRecoveryState");
    qmlRegisterType<PosDiscoveryState>("Korvi.Startup", 1, 0, "PosDiscoveryState");
    // The callback runs once per engine, on first use, and the engine takes ownership of the
    // object it returns.
    qmlRegisterSingletonType<CeremonyFrame>("Korvi.Startup", 1, 0, "CeremonyFrame",
                                            [](QQmlEngine*, QJSEngine*) -> QObject* { return new CeremonyFrame(); });
}

}  // namespace korvi
