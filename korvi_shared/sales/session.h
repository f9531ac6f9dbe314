#pragma once
#include "korvi_shared/utils/date_time.h"
#include "korvi_shared/utils/json.h"

#include <QString>
#include <optional>

namespace korvi {

// One cashier shift of one user: open while `finished` is null.
struct Session {
    std::optional<QString> id;
    QString user;
    QString userName;
    DateTime started;
    qint64 syncStatus = 0;
    DateTime lastModified = DateTime::now();
    std::optional<DateTime> finished;

    // The `sessions` row; `finished` only when set, so that an update with the row of an open
    // session leaves a stored closing time alone.
    Json toMap() const;
    static Session fromMap(const Json& m);
    // The cloud form for creates and updates alike (times as held, `finished` null while open).
    Json toServerUpdate() const;
};

}  // namespace korvi
