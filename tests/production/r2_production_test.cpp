/*
 * Checks how bills of materials and work orders are turned into database rows and cloud documents
 * and read back. Each test starts from one good record, changes or removes single fields, and
 * expects either a stated default or a RecordReadError. The two forms differ: rows leave out the
 * nested lines, cloud documents carry them.
 */
#include "korvi_shared/production/bom.h"
#include "korvi_shared/models/record_io.h"
#include "korvi_shared/production/work_order.h"

#include <gtest/gtest.h>

using namespace korvi;

namespace {

// Accepts a minute either way, for times stamped while a record is being read.
bool closeToNow(const DateTime& d) { return std::llabs(d.epochMicros() - DateTime::now().epochMicros()) < 60'000'000LL; }

// The line has no id on purpose, and the fixed lastModified lets the cloud text be compared
// exactly.
BOM sampleBill() {
    BOM b;
    b.id = QStringLiteral("bom1");
    b.itemId = QStringLiteral("cake");
    b.productionMode = QStringLiteral("manual");
    b.estimatedLaborHours = 0.5;
    b.lastModified = DateTime::fromCivil(2025, 4, 1, 8, 0);
    BOMItem flour;
    flour.bomId = QStringLiteral("bom1");
    flour.itemId = QStringLiteral("flour");
    flour.qty = 0.25;
    flour.unitId = std::nullopt;
    flour.scrapPerc = 2;
    b.items = {flour};
    return b;
}

}  // namespace

TEST(RecordsR2Bom, ActiveFlagInRowAndCloud) {
    const Json row = sampleBill().toMap();
    EXPECT_EQ(row.size(), 11u);
    // In a row only 1 means active: 2 reads as inactive, while a missing field reads as active.
    // The null here stands for "remove the key".
    const std::vector<std::pair<Json, bool>> cases = {{0, false}, {1, true}, {nullptr, true}, {2, false}};
    for (const auto& [value, expected] : cases) {
        Json r = row;
        if (value.is_null()) r.erase("isActive");
        else r["isActive"] = value;
        EXPECT_EQ(BOM::fromMap(r).isActive, expected) << value.dump();
    }
    Json noMode = row;
    noMode.erase("productionMode");
    EXPECT_EQ(BOM::fromMap(noMode).productionMode, "auto");

    Json cloud = sampleBill().toServerCreate();
    EXPECT_EQ(cloud["isActive"], true);
    // The time is written without a zone suffix.
    EXPECT_EQ(cloud["lastModified"], "2025-04-01T08:00:00.000");
    cloud.erase("isActive");
    EXPECT_TRUE(BOM::fromServer(cloud).isActive);
    // The cloud form wants a real boolean; the 1 that a row uses is an error here.
    cloud["isActive"] = 1;
    EXPECT_THROW(BOM::fromServer(cloud), RecordReadError);
}

TEST(RecordsR2Bom, LinesOnlyFromTheCloud) {
    const BOM bill = sampleBill();
    // A bill read from its row has no lines, so whoever loads it must add them.
    EXPECT_TRUE(BOM::fromMap(bill.toMap()).items.empty());

    const Json cloud = bill.toServerCreate();
    ASSERT_EQ(cloud["items"].size(), 1u);
    const Json& line = cloud["items"][0];
    // A nested line leaves out its bill's id and its own time, which is why the read below gives
    // an empty bomId and a time close to now.
    EXPECT_FALSE(line.contains("bomId"));
    EXPECT_FALSE(line.contains("lastModified"));
    EXPECT_EQ(qstr(line["_id"]).size(), 24);
    // A line without an id sends a new one each time and keeps none.
    EXPECT_NE(bill.items[0].toServerCreate()["_id"], bill.items[0].toServerCreate()["_id"]);
    EXPECT_FALSE(bill.items[0].id.has_value());

    const BOM back = BOM::fromServer(cloud);
    EXPECT_EQ(back.syncStatus, 1);
    ASSERT_EQ(back.items.size(), 1u);
    // The id made up for sending comes back as the line's id, although the line that was sent
    // still has none.
    EXPECT_EQ(back.items[0].id, qstr(line["_id"]));
    EXPECT_EQ(back.items[0].bomId, "");
    EXPECT_EQ(back.items[0].scrapPerc, 2.0);
    EXPECT_TRUE(closeToNow(back.items[0].lastModified));

    // A cloud line may name its id "id" instead of "_id", and may lack its other fields without an
    // error.
    const BOMItem byPlainId = BOMItem::fromServer({{"id", "x1"}, {"itemId", "salt"}});
    EXPECT_EQ(byPlainId.id, "x1");
    EXPECT_FALSE(byPlainId.scrapPerc.has_value());

    // Neither a non-list nor a list holding a non-object is skipped; one bad line refuses the
    // whole bill.
    for (const Json& items : {Json("flour"), Json::array({1})}) {
        Json bad = cloud;
        bad["items"] = items;
        EXPECT_THROW(BOM::fromServer(bad), RecordReadError) << items.dump();
    }
}

