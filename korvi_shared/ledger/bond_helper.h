#pragma once
// The table service of `bonds`, the vouchers of the earlier storage layout that the cloud still
// sends. A stored voucher moves its amount from `fromAccount` (credited) to `toAccount` (debited);
// every create, change and delete keeps the balances equal to the effect of the stored rows.
#include "korvi_shared/ledger/bond.h"
#include "korvi_shared/utils/json.h"

#include <optional>

namespace korvi {

class DatabaseService;
class LedgerBalances;
class SqliteDatabase;

class BondHelper {
public:
    BondHelper(SqliteDatabase& db, DatabaseService& service);

    std::optional<Bond> findBond(const QString& id);
    // The cloud's copy: a new voucher is stored (syncStatus 1) and moves its amount; a known one is
    // rewritten, its old effect taken back and the new one applied, in one transaction.
    void applyServerUpsert(const Json& server);
    // Takes the stored voucher's effect back and deletes it.
    void applyServerDelete(const QString& id);

    // A stored voucher's effect on the balances, and its taking back (by its conversion too).
    static void post(LedgerBalances& balances, const Bond& bond);
    static void reverse(LedgerBalances& balances, const Bond& bond);

private:

    SqliteDatabase& _db;
    DatabaseService& _service;
};

}  // namespace korvi
