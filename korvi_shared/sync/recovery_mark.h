#pragma once
// How far a device recovery has come, kept in the database it fills: set when the device row
// arrives from the cloud, each table noted once its download has finished, cleared when the
// recovery has completed. While it is set the shop is only partly there: the program opens the
// recovery again at start, and no login, repair, opening entry, upload, claim or e-invoice report
// runs on it. A device that never went through a recovery has no mark at all.
#include <QSet>
#include <QString>

namespace korvi {

class SqliteDatabase;

class RecoveryMark {
public:
    // A recovery starts: every table is to be downloaded.
    static void begin(SqliteDatabase& db);
    static bool unfinished(SqliteDatabase& db);
    static void tableDone(SqliteDatabase& db, const QString& table);
    static QSet<QString> tablesDone(SqliteDatabase& db);
    // The recovery has completed: the shop is whole.
    static void finish(SqliteDatabase& db);
};

}  // namespace korvi
