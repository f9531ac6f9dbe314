#pragma once
// The table service of `users`: the operators who log in here, at the back office and on LAN
// clients. Usernames are unique (exactly, case kept); passwords live in the row in protected form.
#include "korvi_shared/models/user.h"
#include "korvi_shared/services/helpers/helper_queries.h"

#include <optional>
#include <vector>

namespace korvi {

class DatabaseService;
class SqliteDatabase;

class UserHelper {
public:
    UserHelper(SqliteDatabase& db, DatabaseService& service);

    // Refuses a taken username (validation report, nothing written) and gives std::nullopt.
    std::optional<User> createUser(const User& user);
    // Rewrites every column; std::nullopt when no row has the id. A username another user holds
    // is refused by the unique index (SqliteError).
    std::optional<User> updateUser(const User& user);
    // Deletes the row and queues the deletion for the cloud; the number of rows deleted.
    int deleteUser(const User& user);
    std::optional<User> findUser(const QString& id);
    // Any error gives an empty list (printed).
    std::vector<User> findUsers(const Json& filter = Json::object(), const helpers::Paging& paging = {});
    qint64 countUsers(const Json& filter = Json::object());
    bool userExists(const QString& username);
    // A user pushed by the cloud; nothing is queued back.
    void applyServerUpsert(const Json& server);
    void applyServerDelete(const QString& id);

private:
    SqliteDatabase& _db;
    DatabaseService& _service;
};

}  // namespace korvi
