#pragma once
// Balance roll-up for postings that must be all or nothing. The amounts of a posting (and of the
// lines it reverses) are gathered per account and per ancestor first, then written as increments
// of the `balance` column inside the caller's transaction; the cached chart is only read for its
// shape (types and parents). After the commit, `reloadPostedAccounts` puts the stored rows into
// the cache, so a rolled-back posting never leaves the cache ahead of the table.
#include "korvi_shared/ledger/journal_entry_line.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace korvi {

class AccountCache;
class DatabaseService;
class SqliteDatabase;
class SyncService;
class SyncQueueWriter;

class LedgerBalances {
public:
    explicit LedgerBalances(const AccountCache& chart) : _chart(chart) {}

    // A debit or credit of `amount` on the account and each account above it.
    void debit(const QString& accountId, double amount) { add(accountId, amount, _posted); }
    void credit(const QString& accountId, double amount) { add(accountId, -amount, _posted); }
    // Every amount of each line, whatever its sign.
    void post(const std::vector<JournalEntryLine>& lines);
    // Takes back what `post` of these lines did. Posted and reversed amounts are summed apart, so
    // reversing and posting the same lines nets to exactly nothing.
    void reverse(const std::vector<JournalEntryLine>& lines);
    void reverseDebit(const QString& accountId, double amount) { add(accountId, amount, _reversed); }
    void reverseCredit(const QString& accountId, double amount) { add(accountId, -amount, _reversed); }

    // Writes balance += change on every account whose change is not zero (syncStatus 0, a new
    // lastModified) and, given the sync service, queues each of them in the same transaction.
    // Returns the ids written, in the order they were first reached.
    QStringList write(SqliteDatabase& db, SyncService* queue = nullptr) const;
    QStringList write(SqliteDatabase& db, SyncQueueWriter* queue) const;
    // The accounts whose balance changes, in the order they were first reached.
    QStringList touched() const;
    // The change of an account's balance in its own sense.
    double changeOf(const QString& accountId) const;
    // Forgets every move gathered so far (after they were written).
    void clear() {
        _posted.clear();
        _reversed.clear();
        _order.clear();
    }

private:
    void add(const QString& accountId, double netDebit, QHash<QString, double>& into);

    const AccountCache& _chart;
    QHash<QString, double> _posted;    // net debit per account id
    QHash<QString, double> _reversed;  // net debit taken back per account id
    QStringList _order;
};

// After the commit: the stored balance of every listed account put into the cache. The accounts
// were queued for the cloud by `write` inside the posting's transaction.
void reloadPostedAccounts(DatabaseService& service, const QStringList& accountIds);

}  // namespace korvi
