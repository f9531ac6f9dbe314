/*
 * Carries a voucher between its struct and two JSON layouts, the local table row and the cloud
 * document. Both readers share readCommon and both writers share form, so a new field has to be
 * added in those two places. The layouts differ in the id key, in syncStatus and in how dates are
 * written.
 */
#include "korvi_shared/ledger/bond.h"

#include "korvi_shared/models/record_io.h"

namespace korvi {
namespace {

// The value's text form read as a date-time; missing fails.
DateTime createdAtOf(const Json& m) {
    // Null is refused before dump() could turn it into the text "null". Any other non-string is
    // parsed from its JSON text, so the number 1700 is read as "1700".
    const Json& v = rd::field(m, "createdAt");
    if (v.is_null()) throw RecordReadError("field 'createdAt': missing");
    const auto parsed = DateTime::parse(v.is_string() ? v.get<std::string>() : v.dump());
    if (!parsed) throw RecordReadError("field 'createdAt': not a date");
    return *parsed;
}

// Leaves id and syncStatus to the callers, whose sources differ on both. A throw midway leaves the
// voucher half filled, but both callers hold it in a local that is then discarded.
void readCommon(Bond& b, const Json& m) {
    b.serialNo = rd::requiredText(m, "serialNo");
    b.fromAccount = rd::requiredText(m, "fromAccount");
    b.fromName = rd::requiredText(m, "fromName");
    b.toAccount = rd::requiredText(m, "toAccount");
    b.toName = rd::requiredText(m, "toName");
    b.user = rd::requiredText(m, "user");
    b.userName = rd::requiredText(m, "userName");
    b.type = rd::requiredText(m, "type");
    b.note = rd::optionalText(m, "note");
    b.price = rd::strictReal(m, "price");
    b.createdAt = createdAtOf(m);
    b.lastModified = rd::strictDate(m, "lastModified");
}

Json form(const Bond& b, bool cloud) {
    Json m = Json::object();
    if (cloud) m["_id"] = wr::optionalText(b.id);
    else m["id"] = rowId(b.id).toStdString();
    m["serialNo"] = wr::text(b.serialNo);
    m["fromAccount"] = wr::text(b.fromAccount);
    m["fromName"] = wr::text(b.fromName);
    m["toAccount"] = wr::text(b.toAccount);
    m["toName"] = wr::text(b.toName);
    m["user"] = wr::text(b.user);
    m["userName"] = wr::text(b.userName);
    m["type"] = wr::text(b.type);
    m["note"] = wr::optionalText(b.note);
    m["price"] = b.price;
    m["createdAt"] = cloud ? wr::utcDate(b.createdAt) : wr::date(b.createdAt);
    // Local bookkeeping of the row, so the cloud form goes without it.
    if (!cloud) m["syncStatus"] = b.syncStatus;
    m["lastModified"] = cloud ? wr::utcDate(b.lastModified) : wr::date(b.lastModified);
    return m;
}

}  // namespace

Json Bond::toMap() const { return form(*this, false); }

Json Bond::toServerUpdate() const { return form(*this, true); }

Bond Bond::fromMap(const Json& m) {
    Bond b;
    b.id = rd::optionalText(m, "id");
    readCommon(b, m);
    // 0 is the fallback for a row that carries no status.
    b.syncStatus = rd::integer(m, "syncStatus", 0);
    return b;
}

Bond Bond::fromServer(const Json& m) {
    Bond b;
    b.id = rd::optionalText(m, "_id");
    readCommon(b, m);
    // The copy came from the cloud, so it starts as 1 whatever status the document itself may
    // carry.
    b.syncStatus = 1;
    return b;
}

}  // namespace korvi
