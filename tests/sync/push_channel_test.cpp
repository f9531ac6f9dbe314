// The push channel against the local cloud's socket.io server: opening and replacing `/device`,
// the connect steps, pushed actions with their acknowledgements, and the socket delivery switch.
#include "korvi_shared/production/bom.h"
#include "korvi_shared/production/work_order.h"
#include "korvi_shared/sync/ack_queue.h"
#include "korvi_shared/sync/refused_records.h"
#include "korvi_shared/sync/socket_io_client.h"
#include "korvi_shared/sync/sync_status_service.h"
#include "tests/sync/push_peer.h"

#include <QCoro/QCoroSignal>
#include <QTcpServer>

namespace korvi::test {
namespace {

// The actionId outside data is what gets acknowledged, while the _id inside data names the stored
// record. Tests that deliver an action twice or count rows rely on the two being separate.
Json unitAction(const QString& actionId, const QString& unitId, const QString& name) {
    return Json{{"type", "unit"},
                {"operation", "new"},
                {"actionId", actionId.toStdString()},
                {"data", {{"_id", unitId.toStdString()}, {"name", name.toStdString()}}}};
}

class PushChannel : public CloudFixture {
protected:
    // With manual timers, delays such as the two-second acknowledgement wait pass only when a test
    // calls advance(), while network traffic still runs in real time under waitUntil. Timers and
    // hooks are set before a test opens the device socket, so the first connect step is already
    // counted.
    void SetUp() override {
        CloudFixture::SetUp();
        sync().setTimers(timers);
        sync().commandFetchHook = [this]() -> QCoro::Task<void> {
            ++commandFetches;
            co_return;
        };
        sync().claimPassHook = [this](const QString& kind) { claims << kind; };
    }
    // The sockets close before the hooks are cleared because the hooks capture this fixture, and a
    // connect step running later would write into its counters.
    void TearDown() override {
        sync().closeSockets();
        sync().commandFetchHook = nullptr;
        sync().claimPassHook = nullptr;
    }

    // A device whose push connection is up and registered.
    void connectDevice() {
        seedDevice();
        sync().initializeSyncSocket();  // the device was stored before the cloud address was set
        ASSERT_TRUE(sync().deviceSocket());
        // Being connected is not enough: the peer must also have received the register event,
        // since later checks count registrations from one upwards.
        ASSERT_TRUE(waitUntil([&] { return sync().deviceSocket()->connected() && registrations() >= 1; }));
    }
    // Counts all registrations the peer has logged during the test, so a second opening is seen as
    // 2 and a third as 3.
    std::size_t registrations() { return sentEvents(peer, "/device", "register").size(); }
    std::vector<Json> acks() { return requestBodies(peer, "POST", "/sync/ack"); }
    qint64 count(const char* sql) { return db().queryValue(sql).get<qint64>(); }
    QString appLog() { return QString::fromUtf8(readAll(env.file(QStringLiteral("app_log.txt")))); }

