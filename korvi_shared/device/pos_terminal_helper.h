#pragma once
// The primary's register of the POS terminals that sell through it over the LAN. A terminal gets
// a device token once, at registration; only its SHA-256 digest is stored, and every request's
// token is checked here by digest. Not synchronised: changes are announced to the screens only.
#include "korvi_shared/device/pos_terminal.h"
#include "korvi_shared/device/user.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace korvi {

class DatabaseService;
class SqliteDatabase;

class PosTerminalHelper {
public:
    static constexpr int kTokenBytes = 32;

    PosTerminalHelper(SqliteDatabase& db, DatabaseService& service) : _db(db), _service(service) {}

    // Registers a terminal (a known device identifier keeps its row and gets a new token) and
    // returns the stored row with the plain token. A revoked terminal stays revoked unless
    // `approvedBy` is a primary user holding "posManage".
    std::pair<PosTerminal, QString> registerTerminal(const std::optional<QString>& deviceUuid, const QString& nickname,
                                                     const std::optional<User>& approvedBy = std::nullopt);
    std::optional<PosTerminal> findTerminal(const QString& id);
    // The active terminal holding this token, or nothing.
    std::optional<PosTerminal> validateToken(const QString& token);
    void touchLastSeen(const QString& id);
    void revokeTerminal(const QString& id);
    std::vector<PosTerminal> findAllTerminals();

    // 32 random bytes from OpenSSL, base64url without padding: 43 characters.
    static QString newDeviceToken();

private:
    void announce();

    SqliteDatabase& _db;
    DatabaseService& _service;
};

}  // namespace korvi
