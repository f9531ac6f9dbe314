/*
 * Applies the cloud's voucher changes to the table and to the account balances together. Each
 * change reads the stored voucher first, then alters the row and collects the balance moves in one
 * transaction. The account list returned by the balance write is handed to the reload once that
 * transaction is over.
 */
#include "korvi_shared/ledger/bond_helper.h"

#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/database/query_pieces.h"
#include "korvi_shared/ledger/ledger_balances.h"
#include "korvi_shared/database/sqlite_database.h"

namespace korvi {

BondHelper::BondHelper(SqliteDatabase& db, DatabaseService& service) : _db(db), _service(service) {}

std::optional<Bond> BondHelper::findBond(const QString& id) {
    const auto row = _db.queryOne("SELECT * FROM bonds WHERE id = ? LIMIT 1", Json::array({id.toStdString()}));
    if (!row) return std::nullopt;
    return Bond::fromMap(*row);
}

void BondHelper::post(LedgerBalances& balances, const Bond& bond) {
    // A price of 50 credits fromAccount by 50 and debits toAccount by 50, so the two sides stay
    // equal.
    balances.credit(bond.fromAccount, bond.price);
    balances.debit(bond.toAccount, bond.price);
}

// Has to mirror post move for move, and needs the voucher as it was when posted: other accounts or
// another price would leave a remainder in the balances.
void BondHelper::reverse(LedgerBalances& balances, const Bond& bond) {
    balances.reverseCredit(bond.fromAccount, bond.price);
    balances.reverseDebit(bond.toAccount, bond.price);
}

void BondHelper::applyServerUpsert(const Json& server) {
    Bond received = Bond::fromServer(server);
    if (!received.id || received.id->isEmpty()) return;
    // Decides between insert and rewrite, and is kept as the old effect to take back. For an
    // unknown voucher the journal notes are searched for its marker; the closing bracket in the
    // pattern keeps id "12" from matching "[bondId:123]".
    const auto stored = findBond(*received.id);
    // A voucher received again after it became journal lines is in the books already.
    if (!stored && _db.queryOne("SELECT 1 FROM journal_entries WHERE note LIKE ? LIMIT 1",
                                Json::array({("%[bondId:" + *received.id + "]%").toStdString()})))
        return;
    const QStringList accounts = _db.transaction([&] {
        LedgerBalances balances(_service.accounts);
        if (!stored) {
            received.syncStatus = 1;
            _db.insertRow("bonds", received.toMap());
        } else {
            const Json row = received.toMap();
            // Carries neither id nor syncStatus, so the rewrite does not set the row's local
            // status from the cloud copy.
            Json changed = Json::object();
            for (const char* column : {"serialNo", "fromAccount", "fromName", "toAccount", "toName", "user", "userName",
                                       "type", "note", "price", "createdAt", "lastModified"}) {
                if (row.contains(column)) changed[column] = row[column];
            }
            helpers::updateRow(_db, "bonds", changed, "id = ?", Json::array({received.id->toStdString()}));
            // Uses the copy read before the update. With 100 stored and 150 received, 100 is taken
            // back and 150 posted below; if the accounts changed, the old pair is cleared and the
            // new pair charged.
            reverse(balances, *stored);
        }
        // Posts from the row as read back, so the balances follow what the table holds and not
        // what was received.
        if (const auto now = findBond(*received.id)) post(balances, *now);
        return balances.write(_db, &_service.syncService());
    });
    reloadPostedAccounts(_service, accounts);
}

void BondHelper::applyServerDelete(const QString& id) {
    const auto stored = findBond(id);
    const QStringList accounts = _db.transaction([&] {
        LedgerBalances balances(_service.accounts);
        // An unknown id has no effect to take back, and the DELETE then matches no row.
        if (stored) reverse(balances, *stored);
        _db.execute("DELETE FROM bonds WHERE id = ?", Json::array({id.toStdString()}));
        return balances.write(_db, &_service.syncService());
    });
    reloadPostedAccounts(_service, accounts);
}

}  // namespace korvi
