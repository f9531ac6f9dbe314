#pragma once
#include "korvi_shared/utils/date_time.h"
#include "korvi_shared/utils/json.h"

#include <QString>
#include <optional>

namespace korvi {

// One entry of the outgoing change queue: names a changed record, not its data.
struct SyncQueue {
    std::optional<qint64> id;  // assigned by the table on insert
    QString tableName;
    QString recordId;
    QString operation;  // "CREATE", "UPDATE" or "DELETE"
    qint64 retryCount = 0;
    DateTime createdAt = DateTime::now();

    // Never carries `id`: the table assigns it on insert and an update by id leaves it alone.
    Json toMap() const;
    static SyncQueue fromMap(const Json& m);
};

}  // namespace korvi
