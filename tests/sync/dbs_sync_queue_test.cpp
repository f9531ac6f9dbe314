/*
 * Checks how local changes become rows of sync_queue: which ones fold together, which wait behind
 * an upload in progress, and which edits of users and devices are queued. Some tests mark changes
 * directly through the sync service or its queue writer, others write through the service's
 * helpers and look at what arrived. Most compare queued(), which shows the rows as
 * table/record/operation.
 */
#include "tests/shop/dbs_fixture.h"

namespace korvi::test {
namespace {

class DbServiceSyncQueue : public DbServiceFixture {
protected:
    SyncService& sync() { return service->syncService(); }
    // Gives the oldest row of the record. It looks at the record id alone, so it suits tests that
    // use an id in one table.
    qint64 rowIdOf(const char* recordId) {
        return db().queryValue("SELECT id FROM sync_queue WHERE recordId = ? ORDER BY id LIMIT 1", Json::array({recordId}))
            .get<qint64>();
    }
};

// An unsent CREATE absorbs later updates and is cancelled by a DELETE, as the cloud never heard of
// the record. A pending DELETE is not undone by a later change, which gets a row of its own behind
// it.
TEST_F(DbServiceSyncQueue, ChangesOfOneRecordFoldIntoOneRow) {
    struct Case {
        QStringList operations;
        QStringList expected;
    };
    // In the last case, DELETE, CREATE, DELETE, the second delete cancels the unsent CREATE and
    // adds nothing, so the first DELETE is what remains to be sent.
    const Case cases[] = {
        {{"CREATE"}, {"items/r/CREATE"}},
        {{"CREATE", "UPDATE", "UPDATE"}, {"items/r/CREATE"}},
        {{"CREATE", "DELETE"}, {}},
        {{"CREATE", "UPDATE", "DELETE"}, {}},
        {{"UPDATE", "UPDATE"}, {"items/r/UPDATE"}},
        {{"UPDATE", "DELETE"}, {"items/r/DELETE"}},
        // A record re-created after a pending delete goes after it.
        {{"UPDATE", "DELETE", "UPDATE"}, {"items/r/DELETE", "items/r/UPDATE"}},
        {{"DELETE", "CREATE"}, {"items/r/DELETE", "items/r/CREATE"}},
        {{"DELETE", "CREATE", "UPDATE"}, {"items/r/DELETE", "items/r/CREATE"}},
        {{"DELETE", "CREATE", "DELETE"}, {"items/r/DELETE"}},
    };
    for (const auto& c : cases) {
        // Each case reuses record r, so a row left by the case before would fold into this one.
        clearQueue();
        for (const auto& op : c.operations) sync().markForSync(QStringLiteral("items"), QStringLiteral("r"), op);
        EXPECT_EQ(queued(), c.expected) << c.operations.join(",").toStdString();
    }
}

TEST_F(DbServiceSyncQueue, RecordsAndTablesAreKeptApart) {
    sync().markForSync(QStringLiteral("items"), QStringLiteral("a"), SyncService::kCreate);
    sync().markForSync(QStringLiteral("categories"), QStringLiteral("a"), SyncService::kUpdate);
    sync().markForSync(QStringLiteral("items"), QStringLiteral("b"), SyncService::kDelete);
    // Id "a" occurs in two tables and keeps two rows: folding goes by table and record together.
    // The rows stay in the order they were marked.
    EXPECT_EQ(queued(), (QStringList{"items/a/CREATE", "categories/a/UPDATE", "items/b/DELETE"}));
    EXPECT_EQ(db().queryValue("SELECT retryCount FROM sync_queue ORDER BY id LIMIT 1").get<int>(), 0);
    EXPECT_TRUE(DateTime::parse(qstr(db().queryValue("SELECT createdAt FROM sync_queue LIMIT 1"))).has_value());
}

// The creation of a record whose id was just made is queued without looking for a pending row:
// the row is the one any new record gets, and later changes fold into it as into any other.
TEST_F(DbServiceSyncQueue, ANewRecordsRowIsTheOneAnyCreationGets) {
    SyncQueueWriter& writer = sync().queueWriter();
    db().transaction([&] {
        writer.markInTxn(QStringLiteral("stock_movements"), QStringLiteral("looked-up"), SyncService::kCreate);
        writer.markNewInTxn(QStringLiteral("stock_movements"), QStringLiteral("made-now"));
    });
    const auto rows = db().query("SELECT * FROM sync_queue ORDER BY id");
    ASSERT_EQ(rows.size(), 2u);
    // Compares whichever columns the table has, so a column added later is covered too. The three
    // skipped ones may rightly differ between the two rows.
    for (const auto& [column, value] : rows[0].items()) {
        if (column == "id" || column == "recordId" || column == "createdAt") continue;
        EXPECT_EQ(rows[1][column], value) << column;
    }
    EXPECT_TRUE(DateTime::parse(qstr(rows[1]["createdAt"])).has_value());
    // Both rows must fold like ordinary ones: the UPDATE disappears into the CREATE of "made-now",
    // and the DELETE cancels the CREATE of "looked-up", leaving one row.
    sync().markForSync(QStringLiteral("stock_movements"), QStringLiteral("made-now"), SyncService::kUpdate);
    sync().markForSync(QStringLiteral("stock_movements"), QStringLiteral("looked-up"), SyncService::kDelete);
    EXPECT_EQ(queued(), (QStringList{"stock_movements/made-now/CREATE"}));
}

// A change made while the record's row is being uploaded is sent after that upload, or folded
// into the row when the upload is refused.
TEST_F(DbServiceSyncQueue, ChangeDuringUploadIsNotLost) {
    struct Case {
        const char* inFlight;
        const char* later;
        bool accepted;
        QStringList expected;
        bool stillQueued;
    };
    // The same later change ends differently by outcome. With CREATE in flight and an UPDATE
    // behind it, acceptance leaves the UPDATE to send; refusal leaves a single CREATE, since the
    // cloud still lacks the record.
    const Case cases[] = {
        {"CREATE", "UPDATE", true, {"items/r/UPDATE"}, true},
        {"CREATE", "UPDATE", false, {"items/r/CREATE"}, true},
        {"CREATE", "DELETE", true, {"items/r/DELETE"}, true},
        {"CREATE", "DELETE", false, {}, false},
        {"UPDATE", "DELETE", false, {"items/r/DELETE"}, true},
        {"UPDATE", nullptr, true, {}, false},
        {"UPDATE", nullptr, false, {"items/r/UPDATE"}, true},
        {"DELETE", "CREATE", false, {"items/r/DELETE", "items/r/CREATE"}, true},
    };
    for (const auto& c : cases) {
        clearQueue();
        sync().markForSync(QStringLiteral("items"), QStringLiteral("r"), QString::fromUtf8(c.inFlight));
        const qint64 row = rowIdOf("r");
        // From here until finishUpload() the row must not absorb changes, because what it stands
        // for is already on its way.
        sync().markInFlight(row);
        if (c.later) {
            sync().markForSync(QStringLiteral("items"), QStringLiteral("r"), QString::fromUtf8(c.later));
            // Marked twice on purpose: the second change must fold into the waiting row, not add a
            // third.
            sync().markForSync(QStringLiteral("items"), QStringLiteral("r"), QString::fromUtf8(c.later));
            EXPECT_EQ(queued().size(), 2) << c.inFlight << "+" << c.later << ": one row in flight, one waiting";
        }
        // The result tells whether anything of the record is still queued, be it the refused row
        // or a change that waited.
        EXPECT_EQ(sync().finishUpload(row, c.accepted), c.stillQueued) << c.inFlight << "+" << (c.later ? c.later : "-");
        EXPECT_FALSE(sync().isInFlight(row));
        EXPECT_EQ(queued(), c.expected) << c.inFlight << "+" << (c.later ? c.later : "-") << " accepted=" << c.accepted;
        // A refusal counts as one try on the row that stays, and the count survives folding: the
        // CREATE left after a refused CREATE and a later UPDATE has 1. With nothing left there is
        // no row to read.
        if (!c.accepted && !c.expected.isEmpty()) {
            EXPECT_EQ(db().queryValue("SELECT retryCount FROM sync_queue ORDER BY id LIMIT 1").get<int>(), 1);
        }
    }
}

// Nothing is marked by hand here; the user helper's own writes must lead to the rows.
TEST_F(DbServiceSyncQueue, UserChangesReachTheQueueThroughTheListener) {
    auto created = service->userHelper->createUser(makeUser("cashier"));
    ASSERT_TRUE(created);
    const QString id = *created->id;
    EXPECT_EQ(queued(), QStringList{"users/" + id + "/CREATE"});
    created->name = QStringLiteral("Renamed");
    service->userHelper->updateUser(*created);
    EXPECT_EQ(queued(), QStringList{"users/" + id + "/CREATE"}) << "an update before the upload adds no row";
    service->userHelper->deleteUser(*created);
    EXPECT_TRUE(queued().isEmpty()) << "created and deleted before the upload: nothing to send";

    auto synced = service->userHelper->createUser(makeUser("known"));
    clearQueue();  // as if uploaded
    // With no CREATE pending, the deletion cannot cancel anything and has to be queued.
    service->userHelper->deleteUser(*synced);
    EXPECT_EQ(queued(), QStringList{"users/" + *synced->id + "/DELETE"}) << "the user must lose access everywhere";
}

TEST_F(DbServiceSyncQueue, QueueFailureDoesNotFailTheWrite) {
    // Without its table the queue cannot take the row, while the users table still works. The user
    // must be stored all the same, and the failure shows up as a console message.
    db().executeScript("DROP TABLE sync_queue;");
    ConsoleCapture console;
    auto created = service->userHelper->createUser(makeUser("cashier"));
    ASSERT_TRUE(created);
    EXPECT_TRUE(service->userHelper->findUser(*created->id));
    EXPECT_TRUE(console.contains("could not queue CREATE users"));
}

TEST_F(DbServiceSyncQueue, DeviceChangeIsQueuedUnlessApplyingCloudInformation) {
    Device device = seedDevice();
    // Drops whatever seeding the device queued, so the checks below see the updates alone.
    clearQueue();
    // While this flag is set a device write is taken as coming from the cloud and is not queued to
    // be sent back.
    service->applyingDeviceInfo = true;
    device.shopName = QStringLiteral("From cloud");
    service->deviceHelper->updateDevice(device);
    EXPECT_TRUE(queued().isEmpty());
    service->applyingDeviceInfo = false;
    device.shopName = QStringLiteral("Local edit");
    service->deviceHelper->updateDevice(device);
    EXPECT_EQ(queued(), QStringList{"devices/" + *device.id + "/UPDATE"});
    // The service's own device object must follow the edit too, not just the stored row.
    EXPECT_EQ(service->device->shopName, "Local edit");
}

}  // namespace
}  // namespace korvi::test
