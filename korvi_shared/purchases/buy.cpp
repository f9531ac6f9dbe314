/*
 * Converts purchase invoices and returns between the Buy struct, its local row and the cloud
 * document. The row form holds the header only, while the cloud form nests the lines under `items`
 * and hands each one to BuyItem. Rows are read strictly and cloud documents leniently, so the same
 * gap in the data can fail in one reader and pass in the other.
 */
#include "korvi_shared/purchases/buy.h"

#include "korvi_shared/models/record_io.h"

namespace korvi {

// An id supplied by rowId goes into the map only, because the method is const. Set id first if the
// lines or other records must refer to this purchase.
Json Buy::toMap() const {
    Json m = Json::object();
    m["id"] = rowId(id).toStdString();
    m["invoiceId"] = wr::optionalText(invoiceId);
    m["supplier"] = wr::text(supplier);
    m["supplierName"] = wr::text(supplierName);
    m["supplierTaxNo"] = wr::optionalText(supplierTaxNo);
    m["supplierInvoiceNo"] = wr::optionalText(supplierInvoiceNo);
    m["user"] = wr::text(user);
    m["userName"] = wr::text(userName);
    m["type"] = wr::text(type);
    m["invoiceNo"] = wr::text(invoiceNo);
    m["cash"] = cash;
    m["ePayment"] = ePayment;
    m["tax"] = tax;
    m["discount"] = discount;
    m["total"] = total;
    m["createdAt"] = wr::date(createdAt);
    m["syncStatus"] = syncStatus;
    m["lastModified"] = wr::date(lastModified);
    return m;
}

// A Buy read this way has no lines. Load them before calling toServerCreate, which would otherwise
// send an empty `items` list.
Buy Buy::fromMap(const Json& m) {
    Buy b;
    b.id = rd::optionalText(m, "id");
    b.invoiceId = rd::optionalText(m, "invoiceId");
    b.supplier = rd::requiredText(m, "supplier");
    b.supplierName = rd::requiredText(m, "supplierName");
    b.supplierTaxNo = rd::optionalText(m, "supplierTaxNo");
    b.supplierInvoiceNo = rd::optionalText(m, "supplierInvoiceNo");
    b.user = rd::requiredText(m, "user");
    b.userName = rd::requiredText(m, "userName");
    b.type = rd::requiredText(m, "type");
    b.invoiceNo = rd::requiredText(m, "invoiceNo");
    b.cash = rd::strictReal(m, "cash");
    b.ePayment = rd::strictReal(m, "ePayment");
    b.tax = rd::strictReal(m, "tax");
    b.discount = rd::strictReal(m, "discount");
    b.total = rd::strictReal(m, "total");
    b.createdAt = rd::requiredDate(m, "createdAt");
    b.syncStatus = rd::integer(m, "syncStatus", 0);
    b.lastModified = rd::strictDate(m, "lastModified");
    return b;
}

Buy Buy::fromServer(const Json& m) {
    Buy b;
    // Only `_id` is looked at, so a document that carries just `id` gives a Buy without an id.
    b.id = rd::optionalText(m, "_id");
    b.invoiceId = rd::optionalText(m, "invoiceId");
    b.supplier = rd::anyText(m, "supplier");
    b.supplierName = rd::anyText(m, "supplierName");
    b.supplierTaxNo = rd::optionalText(m, "supplierTaxNo");
    b.supplierInvoiceNo = rd::optionalText(m, "supplierInvoiceNo");
    b.user = rd::anyText(m, "user");
    b.userName = rd::anyText(m, "userName");
    b.type = rd::anyText(m, "type");
    b.invoiceNo = rd::anyText(m, "invoiceNo");
    b.cash = rd::lenientReal(m, "cash");
    b.ePayment = rd::lenientReal(m, "ePayment");
    b.tax = rd::lenientReal(m, "tax");
    b.discount = rd::lenientReal(m, "discount");
    b.total = rd::lenientReal(m, "total");
    b.createdAt = rd::lenientDate(m, "createdAt");
    // Fixed here and not read from the document, because syncStatus belongs to the device and
    // toServerCreate leaves it out.
    b.syncStatus = 1;
    b.lastModified = rd::lenientDate(m, "lastModified");
    const Json& lines = rd::field(m, "items");
    // Anything but a list, null included, gives a purchase without lines and raises no error.
    if (lines.is_array()) {
        for (const Json& line : lines) {
            // The leniency ends at the lines: a single entry that is not a map fails the whole
            // purchase, so an invoice is not kept with part of its lines. Of three entries with
            // text as the last, none is returned.
            if (!line.is_object()) throw RecordReadError("field 'items': a line is not a map");
            b.items.push_back(BuyItem::fromServer(line));
        }
    }
    return b;
}

// toServerUpdate sends this same form, so a field added or removed here changes creates and
// updates alike.
Json Buy::toServerCreate() const {
    Json m = Json::object();
    // Passed on as it stands, with no id made up as in toMap, so a purchase should have its id
    // before it is sent.
    m["_id"] = wr::optionalText(id);
    m["invoiceId"] = wr::optionalText(invoiceId);
    m["supplier"] = wr::text(supplier);
    m["supplierName"] = wr::text(supplierName);
    m["supplierTaxNo"] = wr::optionalText(supplierTaxNo);
    m["supplierInvoiceNo"] = wr::optionalText(supplierInvoiceNo);
    m["user"] = wr::text(user);
    m["userName"] = wr::text(userName);
    m["type"] = wr::text(type);
    m["invoiceNo"] = wr::text(invoiceNo);
    m["cash"] = cash;
    m["ePayment"] = ePayment;
    m["tax"] = tax;
    m["discount"] = discount;
    m["total"] = total;
    Json lines = Json::array();
    for (const BuyItem& line : items) lines.push_back(line.toServerCreate());
    m["items"] = std::move(lines);
    // The row form writes these two dates with wr::date, the cloud form in UTC: a purchase made at
    // 14:30 in a UTC+3 zone goes out as 11:30.
    m["createdAt"] = wr::utcDate(createdAt);
    m["lastModified"] = wr::utcDate(lastModified);
    return m;
}

}  // namespace korvi
