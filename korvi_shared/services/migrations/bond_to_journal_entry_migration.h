#pragma once
// Converts the legacy vouchers (`bonds`, one transfer between two accounts each) into two-line
// journal entries at every start, numbered on from the journal-entry counter (the voucher's own
// number kept in the note), and empties `bonds`. It converts at most once: an entry whose note carries
// "[bondId:" means an earlier run finished. The whole run is one transaction, so a run that dies
// half-way leaves the vouchers, entries and counters as they were.
#include "korvi_shared/models/account.h"
#include "korvi_shared/models/bond.h"

#include <QHash>
#include <QString>

#include <functional>

namespace korvi {

class SqliteDatabase;

// The journal-entry type of a voucher; `accountOf` finds an account by id (nullptr: unknown).
QString mapBondTypeToJEType(const Bond& bond, const std::function<const Account*(const QString&)>& accountOf);

class BondToJournalEntryMigration {
public:
    explicit BondToJournalEntryMigration(SqliteDatabase& db) : _db(db) {}

    // The number of vouchers converted (0 when nothing was done). Failures are logged and thrown.
    int run();

    bool _alreadyMigrated();
    bool _noBonds();

private:
    int convert();
    void insertEntry(const Bond& bond, const QString& type, const Account& from, const Account& to, const QString& serialNo);

    SqliteDatabase& _db;
};

}  // namespace korvi
