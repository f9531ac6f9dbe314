#pragma once
// The columns of the customer and supplier tables and what one account shows in them. The view
// turns each column into a table column; the cells' texts, dashes, colours and sort keys are
// made here so that both tables show an account the same way.
#include "korvi_shared/ledger/account.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace korvi {

// Eight columns, in order: {key, title, flex or width, numeric, cell, sortField}. `cell` is
// "mono", "text", "money" or "actions"; a column without `sortField` is not sortable. The
// actions column carries `edit` (whether the edit action is offered).
QVariantList accountColumns(bool editAllowed);

// One account as a table row: the values of `accountColumns`' cells and sort fields. `key` is
// the id, or the account number when the account has none.
QVariantMap accountRow(const Account& account, const QString& balanceColor);

// "—" for an empty or absent value.
QString dashWhenEmpty(const std::optional<QString>& value);

}  // namespace korvi
