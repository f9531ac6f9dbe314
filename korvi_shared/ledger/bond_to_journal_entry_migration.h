#pragma once
// Converts the legacy vouchers (`bonds`, one transfer between two accounts each) into two-line
// journal entries through the ledger (posted and queued for the cloud like any entry), at every
// start and whenever vouchers arrive from the cloud, numbered on from the journal-entry counter
// (the voucher's own number kept in the note), and removes the converted ones from `bonds`. A voucher is converted once: an entry whose note carries "[bondId:<its id>]"
// holds it. One dated before the open period is posted on that period's first day. A voucher whose
// accounts are unknown stays for a later conversion. The whole run is one transaction, so a run
// that dies half-way leaves the vouchers, entries and counters as they were.
#include "korvi_shared/ledger/account.h"
#include "korvi_shared/ledger/bond.h"
#include "korvi_shared/ledger/journal_entry.h"

#include <QHash>
#include <QSet>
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
    // As `run`, but nothing on a partly recovered shop: its vouchers may be held already by
    // entries not downloaded yet, so the recovery converts them itself once everything is there.
    // Used at start, on a push and on a claim.
    int runOnWholeShop();

    bool _noBonds();

private:
    int convert();
    QSet<QString> convertedBondIds();
    // The voucher's two-line entry; a side naming a group is on that group's posting account.
    JournalEntry entryOf(const Bond& bond, const QString& type, const Account& from, const Account& fromLeaf, const Account& to,
                         const Account& toLeaf, const QString& serialNo);

    SqliteDatabase& _db;
};

}  // namespace korvi
