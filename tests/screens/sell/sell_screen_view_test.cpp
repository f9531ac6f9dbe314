// The register screen in a real window: it loads in both directions without a QML warning, the
// key layer answers F1 with the legend, and the tab strip adds and closes tabs by clicks.
#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/providers/sell_tabs_provider.h"
#include "korvi_pos/screens/sell/sell_registration.h"
#include "korvi_pos/shell/dialog_service.h"
#include "korvi_pos/shell/router.h"
#include "korvi_pos/ui_kit/kit_registration.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/device/user_helper.h"
#include "korvi_shared/utils/navigator_key.h"
#include "tests/support/view_kit.h"

#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <gtest/gtest.h>

namespace korvi::test {
namespace {

// Fixture that runs each test once per language: the parameter sets the locale ViewKit is built
// with, while the NavigatorKey context answers "en" in both runs.
class SellScreenViewTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        installUiKit(kit.view().engine());
        registerSellTypes();
        NavigatorKey::Context context;
        context.localeCode = [] { return QStringLiteral("en"); };
        navigatorKey().attach(context);
        // The provider is initialised first, then given the stored user that createUser answers.
        // All of it comes before the test loads the page, since QML looks up the context
        // properties below while loading.
        provider.init(kit.database(), kit.settings(), &kit.locale());
        User u;
        u.name = QStringLiteral("Mona");
        u.username = QStringLiteral("mona");
        u.password = QStringLiteral("secret-1");
        u.roles = {QStringLiteral("sell"), QStringLiteral("sellEdit")};
        provider.setUser(kit.database().userHelper->createUser(u));
        kit.setContextProperty("appProvider", &provider);
        kit.setContextProperty("sellTabs", &tabs);
        kit.setContextProperty("router", &router);
        // A null property still defines the name. Without it, QML that reads alertCenter would
        // raise a ReferenceError, and the test ends by requiring no warnings.
        kit.setContextProperty("alertCenter", nullptr);
    }
    void TearDown() override { navigatorKey().detach(); }

    ViewKit kit{QString::fromLatin1(GetParam()), 1280, 800};
    AppProvider provider;
    SellTabsProvider tabs;
    // Asks the provider at each call, so a user set later in SetUp is seen; null while there is
    // none.
    Router router{[this]() -> const User* { return provider.user() ? &*provider.user() : nullptr; }};
};

TEST_P(SellScreenViewTest, OpensWithATabAndAnswersKeysAndClicks) {
    QQuickItem* page = kit.load(QUrl(QStringLiteral("qrc:/korvi_pos/screens/sell_layouts/SellScreen.qml")));
    ASSERT_TRUE(page);
    // The test adds no tab itself: the loaded screen must bring the first one.
    ASSERT_TRUE(ViewKit::waitFor([&] { return tabs.count() == 1; }));
    ASSERT_TRUE(kit.item(QStringLiteral("flatLayout")));
    EXPECT_FALSE(kit.item(QStringLiteral("tenderCash"))->isEnabled());
    EXPECT_FALSE(kit.item(QStringLiteral("resetButton"))->isEnabled());

    kit.key(Qt::Key_F1);
    EXPECT_TRUE(ViewKit::waitFor([&] {
        // Looked up afresh on every poll, because the legend may not exist until F1 has been
        // handled.
        QObject* legend = kit.object(QStringLiteral("hotkeyLegend"));
        return legend && legend->property("opened").toBool();
    }));
    kit.key(Qt::Key_Escape);
    EXPECT_TRUE(ViewKit::waitFor([&] { return !kit.object(QStringLiteral("hotkeyLegend"))->property("visible").toBool(); }));

    EXPECT_TRUE(kit.click(QStringLiteral("sellAddTab")));
    // Read straight after the click, without waiting: the new tab must be added and made active by
    // the time click returns.
    EXPECT_EQ(tabs.count(), 2);
    EXPECT_EQ(tabs.activeTabIndex(), 1);
    EXPECT_TRUE(kit.click(QStringLiteral("sellTab0")));
    EXPECT_EQ(tabs.activeTabIndex(), 0);
    // Closing the active first tab leaves the other one, so the strip does not run empty.
    EXPECT_TRUE(kit.click(QStringLiteral("sellTabClose0")));
    EXPECT_EQ(tabs.count(), 1);
    // Checked last so that warnings from loading and from every step above count.
    EXPECT_TRUE(kit.warnings().isEmpty()) << kit.warnings().join("\n").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, SellScreenViewTest, ::testing::Values("en", "ar"));

}  // namespace
}  // namespace korvi::test
