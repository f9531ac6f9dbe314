// The upload pass over the change queue against the local cloud.
#include "korvi_shared/production/bom.h"
#include "korvi_shared/sales/sell.h"
#include "korvi_shared/catalog/stocktake.h"
#include "korvi_shared/production/work_order.h"
#include "korvi_shared/catalog/item_helper.h"
#include "korvi_shared/catalog/stocktake_helper.h"
#include "korvi_shared/models/record_io.h"
#include "tests/sync/cloud_peer.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QHash>

#include <sqlite3.h>

namespace korvi::test {
namespace {

// Keeps the callback it is given and runs it only from fire(), so no tick arrives by itself and a
// test calls tick() at the moment it wants one.
class ManualClock : public SyncClock {
public:
    void start(int intervalMs, std::function<void()> onTick) override {
        interval = intervalMs;
        // The stored callback doubles as the running flag: isActive() is true as long as it is
        // set.
        _onTick = std::move(onTick);
        ++starts;
    }
    // Dropping the callback makes isActive() false and turns a later fire() into a no-op.
    void stop() override { _onTick = nullptr; }
    bool isActive() const override { return bool(_onTick); }
    void fire() { if (_onTick) _onTick(); }
    int interval = 0;
    int starts = 0;

private:
    std::function<void()> _onTick;
};

// Base of the upload tests: each one fills the change queue, scripts the peer's answers, runs a
// pass to its end and then compares the requests made, the rows still queued and the syncStatus of
// the records.
class SyncUpload : public CloudFixture {
protected:
    void SetUp() override {
        CloudFixture::SetUp();
        clearQueue();
    }
    void pass() { awaitBlocking(sync().syncAllTables()); }

    // Creates the item and then its one unit through the helper, so the change is queued as in the
    // program. The item names its unit before that unit exists: for "i1" both sides use the id
    // "i1-pc".
    Item makeItem(const QString& id, const QString& name) {
        Item item;
        item.id = id;
        item.name = name;
        item.unit = id + "-pc";
        item.qty = 0;  // no opening-stock movement in the queue
        ItemUnit unit;
        unit.id = id + "-pc";
        unit.item = id;
        unit.name = QStringLiteral("pc");
        unit.qty = 1;
        unit.serialNo = id + "-pc";
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and does not
        // compile in a function that returns an Item.
        EXPECT_TRUE(service->itemHelper->createItem(item));
        EXPECT_TRUE(service->itemHelper->createItemUnit(unit));
        return item;
    }
    qint64 syncStatusOf(const char* table, const QString& id) {
        // A table name cannot be bound as a parameter, so it is joined into the text; the id is
        // bound.
        return db().queryValue(std::string("SELECT syncStatus FROM ") + table + " WHERE id = ?", Json::array({id.toStdString()}))
            .get<qint64>();
    }
    qint64 retriesOf(const QString& recordId) {
        // A record can have several queue rows, for example a DELETE and a CREATE; the lowest id
        // picks the oldest. The table is not part of the condition, so ids must differ between
        // tables within a test.
        return db().queryValue("SELECT retryCount FROM sync_queue WHERE recordId = ? ORDER BY id LIMIT 1",
                               Json::array({recordId.toStdString()}))
            .get<qint64>();
    }
    // Sale "s1" numbered as the device's last sale, queued, and refused for its number `times`
    // times; then one pass.
    void queueSaleWithATakenNumber(const QString& number, std::optional<QString> zatcaStatus, int times) {
        seedDevice(number);
        Sell sale;
        sale.id = QStringLiteral("s1");
        sale.invoiceNo = number;
        sale.type = QStringLiteral("Cash");
        sale.zatcaStatus = std::move(zatcaStatus);
        db().insertRow("sales", sale.toMap());
        sync().markForSync(QStringLiteral("sales"), QStringLiteral("s1"), SyncService::kCreate);
        // The script answers only the first `times` matching requests. With 1 a second attempt
        // reaches the peer's own handling; with 1000 every further attempt would be refused as
        // well.
        peer.script({{"method", "POST"}, {"path", "/sync/sales"}, {"status", 409},
                     {"body", {{"success", false}, {"code", "DUPLICATE_INVOICE_NO"}}}, {"times", times}});
        pass();
    }
};

TEST_F(SyncUpload, CreatedThenUpdatedItemGoesOnceWithItsLatestState) {
    Item item = makeItem(QStringLiteral("i1"), QStringLiteral("Tea"));
    item.name = QStringLiteral("Green tea");
    ASSERT_TRUE(service->itemHelper->updateItem(item));
    // The CREATE has not been sent yet, so the edit adds no UPDATE row. The record is read when it
    // is sent, which is why the body below already has the new name.
    ASSERT_EQ(queued(), QStringList{"items/i1/CREATE"});
    pass();

    const Json requests = peer.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]["method"], "POST");
    EXPECT_EQ(requests[0]["path"], "/sync/items");
    EXPECT_EQ(requests[0]["body"]["name"], "Green tea");
    EXPECT_EQ(requests[0]["body"]["units"].size(), 1u);
    EXPECT_FALSE(requests[0]["body"].contains("qty"));
    EXPECT_TRUE(queued().isEmpty());
    EXPECT_EQ(syncStatusOf("items", QStringLiteral("i1")), 1);
}

