#pragma once
// The chart of accounts with balances and the trial balance, from balances by account number
// (the stored balances, or those as at a range's end).
#include "korvi_shared/l10n/s_table.h"
#include "korvi_shared/ledger/account.h"

#include <QHash>
#include <QString>

#include <vector>

namespace korvi {

struct TrialBalanceRow {
    Account account;
    double debit = 0;
    double credit = 0;
};

struct TrialBalanceResult {
    std::vector<TrialBalanceRow> rows;
    double totalDebit = 0;
    double totalCredit = 0;
};

// Leaf accounts (no given account names them as parent) with a non-zero balance in the table, in
// the given order; the amount on the side its sign and the account's type give.
TrialBalanceResult computeTrialBalance(const std::vector<Account>& accounts, const QHash<QString, double>& table);

struct ChartGroup {
    QString name;
    QString rootNo;
    std::vector<Account> members;  // the root and its direct children, in chart order
};

// The accounts shown: not archived, in chart order.
std::vector<Account> liveAccounts(const std::vector<Account>& accounts);
// The six groups of the chart ("الأصول" … "البضاعة"), named in `language`.
std::vector<ChartGroup> chartGroups(const std::vector<Account>& accounts, SLanguage language = SLanguage::Arabic);
// Every account whose number begins with the group's root number; none for an unknown group
// (named in Arabic).
std::vector<Account> childrenOfGroup(const std::vector<Account>& accounts, const QString& groupName);
// Balances by account number from balances by id (a later account of a number wins).
QHash<QString, double> balancesByNo(const std::vector<Account>& accounts, const QHash<QString, double>& byId);
// The accounts with their balance replaced by the table's (0 when absent).
std::vector<Account> withBalances(std::vector<Account> accounts, const QHash<QString, double>& table);

}  // namespace korvi
