// The hub's tab rule on the whole table, the selection kept while the number of tabs holds, and
// the two built-in pages: quick amounts (administrator only to add, anyone to delete) and the
// register layout.
#include "korvi_pos/screens/settings/settings_hub_state.h"
#include "korvi_pos/screens/settings/settings_tabs.h"
#include "korvi_shared/utils/local_shared.h"
#include "tests/settings_screens/settings_fixture.h"

#include <gtest/gtest.h>

namespace korvi::test {
namespace {

// Checks the tab rule on its own and then inside the running hub. The SettingsTabRule tests call
// the free functions and TabSelection directly, with users that are never stored. The
// SettingsHubTest tests attach a SettingsHubState to the fixture's provider, sign a user in, act
// through the hub or the provider, and read the result back from the hub, the provider and the
// shared settings.
QStringList keys(const std::vector<SettingsTab>& tabs) {
    QStringList out;
    for (const SettingsTab& t : tabs) out << t.key;
    return out;
}

User withRoles(QStringList roles) {
    User u;
    u.roles = std::move(roles);
    return u;
}

// Being an administrator takes the full set of roles: leaving one out loses it, and repeating one
// role seventeen times does not earn it, so a check that only counted entries would fail here.
TEST(SettingsTabRule, VisibleTabsFollowTheRolesOnTheWholeTable) {
    const QStringList all = canonicalRoleNames();
    QStringList sixteen = all;
    sixteen.removeLast();
    QStringList repeated;
    for (int i = 0; i < 17; ++i) repeated << QStringLiteral("posManage");
    const struct {
        const char* name;
        QStringList roles;
        QStringList expected;
        bool administrator;
    } cases[] = {
        {"neither", {QStringLiteral("sell")}, {"quickActions", "screenLayout", "globalCategoryDiscount"}, false},
        {"posManage",
         {QStringLiteral("posManage")},
         {"printerSettings", "quickActions", "screenLayout", "globalCategoryDiscount", "posServer", "syncStatus"},
         false},
        {"settingsManage",
         {QStringLiteral("settingsManage")},
         {"deviceInfo", "invoiceDetails", "invoiceSettings", "quickActions", "screenLayout", "dataManagement",
          "globalCategoryDiscount", "feesAndSurcharges", "costAccounting", "advancedSettings"},
         false},
        {"sixteen roles", sixteen, {}, false},
        {"17 entries of one role", repeated, {"printerSettings", "quickActions", "screenLayout", "globalCategoryDiscount", "posServer", "syncStatus"}, false},
        {"administrator", all, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const User user = withRoles(c.roles);
        EXPECT_EQ(isAdministrator(user), c.administrator);
        const std::vector<SettingsTab> visible = visibleSettingsTabs(allSettingsTabs(isAdministrator(user)), &user);
        // An empty expected list means the keys are not compared; those cases check only the
        // administrator flag and the discount tab's page.
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(keys(visible), c.expected);
        }
        // Every case sees the discount tab; what differs is its page, which is the locked view for
        // all but the administrator. The ASSERT guards the dereference below it.
        const auto discount = std::find_if(visible.begin(), visible.end(), [](const SettingsTab& t) { return t.key == "globalCategoryDiscount"; });
        ASSERT_NE(discount, visible.end());
        EXPECT_EQ(discount->page == SettingsPages::lockedView(), !c.administrator);
    }
    const User administrator = withRoles(all);
    // Thirteen is the ten settingsManage tabs plus the three that only posManage brings:
    // printerSettings, posServer and syncStatus. Having no user gives the same tabs as having
    // neither role.
    EXPECT_EQ(visibleSettingsTabs(allSettingsTabs(true), &administrator).size(), 13u);
    EXPECT_EQ(keys(visibleSettingsTabs(allSettingsTabs(false), nullptr)),
              (QStringList{"quickActions", "screenLayout", "globalCategoryDiscount"}));
}

TEST(SettingsTabRule, SelectionHoldsWhileTheNumberOfTabsHolds) {
    TabSelection selection;
    EXPECT_EQ(selection.sync(6), 0);
    EXPECT_TRUE(selection.select(3));
    EXPECT_FALSE(selection.select(6));
    EXPECT_FALSE(selection.select(-1));
    // Index 3 survives the two refused selections because the count is still 6. A change to 3 tabs
    // resets it to 0, and so does the return to 6, although the chosen 2 would still fit.
    EXPECT_EQ(selection.sync(6), 3);
    EXPECT_EQ(selection.sync(3), 0);
    EXPECT_TRUE(selection.select(2));
    EXPECT_EQ(selection.sync(6), 0);
}

class SettingsHubTest : public SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        hub.setProvider(&provider);
    }
    SettingsHubState hub;
};

