/*
 * Forwards to the sync service, held by reference, so the service must outlive this object;
 * reading a counter returns the stored field and starts no recount.
 */
#include "korvi_pos/screens/settings/sync_status_source.h"

#include "korvi_shared/sync/sync_service.h"

namespace korvi {

std::optional<DateTime> ServiceSyncStatus::lastPassAt() const { return _service.lastSyncAt; }

qint64 ServiceSyncStatus::pendingCount() const { return _service.pendingSyncCount; }

qint64 ServiceSyncStatus::failedCount() const { return _service.failedSyncCount; }

void ServiceSyncStatus::refreshCounts() { _service.refreshPendingSyncCount(); }

QCoro::Task<void> ServiceSyncStatus::syncAllTables() { return _service.syncAllTables(); }

}  // namespace korvi
