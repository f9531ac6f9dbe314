/*
 * Reads and changes the users table in layers. The innermost create, update and remove check the
 * data, write it, fire the change event and return either a user or a refusal. The plain wrappers
 * around them pass refusals to the listener, and the variants taking an actor first check what
 * that operator may do. Changes coming from the server write to the table directly, without these
 * layers or their events.
 */
#include "korvi_shared/device/user_helper.h"

#include "korvi_shared/models/record_io.h"
#include "korvi_shared/database/database_console.h"
#include "korvi_shared/database/database_listener.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/device/permissions.h"

namespace korvi {

UserHelper::UserHelper(SqliteDatabase& db, DatabaseService& service) : _db(db), _service(service) {}

bool UserHelper::userExists(const QString& username) {
    return _db.queryOne("SELECT id FROM users WHERE username = ? LIMIT 1", Json::array({username.toStdString()}))
        .has_value();
}

// Reads the password too, so it throws when the stored one cannot be unprotected; callers that
// need only identity or roles use findUserWithoutPassword.
std::optional<User> UserHelper::findUser(const QString& id) {
    auto row = _db.queryOne("SELECT * FROM users WHERE id=? LIMIT 1", Json::array({id.toStdString()}));
    if (!row) return std::nullopt;
    return User::fromMap(*row);
}

std::optional<User> UserHelper::findUserWithoutPassword(const QString& id) { return findUserWithoutPasswordOn(_db, id); }

// Names its columns so that the password is not even fetched, and takes the connection as an
// argument so that it can read over one other than the helper's own.
std::optional<User> UserHelper::findUserWithoutPasswordOn(SqliteDatabase& db, const QString& id) {
    const auto rows = db.cached("SELECT id, name, username, roles, syncStatus, lastModified FROM users WHERE id = ? LIMIT 1")
                          .all(Json::array({id.toStdString()}));
    if (rows.empty()) return std::nullopt;
    return User::fromMapWithoutPassword(rows.front());
}

namespace {

// Without a default case, a compiler that warns about unhandled enumerators points here when a
// refusal is added.
QString refusalText(UserRefusal refusal) {
    switch (refusal) {
    case UserRefusal::UsernameTaken: return QStringLiteral("Username already exists");
    case UserRefusal::LastAdministrator: return QStringLiteral("At least one administrator must remain");
    case UserRefusal::NotPermitted: return QStringLiteral("The operator may not manage users");
    case UserRefusal::RoleNotHeld: return QStringLiteral("A role the operator does not hold cannot be granted");
    case UserRefusal::AdministratorLocked: return QStringLiteral("Only an administrator can change an administrator");
    case UserRefusal::NotFound: return QStringLiteral("No such user");
    case UserRefusal::None: break;
    }
    return {};
}

UserChange refused(UserRefusal refusal) { return {std::nullopt, refusal}; }

}  // namespace

// Accepts None and does nothing, so callers can pass on a result without testing it first. A user
// with no id yet is reported as "new".
void UserHelper::reportRefusal(const User& user, UserRefusal refusal) {
    if (refusal == UserRefusal::None) return;
    _service.databaseListener().notifyValidationError(QStringLiteral("users"), user.id.value_or(QStringLiteral("new")),
                                                      refusalText(refusal));
}

// Finding the user's own row is no conflict, so saving with an unchanged username passes. A user
// without an id conflicts with any match.
bool UserHelper::usernameTakenByOther(const User& user) {
    const auto row = _db.queryOne("SELECT id FROM users WHERE username = ? LIMIT 1", Json::array({user.username.toStdString()}));
    return row && (!user.id || qstr((*row)["id"]) != *user.id);
}

// Roles are stored as comma-separated text and split here, so that isAdministrator sees whole
// names. Only that column is read, so a password that cannot be unprotected does not disturb the
// count.
qint64 UserHelper::countAdministrators() {
    qint64 count = 0;
    for (const Json& row : _db.query("SELECT roles FROM users")) {
        const QString roles = qstr(row["roles"]);
        if (isAdministrator(roles.isEmpty() ? QStringList() : roles.split(QLatin1Char(',')))) ++count;
    }
    return count;
}

UserChange UserHelper::create(const User& user) {
    if (userExists(user.username)) return refused(UserRefusal::UsernameTaken);
    User stamped = user;
    // Both stamps replace whatever the caller passed in.
    stamped.syncStatus = 0;
    stamped.lastModified = DateTime::now();
    const Json row = stamped.toMap();
    _db.insertRow("users", row);
    // The id comes from the written row, because the argument may have none. Reading the user back
    // gives the caller and the listeners what was really stored.
    auto stored = findUser(qstr(row["id"]));
    if (stored) DatabaseListener::fire(_service.databaseListener().onUserCreated, *stored);
    return {stored, stored ? UserRefusal::None : UserRefusal::NotFound};
}

// Writes all the fields of the record, so the caller must pass a complete user: one loaded by
// findUserWithoutPassword would replace the stored password with an empty one.
UserChange UserHelper::update(const User& user) {
    if (!user.id) return refused(UserRefusal::NotFound);
    // The checks and the write in one transaction, so two changes never both pass the count.
    return _db.transaction([&]() -> UserChange {
        const auto existing = findUser(*user.id);
        if (!existing) return refused(UserRefusal::NotFound);
        if (usernameTakenByOther(user)) return refused(UserRefusal::UsernameTaken);
        // The count still includes this user, as nothing is written yet. With one administrator,
        // taking the role away finds 1 and is refused; with two it finds 2 and leaves one. The
        // query runs only when the role is really being removed.
        if (isAdministrator(*existing) && !isAdministrator(user) && countAdministrators() <= 1)
            return refused(UserRefusal::LastAdministrator);
        User stamped = user;
        stamped.syncStatus = 0;
        stamped.lastModified = DateTime::now();
        helpers::updateRow(_db, "users", stamped.toMap(), "id=?", Json::array({user.id->toStdString()}));
        auto stored = findUser(*user.id);
        if (stored) DatabaseListener::fire(_service.databaseListener().onUserUpdated, *stored);
        return {stored, stored ? UserRefusal::None : UserRefusal::NotFound};
    });
}

// Judges by the roles in the row, not those in the argument, so an outdated copy cannot hide that
// the user is an administrator. The check and the delete share a transaction, as in update.
UserChange UserHelper::remove(const User& user) {
    if (!user.id) return refused(UserRefusal::NotFound);
    return _db.transaction([&]() -> UserChange {
        const std::string id = user.id->toStdString();
        const auto row = _db.queryOne("SELECT roles FROM users WHERE id = ? LIMIT 1", Json::array({id}));
        if (!row) return refused(UserRefusal::NotFound);
        const QString roles = qstr((*row)["roles"]);
        if (isAdministrator(roles.isEmpty() ? QStringList() : roles.split(QLatin1Char(','))) && countAdministrators() <= 1)
            return refused(UserRefusal::LastAdministrator);
        _db.execute("UPDATE users SET syncStatus = -1, lastModified = ? WHERE id=?", Json::array({wr::date(DateTime::now()), id}));
        const int deleted = int(_db.execute("DELETE FROM users WHERE id = ?", Json::array({id})));
        if (deleted > 0) DatabaseListener::fire(_service.databaseListener().onUserDeleted, *user.id);
        // Returns the caller's copy, since the row can no longer be read.
        return {user, deleted > 0 ? UserRefusal::None : UserRefusal::NotFound};
    });
}

std::optional<User> UserHelper::createUser(const User& user) {
    UserChange change = create(user);
    reportRefusal(user, change.refusal);
    return change.user;
}

std::optional<User> UserHelper::updateUser(const User& user) {
    UserChange change = update(user);
    // A missing user is not reported to the listener; the caller sees it only as an empty result.
    if (change.refusal != UserRefusal::NotFound) reportRefusal(user, change.refusal);
    return change.user;
}

int UserHelper::deleteUser(const User& user) {
    UserChange change = remove(user);
    if (change.refusal != UserRefusal::NotFound) reportRefusal(user, change.refusal);
    return change.ok() ? 1 : 0;
}

// Calls create and update rather than createUser and updateUser, which would report a refusal a
// second time. Each return goes through finish, so NotFound is reported here too.
UserChange UserHelper::saveUserAs(const User& actor, const User& user) {
    const auto finish = [&](UserChange change) {
        reportRefusal(user, change.refusal);
        return change;
    };
    if (!userHas(actor, QStringLiteral("userManage"))) return finish(refused(UserRefusal::NotPermitted));
    const bool administrator = isAdministrator(actor);
    // Only added roles are checked; those the user already had may stay, and removing one needs no
    // check. If the actor has A but not C or D, a user with C may be saved with A and C, but not
    // with C and D.
    const auto grantsOnlyHeld = [&](const QStringList& roles, const QStringList& before) {
        for (const QString& role : roles)
            if (!before.contains(role) && !userHas(actor, role)) return false;
        return true;
    };
    if (!user.id) {
        // A new user has no earlier roles, so each one counts as granted.
        if (!administrator && !grantsOnlyHeld(user.roles, {})) return finish(refused(UserRefusal::RoleNotHeld));
        return finish(create(user));
    }
    const auto existing = findUser(*user.id);
    if (!existing) return finish(refused(UserRefusal::NotFound));
    // Tests the stored record, so submitting an administrator without that role does not get past
    // the lock.
    if (!administrator && isAdministrator(*existing)) return finish(refused(UserRefusal::AdministratorLocked));
    User stored = user;
    // Must come before the role check: the submitted roles are dropped, and the other fields can
    // still be saved. This holds for administrators as well.
    if (actor.id && *actor.id == *user.id) stored.roles = existing->roles;  // one's own roles stay as they are
    if (!administrator && !grantsOnlyHeld(stored.roles, existing->roles)) return finish(refused(UserRefusal::RoleNotHeld));
    return finish(update(stored));
}

UserChange UserHelper::deleteUserAs(const User& actor, const User& user) {
    UserChange change;
    if (!userHas(actor, QStringLiteral("userManage"))) {
        change = refused(UserRefusal::NotPermitted);
    } else {
        // A user without an id is treated like one that is not stored. The stored record, not the
        // argument, decides whether the administrator lock applies and is what remove receives.
        const auto existing = user.id ? findUser(*user.id) : std::nullopt;
        if (!existing)
            change = refused(UserRefusal::NotFound);
        else if (!isAdministrator(actor) && isAdministrator(*existing))
            change = refused(UserRefusal::AdministratorLocked);
        else
            change = remove(*existing);
    }
    reportRefusal(user, change.refusal);
    return change;
}

// One failing row, such as a password that cannot be unprotected, drops the users already read and
// gives an empty list. An empty result therefore does not prove that nothing matched; the console
// line tells the difference.
std::vector<User> UserHelper::findUsers(const Json& filter, const helpers::Paging& paging) {
    std::vector<User> users;
    try {
        const auto clause = helpers::firstFilterClause(filter);
        for (const Json& row : _db.query(helpers::selectSql("users", clause, paging), clause.args)) {
            users.push_back(User::fromMap(row));
        }
    } catch (const std::exception& e) {
        databaseConsole(QStringLiteral("Error finding users: ") + QString::fromUtf8(e.what()));
        return {};
    }
    return users;
}

// Takes no paging, so it counts all matches and not one page. Unlike findUsers, it lets errors
// through to the caller.
qint64 UserHelper::countUsers(const Json& filter) {
    const auto clause = helpers::firstFilterClause(filter);
    const std::string sql = "SELECT COUNT(*) FROM users" + (clause.where.empty() ? std::string() : " WHERE " + clause.where);
    return _db.queryValue(sql, clause.args).get<qint64>();
}

void UserHelper::applyServerUpsert(const Json& server) {
    User user = User::fromServer(server);
    // Without an id there is no row to match, so the document is ignored.
    if (!user.id || user.id->isEmpty()) return;
    user.syncStatus = 1;
    // The password arrives plain and is protected by toMap before it reaches the table.
    const Json row = user.toMap();
    const std::string id = user.id->toStdString();
    if (!_db.queryOne("SELECT id FROM users WHERE id = ? LIMIT 1", Json::array({id}))) {
        _db.insertRow("users", row);
        return;
    }
    Json changed = Json::object();
    // An existing row takes over only these fields and keeps its own syncStatus; the 1 set above
    // reaches the table only with a new row.
    for (const char* key : {"name", "username", "roles", "password", "lastModified"}) changed[key] = row[key];
    helpers::updateRow(_db, "users", changed, "id = ?", Json::array({id}));
}

// An id that is not stored matches no row and is no error, so the same delete may arrive twice.
void UserHelper::applyServerDelete(const QString& id) {
    _db.execute("DELETE FROM users WHERE id = ?", Json::array({id.toStdString()}));
}

}  // namespace korvi