// Runs one item per case, c1 to c7, with one pass each. A row leaves the queue when the answer
// means the cloud already has the wanted state; otherwise it stays, with one retry counted.
TEST_F(SyncUpload, AnswersDecideWhatStaysQueued) {
    struct Case {
        const char* operation;
        Json answer;  // status and body of the scripted answer; null: the cloud's own answer
        bool rowGone;
        qint64 retries;
    };
    // A 409 DUPLICATE_RECORD on an update and a 404 on a delete count as done. The fourth case
    // shows that status 200 alone is not enough: its body reports no success, so the row stays.
    const Case cases[] = {
        {"UPDATE", Json{{"status", 409}, {"body", {{"success", false}, {"code", "DUPLICATE_RECORD"}}}}, true, 0},
        {"DELETE", Json{{"status", 404}, {"body", {{"success", false}, {"code", "RECORD_NOT_FOUND"}}}}, true, 0},
        {"UPDATE", Json{{"status", 500}, {"body", "Internal error"}}, false, 1},
        {"UPDATE", Json{{"status", 200}, {"body", {{"code", "X"}}}}, false, 1},
        {"UPDATE", Json{{"status", 400}, {"body", Json::array({1})}}, false, 1},
        {"UPDATE", Json{{"status", 426}, {"body", {{"code", "CLIENT_TOO_OLD"}}}}, false, 1},
        {"UPDATE", Json(), true, 0},
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString id = QStringLiteral("c%1").arg(++n);
        makeItem(id, id);
        // Drops the CREATE that makeItem queued and the row a refused earlier case left behind, so
        // the pass sends nothing but the operation under test.
        clearQueue();
        // Starts from 0, so that a 1 found after the pass was written by that pass.
        db().execute("UPDATE items SET syncStatus = 0 WHERE id = ?", Json::array({id.toStdString()}));
        sync().markForSync(QStringLiteral("items"), id, QString::fromUtf8(c.operation));
        if (!c.answer.is_null()) {
            Json rule = c.answer;
            rule["path"] = "/sync/items/" + id.toStdString();
            rule["times"] = 1;
            peer.script(rule);
        }
        // A direct pass does not wait for a back-off, so a refused case does not keep the next one
        // from being sent.
        pass();
        const std::string label = std::string(c.operation) + " " + c.answer.dump();
        EXPECT_EQ(queued().isEmpty(), c.rowGone) << label;
        if (!c.rowGone) {
            EXPECT_EQ(retriesOf(id), c.retries) << label;
            EXPECT_EQ(syncStatusOf("items", id), 0) << label;
        } else if (std::string(c.operation) == "UPDATE") {
            EXPECT_EQ(syncStatusOf("items", id), 1) << label;
        }
    }
    // The last update was of an item the cloud never got: it holds it whole now.
    const Json held = peer.records()["items"]["c7"];
    // The id comes from the position in the table: c7 is the seventh case. A case added before it
    // moves this id.
    EXPECT_EQ(held.value("name", ""), "c7") << held.dump();
    EXPECT_EQ(held.value("units", Json::array()).size(), 1u) << held.dump();
}

