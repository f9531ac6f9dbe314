#pragma once
#include "korvi_shared/utils/date_time.h"
#include "korvi_shared/utils/json.h"

#include <QString>
#include <optional>

namespace korvi {

// A dining table that orders are taken for. Deleting a table only clears `active`.
struct RestaurantTable {
    std::optional<QString> id;
    QString name;
    std::optional<QString> nameEn;
    qint64 reorderIndex = 9999;
    bool active = true;
    qint64 syncStatus = 0;
    DateTime lastModified = DateTime::now();

    Json toMap() const;
    static RestaurantTable fromMap(const Json& m);
    // Field by field: `active` is a JSON boolean here.
    static RestaurantTable fromServer(const Json& m);
    // The cloud form for creates and updates alike.
    Json toServerCreate() const;
};

}  // namespace korvi
