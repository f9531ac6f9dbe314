/*
 * Turns a sale into JSON and back, in two shapes. `toMap` gives the flat database row without
 * lines or fees, while `toServerCreate` gives the cloud document with both nested inside.
 * `fromMap` reads the row and also accepts nested lists. The key names tie these methods together:
 * one renamed in a writer but not in the reader loses its value on the next load. The id is the
 * exception, written as `id` in the row and `_id` in the cloud document.
 */
#include "korvi_shared/sales/sell.h"

#include "korvi_shared/models/record_io.h"

namespace korvi {
namespace {

// Null when missing, else the number that the value's text form holds, null when it holds none.
std::optional<double> paidOf(const Json& m) {
    // `dump` would put quotes round a JSON string, so text is taken as it is and only other values
    // are dumped: the number 12.5 and the text "12.5" both reach the parser as 12.5.
    const Json& v = rd::field(m, "paid");
    if (v.is_null()) return std::nullopt;
    return rd::parseReal(v.is_string() ? qstr(v) : qstr(v.dump()));
}

QString textOrDefault(const Json& m, const char* key, const QString& fallback) {
    // Empty text counts as missing, so a stored empty value yields the fallback too.
    const QString text = rd::anyText(m, key);
    return text.isEmpty() ? fallback : text;
}

// The e-invoice report's outcome, the same in the row and in the cloud form.
void writeZatcaOutcome(Json& m, const Sell& s) {
    m["zatcaStatus"] = wr::optionalText(s.zatcaStatus);
    m["zatcaHash"] = wr::optionalText(s.zatcaHash);
    m["zatcaUuid"] = wr::optionalText(s.zatcaUuid);
    m["zatcaErrors"] = wr::optionalText(s.zatcaErrors);
    m["zatcaWarnings"] = wr::optionalText(s.zatcaWarnings);
    m["zatcaReportedAt"] = wr::optionalText(s.zatcaReportedAt);
}

}  // namespace

// Leaves out `items` and `fees`, which have to be saved apart, and the two `primary` fields.
Json Sell::toMap() const {
    Json m = wr::row(40);
    m["id"] = rowId(id).toStdString();
    m["invoiceId"] = wr::optionalText(invoiceId);
    m["invoiceNo"] = wr::text(invoiceNo);
    m["customer"] = wr::optionalText(customer);
    m["customerName"] = wr::optionalText(customerName);
    m["customerTaxNo"] = wr::optionalText(customerTaxNo);
    m["user"] = wr::text(user);
    m["userName"] = wr::text(userName);
    m["type"] = wr::text(type);
    m["cash"] = cash;
    m["ePayment"] = ePayment;
    m["tax"] = tax;
    m["discount"] = discount;
    m["total"] = total;
    m["paid"] = wr::optionalReal(paid);
    m["address"] = wr::optionalText(address);
    m["tableId"] = wr::optionalText(tableId);
    m["tableName"] = wr::optionalText(tableName);
    m["waiter"] = wr::optionalText(waiter);
    m["waiterName"] = wr::optionalText(waiterName);
    m["orderType"] = wr::text(orderType);
    m["status"] = wr::text(status);
    m["createdAt"] = wr::date(createdAt);
    m["syncStatus"] = syncStatus;
    m["lastModified"] = wr::date(lastModified);
    writeZatcaOutcome(m, *this);
    return m;
}

Sell Sell::fromMap(const Json& m) {
    Sell s;
    s.id = rd::optionalText(m, "id");
    s.invoiceId = rd::optionalText(m, "invoiceId");
    s.invoiceNo = rd::anyText(m, "invoiceNo");
    s.customer = rd::optionalText(m, "customer");
    s.customerName = rd::optionalText(m, "customerName");
    s.customerTaxNo = rd::optionalText(m, "customerTaxNo");
    s.user = rd::anyText(m, "user");
    s.userName = rd::anyText(m, "userName");
    s.type = rd::anyText(m, "type");
    s.cash = rd::lenientReal(m, "cash");
    s.ePayment = rd::lenientReal(m, "ePayment");
    s.tax = rd::lenientReal(m, "tax");
    s.discount = rd::lenientReal(m, "discount");
    s.total = rd::lenientReal(m, "total");
    // Kept optional, unlike the amounts above, so that an unknown payment stays distinct from a
    // paid 0.
    s.paid = paidOf(m);
    s.address = rd::optionalText(m, "address");
    s.tableId = rd::optionalText(m, "tableId");
    s.tableName = rd::optionalText(m, "tableName");
    s.waiter = rd::optionalText(m, "waiter");
    s.waiterName = rd::optionalText(m, "waiterName");
    s.orderType = textOrDefault(m, "orderType", QStringLiteral("dineIn"));
    s.status = textOrDefault(m, "status", QStringLiteral("closed"));
    // A row made by `toMap` has no such key, and a value that is not an array is skipped, so the
    // list then stays empty and the caller has to fill it from the line rows.
    if (const Json& items = rd::field(m, "items"); items.is_array()) {
        for (const Json& line : items) s.items.push_back(SellItem::fromServer(line));
    }
    if (const Json& fees = rd::field(m, "fees"); fees.is_array()) {
        // This is the cloud reader, so the fee's id comes from `_id` and its `syncStatus` becomes
        // 1 whatever the map holds.
        for (const Json& fee : fees) s.fees.push_back(SellFee::fromServerSubdoc(fee));
    }
    s.createdAt = rd::lenientDate(m, "createdAt");
    s.syncStatus = rd::integer(m, "syncStatus", 0);
    s.lastModified = rd::lenientDate(m, "lastModified");
    s.zatcaStatus = rd::optionalText(m, "zatcaStatus");
    s.zatcaHash = rd::optionalText(m, "zatcaHash");
    s.zatcaUuid = rd::optionalText(m, "zatcaUuid");
    s.zatcaErrors = rd::optionalText(m, "zatcaErrors");
    s.zatcaWarnings = rd::optionalText(m, "zatcaWarnings");
    s.zatcaReportedAt = rd::optionalText(m, "zatcaReportedAt");
    return s;
}

// `toServerUpdate` returns this same document, so a change here alters updates too. `syncStatus`
// is left out and stays with the local row.
Json Sell::toServerCreate() const {
    Json m = Json::object();
    m["_id"] = wr::optionalText(id);
    m["invoiceId"] = wr::optionalText(invoiceId);
    m["invoiceNo"] = wr::text(invoiceNo);
    m["customer"] = wr::optionalText(customer);
    m["customerName"] = wr::optionalText(customerName);
    m["customerTaxNo"] = wr::optionalText(customerTaxNo);
    m["user"] = wr::text(user);
    m["userName"] = wr::text(userName);
    m["type"] = wr::text(type);
    m["cash"] = cash;
    m["ePayment"] = ePayment;
    m["tax"] = tax;
    m["discount"] = discount;
    m["total"] = total;
    m["paid"] = wr::optionalReal(paid);
    // Starts as an array so that a sale without lines sends [] and not null.
    Json lines = Json::array();
    for (const SellItem& line : items) lines.push_back(line.toServerUpdate());
    m["items"] = std::move(lines);
    Json feeDocs = Json::array();
    for (const SellFee& fee : fees) feeDocs.push_back(fee.toServerSubdoc());
    m["fees"] = std::move(feeDocs);
    m["address"] = wr::optionalText(address);
    m["tableId"] = wr::optionalText(tableId);
    m["tableName"] = wr::optionalText(tableName);
    m["waiter"] = wr::optionalText(waiter);
    m["waiterName"] = wr::optionalText(waiterName);
    m["orderType"] = wr::text(orderType);
    m["status"] = wr::text(status);
    // Dates go out through `wr::utcDate` here but through `wr::date` in the row; a new date field
    // needs the matching writer in each.
    m["createdAt"] = wr::utcDate(createdAt);
    m["lastModified"] = wr::utcDate(lastModified);
    // The gateway's verdict travels with the document: a recovered one is never reported again.
    writeZatcaOutcome(m, *this);
    return m;
}

}  // namespace korvi
