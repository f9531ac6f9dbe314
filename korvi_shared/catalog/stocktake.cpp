/*
 * Converts stocktake sheets and their lines between structs, local rows and cloud documents.
 * Locally the header and the lines are separate rows joined by the stocktake id; in the cloud the
 * lines are nested in the header, so the writer gathers them and the reader hands the parent's id
 * down to each. What is read from the cloud is marked synced, while rows keep the status they were
 * stored with.
 */
#include "korvi_shared/catalog/stocktake.h"

#include "korvi_shared/models/record_forms.h"
#include "korvi_shared/models/record_io.h"
#include "korvi_shared/models/record_read_extras.h"

namespace korvi {

Json StocktakeLine::toMap() const {
    Json m = Json::object();
    m["id"] = rowId(id).toStdString();
    m["stocktakeId"] = wr::text(stocktakeId);
    m["itemId"] = wr::text(itemId);
    m["itemName"] = wr::text(itemName);
    m["unitId"] = wr::optionalText(unitId);
    m["unitName"] = wr::optionalText(unitName);
    m["systemQtyAtCount"] = systemQtyAtCount;
    // Null means not counted and must stay apart from 0, a count that found nothing.
    m["countedQty"] = wr::optionalReal(countedQty);
    m["unitCost"] = unitCost;
    m["syncStatus"] = syncStatus;
    m["lastModified"] = wr::date(lastModified);
    return m;
}

// Lines from fromMap carry no English name. StocktakeHelper::findLinesPage adds it afterwards;
// lines read in other ways have just the stored name to show.
QString StocktakeLine::displayItemName() const {
    return forms::localisedName(itemName, itemNameEn, forms::ArabicCodes::ArabicOnly, forms::EnglishName::NonEmpty);
}

StocktakeLine StocktakeLine::fromMap(const Json& m) {
    StocktakeLine l;
    l.id = rd::optionalText(m, "id");
    // These two ids tie the line to its sheet and its item, so they are required, while a missing
    // name becomes empty text.
    l.stocktakeId = rd::requiredText(m, "stocktakeId");
    l.itemId = rd::requiredText(m, "itemId");
    l.itemName = rd::optionalText(m, "itemName").value_or(QString());
    l.unitId = rd::optionalText(m, "unitId");
    l.unitName = rd::optionalText(m, "unitName");
    l.systemQtyAtCount = rd::numericReal(m, "systemQtyAtCount");
    l.countedQty = rd::numericRealOrNull(m, "countedQty");
    l.unitCost = rd::numericReal(m, "unitCost");
    l.syncStatus = rd::integer(m, "syncStatus", 0);
    l.lastModified = rd::textFormDateOrNow(m, "lastModified");
    return l;
}

Json StocktakeLine::toServerSubdoc() const {
    Json m = Json::object();
    m["_id"] = wr::optionalText(id);
    m["itemId"] = wr::text(itemId);
    m["itemName"] = wr::text(itemName);
    m["unitId"] = wr::optionalText(unitId);
    m["unitName"] = wr::optionalText(unitName);
    m["systemQtyAtCount"] = systemQtyAtCount;
    m["countedQty"] = wr::optionalReal(countedQty);
    m["unitCost"] = unitCost;
    return m;
}

StocktakeLine StocktakeLine::fromServerSubdoc(const Json& m, const QString& stocktakeId) {
    StocktakeLine l;
    l.id = rd::textForm(m, "_id");
    l.stocktakeId = stocktakeId;
    l.itemId = rd::anyText(m, "itemId");
    l.itemName = rd::optionalText(m, "itemName").value_or(QString());
    l.unitId = rd::textForm(m, "unitId");
    l.unitName = rd::optionalText(m, "unitName");
    l.systemQtyAtCount = rd::numericReal(m, "systemQtyAtCount");
    l.countedQty = rd::numericRealOrNull(m, "countedQty");
    l.unitCost = rd::numericReal(m, "unitCost");
    // The cloud already holds this line, so it is not waiting to be sent.
    l.syncStatus = 1;
    return l;
}

Json Stocktake::toMap() const {
    Json m = Json::object();
    m["id"] = rowId(id).toStdString();
    m["reference"] = wr::text(reference);
    m["status"] = wr::text(status);
    m["note"] = wr::optionalText(note);
    m["user"] = wr::text(user);
    m["userName"] = wr::text(userName);
    m["createdAt"] = wr::date(createdAt);
    m["postedAt"] = wr::optionalDate(postedAt);
    m["journalEntryId"] = wr::optionalText(journalEntryId);
    m["syncStatus"] = syncStatus;
    m["lastModified"] = wr::date(lastModified);
    return m;
}

namespace {

// The header fields that the row and the cloud form read alike.
void readHeader(Stocktake& s, const Json& m) {
    // A missing reference keeps the one generated when the struct was made, so the sheet still has
    // one, though a different one at each such read.
    if (auto ref = rd::optionalText(m, "reference")) s.reference = *ref;
    s.status = rd::optionalText(m, "status").value_or(QStringLiteral("draft"));
    s.note = rd::optionalText(m, "note");
    s.user = rd::optionalText(m, "user").value_or(QString());
    s.userName = rd::optionalText(m, "userName").value_or(QString());
    s.createdAt = rd::textFormDateOrNow(m, "createdAt");
    s.postedAt = rd::optionalTextFormDate(m, "postedAt");
    s.lastModified = rd::textFormDateOrNow(m, "lastModified");
}

}  // namespace

Stocktake Stocktake::fromMap(const Json& m, std::vector<StocktakeLine> lines) {
    Stocktake s;
    s.id = rd::optionalText(m, "id");
    readHeader(s, m);
    s.journalEntryId = rd::optionalText(m, "journalEntryId");
    s.syncStatus = rd::integer(m, "syncStatus", 0);
    s.lines = std::move(lines);
    return s;
}

Stocktake Stocktake::fromServer(const Json& m) {
    Stocktake s;
    s.id = rd::textForm(m, "_id");
    readHeader(s, m);
    s.journalEntryId = rd::textForm(m, "journalEntryId");
    s.syncStatus = 1;
    const Json& lines = rd::field(m, "lines");
    // Lines that are absent or not a list give a sheet without lines, but one line that is not a
    // map throws and refuses the whole document, so a count is not taken over in part.
    if (lines.is_array()) {
        // Empty when the document has no id; StocktakeHelper::applyServerUpsert ignores such a
        // sheet.
        const QString parent = s.id.value_or(QString());
        for (const Json& line : lines) {
            if (!line.is_object()) throw RecordReadError("field 'lines': a line is not a map");
            s.lines.push_back(StocktakeLine::fromServerSubdoc(line, parent));
        }
    }
    return s;
}

Json Stocktake::toServerCreate() const {
    Json m = Json::object();
    m["_id"] = wr::optionalText(id);
    m["reference"] = wr::text(reference);
    m["status"] = wr::text(status);
    m["note"] = wr::optionalText(note);
    m["user"] = wr::text(user);
    m["userName"] = wr::text(userName);
    m["createdAt"] = wr::utcDate(createdAt);
    m["postedAt"] = postedAt ? wr::utcDate(*postedAt) : Json(nullptr);
    m["journalEntryId"] = wr::optionalText(journalEntryId);
    Json list = Json::array();
    // Sends the lines this struct holds. A sheet from findOpenDraftHeader has none and would send
    // an empty list, so the lines must be loaded first.
    for (const StocktakeLine& l : lines) list.push_back(l.toServerSubdoc());
    m["lines"] = std::move(list);
    m["lastModified"] = wr::utcDate(lastModified);
    return m;
}

}  // namespace korvi
