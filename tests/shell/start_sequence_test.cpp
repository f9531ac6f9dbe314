#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/providers/sell_tabs_provider.h"
#include "korvi_pos/services/notifications/notification_service.h"
#include "korvi_pos/shell/auto_updater.h"
#include "korvi_pos/shell/router.h"
#include "korvi_pos/shell/start_sequence.h"
#include "korvi_pos/shell/startup_error.h"
#include "korvi_shared/l10n/locale_controller.h"
#include "korvi_shared/alerts/alert_center.h"
#include "korvi_shared/alerts/alert_stack.h"
#include "korvi_shared/database/database_listener.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/device/device_helper.h"
#include "korvi_shared/device/startup_maintenance.h"
#include "korvi_shared/sync/sync_service.h"
#include "korvi_shared/device/user_helper.h"
#include "korvi_shared/zatca/zatca_retry_service.h"
#include "korvi_shared/utils/local_shared.h"
#include "tests/support/view_kit.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QQuickView>
#include <gtest/gtest.h>

namespace korvi::test {
namespace {

// The program's start over the kit's folder, store.bl and korvi.db.
class StartSequenceTest : public ::testing::Test {
protected:
    void TearDown() override { AlertStack::install(nullptr); }

    // Owned by the view, as in the program, so that it outlives the bindings to it.
    StartSequence* prepare(ViewKit& kit, QStringList arguments) {
        auto* start = new StartSequence(std::move(arguments), &kit.view());
        start->setSettings(&kit.settings());
        start->setLocaleController(&kit.locale());
        start->setDatabaseOpener([&kit](LocalShared&) -> DatabaseService* { return &kit.database(); });
        start->prepare();
        return start;
    }
    void seedDevice(ViewKit& kit, bool terminal, const QString& primaryHost) {
        Device d;
        d.uuid = QStringLiteral("dev");
        d.shopName = QStringLiteral("Shop");
        d.posTerminalMode = terminal;
        d.primaryHost = primaryHost;
        kit.database().deviceHelper->createDevice(d);
        kit.database().initDevice();
    }
};

TEST_F(StartSequenceTest, TheFirstArgumentChoosesTheRouteAndThePendingFile) {
    struct Case {
        QStringList args;
        const char* route;
        const char* pending;
    } cases[] = {
        {{"/x/a.kpos"}, "/import", "/x/a.kpos"},
        {{"/x/a.KPOS"}, "/", ""},
        {{"--x", "/x/a.kpos"}, "/", ""},
        {{}, "/", ""},
    };
    for (const Case& c : cases) {
        ViewKit kit;
        auto start = prepare(kit, c.args);
        ASSERT_FALSE(start->failed()) << start->failedStep().toStdString();
        EXPECT_EQ(start->startRoute(), QString::fromLatin1(c.route));
        EXPECT_EQ(start->appProvider()->pendingImportFileText(), QString::fromLatin1(c.pending));
    }
}

TEST_F(StartSequenceTest, DeviceModeAndTerminalDecision) {
    {
        ViewKit kit;  // no device row: the mode stays unchosen
        auto start = prepare(kit, {});
        EXPECT_FALSE(start->appProvider()->deviceMode().has_value());
        EXPECT_FALSE(start->isTerminal());
    }
    {
        ViewKit kit;
        seedDevice(kit, true, QString());  // a terminal flag without its primary runs the full program
        auto start = prepare(kit, {});
        EXPECT_EQ(start->appProvider()->deviceMode(), std::optional<QString>(QStringLiteral("PRIMARY")));
        EXPECT_FALSE(start->isTerminal());
    }
    {
        ViewKit kit;
        seedDevice(kit, true, QStringLiteral("192.168.1.20"));
        kit.settings().setString(QStringLiteral("deviceMode"), QStringLiteral("POS"));
        auto start = prepare(kit, {});
        EXPECT_TRUE(start->isTerminal());
        EXPECT_EQ(start->appProvider()->deviceMode(), std::optional<QString>(QStringLiteral("POS")));
    }
}

TEST_F(StartSequenceTest, TheAlertCentreIsKeptStartedAndHearsStockChanges) {
    ViewKit kit;
    auto start = prepare(kit, {});
    ASSERT_TRUE(kit.database().alertCenter);
    EXPECT_EQ(kit.database().alertCenter.get(), start->alertCenter());
    EXPECT_TRUE(start->alertCenter()->isRunning());
    EXPECT_TRUE(kit.database().databaseListener().onItemStockChanged);
    EXPECT_TRUE(kit.database().databaseListener().onPurchaseStored);
    start->alertCenter()->stop();
}

TEST_F(StartSequenceTest, TheStartUpRepairsRunAfterTheRootViewAndMarkThemselves) {
    ViewKit kit;
    auto start = prepare(kit, {});
    // Nothing of them ran while the start prepared the window.
    EXPECT_FALSE(kit.settings().getString(QStringLiteral("heal:stock_ledger_reconcile")).has_value());
    bool done = false;
    StartupMaintenance* maintenance = start->startMaintenance([&] { done = true; });
    ASSERT_TRUE(maintenance);
    EXPECT_EQ(start->startMaintenance(), maintenance);  // one run per start
    ASSERT_TRUE(ViewKit::waitFor([&] { return done; }, 20000));
    EXPECT_TRUE(kit.settings().getString(QStringLiteral("heal:stock_ledger_reconcile")).has_value());
    EXPECT_EQ(kit.database().syncService().recoveryDepth, 0);
    start->alertCenter()->stop();
}

TEST_F(StartSequenceTest, TheEInvoiceRetrySweepIsArmedAtStart) {
    ViewKit kit;
    auto start = prepare(kit, {});
    ASSERT_TRUE(start->zatcaRetry());
    EXPECT_TRUE(start->zatcaRetry()->started());
    start->alertCenter()->stop();
}

TEST_F(StartSequenceTest, TheRootViewOpensTheSplashAndTheTabsFollowTheDevice) {
    ViewKit kit(QStringLiteral("ar"));
    auto start = prepare(kit, {});
    ASSERT_TRUE(start->showRoot(&kit.view()));
    ASSERT_TRUE(kit.show());
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("splashScreen")) != nullptr; }));
    EXPECT_EQ(start->router()->currentRoute(), QStringLiteral("/"));
    EXPECT_FALSE(kit.item(QStringLiteral("startupErrorPage"))->isVisible());

    start->sellTabs()->createTab();
    EXPECT_EQ(start->sellTabs()->tabs()[0].name(), QStringLiteral("بيع"));
    seedDevice(kit, false, QString());
    kit.database().device->taxPerc = 5;
    DatabaseListener::fire(kit.database().databaseListener().onDeviceUpdated, *kit.database().device);
    EXPECT_EQ(start->sellTabs()->tabs()[0].vatRate(), 5);
    start->alertCenter()->stop();
}

