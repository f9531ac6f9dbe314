/*
 * Runs the due repairs one after the other on the caller's connection and settles each outcome.
 * The marker is written only after the repair has returned, so a program that stops between the
 * two runs that repair again; each repair has to bear a second run.
 */
#include "korvi_shared/device/startup_repair_run.h"

#include "korvi_shared/database/database_console.h"
#include "korvi_shared/database/migrations/heal_marker.h"
#include "korvi_shared/utils/app_log.h"
#include "korvi_shared/utils/app_version.h"
#include "korvi_shared/utils/local_shared.h"

namespace korvi {

void runDueStartupRepairs(SqliteDatabase& db, LocalShared& store, const QSet<qint64>* inFlight, const QString& user) {
    // The due list is a copy made before the loop, so storing markers inside it does not disturb
    // the iteration.
    for (const GuardedRepair& repair : dueStartupRepairs(store)) {
        try {
            const RepairResult result = runRepairOn(db, inFlight, user, repair.run);
            recordStartupRepairDone(store, repair, result);
        } catch (const std::exception& e) {
            reportStartupRepairFailure(repair, QString::fromUtf8(e.what()));
        }
    }
}

void recordStartupRepairDone(LocalShared& store, const GuardedRepair& repair, const RepairResult& result) {
    // The marker goes first, so that the success line is printed only for a repair that will not
    // come back.
    if (!HealMarker::mark(store, QString::fromUtf8(repair.marker), AppVersion::version)) {
        reportStartupRepairFailure(repair, QStringLiteral("the repair marker could not be stored"));
        return;
    }
    databaseConsole(repairSucceededLine(repair, result));
}

void reportStartupRepairFailure(const GuardedRepair& repair, const QString& error) {
    databaseConsole(QString::fromUtf8(repair.failure) + error);
    appLogError(QStringLiteral("startup.repair"), QString::fromUtf8(repair.marker) + QStringLiteral(": ") + error);
}

RepairResult runRepairOn(SqliteDatabase& db, const QSet<qint64>* inFlight, const QString& user,
                         RepairResult (*repair)(RepairConnection&)) {
    // A fresh connection object per repair, so no state in it carries over to the next one.
    RepairConnection connection(db, inFlight);
    connection.user = user;
    return repair(connection);
}

}  // namespace korvi
