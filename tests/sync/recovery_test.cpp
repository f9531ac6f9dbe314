// Device recovery against the local cloud: the device row from the pushed record with its uuid
// claim, and each table's download with its merge rules, slices, retries and progress.
#include "korvi_pos/screens/startup/reconnect_state.h"
#include "korvi_shared/production/bom_helper.h"
#include "korvi_shared/sync/socket_io_client.h"
#include "korvi_shared/sync/recovery_mark.h"
#include "tests/sync/push_peer.h"

#include <QTemporaryDir>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>
#include <QUuid>

#include <random>

namespace korvi::test {
namespace {

// The cloud form of account "ac-1".
Json accountCloud(const char* accountNo, const char* name, double balance) {
    // The row is made by the model's own toServerCreate, so its keys match what Account itself
    // writes. The caller varies just the number, the name and the balance; the id stays the same,
    // which makes two calls describe one account before and after a change on the cloud.
    Account a;
    a.id = QStringLiteral("ac-1");
    a.accountNo = QString::fromUtf8(accountNo);
    a.name = QString::fromUtf8(name);
    a.type = QStringLiteral("debtor");
    a.subType = QStringLiteral("budget");
    a.balance = balance;
    return a.toServerCreate();
}

// Fixture for one download at a time: start() launches it as a coroutine, and `result` stays empty
// until it has ended. Tests poll `result` through waitUntil, since the download moves forward only
// while the event loop runs.
class Recovery : public CloudFixture {
protected:
    // The base set-up runs first because sync() is used right after it. With the manual timers in
    // place, a wait between tries ends when a test calls advance(), not when real time has passed.
    void SetUp() override {
        CloudFixture::SetUp();
        sync().setTimers(timers);
    }
    void TearDown() override { sync().closeSockets(); }

    // Starts one table's download; the result lands in `result` once it ends.
    void start(const QString& table) {
        // Cleared before the coroutine is created: a QCoro task runs at once up to its first
        // suspension, and a result left from an earlier download would make the next waitUntil
        // return immediately.
        result.reset();
        progress.clear();
        // The lambda captures nothing and takes `self` and the table as parameters. Parameters are
        // copied into the coroutine frame, while captures would belong to the temporary lambda,
        // which is gone after this statement although the download is still suspended.
        running = [](Recovery* self, QString t) -> QCoro::Task<void> {
            // Progress arrives as total first, then done, and is stored in that order; {250, 25}
            // means 25 of 250 rows.
            SyncService::RecoveryProgress onProgress = [self](const QString&, qint64 total, qint64 done) {
                self->progress.push_back({total, done});
            };
            auto r = co_await self->sync().recoverDataFromServer(t, onProgress);
            // Set as the very last step, so a filled `result` also means that no more progress
            // entries will follow.
            self->result = r;
        }(this, table);
    }
    // One complete round: clear the cloud, seed it, download, wait for the end. On a timeout it
    // records a test failure and still returns a default result, so the caller's own checks go on
    // running.
    SyncService::RecoveryTableResult recover(const QString& table, const Json& cloudRows) {
        peer.call("POST", "/__test/reset");
        seedCloudTable(peer, table, cloudRows);
        start(table);
        EXPECT_TRUE(waitUntil([&] { return result.has_value(); }));
        return result.value_or(SyncService::RecoveryTableResult{});
    }
    Json value(const std::string& sql) { return db().queryValue(sql); }
    // get<qint64>() throws when the query yields something that is not a number, so use this for
    // COUNT and the like and value() for text or possible nulls.
    qint64 count(const std::string& sql) { return value(sql).get<qint64>(); }