TEST_F(SyncUpload, SaleWithATakenNumberIsRenumberedAndSentAgain) {
    queueSaleWithATakenNumber(QStringLiteral("000000041"), std::nullopt, 1);

    const Json requests = peer.recordRequests();
    // Both requests belong to one pass: the first is refused, the sale gets a new number and goes
    // again without waiting for the next pass.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0]["body"]["invoiceNo"], "000000041");
    // The device's last number was 000000041, so the next is 000000042, with the nine digits kept.
    // The local row must carry the same number as the one sent.
    EXPECT_EQ(requests[1]["body"]["invoiceNo"], "000000042");
    EXPECT_EQ(qstr(db().queryValue("SELECT invoiceNo FROM sales WHERE id = 's1'")), "000000042");
    EXPECT_TRUE(queued().isEmpty());
    EXPECT_EQ(syncStatusOf("sales", QStringLiteral("s1")), 1);
    const QString log = QString::fromUtf8(readAll(env.file("app_log.txt")));
    EXPECT_TRUE(log.contains("sync.dupSaleRenumbered") && log.contains("000000041") && log.contains("000000042")) << log.toStdString();
}

TEST_F(SyncUpload, ASaleReportedToTheTaxGatewayKeepsItsNumberWhenTheCloudHasItTaken) {
    queueSaleWithATakenNumber(QStringLiteral("000000061"), QStringLiteral("PASS"), 1000);
    // The script would refuse a thousand attempts, so a single request shows that the pass did not
    // try again under another number.
    EXPECT_EQ(peer.recordRequests().size(), 1u);
    EXPECT_EQ(qstr(db().queryValue("SELECT invoiceNo FROM sales WHERE id = 's1'")), "000000061");
    // The device's counter has not moved either: no new number was taken for this sale. The row
    // stays queued with one retry.
    EXPECT_EQ(service->device->currentSell, "000000061");
    EXPECT_EQ(retriesOf(QStringLiteral("s1")), 1);
}

TEST_F(SyncUpload, RefusedDeleteHoldsBackTheRecreation) {
    sync().markForSync(QStringLiteral("items"), QStringLiteral("x"), SyncService::kDelete);
    makeItem(QStringLiteral("x"), QStringLiteral("Again"));
    // The CREATE does not replace the waiting DELETE. Both rows stay, in the order in which they
    // were made.
    ASSERT_EQ(queued(), (QStringList{"items/x/DELETE", "items/x/CREATE"}));
    peer.script({{"method", "DELETE"}, {"path", "/sync/items/x"}, {"status", 500}, {"body", "down"}, {"times", 1}});
    pass();
    // If the CREATE overtook the refused DELETE, the DELETE sent later would remove the new record
    // from the cloud. A row therefore waits while an older one of the same record is still queued.
    EXPECT_EQ(peer.requestLines(), QStringList{"DELETE /sync/items/x"});
    EXPECT_EQ(queued(), (QStringList{"items/x/DELETE", "items/x/CREATE"}));
    pass();
    EXPECT_EQ(peer.requestLines(), (QStringList{"DELETE /sync/items/x", "DELETE /sync/items/x", "POST /sync/items"}));
    EXPECT_TRUE(queued().isEmpty());
    EXPECT_EQ(syncStatusOf("items", QStringLiteral("x")), 1);
}

