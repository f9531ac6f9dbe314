#pragma once
// The document numbers a device hands out: the last used sale, purchase, voucher and journal-entry
// numbers on its device row, nine digits zero-padded; after 999999999 comes 000000001. Each
// reservation reads the row's counter, stores the next number and refreshes only that counter of
// the cached device, all under one FIFO lock, so two documents in flight never take the same
// number. Every call fails with "Device not initialized" when no device is loaded.
#include "korvi_shared/database/database_service_lock.h"
#include "korvi_shared/device/device.h"

#include <QString>

#include <functional>
#include <optional>

namespace korvi {

class SqliteDatabase;

// The counters of the loaded device: the database holding its row (asked for at each use, so a
// database not open yet fails the call, not the making), the cached device and the lock the
// reservations take their turn on. The three outlive every call.
struct DocumentCounters {
    std::function<SqliteDatabase&()> database;
    std::optional<Device>& device;
    FifoLock& lock;

    // Stores the next number of `column` and returns it; the caller holds the lock. An empty or
    // non-decimal counter counts as 0 when `nonDecimalCountsAsZero`, else throws
    // std::invalid_argument.
    QString advanceStored(const char* column, bool nonDecimalCountsAsZero) const;
    // The next sale number, taken while `held` holds the lock (in the caller's transaction when
    // one is open).
    QString takeHeldSellNo(const FifoLock::Guard& held) const;
    // Takes back a reserved number that was not used, when the counter still stands on it.
    bool giveBack(const char* column, const QString& number) const;
    // The cached device takes the counters as stored.
    void reloadCached() const;
    void setCached(const std::string& column, const QString& value) const;
};

// The next number of `column`, stored, once it is the caller's turn on the lock.
QCoro::Task<QString> reserveDocumentNo(DocumentCounters counters, const char* column, bool nonDecimalCountsAsZero);
// The number `counter` of the cached device would take next; nothing is stored. A counter that is
// not a decimal number throws std::invalid_argument.
QString nextFromCachedCounter(const std::optional<Device>& device, QString Device::*counter);

// Formats a counter value: nine digits, zero-padded.
QString formatDocumentNo(qint64 value);
// The number after a stored counter text: n + 1, or 1 after 999999999. std::nullopt when the text
// is not a decimal integer.
std::optional<QString> nextDocumentNo(const QString& stored);

}  // namespace korvi
