#pragma once
// The finance views' window world: a device with the default chart, the central state, the
// router and the title bar, and a logged-in accountant.
#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/finance/finance_registration.h"
#include "korvi_pos/shell/route_table.h"
#include "korvi_pos/shell/router.h"
#include "korvi_pos/ui_kit/kit_registration.h"
#include "korvi_pos/ui_kit/message_bar.h"
#include "korvi_pos/ui_kit/title_bar_session.h"
#include "korvi_shared/l10n/locale_controller.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/device/device_helper.h"
#include "korvi_shared/device/user_helper.h"
#include "korvi_shared/ledger/chart_of_accounts.h"
#include "tests/home/home_fixture.h"
#include "tests/support/view_kit.h"

#include <QQuickView>

namespace korvi::test {

// A device with the default chart and the central state in `kit`, nobody logged in.
inline void prepareFinanceWindow(ViewKit& kit, AppProvider& provider, Router& router, const RouteTable& routes, MessageBarModel& bar) {
    installUiKit(kit.view().engine());
    registerFinanceTypes();
    DatabaseService& db = kit.database();
    Device device;
    device.uuid = QStringLiteral("dev");
    device.shopName = QStringLiteral("Shop");
    device.currentJournalEntry = QStringLiteral("000000000");
    db.deviceHelper->createDevice(device);
    db.initDevice();
    db.database().transaction([&] {
        for (const auto& seed : kDefaultChartOfAccounts) db.database().insertRow("accounts", accountFromSeed(seed).toMap());
    });
    db.applicationStarted();
    provider.init(db, kit.settings(), &kit.locale());
    router.setTable(&routes);
    TitleBarSession::instance().attach(&provider, &router);
    kit.setContextProperty("appProvider", &provider);
    kit.setContextProperty("router", &router);
    kit.setContextProperty("messageBar", &bar);
}

// The same with a logged-in accountant.
inline void prepareWorld(ViewKit& kit, AppProvider& provider, Router& router, const RouteTable& routes, MessageBarModel& bar) {
    prepareFinanceWindow(kit, provider, router, routes, bar);
    User u;
    u.name = QStringLiteral("Mona");
    u.username = QStringLiteral("mona");
    u.password = QStringLiteral("secret-1");
    u.roles = {QStringLiteral("bonds"), QStringLiteral("receipt"), QStringLiteral("suppliers")};
    provider.setUser(kit.database().userHelper->createUser(u));
}

}  // namespace korvi::test
