/*
 * Converts a user between the struct and its JSON forms: the local row, the LAN message and the
 * cloud document. Row and cloud input share one reader that is told how the password arrives,
 * while LAN input is read on its own because it brings none. toMap protects the password and
 * fromMap undoes that, so the two must stay a matching pair.
 */
#include "korvi_shared/device/user.h"

#include "korvi_shared/models/record_io.h"
#include "korvi_shared/models/record_read_extras.h"
#include "korvi_shared/platform/secret_protector.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace korvi {
namespace {

// Skipped leaves the field unread, so a row selected without its password column can still be
// read.
enum class StoredPassword { Protected, Plain, Skipped };

User readUser(const Json& m, StoredPassword password) {
    User u;
    u.id = rd::optionalText(m, "id");
    u.name = rd::requiredText(m, "name");
    u.username = rd::requiredText(m, "username");
    u.roles = rd::requiredTextList(m, "roles");
    if (password == StoredPassword::Protected) {
        auto plain = platform::SecretProtector::unprotect(rd::requiredText(m, "password"));
        // Failing here keeps a user with an empty password from being returned and later written
        // back over the stored one.
        if (!plain) throw RecordReadError("field 'password': protected under another key or damaged");
        u.password = *plain;
    } else if (password == StoredPassword::Plain) {
        u.password = rd::requiredText(m, "password");
    }
    u.syncStatus = rd::integer(m, "syncStatus", 0);
    u.lastModified = rd::strictDate(m, "lastModified");
    return u;
}

// The buffer starts at the largest digest size, 64 bytes, and is cut to the 32 that SHA-256
// writes; without the cut the comparison would cover uninitialised bytes.
QByteArray sha256(const QByteArray& bytes) {
    QByteArray out(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int len = 0;
    EVP_Digest(bytes.constData(), size_t(bytes.size()), reinterpret_cast<unsigned char*>(out.data()), &len,
               EVP_sha256(), nullptr);
    out.resize(int(len));
    return out;
}

}  // namespace

Json User::toMap() const {
    Json m = Json::object();
    m["id"] = rowId(id).toStdString();
    m["name"] = wr::text(name);
    m["username"] = wr::text(username);
    m["roles"] = wr::list(roles);
    m["password"] = wr::text(platform::SecretProtector::protect(password));
    m["syncStatus"] = syncStatus;
    m["lastModified"] = wr::date(lastModified);
    return m;
}

User User::fromMap(const Json& m) { return readUser(m, StoredPassword::Protected); }

User User::fromMapWithoutPassword(const Json& m) { return readUser(m, StoredPassword::Skipped); }

User User::fromLan(const Json& lan) {
    if (!lan.is_object()) throw RecordReadError("user: object expected");
    User u;
    u.id = rd::optionalText(lan, "id");
    // An empty "id" counts as absent: {"id": "", "_id": "7"} gives "7".
    if (!u.id || u.id->isEmpty()) u.id = rd::optionalText(lan, "_id");
    u.name = rd::requiredText(lan, "name");
    u.username = rd::requiredText(lan, "username");
    u.roles = rd::requiredTextList(lan, "roles");
    // Role names are compared as whole texts, so a blank left beside a comma would make a
    // different role.
    for (QString& role : u.roles) role = role.trimmed();
    u.syncStatus = rd::integer(lan, "syncStatus", 0);
    u.lastModified = rd::strictDate(lan, "lastModified");
    return u;
}

User User::fromServer(const Json& server) {
    // Devices upload the roles as comma-separated text; a list is read as well.
    const Json& roles = rd::field(server, "roles");
    if (!roles.is_array() && !roles.is_string()) throw RecordReadError("field 'roles': neither a list nor text");
    return readUser(normaliseServerMap(server, {"roles"}), StoredPassword::Plain);
}

Json User::toServerUpdate() const {
    Json m = Json::object();
    // The cloud names the id "_id", and syncStatus is left out of this form.
    m["_id"] = wr::optionalText(id);
    m["name"] = wr::text(name);
    m["username"] = wr::text(username);
    m["roles"] = wr::list(roles);
    m["password"] = wr::text(password);
    m["lastModified"] = wr::date(lastModified);
    return m;
}

bool User::passwordMatches(const QString& entered) const {
    // Digests first, so that neither the length nor the first differing byte shows in the time.
    const QByteArray a = sha256(password.toUtf8());
    const QByteArray b = sha256(entered.toUtf8());
    return a.size() == b.size() && CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

}  // namespace korvi
