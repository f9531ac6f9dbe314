// The users screen in a real window, in Arabic and English, driven by keys and clicks: search,
// change the order, add a user with roles, edit them, delete a user and change the page.
#include "korvi_shared/shop/database_service.h"
#include "tests/settings_screens/settings_window.h"
#include "tests/support/screens_dir.h"

#include <QDir>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

namespace korvi::test {
namespace {

// Each parameter is a language code handed to SettingsWindow, so the whole scenario runs once for
// each language. Expected texts come from s() and not from literals, which lets the same checks
// hold in both.
class UsersViewTest : public SettingsWindow, public ::testing::TestWithParam<const char*> {
protected:
    UsersViewTest() : SettingsWindow(GetParam()) {}

    QQuickItem* loadUsers() { return kit.load(QUrl(QStringLiteral("qrc:/korvi_pos/screens/users/UsersScreen.qml"))); }
    QObject* state() { return kit.object(QStringLiteral("usersState")); }
    // Needs a screen that loadUsers() has loaded, because the object state() finds is dereferenced
    // at once.
    qint64 total() { return state()->property("total").toLongLong(); }
    // Asks the database and not the screen, so a check can tell what was saved from what is
    // displayed. No matching row gives nullopt. The username is passed as a bound value beside the
    // condition.
    std::optional<User> stored(const char* username) {
        const auto found = kit.database().userHelper->findUsers({{"username = ?", Json::array({username})}});
        return found.empty() ? std::nullopt : std::optional<User>(found.front());
    }
};

TEST_P(UsersViewTest, SearchOrderAddEditDeleteAndPage) {
    logIn(canonicalRoleNames());
    // Thirteen cashiers and the administrator make 14 users, enough to need a second page.
    for (int i = 1; i <= 13; ++i) {
        User u;
        u.name = QStringLiteral("Cashier %1").arg(i, 2, 10, QLatin1Char('0'));
        // The number is not padded here, unlike in the name, so the text "cashier1" is also the
        // start of cashier10 to cashier13. The search below counts on that.
        u.username = QStringLiteral("cashier%1").arg(i);
        u.password = QStringLiteral("pass-%1").arg(i);
        u.roles = {QStringLiteral("sell")};
        kit.database().userHelper->createUser(u);
    }
    ASSERT_TRUE(loadUsers());
    ASSERT_TRUE(ViewKit::waitFor([&] { return total() == 14; }));
    EXPECT_TRUE(shown("usersPaginator"));

    // The second page holds the first user made (newest first): the administrator, no delete.
    ASSERT_TRUE(kit.click("page_2"));
    // Waits for the row as well as the page number, since the next line dereferences the row's
    // item. With the administrator last of 14 and at index 1 here, the first page holds 12 users.
    ASSERT_TRUE(ViewKit::waitFor([&] { return state()->property("page").toInt() == 2 && kit.item("userStatus_1"); }));
    EXPECT_EQ(kit.item("userStatus_1")->property("text").toString(), s().adminBadge());
    EXPECT_FALSE(shown("deleteUser_1"));
    // Row 0 of this page is cashier1, the oldest cashier, who can be deleted.
    EXPECT_TRUE(shown("deleteUser_0"));
    // A search brings the first page back.
    typeInto("usersSearch", QStringLiteral("cashier1"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return total() == 5; }));  // cashier1, 10..13
    EXPECT_EQ(state()->property("page").toInt(), 1);
    typeInto("usersSearch", QStringLiteral("zz"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return total() == 0; }));
    EXPECT_FALSE(shown("usersPaginator"));
    typeInto("usersSearch", QString());
    // One Backspace cannot take away both letters of "zz" singly, so this relies on typeInto
    // leaving the old text selected or already gone. All 14 users must be back before the order is
    // changed.
    kit.key(Qt::Key_Backspace);
    ASSERT_TRUE(ViewKit::waitFor([&] { return total() == 14; }));

    // Name Z-A.
    kit.item("usersOrder")->forceActiveFocus();
    // The keys go to the item with focus. Three steps lead from the initial order to name DESC, so
    // adding or moving an entry in the list changes this count.
    for (int i = 0; i < 3; ++i) kit.key(Qt::Key_Down);
    ASSERT_TRUE(ViewKit::waitFor([&] { return state()->property("order").toString() == QStringLiteral("name DESC"); }));

