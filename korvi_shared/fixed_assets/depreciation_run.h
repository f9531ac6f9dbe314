#pragma once
#include "korvi_shared/utils/date_time.h"
#include "korvi_shared/utils/json.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace korvi {

// One month's depreciation posted for some assets; a month may have several runs, each asset at
// most one. Sent to the cloud in its row form under "_id", and read back from it.
struct DepreciationRun {
    std::optional<QString> id;
    qint64 year = 0;
    qint64 month = 0;
    DateTime runAt;
    QString runByUser;
    QString journalEntryId;
    qint64 assetCount = 0;
    double totalAmount = 0;
    // The assets the run depreciated. None on runs stored before runs named their assets: those
    // are known by their entry's lines, which name their asset.
    std::optional<QStringList> assetIds;
    qint64 syncStatus = 0;
    DateTime lastModified = DateTime::now();

    Json toMap() const;
    static DepreciationRun fromMap(const Json& m);
    // A missing `journalEntryId` fails here as in the row: a run always posted an entry.
    static DepreciationRun fromServer(const Json& m);
    Json toServerCreate() const;
};

}  // namespace korvi
