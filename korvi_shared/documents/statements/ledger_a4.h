#pragma once
// The A4 general ledger (one account after another, each starting a page and repeating its
// heading on the pages it flows over) and its trial view, and the three cash-flow documents.
#include "korvi_shared/services/statements/cash_flow.h"
#include "korvi_shared/services/statements/general_ledger.h"
#include "korvi_shared/services/statements/statement_range.h"

#include <QByteArray>

#include <vector>

namespace korvi::statements_a4 {

QByteArray generalLedgerTrial(const QByteArray& font, const StatementRange& range, const LedgerTrial& trial);
// No page without an account: empty bytes then.
QByteArray generalLedgerDetailed(const QByteArray& font, const StatementRange& range,
                                 const std::vector<LedgerAccount>& accounts);

QByteArray cashFlowStatement(const QByteArray& font, const StatementRange& range, const CashFlow& flow);
QByteArray cashFlowDetailed(const QByteArray& font, const StatementRange& range, const CashFlow& flow);
QByteArray cashFlowAnalysis(const QByteArray& font, const StatementRange& range, const CashFlow& flow);

}  // namespace korvi::statements_a4
