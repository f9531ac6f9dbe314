#pragma once
// The A4 finance statements: chart of accounts with balances, trial balance, income statement and
// cost-centre balances. In the given language and its direction, in the application's one face; rows that do not fit flow
// onto further pages with the heading repeated and "n / N" below. Written to bytes only.
#include "korvi_shared/documents/statements/statement_language.h"
#include "korvi_shared/ledger/statements/cost_center_balances.h"
#include "korvi_shared/ledger/statements/income_statement.h"
#include "korvi_shared/ledger/statements/statement_range.h"
#include "korvi_shared/ledger/statements/trial_balance.h"

#include <QByteArray>
#include <QHash>

#include <vector>

namespace korvi::statements_a4 {

// `balances` by account number; `netProfit`: the current-period profit row of the equity group.
QByteArray chartOfAccounts(const QByteArray& font, const StatementRange& range, const std::vector<ChartGroup>& groups,
                           const std::vector<Account>& accounts, const QHash<QString, double>& balances,
                           double netProfit, const StatementLanguage& language = {});
QByteArray trialBalance(const QByteArray& font, const StatementRange& range, const TrialBalanceResult& result,
                        const StatementLanguage& language = {});
QByteArray incomeStatement(const QByteArray& font, const StatementRange& range, const IncomeStatement& statement,
                           const StatementLanguage& language = {});
QByteArray costCenterBalances(const QByteArray& font, const StatementRange& range, const CostCenterBalances& balances,
                              const StatementLanguage& language = {});

}  // namespace korvi::statements_a4
