#pragma once
// A unit of measure (piece, box, kilogram …). Row of `units`.
#include "korvi_shared/utils/date_time.h"
#include "korvi_shared/utils/json.h"

#include <QString>
#include <optional>

namespace korvi {

struct Unit {
    std::optional<QString> id{};
    QString name{};
    std::optional<QString> nameEn{};
    qint64 syncStatus = 0;
    DateTime lastModified = DateTime::now();

    Json toMap() const;
    static Unit fromMap(const Json& map);
    static Unit fromServer(const Json& server);
    // The cloud form, for creates and updates alike.
    Json toServerUpdate() const;
    QString displayName() const;
};

}  // namespace korvi
