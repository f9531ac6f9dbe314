#include "korvi_shared/services/helpers/user_helper.h"

#include "korvi_shared/models/record_io.h"
#include "korvi_shared/services/database_console.h"
#include "korvi_shared/services/database_listener.h"
#include "korvi_shared/services/database_service.h"
#include "korvi_shared/services/sqlite_database.h"

namespace korvi {

UserHelper::UserHelper(SqliteDatabase& db, DatabaseService& service) : _db(db), _service(service) {}

bool UserHelper::userExists(const QString& username) {
    return _db.queryOne("SELECT id FROM users WHERE username = ? LIMIT 1", Json::array({username.toStdString()}))
        .has_value();
}

std::optional<User> UserHelper::findUser(const QString& id) {
    auto row = _db.queryOne("SELECT * FROM users WHERE id=? LIMIT 1", Json::array({id.toStdString()}));
    if (!row) return std::nullopt;
    return User::fromMap(*row);
}

std::optional<User> UserHelper::createUser(const User& user) {
    if (userExists(user.username)) {
        _service.databaseListener().notifyValidationError(QStringLiteral("users"), user.id.value_or(QStringLiteral("new")),
                                                          QStringLiteral("Username already exists"));
        return std::nullopt;
    }
    User stamped = user;
    stamped.syncStatus = 0;
    stamped.lastModified = DateTime::now();
    const Json row = stamped.toMap();
    _db.insertRow("users", row);
    auto stored = findUser(qstr(row["id"]));
    if (stored) DatabaseListener::fire(_service.databaseListener().onUserCreated, *stored);
    return stored;
}

std::optional<User> UserHelper::updateUser(const User& user) {
    if (!user.id) return std::nullopt;
    User stamped = user;
    stamped.syncStatus = 0;
    stamped.lastModified = DateTime::now();
    helpers::updateRow(_db, "users", stamped.toMap(), "id=?", Json::array({user.id->toStdString()}));
    auto stored = findUser(*user.id);
    if (stored) DatabaseListener::fire(_service.databaseListener().onUserUpdated, *stored);
    return stored;
}

int UserHelper::deleteUser(const User& user) {
    if (!user.id) return 0;
    const std::string id = user.id->toStdString();
    _db.execute("UPDATE users SET syncStatus = -1, lastModified = ? WHERE id=?",
                Json::array({wr::date(DateTime::now()), id}));
    const int deleted = int(_db.execute("DELETE FROM users WHERE id = ?", Json::array({id})));
    if (deleted > 0) DatabaseListener::fire(_service.databaseListener().onUserDeleted, *user.id);
    return deleted;
}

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

qint64 UserHelper::countUsers(const Json& filter) {
    const auto clause = helpers::firstFilterClause(filter);
    return qint64(_db.query(helpers::selectSql("users", clause), clause.args).size());
}

void UserHelper::applyServerUpsert(const Json& server) {
    User user = User::fromServer(server);
    if (!user.id || user.id->isEmpty()) return;
    user.syncStatus = 1;
    const Json row = user.toMap();
    const std::string id = user.id->toStdString();
    if (!_db.queryOne("SELECT id FROM users WHERE id = ? LIMIT 1", Json::array({id}))) {
        _db.insertRow("users", row);
        return;
    }
    Json changed = Json::object();
    for (const char* key : {"name", "username", "roles", "password", "lastModified"}) changed[key] = row[key];
    helpers::updateRow(_db, "users", changed, "id = ?", Json::array({id}));
}

void UserHelper::applyServerDelete(const QString& id) {
    _db.execute("DELETE FROM users WHERE id = ?", Json::array({id.toStdString()}));
}

}  // namespace korvi
