// The users screen and the user form without a window, over a real korvi.db: paging, order and
// search; the rules of who may change whom (kept by UserHelper); the form's validation, the
// password kept or replaced, and the role selection.
#include "korvi_pos/screens/users/user_form_state.h"
#include "korvi_pos/screens/users/users_list_state.h"
#include "korvi_shared/shop/database_service.h"
#include "tests/settings_screens/settings_fixture.h"

#include <gtest/gtest.h>

namespace korvi::test {
namespace {

// Adds shortcuts to the settings fixture for storing users and for getting a list or form state
// already bound to its provider. A list comes back unloaded, so a test calls loadData() or sets a
// search, while a form comes back already opened.
class UsersStateTest : public SettingsFixture {
protected:
    User addUser(const QString& username, QStringList roles, const QString& name = QStringLiteral("Someone")) {
        User u = makeUser(username, name);
        u.roles = std::move(roles);
        // Creating through the helper directly involves no acting user, so a test can add an
        // administrator whoever is signed in. The stored record is returned because later calls
        // need its id; falling back to the input lets the test go on after a failed expectation.
        auto stored = service->userHelper->createUser(u);
        EXPECT_TRUE(stored.has_value()) << username.toStdString();
        return stored.value_or(u);
    }
    std::unique_ptr<UsersListState> list() {
        auto state = std::make_unique<UsersListState>();
        state->setProvider(&provider);
        return state;
    }
    std::unique_ptr<UserFormState> form(const std::optional<User>& user = std::nullopt) {
        auto state = std::make_unique<UserFormState>();
        state->setProvider(&provider);
        // Without a user the form adds a new one; with a user it edits that record.
        state->openFor(user);
        return state;
    }
    // All roles but one: the largest selection that still does not make an administrator.
    static QStringList sixteen() {
        QStringList roles = canonicalRoleNames();
        roles.removeOne(QStringLiteral("reports"));
        return roles;
    }
    // Looks only at the rows of the current page, and returns an empty map when the user is not
    // among them.
    QVariantMap rowOf(UsersListState& state, const QString& username) {
        for (const QVariant& row : state.rows())
            if (row.toMap()["username"] == username) return row.toMap();
        return {};
    }
};

TEST_F(UsersStateTest, PagesOfTwelveInTheChosenOrderAndASearchReturnsToPageOne) {
    const User me = logIn(administratorRoles());
    // The numbers are padded to two digits so that sorting by text gives the same order as sorting
    // by number.
    for (int i = 1; i <= 24; ++i) addUser(QStringLiteral("user%1").arg(i, 2, 10, QLatin1Char('0')), {QStringLiteral("sell")}, QStringLiteral("Name %1").arg(i, 2, 10, QLatin1Char('0')));
    auto state = list();
    state->loadData();
    // The signed-in user is listed too: 24 and 1 make 25, which fills pages of 12, 12 and 1.
    EXPECT_EQ(state->total(), 25);
    EXPECT_EQ(state->pageCount(), 3);
    state->choosePage(3);
    ASSERT_EQ(state->rows().size(), 1);
    // Newest first: ids begin with their creation time, so the first user made is last.
    EXPECT_EQ(state->order(), QStringLiteral("id DESC"));
    EXPECT_EQ(state->rows()[0].toMap()["username"], me.username);

    state->chooseOrder(QStringLiteral("name ASC"));
    // A new order goes back to page one, where "Mona" sorts before "Name 01".
    EXPECT_EQ(state->page(), 1);
    EXPECT_EQ(state->rows()[0].toMap()["name"], QStringLiteral("Mona"));
    state->chooseOrder(QStringLiteral("id ASC; DROP TABLE users"));  // not one of the choices
    EXPECT_EQ(state->order(), QStringLiteral("name ASC"));

    // Moves away from page one first, so that the return to it can be seen. "AME 0" then fits Name
    // 01 to Name 09 but not Name 10 or Name 20, hence 9.
    state->choosePage(3);
    state->setSearch(QStringLiteral("AME 0"));  // LIKE ignores the case of Latin letters
    EXPECT_EQ(state->page(), 1);
    EXPECT_EQ(state->total(), 9);
    state->setSearch(QStringLiteral("nobody"));
    EXPECT_EQ(state->total(), 0);
    EXPECT_TRUE(state->rows().isEmpty());
}

TEST_F(UsersStateTest, AFailedCountShowsAnEmptyPageWithTheMessage) {
    logIn(administratorRoles());
    auto state = list();
    state->loadData();
    ASSERT_EQ(state->rows().size(), 1);
    // Renaming the table makes the next query fail after a good load, so rows left over from that
    // load would show up here.
    db().executeScript("ALTER TABLE users RENAME TO users_gone;");
    state->loadData();
    EXPECT_TRUE(state->rows().isEmpty());
    EXPECT_EQ(state->total(), 0);
    EXPECT_EQ(state->loadError(), QStringLiteral("Error loading data"));
    // Loading must end on the failing path as well as on the good one.
    EXPECT_FALSE(state->loading());
}

TEST_F(UsersStateTest, SearchTakesPercentUnderscoreAndBackslashLiterally) {
    logIn(administratorRoles());
    addUser(QStringLiteral("a_b"), {}, QStringLiteral("Fifty%"));
    addUser(QStringLiteral("axb"), {}, QStringLiteral("Fifty"));
    addUser(QStringLiteral("c\\d"), {}, QStringLiteral("Slash"));
    auto state = list();
    // Taken as wildcards, "_" would also find "axb" and "%" would find every user; taken
    // literally, each finds one. "fifty" finds two because the case of the letters is ignored. The
    // doubled backslash is C++ spelling for a single one.
    const struct { const char* text; int expected; } cases[] = {{"a_b", 1}, {"%", 1}, {"\\", 1}, {"fifty", 2}};
    for (const auto& c : cases) {
        // Setting the search loads the list by itself, so no loadData() is needed.
        state->setSearch(QString::fromLatin1(c.text));
        EXPECT_EQ(state->total(), c.expected) << c.text;
    }
}

TEST_F(UsersStateTest, AdministratorsShowAdminAndHaveNoDeleteButton) {
    logIn(administratorRoles());
    addUser(QStringLiteral("sixteen"), sixteen());
    addUser(QStringLiteral("none"), {});
    QStringList repeated;
    // 17 is also the number of different roles, so a test for administrators that merely counted
    // entries would be fooled by this user.
    for (int i = 0; i < 17; ++i) repeated << QStringLiteral("sell");
    addUser(QStringLiteral("repeat"), repeated);
    auto state = list();
    state->loadData();
    const QVariantMap admin = rowOf(*state, QStringLiteral("mona1"));
    EXPECT_TRUE(admin["administrator"].toBool());
    EXPECT_FALSE(admin["deletable"].toBool());
    EXPECT_EQ(admin["initial"], QStringLiteral("M"));
    const QVariantMap ordinary = rowOf(*state, QStringLiteral("sixteen"));
    EXPECT_FALSE(ordinary["administrator"].toBool());
    EXPECT_TRUE(ordinary["deletable"].toBool());
    EXPECT_EQ(ordinary["roleCount"], 16);
    EXPECT_EQ(rowOf(*state, QStringLiteral("none"))["roleCount"], 0);
    EXPECT_FALSE(rowOf(*state, QStringLiteral("repeat"))["administrator"].toBool()) << "17 entries of one role are not all roles";
}

TEST_F(UsersStateTest, TheLastAdministratorIsKept) {
    const User me = logIn(administratorRoles());
    UserHelper& users = *service->userHelper;
    // The same rule answers in three ways: the call with an acting user gives a reason, the plain
    // delete reports 0, and the plain update returns nothing.
    EXPECT_EQ(users.deleteUserAs(me, me).refusal, UserRefusal::LastAdministrator);
    EXPECT_EQ(users.deleteUser(me), 0);
    User cleared = *users.findUser(*me.id);
    cleared.roles = {};
    EXPECT_FALSE(users.updateUser(cleared));
    EXPECT_EQ(users.findUser(*me.id)->roles, administratorRoles());

    // Clearing one's own roles through the form: the roles are kept as stored anyway.
    auto own = form(users.findUser(*me.id));
    EXPECT_TRUE(own->ownRecord());
    // With everything selected, toggling all clears the selection. Unlike the plain update above,
    // this save succeeds, and it leaves the stored roles alone.
    own->toggleAll();
    ASSERT_TRUE(own->save());
    EXPECT_EQ(users.findUser(*me.id)->roles, administratorRoles());

    // With a second administrator in place one would remain after the deletion, so it is allowed.
    const User second = addUser(QStringLiteral("second"), administratorRoles());
    clearQueue();  // as if uploaded
    EXPECT_TRUE(users.deleteUserAs(me, second).ok());
    EXPECT_FALSE(users.findUser(*second.id));
    EXPECT_TRUE(queued().contains(QStringLiteral("users/") + *second.id + QStringLiteral("/DELETE"))) << "the deletion reaches the cloud";

    const User third = addUser(QStringLiteral("third"), administratorRoles());
    User demoted = third;
    demoted.roles = {QStringLiteral("sell")};
    // Demoting the third is allowed because the signed-in administrator remains. That leaves just
    // one again, so the same change to that one is refused below.
    EXPECT_TRUE(users.saveUserAs(me, demoted).ok());
    demoted = me;
    demoted.roles = {QStringLiteral("sell")};
    EXPECT_EQ(users.updateUser(demoted).has_value(), false) << "the only administrator left";
}

TEST_F(UsersStateTest, AnOperatorWhoIsNotAnAdministratorGrantsOnlyTheirOwnRoles) {
    // The administrator is stored before the operator signs in and serves as the record this
    // operator may not touch.
    const User admin = addUser(QStringLiteral("boss"), administratorRoles());
    const User me = logIn({QStringLiteral("userManage"), QStringLiteral("sell")});
    UserHelper& users = *service->userHelper;

    auto add = form();
    add->setProperty("name", QStringLiteral("Cashier"));
    add->setProperty("username", QStringLiteral("cashier2"));
    add->setProperty("password", QStringLiteral("1234"));
    // The operator holds userManage and sell but not reports, so the whole save is refused, a
    // message is set and no user is stored.
    add->toggleRole(QStringLiteral("reports"));
    EXPECT_FALSE(add->save());
    EXPECT_FALSE(add->refusal().isEmpty());
    EXPECT_FALSE(users.userExists(QStringLiteral("cashier2")));
    // Toggling a second time takes the role away again. What remains is sell, which the operator
    // holds, so the same form can now be saved.
    add->toggleRole(QStringLiteral("reports"));
    add->toggleRole(QStringLiteral("sell"));
    ASSERT_TRUE(add->save());
    const User cashier = users.findUsers({{"username = ?", Json::array({"cashier2"})}}).at(0);
    EXPECT_EQ(cashier.roles, QStringList{QStringLiteral("sell")});

    // A role the user already has may stay; a new one must be held.
    User grown = cashier;
    // Neither the cashier nor the operator has buy, so it counts as a new role that is not held.
    grown.roles << QStringLiteral("buy");
    EXPECT_EQ(users.saveUserAs(me, grown).refusal, UserRefusal::RoleNotHeld);
    // The record is passed unchanged and still refused: an operator who is not an administrator
    // cannot save an administrator at all.
    EXPECT_EQ(users.saveUserAs(me, admin).refusal, UserRefusal::AdministratorLocked);
    EXPECT_EQ(users.deleteUserAs(me, admin).refusal, UserRefusal::AdministratorLocked);
    // The cashier holds only sell, without userManage, so the refusal comes from the one who acts,
    // not from the target.
    EXPECT_EQ(users.deleteUserAs(cashier, me).refusal, UserRefusal::NotPermitted);
    auto state = list();
    state->loadData();
    // The list follows the same rules: the administrator's row is not editable and deleting it
    // fails, while the cashier can be deleted.
    EXPECT_FALSE(rowOf(*state, QStringLiteral("boss"))["editable"].toBool());
    EXPECT_FALSE(state->deleteUser(*admin.id));
    EXPECT_TRUE(users.findUser(*admin.id));
    EXPECT_TRUE(state->deleteUser(*cashier.id));
}

TEST_F(UsersStateTest, TheFormValidatesTrimsAndKeepsThePasswordWhenLeftEmpty) {
    logIn(administratorRoles());
    auto f = form();
    // Name and username are trimmed before they are checked: "ab " counts as two characters, and
    // blanks alone count as missing, not as too short. The password is not trimmed, so " 123" has
    // its four characters. One form runs through all the rows, so errors from earlier rows must
    // not spoil the valid one at the end.
    const struct { const char* name; const char* username; const char* password; bool ok; const char* field; const char* error; } cases[] = {
        {" ", "abc", "1234", false, "name", "Required field"},
        {"A", "ab ", "1234", false, "username", "Username must be at least 3 characters"},
        {"A", "  ", "1234", false, "username", "Required field"},
        {"A", "abc", "", false, "password", "Required field"},
        {"A", "abc", "123", false, "password", "Password must be at least 4 characters"},
        {"A", "abc", " 123", true, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.username);
        f->setProperty("name", QString::fromLatin1(c.name));
        f->setProperty("username", QString::fromLatin1(c.username));
        f->setProperty("password", QString::fromLatin1(c.password));
        EXPECT_EQ(f->validate(), c.ok);
        if (!c.ok) {
            // The property name is built from the field, so "username" reads usernameError.
            EXPECT_EQ(f->property((std::string(c.field) + "Error").c_str()).toString(), QString::fromLatin1(c.error));
        }
    }
    // Only the name and username are set anew; the password is still " 123" from the last row of
    // the table, and the checks below count on that.
    f->setProperty("name", QStringLiteral("  Sami  "));
    f->setProperty("username", QStringLiteral(" sami "));
    f->toggleRole(QStringLiteral("reports"));
    f->toggleRole(QStringLiteral("sell"));
    ASSERT_TRUE(f->save());
    const User sami = *f->saved();
    EXPECT_EQ(sami.name, QStringLiteral("Sami"));
    EXPECT_EQ(sami.username, QStringLiteral("sami"));
    // Roles are stored as one text joined by commas, here in the order they were toggled.
    EXPECT_EQ(db().queryValue("SELECT roles FROM users WHERE username = 'sami'").get<std::string>(), "reports,sell");
    EXPECT_NE(db().queryValue("SELECT password FROM users WHERE username = 'sami'").get<std::string>(), " 123") << "stored protected";

    auto edit = form(sami);
    EXPECT_TRUE(edit->property("password").toString().isEmpty()) << "never pre-filled";
    edit->toggleRole(QStringLiteral("buy"));
    // An empty password is an error when adding but means "keep the old one" when editing. The
    // stored one must still match with its leading blank.
    ASSERT_TRUE(edit->save());
    EXPECT_TRUE(service->userHelper->findUser(*sami.id)->passwordMatches(QStringLiteral(" 123")));
    EXPECT_EQ(service->userHelper->findUser(*sami.id)->roles, (QStringList{"reports", "sell", "buy"}));

    // Opens the record as it is stored now, so the roles saved just before are part of it.
    auto again = form(*service->userHelper->findUser(*sami.id));
    again->setProperty("password", QStringLiteral("new-pass"));
    ASSERT_TRUE(again->save());
    EXPECT_TRUE(service->userHelper->findUser(*sami.id)->passwordMatches(QStringLiteral("new-pass")));
}

TEST_F(UsersStateTest, ATakenUsernameIsSaidUnderTheFieldOnAddAndOnUpdate) {
    logIn(administratorRoles());
    const User other = addUser(QStringLiteral("taken"), {});
    const User mine = addUser(QStringLiteral("mine"), {});
    auto add = form();
    add->setProperty("name", QStringLiteral("X"));
    add->setProperty("username", QStringLiteral("taken"));
    add->setProperty("password", QStringLiteral("secret-password"));
    EXPECT_FALSE(add->save());
    EXPECT_EQ(add->usernameError(), QStringLiteral("Username already exists"));
    // The message is shown to whoever is at the screen, so it must not repeat the password that
    // was typed.
    EXPECT_FALSE(add->usernameError().contains(QStringLiteral("secret-password")));
    auto edit = form(mine);
    edit->setProperty("username", QStringLiteral("taken"));
    EXPECT_FALSE(edit->save());
    EXPECT_EQ(edit->usernameError(), QStringLiteral("Username already exists"));
    // The refused update must leave the stored username as it was.
    EXPECT_EQ(service->userHelper->findUser(*mine.id)->username, QStringLiteral("mine"));
    // "Taken" and "taken" count as two different usernames, although the search treats their
    // letters as equal.
    edit->setProperty("username", QStringLiteral("Taken"));  // usernames keep their case
    EXPECT_TRUE(edit->save());
    EXPECT_TRUE(other.id.has_value());
}

TEST_F(UsersStateTest, SelectAllAndTheGroupsFollowTheSelection) {
    logIn(administratorRoles());
    auto f = form();
    EXPECT_FALSE(f->allSelected());
    for (const QVariant& g : f->groups()) EXPECT_FALSE(g.toMap()["open"].toBool());
    f->toggleAll();
    EXPECT_EQ(f->selectedRoles(), canonicalRoleNames());
    EXPECT_TRUE(f->allSelected());
    // Toggling all clears the selection only when it is complete; before that it selects
    // everything.
    f->toggleAll();
    EXPECT_TRUE(f->selectedRoles().isEmpty());
    // Reaches the full selection one role at a time, which shows that allSelected() follows the
    // roles themselves and not a switch set by toggleAll().
    for (const QString& role : canonicalRoleNames()) f->toggleRole(role);
    EXPECT_TRUE(f->allSelected());
    f->toggleRole(QStringLiteral("bonds"));
    // The financial group has three roles and bonds is one of them, so taking it out leaves 2 of
    // 3.
    const QVariantMap financial = f->groups()[2].toMap();
    EXPECT_EQ(financial["key"], QStringLiteral("financial"));
    EXPECT_EQ(financial["count"], 2);
    EXPECT_EQ(financial["size"], 3);

    User seller = makeUser(QStringLiteral("seller"));
    seller.roles = {QStringLiteral("sell")};
    // A group that holds one of the user's roles starts open: sell belongs to the first group, and
    // nothing is selected in the financial one.
    auto opened = form(service->userHelper->createUser(seller));
    const QVariantList groups = opened->groups();
    EXPECT_TRUE(groups[0].toMap()["open"].toBool());
    EXPECT_FALSE(groups[2].toMap()["open"].toBool());
    // Selecting a role later changes the selection but not which groups are open; only
    // toggleGroup() does that here.
    opened->toggleRole(QStringLiteral("bonds"));
    EXPECT_FALSE(opened->groups()[2].toMap()["open"].toBool()) << "a panel opens only when asked";
    opened->toggleGroup(QStringLiteral("financial"));
    EXPECT_TRUE(opened->groups()[2].toMap()["open"].toBool());
}

TEST_F(UsersStateTest, SavingOnesOwnRecordRefreshesTheSignedInUser) {
    const User me = logIn({QStringLiteral("userManage"), QStringLiteral("sell")});
    auto own = form(me);
    EXPECT_TRUE(own->ownRecord());
    own->setProperty("name", QStringLiteral("Mona Renamed"));
    ASSERT_TRUE(own->save());
    // The provider has its own record of the signed-in user, so a save that reached only the
    // database would leave the old name in use until the next login.
    EXPECT_EQ(provider.user()->name, QStringLiteral("Mona Renamed"));
    // This operator is not an administrator, and editing the name must bring the roles through
    // unchanged.
    EXPECT_EQ(provider.user()->roles, me.roles);
}

}  // namespace
}  // namespace korvi::test
