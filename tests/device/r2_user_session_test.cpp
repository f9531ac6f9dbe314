#include "korvi_shared/models/record_io.h"
#include "korvi_shared/sales/session.h"
#include "korvi_shared/device/user.h"
#include "korvi_shared/platform/secret_protector.h"
#include "korvi_shared/device/permissions.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

using namespace korvi;

namespace {

User sampleUser() {
    User u;
    u.id = QStringLiteral("65f0a1b2c3d4e5f601234567");
    u.name = QStringLiteral("Mona");
    u.username = QStringLiteral("mona");
    u.roles = QStringList{QStringLiteral("sell"), QStringLiteral("sales")};
    u.password = QStringLiteral("s3cret ");
    u.lastModified = DateTime::fromCivil(2025, 3, 1, 9, 30, 0, 120000);
    return u;
}

Session openSession() {
    Session s;
    s.user = QStringLiteral("u1");
    s.userName = QStringLiteral("Mona");
    s.started = DateTime::fromCivil(2025, 5, 4, 8, 0);
    return s;
}

}  // namespace

TEST(RecordsR2User, RowKeepsPasswordProtectedAndReadsItBack) {
    test::TempAppSupport support;
    const Json row = sampleUser().toMap();
    EXPECT_EQ(row["roles"], "sell,sales");
    const QString stored = qstr(row["password"]);
    EXPECT_TRUE(platform::SecretProtector::isProtected(stored));
    EXPECT_FALSE(stored.contains(QStringLiteral("s3cret")));

    const User back = User::fromMap(row);
    EXPECT_EQ(back.password, QStringLiteral("s3cret "));
    EXPECT_EQ(back.roles, (QStringList{"sell", "sales"}));
    EXPECT_EQ(back.lastModified.toIso(), "2025-03-01T09:30:00.120");
}

TEST(RecordsR2User, RowWithPlainPasswordStillReads) {
    test::TempAppSupport support;
    Json row = sampleUser().toMap();
    row["password"] = "1234";
    row["roles"] = "";
    const User u = User::fromMap(row);
    EXPECT_EQ(u.password, "1234");
    EXPECT_TRUE(u.roles.isEmpty());
}

TEST(RecordsR2User, PasswordFromAnotherKeyFailsTheRead) {
    Json row;
    {
        test::TempAppSupport first;
        row = sampleUser().toMap();
    }
    test::TempAppSupport second;
    EXPECT_THROW(User::fromMap(row), RecordReadError);
}

TEST(RecordsR2User, CloudFormCarriesPlainPasswordAndJoinedRoles) {
    const Json cloud = sampleUser().toServerUpdate();
    EXPECT_EQ(cloud["_id"], "65f0a1b2c3d4e5f601234567");
    EXPECT_EQ(cloud["roles"], "sell,sales");
    EXPECT_EQ(cloud["password"], "s3cret ");
    EXPECT_FALSE(cloud.contains("syncStatus"));
}

TEST(RecordsR2User, FromServerReadsRoleArray) {
    const Json doc = {{"_id", "abc"},         {"name", "Ali"},      {"username", "ali"},
                      {"roles", {"sell", "buy"}}, {"password", "kvp1:looks-protected"}, {"syncStatus", 0},
                      {"lastModified", "2025-01-02T03:04:05.000Z"}};
    const User u = User::fromServer(doc);
    EXPECT_EQ(u.id, "abc");
    EXPECT_EQ(u.roles, (QStringList{"sell", "buy"}));
    EXPECT_EQ(u.syncStatus, 1);
    EXPECT_EQ(u.password, "kvp1:looks-protected");  // a cloud password is plain, whatever it looks like
    EXPECT_TRUE(u.lastModified.isUtc());

    Json noRoles = doc;
    noRoles.erase("roles");
    EXPECT_THROW(User::fromServer(noRoles), RecordReadError);
    // The text form is the one devices upload.
    Json textRoles = doc;
    textRoles["roles"] = "sell,buy";
    EXPECT_EQ(User::fromServer(textRoles).roles, (QStringList{"sell", "buy"}));
    Json numberRoles = doc;
    numberRoles["roles"] = 7;
    EXPECT_THROW(User::fromServer(numberRoles), RecordReadError);
}

