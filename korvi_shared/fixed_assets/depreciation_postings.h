#pragma once
// The depreciation an asset has been charged, line by line, as the monthly runs posted it.
#include "korvi_shared/utils/date_time.h"

#include <QString>

#include <vector>

namespace korvi {

class SqliteDatabase;

struct DepreciationPosting {
    DateTime date;        // the entry's date
    QString accountName;  // the expense line's account
    double amount = 0;    // its debit
};

// The expense lines of the "depreciation" entries charged to the asset, newest entry first, in
// one query: a line naming the asset in its note, or, for lines posted before lines carried
// their asset, an unnoted line on the asset's expense account. Reads over any connection.
std::vector<DepreciationPosting> findDepreciationPostings(SqliteDatabase& db, const QString& assetId,
                                                          const QString& expenseAccountId);

}  // namespace korvi