    // Shared with the sync service. pending() tells how many waits are open and advance() moves
    // their clock by milliseconds.
    std::shared_ptr<ManualSyncTimers> timers = std::make_shared<ManualSyncTimers>();
    // Empty while a download is running.
    std::optional<SyncService::RecoveryTableResult> result;
    std::vector<std::pair<qint64, qint64>> progress;
    // Holds the task of the download started last; start() replaces it.
    QCoro::Task<void> running;
};

// Each case downloads a record, changes it on the device, downloads another version of the same
// record and then reads the database. What survives from the first version and what comes from the
// second shows the table's merge rule.
TEST_F(Recovery, EachTableMergesByItsRule) {
    struct Case {
        const char* name;
        const char* table;
        Json first;               // downloaded first (empty: nothing)
        const char* localChange;  // then changed on the device
        Json second;              // downloaded again
        std::vector<std::pair<std::string, Json>> expect;  // SQL → value
    };
    // Json::array is spelled out because a braced list of pairs that begin with a string would
    // otherwise become an object. In the item case the stock goes 0, then 7 by the local update,
    // and stays 7 although the cloud says 100, while the price goes from 1 to 9.5. In the journal
    // case the note stays "first" while the lines grow from one to two.
    const Case cases[] = {
        {"an item keeps its stock and takes the cloud's name and price", "items",
         Json::array({{{"_id", "it-1"}, {"name", "Old"}, {"price", 1}, {"qty", 0}}}), "UPDATE items SET qty = 7 WHERE id = 'it-1'",
         Json::array({{{"_id", "it-1"}, {"name", "New"}, {"price", 9.5}, {"qty", 100},
                       {"units", Json::array({{{"_id", "it-1-u"}, {"item", "it-1"}, {"name", "Piece"}, {"qty", 1}, {"price", 9.5}}})}}}),
         {{"SELECT qty FROM items WHERE id = 'it-1'", 7.0},
          {"SELECT name || '/' || price FROM items WHERE id = 'it-1'", "New/9.5"},
          {"SELECT COUNT(*) FROM item_units WHERE item = 'it-1'", 1},
          {"SELECT syncStatus FROM items WHERE id = 'it-1'", 1}}},
        {"a sale already present stays as it was, lines included", "sales",
         Json::array({{{"_id", "s-1"}, {"invoiceNo", "000000001"}, {"total", 10},
                       {"items", Json::array({{{"_id", "l-1"}, {"name", "Tea"}, {"qty", 1}, {"price", 10}}})}}}),
         "",
         Json::array({{{"_id", "s-1"}, {"invoiceNo", "000000001"}, {"total", 99},
                       {"items", Json::array({{{"_id", "l-2"}, {"name", "Coffee"}, {"qty", 2}, {"price", 9}}})}}}),
         {{"SELECT total FROM sales WHERE id = 's-1'", 10.0},
          {"SELECT group_concat(name) FROM sales_items WHERE invoiceId = 's-1'", "Tea"}}},
        {"a journal entry keeps its header and takes the cloud's lines", "journal_entries",
         Json::array({{{"_id", "je-1"}, {"serialNo", "000000001"}, {"note", "first"}, {"createdAt", "2026-11-01T10:00:00.000"}, {"date", "2026-11-01T10:00:00.000Z"}, {"type", "manual"}, {"user", "u"}, {"userName", "U"},
                       {"lines", Json::array({{{"accountId", "a"}, {"accountNo", "1"}, {"accountName", "Cash"}, {"debit", 5}, {"credit", 0}}})}}}),
         "",
         Json::array({{{"_id", "je-1"}, {"serialNo", "000000001"}, {"note", "second"}, {"createdAt", "2026-11-01T10:00:00.000"}, {"date", "2026-11-01T10:00:00.000Z"}, {"type", "manual"}, {"user", "u"}, {"userName", "U"},
                       {"lines", Json::array({{{"accountId", "a"}, {"accountNo", "1"}, {"accountName", "Cash"}, {"debit", 7}, {"credit", 0}},
                                              {{"accountId", "b"}, {"accountNo", "2"}, {"accountName", "Bank"}, {"debit", 0}, {"credit", 7}}})}}}),
         {{"SELECT note FROM journal_entries WHERE id = 'je-1'", "first"},
          {"SELECT COUNT(*) FROM journal_entry_lines WHERE journalEntryId = 'je-1'", 2}}},
        {"purchases without a number are left to the claim", "purchases", Json::array(), "",
         Json::array({{{"_id", "pu-1"}, {"invoiceNo", ""}},
                      {{"_id", "pu-2"}, {"invoiceNo", "000000002"}, {"serialStatus", "pending"}},
                      {{"_id", "pu-3"}, {"invoiceNo", "000000003"}, {"items", Json::array({{{"_id", "pl-1"}, {"name", "Sugar"}}})}}}),
         {{"SELECT group_concat(id) FROM purchases", "pu-3"}, {"SELECT COUNT(*) FROM purchases_items", 1}}},
        {"an account keeps its number and balance", "accounts",
         Json::array({accountCloud("1101", "Cash", 5)}),
         "UPDATE accounts SET balance = 42 WHERE id = 'ac-1'",
         Json::array({accountCloud("9999", "Cash box", 0)}),
         {{"SELECT accountNo || '/' || balance || '/' || name FROM accounts WHERE id = 'ac-1'", "1101/42.0/Cash box"}}},
        {"a user's password is stored protected", "users", Json::array(), "",
         Json::array({{{"_id", "u-1"}, {"name", "Sara"}, {"username", "sara"}, {"password", "plain-secret"}, {"roles", Json::array({"admin"})}}}),
         {{"SELECT COUNT(*) FROM users WHERE id = 'u-1'", 1}, {"SELECT COUNT(*) FROM users WHERE password LIKE '%plain-secret%'", 0}}},
        {"a unit takes the cloud's name", "units", Json::array({{{"_id", "un-1"}, {"name", "Box"}}}), "",
         Json::array({{{"_id", "un-1"}, {"name", "Crate"}}}), {{"SELECT name FROM units WHERE id = 'un-1'", "Crate"}}},
        {"a stocktake is written with its lines", "stocktakes", Json::array(), "",
         Json::array({{{"_id", "st-1"}, {"status", "draft"},
                       {"lines", Json::array({{{"_id", "stl-1"}, {"itemId", "it-1"}}, {{"_id", "stl-2"}, {"itemId", "it-2"}}})}}}),
         {{"SELECT COUNT(*) FROM stocktake_lines WHERE stocktakeId = 'st-1'", 2},
          {"SELECT syncStatus FROM stocktakes WHERE id = 'st-1'", 1}}},
    };
    // The cases share one database and run in order. The purchases query has no WHERE clause, so
    // it counts on no other case writing to that table.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without a first version the second download meets no earlier copy from this case, which
        // tests the plain insert.
        if (!c.first.empty()) {
            ASSERT_FALSE(recover(c.table, c.first).error);
        }
        // An empty string means no local change; the test looks at its first character.
        if (*c.localChange) db().execute(c.localChange);
        const auto r = recover(c.table, c.second);
        ASSERT_FALSE(r.error) << r.error->toStdString();
        // start() cleared the list, so the last entry belongs to the second download. It must read
        // total of total, for instance {3, 3} for the three purchases, even though two of those
        // are not written.
        EXPECT_EQ(progress.back(), (std::pair<qint64, qint64>{qint64(c.second.size()), qint64(c.second.size())}))
            << progress.size();
        // Json compares numbers by value, so an integer and a floating-point column both match
        // whichever way the expected number is written.
        for (const auto& [sql, expected] : c.expect) EXPECT_EQ(value(sql), expected) << sql;
    }
}

// The cloud carries a document's times in UTC and others in the text they were kept in: each
// comes back as the device writes its own (local, without "Z") or in that very text.
TEST_F(Recovery, DatesKeepTheTextTheyWereKeptIn) {
    const std::string utc = "2026-11-01T07:00:00.000Z";
    // Computed with the device's own conversion instead of written out, so the test holds in any
    // time zone. On a machine at UTC+3, for example, 07:00 UTC becomes 10:00.
    const std::string local = DateTime::parse(utc)->toLocal().toIso();
    // The rows mix both kinds of time: a createdAt without "Z" must come back with all six
    // fraction digits, while a value ending in "Z" must come back as local time. The stock
    // movement has its createdAt in UTC, so there the same column is converted.
    const struct {
        const char* table;
        Json row;
        const char* sql;
        std::string expected;
    } cases[] = {
        {"sales", {{"_id", "s-1"}, {"invoiceNo", "000000001"}, {"createdAt", "2026-11-01T10:00:00.000000"}, {"lastModified", utc}},
         "SELECT createdAt || '|' || lastModified FROM sales WHERE id = 's-1'", "2026-11-01T10:00:00.000000|" + local},
        {"journal_entries",
         {{"_id", "je-1"}, {"serialNo", "000000001"}, {"createdAt", "2026-11-01T10:00:00.123456"}, {"date", utc}, {"type", "manual"},
          {"user", "u"}, {"userName", "U"},
          {"lines", Json::array({{{"accountId", "a"}, {"accountNo", "1"}, {"accountName", "Cash"}, {"debit", 5}, {"credit", 0}}})}},
         "SELECT createdAt || '|' || date FROM journal_entries WHERE id = 'je-1'", "2026-11-01T10:00:00.123456|" + local},
        {"stock_movements", {{"_id", "sm-1"}, {"item", "it-1"}, {"type", "IN"}, {"quantity", 1}, {"user", "u"}, {"createdAt", utc}},
         "SELECT createdAt FROM stock_movements WHERE id = 'sm-1'", local},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        const auto r = recover(c.table, Json::array({c.row}));
        ASSERT_FALSE(r.error) << r.error->toStdString();
        // A skipped row does not set `error`. Reporting its reason here explains the failure,
        // which would otherwise show only as a wrong value in the next check.
        for (const auto& s : r.skipped) ADD_FAILURE() << s.reason.toStdString();
        EXPECT_EQ(value(c.sql), c.expected);
    }
}

TEST_F(Recovery, RowsGoInSlicesOfAHundredWithProgressEveryTwentyFive) {
    Json rows = Json::array();
    // Three padded digits make the ids sort as text in the order they were added, from un-000 to
    // un-249.
    for (int i = 0; i < 250; ++i) rows.push_back({{"_id", QStringLiteral("un-%1").arg(i, 3, 10, QChar('0')).toStdString()}, {"name", "U"}});
    const auto r = recover("units", rows);
    ASSERT_FALSE(r.error);
    std::vector<std::pair<qint64, qint64>> expected;
    // Gives 0, 25, 50 and so on up to 250, eleven entries in all. The closing report repeats {250,
    // 250}, so twelve are expected, and the comparison also fixes their order.
    for (int done = 0; done <= 250; done += 25) expected.push_back({250, done});
    expected.push_back({250, 250});
    EXPECT_EQ(progress, expected);
    EXPECT_EQ(count("SELECT COUNT(*) FROM units WHERE id LIKE 'un-%'"), 250);
    // Back at zero means the download gave back its hold on the tick; a depth left above zero
    // would keep normal syncing stopped.
    EXPECT_EQ(sync().recoveryDepth, 0);

    // An unreadable row is left out and named; the rows around it still come in.
    rows = Json::array();
    // A new prefix keeps these rows apart from the 250 stored above, so the counts below see this
    // download alone.
    for (int i = 0; i < 250; ++i) rows.push_back({{"_id", QStringLiteral("b-%1").arg(i, 3, 10, QChar('0')).toStdString()}, {"name", "U"}});
    // Two kinds of unreadable row: this one has an id but a list where the name should be text, so
    // it can be reported by id. The next is not an object at all and has no id to report, hence
    // the "?" below.
    rows[150] = {{"_id", "b-150"}, {"name", Json::array({1})}};
    rows[151] = "not a record";
    const auto partly = recover("units", rows);
    ASSERT_FALSE(partly.error);
    // `rows` counts what arrived, skipped records included: 250 here, of which 248 end up in the
    // table.
    EXPECT_EQ(partly.rows, 250);
    ASSERT_EQ(partly.skipped.size(), 2u);
    EXPECT_EQ(partly.skipped[0].id, "b-150");
    EXPECT_TRUE(partly.skipped[0].reason.contains("name")) << partly.skipped[0].reason.toStdString();
    EXPECT_EQ(partly.skipped[1].id, "?");
    EXPECT_EQ(count("SELECT COUNT(*) FROM units WHERE id LIKE 'b-%'"), 248);
    EXPECT_EQ(count("SELECT COUNT(*) FROM units WHERE id = 'b-150'"), 0);
    EXPECT_EQ(sync().recoveryDepth, 0);

    // A database failure still ends the table: the slices before it stay, its own is rolled back.
    db().execute("CREATE TRIGGER no_c BEFORE INSERT ON units WHEN NEW.id = 'c-120' BEGIN SELECT RAISE(ABORT, 'full'); END");
    // Renames b-000 to c-000 and so on by cutting the two-character prefix. The plain string at
    // index 151 has no "_id" and is passed over.
    for (auto& row : rows) if (row.is_object()) row["_id"] = "c-" + row["_id"].get<std::string>().substr(2);
    const auto failed = recover("units", rows);
    ASSERT_TRUE(failed.error);
    // c-120 lies in the second slice, indexes 100 to 199. The first slice, c-000 to c-099, was
    // already committed and stays; c-100 to c-119 are rolled back along with the failing row.
    EXPECT_EQ(count("SELECT COUNT(*) FROM units WHERE id LIKE 'c-%'"), 100);
    db().execute("DROP TRIGGER no_c");
}

TEST_F(Recovery, NetworkFailuresAreTriedThreeTimes) {
    // Two failures leave the third try to succeed; three use up all tries and end in an error.
    for (int failures : {2, 3}) {
        SCOPED_TRACE(failures);
        peer.call("POST", "/__test/reset");
        seedCloudTable(peer, "units", Json::array({{{"_id", "net-1"}, {"name", "U"}}}));
        // The scripted 503 answers the first `failures` requests; after that the cloud gives its
        // own answer from the seeded row.
        peer.script({{"method", "GET"}, {"path", "/sync/units"}, {"status", 503}, {"body", "busy"}, {"times", failures}});
        // The round with two failures stores net-1. Without this delete the next round would find
        // it there and could not show that a failed download writes nothing.
        db().execute("DELETE FROM units WHERE id = 'net-1'");
        start("units");
        auto gets = [&] { return requestBodies(peer, "GET", "/sync/units").size(); };
        // Each wait starts once the failed answer is in.
        ASSERT_TRUE(waitUntil([&] { return gets() == 1 && timers->pending() == 1; }));
        // 499 and then 1 pin the first wait at exactly 500 ms: one millisecond earlier nothing may
        // have been sent.
        timers->advance(499);
        // The condition never holds, so this just runs the event loop for 200 ms and gives a retry
        // sent too early the time to reach the cloud.
        waitUntil([] { return false; }, 200);
        EXPECT_EQ(gets(), 1u);
        timers->advance(1);
        ASSERT_TRUE(waitUntil([&] { return gets() == 2 && timers->pending() == 1; }));
        // The second wait is twice the first, 1000 ms, and is pinned the same way.
        timers->advance(999);
        waitUntil([] { return false; }, 200);
        EXPECT_EQ(gets(), 2u);
        timers->advance(1);
        // The third try is the last: the result follows it directly, with no further wait to
        // advance, whether it succeeded or not.
        ASSERT_TRUE(waitUntil([&] { return gets() == 3 && result.has_value(); }));
        EXPECT_EQ(result->error.has_value(), failures == 3);
        if (failures == 3) {
            EXPECT_EQ(*result->error, "HTTP 503");
        }
        EXPECT_EQ(count("SELECT COUNT(*) FROM units WHERE id = 'net-1'"), failures == 3 ? 0 : 1);
        EXPECT_EQ(sync().recoveryDepth, 0);
    }
}

// Every way a table can arrive short: each is asked for again, and when it keeps failing the
// download ends with an error, never as a finished table with records missing.
TEST_F(Recovery, ATableThatDoesNotArriveWholeIsNeverComplete) {
    const Json one = Json::array({{{"_id", "un-1"}, {"name", "U"}}});
    // Builds the headers that describe a page: how many records it holds and how many the whole
    // table has. Header values are text, hence to_string.
    const auto stated = [](int pageCount, int total) {
        return Json{{"X-Page-Count", std::to_string(pageCount)}, {"X-Page-End", "1"}, {"X-Until", "3"}, {"X-Total-Count", std::to_string(total)}};
    };
    struct Case {
        const char* name;
        Json rule;  // the answer to every try
    };
    // Each case spoils a single thing. stated(2, 3) over one record contradicts the page itself;
    // stated(1, 3) agrees with the page but leaves two records of the table missing; stated(1, 1)
    // is consistent, so there the broken transfer alone must make the try fail.
    const Case cases[] = {
        {"a body cut inside a record", {{"status", 200}, {"body", "[{\"_id\":\"cut"}, {"headers", stated(1, 3)}}},
         {"an answer that is not a list", {{"status", 200}, {"body", {{"rows", 3}}}, {"headers", stated(1, 3)}}},
         {"a list whose count the cloud does not state", {{"status", 200}, {"body", one}}},
         {"a page holding fewer records than it states", {{"status", 200}, {"body", one}, {"headers", stated(2, 3)}}},
         {"a last page before the stated count", {{"status", 200}, {"body", one}, {"headers", stated(1, 3)}}},
         {"a whole page whose transfer then fails", {{"status", 200}, {"body", one}, {"headers", stated(1, 1)}, {"cut", true}}},
    };
    // Three rows, so a download that wrongly accepted the scripted single record would differ from
    // the whole table in its count.
    const Json cloudRows = Json::array({{{"_id", "un-1"}, {"name", "U"}}, {{"_id", "un-2"}, {"name", "U"}}, {{"_id", "un-3"}, {"name", "U"}}});
    for (const Case& c : cases) {
        for (int failures : {2, 3}) {
            SCOPED_TRACE(std::string(c.name) + " x" + std::to_string(failures));
            peer.call("POST", "/__test/reset");
            // Rows written in an earlier round would hide records missing from this one.
            db().execute("DELETE FROM units WHERE id LIKE 'un-%'");
            seedCloudTable(peer, "units", cloudRows);
            Json rule = c.rule;
            rule["method"] = "GET";
            rule["path"] = "/sync/units";
            // Three failures are scripted as failing for good: Qt sends a GET again by itself when
            // the connection closes before it read the answer, so one try can take two answers.
            rule["times"] = failures == 3 ? 1000 : failures;
            peer.script(rule);
            start("units");
            // Three tries have two waits between them, 500 and 1000 ms. One try may use up both
            // scripted failures when Qt sends the GET again, so the result can be there before the
            // second wait; the loop then stops early.
            for (int wait : {500, 1000}) {
                if (!waitUntil([&] { return result.has_value() || timers->pending() == 1; })) break;
                if (result) break;
                timers->advance(wait);
            }
            ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
            if (failures == 3) {
                ASSERT_TRUE(result->error);
                // The text differs with the kind of damage, so it is enough that there is one.
                EXPECT_FALSE(result->error->isEmpty());
            } else {
                // The third try gets the cloud's own answer: the whole table.
                ASSERT_FALSE(result->error) << result->error->toStdString();
                EXPECT_EQ(result->rows, 3);
                EXPECT_EQ(count("SELECT COUNT(*) FROM units WHERE id LIKE 'un-%'"), 3);
            }
            EXPECT_EQ(sync().recoveryDepth, 0);
        }
    }
    // Unknown tables are counted and written nowhere.
    const auto r = recover("gadgets", Json::array({{{"_id", "g"}}}));
    // A table the device does not know is no error: its one row still counts as done, and progress
    // ends at {1, 1}.
    EXPECT_FALSE(r.error);
    EXPECT_EQ(progress.back(), (std::pair<qint64, qint64>{1, 1}));
}

// A big table comes in pages, each written as it arrives; a cloud killed at any point and started
// again either lets the download go on after its last whole page or ends it with an error, and the
// table is then complete after one more try, every record once.
TEST_F(Recovery, ADownloadCutByAKilledCloudEndsWholeOrFailed) {
    // Declared before the cloud, so the directory is removed after the cloud object is gone. The
    // restarted clouds open the same directory and find the seeded rows again.
    QTemporaryDir storeDir;
    auto cloud = std::make_unique<CloudPeer>(storeDir.path());
    ASSERT_TRUE(cloud->isUp());
    // The sync service is given the address once, so each restarted cloud has to listen on this
    // same port.
    const QString port = QString::number(cloud->url().port());
    constexpr int kRows = 2600;
    Json rows = Json::array();
    for (int i = 0; i < kRows; ++i) rows.push_back({{"_id", QStringLiteral("big-%1").arg(i, 5, 10, QChar('0')).toStdString()}, {"name", "U"}});
    seedCloudTable(*cloud, "units", rows);
    // Each page takes a moment, so that the kills land inside the download.
    const auto slowPages = [](CloudPeer& c) { c.script({{"method", "GET"}, {"path", "/sync/units"}, {"delayMs", 30}}); };
    // The delay is scripted in the running cloud, so it is set again after each restart.
    slowPages(*cloud);
    // From here on downloads go to this cloud and not to the fixture's `peer`, which the test
    // leaves running.
    sync().setCloudAddress(cloud->url());
    // Runs the download to its end, passing each wait between tries at once.
    const auto drive = [&] {
        while (waitUntil([&] { return result.has_value() || timers->pending() == 1; }, 30000) && !result) timers->advance(1000);
        // False means that 30 seconds passed with neither a result nor an open wait. Advancing by
        // 1000 ms ends either wait, since the longer of the two is 1000.
        return result.has_value();
    };
    // The fixed seed repeats the same series of delays on each run; where exactly a kill lands
    // still depends on the machine's speed.
    std::mt19937 rng(20261228);
    int resumedRounds = 0;
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        db().execute("DELETE FROM units WHERE id LIKE 'big-%'");
        start("units");
        // A different delay each round puts the kill before the first page, between pages or
        // inside one.
        spinFor(std::uniform_int_distribution<int>(0, 250)(rng));
        // Must come before the new cloud is made below: make_unique builds the new object before
        // the old one is destroyed, so the port has to be free by then.
        cloud->kill();
        // Back within the tries, or only after them.
        if (round % 2 == 1) ASSERT_TRUE(drive());
        cloud = std::make_unique<CloudPeer>(storeDir.path(), QStringList{"--port", port});
        ASSERT_TRUE(cloud->isUp());
        slowPages(*cloud);
        // In odd rounds the download has already ended, without a cloud to answer it, and this
        // returns at once. In even rounds it goes on against the restarted cloud.
        ASSERT_TRUE(drive());
        if (result->error) {
            // The retry goes on from the last whole page.
            start("units");
            ASSERT_TRUE(drive());
            ASSERT_FALSE(result->error) << result->error->toStdString();
        }
        // The full count is expected even after a resume, so `rows` includes the pages written
        // before the cut.
        EXPECT_EQ(result->rows, kRows);
        EXPECT_EQ(count("SELECT COUNT(*) FROM units WHERE id LIKE 'big-%'"), kRows);
        // A finished table leaves no mark. One left behind would make the next round start after
        // its place, although the rows before it have just been deleted.
        EXPECT_FALSE(RecoveryMark::placeOf(db(), QStringLiteral("units")));
        // The first request the restarted cloud saw tells whether the download went on from a
        // page: its query then has "after=". The list is empty when the download was already over
        // before the kill.
        const Json asked = cloud->requests();
        if (!asked.empty() && QString::fromStdString(asked[0].value("query", "")).contains("after=")) ++resumedRounds;
    }
    // The kills landed after whole pages too, and those downloads went on from there.
    EXPECT_GT(resumedRounds, 0);
}