TEST_F(SyncUpload, RowsWithoutARecordOrWithoutALookup) {
    sync().markForSync(QStringLiteral("items"), QStringLiteral("missing"), SyncService::kCreate);
    sync().markForSync(QStringLiteral("old_table"), QStringLiteral("f1"), SyncService::kCreate);
    sync().markForSync(QStringLiteral("devices"), QStringLiteral("d1"), SyncService::kUpdate);
    ConsoleCapture console;
    pass();
    EXPECT_TRUE(peer.requestLines().isEmpty());
    // The row whose record is gone is dropped with a console message, and the devices row goes
    // too. The row of a table without a lookup stays, since the upload cannot read its record.
    EXPECT_EQ(queued(), QStringList{"old_table/f1/CREATE"});
    EXPECT_TRUE(console.contains(QStringLiteral("missing")));
    // Every table the program queues can be read for the upload.
    for (const char* table : SyncService::queuedTables()) EXPECT_TRUE(SyncService::hasLookup(QString::fromUtf8(table))) << table;
}

TEST_F(SyncUpload, ASuccessWhoseBodyIsNotJsonStopsThePassAndBacksOff) {
    for (const char* id : {"g1", "g2"}) makeItem(QString::fromUtf8(id), QString::fromUtf8(id));
    peer.script({{"method", "POST"}, {"path", "/sync/items"}, {"status", 200}, {"body", "<html>portal</html>"}, {"times", 1}});
    pass();
    // Two items wait, so a pass that went on would have made a second request. The untouched retry
    // count of g2 says the same.
    EXPECT_EQ(peer.recordRequests().size(), 1u);
    EXPECT_EQ(retriesOf(QStringLiteral("g1")), 1);
    EXPECT_EQ(retriesOf(QStringLiteral("g2")), 0);
    EXPECT_EQ(sync().syncBackoffMs(), SyncService::kFirstBackoffMs);
}

TEST_F(SyncUpload, StocktakesBomsAndWorkOrdersTravel) {
    makeItem(QStringLiteral("made"), QStringLiteral("Bread"));
    // Removes the item's own CREATE, which would otherwise show up in the request list compared
    // below.
    clearQueue();
    // A stocktake is read and written out on the queue's own connection, its lines inside.
    for (const char* id : {"st1", "st2"}) {
        Stocktake stocktake;
        stocktake.id = QString::fromUtf8(id);
        stocktake.lastModified = DateTime::now().addDays(-1);  // counted and left: not held back
        db().insertRow("stocktakes", stocktake.toMap());
        StocktakeLine line;
        line.id = stocktake.id.value() + "-l1";
        line.stocktakeId = *stocktake.id;
        line.itemId = QStringLiteral("made");
        line.itemName = QStringLiteral("Bread");
        line.systemQtyAtCount = 4;
        db().insertRow("stocktake_lines", line.toMap());
    }
    BOM bom;
    bom.id = QStringLiteral("bom1");
    bom.itemId = QStringLiteral("made");
    db().insertRow("boms", bom.toMap());
    WorkOrder order;
    order.id = QStringLiteral("wo1");
    order.itemId = QStringLiteral("made");
    db().insertRow("work_orders", order.toMap());
    // The order of these four calls is the order of the requests. The two creates take one request
    // each and the two updates two each, six in all.
    sync().markForSync(QStringLiteral("stocktakes"), QStringLiteral("st1"), SyncService::kCreate);
    sync().markForSync(QStringLiteral("boms"), QStringLiteral("bom1"), SyncService::kCreate);
    sync().markForSync(QStringLiteral("work_orders"), QStringLiteral("wo1"), SyncService::kUpdate);
    sync().markForSync(QStringLiteral("stocktakes"), QStringLiteral("st2"), SyncService::kUpdate);
    pass();
    // The cloud never got the work order or the second stocktake: each update is answered 404 and
    // the whole record follows.
    EXPECT_EQ(peer.requestLines(), (QStringList{"POST /sync/stocktakes", "POST /sync/boms", "PUT /sync/work_orders/wo1",
                                                "POST /sync/work_orders", "PUT /sync/stocktakes/st2", "POST /sync/stocktakes"}));
    EXPECT_TRUE(queued().isEmpty());
    for (const char* id : {"st1", "st2"}) {
        EXPECT_EQ(syncStatusOf("stocktakes", QString::fromUtf8(id)), 1) << id;
        EXPECT_EQ(peer.records()["stocktakes"][id]["lines"][0]["itemId"], "made") << id;
        EXPECT_EQ(peer.records()["stocktakes"][id]["lines"][0]["systemQtyAtCount"], 4) << id;
    }
    EXPECT_EQ(syncStatusOf("boms", QStringLiteral("bom1")), 1);
    EXPECT_EQ(peer.records()["work_orders"]["wo1"]["itemId"], "made");
}

