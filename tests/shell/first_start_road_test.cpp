// A fresh installation's road, on the program's start sequence and root view against the local
// cloud: the splash opens the device choice, Enter makes a primary, the link code typed into the
// cloud's page opens the recovery, the recovery opens the login, the seeded administrator logs in
// and the new-sale card opens the register.
#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/shell/router.h"
#include "korvi_pos/shell/start_sequence.h"
#include "korvi_shared/alerts/alert_center.h"
#include "korvi_shared/alerts/alert_stack.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/device/device_seeding.h"
#include "korvi_shared/sync/socket_io_client.h"
#include "korvi_shared/sync/sync_service.h"
#include "korvi_shared/utils/local_shared.h"
#include "tests/support/view_kit.h"
#include "tests/sync/push_peer.h"

#include <QQuickItem>
#include <QQuickView>
#include <gtest/gtest.h>

namespace korvi::test {
namespace {

TEST(FirstStartRoad, AFreshInstallationLinksRecoversLogsInAndOpensTheRegister) {
    CloudPeer peer;
    ASSERT_TRUE(peer.isUp()) << "the local cloud did not start (node missing?)";
    ViewKit kit(QStringLiteral("en"));
    SyncService& sync = kit.database().syncService();
    // As the program opens its database with a cloud address: no device row, so /recover opens.
    sync.setCloudAddress(peer.url());
    kit.database().initDevice();

    auto* start = new StartSequence(QStringList{}, &kit.view());
    start->setSettings(&kit.settings());
    start->setLocaleController(&kit.locale());
    start->setDatabaseOpener([&kit](LocalShared&) -> DatabaseService* { return &kit.database(); });
    ASSERT_TRUE(start->prepare());
    ASSERT_TRUE(start->showRoot(&kit.view()));
    ASSERT_TRUE(kit.show());
    Router& router = *start->router();

    ASSERT_TRUE(ViewKit::waitFor([&] { return router.currentRoute() == QStringLiteral("/device-mode"); }, 10000));
    // The usual choice holds the keys once the page is shown.
    ASSERT_TRUE(ViewKit::waitFor([&] {
        QQuickItem* usual = kit.item(QStringLiteral("modeOption_PRIMARY"));
        return usual && usual->hasActiveFocus();
    }));
    kit.key(Qt::Key_Return);  // the usual choice: a primary
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.object(QStringLiteral("reconnectState")) != nullptr; }));
    const QString code = kit.object(QStringLiteral("reconnectState"))->property("code").toString();
    ASSERT_TRUE(ViewKit::waitFor([&] { return sync.recoverySocket() && sync.recoverySocket()->connected(); }));

    int status = 0;
    const QString page = postLinkForm(peer.url(), {{"code", code}, {"shopName", "Rose Shop"}, {"taxNo", "300000000000003"}}, &status);
    ASSERT_EQ(status, 200) << page.toStdString();
    ASSERT_TRUE(ViewKit::waitFor([&] { return router.currentRoute() == QStringLiteral("/recovery"); }, 10000));
    ASSERT_TRUE(ViewKit::waitFor([&] { return router.currentRoute() == QStringLiteral("/login"); }, 30000));
    EXPECT_EQ(sync.recoveryDepth, 0);

    ASSERT_TRUE(ViewKit::waitFor([&] {
        QQuickItem* field = kit.item(QStringLiteral("loginPassword"));
        return field && field->isVisible() && field->hasActiveFocus();
    }));
    kit.type(EnhancedSalesExtension::initialAdminPassword());
    kit.key(Qt::Key_Return);
    ASSERT_TRUE(ViewKit::waitFor([&] { return router.currentRoute() == QStringLiteral("/home"); }));
    ASSERT_TRUE(start->appProvider()->user());
    EXPECT_EQ(start->appProvider()->user()->username, "admin");

    ASSERT_TRUE(ViewKit::waitFor([&] {
        QQuickItem* card = kit.item(QStringLiteral("newSaleCard"));
        return card && card->hasActiveFocus();
    }));
    kit.key(Qt::Key_Return);
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("sellScreen")) != nullptr; }, 10000));
    EXPECT_EQ(router.currentRoute(), QStringLiteral("/sell"));

    sync.stopAutoSync();
    sync.closeSockets();
    start->alertCenter()->stop();
    AlertStack::install(nullptr);
}

}  // namespace
}  // namespace korvi::test
