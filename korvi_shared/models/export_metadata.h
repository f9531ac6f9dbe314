#pragma once
#include "korvi_shared/utils/date_time.h"
#include "korvi_shared/utils/json.h"

#include <QString>

namespace korvi {

// The header block of a catalog exchange file (its `metadata` key).
struct ExportMetadata {
    QString version;
    DateTime exportedAt;
    QString deviceUuid;
    QString shopName;
    qint64 categoriesCount = 0;
    qint64 itemsCount = 0;
    qint64 itemUnitsCount = 0;
    qint64 unitsCount = 0;

    Json toMap() const;
    // Every key is required; a count must be an integer (3.0 fails).
    static ExportMetadata fromMap(const Json& m);
};

}  // namespace korvi
