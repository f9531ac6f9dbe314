// The home's rules without a window: module table and titles, roles and visibility of tiles and
// shortcuts (the same keys the route table checks), and the shift band's texts.
#include "korvi_pos/screens/home/shift_band_logic.h"
#include "korvi_shared/l10n/lookup_s.h"
#include "korvi_shared/device/permissions.h"
#include "korvi_shared/alerts/alert_center.h"
#include "korvi_shared/sales/sales_helper.h"
#include "korvi_shared/sync/sync_service.h"
#include "tests/home/home_fixture.h"
#include "tests/sync/cloud_peer.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace korvi::test {
namespace {

// Checks the home in three layers: the module table with its titles, the shift band's texts at
// fixed instants, and HomeState working over a fresh database, provider and router. The state
// tests log a user in, which also opens a shift, then call the home's actions and compare its
// properties with the router's current route. Several keep one HomeState while the user, options
// or clock change, so they also prove that it follows its sources. The last one lets a scripted
// cloud refuse the device. The function below reduces modules to their ids, so that a whole order
// can be compared at once.
QStringList ids(const std::vector<ModuleDefinition>& modules) {
    QStringList out;
    for (const ModuleDefinition& m : modules) out << m.id;
    return out;
}

TEST(ModuleTableTest, TheFullDeckReadsCategoryByCategory) {
    // A new module changes this count, the list below and the count of 18 tiles that a user with
    // every role is expected to see.
    EXPECT_EQ(moduleTable().size(), 18u);
    EXPECT_EQ(ids(deckOrder(moduleTable())),
              (QStringList{"sales", "purchases", "bonds", "users", "customers", "suppliers", "products", "categories",
                           "restaurantTables", "units", "services", "adds", "stocktake", "finance", "fixedAssets",
                           "financeReports", "reports", "settings"}));
    const S en = lookupS(u"en");
    // "users" gets a composed title, while "sales" keeps its plain word; a key with no title comes
    // back unchanged.
    EXPECT_EQ(resolveTitle(en, "users"), "Manage Users");
    EXPECT_EQ(resolveTitle(en, "sales"), en.sales());
    EXPECT_EQ(resolveTitle(en, "restaurantTables"), "Manage Restaurant tables");
    EXPECT_EQ(resolveTitle(en, "somethingElse"), "somethingElse");
    // Composed per language, not "manage" glued before the noun.
    EXPECT_EQ(resolveTitle(lookupS(u"ar"), "users"), QStringLiteral("إدارة المستخدمين"));
    EXPECT_EQ(resolveTitle(lookupS(u"ar"), "customers"), QStringLiteral("إدارة العملاء"));
    EXPECT_EQ(resolveTitle(lookupS(u"tr"), "users"), QStringLiteral("Kullanıcı yönetimi"));
    EXPECT_EQ(categoryInkColor(ModuleCategory::inventory), QColor("#8A4E05"));
    EXPECT_EQ(categoryInkColor(ModuleCategory::management), QColor("#6E3D7C"));
    // The units, services, finance and fixed-assets tiles are gated by "suppliers".
    for (const char* id : {"units", "services", "finance", "fixedAssets"}) EXPECT_EQ(findModule(id)->permission, "suppliers") << id;
}

TEST(ShiftBandLogicTest, ElapsedTextsAndTheLeftOpenWarning) {
    const struct {
        qint64 minutes;
        const char* text;
    } cases[] = {{0, "0m"}, {45, "45m"}, {59, "59m"}, {60, "1h 0m"}, {185, "3h 5m"}, {23 * 60 + 59, "23h 59m"}, {24 * 60, "1d 0h"}, {26 * 60 + 5, "1d 2h"}};
    // The extra 59 seconds show that a started minute is cut off, not rounded up: 45 * 60 + 59 =
    // 2759 seconds still read "45m". From one day on the minutes are dropped, so 26 hours 5
    // minutes read "1d 2h".
    for (const auto& c : cases) EXPECT_EQ(ShiftBandLogic::elapsedText(c.minutes * 60 + 59), c.text) << c.minutes;

    Session shift;
    shift.started = DateTime::fromCivil(2026, 3, 1, 8, 5, 30);
    EXPECT_EQ(ShiftBandLogic::startClock(shift.started), "08:05");
    // Gives the instant that many minutes after the start. The cast to 64 bits comes before the
    // multiplication because a 32-bit int would overflow from 36 minutes on (36 * 60,000,000 =
    // 2,160,000,000).
    const auto at = [&](int minutes) { return shift.started.addMicros(qint64(minutes) * 60'000'000); };
    // The limit is 16 hours and belongs to the warning: one minute less is still fine.
    EXPECT_FALSE(ShiftBandLogic::isLeftOpen(shift, at(15 * 60 + 59)));
    EXPECT_TRUE(ShiftBandLogic::isLeftOpen(shift, at(16 * 60)));
    EXPECT_EQ(ShiftBandLogic::elapsedSeconds(shift, at(90)), 5400);
    shift.finished = at(60);
    EXPECT_FALSE(ShiftBandLogic::isOpen(shift));
    // A finished shift has no elapsed time at all, not the 60 minutes it lasted, and it never
    // counts as left open.
    EXPECT_EQ(ShiftBandLogic::elapsedSeconds(shift, at(90)), 0);
    EXPECT_FALSE(ShiftBandLogic::isLeftOpen(shift, at(20 * 60)));
}

class HomeStateTest : public HomeFixture {
protected:
    // Reads the modules afresh at each call, so changes of user or options are seen. A tile that
    // is not listed gives an empty map, whose "enabled" reads as false, the same as for a disabled
    // tile.
    QVariantMap tile(HomeState& home, const QString& id) {
        for (const QVariant& v : home.modules())
            if (v.toMap().value("id").toString() == id) return v.toMap();
        return {};
    }
};

TEST_F(HomeStateTest, WithoutRolesEveryTileAndShortcutIsDisabledAndNoCloseButton) {
    logIn({});
    HomeState home(&provider, &router, nullptr);
    home.setLanguage("en");
    // A user without roles still gets a shift at login, so the missing close button below comes
    // from the role and not from a missing shift.
    ASSERT_TRUE(home.shiftOpen());
    for (const QVariant& v : home.modules()) EXPECT_FALSE(v.toMap().value("enabled").toBool()) << v.toMap().value("id").toString().toStdString();
    EXPECT_FALSE(home.canSell());
    EXPECT_FALSE(home.canBuy());
    EXPECT_FALSE(home.canVoucher());
    EXPECT_FALSE(home.canCloseShift());
    EXPECT_FALSE(home.openModule("sales"));
    EXPECT_FALSE(home.newSale());
    // The refused calls must not have moved the router.
    EXPECT_EQ(router.currentRoute(), "/");
}

TEST_F(HomeStateTest, ShortcutsNeedTheirOwnRoles) {
    logIn({"sales", "receipt"});
    HomeState home(&provider, &router, nullptr);
    EXPECT_FALSE(home.canSell());  // "sales" opens the sales list, not the register
    EXPECT_TRUE(tile(home, "sales").value("enabled").toBool());
    EXPECT_TRUE(home.canVoucher());
    EXPECT_TRUE(home.newVoucher());
    EXPECT_EQ(router.currentRoute(), "/bond");

    // The same HomeState goes on with a second user. Either voucher role is enough by itself: the
    // first user had "receipt", this one has "catch_receipt".
    provider.setUser(std::nullopt);
    logIn({"catch_receipt", "sell"}, "Omar");
    EXPECT_TRUE(home.canVoucher());
    EXPECT_TRUE(home.newSale());
    EXPECT_EQ(router.currentRoute(), "/sell");
}

TEST_F(HomeStateTest, EveryEnabledTileOpensItsRouteAndTheRouteTableAgrees) {
    // The primary mode and the order numbers are both needed for the restaurant tables; without
    // them one of the 18 tiles would be missing.
    provider.setDeviceMode("PRIMARY");
    provider.setInvoiceOptions([] { InvoiceOptionsDetails o; o.orderNoEnabled = true; return o; }());
    logIn(canonicalRoleNames());
    HomeState home(&provider, &router, nullptr);
    ASSERT_EQ(home.modules().size(), 18);
    for (const ModuleDefinition& m : moduleTable()) {
        EXPECT_TRUE(home.openModule(m.id)) << m.id.toStdString();
        EXPECT_EQ(router.currentRoute(), m.route) << m.id.toStdString();
    }
    // A user who sees a tile disabled cannot reach its route by name either; the settings hub is
    // the exception: open to every user, it shows only the tabs the user's roles allow.
    provider.setUser(std::nullopt);
    const User clerk = logIn({"sell", "suppliers"}, "Clerk");
    for (const ModuleDefinition& m : moduleTable()) {
        if (m.route == QLatin1String("/settings")) continue;
        const bool enabled = tile(home, m.id).value("enabled").toBool();
        const RouteEntry* entry = routes.find(m.route);
        ASSERT_TRUE(entry) << m.route.toStdString();
        // Compares two separate checks, the tile's and the route table's, module by module, so a
        // permission changed in only one of them shows up here.
        EXPECT_EQ(routes.mayOpen(*entry, &clerk), enabled) << m.id.toStdString();
    }
    EXPECT_TRUE(tile(home, "units").value("enabled").toBool());
    EXPECT_FALSE(tile(home, "products").value("enabled").toBool());
}

TEST_F(HomeStateTest, RestaurantTablesShowOnlyOnAServingPrimaryWithOrderNumbers) {
    logIn(canonicalRoleNames());
    HomeState home(&provider, &router, nullptr);
    // Collects the inventory tiles in the order shown. It asks the home again at each call, so it
    // can be used after every change of a setting.
    const auto inventory = [&] {
        QStringList out;
        for (const QVariant& v : home.modules())
            if (v.toMap().value("category") == "inventory") out << v.toMap().value("id").toString();
        return out;
    };
    InvoiceOptionsDetails options;
    options.orderNoEnabled = true;
    provider.setInvoiceOptions(options);
    EXPECT_FALSE(inventory().contains("restaurantTables"));  // not a primary
    provider.setDeviceMode("PRIMARY");
    EXPECT_EQ(inventory(), (QStringList{"products", "categories", "restaurantTables", "units", "services", "adds", "stocktake"}));
    // The list above was complete before this key was ever set, so a missing value counts as
    // enabled.
    shared->setBool("posServerEnabled", false);
    EXPECT_EQ(inventory(), (QStringList{"products", "categories", "units", "services", "adds", "stocktake"}));
    shared->setBool("posServerEnabled", true);
    options.orderNoEnabled = false;
    provider.setInvoiceOptions(options);
    EXPECT_EQ(inventory().size(), 6);
    // Hiding the tile also closes the way in by id, even for a user who holds every role.
    EXPECT_FALSE(home.openModule("restaurantTables"));
}

TEST_F(HomeStateTest, ShiftBandFollowsTheCurrentShiftAndItsClock) {
    HomeState home(&provider, &router, nullptr);
    EXPECT_FALSE(home.shiftOpen());  // the login has not stored a shift yet
    QSignalSpy shiftChanged(&home, &HomeState::shiftChanged);
    logIn({"closeSession"});
    // Only asks that the signal came; how often it is sent during a login is left open.
    EXPECT_GT(shiftChanged.count(), 0);
    ASSERT_TRUE(home.shiftOpen());
    EXPECT_EQ(home.shiftUserName(), "Mona");
    EXPECT_TRUE(home.canCloseShift());
    const DateTime started = service->session->started;
    // Sets the home's clock to 16 hours after the start, so the test neither waits nor depends on
    // the real time. That is exactly the limit at which a shift counts as left open.
    home.setClock([started] { return started.addMicros(16LL * 3600 * 1'000'000); });
    EXPECT_EQ(home.shiftElapsed(), "16h 0m");
    EXPECT_TRUE(home.shiftLeftOpen());
    EXPECT_EQ(home.shiftStart(), ShiftBandLogic::startClock(started));
}

TEST_F(HomeStateTest, LogoutKeepsTheShiftAndLanguageChoiceChangesOnlyOnADifferentCode) {
    logIn({"sell"});
    // Copied before the logout, so that the shift's row can still be looked up afterwards.
    const QString shiftId = *service->session->id;
    // Moves away from "/" first; otherwise the route check after the logout would pass without any
    // navigation.
    router.push("/home");
    HomeState home(&provider, &router, nullptr);
    EXPECT_EQ(home.localeCode(), "ar");
    home.chooseLanguage("ar");
    // Arabic was already in use, so choosing it again must not write the preference.
    EXPECT_FALSE(shared->getString("locale").has_value());
    home.chooseLanguage("en");
    EXPECT_EQ(home.localeCode(), "en");
    home.logout();
    EXPECT_FALSE(service->user.has_value());
    EXPECT_EQ(router.currentRoute(), "/");
    // The row must still be there with no finish time: logging out leaves the shift open.
    EXPECT_TRUE(db().queryOne("SELECT 1 FROM sessions WHERE id = ? AND finished IS NULL", Json::array({shiftId.toStdString()})).has_value());
}


// The cloud refuses this installation as replaced: the home says so, with what never reached the
// cloud, as soon as the refusal comes.
TEST_F(HomeStateTest, AReplacedInstallationSaysSoWithWhatItHolds) {
    CloudPeer peer;
    ASSERT_TRUE(peer.isUp());
    logIn({"sell"});
    // Must exist before the home is built, which is given a plain pointer to it.
    service->alertCenter = std::make_shared<AlertCenter>(*service);
    HomeState home(&provider, &router, service->alertCenter.get());
    EXPECT_EQ(home.replacedTitle(), QString());
    // Both sales are stored before the service gets the peer's address; they are the "2 sales"
    // that the message later names as not sent.
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(awaitBlocking(service->salesHelper->createSale(cashSale({line("i2", "i2-u", 1, 10)}, 10))));
    peer.script({{"method", "POST"}, {"path", "/sync/sales"}, {"status", 409}, {"body", {{"success", false}, {"code", "DEVICE_REPLACED"}}}});
    service->syncService().setCloudAddress(peer.url());
    // Attached before the sync starts, so the signal sent on the refusal is not missed.
    QSignalSpy fence(&home, &HomeState::fenceChanged);
    awaitBlocking(service->syncService().syncAllTables());
    EXPECT_GE(fence.count(), 1);
    EXPECT_EQ(home.replacedTitle(), QStringLiteral("This device was moved to another installation"));
    EXPECT_TRUE(home.replacedMessage().contains(QStringLiteral("2 sales, 0 purchases"))) << home.replacedMessage().toStdString();
    // One refusal, then nothing more is asked of the cloud.
    const int asked = int(peer.requests().size());
    awaitBlocking(service->syncService().syncAllTables());
    EXPECT_EQ(int(peer.requests().size()), asked);
    // The peer ends with this test body, before the fixture and its service do, so the service
    // must no longer point to its address.
    service->syncService().setCloudAddress(std::nullopt);
}

}  // namespace
}  // namespace korvi::test
