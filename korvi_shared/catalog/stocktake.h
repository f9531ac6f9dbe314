#pragma once
#include "korvi_shared/utils/bson_id.h"
#include "korvi_shared/utils/date_time.h"
#include "korvi_shared/utils/json.h"

#include <QString>
#include <optional>
#include <vector>

namespace korvi {

// One item on a stocktake sheet: the stock when it was put on the sheet and the count.
struct StocktakeLine {
    std::optional<QString> id;
    QString stocktakeId;
    QString itemId;
    QString itemName;
    std::optional<QString> itemNameEn;  // the item's English name when read for the sheet; not stored
    std::optional<QString> unitId;    // null: the primary unit
    std::optional<QString> unitName;
    double systemQtyAtCount = 0;      // primary units
    std::optional<double> countedQty; // in the line's unit; null: not counted yet (0 is a count)
    double unitCost = 0;
    qint64 syncStatus = 0;
    DateTime lastModified = DateTime::now();

    Json toMap() const;
    static StocktakeLine fromMap(const Json& m);
    // The item's name in the interface's language, where the item has an English one.
    QString displayItemName() const;
    // The line nested in its stocktake's cloud form: no stocktake id, no bookkeeping.
    Json toServerSubdoc() const;
    // Takes the given stocktake id whatever the map holds; `lastModified` is the time of reading.
    static StocktakeLine fromServerSubdoc(const Json& m, const QString& stocktakeId);
};

// A stock count: opened as a draft, counted, then posted for good.
struct Stocktake {
    std::optional<QString> id;
    QString reference = BsonId::generate();
    QString status = QStringLiteral("draft");
    std::optional<QString> note;
    QString user;
    QString userName;
    DateTime createdAt = DateTime::now();
    std::optional<DateTime> postedAt;
    std::optional<QString> journalEntryId;
    qint64 syncStatus = 0;
    DateTime lastModified = DateTime::now();
    std::vector<StocktakeLine> lines;

    bool isDraft() const { return status == QLatin1String("draft"); }

    // The `stocktakes` row, without lines.
    Json toMap() const;
    // Reads a row; the caller reads the lines from `stocktake_lines` first and hands them over.
    static Stocktake fromMap(const Json& m, std::vector<StocktakeLine> lines = {});
    static Stocktake fromServer(const Json& m);
    // The cloud form with nested lines for creates and updates alike; times in UTC.
    Json toServerCreate() const;
};

}  // namespace korvi
