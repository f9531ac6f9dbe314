#pragma once
// Cost-centre balances: the net amount (debit − credit) booked in a range on each cost-centre
// account and the accounts under it. A cost centre is a debtor profit-and-loss account that is
// neither general nor archived.
#include "korvi_shared/ledger/account.h"
#include "korvi_shared/ledger/ledger_totals.h"

#include <QHash>
#include <QString>

#include <vector>

namespace korvi {

struct CostCenterRow {
    Account account;
    double balance = 0;
};

struct CostCenterBalances {
    std::vector<CostCenterRow> rows;  // by account number compared as text
    double grandTotal = 0;            // each amount once, however deep its row
};

bool isCostCenter(const Account& account);
// `movements`: the range's own (not rolled-up) movements by account id.
CostCenterBalances computeCostCenterBalances(const std::vector<Account>& accounts,
                                             const QHash<QString, LedgerMovement>& movements);
// Two decimals, a minus sign for negatives, no thousands separator.
QString formatStatementMoney(double amount);

}  // namespace korvi