TEST_F(Recovery, ProducedItemsGetTheirAutomaticBill) {
    const auto r = recover("items", Json::array({{{"_id", "cake"}, {"name", "Cake"}, {"isProductionItem", true}},
                                                 {{"_id", "tea"}, {"name", "Tea"}}}));
    ASSERT_FALSE(r.error);
    // The bill is waited for instead of checked at once, because it may be written after the
    // download has reported its result.
    ASSERT_TRUE(waitUntil([&] { return service->bomHelper->findCurrentBomForItem("cake").has_value(); }));
    EXPECT_EQ(service->bomHelper->findCurrentBomForItem("cake")->productionMode, "auto");
    // Checked once the cake's bill exists, so the plain item from the same download has had its
    // chance to get one.
    EXPECT_FALSE(service->bomHelper->findCurrentBomForItem("tea"));
}

TEST_F(Recovery, TheTickStandsStillWhileADownloadRuns) {
    seedDevice();
    sync().closeSockets();
    // Gives the tick something to upload. With an empty queue, the absence of requests would prove
    // nothing.
    db().execute("INSERT INTO sync_queue (tableName, recordId, operation, retryCount, createdAt) VALUES ('units', 'x', 'CREATE', 0, '2026-01-01T00:00:00.000')");
    sync().beginRecovery();
    // Counted after seeding the device, since that may have caused requests of its own; from here
    // on the number must not move.
    const auto before = peer.requests().size();
    awaitBlocking(sync().tick());
    EXPECT_EQ(peer.requests().size(), before);
    EXPECT_FALSE(sync().lastSyncAt);
    sync().endRecovery();
    // The second call has no matching beginRecovery. A depth of -1 would throw off the count for
    // the next download.
    sync().endRecovery();  // never below zero
    EXPECT_EQ(sync().recoveryDepth, 0);
}

