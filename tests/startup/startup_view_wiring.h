#pragma once
// What a start-up screen finds in the root view: the kit's types, the central state and the router.
#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/startup/splash_state.h"
#include "korvi_pos/screens/startup/startup_screens.h"
#include "korvi_pos/shell/router.h"
#include "korvi_pos/ui_kit/kit_registration.h"
#include "korvi_pos/ui_kit/title_bar_session.h"
#include "korvi_shared/l10n/locale_controller.h"
#include "tests/support/view_kit.h"

#include <QQuickView>

namespace korvi::test {

inline void wireStartupView(ViewKit& kit, AppProvider& provider, Router& router) {
    installUiKit(kit.view().engine());
    installStartupScreens();
    provider.init(kit.database(), kit.settings(), &kit.locale());
    TitleBarSession::instance().attach(&provider, &router);
    kit.setContextProperty(QStringLiteral("appProvider"), &provider);
    kit.setContextProperty(QStringLiteral("router"), &router);
}

// Runs the program's splash over `env` with every wait passed at once.
inline void runSplashAtOnce(SplashState& splash, SplashEnvironment env) {
    struct Instant : StartupClock {
        void after(int, QObject*, std::function<void()> fn) override { fn(); }
    };
    splash.setEnvironment(std::move(env));
    splash.setClock(std::make_shared<Instant>());
    splash.start();
}

}  // namespace korvi::test
