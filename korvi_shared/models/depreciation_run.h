#pragma once
#include "korvi_shared/utils/date_time.h"
#include "korvi_shared/utils/json.h"

#include <QString>
#include <optional>

namespace korvi {

// One monthly depreciation posting; one per year and month. Sent to the cloud in its row form under "_id", and read back from it.
struct DepreciationRun {
    std::optional<QString> id;
    qint64 year = 0;
    qint64 month = 0;
    DateTime runAt;
    QString runByUser;
    QString journalEntryId;
    qint64 assetCount = 0;
    double totalAmount = 0;
    qint64 syncStatus = 0;
    DateTime lastModified = DateTime::now();

    Json toMap() const;
    static DepreciationRun fromMap(const Json& m);
    // A missing `journalEntryId` fails here as in the row: a run always posted an entry.
    static DepreciationRun fromServer(const Json& m);
    Json toServerCreate() const;
};

}  // namespace korvi
