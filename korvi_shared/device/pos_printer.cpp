/*
 * Converts a printer to and from the JSON map used as its table row. Both directions use the same
 * keys, so a field added to one must be added to the other or it is lost on the next rewrite.
 */
#include "korvi_shared/device/pos_printer.h"

#include "korvi_shared/models/record_io.h"
#include "korvi_shared/models/record_read_extras.h"

namespace korvi {

Json PosPrinter::toMap() const {
    Json m = Json::object();
    // Comes out as text even when the printer has no id, so code that needs the id of a new row
    // must take it from this map.
    m["id"] = rowId(id).toStdString();
    m["name"] = wr::text(name);
    m["address"] = wr::text(address);
    m["type"] = wr::text(type);
    m["kind"] = wr::text(kind);
    m["isPrimary"] = wr::flag(isPrimary);
    m["categories"] = wr::list(categories);
    m["templateId"] = wr::optionalText(templateId);
    m["dmMode"] = wr::optionalText(dmMode);
    m["arabicMode"] = wr::optionalText(arabicMode);
    m["marginTopMm"] = wr::optionalReal(marginTopMm);
    m["marginRightMm"] = wr::optionalReal(marginRightMm);
    m["marginBottomMm"] = wr::optionalReal(marginBottomMm);
    m["marginLeftMm"] = wr::optionalReal(marginLeftMm);
    return m;
}

PosPrinter PosPrinter::fromMap(const Json& m) {
    PosPrinter p;
    p.id = rd::optionalText(m, "id");
    p.name = rd::requiredText(m, "name");
    p.address = rd::requiredText(m, "address");
    p.type = rd::requiredText(m, "type");
    // Repeats the member's initial value; change the two together.
    p.kind = rd::optionalText(m, "kind").value_or(QStringLiteral("escpos_bt"));
    // Only the integer 1 makes a primary printer; nothing else fails the read.
    const Json& primary = rd::field(m, "isPrimary");
    // JSON true, the text "1" and the number 2 all read as not primary.
    p.isPrimary = primary.is_number_integer() && primary.get<qint64>() == 1;
    p.categories = rd::requiredTextList(m, "categories");
    p.templateId = rd::optionalText(m, "templateId");
    p.dmMode = rd::optionalText(m, "dmMode");
    p.arabicMode = rd::optionalText(m, "arabicMode");
    // An unset margin stays unset, distinct from a margin of 0.
    p.marginTopMm = rd::numericRealOrNull(m, "marginTopMm");
    p.marginRightMm = rd::numericRealOrNull(m, "marginRightMm");
    p.marginBottomMm = rd::numericRealOrNull(m, "marginBottomMm");
    p.marginLeftMm = rd::numericRealOrNull(m, "marginLeftMm");
    return p;
}

QString PosPrinter::toString() const { return qstr(toMap().dump()); }

}  // namespace korvi
