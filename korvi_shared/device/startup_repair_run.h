#pragma once
// The once-only start-up repairs run over the program's own connection, and what follows the end
// of each one wherever it ran (here, or on the worker thread of StartupMaintenance): its marker
// written and its line printed, or its failure printed and logged for a retry at the next start.
#include "korvi_shared/device/startup_repairs.h"

#include <QSet>
#include <QString>

namespace korvi {

class LocalShared;
class SqliteDatabase;

// Marks the repair done in `store` and prints its success line; a marker that cannot be stored
// is reported as its failure, so the repair runs again next start.
void recordStartupRepairDone(LocalShared& store, const GuardedRepair& repair, const RepairResult& result);
void reportStartupRepairFailure(const GuardedRepair& repair, const QString& error);

// One repair over `db`, its rows queued for the cloud past those in flight (`inFlight`), its
// movements written as `user`.
RepairResult runRepairOn(SqliteDatabase& db, const QSet<qint64>* inFlight, const QString& user,
                         RepairResult (*repair)(RepairConnection&));

// The repairs not yet marked in `store`, in their fixed order, each in its own transaction and
// recorded as above; a failing one does not stop the next.
void runDueStartupRepairs(SqliteDatabase& db, LocalShared& store, const QSet<qint64>* inFlight, const QString& user);

}  // namespace korvi
