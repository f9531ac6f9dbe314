/*
 * Exercises users and work sessions through the service's helpers, and the way a login ties the
 * two together. Refusals come back as an empty or false result, in several cases with a console
 * line, which ConsoleCapture collects. Local changes put entries in the sync queue, while changes
 * applied from the server must not, so several tests clear or compare that queue.
 */
#include "tests/shop/dbs_fixture.h"

namespace korvi::test {
namespace {

class DbServiceUsers : public DbServiceFixture {};

TEST_F(DbServiceUsers, TakenUsernameIsRefusedExactly) {
    ASSERT_TRUE(service->userHelper->createUser(makeUser("admin")));
    ConsoleCapture console;
    User again = makeUser("admin");
    EXPECT_FALSE(service->userHelper->createUser(again));
    EXPECT_TRUE(console.contains("Validation Error - users[new]: Username already exists"));
    // The message names the record by its id, or by "new" when it has none yet, so the same
    // refusal is tried both ways.
    again.id = QStringLiteral("given-id");
    EXPECT_FALSE(service->userHelper->createUser(again));
    EXPECT_TRUE(console.contains("users[given-id]"));
    EXPECT_TRUE(service->userHelper->createUser(makeUser("Admin"))) << "case counts";
    EXPECT_EQ(service->userHelper->countUsers(), 2);
}

TEST_F(DbServiceUsers, PasswordIsStoredProtectedAndComparedExactly) {
    auto user = service->userHelper->createUser(makeUser("cashier"));
    // Reads the column past the helper to see the text as stored; through the helper the password
    // is only ever compared.
    const QString stored = qstr(db().queryValue("SELECT password FROM users WHERE id = ?", Json::array({user->id->toStdString()})));
    EXPECT_FALSE(stored.contains("secret-1"));
    auto read = service->userHelper->findUser(*user->id);
    EXPECT_TRUE(read->passwordMatches(QStringLiteral("secret-1")));
    // The trailing space makes it another password: nothing is trimmed before the comparison.
    EXPECT_FALSE(read->passwordMatches(QStringLiteral("secret-1 ")));
}

TEST_F(DbServiceUsers, UnknownIdsChangeNothing) {
    User ghost = makeUser("ghost");
    ghost.id = QStringLiteral("missing");
    // The two calls report a missing row differently, the update by an empty result and the delete
    // by a count of 0.
    EXPECT_FALSE(service->userHelper->updateUser(ghost));
    EXPECT_EQ(service->userHelper->deleteUser(ghost), 0);
    EXPECT_TRUE(queued().isEmpty());
}

TEST_F(DbServiceUsers, FiltersUseTheirFirstEntryAndCountsMatchPages) {
    for (const char* name : {"ali", "alia", "bob"}) service->userHelper->createUser(makeUser(name, name));
    // Each key is a condition and its array holds the values for the placeholders. The name
    // condition comes first both as inserted and in alphabetical order, so it alone applies: ali
    // and alia match, bob does not, which gives 2.
    Json search = Json::object();
    search["name LIKE ? OR username LIKE ?"] = Json::array({"%ali%", "%ali%"});
    search["username = ?"] = Json::array({"bob"});  // ignored
    EXPECT_EQ(service->userHelper->findUsers(search).size(), 2u);
    EXPECT_EQ(service->userHelper->countUsers(search), 2);
    EXPECT_EQ(service->userHelper->findUsers().size(), 3u);
    // At most 2 rows after skipping 1, ordered by username: of ali, alia, bob the page holds alia
    // and bob.
    const auto page = service->userHelper->findUsers(Json::object(), {2, 1, QStringLiteral("username")});
    ASSERT_EQ(page.size(), 2u);
    EXPECT_EQ(page[0].username, "alia");
}

TEST_F(DbServiceUsers, CloudUsersAreAppliedWithoutQueueing) {
    auto local = service->userHelper->createUser(makeUser("local"));
    // Creating the local user queues its upload. With that removed, anything queued at the end
    // would have to come from the server changes.
    clearQueue();
    Json pushed = {{"_id", local->id->toStdString()}, {"name", "Cloud name"}, {"username", "renamed"},
                   {"roles", Json::array({"sell", "buy"})}, {"password", "p2"}, {"lastModified", "2026-01-01T10:00:00.000"}};
    service->userHelper->applyServerUpsert(pushed);
    auto updated = service->userHelper->findUser(*local->id);
    EXPECT_EQ(updated->username, "renamed");
    EXPECT_EQ(updated->roles, (QStringList{"sell", "buy"}));
    EXPECT_TRUE(updated->passwordMatches("p2"));
    EXPECT_EQ(updated->syncStatus, 0) << "an existing user keeps its sync status";

    Json fresh = {{"_id", "cloud-1"}, {"name", "N"}, {"username", "new"}, {"roles", Json::array()},
                  {"password", "x"}, {"lastModified", "2026-01-01T10:00:00.000"}};
    service->userHelper->applyServerUpsert(fresh);
    auto inserted = service->userHelper->findUser("cloud-1");
    ASSERT_TRUE(inserted);
    // A user first seen from the server is stored with status 1, while the local one above kept
    // its 0. Applying a server change does not by itself turn a waiting row into a sent one.
    EXPECT_EQ(inserted->syncStatus, 1);
    EXPECT_EQ(qstr(db().queryValue("SELECT roles FROM users WHERE id = 'cloud-1'")), "");
    service->userHelper->applyServerDelete("cloud-1");
    EXPECT_FALSE(service->userHelper->findUser("cloud-1"));
    EXPECT_TRUE(queued().isEmpty());
}

class DbServiceSessions : public DbServiceFixture {
protected:
    // Creates the user anew, so call it once per test: a second call would be refused for the
    // taken username and there would be nothing to dereference.
    User cashier() { return *service->userHelper->createUser(makeUser("cashier", "Cashier")); }
};

TEST_F(DbServiceSessions, OneOpenSessionPerUser) {
    const User u = cashier();
    auto first = service->sessionHelper->startSession(*u.id, u.name);
    ASSERT_TRUE(first);
    ConsoleCapture console;
    EXPECT_FALSE(service->sessionHelper->startSession(*u.id, u.name));
    EXPECT_TRUE(console.contains("sessions[new]: User already has an active session"));
    ASSERT_TRUE(service->sessionHelper->finishSession(*first->id));
    EXPECT_FALSE(service->sessionHelper->finishSession(*first->id));
    EXPECT_TRUE(console.contains("Session is already finished"));
    // With the first session finished the same user may start another. The rule bars a second open
    // session, not a second session.
    EXPECT_TRUE(service->sessionHelper->startSession(*u.id, u.name));
    // The capture already holds the earlier refusals, so silence is shown by an unchanged number
    // of lines.
    const int before = console.lines().size();
    EXPECT_FALSE(service->sessionHelper->finishSession("unknown"));
    EXPECT_EQ(console.lines().size(), before) << "an unknown id is refused silently";
}

TEST_F(DbServiceSessions, ValidationMessagesAreJoined) {
    Session s;
    s.user = QStringLiteral("nobody");
    s.started = DateTime::now();
    ConsoleCapture console;
    EXPECT_FALSE(service->sessionHelper->createSession(s));
    // The missing name and the unknown user are both reported in one line, so checking does not
    // stop at the first broken rule.
    EXPECT_TRUE(console.contains("sessions[new]: User name is required, User not found"));
    EXPECT_EQ(service->sessionHelper->countSessions(Json::object()), 0);
}

TEST_F(DbServiceSessions, UpdateCannotClearAStoredEnd) {
    const User u = cashier();
    auto s = service->sessionHelper->startSession(*u.id, u.name);
    auto closed = service->sessionHelper->finishSession(*s->id);
    ASSERT_TRUE(closed && closed->finished);
    Session reopened = *closed;
    reopened.finished.reset();
    // A session without an end is not taken as a wish to reopen it: the update succeeds and the
    // stored end stays.
    auto stored = service->sessionHelper->updateSession(reopened);
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->finished.has_value());
    // The session was finished and updated after its creation, yet it has a single entry: later
    // changes to a record whose CREATE is still queued add no UPDATE.
    EXPECT_EQ(queued(), (QStringList{"users/" + *u.id + "/CREATE", "sessions/" + *s->id + "/CREATE"}));
}

TEST_F(DbServiceSessions, LoginOpensAShiftOnlyWhenNoneIsCurrent) {
    const User u = cashier();
    service->setUser(u);
    ASSERT_TRUE(service->session);
    EXPECT_EQ(service->session->user, *u.id);
    const QString shift = *service->session->id;
    const User other = *service->userHelper->createUser(makeUser("other"));
    // Neither another login nor a logout ends the shift, which belongs to the service and not to
    // whoever is logged in.
    service->setUser(other);
    EXPECT_EQ(*service->session->id, shift) << "the open shift stays";
    service->setUser(std::nullopt);
    EXPECT_FALSE(service->user);
    EXPECT_EQ(*service->session->id, shift);

    // A restart adopts the shift that is still open.
    DatabaseService restarted(*shared);
    // Opening is enough to pick up the session, with no login needed.
    restarted.open();
    ASSERT_TRUE(restarted.session);
    EXPECT_EQ(*restarted.session->id, shift);
}

}  // namespace
}  // namespace korvi::test
