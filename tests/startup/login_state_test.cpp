// The login's rules: the users offered, the filter, the selection and the password check.
#include "korvi_pos/screens/startup/device_mode_state.h"
#include "korvi_pos/screens/startup/login_state.h"

#include <gtest/gtest.h>

namespace korvi::test {
namespace {

// The id falls back to the name when the username is empty, so a list stays distinct as long as
// those values differ. The default password serves tests that never look at it.
User user(const QString& name, const QString& username, const QString& password = QStringLiteral("807192")) {
    User u;
    u.id = username.isEmpty() ? name : username;
    u.name = name;
    u.username = username;
    u.password = password;
    return u;
}

// Wires a LoginState to a list in memory and records what its callbacks do. The lambdas hold
// `this`, so a harness must stay where it was built and not be copied or moved. `state` is
// declared last and so destroyed first, while the members its callbacks touch still exist.
struct LoginHarness {
    std::vector<User> users;
    QStringList loggedIn;
    int homes = 0;
    LoginState state;

    explicit LoginHarness(std::vector<User> list) : users(std::move(list)) {
        // In order: the source of the users, what a login reports, and the way home. They have to
        // be set before load(), because the first one is the state's sole source of users here.
        state.setActions({[this] { return users; }, [this](const User& u) { loggedIn << u.username; }, [this] { ++homes; }});
        state.load();
    }
    // Keeps the order in which the state lists its users. A map without a "name" key would give an
    // empty string, not a failure.
    QStringList visibleNames() const {
        QStringList out;
        for (const QVariant& v : state.visibleUsers()) out << v.toMap().value("name").toString();
        return out;
    }
};

std::vector<User> usersNamed(int n) {
    std::vector<User> out;
    for (int i = 0; i < n; ++i) out.push_back(user(QStringLiteral("User %1").arg(i), QStringLiteral("u%1").arg(i)));
    return out;
}

TEST(LoginState, TheFilterAppearsFromSevenUsers) {
    // Six and seven stand on either side of the threshold. Each temporary harness lives to the end
    // of its statement, long enough for the call on its state.
    EXPECT_FALSE(LoginHarness(usersNamed(6)).state.showFilter());
    EXPECT_TRUE(LoginHarness(usersNamed(7)).state.showFilter());
}

TEST(LoginState, TheFilterTrimsIgnoresCaseAndMatchesUserNames) {
    LoginHarness h({user("Aisha Omar", "aisha"), user("Bilal", "cashier2"), user("omar khan", "ok")});
    // A filter of blanks counts as no filter, so all three users come back in the order given.
    h.state.setFilterText("   ");
    EXPECT_EQ(h.visibleNames(), (QStringList{"Aisha Omar", "Bilal", "omar khan"}));
    h.state.setFilterText(" OMAR ");
    EXPECT_EQ(h.visibleNames(), (QStringList{"Aisha Omar", "omar khan"}));
    // No name contains "cashier", so Bilal is found through his username "cashier2": a part of it
    // is enough, in either case.
    h.state.setFilterText("CASHIER");
    EXPECT_EQ(h.visibleNames(), QStringList{"Bilal"});
    h.state.setFilterText("nobody");
    EXPECT_TRUE(h.visibleNames().isEmpty());
}

TEST(LoginState, TheFirstUserIsPickedAndTheRightPasswordOpensHome) {
    LoginHarness h({user("Admin", "admin", "807192"), user("Sara", "sara", "Secret")});
    // Asserted, not expected, because the next line dereferences the selected user.
    ASSERT_TRUE(h.state.hasSelection());
    EXPECT_EQ(h.state.selectedUser()->username, "admin");
    EXPECT_TRUE(h.state.visibleUsers().front().toMap().value("selected").toBool());

    // Index 1 is Sara. The login must then check her password and report her username, not those
    // of the user picked at the start.
    h.state.select(1);
    EXPECT_TRUE(h.state.login("Secret"));
    EXPECT_EQ(h.loggedIn, QStringList{"sara"});
    EXPECT_EQ(h.homes, 1);
}

TEST(LoginState, AWrongPasswordIsRefusedExactlyAndClearsTheField) {
    LoginHarness h({user("Sara", "sara", "Secret")});
    int cleared = 0;
    QObject::connect(&h.state, &LoginState::clearPassword, [&] { ++cleared; });
    // Each try misses by one thing: a trailing space, the case, a leading space, the last letter.
    // Unlike the filter, the password is neither trimmed nor folded.
    for (const char* wrong : {"Secret ", "secret", " Secret", "Secre"}) {
        EXPECT_FALSE(h.state.login(QString::fromUtf8(wrong))) << wrong;
        EXPECT_TRUE(h.state.error()) << wrong;
        EXPECT_FALSE(h.state.busy());
    }
    // One signal for each of the four refusals.
    EXPECT_EQ(cleared, 4);
    EXPECT_TRUE(h.loggedIn.isEmpty());
    EXPECT_EQ(h.homes, 0);
    // Picking a user again takes the error away.
    h.state.select(0);
    EXPECT_FALSE(h.state.error());
}

TEST(LoginState, AnEmptyPasswordAsksForOneWithoutTheErrorFlag) {
    LoginHarness h({user("Sara", "sara", "Secret")});
    // An empty entry is refused as missing, not as wrong: it sets the message key and leaves the
    // error flag down. The next edit takes the message away.
    EXPECT_FALSE(h.state.login(QString()));
    EXPECT_EQ(h.state.passwordMessageKey(), "required");
    EXPECT_FALSE(h.state.error());
    h.state.passwordEdited();
    EXPECT_TRUE(h.state.passwordMessageKey().isEmpty());
}

TEST(LoginState, NoUsersMeansNothingToSubmit) {
    // An empty list still counts as loaded, which tells "no users" apart from "not read yet".
    // Without a selection, login() returns false.
    LoginHarness h({});
    EXPECT_TRUE(h.state.loaded());
    EXPECT_FALSE(h.state.hasUsers());
    EXPECT_FALSE(h.state.canSubmit());
    EXPECT_FALSE(h.state.login("anything"));
}

TEST(LoginState, AUserWithoutAStoredPasswordNeverMatches) {
    // The stored password is null and the typed one a blank. An empty entry would be stopped
    // earlier as "required" and never show how the comparison treats a missing password.
    LoginHarness h({user("Temp", "temp", QString())});
    EXPECT_FALSE(h.state.login(" "));
    EXPECT_TRUE(h.state.error());
}

TEST(LoginState, AvatarLetters) {
    // The text is trimmed first, and "?" stands in when nothing is left. Otherwise the first
    // letter is upper-cased, which leaves Arabic as it is.
    EXPECT_EQ(LoginState::initialOf(""), "?");
    EXPECT_EQ(LoginState::initialOf("   "), "?");
    EXPECT_EQ(LoginState::initialOf(" sara"), "S");
    EXPECT_EQ(LoginState::initialOf(QString::fromUtf8("سارة")), QString::fromUtf8("س"));
    EXPECT_EQ(LoginState::initialOf(QString::fromUtf8("e\u0301mile")), QString::fromUtf8("E\u0301"));  // a whole grapheme
}

TEST(DeviceModeState, APickStoresTheModeAndOpensItsRoute) {
    struct Case {
        const char* mode;
        const char* route;
    };
    for (const Case& c : {Case{"PRIMARY", "/reconnect"}, Case{"POS", "/pos-discovery"}}) {
        // A fresh state and fresh lists for each case, so the comparisons below also prove that
        // one pick stores and routes exactly once.
        DeviceModeState state;
        QStringList stored, routes;
        state.setActions([&](const QString& m) { stored << m; }, [&](const QString& r) { routes << r; });
        state.pick(QString::fromLatin1(c.mode));
        EXPECT_EQ(stored, QStringList{c.mode});
        EXPECT_EQ(routes, QStringList{c.route});
    }
    DeviceModeState state;
    QStringList stored;
    state.setActions([&](const QString& m) { stored << m; }, [](const QString&) {});
    // A mode outside the two on offer is ignored: nothing is stored.
    state.pick("SERVER");
    EXPECT_TRUE(stored.isEmpty());
    const QVariantList options = state.options();
    ASSERT_EQ(options.size(), 2);
    EXPECT_TRUE(options[0].toMap().value("usual").toBool());
    EXPECT_FALSE(options[1].toMap().value("usual").toBool());
}

}  // namespace
}  // namespace korvi::test
