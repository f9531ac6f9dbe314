/*
 * Lets a view hand over the provider and router as plain QObjects, holds both weakly and emits
 * contextChanged on every set.
 */
#include "korvi_pos/screens/startup/startup_screen_state.h"

#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/shell/router.h"

namespace korvi {

QObject* StartupScreenState::provider() const { return _provider.data(); }

void StartupScreenState::setProvider(QObject* provider) {
    // An object of another type becomes null here.
    _provider = qobject_cast<AppProvider*>(provider);
    Q_EMIT contextChanged();
}

QObject* StartupScreenState::router() const { return _router.data(); }

void StartupScreenState::setRouter(QObject* router) {
    _router = qobject_cast<Router*>(router);
    Q_EMIT contextChanged();
}

}  // namespace korvi
