#pragma once
#include "korvi_shared/utils/date_time.h"
#include "korvi_shared/utils/json.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace korvi {

// An operator of the system with the role names that decide what the operator may do.
// The password is held in the clear only in memory: the row keeps its protected form.
struct User {
    std::optional<QString> id;
    QString name;
    QString username;
    QStringList roles;
    QString password;
    qint64 syncStatus = 0;
    DateTime lastModified = DateTime::now();

    // The `users` row; `password` in its protected form.
    Json toMap() const;
    // Reads a row or a peer's row-shaped JSON; a protected password is turned back into its
    // plain text, and one that cannot be (another machine's key, tampered) fails the read.
    static User fromMap(const Json& m);
    // The same row without its password (left empty, and never unprotected): for who a user is
    // and what the user may do, where the secret is not needed.
    static User fromMapWithoutPassword(const Json& m);
    // Reads a user a primary sends over the LAN: "id" or "_id", roles as comma text, no
    // password (the record's password stays empty).
    static User fromLan(const Json& lan);
    // Reads the cloud document: `roles` must be a JSON array; the password arrives plain.
    static User fromServer(const Json& server);
    // The cloud form for creates and updates alike; roles comma-joined, password plain.
    Json toServerUpdate() const;

    // Exact comparison of an entered password, in time independent of where the texts differ.
    bool passwordMatches(const QString& entered) const;
};

}  // namespace korvi