TEST_F(Recovery, ADeviceRecordWithoutUuidClaimsOneFirst) {
    // Neither the cloud's row nor the pushed record has a uuid, which is what makes
    // handleDeviceRecovery claim one.
    seedCloudTable(peer, "devices", Json::array({{{"_id", "dev-1"}, {"shopName", "Shop"}}}));
    const Json record = {{"_id", "dev-1"}, {"company", {{"name", "Shop"}}}, {"shopName", "Shop"}, {"taxPerc", 15},
                         {"currentSell", "000000005"}, {"currentBuy", "000000000"}, {"currentBond", "000000000"}, {"closeEvery", 12},
                         {"lastClosing", "2026-01-01T00:00:00.000Z"}, {"createdAt", "2026-01-01T00:00:00.000Z"}};

    // Refuses the first claim only; the second reaches the cloud's own handling, so the same
    // record can be tried again.
    peer.script({{"method", "POST"}, {"path", "/sync/recover/claim-device-uuid"}, {"status", 409}, {"body", {{"success", false}}}, {"times", 1}});
    {
        ConsoleCapture console;
        EXPECT_FALSE(awaitBlocking(sync().handleDeviceRecovery(record)));
        EXPECT_TRUE(console.contains("[handleDeviceRecovery] uuid claim failed for device dev-1 — recovery aborted"));
    }
    // The claim comes before the write, so a refused claim leaves no device row behind.
    EXPECT_EQ(count("SELECT COUNT(*) FROM device"), 0);

    EXPECT_TRUE(awaitBlocking(sync().handleDeviceRecovery(record)));
    const std::vector<Json> claims = requestBodies(peer, "POST", "/sync/recover/claim-device-uuid");
    // The refused claim is in the log too, so the successful one is the second, at index 1.
    ASSERT_EQ(claims.size(), 2u);
    const QString uuid = qstr(claims[1]["newUuid"]);
    EXPECT_EQ(claims[1]["deviceId"], "dev-1");
    EXPECT_EQ(QUuid(uuid).version(), QUuid::Random);
    // While claiming, the device has no identity yet, so neither claim may carry a device-id
    // header.
    for (const Json& r : peer.requests()) {
        if (qstr(r["path"]).endsWith("claim-device-uuid")) {
            EXPECT_FALSE(r["headers"].contains("device-id"));
        }
    }
    // The claimed uuid has to be the same in three places: the stored row, the device loaded in
    // the service and the register event sent over the socket.
    EXPECT_EQ(qstr(value("SELECT uuid FROM device")), uuid);
    ASSERT_TRUE(service->device);
    EXPECT_EQ(service->device->uuid, uuid);
    // The reload opened the push connection with the claimed uuid.
    ASSERT_TRUE(waitUntil([&] { return sentEvents(peer, "/device", "register").size() == 1; }));
    EXPECT_EQ(sentEvents(peer, "/device", "register").front(), (Json{{"deviceId", uuid.toStdString()}}));
}

}  // namespace
}  // namespace korvi::test

