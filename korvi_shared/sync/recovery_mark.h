#pragma once
// How far a device recovery has come, kept in the database it fills: set when the device row
// arrives from the cloud, each table noted once its download has finished, cleared when the
// recovery has completed. While it is set the shop is only partly there: the program opens the
// recovery again at start, and no login, repair, opening entry, upload, claim or e-invoice report
// runs on it. A device that never went through a recovery has no mark at all.
#include <QSet>
#include <QString>

#include <optional>

namespace korvi {

class SqliteDatabase;

// How far one table's download has come: the listing the cloud fixed at its first page (its last
// place and its record count) and the place and count of the records of the whole pages written.
struct RecoveryPlace {
    qint64 until = 0;
    qint64 total = 0;
    qint64 after = 0;
    qint64 received = 0;
};

class RecoveryMark {
public:
    // A recovery starts: every table is to be downloaded.
    static void begin(SqliteDatabase& db);
    static bool unfinished(SqliteDatabase& db);
    static void tableDone(SqliteDatabase& db, const QString& table);
    static QSet<QString> tablesDone(SqliteDatabase& db);
    // Kept in the transaction of the page's last rows, so that a download goes on after the last
    // whole page and counts each record once.
    static std::optional<RecoveryPlace> placeOf(SqliteDatabase& db, const QString& table);
    static void setPlace(SqliteDatabase& db, const QString& table, const RecoveryPlace& place);
    static void clearPlace(SqliteDatabase& db, const QString& table);
    // The recovery has completed: the shop is whole.
    static void finish(SqliteDatabase& db);
};

}  // namespace korvi
