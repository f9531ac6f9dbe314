/*
 * Converts a fee between the struct, the local table row and the cloud's JSON, and computes its
 * amount for a sale. Both readers share readCommon and then set the id, the flags and syncStatus
 * themselves, because the two forms differ there. A new field has to go into both writers and into
 * readCommon or both readers, or it is lost on one of the paths.
 */
#include "korvi_shared/sales/fee_definition.h"

#include "korvi_shared/models/record_forms.h"
#include "korvi_shared/models/record_io.h"

namespace korvi {
namespace {

// The fields that the row and the cloud form read alike.
void readCommon(FeeDefinition& f, const Json& m) {
    f.name = rd::requiredText(m, "name");
    f.nameEn = rd::optionalText(m, "nameEn");
    // A record without a mode becomes "fixed", for which amountFor returns fixedAmount.
    f.calcMode = rd::optionalText(m, "calcMode").value_or(QStringLiteral("fixed"));
    f.percent = rd::numericReal(m, "percent");
    f.fixedAmount = rd::numericReal(m, "fixedAmount");
    f.accountId = forms::optionalTextOrEmpty(m, "accountId");
    f.accountNo = forms::optionalTextOrEmpty(m, "accountNo");
    f.accountName = forms::optionalTextOrEmpty(m, "accountName");
    // 9999 equals the struct's default, so in an ascending sort a fee without a position comes
    // after those with lower numbers.
    f.sortOrder = rd::integer(m, "sortOrder", 9999);
    f.lastModified = rd::strictDate(m, "lastModified");
}

}  // namespace

Json FeeDefinition::toMap() const {
    Json m = Json::object();
    // FeeHelper::createFee takes the id of the new row from this entry, because the struct's own
    // id may be unset.
    m["id"] = rowId(id).toStdString();
    m["name"] = wr::text(name);
    m["nameEn"] = wr::optionalText(nameEn);
    m["calcMode"] = wr::text(calcMode);
    m["percent"] = percent;
    m["fixedAmount"] = fixedAmount;
    m["taxable"] = wr::flag(taxable);
    m["refundable"] = wr::flag(refundable);
    m["isDiscount"] = wr::flag(isDiscount);
    m["autoApply"] = wr::flag(autoApply);
    m["accountId"] = wr::text(accountId);
    m["accountNo"] = wr::text(accountNo);
    m["accountName"] = wr::text(accountName);
    m["sortOrder"] = sortOrder;
    m["isActive"] = wr::flag(isActive);
    m["syncStatus"] = syncStatus;
    m["lastModified"] = wr::date(lastModified);
    return m;
}

FeeDefinition FeeDefinition::fromMap(const Json& m) {
    FeeDefinition f;
    f.id = rd::optionalText(m, "id");
    readCommon(f, m);
    f.taxable = rd::flag(m, "taxable", false);
    f.refundable = rd::flag(m, "refundable", true);
    f.isDiscount = rd::flag(m, "isDiscount", false);
    f.autoApply = rd::flag(m, "autoApply", false);
    f.isActive = rd::flag(m, "isActive", true);
    f.syncStatus = rd::integer(m, "syncStatus", 0);
    return f;
}

// Differs from fromMap in the key "_id" and in reading the flags with jsonBool, matching the plain
// booleans that toServerCreate writes.
FeeDefinition FeeDefinition::fromServer(const Json& m) {
    FeeDefinition f;
    f.id = rd::optionalText(m, "_id");
    readCommon(f, m);
    f.taxable = rd::jsonBool(m, "taxable", false);
    f.refundable = rd::jsonBool(m, "refundable", true);
    f.isDiscount = rd::jsonBool(m, "isDiscount", false);
    f.autoApply = rd::jsonBool(m, "autoApply", false);
    f.isActive = rd::jsonBool(m, "isActive", true);
    // Set here and not read from the record: what comes from the cloud counts as synchronised.
    f.syncStatus = 1;
    return f;
}

// syncStatus is left out, since it only tracks the local row.
Json FeeDefinition::toServerCreate() const {
    Json m = Json::object();
    m["_id"] = wr::optionalText(id);
    m["name"] = wr::text(name);
    m["nameEn"] = wr::optionalText(nameEn);
    m["calcMode"] = wr::text(calcMode);
    m["percent"] = percent;
    m["fixedAmount"] = fixedAmount;
    m["taxable"] = taxable;
    m["refundable"] = refundable;
    m["isDiscount"] = isDiscount;
    m["autoApply"] = autoApply;
    m["accountId"] = wr::text(accountId);
    m["accountNo"] = wr::text(accountNo);
    m["accountName"] = wr::text(accountName);
    m["sortOrder"] = sortOrder;
    m["isActive"] = isActive;
    m["lastModified"] = wr::date(lastModified);
    return m;
}

QString FeeDefinition::displayName() const {
    return forms::localisedName(name, nameEn, forms::ArabicCodes::ArabicOnly, forms::EnglishName::NonNull);
}

// With percent 15, a net of 200 gives 30 and a gross of 230 gives 34.5. Nothing is rounded and
// isDiscount is not looked at, so the caller has to round and to choose the sign.
double FeeDefinition::amountFor(double baseNet, double baseGross) const {
    if (calcMode == QLatin1String("percentOfNet")) return percent / 100 * baseNet;
    if (calcMode == QLatin1String("percentOfGross")) return percent / 100 * baseGross;
    return fixedAmount;
}

}  // namespace korvi
