// The local cloud's store: what it answered is on disk whenever it dies, a store of the earlier
// JSON form is taken over, and a table's download holds every row in its order.
#include "korvi_shared/sales/sell.h"
#include "tests/sync/push_peer.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <map>
#include <set>

namespace korvi::test {
namespace {

// The ids of a GET answer, in order.
std::vector<std::string> idsOf(const Json& rows) {
    std::vector<std::string> out;
    for (const Json& r : rows) out.push_back(r.value("_id", std::string()));
    return out;
}

class CloudStore : public DbServiceFixture {
protected:
    // A cloud on `store` for the device; the one before it is gone.
    CloudPeer& startCloud() {
        peer.reset();
        peer = std::make_unique<CloudPeer>(store.path());
        EXPECT_TRUE(peer->isUp()) << "the local cloud did not start on its store";
        service->syncService().setCloudAddress(peer->url());
        return *peer;
    }
    void TearDown() override {
        peer.reset();
        DbServiceFixture::TearDown();
    }

    QTemporaryDir store;
    std::unique_ptr<CloudPeer> peer;
};

TEST_F(CloudStore, EveryAnsweredUploadOutlivesAKillAtAnyMoment) {
    constexpr int kSales = 4000;
    constexpr int kRounds = 12;
    db().transaction([&] {
        for (int i = 0; i < kSales; ++i) {
            Sell sale;
            sale.id = QStringLiteral("k%1").arg(i);
            sale.invoiceNo = QStringLiteral("%1").arg(i + 1, 9, 10, QLatin1Char('0'));
            sale.type = QStringLiteral("Cash");
            db().insertRow("sales", sale.toMap());
        }
    });
    clearQueue();
    ASSERT_EQ(service->syncService().queueUnsyncedRows(), kSales);
    auto accepted = [&] { return db().queryValue("SELECT COUNT(*) FROM sales WHERE syncStatus = 1").get<qint64>(); };

    int cutShort = 0;  // rounds in which the kill came while sales were still on their way
    for (int round = 0; round < kRounds; ++round) {
        CloudPeer& cloud = startCloud();
        bool passEnded = false;
        auto pass = [](SyncService& sync, bool& ended) -> QCoro::Task<void> {
            co_await sync.syncAllTables();
            ended = true;
        }(service->syncService(), passEnded);
        spinFor(int(QRandomGenerator::global()->bounded(30, 400)));
        cloud.kill();
        if (!passEnded) ++cutShort;
        ASSERT_TRUE(waitUntil([&] { return passEnded; }, 60000)) << "round " << round << ": the pass did not end after the kill";

        // Every sale the device took as accepted is in the restarted cloud, once.
        const Json rows = startCloud().call("GET", "/sync/sales");
        ASSERT_TRUE(rows.is_array());
        std::set<std::string> ids, numbers;
        for (const Json& r : rows) {
            EXPECT_TRUE(ids.insert(r["_id"].get<std::string>()).second) << "twice: " << r["_id"];
            EXPECT_TRUE(numbers.insert(r["invoiceNo"].get<std::string>()).second) << "number twice: " << r["invoiceNo"];
        }
        int lost = 0;
        for (const Json& r : db().query("SELECT id FROM sales WHERE syncStatus = 1")) lost += ids.count(qstr(r["id"]).toStdString()) ? 0 : 1;
        EXPECT_EQ(lost, 0) << "round " << round << ": sales answered 2xx that the cloud lost";
    }
    EXPECT_GE(cutShort, kRounds / 2) << "the kills came after the uploads: the test proves little";

    // The sales whose answers the kills cut off go again and are taken once.
    startCloud();
    awaitBlocking(service->syncService().syncAllTables());
    EXPECT_EQ(accepted(), kSales);
    const Json rows = peer->call("GET", "/sync/sales");
    EXPECT_EQ(rows.size(), size_t(kSales));
}

TEST_F(CloudStore, AJsonStoreIsTakenOverOnceAndKeptAside) {
    QFile old(QDir(store.path()).filePath("cloud_store.json"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(R"({"tables": {"sales": {"s1": {"_id": "s1", "invoiceNo": "000000007", "note": "kept as it was"}},
                             "items": {"i1": {"_id": "i1", "name": "Tea"}},
                             "#zatca": {"current": {"linked": true, "linkedAt": "2026-01-01T00:00:00Z"}}}})");
    old.close();

    CloudPeer& cloud = startCloud();
    EXPECT_FALSE(QFile::exists(old.fileName()));
    EXPECT_TRUE(QFile::exists(old.fileName() + ".taken-over"));
    EXPECT_EQ(cloud.call("GET", "/sync/sales"), Json::parse(R"([{"_id": "s1", "invoiceNo": "000000007", "note": "kept as it was"}])"));
    EXPECT_EQ(cloud.call("GET", "/sync/zatca")["linked"], true);
    // Taken-over sales are found by their number like uploaded ones.
    EXPECT_EQ(cloud.call("POST", "/sync/sales", Json{{"_id", "s2"}, {"invoiceNo", "000000007"}})["code"], "DUPLICATE_INVOICE_NO");
    EXPECT_EQ(cloud.call("PUT", "/sync/items/i1", Json{{"name", "Green tea"}})["success"], true);

    // A second start reads the database only: the change made since stays.
    CloudPeer& again = startCloud();
    EXPECT_EQ(again.call("GET", "/sync/items"), Json::parse(R"([{"_id": "i1", "name": "Green tea"}])"));
    EXPECT_EQ(again.call("GET", "/sync/sales").size(), 1u);
}

TEST_F(CloudStore, ATableDownloadHoldsEveryRowInItsOrder) {
    // More rows than the cloud reads at a time, so the answer is made of several pages.
    constexpr int kRows = 1234;
    CloudPeer& cloud = startCloud();
    Json rows = Json::array();
    for (int i = 0; i < kRows; ++i) rows.push_back(Json{{"_id", "r" + std::to_string(i)}, {"n", i}});
    cloud.call("POST", "/__test/seed", Json{{"table", "stock_movements"}, {"rows", rows}});
    EXPECT_EQ(cloud.call("PUT", "/sync/stock_movements/r500", Json{{"n", -1}})["success"], true);  // keeps its place
    EXPECT_EQ(cloud.call("DELETE", "/sync/stock_movements/r3")["success"], true);
    EXPECT_EQ(cloud.call("POST", "/sync/stock_movements", Json{{"_id", "r3"}, {"n", 3}})["success"], true);  // comes last

    const Json got = cloud.call("GET", "/sync/stock_movements");
    std::vector<std::string> expected;
    for (int i = 0; i < kRows; ++i) if (i != 3) expected.push_back("r" + std::to_string(i));
    expected.push_back("r3");
    EXPECT_EQ(idsOf(got), expected);
    EXPECT_EQ(got[499], (Json{{"_id", "r500"}, {"n", -1}}));
    EXPECT_EQ(cloud.call("GET", "/sync/never_written"), Json::array());
}

// A download in pages: the first page fixes the listing and states its count, each page states
// what it holds and where it ends, and a record written during the download waits for the next.
TEST_F(CloudStore, APagedDownloadStatesWhatEachPageHolds) {
    CloudPeer& cloud = startCloud();
    Json rows = Json::array();
    for (int i = 0; i < 5; ++i) rows.push_back(Json{{"_id", "p" + std::to_string(i)}});
    cloud.call("POST", "/__test/seed", Json{{"table", "units"}, {"rows", rows}});
    QNetworkAccessManager client;
    const auto page = [&](const QString& query) {
        QUrl target = cloud.url();
        target.setPath(QStringLiteral("/sync/units"));
        target.setQuery(query);
        QNetworkReply* reply = client.get(QNetworkRequest(target));
        waitUntil([&] { return reply->isFinished(); });
        const QByteArray body = reply->readAll();
        const Json rows = Json::parse(body.toStdString());
        Json out = {{"ids", rows.is_array() ? idsOf(rows) : std::vector<std::string>{}}};
        for (const char* name : {"X-Total-Count", "X-Until", "X-Page-Count", "X-Page-End"}) out[name] = reply->rawHeader(name).toStdString();
        reply->deleteLater();
        return out;
    };
    EXPECT_EQ(page("limit=2"), (Json{{"ids", {"p0", "p1"}}, {"X-Total-Count", "5"}, {"X-Until", "5"}, {"X-Page-Count", "2"}, {"X-Page-End", "2"}}));
    cloud.call("POST", "/sync/units", Json{{"_id", "later"}});
    EXPECT_EQ(page("limit=2&after=2&until=5"), (Json{{"ids", {"p2", "p3"}}, {"X-Total-Count", ""}, {"X-Until", "5"}, {"X-Page-Count", "2"}, {"X-Page-End", "4"}}));
    EXPECT_EQ(page("limit=2&after=4&until=5"), (Json{{"ids", {"p4"}}, {"X-Total-Count", ""}, {"X-Until", "5"}, {"X-Page-Count", "1"}, {"X-Page-End", "5"}}));
    EXPECT_EQ(page("limit=10")["X-Total-Count"], "6");
    EXPECT_EQ(page("limit=0")["X-Page-Count"], "");
    EXPECT_EQ(page("limit=2&after=x")["X-Page-Count"], "");
}

// What the cloud refuses to store: an update of a record it does not hold, and a second document
// under a number the shop has used, of any kind; a document still without a number is no repeat.
TEST_F(CloudStore, ANumberIsTakenOnceAndAnUpdateNeedsItsRecord) {
    CloudPeer& cloud = startCloud();
    struct Case {
        const char* name;
        const char* method;
        const char* path;
        Json body;
        const char* code;  // empty: accepted
    };
    const Case cases[] = {
        {"an update of an unknown record", "PUT", "/sync/items/nowhere", {{"name", "Part"}}, "RECORD_NOT_FOUND"},
        {"a sale", "POST", "/sync/sales", {{"_id", "s1"}, {"invoiceNo", "000000001"}}, ""},
        {"a sale under its number again", "POST", "/sync/sales", {{"_id", "s2"}, {"invoiceNo", "000000001"}}, "DUPLICATE_INVOICE_NO"},
        {"an entry", "POST", "/sync/journal_entries", {{"_id", "je1"}, {"serialNo", "000000062"}}, ""},
        {"an entry under its number again", "POST", "/sync/journal_entries", {{"_id", "je2"}, {"serialNo", "000000062"}}, "DUPLICATE_NUMBER"},
        {"a voucher", "POST", "/sync/bonds", {{"_id", "b1"}, {"serialNo", "000000005"}}, ""},
        {"a voucher under its number again", "POST", "/sync/bonds", {{"_id", "b2"}, {"serialNo", "000000005"}}, "DUPLICATE_NUMBER"},
        {"a purchase under a sale's number", "POST", "/sync/purchases", {{"_id", "pu1"}, {"invoiceNo", "000000001"}}, ""},
        {"an entry given a free number", "PUT", "/sync/journal_entries/je1", {{"serialNo", "000000063"}}, ""},
        {"another entry", "POST", "/sync/journal_entries", {{"_id", "je3"}, {"serialNo", "000000064"}}, ""},
        {"that entry moved onto the first's number", "PUT", "/sync/journal_entries/je3", {{"serialNo", "000000063"}}, "DUPLICATE_NUMBER"},
        {"an entry updated under its own number", "PUT", "/sync/journal_entries/je3", {{"note", "n"}, {"serialNo", "000000064"}}, ""},
        {"two entries still without a number", "POST", "/sync/journal_entries", {{"_id", "je4"}, {"serialNo", ""}}, ""},
        {"", "POST", "/sync/journal_entries", {{"_id", "je5"}, {"serialNo", ""}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Json answer = cloud.call(c.method, c.path, c.body);
        if (*c.code) EXPECT_EQ(answer.value("code", ""), c.code) << answer.dump();
        else EXPECT_EQ(answer.value("success", false), true) << answer.dump();
    }
    const Json records = cloud.records();
    EXPECT_FALSE(records.contains("items") && records["items"].contains("nowhere"));
    EXPECT_FALSE(records["sales"].contains("s2"));
    EXPECT_FALSE(records["journal_entries"].contains("je2"));
    EXPECT_EQ(records["journal_entries"]["je3"]["serialNo"], "000000064");
    EXPECT_FALSE(records["bonds"].contains("b2"));
}

}  // namespace
}  // namespace korvi::test
