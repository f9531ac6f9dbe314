/*
 * Turns an account number into the account that takes its journal lines, looking one level below a
 * group.
 */
#include "korvi_shared/ledger/posting_account.h"

#include "korvi_shared/ledger/account_cache.h"

namespace korvi {

const Account* postingAccountIn(const AccountCache& chart, const QString& accountNo) {
    const Account* account = chart.findByNo(accountNo);
    if (!account || !account->isPrimary) return account;
    const Account* leaf = nullptr;
    for (const Account& a : chart) {
        if (a.isPrimary || a.archived || a.parentNo != accountNo || !a.id) continue;
        // Numbers compare as text, so "3210" comes before "322".
        if (!leaf || a.accountNo < leaf->accountNo) leaf = &a;
    }
    return leaf;
}

}  // namespace korvi