TEST(RecordsR2Bom, RowReadFailures) {
    const Json bill = sampleBill().toMap();
    const Json line = sampleBill().items[0].toMap();
    // The sample line has no id, yet after a pass through its row form it carries a text one.
    EXPECT_EQ(BOMItem::fromMap(line).toMap()["id"].is_string(), true);
    // Values are not converted: the text "3" is no number, and a revision of 1.5 is no whole
    // number. As above, null removes the key.
    const std::vector<std::pair<const char*, Json>> billCases = {
        {"itemId", nullptr}, {"overheadPerUnit", "3"}, {"lastModified", "now"}, {"notes", 5}, {"revision", 1.5}};
    for (const auto& [key, value] : billCases) {
        Json r = bill;
        if (value.is_null()) r.erase(key);
        else r[key] = value;
        EXPECT_THROW(BOM::fromMap(r), RecordReadError) << key;
    }
    const std::vector<std::pair<const char*, Json>> lineCases = {
        {"bomId", nullptr}, {"itemId", nullptr}, {"qty", "1"}, {"scrapPerc", "2"}, {"lastModified", 3}};
    for (const auto& [key, value] : lineCases) {
        Json r = line;
        if (value.is_null()) r.erase(key);
        else r[key] = value;
        EXPECT_THROW(BOMItem::fromMap(r), RecordReadError) << key;
    }
}

TEST(RecordsR2WorkOrder, RowAndCloudForms) {
    const Json cloudDoc = {
        {"_id", "wo1"}, {"serialNo", "WO-7"}, {"itemId", "cake"}, {"qtyOrdered", 10}, {"status", "in_progress"},
        {"startDate", "2025-04-02T08:00:00.000"}, {"endDate", nullptr},
        {"materials", {{{"_id", "m1"}, {"itemId", "flour"}, {"qtyIssued", 2.5}, {"workOrderId", "wo1"}}}},
    };
    // Fields absent from the document take defaults, such as 0 for qtyCompleted, and a null
    // endDate means none is set.
    const WorkOrder w = WorkOrder::fromServer(cloudDoc);
    EXPECT_EQ(w.syncStatus, 1);
    EXPECT_FALSE(w.endDate.has_value());
    EXPECT_EQ(w.qtyCompleted, 0.0);
    ASSERT_EQ(w.materials.size(), 1u);
    EXPECT_EQ(w.materials[0].qtyIssued, 2.5);

    const Json row = w.toMap();
    EXPECT_EQ(row.size(), 15u);
    EXPECT_TRUE(row["endDate"].is_null());
    EXPECT_EQ(row["startDate"], "2025-04-02T08:00:00.000");

    // An order read from its row starts empty and is filled by its holder.
    WorkOrder fromRow = WorkOrder::fromMap(row);
    EXPECT_TRUE(fromRow.materials.empty());
    // Materials go through a row form of their own and are put back by hand before the order is
    // sent.
    fromRow.materials.push_back(WorkOrderMaterial::fromMap(w.materials[0].toMap()));
    const Json cloud = fromRow.toServerCreate();
    EXPECT_TRUE(cloud["endDate"].is_null());
    EXPECT_FALSE(qstr(cloud["lastModified"]).endsWith('Z'));
    ASSERT_EQ(cloud["materials"].size(), 1u);
    EXPECT_EQ(cloud["materials"][0]["_id"], "m1");
    // As with a bill's lines, the link to the parent is dropped once the material is nested inside
    // it.
    EXPECT_FALSE(cloud["materials"][0].contains("workOrderId"));

    Json noStatus = row;
    noStatus.erase("status");
    EXPECT_EQ(WorkOrder::fromMap(noStatus).status, "open");

    // Here null is stored as the value instead of removing the key: itemId may not be null, though
    // endDate above may.
    for (const auto& [key, value] : std::vector<std::pair<const char*, Json>>{
             {"itemId", nullptr}, {"qtyScrap", "1"}, {"startDate", 5}, {"endDate", "later"}}) {
        Json bad = row;
        bad[key] = value;
        EXPECT_THROW(WorkOrder::fromMap(bad), RecordReadError) << key;
    }
    for (const Json& materials : {Json("x"), Json::array({"x"})}) {
        Json bad = cloudDoc;
        bad["materials"] = materials;
        EXPECT_THROW(WorkOrder::fromServer(bad), RecordReadError);
    }
    // An itemId alone is not enough for a material's row.
    EXPECT_THROW(WorkOrderMaterial::fromMap({{"itemId", "i"}}), RecordReadError);
}
