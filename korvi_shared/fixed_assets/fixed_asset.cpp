/*
 * Converts a fixed asset between the struct, its database row and its cloud form. Both readers
 * share one function for the fields they read alike and handle the id, dates and sync state
 * themselves. Writing goes the other way round: the cloud form is built from the row form. A
 * required field that is missing makes the read fail rather than yield a half-filled asset.
 */
#include "korvi_shared/fixed_assets/fixed_asset.h"

#include "korvi_shared/models/record_io.h"
#include "korvi_shared/models/record_read_extras.h"

namespace korvi {
namespace {

// Throws instead of falling back to 0, because a cost read as 0 would leave nothing to depreciate
// and the asset would silently drop out of the runs.
double requiredNumber(const Json& m, const char* key) {
    const auto v = rd::numericRealOrNull(m, key);
    if (!v) throw RecordReadError(std::string("field '") + key + "': missing");
    return *v;
}

// The fields that the row and the cloud form read alike.
void readCommon(FixedAsset& a, const Json& m) {
    a.name = rd::requiredText(m, "name");
    a.nameEn = rd::optionalText(m, "nameEn");
    a.category = rd::requiredText(m, "category");
    a.acquisitionCost = requiredNumber(m, "acquisitionCost");
    a.salvageValue = requiredNumber(m, "salvageValue");
    a.usefulLifeMonths = rd::wholeNumber(m, "usefulLifeMonths");
    a.assetAccountId = rd::requiredText(m, "assetAccountId");
    a.accumDeprAccountId = rd::requiredText(m, "accumDeprAccountId");
    a.deprExpenseAccountId = rd::requiredText(m, "deprExpenseAccountId");
    // A record without a status counts as active, so it takes part in the monthly runs once
    // stored.
    a.status = rd::optionalText(m, "status").value_or(QStringLiteral("active"));
    a.disposalProceeds = rd::numericRealOrNull(m, "disposalProceeds");
    a.disposalJournalEntryId = rd::optionalText(m, "disposalJournalEntryId");
    a.disposalNotes = rd::optionalText(m, "disposalNotes");
    a.accumulatedDepreciation = rd::numericReal(m, "accumulatedDepreciation");
    a.notes = rd::optionalText(m, "notes");
}

}  // namespace

// The keys are the column names of fixed_assets. A new field has to be added here, in the readers
// and in the column list of FixedAssetHelper::applyServerUpsert, or it is lost on one of those
// paths.
Json FixedAsset::toMap() const {
    Json m = Json::object();
    m["id"] = rowId(id).toStdString();
    m["name"] = wr::text(name);
    m["nameEn"] = wr::optionalText(nameEn);
    m["category"] = wr::text(category);
    m["acquisitionDate"] = wr::date(acquisitionDate);
    m["acquisitionCost"] = acquisitionCost;
    m["salvageValue"] = salvageValue;
    m["usefulLifeMonths"] = usefulLifeMonths;
    m["assetAccountId"] = wr::text(assetAccountId);
    m["accumDeprAccountId"] = wr::text(accumDeprAccountId);
    m["deprExpenseAccountId"] = wr::text(deprExpenseAccountId);
    m["status"] = wr::text(status);
    m["disposalDate"] = wr::optionalDate(disposalDate);
    m["disposalProceeds"] = wr::optionalReal(disposalProceeds);
    m["disposalJournalEntryId"] = wr::optionalText(disposalJournalEntryId);
    m["disposalNotes"] = wr::optionalText(disposalNotes);
    m["accumulatedDepreciation"] = accumulatedDepreciation;
    m["notes"] = wr::optionalText(notes);
    m["syncStatus"] = syncStatus;
    m["lastModified"] = wr::date(lastModified);
    return m;
}

FixedAsset FixedAsset::fromMap(const Json& m) {
    FixedAsset a;
    a.id = rd::optionalText(m, "id");
    readCommon(a, m);
    a.acquisitionDate = rd::requiredDate(m, "acquisitionDate");
    a.disposalDate = rd::optionalDate(m, "disposalDate");
    a.syncStatus = rd::wholeNumber(m, "syncStatus", 0);
    a.lastModified = rd::strictDate(m, "lastModified");
    return a;
}

// The id comes from "_id". The sync state is not read from the record but set to 1, the value for
// a copy that came from the cloud; local changes set it to 0.
FixedAsset FixedAsset::fromServer(const Json& m) {
    FixedAsset a;
    a.id = rd::textForm(m, "_id");
    readCommon(a, m);
    a.acquisitionDate = rd::textFormDate(m, "acquisitionDate");
    a.disposalDate = rd::optionalTextFormDate(m, "disposalDate");
    a.syncStatus = 1;
    a.lastModified = rd::textFormDateOrNow(m, "lastModified");
    return a;
}

Json FixedAsset::toServerCreate() const {
    Json m = toMap();
    // Copied before the erase below, which would otherwise take the id with it. The sync state is
    // dropped as well, since it describes only the local row.
    m["_id"] = m["id"];
    m.erase("id");
    m.erase("syncStatus");
    return m;
}

}  // namespace korvi
