#pragma once
// What the sale road writes through: a connection, its change queue, the chart the entries roll
// through, the device whose counters number the documents, production at the moment of sale, the
// seller's right to sell into minus, and what the user must hear. The window's thread writes
// through one over the program's connection and its caches; the sales writer's thread through one
// over its own connection, with copies taken on the window's thread, and what the user must hear
// is handed back to the window's thread after the group.
#include "korvi_shared/device/document_counters.h"

#include <QString>

#include <functional>
#include <optional>

namespace korvi {

class AccountCache;
class SaleProductionHooks;
class SqliteDatabase;
class SyncQueueWriter;
struct Device;

struct SaleWriteSide {
    SqliteDatabase& db;
    SyncQueueWriter& queue;
    const AccountCache& chart;
    std::optional<Device>& device;
    DocumentCounters counters;
    SaleProductionHooks& production;
    std::function<bool(const QString& sellerId)> maySellIntoMinus;
    // Runs `notice` on the window's thread: at once there, after the group on the writer's.
    std::function<void(std::function<void()> notice)> tell;
};

}  // namespace korvi