TEST_F(SyncUpload, AnUnreachableCloudStopsThePassAndTheTicksBackOff) {
    for (const char* id : {"u1", "u2", "u3"}) makeItem(QString::fromUtf8(id), QString::fromUtf8(id));
    // Taken while the peer still runs: the address is removed for one pass and put back before the
    // peer is stopped.
    const QUrl address = peer.url();
    sync().setCloudAddress(std::nullopt);
    pass();  // no cloud configured: nothing is tried
    EXPECT_EQ(retriesOf(QStringLiteral("u1")), 0);
    sync().setCloudAddress(address);
    peer.stop();
    // Time for the back-off moves only through advance(), so the minutes waited below cost no real
    // time.
    auto timers = std::make_shared<ManualSyncTimers>();
    sync().setTimers(timers);
    ManualClock* clock = new ManualClock;
    // The service owns the clock from here on. The raw pointer stays usable only as long as the
    // service keeps this clock, so no other may be set before the last check.
    sync().setClock(std::unique_ptr<SyncClock>(clock));
    sync().startAutoSync();
    sync().startAutoSync();  // a second start keeps the running tick
    EXPECT_EQ(clock->starts, 1);
    EXPECT_EQ(clock->interval, SyncService::kTickIntervalMs);

    // A minute of ticks with the cloud stopped: the first row is tried at 0, 5, 15 and 35 s and
    // the rows behind it not at all.
    for (qint64 t = 0; t < 60000; t += SyncService::kTickIntervalMs) {
        // The tick comes before the advance, so the first attempt falls at 0 s.
        awaitBlocking(sync().tick());
        timers->advance(SyncService::kTickIntervalMs);
    }
    // The waits after the four attempts are 5, 10, 20 and 40 s. The next attempt would be due at
    // 75 s, after the loop has ended.
    EXPECT_EQ(retriesOf(QStringLiteral("u1")), 4);
    EXPECT_EQ(retriesOf(QStringLiteral("u2")), 0);
    EXPECT_EQ(retriesOf(QStringLiteral("u3")), 0);
    // A refused row is still pending: u1 is counted both among the three pending and as the one
    // failed.
    EXPECT_EQ(sync().pendingSyncCount, 3);
    EXPECT_EQ(sync().failedSyncCount, 1);
    EXPECT_FALSE(sync().lastSyncAt.has_value());
    // The wait doubles up to five minutes.
    QList<qint64> waits{sync().syncBackoffMs()};
    for (int i = 0; i < 4; ++i) {
        // Moves exactly to the end of the wait, so each turn of the loop makes one attempt.
        timers->advance(sync().syncBackoffRemainingMs());
        awaitBlocking(sync().tick());
        waits << sync().syncBackoffMs();
    }
    // The first entry is the wait left by the loop above. Doubling 160000 would give 320000, so
    // the limit of 300000 takes over, and the last entry shows that it stays there.
    EXPECT_EQ(waits, (QList<qint64>{40000, 80000, 160000, 300000, 300000}));

    // The cloud is back, first with a 5xx: that pass stops too; the next one sends every row and
    // the back-off is over.
    CloudPeer back;
    ASSERT_TRUE(back.isUp());
    sync().setCloudAddress(back.url());
    back.script({{"method", "POST"}, {"path", "/sync/items"}, {"status", 503}, {"body", "busy"}, {"times", 1}});
    timers->advance(sync().syncBackoffRemainingMs());
    awaitBlocking(sync().tick());
    // Three rows are queued but only one request went out, so the 503 ended the pass.
    EXPECT_EQ(back.recordRequests().size(), 1u);
    EXPECT_EQ(sync().syncBackoffMs(), 300000);
    timers->advance(sync().syncBackoffRemainingMs());
    awaitBlocking(sync().tick());
    EXPECT_EQ(sync().syncBackoffMs(), 0);
    EXPECT_TRUE(queued().isEmpty());
    EXPECT_TRUE(sync().lastSyncAt.has_value());

    // Emptied so that a pass run by the next tick would show as a new value. The back-off is
    // already 0, which leaves recoveryDepth as the only thing that holds the tick.
    sync().lastSyncAt.reset();
    sync().recoveryDepth = 1;  // a recovery download runs: the tick leaves everything alone
    makeItem(QStringLiteral("u4"), QStringLiteral("u4"));
    awaitBlocking(sync().tick());
    EXPECT_FALSE(sync().lastSyncAt.has_value());
    EXPECT_EQ(queued().size(), 1);
    sync().recoveryDepth = 0;
    sync().stopAutoSync();
    EXPECT_FALSE(clock->isActive());
}

