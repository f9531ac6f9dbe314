#pragma once
// The table service of `users`: the operators who log in here, at the back office and on LAN
// clients. Usernames are unique (exactly, case kept); passwords live in the row in protected form.
#include "korvi_shared/device/user.h"
#include "korvi_shared/database/query_pieces.h"

#include <optional>
#include <vector>

namespace korvi {

class DatabaseService;
class SqliteDatabase;

// Why a change of the users was not made.
enum class UserRefusal {
    None,
    UsernameTaken,       // another user has exactly this username
    LastAdministrator,   // the change would leave no administrator
    NotPermitted,        // the operator may not manage users
    RoleNotHeld,         // a non-administrator granted a role they do not hold
    AdministratorLocked, // a non-administrator touched an administrator
    NotFound,
};

struct UserChange {
    std::optional<User> user;  // the stored user on success
    UserRefusal refusal = UserRefusal::None;
    bool ok() const { return refusal == UserRefusal::None; }
};

class UserHelper {
public:
    UserHelper(SqliteDatabase& db, DatabaseService& service);

    // Changes made by a signed-in operator (the users screen). On top of the rules below: the
    // operator needs `userManage`; one who is not an administrator grants only roles they hold
    // and cannot change or delete an administrator; one's own roles are kept as stored.
    UserChange saveUserAs(const User& actor, const User& user);
    UserChange deleteUserAs(const User& actor, const User& user);

    // Refuses a taken username (validation report, nothing written) and gives std::nullopt.
    std::optional<User> createUser(const User& user);
    // Rewrites every column; std::nullopt when no row has the id, when another user holds the
    // username, or when the roles would make the last administrator an ordinary user.
    std::optional<User> updateUser(const User& user);
    // Deletes the row and queues the deletion for the cloud; the number of rows deleted (0 for
    // the last administrator, who is kept).
    int deleteUser(const User& user);
    // Users holding every role.
    qint64 countAdministrators();
    std::optional<User> findUser(const QString& id);
    // Who the user is and the roles, without the password (empty): the check made on every
    // request and sale, where unprotecting the secret each time would only cost. Never store it.
    std::optional<User> findUserWithoutPassword(const QString& id);
    static std::optional<User> findUserWithoutPasswordOn(SqliteDatabase& db, const QString& id);
    // Any error gives an empty list (printed).
    std::vector<User> findUsers(const Json& filter = Json::object(), const helpers::Paging& paging = {});
    qint64 countUsers(const Json& filter = Json::object());
    bool userExists(const QString& username);
    // A user pushed by the cloud; nothing is queued back.
    void applyServerUpsert(const Json& server);
    void applyServerDelete(const QString& id);

private:
    UserChange create(const User& user);
    UserChange update(const User& user);
    UserChange remove(const User& user);
    bool usernameTakenByOther(const User& user);
    void reportRefusal(const User& user, UserRefusal refusal);

    SqliteDatabase& _db;
    DatabaseService& _service;
};

}  // namespace korvi
