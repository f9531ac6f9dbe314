/*
 * Converts an account between its database row and its cloud document. Both readers share
 * readCommon for the names, amounts and date, then read the flags in their own way: numbers in a
 * row, booleans in the cloud. The two cloud writers share cloudForm and differ only in whether a
 * balance is written. A row brings its own syncStatus, while a record from the cloud gets 1.
 */
#include "korvi_shared/ledger/account.h"

#include "korvi_shared/models/record_io.h"

namespace korvi {
namespace {

// Leaves out the id, the flags and syncStatus, because their key or encoding depends on the
// source. A new field belongs here only if row and cloud store it alike.
void readCommon(Account& a, const Json& m) {
    a.name = rd::requiredText(m, "name");
    a.accountNo = rd::requiredText(m, "accountNo");
    a.type = rd::requiredText(m, "type");
    a.subType = rd::requiredText(m, "subType");
    a.phone = rd::optionalText(m, "phone");
    a.balance = rd::strictReal(m, "balance");
    a.creditLimit = rd::strictReal(m, "creditLimit");
    a.taxNo = rd::optionalText(m, "taxNo");
    a.parentNo = rd::optionalText(m, "parentNo");
    a.relatedTo = rd::optionalText(m, "relatedTo");
    a.address = rd::optionalText(m, "address");
    a.lastModified = rd::strictDate(m, "lastModified");
}

// A boolean that the cloud form must carry.
bool requiredJsonBool(const Json& m, const char* key) {
    // jsonBool is handed a default, so absence has to be caught before it is called.
    if (rd::field(m, key).is_null()) throw RecordReadError(std::string("field '") + key + "': missing");
    return rd::jsonBool(m, key, false);
}

// The id travels as "_id" and the flags as JSON booleans. syncStatus is local and isn't written.
Json cloudForm(const Account& a, bool withBalance) {
    Json m = Json::object();
    m["_id"] = wr::optionalText(a.id);
    m["name"] = wr::text(a.name);
    m["accountNo"] = wr::text(a.accountNo);
    m["isGeneral"] = a.isGeneral;
    m["isPrimary"] = a.isPrimary;
    m["type"] = wr::text(a.type);
    m["subType"] = wr::text(a.subType);
    m["phone"] = wr::optionalText(a.phone);
    if (withBalance) m["balance"] = 0;
    m["creditLimit"] = a.creditLimit;
    m["taxNo"] = wr::optionalText(a.taxNo);
    m["parentNo"] = wr::optionalText(a.parentNo);
    m["relatedTo"] = wr::optionalText(a.relatedTo);
    m["address"] = wr::optionalText(a.address);
    m["archived"] = a.archived;
    m["lastModified"] = wr::date(a.lastModified);
    return m;
}

}  // namespace

Json Account::toMap() const {
    Json m = Json::object();
    // The id is optional in the struct but a row needs one, so a caller that wants the stored id
    // reads it from the result, as createAccount does.
    m["id"] = rowId(id).toStdString();
    m["name"] = wr::text(name);
    m["accountNo"] = wr::text(accountNo);
    m["isGeneral"] = wr::flag(isGeneral);
    m["isPrimary"] = wr::flag(isPrimary);
    m["type"] = wr::text(type);
    m["subType"] = wr::text(subType);
    m["phone"] = wr::optionalText(phone);
    m["balance"] = balance;
    m["creditLimit"] = creditLimit;
    m["taxNo"] = wr::optionalText(taxNo);
    m["parentNo"] = wr::optionalText(parentNo);
    m["relatedTo"] = wr::optionalText(relatedTo);
    m["address"] = wr::optionalText(address);
    m["archived"] = wr::flag(archived);
    m["syncStatus"] = syncStatus;
    m["lastModified"] = wr::date(lastModified);
    return m;
}

Account Account::fromMap(const Json& m) {
    Account a;
    a.id = rd::optionalText(m, "id");
    readCommon(a, m);
    // The defaults differ: both chart flags are given true, archived false.
    a.isGeneral = rd::nonZeroFlag(m, "isGeneral", true);
    a.isPrimary = rd::nonZeroFlag(m, "isPrimary", true);
    a.archived = rd::nonZeroFlag(m, "archived", false);
    a.syncStatus = rd::integer(m, "syncStatus", 0);
    return a;
}

Account Account::fromServer(const Json& server) {
    // A changed account travels without its balance (the cloud keeps its own), so a record the
    // cloud only ever got as a change has none: it reads as 0, and the ledger rebuild sets it.
    Json m = server;
    // readCommon reads the balance without a default, so the 0 has to be in place before it runs.
    // It goes into the copy, and the caller's record stays unchanged.
    if (m.is_object() && rd::field(m, "balance").is_null()) m["balance"] = 0;
    Account a;
    a.id = rd::optionalText(m, "_id");
    readCommon(a, m);
    a.isGeneral = requiredJsonBool(m, "isGeneral");
    a.isPrimary = requiredJsonBool(m, "isPrimary");
    // Unlike the two flags above, archived may be missing and then counts as false.
    a.archived = rd::jsonBool(m, "archived", false);
    a.syncStatus = 1;
    return a;
}

Json Account::toServerCreate() const { return cloudForm(*this, true); }

Json Account::toServerUpdate() const { return cloudForm(*this, false); }

}  // namespace korvi