// A big queue costs the window one read by id per row: its order is read on a connection of its
// own, and the answers are written down together, one commit for a batch.
TEST_F(SyncUpload, APassReadsItsOrderElsewhereAndWritesItsAnswersInOneCommitPerBatch) {
    // The row number becomes the seconds of a timestamp below, so this must stay under 60.
    constexpr int kRows = 30;
    for (int n = 0; n < kRows; ++n) makeItem(QStringLiteral("b%1").arg(n), QStringLiteral("Batch %1").arg(n));
    // Queued last, sent first: the order is the queue's time, not its ids.
    for (int n = 0; n < kRows; ++n) {
        // b0 gets second 30 and b29 second 01, so b29 is the oldest. The padding to two digits
        // keeps text order equal to time order.
        db().execute("UPDATE sync_queue SET createdAt = ? WHERE recordId = ?",
                     Json::array({QStringLiteral("2026-01-01T10:00:%1.000").arg(kRows - n, 2, 10, QLatin1Char('0')).toStdString(),
                                  QStringLiteral("b%1").arg(n).toStdString()}));
    }
    ASSERT_EQ(queued().size(), kRows);
    sync().setTimers(std::make_shared<ManualSyncTimers>());  // no batch closes for its age here

    struct Watch {
        int commits = 0;
        QStringList statements;
    } watch;
    // Both hooks belong to this one connection. A statement run on another connection does not
    // reach them, and that is how the test tells where the order was read.
    sqlite3* handle = db().handle();
    // Returning 0 lets the commit go through; any other value would turn it into a rollback.
    sqlite3_commit_hook(handle, [](void* w) { ++static_cast<Watch*>(w)->commits; return 0; }, &watch);
    // Called as each statement starts, with the statement as third argument. sqlite3_sql gives its
    // text with the placeholders unfilled, so it can be matched whatever the values are.
    sqlite3_trace_v2(handle, SQLITE_TRACE_STMT,
                     [](unsigned, void* w, void* stmt, void*) {
                         static_cast<Watch*>(w)->statements << QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(stmt)));
                         return 0;
                     },
                     &watch);
    pass();
    // The hooks hold a pointer to the local watch, so they must come off before it goes out of
    // scope.
    sqlite3_commit_hook(handle, nullptr, nullptr);
    sqlite3_trace_v2(handle, 0, nullptr, nullptr);

    // Thirty answers, each removing a queue row and setting a syncStatus, share one commit.
    EXPECT_EQ(watch.commits, 1);
    for (const QString& sql : watch.statements) EXPECT_FALSE(sql.contains("FROM sync_queue ORDER BY")) << sql.toStdString();
    const Json requests = peer.requests();
    ASSERT_EQ(requests.size(), size_t(kRows));
    for (int n = 0; n < kRows; ++n) {
        EXPECT_EQ(requests[n]["path"], "/sync/items");
        // The reverse of creation: request 0 carries b29 and request 29 carries b0.
        EXPECT_EQ(requests[n]["body"]["_id"], QStringLiteral("b%1").arg(kRows - 1 - n).toStdString());
    }
    EXPECT_TRUE(queued().isEmpty());
    EXPECT_EQ(db().queryValue("SELECT COUNT(*) FROM items WHERE id LIKE 'b%' AND syncStatus = 1").get<qint64>(), kRows);
}

