#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/services/lan/primary_server_service.h"
#include "korvi_pos/shell/start_sequence.h"
#include "korvi_shared/alerts/alert_stack.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/device/device_helper.h"
#include "korvi_pos/services/lan/waiter_server.h"
#include "korvi_shared/utils/local_shared.h"
#include "tests/support/view_kit.h"

#include <QQuickView>
#include <gtest/gtest.h>

namespace korvi::test {
namespace {

class LanStartTest : public ::testing::Test {
protected:
    void TearDown() override { AlertStack::install(nullptr); }
    StartSequence* prepare(ViewKit& kit) {
        auto* start = new StartSequence(QStringList(), &kit.view());
        start->setSettings(&kit.settings());
        start->setLocaleController(&kit.locale());
        start->setDatabaseOpener([&kit](LocalShared&) -> DatabaseService* { return &kit.database(); });
        start->prepare();
        return start;
    }
    void seedDevice(ViewKit& kit, bool terminal) {
        Device d;
        d.uuid = QStringLiteral("dev");
        d.shopName = QStringLiteral("Shop");
        d.posTerminalMode = terminal;
        d.primaryHost = terminal ? std::optional<QString>(QStringLiteral("192.168.1.20")) : std::nullopt;
        kit.database().deviceHelper->createDevice(d);
        kit.database().initDevice();
    }
    PrimaryServerService& lan() { return PrimaryServerService::instance(); }
};

TEST_F(LanStartTest, APrimaryServesFromTheStartAndTheSwitchStartsAndStopsIt) {
    ViewKit kit;
    seedDevice(kit, false);
    StartSequence* start = prepare(kit);
    ASSERT_FALSE(start->failed());
    EXPECT_TRUE(lan().isRunning());
    AppProvider& provider = *start->appProvider();
    provider.setPosServerEnabled(false);
    EXPECT_FALSE(lan().isRunning());
    provider.setPosServerEnabled(true);
    EXPECT_TRUE(lan().isRunning());
    // The one waiter server is kept by the central state.
    EXPECT_EQ(&provider.waiterServer(), &provider.waiterServer());
    provider.setDeviceMode(QStringLiteral("POS"));
    provider.setPosServerEnabled(true);
    EXPECT_FALSE(lan().isRunning());
    EXPECT_EQ(kit.settings().getBool(QStringLiteral("posServerEnabled")), std::optional<bool>(true));
    delete start;
    EXPECT_FALSE(lan().isRunning());
}

TEST_F(LanStartTest, NoServerWhenSwitchedOffOrOnATerminal) {
    {
        ViewKit kit;
        seedDevice(kit, false);
        kit.settings().setBool(QStringLiteral("posServerEnabled"), false);
        std::unique_ptr<StartSequence> start(prepare(kit));
        EXPECT_FALSE(lan().isRunning());
    }
    {
        ViewKit kit;
        seedDevice(kit, true);
        std::unique_ptr<StartSequence> start(prepare(kit));
        EXPECT_TRUE(start->isTerminal());
        EXPECT_FALSE(lan().isRunning());
    }
}

}  // namespace
}  // namespace korvi::test
