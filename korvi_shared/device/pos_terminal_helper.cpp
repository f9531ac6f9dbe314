/*
 * Issues and checks the tokens that POS terminals present. Registration draws a random token,
 * stores its digest in pos_terminals and hands the plain text back beside the row, so the caller
 * must pass it on then: it cannot be read from the table later. A presented token is digested the
 * same way and looked up among the rows that are not revoked. Registering and revoking tell the
 * screens to reload, while touchLastSeen writes without telling them.
 */
#include "korvi_shared/device/pos_terminal_helper.h"

#include "korvi_shared/platform/secret_protector.h"
#include "korvi_shared/database/database_listener.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/utils/bson_id.h"
#include "korvi_shared/utils/date_time.h"
#include "korvi_shared/device/permissions.h"

#include <openssl/crypto.h>

namespace korvi {

QString PosTerminalHelper::newDeviceToken() {
    const QByteArray bytes = platform::SecretProtector::randomBytes(kTokenBytes);
    // Base64url text is plain ASCII, so the Latin-1 conversion loses nothing.
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

void PosTerminalHelper::announce() { _service.databaseListener().notifyUIUpdate(QStringLiteral("pos_terminals")); }

std::pair<PosTerminal, QString> PosTerminalHelper::registerTerminal(const std::optional<QString>& deviceUuid,
                                                                    const QString& nickname,
                                                                    const std::optional<User>& approvedBy) {
    const QString token = newDeviceToken();
    const QString digest = PosTerminal::digestToken(token);
    const std::string now = DateTime::now().toIso();

    // An empty identifier counts as none; otherwise terminals that send a blank one could end up
    // sharing a row.
    if (deviceUuid && !deviceUuid->isEmpty()) {
        if (auto row = _db.queryOne("SELECT * FROM pos_terminals WHERE deviceUuid = ? LIMIT 1",
                                    Json::array({deviceUuid->toStdString()}))) {
            const PosTerminal found = PosTerminal::fromMap(*row);
            // Asking again is not enough to lift a revocation: that takes a manager's approval.
            const bool lift = approvedBy && userHas(*approvedBy, QStringLiteral("posManage"));
            // The UPDATE below rewrites revokedAt in every case, so a revocation that stands has
            // to be written back explicitly. It is taken from the raw row to keep the stored text
            // as it is; a null Json clears the column.
            const Json revokedAt = found.revokedAt && !lift ? (*row)["revokedAt"] : Json();
            // Overwriting the digest ends the terminal's previous token at once, since
            // validateToken can no longer match it.
            _db.execute("UPDATE pos_terminals SET nickname = ?, token = ?, revokedAt = ?, lastSeenAt = ?, "
                        "syncStatus = 0, lastModified = ? WHERE id = ?",
                        Json::array({nickname.toStdString(), digest.toStdString(), revokedAt, now, now,
                                     found.id.value_or(QString()).toStdString()}));
            // Read again so that the caller sees the new nickname and digest; `found` still holds
            // the values from before the update.
            auto stored = findTerminal(found.id.value_or(QString()));
            announce();
            return {stored.value_or(found), token};
        }
    }

    PosTerminal terminal;
    terminal.id = BsonId::generate();
    terminal.deviceUuid = deviceUuid && !deviceUuid->isEmpty() ? deviceUuid : std::nullopt;
    terminal.nickname = nickname;
    terminal.token = digest;
    // Parsed back from the text used elsewhere in this method, so both fields carry the same
    // instant. The dereference relies on parse accepting what toIso produces.
    terminal.registeredAt = terminal.lastModified = *DateTime::parse(now);
    terminal.syncStatus = 0;
    _db.insertRow("pos_terminals", terminal.toMap());
    auto stored = findTerminal(*terminal.id);
    if (stored) announce();
    return {stored.value_or(terminal), token};
}

std::optional<PosTerminal> PosTerminalHelper::findTerminal(const QString& id) {
    auto row = _db.queryOne("SELECT * FROM pos_terminals WHERE id = ? LIMIT 1", Json::array({id.toStdString()}));
    if (!row) return std::nullopt;
    return PosTerminal::fromMap(*row);
}

std::optional<PosTerminal> PosTerminalHelper::validateToken(const QString& token) {
    // Only the token's digest is stored, and it is looked up by its unique index: what the
    // lookup's timing could tell is how close a guess's digest came, which says nothing of the
    // token itself.
    const auto rows = _db.cached("SELECT * FROM pos_terminals WHERE token = ? AND revokedAt IS NULL LIMIT 1")
                          .all(Json::array({PosTerminal::digestToken(token).toStdString()}));
    if (rows.empty()) return std::nullopt;
    return PosTerminal::fromMap(rows.front());
}

// An unknown id changes no row and raises no error.
void PosTerminalHelper::touchLastSeen(const QString& id) {
    const std::string now = DateTime::now().toIso();
    _db.execute("UPDATE pos_terminals SET lastSeenAt = ?, lastModified = ? WHERE id = ?",
                Json::array({now, now, id.toStdString()}));
}

void PosTerminalHelper::revokeTerminal(const QString& id) {
    const std::string now = DateTime::now().toIso();
    // The condition keeps the time of the first revocation: a terminal revoked at 10:00 and again
    // at 11:00 still shows 10:00.
    _db.execute("UPDATE pos_terminals SET revokedAt = ?, lastModified = ? WHERE id = ? AND revokedAt IS NULL",
                Json::array({now, now, id.toStdString()}));
    announce();
}

// Revoked terminals are listed too, newest registration first.
std::vector<PosTerminal> PosTerminalHelper::findAllTerminals() {
    std::vector<PosTerminal> all;
    for (const Json& row : _db.query("SELECT * FROM pos_terminals ORDER BY registeredAt DESC")) {
        all.push_back(PosTerminal::fromMap(row));
    }
    return all;
}

}  // namespace korvi
