#pragma once
// The bulk operations of the facade: a POS terminal's catalog from its primary (sync/pos_catalog.h),
// the stock rebuild from the movement ledger, and the cloud's device commands. The catalog and the
// rebuild work on any connection, so a worker thread can run them on its own one.

#include <QString>
#include <QStringList>

#include <vector>

namespace korvi {

class SqliteDatabase;

struct StockRebuildResult {
    int changed = 0;
    qint64 elapsedMicros = 0;
    QStringList negative;
    int restored = 0;
    int skippedNoLedger = 0;
};

// Sets every item with movements to its ledger quantity, in one transaction; items without
// movements keep theirs. Only `qty` changes; nothing is queued.
StockRebuildResult rebuildStockFromLedger(SqliteDatabase& db);

}  // namespace korvi