    // Add a user with two roles, by keys.
    ASSERT_TRUE(kit.click("addUserButton"));
    // The form is created on demand, hence the null check. Typing must wait for the name field to
    // take focus by itself, or the first letters would go elsewhere.
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item("userForm.name") && kit.item("userForm.name")->hasActiveFocus(); }));
    kit.type(QStringLiteral("Sara"));
    // Return moves on to the username field, which receives the next text.
    kit.key(Qt::Key_Return);
    kit.type(QStringLiteral("sara"));
    // The role chips show only once the head of their group is clicked, so each group is opened
    // and awaited before its chip is used.
    ASSERT_TRUE(kit.click("roleGroupHead_management"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return shown("roleChip_reports"); }));
    ASSERT_TRUE(kit.click("roleChip_reports"));
    ASSERT_TRUE(kit.click("roleGroupHead_salesAndTransactions"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return shown("roleChip_sell"); }));
    ASSERT_TRUE(kit.click("roleChip_sell"));
    // The first save is made without a password: the form must show the error, stay open and store
    // nothing.
    ASSERT_TRUE(kit.click("userForm.save"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return shown("userForm.passwordError"); }));
    EXPECT_FALSE(stored("sara"));
    kit.click(kit.item("userForm.password"));
    kit.type(QStringLiteral("abcd"));
    // Return in the password field submits the form, with no second click on save.
    kit.key(Qt::Key_Return);
    ASSERT_TRUE(ViewKit::waitFor([&] { return stored("sara").has_value(); }));
    // The list comparison depends on order: reports, clicked first, comes before sell.
    EXPECT_EQ(stored("sara")->roles, (QStringList{QStringLiteral("reports"), QStringLiteral("sell")}));
    // The database row alone does not show that the screen has caught up. The list must count 14 +
    // 1 users and the form must be gone before the search field is used again.
    ASSERT_TRUE(ViewKit::waitFor([&] { return total() == 15 && !kit.item("userForm.save"); }));

    // Edit her: Select All, then save with the password left empty.
    typeInto("usersSearch", QStringLiteral("sara"));
    // With a single match, row 0 is certain to be the new user.
    ASSERT_TRUE(ViewKit::waitFor([&] { return total() == 1; }));
    ASSERT_TRUE(kit.click("editUser_0"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return shown("userForm.selectAll"); }));
    EXPECT_TRUE(kit.item("userForm.password")->property("text").toString().isEmpty());
    ASSERT_TRUE(kit.click("userForm.selectAll"));
    EXPECT_EQ(kit.item("userForm.selectAll")->property("text").toString(), s().deselectAll());
    ASSERT_TRUE(kit.click("userForm.save"));
    // Roles go from 2 to 17, so this number has to follow when a role is added to or taken from
    // the form.
    ASSERT_TRUE(ViewKit::waitFor([&] { return stored("sara")->roles.size() == 17; }));
    // An empty password field in an edit keeps the old password, whereas it was an error when
    // adding.
    EXPECT_TRUE(stored("sara")->passwordMatches(QStringLiteral("abcd")));
    // Holding all the roles the form offers turns the status into the administrator's badge. The
    // item is looked up again at each try because the row may be missing while the list refreshes.
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item("userStatus_0") && kit.item("userStatus_0")->property("text").toString() == s().adminBadge(); }));

    // Delete a cashier.
    typeInto("usersSearch", QStringLiteral("cashier13"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return total() == 1 && shown("deleteUser_0"); }));
    ASSERT_TRUE(kit.click("deleteUser_0"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return shown("deleteConfirm"); }));
    ASSERT_TRUE(kit.click("deleteConfirm"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return !stored("cashier13"); }));
    // The search text still stands, so the deleted user leaves an empty list, not 13 others.
    ASSERT_TRUE(ViewKit::waitFor([&] { return total() == 0; }, 6000));
    // Checked last so that it covers the QML warnings of every step above.
    EXPECT_TRUE(kit.warnings().isEmpty()) << kit.warnings().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, UsersViewTest, ::testing::Values("en", "ar"));

}  // namespace
}  // namespace korvi::test

namespace korvi::test {
namespace {

// scripts/screens users: the list and the form with its roles, in Arabic and English.
TEST(Screens, RenderUsers) {
    const QString outDir = screensDir(QStringLiteral("users"));
    // Without an output folder the test skips before any window is made.
    if (outDir.isEmpty()) GTEST_SKIP() << "scripts/screens users";
    for (const char* language : {"ar", "en"}) {
        SettingsWindow w(language);
        w.logIn(canonicalRoleNames());
        const char* names[] = {"سارة العتيبي", "Omar Haddad", "خالد", "Lina"};
        for (int i = 0; i < 4; ++i) {
            User u;
            u.name = QString::fromUtf8(names[i]);
            u.username = QStringLiteral("user%1").arg(i);
            u.password = QStringLiteral("pass-word");
            u.roles = i == 0 ? QStringList{QStringLiteral("sell"), QStringLiteral("reports")} : QStringList{QStringLiteral("sell")};
            w.kit.database().userHelper->createUser(u);
        }
        ASSERT_TRUE(w.kit.load(QUrl(QStringLiteral("qrc:/korvi_pos/screens/users/UsersScreen.qml"))));
        // A grab has no condition to wait for, so a fixed pause lets the screen settle first.
        QTest::qWait(800);
        const QString lang = QString::fromLatin1(language);
        EXPECT_TRUE(w.kit.view().grabWindow().save(QDir(outDir).filePath(QStringLiteral("users-list-%1.png").arg(lang))));
        // Newest first, row 0 is the user made with i = 3 and row 3 the one made with i = 0, whose
        // two roles give the form something to show.
        ASSERT_TRUE(w.kit.click("editUser_3"));
        QTest::qWait(800);
        EXPECT_TRUE(w.kit.view().grabWindow().save(QDir(outDir).filePath(QStringLiteral("users-form-%1.png").arg(lang))));
    }
}

}  // namespace
}  // namespace korvi::test
