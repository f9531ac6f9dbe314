#pragma once
// The cash flow of a range: per journal entry the net of its lines on cash accounts (debit over
// credit is money in), sorted by the counter account into operating, investing and financing.
#include "korvi_shared/l10n/s_table.h"
#include "korvi_shared/ledger/account.h"
#include "korvi_shared/ledger/statements/statement_range.h"

#include <QSet>
#include <QString>

#include <vector>

namespace korvi {

class SqliteDatabase;

struct CashFlowTx {
    DateTime date;
    double amount = 0;  // never negative
    bool isInflow = false;
    QString fromAccountId, fromAccountName;
    QString toAccountId, toAccountName;
};

struct CashFlowItem {
    QString description;
    double amount = 0;  // + in, − out
    bool isInflow = false;
    CashFlowTx transaction;
};

struct CashFlowActivity {
    QString key;  // "operating", "investing", "financing"
    std::vector<CashFlowItem> items;
    double total = 0;
};

struct CashFlow {
    CashFlowActivity operating{QStringLiteral("operating"), {}, 0};
    CashFlowActivity investing{QStringLiteral("investing"), {}, 0};
    CashFlowActivity financing{QStringLiteral("financing"), {}, 0};
    double netChange = 0;
    double openingCash = 0;
    double closingCash = 0;
    double totalInflows = 0;
    double totalOutflows = 0;
    double netSales = 0;  // the range's movement of "42", rolled up
    // operating ÷ net sales × 100, 0 without sales.
    double operatingMargin() const;
    // net change ÷ opening cash, 0 unless the opening cash is above 0.
    double cashTurnover() const;
    // The activity's share of the net change, one decimal; "0.0" when nothing changed.
    QString shareOf(double total) const;
    std::vector<const CashFlowActivity*> inOrder() const { return {&operating, &investing, &financing}; }
};

// The non-group accounts anywhere below "121" (cash) or "122" (banks), by id.
QSet<QString> cashAccountIds(const std::vector<Account>& chart);
// The activity of a counter account ("operating" for an unknown one, given as an empty account).
QString cashFlowActivity(const Account& counter);
// The lines' words in `language`; the accounts' names as given.
CashFlow computeCashFlow(SqliteDatabase& db, const std::vector<Account>& chart, const StatementRange& range,
                         SLanguage language = SLanguage::Arabic);

}  // namespace korvi
