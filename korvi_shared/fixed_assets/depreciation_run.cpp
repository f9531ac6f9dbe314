/*
 * Converts a depreciation run to and from two JSON forms, the stored row and the server's. Both
 * readers go through readCommon for the shared fields and differ in the id's key, the way dates
 * are read and the sync status. toServerCreate starts from toMap, so a field added there is sent
 * to the server too.
 */
#include "korvi_shared/fixed_assets/depreciation_run.h"

#include "korvi_shared/models/record_io.h"
#include "korvi_shared/models/record_read_extras.h"

namespace korvi {
namespace {

// The stored form is a JSON array of ids as text; the cloud's is the array itself.
std::optional<QStringList> readAssetIds(const Json& value) {
    // Parsing without exceptions turns malformed text into a discarded value, which is no array
    // and so ends as nullopt, just like null. A list that does parse but holds something other
    // than text throws instead.
    const Json list = value.is_string() ? Json::parse(value.get<std::string>(), nullptr, /*allow_exceptions=*/false) : value;
    if (!list.is_array()) return std::nullopt;
    QStringList ids;
    for (const Json& id : list) {
        if (!id.is_string()) throw RecordReadError("field 'assetIds': not a list of ids");
        ids << QString::fromStdString(id.get<std::string>());
    }
    return ids;
}

void readCommon(DepreciationRun& r, const Json& m) {
    r.year = rd::wholeNumber(m, "year");
    r.month = rd::wholeNumber(m, "month");
    r.runByUser = rd::requiredText(m, "runByUser");
    r.assetCount = rd::wholeNumber(m, "assetCount");
    const auto total = rd::numericRealOrNull(m, "totalAmount");
    // A missing total is refused, not read as 0, which would pass for a run that charged nothing.
    if (!total) throw RecordReadError("field 'totalAmount': missing");
    r.totalAmount = *total;
    const auto field = m.find("assetIds");
    if (field != m.end()) r.assetIds = readAssetIds(*field);
}

}  // namespace

Json DepreciationRun::toMap() const {
    Json m = Json::object();
    m["id"] = rowId(id).toStdString();
    m["year"] = year;
    m["month"] = month;
    m["runAt"] = wr::date(runAt);
    m["runByUser"] = wr::text(runByUser);
    m["journalEntryId"] = wr::text(journalEntryId);
    m["assetCount"] = assetCount;
    m["totalAmount"] = totalAmount;
    // An unset list is stored as null and an empty one as "[]", so the two stay apart when read
    // back.
    if (assetIds) {
        Json ids = Json::array();
        for (const QString& id : *assetIds) ids.push_back(id.toStdString());
        m["assetIds"] = ids.dump();
    } else {
        m["assetIds"] = nullptr;
    }
    m["syncStatus"] = syncStatus;
    m["lastModified"] = wr::date(lastModified);
    return m;
}

DepreciationRun DepreciationRun::fromMap(const Json& m) {
    DepreciationRun r;
    r.id = rd::optionalText(m, "id");
    readCommon(r, m);
    r.runAt = rd::requiredDate(m, "runAt");
    r.journalEntryId = rd::requiredText(m, "journalEntryId");
    r.syncStatus = rd::wholeNumber(m, "syncStatus", 0);
    r.lastModified = rd::strictDate(m, "lastModified");
    return r;
}

DepreciationRun DepreciationRun::fromServer(const Json& m) {
    DepreciationRun r;
    r.id = rd::textForm(m, "_id");
    readCommon(r, m);
    r.runAt = rd::textFormDate(m, "runAt");
    const auto entry = rd::textForm(m, "journalEntryId");
    if (!entry) throw RecordReadError("field 'journalEntryId': missing");
    r.journalEntryId = *entry;
    // Set here, not read: toServerCreate leaves this field out of what it sends.
    r.syncStatus = 1;
    r.lastModified = rd::textFormDateOrNow(m, "lastModified");
    return r;
}

Json DepreciationRun::toServerCreate() const {
    Json m = toMap();
    // The id has to be copied to its new key before the old one is erased.
    m["_id"] = m["id"];
    m.erase("id");
    m.erase("syncStatus");
    return m;
}

}  // namespace korvi