namespace korvi::test {
namespace {

// Posts the link page's form as a browser would; the answer page.
TEST_F(Recovery, TheLinkPageHandsTheWaitingDeviceItsRecord) {
    const QString code = QUuid::createUuid().toString(QUuid::WithoutBraces);
    int status = 0;
    // Nobody listens for this code yet, so a well-formed form gets 409, unlike the 400 for the
    // badly filled forms below.
    EXPECT_TRUE(postLinkForm(peer.url(), {{"code", code}, {"shopName", "Shop"}, {"taxNo", "300000000000003"}}, &status)
                    .contains("No device is waiting"));
    EXPECT_EQ(status, 409);

    sync().initializeRecoverySocket();
    ASSERT_TRUE(sync().recoverySocket());
    std::optional<Json> record;
    // The code doubles as the event name: the cloud pushes the record under it, so the listener
    // must be in place before the form is posted.
    sync().recoverySocket()->on(code, [&](const Json& payload) { record = payload; });
    ASSERT_TRUE(waitUntil([&] { return sync().recoverySocket()->connected(); }));

    // Each form has one bad field. These refusals must not use up the code, because the same one
    // links successfully afterwards.
    const struct {
        QString code, shop, vat;
        const char* says;
    } refused[] = {
        {"not-a-code", "Shop", "300000000000003", "The code is not valid"},
        {code, "", "300000000000003", "Type the shop name"},
        {code, "Shop", "12345", "The VAT number has 15 digits"},
    };
    for (const auto& r : refused) {
        EXPECT_TRUE(postLinkForm(peer.url(), {{"code", r.code}, {"shopName", r.shop}, {"taxNo", r.vat}}, &status).contains(r.says)) << r.says;
        EXPECT_EQ(status, 400);
    }
    // Typed as the link screen shows it: upper case, the groups between long dashes.
    const QString page = postLinkForm(peer.url(),
                                      {{"code", ReconnectState::displayFormOf(code)}, {"shopName", "متجر الورد"},
                                       {"taxNo", "300000000000003"}, {"city", "Riyadh <main>"}},
                                      &status);
    EXPECT_EQ(status, 200);
    EXPECT_TRUE(page.contains("Linked: متجر الورد")) << page.toStdString();
    ASSERT_TRUE(waitUntil([&] { return record.has_value(); }));
    // The same code again, in any of its forms, links nothing more.
    for (const QString& again : {code, code.toUpper(), QString(code).remove('-')}) {
        EXPECT_TRUE(postLinkForm(peer.url(), {{"code", again}, {"shopName", "Other"}, {"taxNo", "300000000000003"}}, &status)
                        .contains("already been linked"))
            << again.toStdString();
        EXPECT_EQ(status, 409);
    }
    // The repeated posts named the shop "Other"; a single record shows that none of them added a
    // device.
    EXPECT_EQ(peer.records()["devices"].size(), 1u);

    EXPECT_TRUE(awaitBlocking(sync().handleDeviceRecovery(*record)));
    ASSERT_TRUE(service->device);
    EXPECT_EQ(service->device->shopName, "متجر الورد");
    EXPECT_EQ(service->device->taxNo.value_or(QString()), "300000000000003");
    // The form's city ends up as the address, and the angle brackets arrive as typed, not as HTML
    // escapes.
    EXPECT_EQ(service->device->address.value_or(QString()), "Riyadh <main>");
    EXPECT_FALSE(service->device->uuid.isEmpty());
    // The linked record already brings a uuid, so no claim is sent, in contrast to a record
    // without one.
    EXPECT_TRUE(requestBodies(peer, "POST", "/sync/recover/claim-device-uuid").empty());
    ASSERT_TRUE(waitUntil([&] { return sentEvents(peer, "/device", "register").size() == 1; }));
}

// Linking the shop's device again hands the new installation the same record under a generation
// of its own; the installation it replaces is refused whatever it asks, and nobody else is.
TEST_F(Recovery, ALinkToTheShopsDeviceFencesOffTheInstallationItReplaces) {
    const std::string vat = "300000000000003";
    // The seeded VAT number is what the link form is matched by, and its uuid stands for the
    // installation about to be replaced.
    seedCloudTable(peer, "devices", Json::array({{{"_id", "dev-1"}, {"uuid", "old-uuid"}, {"shopName", "Shop"}, {"taxNo", vat}}}));
    peer.put("pending", {{"kind", "journal_entries"}, {"row", {{"_id", "pj-1"}}}});
    peer.put("zatca", {{"linked", true}});
    sync().initializeRecoverySocket();
    ASSERT_TRUE(sync().recoverySocket());
    std::optional<Json> record;
    // Links under a fresh code each time, since a used code is refused, and returns the record
    // pushed for it. The recovery socket must be connected before the first call, or the cloud
    // would find no device waiting.
    const auto link = [&](const std::string& taxNo) {
        record.reset();
        const QString code = QUuid::createUuid().toString(QUuid::WithoutBraces);
        sync().recoverySocket()->on(code, [&](const Json& payload) { record = payload; });
        int status = 0;
        postLinkForm(peer.url(), {{"code", code}, {"shopName", "Shop"}, {"taxNo", QString::fromStdString(taxNo)}}, &status);
        EXPECT_EQ(status, 200);
        EXPECT_TRUE(waitUntil([&] { return record.has_value(); }));
        return record.value_or(Json::object());
    };
    ASSERT_TRUE(waitUntil([&] { return sync().recoverySocket()->connected(); }));
    const Json relinked = link(vat);
    EXPECT_EQ(relinked["_id"], "dev-1");
    // The seeded record states no generation; linking it again makes it 2, along with a new uuid.
    EXPECT_EQ(relinked["generation"], 2);
    const QByteArray fresh = QByteArray::fromStdString(relinked.value("uuid", ""));
    ASSERT_FALSE(fresh.isEmpty());
    EXPECT_NE(fresh, "old-uuid");

    const Json claim = {{"serialNo", "000000005"}};
    // `device` is the id the request is sent under, and an empty one stands for a caller that
    // gives none.
    const struct {
        const char* what;
        QByteArray method;
        QString path;
        std::optional<Json> body;
        QByteArray device;
        bool refused;
    } cases[] = {
        {"an upload of the replaced one", "POST", "/sync/sales", Json{{"_id", "s-9"}, {"invoiceNo", "000000009"}}, "old-uuid", true},
        {"a claim of the replaced one", "PUT", "/sync/pending/journal_entries/pj-1/claim", claim, "old-uuid", true},
        {"its credentials", "GET", "/sync/zatca", std::nullopt, "old-uuid", true},
        {"the new one's credentials", "GET", "/sync/zatca", std::nullopt, fresh, false},
        {"a caller without an id", "GET", "/sync/zatca", std::nullopt, {}, false},
        {"the new one's claim", "PUT", "/sync/pending/journal_entries/pj-1/claim", claim, fresh, false},
    };
    // The order matters for the two claims on pj-1: the replaced installation tries first and must
    // leave it unclaimed for the new one. The check looks just for the DEVICE_REPLACED code, so
    // other answers count as not refused.
    for (const auto& c : cases) {
        const Json answer = peer.call(c.method, c.path, c.body, c.device);
        EXPECT_EQ(answer.value("code", "") == "DEVICE_REPLACED", c.refused) << c.what << ": " << answer.dump();
    }
    const Json cloud = peer.records();
    // Being refused has to mean that nothing was written: the sale uploaded under the old uuid
    // must not be in the cloud.
    EXPECT_FALSE(cloud.value("sales", Json::object()).contains("s-9"));
    EXPECT_EQ(cloud["journal_entries"]["pj-1"]["serialNo"], "000000005");

    // Another shop's VAT number gets a record of its own and fences nobody.
    EXPECT_NE(link("311111111111113")["_id"], "dev-1");
    // The installation linked first still gets its answer after the other shop's link, so
    // replacing applies within one device record and not across shops.
    EXPECT_NE(peer.call("GET", "/sync/zatca", std::nullopt, fresh).value("code", ""), "DEVICE_REPLACED");
}

}  // namespace
}  // namespace korvi::test