TEST_F(SyncUpload, OnePassAtATimeAndChangesMeanwhileGoAfter) {
    makeItem(QStringLiteral("p1"), QStringLiteral("First"));
    // The 300 ms delay keeps the CREATE unanswered while the test spins for 100 ms, so the edit
    // falls between sending and answer.
    peer.script({{"method", "POST"}, {"path", "/sync/items"}, {"delayMs", 300}, {"times", 1}});
    auto running = sync().syncAllTables();
    // While the CREATE is out: a second pass returns at once, and an edit gets a row of its own.
    spinFor(100);
    ASSERT_TRUE(sync().isSyncing());
    pass();
    Item item = *service->itemHelper->findItemById(QStringLiteral("p1"));
    item.name = QStringLiteral("Second");
    ASSERT_TRUE(service->itemHelper->updateItem(item));
    // The CREATE on its way can no longer take in the edit as a waiting one would, because its
    // body has already left.
    EXPECT_EQ(queued(), (QStringList{"items/p1/CREATE", "items/p1/UPDATE"}));
    awaitBlocking(std::move(running));

    EXPECT_EQ(peer.requestLines(), QStringList{"POST /sync/items"});
    // The running pass does not pick up a row added after it began; the UPDATE waits for the next
    // one.
    EXPECT_EQ(queued(), QStringList{"items/p1/UPDATE"});
    EXPECT_EQ(syncStatusOf("items", QStringLiteral("p1")), 0);  // the edit is not at the cloud yet
    pass();
    EXPECT_EQ(peer.requestLines(), (QStringList{"POST /sync/items", "PUT /sync/items/p1"}));
    EXPECT_EQ(peer.records()["items"]["p1"]["name"], "Second");
    EXPECT_EQ(syncStatusOf("items", QStringLiteral("p1")), 1);
}

// A draft sheet counted line by line: its counts join one queue row, which waits while the counting
// goes on and then sends the sheet once, as it stands.
class SheetUpload : public SyncUpload {
protected:
    // Leaves a draft sheet with two lines that is already at the cloud, and an empty queue, so
    // whatever a test finds queued comes from its own counts.
    void SetUp() override {
        SyncUpload::SetUp();
        makeItem(QStringLiteral("a"), QStringLiteral("Apples"));
        makeItem(QStringLiteral("b"), QStringLiteral("Bread"));
        const std::optional<Stocktake> made = service->stocktakeHelper->createStocktake();
        ASSERT_TRUE(made);
        id = *made->id;
        ASSERT_EQ(service->stocktakeHelper->addItems(id, {QStringLiteral("a"), QStringLiteral("b")}), 2);
        for (const StocktakeLine& line : service->stocktakeHelper->findLines(id)) lines[line.itemId] = *line.id;
        // Without this the pass would hold the fresh draft back and the POST expected below would
        // not happen.
        countingPaused();
        pass();
        clearQueue();
        ASSERT_EQ(stocktakeRequests(), QStringList{"POST /sync/stocktakes"});
    }
    // Takes the item's id and finds the line through the map. An item not on the sheet gives an
    // empty line id.
    void count(const char* item, double qty) { service->stocktakeHelper->setCount(lines.value(QString::fromLatin1(item)), qty, std::nullopt); }
    // As if the last count was typed a while ago.
    void countingPaused() {
        // Twice the pause, in microseconds: milliseconds times 1000. Set by SQL because a change
        // through the helper would count as fresh counting.
        db().execute("UPDATE stocktakes SET lastModified = ? WHERE id = ?",
                     Json::array({wr::date(DateTime::now().addMicros(-2 * SyncService::kCountPauseMs * 1000)), id.toStdString()}));
    }
    QStringList stocktakeRequests() { return peer.requestLines().filter(QStringLiteral("/sync/stocktakes")); }
    // The cloud's count of an item's line, null when it holds none.
    Json cloudCount(const char* item) {
        // The const lookups need the sheet to be at the cloud already, which SetUp sees to.
        const Json records = peer.records();
        for (const Json& line : records["stocktakes"][id.toStdString()]["lines"])
            if (line["itemId"] == item) return line.value("countedQty", Json());
        return Json();
    }
    qint64 queueRowOfSheet() {
        return db().queryValue("SELECT id FROM sync_queue WHERE tableName = 'stocktakes' AND recordId = ? ORDER BY id LIMIT 1",
                               Json::array({id.toStdString()}))
            .get<qint64>();
    }

