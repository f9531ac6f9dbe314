/*
 * Converts a registered terminal to and from its row map and computes the digest kept in place of
 * its access token. The conversions copy the token field as it stands, so a plain token must go
 * through digestToken before it is assigned.
 */
#include "korvi_shared/device/pos_terminal.h"

#include "korvi_shared/models/record_io.h"

#include <openssl/evp.h>

namespace korvi {

QString PosTerminal::digestToken(const QString& plainToken) {
    const QByteArray bytes = plainToken.toUtf8();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    // EVP_Digest returns 1 on success. The buffer fits OpenSSL's largest digest, while `len`
    // receives the 32 bytes SHA-256 fills, so only those become the 64 hex digits.
    if (EVP_Digest(bytes.constData(), size_t(bytes.size()), digest, &len, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 failed");
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), int(len)).toHex());
}

Json PosTerminal::toMap() const {
    Json m = Json::object();
    m["id"] = rowId(id).toStdString();
    m["nickname"] = wr::text(nickname);
    m["token"] = wr::text(token);
    m["deviceUuid"] = wr::optionalText(deviceUuid);
    m["registeredAt"] = wr::date(registeredAt);
    m["lastSeenAt"] = wr::optionalDate(lastSeenAt);
    m["revokedAt"] = wr::optionalDate(revokedAt);
    m["syncStatus"] = syncStatus;
    m["lastModified"] = wr::date(lastModified);
    return m;
}

PosTerminal PosTerminal::fromMap(const Json& m) {
    PosTerminal t;
    t.id = rd::optionalText(m, "id");
    t.nickname = rd::requiredText(m, "nickname");
    t.token = rd::requiredText(m, "token");
    t.deviceUuid = rd::optionalText(m, "deviceUuid");
    // This date and lastModified have no unset state in the struct, unlike the last-seen and
    // revoked dates, which may be absent.
    t.registeredAt = rd::strictDate(m, "registeredAt");
    t.lastSeenAt = rd::optionalDate(m, "lastSeenAt");
    t.revokedAt = rd::optionalDate(m, "revokedAt");
    t.syncStatus = rd::integer(m, "syncStatus", 0);
    t.lastModified = rd::strictDate(m, "lastModified");
    return t;
}

}  // namespace korvi
