#pragma once
#include "korvi_shared/utils/date_time.h"
#include "korvi_shared/utils/json.h"

#include <QString>
#include <optional>

namespace korvi {

// A POS terminal registered with this primary's LAN server. Only the digest of its access
// token is kept; the plain token is handed to the terminal once and never stored.
struct PosTerminal {
    std::optional<QString> id;
    QString nickname;
    QString token;  // SHA-256 digest of the token, lowercase hex
    std::optional<QString> deviceUuid;
    DateTime registeredAt = DateTime::now();
    std::optional<DateTime> lastSeenAt;
    std::optional<DateTime> revokedAt;
    qint64 syncStatus = 0;
    DateTime lastModified = DateTime::now();

    // The digest stored for a token: SHA-256 of its UTF-8 bytes as 64 lowercase hex digits.
    static QString digestToken(const QString& plainToken);

    Json toMap() const;
    static PosTerminal fromMap(const Json& m);
};

}  // namespace korvi