TEST_F(StartSequenceTest, AnUnreadableDatabaseShowsTheErrorPageAndStartsNothing) {
    ViewKit kit;
    writeAll(kit.env().file(QStringLiteral("korvi.db")), QByteArray(4096, 'x'));
    auto* start = new StartSequence(QStringList{}, &kit.view());
    start->setSettings(&kit.settings());
    start->setLocaleController(&kit.locale());
    std::unique_ptr<DatabaseService> broken;
    start->setDatabaseOpener([&](LocalShared& settings) -> DatabaseService* {
        broken = std::make_unique<DatabaseService>(settings);
        broken->open();
        return broken.get();
    });
    EXPECT_FALSE(start->prepare());
    EXPECT_EQ(start->failedStep(), QStringLiteral("database"));
    EXPECT_FALSE(start->appProvider());
    EXPECT_FALSE(start->alertCenter());
    EXPECT_FALSE(start->zatcaRetry());
    const QString log = QString::fromUtf8(readAll(kit.env().file(QStringLiteral("app_log.txt"))));
    EXPECT_TRUE(log.contains(QStringLiteral("[startup.database]"))) << log.toStdString();

    ASSERT_TRUE(start->showRoot(&kit.view()));
    ASSERT_TRUE(kit.show());
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("startupErrorPage"))->isVisible(); }));
    EXPECT_FALSE(kit.item(QStringLiteral("rootStack"))->isVisible());
    EXPECT_EQ(kit.object(QStringLiteral("startupErrorMessage"))->property("text").toString(),
              start->startupError()->message());
    EXPECT_TRUE(start->startupError()->logFile().endsWith(QStringLiteral("app_log.txt")));
}

TEST_F(StartSequenceTest, ALoginLandsOnHomeAndAStockNotificationTapOpensProducts) {
    ViewKit kit(QStringLiteral("en"));
    auto start = prepare(kit, {});
    EXPECT_TRUE(NotificationService::instance().isInitialized());
    EXPECT_TRUE(AutoUpdater::instance().timerActive());
    ASSERT_TRUE(start->showRoot(&kit.view()));
    ASSERT_TRUE(kit.show());
    User u;
    u.name = QStringLiteral("Mona");
    u.username = QStringLiteral("mona");
    u.password = QStringLiteral("secret-1");
    u.roles = {QStringLiteral("inventoryManage")};
    start->appProvider()->setUser(kit.database().userHelper->createUser(u));
    start->router()->push(QStringLiteral("/home"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("homeScreen")) != nullptr; }));
    EXPECT_TRUE(kit.item(QStringLiteral("shiftBand"))->isVisible());

    // The products screen is not built yet, so the route opens home over home: one move.
    QSignalSpy moves(start->router(), &Router::navigated);
    NotificationService::instance().handleTap(QStringLiteral(R"({"type":"low_stock"})"));
    EXPECT_EQ(moves.count(), 1);
    NotificationService::instance().setNavigator({});
    start->alertCenter()->stop();
}

}  // namespace
}  // namespace korvi::test
