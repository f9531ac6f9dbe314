/*
 * Maps quotation headers and their lines to table rows and back. Header and lines live in separate
 * tables, so the header's functions leave items alone, and PricePreviewHelper joins the two
 * through previewId. Amounts are copied as they stand: total, tax and discount are not recomputed
 * from the lines in either direction.
 */
#include "korvi_shared/sales/price_preview.h"

#include "korvi_shared/models/record_io.h"

namespace korvi {

Json PricePreviewItem::toMap() const {
    Json m = Json::object();
    m["id"] = rowId(id).toStdString();
    // PricePreviewHelper::createPreview sets previewId before it calls this; a line fresh from
    // lineFromCart still has it empty.
    m["previewId"] = wr::text(previewId);
    m["item"] = wr::text(item);
    m["name"] = wr::text(name);
    m["unit"] = wr::text(unit);
    m["unitName"] = wr::text(unitName);
    m["qty"] = qty;
    m["price"] = price;
    m["tax"] = tax;
    m["taxPerc"] = taxPerc;
    m["discount"] = discount;
    return m;
}

// Apart from the id, each field is read with a required or strict reader, so no default replaces a
// missing amount or name.
PricePreviewItem PricePreviewItem::fromMap(const Json& m) {
    PricePreviewItem l;
    l.id = rd::optionalText(m, "id");
    l.previewId = rd::requiredText(m, "previewId");
    l.item = rd::requiredText(m, "item");
    l.name = rd::requiredText(m, "name");
    l.unit = rd::requiredText(m, "unit");
    l.unitName = rd::requiredText(m, "unitName");
    l.qty = rd::strictReal(m, "qty");
    l.price = rd::strictReal(m, "price");
    l.tax = rd::strictReal(m, "tax");
    l.taxPerc = rd::strictReal(m, "taxPerc");
    l.discount = rd::strictReal(m, "discount");
    return l;
}

// Whoever stores a quotation has to write its items separately, as createPreview does.
Json PricePreview::toMap() const {
    Json m = Json::object();
    m["id"] = rowId(id).toStdString();
    m["previewNo"] = wr::text(previewNo);
    m["customer"] = wr::optionalText(customer);
    m["customerName"] = wr::optionalText(customerName);
    m["customerTaxNo"] = wr::optionalText(customerTaxNo);
    m["user"] = wr::text(user);
    m["userName"] = wr::text(userName);
    m["tax"] = tax;
    m["discount"] = discount;
    m["total"] = total;
    m["notes"] = wr::optionalText(notes);
    m["createdAt"] = wr::date(createdAt);
    return m;
}

PricePreview PricePreview::fromMap(const Json& m) {
    PricePreview p;
    p.id = rd::optionalText(m, "id");
    p.previewNo = rd::requiredText(m, "previewNo");
    p.customer = rd::optionalText(m, "customer");
    p.customerName = rd::optionalText(m, "customerName");
    p.customerTaxNo = rd::optionalText(m, "customerTaxNo");
    p.user = rd::requiredText(m, "user");
    p.userName = rd::requiredText(m, "userName");
    p.tax = rd::strictReal(m, "tax");
    p.discount = rd::strictReal(m, "discount");
    p.total = rd::strictReal(m, "total");
    p.notes = rd::optionalText(m, "notes");
    // The struct starts with the current time, so a row has to bring its own date, or an old
    // quotation would look new.
    p.createdAt = rd::requiredDate(m, "createdAt");
    return p;
}

}  // namespace korvi
