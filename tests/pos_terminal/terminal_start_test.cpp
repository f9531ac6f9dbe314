// A linked terminal's start: the root view opens where the boot left the terminal.
#include "korvi_pos/pos_terminal/terminal_sell_gateway.h"
#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/shell/router.h"
#include "korvi_pos/shell/start_sequence.h"
#include "korvi_shared/alerts/alert_center.h"
#include "korvi_shared/alerts/alert_stack.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/database/database_service_lock.h"
#include "korvi_shared/device/device_helper.h"
#include "korvi_shared/utils/local_shared.h"
#include "tests/support/view_kit.h"

#include <QQuickItem>
#include <QQuickView>
#include <gtest/gtest.h>

namespace korvi::test {
namespace {

// Checks the choice of a terminal's first screen twice: as a plain mapping from boot outcome to
// route, without a window, and then through a full start whose primary does not answer. In the
// full start the device row and the device mode are stored before prepare(), and the boot is
// awaited before showRoot() opens the page its outcome calls for.
TEST(TerminalStart, TheBootOutcomeChoosesTheFirstScreen) {
    EXPECT_EQ(StartSequence::terminalRoute(PosTerminalBootOutcome::stranded), QStringLiteral("/pos-discovery"));
    EXPECT_EQ(StartSequence::terminalRoute(PosTerminalBootOutcome::reachable), QStringLiteral("/pos-login"));
    EXPECT_EQ(StartSequence::terminalRoute(PosTerminalBootOutcome::recovered), QStringLiteral("/pos-login"));
}

TEST(TerminalStart, AStrandedTerminalOpensOnTheDiscoveryOfItsPrimary) {
    ViewKit kit;
    Device d;
    d.uuid = QStringLiteral("term-1");
    d.posTerminalMode = true;
    d.primaryHost = QStringLiteral("127.0.0.9");  // nothing answers there; no id stored, so no scan
    kit.database().deviceHelper->createDevice(d);
    kit.database().initDevice();
    kit.settings().setString(QStringLiteral("deviceMode"), QStringLiteral("POS"));
    // Parented to the view, so it is deleted with the kit at the end of the test.
    auto* start = new StartSequence({}, &kit.view());
    start->setSettings(&kit.settings());
    start->setLocaleController(&kit.locale());
    start->setDatabaseOpener([&kit](LocalShared&) -> DatabaseService* { return &kit.database(); });
    ASSERT_TRUE(start->prepare());
    ASSERT_TRUE(start->isTerminal());
    // A pointer cast gives null for any other gateway, so a wrong choice fails this check instead
    // of throwing.
    EXPECT_NE(dynamic_cast<TerminalSellGateway*>(&start->appProvider()->sellGateway()), nullptr);
    EXPECT_EQ(toString(awaitBlocking(start->bootTerminal())), QStringLiteral("PosTerminalBootOutcome.stranded"));
    ASSERT_TRUE(start->showRoot(&kit.view()));
    ASSERT_TRUE(kit.show());
    EXPECT_EQ(kit.view().title(), QStringLiteral("Korvi POS Terminal"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return start->router()->currentRoute() == QStringLiteral("/pos-discovery"); }));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("posDiscoveryScreen")) != nullptr; }));
    // Done while the kit still lives: its end deletes `start`, and no later test may find this
    // one's alert stack installed.
    start->alertCenter()->stop();
    AlertStack::install(nullptr);
}

}  // namespace
}  // namespace korvi::test