TEST_F(SettingsHubTest, TheRunningHubShowsLandedTabsAndKeepsItsSelectionAcrossChanges) {
    logIn({QStringLiteral("sell")});
    EXPECT_EQ(keys(hub.visibleTabs()), (QStringList{"quickActions", "screenLayout", "globalCategoryDiscount"}));
    hub.select(1);
    // Both calls change the provider under the hub, but there are still three tabs, so index 1
    // must hold.
    provider.addQuick(QStringLiteral("5"));
    provider.setIsCategorized(true);
    EXPECT_EQ(hub.selectedIndex(), 1);
    EXPECT_EQ(hub.currentPage(), SettingsPages::page(QStringLiteral("screenLayout")));
    // Another user with another number of tabs starts again at the first.
    logIn(administratorRoles());
    EXPECT_TRUE(hub.administrator());
    EXPECT_EQ(hub.selectedIndex(), 0);
    for (const SettingsTab& t : hub.visibleTabs()) EXPECT_FALSE(t.page.isEmpty()) << t.key.toStdString();
}

TEST_F(SettingsHubTest, QuickAmountsAreWholeSortedAndUnique) {
    logIn(administratorRoles());
    // Amounts are rounded, and a duplicate is accepted without being stored twice: 99.5 becomes
    // 100 and 0.4 becomes 0, both already there, while 12.5 becomes 13. The setting keeps the
    // order of entry; quicks() sorts by value, since as text 100 would come before 7.
    for (double amount : {50.0, 50.0, 7.0, 100.0, 20.0, 99.5, 0.0, 0.4, 12.5}) EXPECT_TRUE(hub.addQuickAmount(amount));
    EXPECT_EQ(hub.quicks(), (QStringList{"0", "7", "13", "20", "50", "100"}));
    EXPECT_EQ(shared->getString(QStringLiteral("quicks")), QStringLiteral("50,7,100,20,0,13"));
    EXPECT_TRUE(hub.addQuickAmount(9223372036854774784.0));  // the largest double below 2^63
    // Read after the last accepted amount, so the comparison below proves that the two refused
    // ones left the setting alone. The limit is the signed 64-bit range: 2^63 itself no longer
    // fits.
    const QString before = *shared->getString(QStringLiteral("quicks"));
    EXPECT_FALSE(hub.addQuickAmount(9223372036854775808.0));
    EXPECT_FALSE(hub.addQuickAmount(1e30));
    EXPECT_EQ(hub.messageKind(), QStringLiteral("error"));
    EXPECT_EQ(hub.message(), QStringLiteral("The amount is too large"));
    EXPECT_EQ(*shared->getString(QStringLiteral("quicks")), before);
    for (const QString& q : hub.quicks()) EXPECT_TRUE(hub.removeQuick(q));
    EXPECT_TRUE(hub.quicks().isEmpty());
    EXPECT_EQ(shared->getString(QStringLiteral("quicks")), QString());
}

TEST_F(SettingsHubTest, OnlyAnAdministratorAddsButAnyoneDeletes) {
    provider.addQuick(QStringLiteral("10"));
    QStringList sixteen = administratorRoles();
    sixteen.removeLast();
    logIn(sixteen);
    EXPECT_FALSE(hub.administrator());
    // One missing role is enough to have the add refused, while the removal below still succeeds.
    EXPECT_FALSE(hub.addQuickAmount(5));
    EXPECT_TRUE(hub.removeQuick(QStringLiteral("10")));
    EXPECT_TRUE(provider.quicks().isEmpty());
}

TEST_F(SettingsHubTest, TheLayoutChoiceIsStored) {
    logIn({});
    hub.setCategorized(true);
    EXPECT_TRUE(hub.isCategorized());
    EXPECT_EQ(shared->getBool(QStringLiteral("isCategorized")), true);
    hub.setCategorized(true);
    EXPECT_TRUE(provider.isCategorized());
    hub.setCategorized(false);
    EXPECT_EQ(shared->getBool(QStringLiteral("isCategorized")), false);
}

}  // namespace
}  // namespace korvi::test