    QString id;
    QHash<QString, QString> lines;  // item id -> line id
};

TEST_F(SheetUpload, CountsTypedTravelOnceAsTheSheetStands) {
    for (const double typed : {1.0, 12.0, 125.0}) count("a", typed);
    count("b", 4);
    count("a", 12);
    // Five counts on two lines are one change of one sheet, so they share a single row.
    EXPECT_EQ(queued(), QStringList{"stocktakes/" + id + "/UPDATE"});
    pass();
    EXPECT_EQ(stocktakeRequests(), QStringList{"POST /sync/stocktakes"}) << "sent while the counting goes on";
    EXPECT_EQ(queued().size(), 1);

    countingPaused();
    pass();
    // The second pass shows that nothing is sent twice: a repeat would add another PUT to the
    // list.
    pass();
    EXPECT_EQ(stocktakeRequests(), (QStringList{"POST /sync/stocktakes", "PUT /sync/stocktakes/" + id}));
    // The last count typed, not the highest: 125 was corrected to 12.
    EXPECT_EQ(cloudCount("a"), 12);
    EXPECT_EQ(cloudCount("b"), 4);
    EXPECT_TRUE(queued().isEmpty());
    EXPECT_EQ(syncStatusOf("stocktakes", id), 1);

    // Posted, the sheet goes with the next pass, counting or not.
    count("b", 6);
    // The count just before is fresh, so a draft would be held back here; posting is what lets the
    // sheet go.
    service->stocktakeHelper->postStocktake(id);
    pass();
    EXPECT_EQ(stocktakeRequests().size(), 3);
    EXPECT_EQ(cloudCount("b"), 6);
    EXPECT_EQ(peer.records()["stocktakes"][id.toStdString()]["status"], "posted");
}

TEST_F(SheetUpload, ACountTypedWhileTheSheetIsOnItsWayFollowsIt) {
    count("a", 1);
    countingPaused();
    // The delay holds the PUT open long enough to type a count while it is out.
    peer.script({{"method", "PUT"}, {"path", "/sync/stocktakes/" + id.toStdString()}, {"delayMs", 1500}, {"times", 1}});
    const qint64 row = queueRowOfSheet();
    auto running = sync().syncAllTables();
    // Ends the loop if the row never goes out; the assertion after it then reports the failure.
    QDeadlineTimer deadline(20000);
    while (!sync().isInFlight(row) && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(sync().isInFlight(row));
    count("a", 7);
    // The row in flight takes no more counts, so the new one opens a second row. The first carries
    // 1, the second will carry 7.
    EXPECT_EQ(queued(), (QStringList{"stocktakes/" + id + "/UPDATE", "stocktakes/" + id + "/UPDATE"}));
    awaitBlocking(std::move(running));
    EXPECT_EQ(queued(), QStringList{"stocktakes/" + id + "/UPDATE"});
    EXPECT_EQ(syncStatusOf("stocktakes", id), 0) << "the last count is not at the cloud yet";

    // The count of 7 was typed a moment ago, so without this the pass would leave its row waiting.
    countingPaused();
    pass();
    EXPECT_EQ(cloudCount("a"), 7);
    EXPECT_TRUE(queued().isEmpty());
    EXPECT_EQ(syncStatusOf("stocktakes", id), 1);
}

}  // namespace
}  // namespace korvi::test
