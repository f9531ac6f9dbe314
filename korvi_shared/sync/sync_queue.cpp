#include "korvi_shared/sync/sync_queue.h"

#include "korvi_shared/models/record_io.h"
#include "korvi_shared/models/record_read_extras.h"

namespace korvi {

Json SyncQueue::toMap() const {
    Json m = wr::row(5);
    m["tableName"] = wr::text(tableName);
    m["recordId"] = wr::text(recordId);
    m["operation"] = wr::text(operation);
    m["retryCount"] = retryCount;
    m["createdAt"] = wr::date(createdAt);
    return m;
}

SyncQueue SyncQueue::fromMap(const Json& m) {
    SyncQueue q;
    const auto idText = rd::textForm(m, "id");
    if (!idText) throw RecordReadError("field 'id': missing");
    bool ok = false;
    q.id = idText->trimmed().toLongLong(&ok);
    if (!ok) throw RecordReadError("field 'id': not an integer");
    q.tableName = rd::requiredText(m, "tableName");
    q.recordId = rd::requiredText(m, "recordId");
    q.operation = rd::requiredText(m, "operation");
    if (!rd::optionalInteger(m, "retryCount")) throw RecordReadError("field 'retryCount': missing");
    q.retryCount = rd::integer(m, "retryCount");
    q.createdAt = rd::requiredDate(m, "createdAt");
    return q;
}

}  // namespace korvi
