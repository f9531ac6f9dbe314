/*
 * Feeds server-shaped work order JSON through WorkOrderHelper's upsert and delete calls and
 * checks, with its finders and raw table counts, what the local database then holds. The steps
 * share one database, so later expectations build on rows left by earlier steps.
 */
#include "korvi_shared/production/work_order_helper.h"
#include "tests/production/production_fixture.h"

namespace korvi::test {
namespace {

class WorkOrders : public ProductionFixture {
protected:
    WorkOrderHelper& orders() { return *service->workOrderHelper; }
    Json cloudOrder(const char* id, const char* status, int startDay, std::vector<const char*> materials) {
        WorkOrder o;
        o.id = QString::fromUtf8(id);
        o.itemId = QStringLiteral("cake");
        o.status = QString::fromUtf8(status);
        o.startDate = DateTime::fromCivil(2026, 12, startDay);
        for (const char* m : materials) {
            WorkOrderMaterial wm;
            wm.itemId = QString::fromUtf8(m);
            wm.qtyIssued = 2;
            o.materials.push_back(wm);
        }
        return o.toServerCreate();
    }
};

TEST_F(WorkOrders, CloudCopiesAreStoredReplacedListedAndRemoved) {
    orders().applyServerUpsert(cloudOrder("wo1", "open", 1, {"egg", "milk"}));
    orders().applyServerUpsert(cloudOrder("wo2", "completed", 5, {}));
    // The second wo1 replaces the first, materials included: egg and milk go and one flour line
    // remains.
    orders().applyServerUpsert(cloudOrder("wo1", "in_progress", 1, {"flour"}));
    QStringList ids;
    for (const WorkOrder& o : orders().findWorkOrders()) ids << *o.id;
    // wo2 starts on day 5 and wo1 on day 1; the later start is expected first.
    EXPECT_EQ(ids, (QStringList{"wo2", "wo1"}));
    EXPECT_EQ(orders().findWorkOrders(QStringLiteral("completed")).size(), 1u);
    const auto wo1 = orders().findWorkOrder("wo1");
    ASSERT_TRUE(wo1);
    EXPECT_EQ(wo1->status, "in_progress");
    ASSERT_EQ(wo1->materials.size(), 1u);
    EXPECT_EQ(wo1->materials[0].itemId, "flour");
    EXPECT_EQ(wo1->syncStatus, 1);
    // Passing false leaves the materials out of the result, although the flour line is still
    // stored.
    EXPECT_TRUE(orders().findWorkOrder("wo1", false)->materials.empty());

    Json noId = cloudOrder("x", "open", 1, {});
    // Without _id the upsert adds no row, so the count stays at two.
    noId.erase("_id");
    orders().applyServerUpsert(noId);
    EXPECT_EQ(count("work_orders"), 2);

    orders().applyServerDelete("wo1");
    // Deleting an unknown id must pass quietly. wo2 has no materials, so a count of zero proves
    // that wo1's line went with its order.
    orders().applyServerDelete("never");
    EXPECT_FALSE(orders().findWorkOrder("wo1"));
    EXPECT_EQ(count("work_order_materials"), 0);
}

}  // namespace
}  // namespace korvi::test
