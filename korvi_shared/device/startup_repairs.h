#pragma once
// The once-only start-up repairs, each over any connection: the program's own, or a worker
// thread's (StartupMaintenance). Each repair is one transaction; its "heal:" marker is written by
// the caller only after that transaction committed, so a repair that failed runs again next start.
#include "korvi_shared/sync/sync_queue_writer.h"

#include <QString>

#include <optional>
#include <vector>

namespace korvi {

class LocalShared;
class SqliteDatabase;

struct RepairResult {
    qint64 elapsedMicros = 0;
    int count = 0;
};

// What a repair writes through: the connection and the change queue over it.
struct RepairConnection {
    explicit RepairConnection(SqliteDatabase& connection, const QSet<qint64>* inFlight = nullptr)
        : db(connection), queue(connection, inFlight) {}
    SqliteDatabase& db;
    SyncQueueWriter queue;
    QString user = QStringLiteral("system");  // who the reconcile's movements are written as
};

RepairResult rebuildBalancesFromJournal(RepairConnection& c);
RepairResult healPrimaryUnitConversion(RepairConnection& c);
RepairResult reconcileStockLedger(RepairConnection& c);
RepairResult backfillAccountSync(RepairConnection& c);
RepairResult backfillBomSync(RepairConnection& c);
RepairResult backfillCostCenterSync(RepairConnection& c);
RepairResult backfillWorkOrderSync(RepairConnection& c);
RepairResult backfillImportedCatalogSync(RepairConnection& c);
// Charts seeded before the expenses under "51" were posting accounts: each of them still stored
// as a group without sub-accounts, journal lines or balance becomes a posting account. One that
// holds anything is left a group.
RepairResult openExpenseAccountsForPosting(RepairConnection& c);
// Open orders whose lines still carry their discount and VAT for the whole line (as the waiter
// routes once stored them) get them per unit, and their figures in cents.
RepairResult convertWholeLineOpenOrders(RepairConnection& c);

// The amount of the opening inventory entry this database still needs (account 124 at zero, no
// earlier opening entry, stock worth at least a cent at cost), or nullopt. Console lines say why
// a needed entry cannot be made.
std::optional<double> openingInventoryValueDue(SqliteDatabase& db);

// One marker-guarded repair: its marker and its console lines (success: head + N + tail + T + " ms").
// A recorded marker means done, whichever version wrote it: comparing versions made repairs whose
// threshold lies above the program's own numbering run at every start.
struct GuardedRepair {
    const char* marker;
    const char* head;
    const char* tail;
    const char* failure;
    RepairResult (*run)(RepairConnection&);
};

// Every guarded repair, in the order they run.
const std::vector<GuardedRepair>& guardedStartupRepairs();
// Those with no marker recorded in `store`, in order.
std::vector<GuardedRepair> dueStartupRepairs(const LocalShared& store);
QString repairSucceededLine(const GuardedRepair& repair, const RepairResult& result);

}  // namespace korvi
