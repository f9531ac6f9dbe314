#pragma once
// The reads of the report pages: the filters they hand to the table services (conditions from
// this code, values always bound, search text escaped for LIKE) and the sums they ask the
// database for instead of reading documents or entries one by one. The sums work on any
// connection, a worker's own included.
#include "korvi_shared/documents/invoice_a4.h"
#include "korvi_shared/ledger/account.h"
#include "korvi_shared/purchases/buy.h"
#include "korvi_shared/ledger/journal_entry.h"
#include "korvi_shared/sales/sell.h"
#include "korvi_shared/database/query_pieces.h"
#include "korvi_shared/utils/date_time.h"

#include <QDate>
#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace korvi {

class SqliteDatabase;

namespace reports {

// Whole days: from 00:00 of the first day up to 00:00 of the day after the last.
struct DayPeriod {
    DateTime start;
    DateTime endExclusive;
};
DayPeriod periodOfDays(const QDate& first, const QDate& last);
// The ISO text the stored dates are compared with ("2025-03-01T00:00:00.000").
std::string boundText(const DateTime& instant);

// `column` = one of the documents' own columns ("customer" or "supplier").
helpers::FilterClause documentFilter(const DayPeriod& period, const std::optional<QString>& userId,
                                     const char* counterpartyColumn, const std::optional<QString>& counterpartyId);
// Direct children of the control account, narrowed by number or name (contains) or phone or
// tax number (exact) when a search text is given.
helpers::FilterClause counterpartySearch(const QString& controlNo, const QString& search);
// Posting accounts only (never a group), narrowed the same way.
helpers::FilterClause postingAccountSearch(const QString& search);
helpers::FilterClause userSearch(const QString& search);
helpers::FilterClause shiftSearch(const QString& search);
Json asFilter(const helpers::FilterClause& clause);

// The documents of a report with their line quantities summed by the database: each document
// carries one line holding that sum, which is all the report's figures and rows read of lines.
std::vector<Sell> reportSales(SqliteDatabase& db, const helpers::FilterClause& filter);
std::vector<Buy> reportPurchases(SqliteDatabase& db, const helpers::FilterClause& filter);

// The same sales as `reportSales`, in its order, read a batch at a time: each batch starts after
// the last one's final sale, so a long report holds one batch, not the month.
class ReportSalesReader {
public:
    ReportSalesReader(SqliteDatabase& db, helpers::FilterClause filter, int batch = 2000);
    qint64 count() const;
    // The next batch; empty once all were read.
    std::vector<Sell> next();

private:
    SqliteDatabase& _db;
    helpers::FilterClause _filter;
    int _batch;
    Json _last;  // the last row read, null before the first
    bool _done = false;
};

// Document totals of a period. Sales: closed documents only, credit notes (stored positive)
// counted against; returns count as stored (negative). Purchases: every document as stored.
struct DocumentTotals {
    double gross = 0;
    double tax = 0;
    double net() const { return gross - tax; }
};
DocumentTotals salesTotals(SqliteDatabase& db, const DayPeriod& period);
DocumentTotals purchasesTotals(SqliteDatabase& db, const DayPeriod& period);

// The account's balance, in its own sense, from every line dated before `start`.
double openingBalance(SqliteDatabase& db, const Account& account, const DateTime& start);
// The account's statement over the period: its opening balance and how many lines it has there,
// then the lines read once, in order (date, serial number, line order), a batch of entries at a
// time, when walked.
StatementLines statementLines(SqliteDatabase& db, const Account& account, const DayPeriod& period);

// The VAT position of a period from the ledger: only the accounts numbered exactly "216" (output)
// and "129" (input) count, never their sub-accounts.
struct VatPosition {
    double debit216 = 0, credit216 = 0, debit129 = 0, credit129 = 0;
    double output() const { return credit216 - debit216; }
    double input() const { return debit129 - credit129; }
    double net() const { return output() - input(); }
};
VatPosition vatPosition(SqliteDatabase& db, const std::vector<Account>& chart, const DayPeriod& period);

}  // namespace reports
}  // namespace korvi