TEST(RecordsR2User, RowReadFailures) {
    test::TempAppSupport support;
    const Json good = sampleUser().toMap();
    const std::vector<std::pair<const char*, Json>> cases = {
        {"name", nullptr}, {"username", 5}, {"password", nullptr}, {"roles", nullptr},
        {"roles", Json::array({"sell"})}, {"lastModified", "yesterday"}, {"syncStatus", "1"},
    };
    for (const auto& [key, value] : cases) {
        Json row = good;
        if (value.is_null()) row.erase(key);
        else row[key] = value;
        EXPECT_THROW(User::fromMap(row), RecordReadError) << key << " = " << value.dump();
    }
}

TEST(RecordsR2User, PasswordComparedExactly) {
    const User u = sampleUser();
    EXPECT_TRUE(u.passwordMatches(QStringLiteral("s3cret ")));
    EXPECT_FALSE(u.passwordMatches(QStringLiteral("s3cret")));
    EXPECT_FALSE(u.passwordMatches(QStringLiteral("S3cret ")));
    EXPECT_FALSE(u.passwordMatches(QString()));
}

TEST(RecordsR2Permissions, UserHasIsExact) {
    const User u = sampleUser();
    EXPECT_FALSE(userHas(nullptr, QStringLiteral("sell")));
    EXPECT_TRUE(userHas(&u, QStringLiteral("sell")));
    EXPECT_FALSE(userHas(&u, QStringLiteral("Sell")));
    EXPECT_FALSE(userHas(&u, QStringLiteral("sellEdit")));
}

TEST(RecordsR2Permissions, AdministratorHoldsEveryRole) {
    EXPECT_EQ(canonicalRoleNames().size(), 17);
    EXPECT_TRUE(isAdministrator(canonicalRoleNames()));
    QStringList shuffled = canonicalRoleNames();
    std::reverse(shuffled.begin(), shuffled.end());
    shuffled << QStringLiteral("extra");
    EXPECT_TRUE(isAdministrator(shuffled));

    for (int missing = 0; missing < 17; ++missing) {
        QStringList roles = canonicalRoleNames();
        roles.removeAt(missing);
        EXPECT_FALSE(isAdministrator(roles)) << "without " << roles.join(',').toStdString();
        roles << roles.first();  // back to 17 entries, one repeated
        EXPECT_FALSE(isAdministrator(roles));
    }
    EXPECT_FALSE(isAdministrator(QStringList(17, QStringLiteral("sell"))));
    EXPECT_FALSE(isAdministrator(static_cast<const User*>(nullptr)));
}

TEST(RecordsR2Permissions, GroupsListTheirRoles) {
    QStringList all;
    for (const QString& g : roleGroupKeys()) all << rolesOfGroup(g);
    EXPECT_EQ(all.size(), 17);
    EXPECT_TRUE(isAdministrator(all));
    EXPECT_EQ(rolesOfGroup("management"), (QStringList{"customers", "suppliers", "reports"}));
    EXPECT_EQ(rolesOfGroup("financial"), (QStringList{"catch_receipt", "receipt", "bonds"}));
}

TEST(RecordsR2Session, OpenAndClosedRows) {
    const Session open = openSession();
    const Json row = open.toMap();
    EXPECT_FALSE(row.contains("finished"));
    EXPECT_EQ(qstr(row["id"]).size(), 24);
    EXPECT_FALSE(open.id.has_value());
    EXPECT_TRUE(open.toServerUpdate()["finished"].is_null());

    Session closed = open;
    closed.finished = DateTime::fromCivil(2025, 5, 4, 17, 30);
    EXPECT_EQ(closed.toMap()["finished"], "2025-05-04T17:30:00.000");
    EXPECT_EQ(closed.toServerUpdate()["finished"], "2025-05-04T17:30:00.000");

    const Session back = Session::fromMap(closed.toMap());
    ASSERT_TRUE(back.finished.has_value());
    EXPECT_TRUE(back.finished->sameAs(*closed.finished));
    EXPECT_TRUE(back.started.sameAs(open.started));

    Json nullFinished = row;
    nullFinished["finished"] = nullptr;
    EXPECT_FALSE(Session::fromMap(nullFinished).finished.has_value());
}

TEST(RecordsR2Session, RowReadFailures) {
    const Json good = openSession().toMap();
    const std::vector<std::pair<const char*, Json>> cases = {
        {"started", nullptr}, {"started", "soon"}, {"user", nullptr}, {"userName", 3},
        {"finished", "later"}, {"lastModified", "x"}, {"syncStatus", 1.5},
    };
    for (const auto& [key, value] : cases) {
        Json row = good;
        if (value.is_null()) row[key] = nullptr;
        else row[key] = value;
        EXPECT_THROW(Session::fromMap(row), RecordReadError) << key;
    }
}
