#include "korvi_shared/models/export_metadata.h"

#include "korvi_shared/models/record_io.h"

namespace korvi {
namespace {

qint64 requiredCount(const Json& m, const char* key) {
    const auto v = rd::optionalInteger(m, key);
    if (!v) throw RecordReadError(std::string("field '") + key + "': missing");
    return *v;
}

}  // namespace

Json ExportMetadata::toMap() const {
    Json m = Json::object();
    m["version"] = wr::text(version);
    m["exportedAt"] = wr::date(exportedAt);
    m["deviceUuid"] = wr::text(deviceUuid);
    m["shopName"] = wr::text(shopName);
    m["categoriesCount"] = categoriesCount;
    m["itemsCount"] = itemsCount;
    m["itemUnitsCount"] = itemUnitsCount;
    m["unitsCount"] = unitsCount;
    return m;
}

ExportMetadata ExportMetadata::fromMap(const Json& m) {
    ExportMetadata e;
    e.version = rd::requiredText(m, "version");
    e.exportedAt = rd::requiredDate(m, "exportedAt");
    e.deviceUuid = rd::requiredText(m, "deviceUuid");
    e.shopName = rd::requiredText(m, "shopName");
    e.categoriesCount = requiredCount(m, "categoriesCount");
    e.itemsCount = requiredCount(m, "itemsCount");
    e.itemUnitsCount = requiredCount(m, "itemUnitsCount");
    e.unitsCount = requiredCount(m, "unitsCount");
    return e;
}

}  // namespace korvi
