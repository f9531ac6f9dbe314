#pragma once
// Posting a journal entry over any connection, a worker's own included: what JournalEntryHelper
// does inside a caller's transaction, without the program's cached chart and device. The caller
// reads the part of the chart the entry rolls through and names the device whose counter numbers
// it; after the commit the program's connection calls applyJournalEntryPostCommit.
#include "korvi_shared/ledger/journal_entry.h"
#include "korvi_shared/ledger/account_cache.h"

#include <QString>
#include <QStringList>

namespace korvi {

class SqliteDatabase;
class LedgerBalances;
class SyncQueueWriter;

struct JournalPosting {
    JournalEntry entry;    // as stored, with its id
    QStringList accounts;  // accounts whose balance row changed
};

// Inside `db`'s open transaction: header, lines, the balance roll-up along `chart`'s tree, the
// queue rows through `queue` and the journal counter of the device row `deviceId`. Throws
// JournalEntryInvalid when the entry is invalid. Given `deferred`, the balance moves are added
// to it instead of written: the caller writes them in the same transaction before it commits.
JournalPosting postJournalEntryOn(SqliteDatabase& db, SyncQueueWriter& queue, const AccountCache& chart,
                                  const QString& deviceId, JournalEntry entry, LedgerBalances* deferred = nullptr);
// The number the next entry takes, read from the stored device row inside `db`'s open transaction.
QString nextJournalSerialNoOn(SqliteDatabase& db, const QString& deviceId);

// The accounts with these numbers and every account above them, read from `db`: the part of the
// chart a posting rolls its balances through.
AccountCache readAccountChains(SqliteDatabase& db, const QStringList& accountNos);

}  // namespace korvi
