#pragma once
// The table service of `sessions`: cashier shifts. A session is open while `finished` is null; a
// user has at most one open session, and a closed one is never reopened.
#include "korvi_shared/sales/session.h"
#include "korvi_shared/database/query_pieces.h"

#include <optional>
#include <vector>

namespace korvi {

class DatabaseService;
class SqliteDatabase;

class SessionHelper {
public:
    SessionHelper(SqliteDatabase& db, DatabaseService& service);

    // A new open session for the user, or std::nullopt (unknown user, or one already open).
    std::optional<Session> startSession(const QString& userId, const QString& userName);
    std::optional<Session> createSession(const Session& session);
    // Stamps the end time; std::nullopt for an unknown or already finished session.
    std::optional<Session> finishSession(const QString& sessionId);
    std::optional<Session> updateSession(const Session& session);
    std::optional<Session> getUserActiveSession(const QString& userId);
    // One open session of any user.
    std::optional<Session> openedSessions();
    std::optional<Session> findSession(const QString& sessionId);
    std::vector<Session> findSessions(const Json& filter, std::optional<int> limit = std::nullopt,
                                      std::optional<QString> orderBy = std::nullopt,
                                      std::optional<int> offset = std::nullopt);
    qint64 countSessions(const Json& filter);
    // The shifts a recovery brought down still open: the installation this one replaced opened
    // them, so they are never this installation's own, and its users open their own shifts.
    void setRecoveredOpenShifts(const QStringList& sessionIds);

private:
    // The ids above as a JSON array text, for the queries of the open shifts.
    std::string recoveredOpenShifts() const;
    QStringList validateSession(const Session& session);
    void refuse(const QString& recordId, const QString& message);
    std::optional<Session> readOne(const char* sql, const Json& args);

    SqliteDatabase& _db;
    DatabaseService& _service;
};

}  // namespace korvi
