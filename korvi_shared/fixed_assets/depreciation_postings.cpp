#include "korvi_shared/fixed_assets/depreciation_postings.h"

#include "korvi_shared/models/record_io.h"
#include "korvi_shared/database/sqlite_database.h"

namespace korvi {

std::vector<DepreciationPosting> findDepreciationPostings(SqliteDatabase& db, const QString& assetId,
                                                          const QString& expenseAccountId) {
    // A run writes the expense line as the debit and the accumulated line as the credit, both
    // with the asset's note: the debit side is the charge.
    const auto rows = db.query(
        "SELECT e.date AS date, l.accountName AS accountName, l.debit AS debit "
        "FROM journal_entries e JOIN journal_entry_lines l ON l.journalEntryId = e.id "
        "WHERE e.type = 'depreciation' AND l.debit > 0 "
        "AND (l.note = ? OR ((l.note IS NULL OR l.note = '') AND l.accountId = ?)) "
        "ORDER BY e.date DESC, e.rowid DESC, l.rowid",
        Json::array({assetId.toStdString(), expenseAccountId.toStdString()}));
    std::vector<DepreciationPosting> postings;
    postings.reserve(rows.size());
    for (const Json& row : rows) {
        DepreciationPosting posting;
        posting.date = rd::lenientDate(row, "date");
        posting.accountName = rd::anyText(row, "accountName");
        posting.amount = rd::numericReal(row, "debit");
        postings.push_back(std::move(posting));
    }
    return postings;
}

}  // namespace korvi
