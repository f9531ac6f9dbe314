/*
 * Works out the fees of a sale, stores them and adds them up. `fromDefinition` creates a fee,
 * which then travels either as a row of its own or as a subdocument of the sale, each form with
 * its own writer and reader. The two totals at the end rely on the signed accessors, so amounts
 * stay unsigned by kind until they are summed.
 */
#include "korvi_shared/sales/sell_fee.h"

#include "korvi_shared/models/record_io.h"

namespace korvi {

// The fee does not hold its sale's id, so the caller passes it in; `fromMap` does not read it
// back.
Json SellFee::toMap(const QString& saleId) const {
    Json m = Json::object();
    m["id"] = rowId(id).toStdString();
    m["saleId"] = wr::text(saleId);
    m["feeDefinitionId"] = wr::text(feeDefinitionId);
    m["name"] = wr::text(name);
    m["nameEn"] = wr::optionalText(nameEn);
    m["amount"] = amount;
    m["tax"] = tax;
    m["accountId"] = wr::text(accountId);
    m["accountNo"] = wr::text(accountNo);
    m["accountName"] = wr::text(accountName);
    // Row flags pair `wr::flag` with `rd::flag`; the subdocument writes plain JSON booleans and
    // reads them with `rd::jsonBool`.
    m["taxable"] = wr::flag(taxable);
    m["refundable"] = wr::flag(refundable);
    m["isDiscount"] = wr::flag(isDiscount);
    m["syncStatus"] = syncStatus;
    m["lastModified"] = wr::date(lastModified);
    return m;
}

SellFee SellFee::fromMap(const Json& m) {
    SellFee f;
    f.id = rd::optionalText(m, "id");
    f.feeDefinitionId = rd::anyText(m, "feeDefinitionId");
    f.name = rd::anyText(m, "name");
    f.nameEn = rd::optionalText(m, "nameEn");
    f.amount = rd::lenientReal(m, "amount");
    f.tax = rd::lenientReal(m, "tax");
    f.accountId = rd::anyText(m, "accountId");
    f.accountNo = rd::anyText(m, "accountNo");
    f.accountName = rd::anyText(m, "accountName");
    f.taxable = rd::flag(m, "taxable", false);
    // A missing flag reads as true here but false for its neighbours, matching the defaults of the
    // struct.
    f.refundable = rd::flag(m, "refundable", true);
    f.isDiscount = rd::flag(m, "isDiscount", false);
    f.syncStatus = rd::integer(m, "syncStatus", 0);
    f.lastModified = rd::lenientDate(m, "lastModified");
    return f;
}

Json SellFee::toServerSubdoc() const {
    Json m = Json::object();
    m["_id"] = wr::optionalText(id);
    m["feeDefinitionId"] = wr::text(feeDefinitionId);
    m["name"] = wr::text(name);
    m["nameEn"] = wr::optionalText(nameEn);
    m["amount"] = amount;
    m["tax"] = tax;
    m["accountId"] = wr::text(accountId);
    m["accountNo"] = wr::text(accountNo);
    m["accountName"] = wr::text(accountName);
    m["taxable"] = taxable;
    m["refundable"] = refundable;
    m["isDiscount"] = isDiscount;
    return m;
}

SellFee SellFee::fromServerSubdoc(const Json& m) {
    SellFee f;
    f.id = rd::optionalText(m, "_id");
    f.feeDefinitionId = rd::anyText(m, "feeDefinitionId");
    f.name = rd::anyText(m, "name");
    f.nameEn = rd::optionalText(m, "nameEn");
    f.amount = rd::lenientReal(m, "amount");
    f.tax = rd::lenientReal(m, "tax");
    f.accountId = rd::anyText(m, "accountId");
    f.accountNo = rd::anyText(m, "accountNo");
    f.accountName = rd::anyText(m, "accountName");
    f.taxable = rd::jsonBool(m, "taxable", false);
    f.refundable = rd::jsonBool(m, "refundable", true);
    f.isDiscount = rd::jsonBool(m, "isDiscount", false);
    // Set, not read, because the subdocument carries no such key. `lastModified` is not read
    // either and keeps the time this object was built.
    f.syncStatus = 1;
    return f;
}

// `isDiscount` is copied, so the sign rule still applies: a discount fee copied with -5 counts as
// +5 in the sums.
SellFee SellFee::copyWith(double newAmount, double newTax) const {
    SellFee copy = *this;
    copy.id.reset();
    copy.amount = newAmount;
    copy.tax = newTax;
    return copy;
}

SellFee SellFee::fromDefinition(const FeeDefinition& d, double vatRate, double baseNet, double baseGross) {
    SellFee f;
    f.feeDefinitionId = d.id.value_or(QString());
    f.name = d.name;
    f.nameEn = d.nameEn;
    f.amount = d.amountFor(baseNet, baseGross);
    // The rate is a percentage: 15 on an amount of 20 gives 15 / 100 * 20 = 3. Nothing is rounded
    // here.
    f.tax = d.taxable ? vatRate / 100 * f.amount : 0;
    f.accountId = d.accountId;
    f.accountNo = d.accountNo;
    f.accountName = d.accountName;
    f.taxable = d.taxable;
    f.refundable = d.refundable;
    f.isDiscount = d.isDiscount;
    return f;
}

// Tax is not included. A fee of 10 and a discount fee of 4 give 6; an empty list gives 0.
double feesNetOf(const std::vector<SellFee>& fees) {
    double total = 0;
    for (const SellFee& f : fees) total += f.signedAmount();
    return total;
}

double feesTaxOf(const std::vector<SellFee>& fees) {
    double total = 0;
    for (const SellFee& f : fees) total += f.signedTax();
    return total;
}

}  // namespace korvi
