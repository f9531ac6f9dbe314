#pragma once
// What the sync page reads of the sync service and asks of it: the counters as last counted, the
// time of the last completed automatic pass, a recount and one manual pass. The page holds this
// small interface so that its rules can be tried without a cloud.
#include "korvi_shared/utils/date_time.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace korvi {

class SyncService;

class SyncStatusSource {
public:
    virtual ~SyncStatusSource() = default;
    virtual std::optional<DateTime> lastPassAt() const = 0;
    virtual qint64 pendingCount() const = 0;
    virtual qint64 failedCount() const = 0;
    virtual void refreshCounts() = 0;
    virtual QCoro::Task<void> syncAllTables() = 0;
};

// The device's own sync service.
class ServiceSyncStatus : public SyncStatusSource {
public:
    explicit ServiceSyncStatus(SyncService& service) : _service(service) {}
    std::optional<DateTime> lastPassAt() const override;
    qint64 pendingCount() const override;
    qint64 failedCount() const override;
    void refreshCounts() override;
    QCoro::Task<void> syncAllTables() override;

private:
    SyncService& _service;
};

}  // namespace korvi
