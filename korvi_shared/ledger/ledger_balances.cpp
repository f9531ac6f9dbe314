/*
 * Collects the net debit of postings and reversals per account, carries each amount up through the
 * parent accounts, and writes the resulting changes as increments. A move is first held in memory
 * by add, then changeOf turns it into the account's own sense, and write applies it to the table.
 * Reading account chains supplies a chart for that walk, and reloading copies the stored balances
 * into the cache once the posting is committed.
 */
#include "korvi_shared/ledger/ledger_balances.h"

#include "korvi_shared/models/record_io.h"
#include "korvi_shared/database/database_listener.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/ledger/account_cache.h"
#include "korvi_shared/database/query_pieces.h"
#include "korvi_shared/ledger/journal_posting.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/sync/sync_service.h"

#include <optional>

#include <QSet>
#include <QVarLengthArray>

namespace korvi {

// Adds the signed amount to the account and each ancestor: a debit of 50 on a leaf with two levels
// above it puts 50 on three accounts. An unknown account id records nothing.
void LedgerBalances::add(const QString& accountId, double netDebit, QHash<QString, double>& into) {
    // The chart is a few levels deep: the accounts met on the way up are kept in place, not hashed
    // (every journal line of every sale comes through here). A loop in the chart ends the walk.
    QVarLengthArray<QStringView, 8> visited;
    const Account* account = _chart.findById(accountId);
    while (account && account->id && !visited.contains(QStringView(*account->id))) {
        const QString& id = *account->id;
        visited.append(id);
        // This check must come before the amount is added, since that creates the key; looking in
        // both maps lists an account once even when it is posted and reversed.
        if (!_posted.contains(id) && !_reversed.contains(id)) _order << id;
        into[id] += netDebit;
        if (!account->parentNo || account->parentNo->isEmpty()) break;
        account = _chart.findByNo(*account->parentNo);
    }
}

void LedgerBalances::post(const std::vector<JournalEntryLine>& lines) {
    for (const JournalEntryLine& line : lines) {
        if (line.debit != 0) debit(line.accountId, line.debit);
        if (line.credit != 0) credit(line.accountId, line.credit);
    }
}

void LedgerBalances::reverse(const std::vector<JournalEntryLine>& lines) {
    for (const JournalEntryLine& line : lines) {
        if (line.debit != 0) reverseDebit(line.accountId, line.debit);
        if (line.credit != 0) reverseCredit(line.accountId, line.credit);
    }
}

// A debtor account with 30 posted and 50 reversed changes by -20; an account of another type with
// the same sums changes by 20.
double LedgerBalances::changeOf(const QString& accountId) const {
    const Account* account = _chart.findById(accountId);
    if (!account) return 0;
    const double netDebit = _posted.value(accountId) - _reversed.value(accountId);
    return account->type == QLatin1String("debtor") ? netDebit : -netDebit;
}

QStringList LedgerBalances::touched() const {
    QStringList ids;
    for (const QString& id : _order) {
        if (changeOf(id) != 0) ids << id;
    }
    return ids;
}

QStringList LedgerBalances::write(SqliteDatabase& db, SyncService* queue) const {
    return write(db, queue ? &queue->queueWriter() : nullptr);
}

// The gathered moves are kept, so a second call without clear() in between would add them to the
// balances again.
QStringList LedgerBalances::write(SqliteDatabase& db, SyncQueueWriter* queue) const {
    QStringList written;
    const Json now = wr::date(DateTime::now());
    for (const QString& id : _order) {
        const double change = changeOf(id);
        if (change == 0) continue;
        // The increment is applied to the balance in the row, so the result doesn't depend on what
        // the cache holds.
        db.cached("UPDATE accounts SET balance = balance + ?, syncStatus = 0, lastModified = ? WHERE id = ?")
            .run(Json::array({change, now, id.toStdString()}));
        if (queue) queue->markInTxn(QStringLiteral("accounts"), id, SyncService::kUpdate);
        written << id;
    }
    return written;
}

AccountCache readAccountChains(SqliteDatabase& db, const QStringList& accountNos) {
    std::vector<Account> chain;
    // Shared by all starting numbers: a chain that meets one already read stops there, as its
    // upper part is loaded, and a loop of parents ends too.
    QSet<QString> seen;
    auto& byNo = db.cached("SELECT * FROM accounts WHERE accountNo = ? LIMIT 1");
    for (const QString& start : accountNos) {
        std::optional<QString> no = start;
        while (no && !no->isEmpty() && !seen.contains(*no)) {
            seen.insert(*no);
            const auto rows = byNo.all(Json::array({no->toStdString()}));
            if (rows.empty()) break;
            chain.push_back(Account::fromMap(rows.front()));
            no = chain.back().parentNo;
        }
    }
    AccountCache chart;
    chart.replaceAll(std::move(chain));
    return chart;
}

void reloadPostedAccounts(DatabaseService& service, const QStringList& accountIds) {
    if (accountIds.isEmpty()) return;
    // Only the balances moved (the rows were queued with the posting): one read of them.
    std::string sql = "SELECT id, balance FROM accounts WHERE id IN (";
    Json args = Json::array();
    for (const QString& id : accountIds) {
        sql += args.empty() ? "?" : ",?";
        args.push_back(id.toStdString());
    }
    sql += ")";
    for (const Json& row : helpers::inListRows(service.database(), sql, accountIds.size(), args)) {
        // A balance that is not a number leaves the cached one as it was.
        if (row["balance"].is_number()) service.accounts.setBalance(qstr(row["id"]), row["balance"].get<double>());
    }
}

}  // namespace korvi