    std::shared_ptr<ManualSyncTimers> timers = std::make_shared<ManualSyncTimers>();
    int commandFetches = 0;
    QStringList claims;
};

TEST_F(PushChannel, SelfFlipIsAskedOnceAndKeptWhenAcknowledged) {
    ConsoleCapture console;
    connectDevice();
    // The flag changes only after the server's answer to the request, which may come later than
    // the registration, so it is awaited separately. Memory and the device row are then both
    // checked, because the stored value is what a later start would read.
    ASSERT_TRUE(waitUntil([&] { return service->device->socketSyncEnabled; }));
    EXPECT_EQ(count("SELECT socketSyncEnabled FROM device"), 1);
    EXPECT_TRUE(console.contains("[socketSync] self-flip acknowledged by server"));
    EXPECT_EQ(requestBodies(peer, "POST", "/sync/device/enable-socket-sync").size(), 1u);

    sync().initializeSyncSocket();  // the next opening
    // The second registration shows that the new connection is up. Only then does a request count
    // still at one mean that the stored flag kept the question from being asked again.
    ASSERT_TRUE(waitUntil([&] { return registrations() == 2; }));
    EXPECT_EQ(requestBodies(peer, "POST", "/sync/device/enable-socket-sync").size(), 1u);
}

TEST_F(PushChannel, SelfFlipRefusedIsDeferred) {
    ConsoleCapture console;
    // The answer has to be scripted before connecting, because the request is sent as part of
    // opening the connection.
    peer.script({{"method", "POST"}, {"path", "/sync/device/enable-socket-sync"}, {"status", 500}, {"body", "down"}});
    connectDevice();
    ASSERT_TRUE(waitUntil([&] { return console.contains("[socketSync] self-flip deferred: HTTP 500"); }));
    EXPECT_FALSE(service->device->socketSyncEnabled);
    EXPECT_EQ(count("SELECT socketSyncEnabled FROM device"), 0);
}

TEST_F(PushChannel, EachConnectionRegistersFetchesClaimsAndDropsComeBack) {
    ConsoleCapture console;
    connectDevice();
    const Json log = socketLog(peer);
    ASSERT_EQ(log["connections"].size(), 1u);
    EXPECT_EQ(log["connections"][0]["query"], (Json{{"uuid", "dev-uuid"}}));
    EXPECT_EQ(sentEvents(peer, "/device", "register").front(), (Json{{"deviceId", "dev-uuid"}}));
    // The four claim passes are awaited first, as they follow the registration. Their order is
    // checked as well as their number.
    ASSERT_TRUE(waitUntil([&] { return claims.size() == 4; }));
    EXPECT_EQ(commandFetches, 1);
    EXPECT_EQ(claims, (QStringList{"accounts", "purchases", "bonds", "journal_entries"}));
    for (const QString& line : console.lines()) EXPECT_FALSE(line.contains("dev-uuid")) << line.toStdString();

    // Each "device:" event fetches the commands once.
    pushEvent(peer, "/device", "device:reset-data", Json{{"any", 1}});
    ASSERT_TRUE(waitUntil([&] { return commandFetches == 2; }));
    // The payloads differ on purpose: an object above, then null and a string here. The fetch
    // depends on the event's name, not on what it carries, and two events bring the count from 2
    // to 4.
    pushEvent(peer, "/device", "device:update", nullptr);
    pushEvent(peer, "/device", "device:zatca-linked", "x");
    ASSERT_TRUE(waitUntil([&] { return commandFetches == 4; }));

    // A lost connection: the disconnect step, then the client comes back and registers again.
    ASSERT_EQ(dropConnections(peer, "/device"), 1);
    ASSERT_TRUE(waitUntil([&] { return console.contains("Sync socket disconnected"); }));
    timers->advance(5000);  // the longest reconnection wait
    // Five fetches are one for the first connection, three for the pushed events and one for the
    // new connection.
    ASSERT_TRUE(waitUntil([&] { return registrations() == 2 && commandFetches == 5; }));
    EXPECT_EQ(sync().statusService().status(), SyncStatus::connected);

    // A device reload replaces the connection without the disconnect step.
    const int disconnectLines = int(console.lines().filter("Sync socket disconnected").size());
    // Forty seconds is past the thirty-second limit for a degraded status. Staying connected here
    // shows that the reconnection ended the measuring of the earlier drop.
    timers->advance(40'000);
    EXPECT_EQ(sync().statusService().status(), SyncStatus::connected);
    service->initDevice();
    ASSERT_TRUE(waitUntil([&] { return registrations() == 3; }));
    // The condition is never true, so this simply runs the event loop for 300 ms and gives a late
    // disconnect line time to appear before the lines are counted again.
    waitUntil([] { return false; }, 300);
    EXPECT_EQ(int(console.lines().filter("Sync socket disconnected").size()), disconnectLines);
    EXPECT_EQ(sync().statusService().status(), SyncStatus::connected);
}

TEST_F(PushChannel, ABurstIsAcknowledgedInTwentyThenTheRestTwoSecondsLater) {
    connectDevice();
    Json burst = Json::array();
    for (int i = 1; i <= 25; ++i) burst.push_back(unitAction(QStringLiteral("a-%1").arg(i), QStringLiteral("unit-%1").arg(i), "U"));
    pushEvents(peer, "/device", "action", burst);
    ASSERT_TRUE(waitUntil([&] { return count("SELECT COUNT(*) FROM units WHERE id LIKE 'unit-%'") == 25; }));
    // A request reaching the peer does not mean its answer has been handled here. Waiting for
    // isFlushing() to end makes sure the acknowledged rows are gone before the table is counted.
    ASSERT_TRUE(waitUntil([&] { return acks().size() == 1 && !sync().ackQueue().isFlushing(); }));
    Json first = Json::array();
    // The twentieth id fills a batch and is sent without any clock movement: a-1 to a-20 in order
    // of arrival. The other 25 - 20 = 5 stay in the table.
    for (int i = 1; i <= 20; ++i) first.push_back(QStringLiteral("a-%1").arg(i).toStdString());
    EXPECT_EQ(acks()[0], (Json{{"actionIds", first}}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM ack_queue"), 5);

    // Tests the edge of the wait: nothing may be sent at 1999 ms, and one more millisecond sends
    // the rest. The 200 ms of real time lets an early request reach the peer, where it would be
    // counted.
    timers->advance(1999);
    waitUntil([] { return false; }, 200);
    EXPECT_EQ(acks().size(), 1u);
    timers->advance(1);
    ASSERT_TRUE(waitUntil([&] { return acks().size() == 2 && !sync().ackQueue().isFlushing(); }));
    EXPECT_EQ(acks()[1], (Json{{"actionIds", {"a-21", "a-22", "a-23", "a-24", "a-25"}}}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM ack_queue"), 0);
    // The queue is held in memory and in the table, and both must be emptied; an id left in either
    // one could be sent again.
    EXPECT_TRUE(sync().ackQueue().ids().empty());
}

TEST_F(PushChannel, ActionsAreAppliedRoutedAndAcknowledgedByTheirOutcome) {
    connectDevice();
    const Json actions = Json::array({
        unitAction("dup", "unit-d", "first"),
        unitAction("dup", "unit-d", "second"),  // delivered again: applied again, acknowledged once
        Json{{"type", "item"}, {"operation", "delete"}, {"actionId", "bad-delete"}, {"data", {{"_id", "x"}}}},
        Json{{"type", "device"}, {"operation", "update"}, {"actionId", "dev"}, {"data", {{"_id", "d"}, {"uuid", "secret-uuid"}}}},
        Json{{"type", "gadget"}, {"operation", "new"}, {"actionId", "unknown"}, {"data", Json::object()}},
        Json{{"type", "purchase"}, {"operation", "new"}, {"actionId", "p-1"},
             {"data", {{"_id", "pur-1"}, {"invoiceNo", ""}, {"items", Json::array()}}}},
        Json{{"type", "unit"}, {"operation", "new"}, {"data", Json::object()}},  // no id: ignored
        Json::array({1, 2}),                                                      // not an object: ignored
    });
    pushEvents(peer, "/device", "action", actions);
    // Eight entries lead to four held ids: the repeated dup counts once, bad-delete is not
    // acknowledged, and the last two entries carry no usable id. No advance() has run and four is
    // below the batch of twenty, so nothing has been sent yet.
    ASSERT_TRUE(waitUntil([&] { return sync().ackQueue().ids().size() == 4; }));

    EXPECT_EQ(qstr(db().queryValue("SELECT name FROM units WHERE id = 'unit-d'")), "second");
    const std::deque<QString> held = sync().ackQueue().ids();
    EXPECT_EQ(std::vector<QString>(held.begin(), held.end()), (std::vector<QString>{"dup", "dev", "unknown", "p-1"}));
    // The pushed purchase is not stored from its payload. It is acknowledged and starts another
    // purchases claim pass, which the next check counts.
    EXPECT_EQ(count("SELECT COUNT(*) FROM purchases WHERE id = 'pur-1'"), 0);
    EXPECT_EQ(claims.filter("purchases").size(), 2);  // the connect step's pass and this one
    const QString log = appLog();
    EXPECT_TRUE(log.contains("[action.item.delete]")) << log.toStdString();
    EXPECT_TRUE(log.contains("[action.device.unhandled] op=update body=")) << log.toStdString();
    // An unhandled device action is logged with its body, but the device's uuid must not reach the
    // log file.
    EXPECT_FALSE(log.contains("secret-uuid"));
    EXPECT_TRUE(log.contains("[action.unknown] type=gadget op=new")) << log.toStdString();

    timers->advance(2000);
    ASSERT_TRUE(waitUntil([&] { return acks().size() == 1; }));
    EXPECT_EQ(acks()[0], (Json{{"actionIds", {"dup", "dev", "unknown", "p-1"}}}));
}

TEST_F(PushChannel, BillsWorkOrdersAndStocktakesArriveThroughTheirServices) {
    connectDevice();
    BOM bom;
    bom.id = QStringLiteral("bom-p");
    bom.itemId = QStringLiteral("cake");
    bom.productionMode = QStringLiteral("auto");
    WorkOrder order;
    order.id = QStringLiteral("wo-p");
    order.bomId = QStringLiteral("bom-p");
    // The data may be an object or a bare string: the work order's delete below carries just the
    // id.
    auto action = [](const char* type, const char* op, const char* id, Json data) {
        return Json{{"type", type}, {"operation", op}, {"actionId", id}, {"data", std::move(data)}};
    };
    pushEvents(peer, "/device", "action",
               Json::array({action("bom", "new", "b-1", bom.toServerCreate()),
                            action("work_order", "new", "w-1", order.toServerCreate()),
                            action("stocktake", "new", "s-1",
                                   {{"_id", "st-p"}, {"status", "draft"}, {"lines", Json::array({{{"_id", "stl-p"}, {"itemId", "cake"}}})}}),
                            action("work_order", "delete", "w-2", "wo-p")}));
    // Four held ids mean that all four actions have been dealt with. The order of the array
    // matters for the work order, which is created by the second action and deleted by the fourth,
    // so none is left at the end.
    ASSERT_TRUE(waitUntil([&] { return sync().ackQueue().ids().size() == 4; }));
    EXPECT_EQ(count("SELECT COUNT(*) FROM boms WHERE id = 'bom-p' AND syncStatus = 1"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM work_orders WHERE id = 'wo-p'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM stocktake_lines WHERE stocktakeId = 'st-p'"), 1);
}

// An entry the ledger refuses is not applied, is kept aside with its reason, and is
// acknowledged to the cloud as refused beside the applied actions.
TEST_F(PushChannel, AnEntryTheLedgerRefusesIsAcknowledgedAsRefused) {
    connectDevice();
    auto line = [](const char* account, double debit, double credit) {
        return Json{{"accountId", account}, {"accountNo", account}, {"accountName", account}, {"debit", debit}, {"credit", credit}};
    };
    // Debit and credit are both 10, so the entry balances. What stands against it is that acc-x
    // and acc-y are not stored, which is why the reason is expected to name acc-x.
    const Json entry = {{"_id", "je-far"}, {"serialNo", "000000009"}, {"date", "2026-11-20T09:00:00.000Z"},
                        {"type", "manual"}, {"user", "u1"}, {"userName", "Cloud"}, {"createdAt", "2026-11-20T09:00:00.000Z"},
                        {"lines", Json::array({line("acc-x", 10, 0), line("acc-y", 0, 10)})}};
    pushEvents(peer, "/device", "action",
               Json::array({Json{{"type", "journal_entry"}, {"operation", "new"}, {"actionId", "je-1"}, {"data", entry}},
                            unitAction("u-1", "unit-r", "R")}));
    // The refused entry is queued for acknowledgement like the applied unit. Without that the list
    // would hold one id and the wait would fail.
    ASSERT_TRUE(waitUntil([&] { return sync().ackQueue().ids().size() == 2; }));
    EXPECT_EQ(count("SELECT COUNT(*) FROM journal_entries"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM journal_entry_lines"), 0);
    // In this table id is the action's id and recordId is the _id of the record it carried.
    const QString reason = qstr(db().queryValue("SELECT reason FROM refused_records WHERE id = 'je-1' AND recordId = 'je-far'"));
    EXPECT_TRUE(reason.contains("acc-x")) << reason.toStdString();

    timers->advance(2000);
    ASSERT_TRUE(waitUntil([&] { return acks().size() == 1; }));
    // je-1 appears twice: among the acknowledged ids and again under refused, with the same reason
    // text that was stored locally. The applied u-1 appears only in the first list.
    EXPECT_EQ(acks()[0], (Json{{"actionIds", {"je-1", "u-1"}}, {"refused", {{{"actionId", "je-1"}, {"reason", reason.toStdString()}}}}}));
}

// A pushed entry naming accounts that have not arrived yet is held aside; it is applied once the
// last of them arrives, and is held no more. A later word on a held record replaces it.
TEST_F(PushChannel, AHeldEntryIsAppliedOnceTheAccountsItNamesArrive) {
    connectDevice();
    auto line = [](const char* account, double debit, double credit) {
        return Json{{"accountId", account}, {"accountNo", account}, {"accountName", account}, {"debit", debit}, {"credit", credit}};
    };
    // The debit is fixed at 10, so the credit decides whether the entry balances: 10 balances it
    // and 9 leaves it one short.
    auto entryAction = [&](const char* actionId, const char* operation, const char* id, double credit) {
        const Json entry = {{"_id", id}, {"serialNo", "000000009"}, {"date", "2026-11-20T09:00:00.000Z"},
                            {"type", "manual"}, {"user", "u1"}, {"userName", "Cloud"}, {"createdAt", "2026-11-20T09:00:00.000Z"},
                            {"lines", Json::array({line("acc-x", 10, 0), line("acc-y", 0, credit)})}};
        return Json{{"type", "journal_entry"}, {"operation", operation}, {"actionId", actionId}, {"data", entry}};
    };
    auto accountAction = [](const char* actionId, const char* id, const char* no) {
        return Json{{"type", "account"}, {"operation", "new"}, {"actionId", actionId},
                    {"data", {{"_id", id}, {"accountNo", no}, {"name", no}, {"type", "debtor"}, {"subType", "budget"},
                              {"isGeneral", false}, {"isPrimary", false}, {"parentNo", "12"}, {"creditLimit", 0}}}};
    };
    // onAction is called directly rather than through the socket, and its effect is checked right
    // after it returns, with no wait. One row in refused_records means that the entry is held.
    sync().onAction(entryAction("je-1", "new", "je-wait", 10));
    ASSERT_EQ(count("SELECT COUNT(*) FROM refused_records"), 1);
    sync().onAction(accountAction("ac-1", "acc-x", "12901"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM journal_entries"), 0) << "acc-y is still unknown";
    EXPECT_EQ(count("SELECT COUNT(*) FROM refused_records WHERE id = 'je-1'"), 1);
    sync().onAction(accountAction("ac-2", "acc-y", "12902"));
    // Storing the second account is enough to bring the held entry in; no new journal_entry action
    // is sent. Both lines are written and the balance of acc-x moves from nothing to its debit of
    // 10, so the late entry posts just as a direct one would.
    EXPECT_EQ(count("SELECT COUNT(*) FROM journal_entries WHERE id = 'je-wait'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM journal_entry_lines"), 2);
    EXPECT_DOUBLE_EQ(db().queryValue("SELECT balance FROM accounts WHERE id = 'acc-x'").get<double>(), 10);
    EXPECT_EQ(count("SELECT COUNT(*) FROM refused_records"), 0);

    // Both accounts exist by now, so the missing unit of credit is the only thing that holds this
    // entry back.
    sync().onAction(entryAction("je-2", "new", "je-late", 9));  // unbalanced: held
    ASSERT_EQ(count("SELECT COUNT(*) FROM refused_records WHERE recordId = 'je-late'"), 1);
    // The operation is update although je-late was never stored. The balanced version is still
    // inserted, and the held one goes, even though it came under another actionId.
    sync().onAction(entryAction("je-3", "update", "je-late", 10));
    EXPECT_EQ(count("SELECT COUNT(*) FROM journal_entries WHERE id = 'je-late'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM refused_records"), 0);
}

// A service holds no stock, whatever a pushed change carries or leaves out.
TEST_F(PushChannel, APushedServiceHoldsNoStock) {
    connectDevice();
    // The row starts as goods with a stock of 7, so a zero later on must come from the pushed
    // change and not from the starting data.
    db().execute("INSERT INTO items (id, name, type, unit, price, qty, syncStatus) VALUES ('it-s', 'Box', 'item', 'it-s-u', 1, 7, 1)");
    struct Case {
        const char* name;
        const char* operation;
        Json data;
    } cases[] = {
        {"a new service with stock", "new", {{"_id", "sv-new"}, {"name", "Wrap"}, {"type", "service"}, {"unit", "u"}, {"qty", 7}}},
        {"goods made a service", "update", {{"_id", "it-s"}, {"type", "service"}}},
        {"a service's stock changed", "update", {{"_id", "it-s"}, {"qty", 3}}},
    };
    int n = 0;
    // The order of the cases matters, because the last two share one row: the second turns it-s
    // into a service, and the third then pushes a stock of 3 without naming a type in its data.
    // The stock must be 0 after each case, not only at the end.
    for (const Case& c : cases) {
        const QString id = RefusedRecords::recordIdOf(c.data);
        sync().onAction(Json{{"type", "service"}, {"operation", c.operation}, {"actionId", "sv-" + std::to_string(++n)}, {"data", c.data}});
        EXPECT_EQ(db().queryValue("SELECT qty FROM items WHERE id = ?", Json::array({id.toStdString()})).get<double>(), 0) << c.name;
    }
}

TEST_F(PushChannel, APushedItemChangeAppliesOnlyTheFieldsItCarries) {
    connectDevice();
    // Each column gets a value that would be noticed if a partial change reset it to zero or to a
    // default.
    db().execute("INSERT INTO items (id, name, type, unit, price, qty, lowStockThreshold, qtyReminderEnabled, syncStatus) "
                 "VALUES ('it-p', 'Old', 'item', 'it-p-u', 1, 7, 4, 1, 1)");
    auto change = [](const char* id, Json data) {
        data["_id"] = "it-p";
        return Json{{"type", "item"}, {"operation", "update"}, {"actionId", id}, {"data", std::move(data)}};
    };
    pushEvents(peer, "/device", "action", Json::array({change("i-1", {{"name", "New"}, {"price", 9.5}})}));
    ASSERT_TRUE(waitUntil([&] { return sync().ackQueue().ids().size() == 1; }));
    // Name and price come from the change, while 7.0, 4 and 1 are the values inserted above. The
    // stock reads 7.0 because SQLite writes a floating-point value with its decimal part when
    // joining text.
    EXPECT_EQ(qstr(db().queryValue("SELECT name || '/' || price || '/' || qty || '/' || lowStockThreshold || '/' || qtyReminderEnabled "
                                   "FROM items WHERE id = 'it-p'")),
              "New/9.5/7.0/4/1");
    pushEvents(peer, "/device", "action", Json::array({change("i-2", {{"name", "New"}, {"qty", 3}})}));
    // The total is 2 because i-1 is still held: no timer has been advanced, so nothing has been
    // sent in between.
    ASSERT_TRUE(waitUntil([&] { return sync().ackQueue().ids().size() == 2; }));
    // The same field that was left alone before does change once the data carries it.
    EXPECT_EQ(db().queryValue("SELECT qty FROM items WHERE id = 'it-p'").get<double>(), 3);
}

TEST_F(PushChannel, AfterARestartStoredIdsWaitForTheFirstActionAndGoWithIt) {
    seedDevice();
    // Closes the fixture's own sockets, so that the second service below is the one whose
    // acknowledgements are counted.
    sync().closeSockets();
    // The rows are written before the second service is built, as if an earlier run had left them
    // behind.
    db().execute("INSERT INTO ack_queue (actionId, queuedAt) VALUES ('old-1', 1), ('old-2', 2)");
    SyncService restarted(db(), *service);
    restarted.setCloudAddress(peer.url());
    restarted.setTimers(timers);
    // A full minute passes without a request: stored ids alone do not start the two-second wait.
    timers->advance(60'000);
    waitUntil([] { return false; }, 200);
    EXPECT_TRUE(acks().empty());

    restarted.onAction(unitAction("new-1", "unit-n", "N"));
    timers->advance(2000);
    ASSERT_TRUE(waitUntil([&] { return acks().size() == 1 && !restarted.ackQueue().isFlushing(); }));
    // The new action starts the wait, and the stored ids go in the same request, ahead of it
    // because they were queued first.
    EXPECT_EQ(acks()[0], (Json{{"actionIds", {"old-1", "old-2", "new-1"}}}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM ack_queue"), 0);
}

TEST_F(PushChannel, RefusedAcknowledgementsAreKeptAndRetriedEveryTwoSeconds) {
    seedDevice();
    sync().closeSockets();
    // The first two requests are answered with 503 and the third goes through, which is why the
    // loop below expects exactly three.
    peer.script({{"method", "POST"}, {"path", "/sync/ack"}, {"status", 503}, {"body", "busy"}, {"times", 2}});
    sync().onAction(unitAction("r-1", "unit-r", "R"));
    for (std::size_t sent = 1; sent <= 3; ++sent) {
        timers->advance(2000);
        // The next advance() must come only after the refusal has been handled. Otherwise the
        // retry might not be scheduled yet, and the clock would pass before it.
        ASSERT_TRUE(waitUntil([&] { return acks().size() == sent && !sync().ackQueue().isFlushing(); })) << sent;
    }
    EXPECT_TRUE(sync().ackQueue().ids().empty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM ack_queue"), 0);
}

TEST(AckQueueCapacity, TheIdBeyondFiveThousandDropsTheOldest) {
    TempAppSupport env;
    SqliteDatabase db(env.file("ack.db"));
    db.queryValue("PRAGMA synchronous = OFF;");
    db.execute("CREATE TABLE ack_queue (actionId TEXT NOT NULL PRIMARY KEY, queuedAt INTEGER NOT NULL)");
    auto timers = std::make_shared<ManualSyncTimers>();
    int posts = 0;
    // This timer is never started, so its timeout never fires and the request waiting on it stays
    // open.
    auto never = std::make_shared<QTimer>();
    // The first request never ends, so the queue only grows.
    AckQueue queue(db, [&posts, never](Json) -> QCoro::Task<CloudReply> {
        ++posts;
        co_await qCoro(never.get(), &QTimer::timeout);
        co_return CloudReply{};
    }, timers);
    // Counting from 0 to 5000 gives 5001 ids, one more than the queue holds. id-0 is dropped from
    // memory and table, leaving id-1 at the front and id-5000 at the back.
    for (int i = 0; i <= 5000; ++i) queue.enqueue(QStringLiteral("id-%1").arg(i));
    // Many full batches gather during the loop, but a second request is not started while the
    // first is still open.
    EXPECT_EQ(posts, 1);
    ASSERT_EQ(queue.ids().size(), 5000u);
    EXPECT_EQ(queue.ids().front(), "id-1");
    EXPECT_EQ(queue.ids().back(), "id-5000");
    EXPECT_EQ(db.queryValue("SELECT COUNT(*) FROM ack_queue").get<qint64>(), 5000);
    EXPECT_FALSE(db.queryOne("SELECT 1 FROM ack_queue WHERE actionId = 'id-0'"));
    // An id already held must not count as a new one: at full capacity it would otherwise push out
    // id-1.
    queue.enqueue("id-5000");  // already held
    EXPECT_EQ(queue.ids().size(), 5000u);
}

TEST_F(PushChannel, RepeatedOfflineErrorsOnRecoverAreSaidOnce) {
    // Listening briefly gets a free port from the system. Once it is closed, nothing answers there
    // and connections are refused at once.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    sync().setCloudAddress(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)));
    ConsoleCapture console;
    sync().initializeRecoverySocket();
    // Each round waits for the failed attempt to be counted before moving the clock by the longest
    // reconnection wait, so the ten attempts follow each other one by one.
    for (int attempt = 1; attempt <= 10; ++attempt) {
        ASSERT_TRUE(waitUntil([&] { return sync().recoverySocket()->reconnectAttempts() == attempt; })) << attempt;
        timers->advance(5000);
    }
    EXPECT_EQ(console.lines().filter("Socket offline: ").size(), 1);
    EXPECT_TRUE(console.lines().filter("Socket offline: ").first().contains("Connection refused"));
    sync().logSocketError("Connection reset by peer");
    sync().logSocketError("Connection reset by peer");
    sync().logSocketError("Bad handshake");
    sync().logSocketError("Connection reset by peer");
    // A message is compared with the last one only. Connection refused gives the first line and
    // the first reset the second; its repeat is silent. Bad handshake is logged under another
    // heading but still becomes the last message, so the final reset is said again, making three.
    EXPECT_EQ(console.lines().filter("Socket offline: ").size(), 3);
    EXPECT_EQ(console.lines().filter("Error socket Bad handshake").size(), 1);
}

TEST(SyncStatusServiceTest, DropsAreMeasuredFromTheFirstDisconnect) {
    // Times count from the start of the case, not from the previous step.
    struct Step {
        qint64 atMs;
        const char* event;  // "down", "up" or "" (only the clock moves)
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<const char*> emitted;
        const char* finalStatus;
    };
    // In the 40 s drop, degraded comes at 30,000 ms and connected at 40,000; the 20 s drop ends
    // too early to be reported. In the last case the second "down" at 60,000 does not restart the
    // count, so offline comes at 300,000 and not at 360,000.
    const Case cases[] = {
        {"never down", {{60'000, ""}}, {}, "connected"},
        {"20 s drop", {{0, "down"}, {20'000, "up"}, {120'000, ""}}, {}, "connected"},
        {"40 s drop", {{0, "down"}, {29'999, ""}, {30'000, ""}, {40'000, "up"}}, {"degraded", "connected"}, "connected"},
        {"offline at 300 s", {{0, "down"}, {299'999, ""}, {300'000, ""}}, {"degraded", "offline"}, "offline"},
        {"second drop measures from the first", {{0, "down"}, {25'000, ""}, {60'000, "down"}, {300'000, ""}}, {"degraded", "offline"}, "offline"},
    };
    for (const Case& c : cases) {
        auto timers = std::make_shared<ManualSyncTimers>();
        SyncStatusService status(timers);
        QStringList seen;
        QObject::connect(&status, &SyncStatusService::statusChanged, [&] { seen << status.statusText(); });
        qint64 at = 0;
        for (const Step& s : c.steps) {
            // The clock moves before the step's event is delivered, so timers due up to that
            // moment fire first.
            timers->advance(s.atMs - at);
            at = s.atMs;
            if (QByteArray(s.event) == "down") status.onSocketDisconnected();
            if (QByteArray(s.event) == "up") status.onSocketConnected();
        }
        QStringList expected;
        for (const char* e : c.emitted) expected << e;
        EXPECT_EQ(seen, expected) << c.name;
        EXPECT_EQ(status.statusText(), c.finalStatus) << c.name;
        // While connected, no re-check may stay scheduled; a left-over timer would show up here as
        // pending.
        if (QByteArray(c.finalStatus) == "connected") {
            EXPECT_EQ(timers->pending(), 0u) << c.name;
        }
    }
}

TEST(SyncStatusServiceTest, DegradedComesAtTheFirstRecheckAfterThirtySeconds) {
    auto timers = std::make_shared<ManualSyncTimers>();
    SyncStatusService status(timers);
    timers->advance(2'500);  // the drop falls between two re-checks
    status.onSocketDisconnected();
    // The drop is at 2,500 ms, so this stops at 32,499, one millisecond short of thirty seconds.
    timers->advance(29'999);
    EXPECT_EQ(status.status(), SyncStatus::connected);
    // Now 34,999 ms have passed since the drop, so a re-check must come less than five seconds
    // after the thirty-second mark.
    timers->advance(5'000);
    EXPECT_EQ(status.status(), SyncStatus::degraded);
}

}  // namespace
}  // namespace korvi::test
