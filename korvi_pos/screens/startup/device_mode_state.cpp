/*
 * Offers the two device modes and carries out the choice. A pick is translated to a route, the
 * mode is stored, and then the router replaces the current screen. The _storeMode and _replaceWith
 * functions, when set, take the place of the provider and the router.
 */
#include "korvi_pos/screens/startup/device_mode_state.h"

#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/shell/router.h"

#include <QVariantMap>

namespace korvi {

DeviceModeState::DeviceModeState(QObject* parent) : StartupScreenState(parent) {}

QVariantList DeviceModeState::options() const {
    auto option = [](const char* mode, const char* title, const char* description, const char* icon, bool usual) {
        return QVariantMap{{QStringLiteral("mode"), QString::fromLatin1(mode)},
                           {QStringLiteral("route"), routeFor(QString::fromLatin1(mode))},
                           {QStringLiteral("titleKey"), QString::fromLatin1(title)},
                           {QStringLiteral("descriptionKey"), QString::fromLatin1(description)},
                           {QStringLiteral("icon"), QString::fromUtf8(icon)},
                           {QStringLiteral("usual"), usual}};
    };
    return {option("PRIMARY", "deviceModePrimaryTitle", "deviceModePrimaryDesc", "\U0001F5C4", true),
            option("POS", "deviceModePosTitle", "deviceModePosDesc", "\U0001F5B3", false)};
}

// An unknown mode gives an empty route, which pick() treats as a refusal, so nothing is stored or
// opened.
QString DeviceModeState::routeFor(const QString& mode) {
    if (mode == QLatin1String("PRIMARY")) return QStringLiteral("/reconnect");
    if (mode == QLatin1String("POS")) return QStringLiteral("/pos-discovery");
    return {};
}

void DeviceModeState::pick(const QString& mode) {
    const QString route = routeFor(mode);
    if (route.isEmpty() || !_shown) return;
    if (_storeMode) _storeMode(mode);
    else if (_provider) _provider->setDeviceMode(mode);
    // Tested again because storing the mode runs other code that may have taken this screen away;
    // navigating then would replace whichever screen came next.
    if (!_shown) return;
    if (_replaceWith) _replaceWith(route);
    else if (_router) _router->replace(route);
}

}  // namespace korvi
