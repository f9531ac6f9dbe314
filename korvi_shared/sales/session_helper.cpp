/*
 * Opens, closes, updates and looks up cashier shifts in the `sessions` table. Each write stamps
 * the session as changed, stores it, reads it back and hands the stored copy to both the listeners
 * and the caller. Refusals by the rules on users and open shifts go to the database listener as
 * validation errors, and the caller gets std::nullopt. Shifts listed as recovered are left out
 * when looking for an open one, though they can still be found by id or filter.
 */
#include "korvi_shared/sales/session_helper.h"

#include "korvi_shared/database/database_listener.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/device/user_helper.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/utils/local_shared.h"

namespace korvi {

SessionHelper::SessionHelper(SqliteDatabase& db, DatabaseService& service) : _db(db), _service(service) {}

// Only reports; the caller still has to return without writing.
void SessionHelper::refuse(const QString& recordId, const QString& message) {
    _service.databaseListener().notifyValidationError(QStringLiteral("sessions"), recordId, message);
}

std::optional<Session> SessionHelper::readOne(const char* sql, const Json& args) {
    auto row = _db.queryOne(sql, args);
    if (!row) return std::nullopt;
    return Session::fromMap(*row);
}

// Gathers every problem instead of stopping at the first, so createSession can report them joined
// in one message.
QStringList SessionHelper::validateSession(const Session& session) {
    QStringList errors;
    if (session.user.isEmpty()) errors << QStringLiteral("User ID is required");
    if (session.userName.isEmpty()) errors << QStringLiteral("User name is required");
    if (!_service.userHelper->findUser(session.user)) errors << QStringLiteral("User not found");
    return errors;
}

std::optional<Session> SessionHelper::createSession(const Session& session) {
    const QString recordId = session.id.value_or(QStringLiteral("new"));
    const QStringList errors = validateSession(session);
    if (!errors.isEmpty()) {
        refuse(recordId, errors.join(QStringLiteral(", ")));
        return std::nullopt;
    }
    // Recovered shifts do not count here, so a user with one left open can still start a new
    // shift.
    if (getUserActiveSession(session.user)) {
        refuse(recordId, QStringLiteral("User already has an active session"));
        return std::nullopt;
    }
    Session stamped = session;
    // Whatever the caller set in these two fields is overwritten, so a new row starts at 0 with
    // the present time.
    stamped.syncStatus = 0;
    stamped.lastModified = DateTime::now();
    // Kept in a variable because the id to read back may exist only in the row, not in the session
    // passed in.
    const Json row = stamped.toMap();
    _db.insertRow("sessions", row);
    auto stored = findSession(qstr(row["id"]));
    if (stored) DatabaseListener::fire(_service.databaseListener().onSessionCreated, *stored);
    return stored;
}

// Both checks run again in createSession, which other callers may use directly. An empty user name
// is not tested here and is refused there.
std::optional<Session> SessionHelper::startSession(const QString& userId, const QString& userName) {
    if (!_service.userHelper->findUser(userId)) {
        refuse(QStringLiteral("new"), QStringLiteral("User not found"));
        return std::nullopt;
    }
    if (getUserActiveSession(userId)) {
        refuse(QStringLiteral("new"), QStringLiteral("User already has an active session"));
        return std::nullopt;
    }
    Session session;
    session.user = userId;
    session.userName = userName;
    session.started = DateTime::now();
    return createSession(session);
}

// An unknown id returns quietly, while a finished shift is reported. The check keeps a second call
// from overwriting the first closing time.
std::optional<Session> SessionHelper::finishSession(const QString& sessionId) {
    auto session = findSession(sessionId);
    if (!session) return std::nullopt;
    if (session->finished) {
        refuse(sessionId, QStringLiteral("Session is already finished"));
        return std::nullopt;
    }
    session->finished = DateTime::now();
    return updateSession(*session);
}

// Needs an id, and does not run validateSession. A session without `finished` has no such key in
// its row, so this cannot reopen a closed shift.
std::optional<Session> SessionHelper::updateSession(const Session& session) {
    if (!session.id) return std::nullopt;
    Session stamped = session;
    stamped.syncStatus = 0;
    stamped.lastModified = DateTime::now();
    helpers::updateRow(_db, "sessions", stamped.toMap(), "id=?", Json::array({session.id->toStdString()}));
    auto stored = findSession(*session.id);
    // When no row has this id the read finds nothing, and no event is fired.
    if (stored) DatabaseListener::fire(_service.databaseListener().onSessionUpdated, *stored);
    return stored;
}

namespace {
const QString kRecoveredOpenShifts = QStringLiteral("recoveredOpenShifts");
}  // namespace

// Replaces the whole list, so ids from an earlier call are forgotten unless passed again; an empty
// list clears it.
void SessionHelper::setRecoveredOpenShifts(const QStringList& sessionIds) {
    Json ids = Json::array();
    for (const QString& id : sessionIds) ids.push_back(id.toStdString());
    _service.shared().setString(kRecoveredOpenShifts, QString::fromStdString(ids.dump()));
}

std::string SessionHelper::recoveredOpenShifts() const {
    const std::optional<QString> text = _service.shared().getString(kRecoveredOpenShifts);
    if (!text) return "[]";
    // Parsing without exceptions gives a discarded value for broken text, which fails the array
    // test below. The queries thus always get a valid array for json_each; with "[]" no shift is
    // excluded.
    const Json ids = Json::parse(text->toStdString(), nullptr, false);
    return ids.is_array() ? ids.dump() : std::string("[]");
}

// The id list is bound as one parameter and unpacked by json_each, so the SQL stays the same
// however many ids there are.
std::optional<Session> SessionHelper::getUserActiveSession(const QString& userId) {
    return readOne("SELECT * FROM sessions WHERE user = ? AND finished IS NULL AND id NOT IN (SELECT value FROM json_each(?)) LIMIT 1",
                   Json::array({userId.toStdString(), recoveredOpenShifts()}));
}

// Without an ORDER BY, which shift comes back is not defined when several users have one open.
std::optional<Session> SessionHelper::openedSessions() {
    return readOne("select * FROM sessions WHERE finished IS NULL AND id NOT IN (SELECT value FROM json_each(?)) LIMIT 1",
                   Json::array({recoveredOpenShifts()}));
}

std::optional<Session> SessionHelper::findSession(const QString& sessionId) {
    return readOne("SELECT * FROM sessions WHERE id=? LIMIT 1", Json::array({sessionId.toStdString()}));
}

// Applies the filter alone, so finished and recovered shifts are included unless it rules them
// out.
std::vector<Session> SessionHelper::findSessions(const Json& filter, std::optional<int> limit,
                                                 std::optional<QString> orderBy, std::optional<int> offset) {
    const auto clause = helpers::firstFilterClause(filter);
    std::vector<Session> sessions;
    for (const Json& row : _db.query(helpers::selectSql("sessions", clause, {limit, offset, orderBy}), clause.args)) {
        sessions.push_back(Session::fromMap(row));
    }
    return sessions;
}

// Runs the same select as findSessions without a limit and counts the rows, so its cost grows with
// the number of matches.
qint64 SessionHelper::countSessions(const Json& filter) {
    const auto clause = helpers::firstFilterClause(filter);
    return qint64(_db.query(helpers::selectSql("sessions", clause), clause.args).size());
}

}  // namespace korvi
