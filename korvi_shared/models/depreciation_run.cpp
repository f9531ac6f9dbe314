#include "korvi_shared/models/depreciation_run.h"

#include "korvi_shared/models/record_io.h"
#include "korvi_shared/models/record_read_extras.h"

namespace korvi {
namespace {

void readCommon(DepreciationRun& r, const Json& m) {
    r.year = rd::wholeNumber(m, "year");
    r.month = rd::wholeNumber(m, "month");
    r.runByUser = rd::requiredText(m, "runByUser");
    r.assetCount = rd::wholeNumber(m, "assetCount");
    const auto total = rd::numericRealOrNull(m, "totalAmount");
    if (!total) throw RecordReadError("field 'totalAmount': missing");
    r.totalAmount = *total;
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
    r.syncStatus = 1;
    r.lastModified = rd::textFormDateOrNow(m, "lastModified");
    return r;
}

Json DepreciationRun::toServerCreate() const {
    Json m = toMap();
    m["_id"] = m["id"];
    m.erase("id");
    m.erase("syncStatus");
    return m;
}

}  // namespace korvi
