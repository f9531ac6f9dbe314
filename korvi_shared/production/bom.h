#pragma once
// Bills of materials: how a production item is made and what a unit costs beyond materials.
#include "korvi_shared/utils/date_time.h"
#include "korvi_shared/utils/json.h"

#include <QString>
#include <optional>
#include <vector>

namespace korvi {

// One material line of a bill; it travels nested in its bill and has no sync bookkeeping.
struct BOMItem {
    std::optional<QString> id;
    QString bomId;  // empty until the bill is stored
    QString itemId;
    double qty = 0;  // per produced unit, in the line's unit
    std::optional<QString> unitId;  // null: the material's primary unit
    std::optional<double> scrapPerc;
    std::optional<QString> notes;
    DateTime lastModified = DateTime::now();

    Json toMap() const;
    static BOMItem fromMap(const Json& m);
    // The nested form: id from `_id` (or `id`), `lastModified` the time of reading.
    static BOMItem fromServer(const Json& m);
    // The nested form; a line without an id sends a fresh one that it does not keep.
    Json toServerCreate() const;
};

struct BOM {
    std::optional<QString> id;
    QString itemId;
    qint64 revision = 1;
    bool isActive = true;
    std::optional<QString> notes;
    std::optional<double> estimatedLaborHours;
    std::optional<double> estimatedMachineHours;
    std::optional<double> overheadPerUnit;
    QString productionMode = QStringLiteral("auto");  // "auto": made when sold; "manual": by runs
    qint64 syncStatus = 0;
    DateTime lastModified = DateTime::now();
    std::vector<BOMItem> items;

    // The `boms` row; a bill read from it has no lines until its service loads them.
    Json toMap() const;
    static BOM fromMap(const Json& m);
    static BOM fromServer(const Json& m);
    // The cloud form with its lines for creates and updates alike; local times.
    Json toServerCreate() const;
};

}  // namespace korvi
