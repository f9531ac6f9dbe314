#pragma once
#include "korvi_shared/utils/date_time.h"
#include "korvi_shared/utils/json.h"

#include <QString>
#include <optional>

namespace korvi {

// One item of the fixed-asset register, depreciated straight-line down to its salvage value.
// Sent to the cloud in its row form under "_id", and read back from it.
struct FixedAsset {
    std::optional<QString> id;
    QString name;
    std::optional<QString> nameEn;
    QString category;
    DateTime acquisitionDate;
    double acquisitionCost = 0;
    double salvageValue = 0;
    qint64 usefulLifeMonths = 0;
    QString assetAccountId;
    QString accumDeprAccountId;
    QString deprExpenseAccountId;
    QString status = QStringLiteral("active");  // "active" or "disposed"
    std::optional<DateTime> disposalDate;
    std::optional<double> disposalProceeds;
    std::optional<QString> disposalJournalEntryId;
    std::optional<QString> disposalNotes;
    double accumulatedDepreciation = 0;
    std::optional<QString> notes;
    qint64 syncStatus = 0;
    DateTime lastModified = DateTime::now();

    Json toMap() const;
    static FixedAsset fromMap(const Json& m);
    static FixedAsset fromServer(const Json& m);
    Json toServerCreate() const;
};

}  // namespace korvi
