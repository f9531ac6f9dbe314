#pragma once
// The A4 general ledger (one account after another, each starting a page and repeating its
// heading on the pages it flows over) and its trial view, and the three cash-flow documents.
#include "korvi_shared/documents/page_stream.h"
#include "korvi_shared/documents/statements/statement_language.h"
#include "korvi_shared/ledger/statements/cash_flow.h"
#include "korvi_shared/ledger/statements/general_ledger.h"
#include "korvi_shared/ledger/statements/statement_range.h"

#include <QByteArray>

#include <functional>
#include <vector>

namespace korvi::statements_a4 {

QByteArray generalLedgerTrial(const QByteArray& font, const StatementRange& range, const LedgerTrial& trial,
                              const StatementLanguage& language = {});
// One account of the detailed ledger: its figures and how many lines it has in the range.
struct LedgerSection {
    Account account;
    double opening = 0;
    double closing = 0;
    qint64 lines = 0;
};
// Hands the section's lines to `each`, in order, with their running balances.
using LedgerLines = std::function<void(const LedgerSection&, const std::function<void(const LedgerLine&)>& each)>;

// Every section from a new page, written page by page into `stream` as its lines arrive; the
// pages are counted first from the sections' line counts. No page without a section.
void generalLedgerDetailed(doc::PageStream& stream, const QByteArray& font, const StatementRange& range,
                           const std::vector<LedgerSection>& sections, const LedgerLines& lines,
                           doc::DocumentProgress* progress = nullptr, const StatementLanguage& language = {});
// The same in memory; empty bytes without an account.
QByteArray generalLedgerDetailed(const QByteArray& font, const StatementRange& range,
                                 const std::vector<LedgerAccount>& accounts, const StatementLanguage& language = {});

QByteArray cashFlowStatement(const QByteArray& font, const StatementRange& range, const CashFlow& flow,
                             const StatementLanguage& language = {});
QByteArray cashFlowDetailed(const QByteArray& font, const StatementRange& range, const CashFlow& flow,
                             const StatementLanguage& language = {});
QByteArray cashFlowAnalysis(const QByteArray& font, const StatementRange& range, const CashFlow& flow,
                             const StatementLanguage& language = {});

}  // namespace korvi::statements_a4
