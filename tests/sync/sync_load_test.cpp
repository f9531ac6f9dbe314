// The upload pass under load: random refusals, overlapping ticks, "Sync now" during a pass and
// edits made while rows are on their way. Counts only, no timing.
#include "korvi_shared/catalog/item.h"
#include "korvi_shared/catalog/item_helper.h"
#include "tests/sync/cloud_peer.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

#include <map>
#include <set>

namespace korvi::test {
namespace {

class OnDemandClock : public SyncClock {
public:
    void start(int, std::function<void()> onTick) override { _onTick = std::move(onTick); }
    void stop() override { _onTick = nullptr; }
    bool isActive() const override { return bool(_onTick); }
    void fire() { if (_onTick) _onTick(); }

private:
    std::function<void()> _onTick;
};

using SyncLoad = CloudFixture;

TEST_F(SyncLoad, EveryRecordArrivesInItsLastStateUnderLoad) {
    constexpr int kRows = 10000;
    constexpr int kEdits = 500;
    db().transaction([&] {
        for (int i = 0; i < kRows; ++i) {
            Item item;
            item.id = QStringLiteral("L%1").arg(i);
            item.name = QStringLiteral("v0");
            item.unit = *item.id + "-pc";
            db().insertRow("items", item.toMap());
        }
    });
    clearQueue();
    ASSERT_EQ(sync().queueUnsyncedRows(), kRows);
    peer.script({{"path", "/sync/items"}, {"prefix", true}, {"failShare", 0.1}});

    std::map<QString, QString> lastName;
    for (int i = 0; i < kRows; ++i) lastName[QStringLiteral("L%1").arg(i)] = QStringLiteral("v0");
    auto* clock = new OnDemandClock;
    sync().setClock(std::unique_ptr<SyncClock>(clock));
    sync().startAutoSync();

    // While the first pass runs: ticks and "Sync now" come again and again, and items are edited.
    int edits = 0;
    QTimer meanwhile;
    QObject::connect(&meanwhile, &QTimer::timeout, [&] {
        clock->fire();
        (void)sync().syncAllTables();
        if (edits >= kEdits) return;
        Item item = *service->itemHelper->findItemById(QStringLiteral("L%1").arg(QRandomGenerator::global()->bounded(kRows)));
        item.name = QStringLiteral("v%1").arg(++edits);
        ASSERT_TRUE(service->itemHelper->updateItem(item));
        lastName[*item.id] = item.name;
    });
    meanwhile.start(2);
    auto queueSize = [&] { return db().queryValue("SELECT COUNT(*) FROM sync_queue").get<qint64>(); };
    QElapsedTimer guard;  // only ends a run that would never finish
    guard.start();
    while ((edits < kEdits || queueSize() > 0 || sync().isSyncing()) && guard.elapsed() < 400000) {
        if (edits >= kEdits) meanwhile.stop();
        if (sync().isSyncing()) {  // a pass a timer began: let it run
            QEventLoop spin;
            QTimer::singleShot(5, &spin, &QEventLoop::quit);
            spin.exec();
            continue;
        }
        // Each refusal stops a pass and makes the ticks wait; "Sync now" does not wait.
        awaitBlocking(sync().tick());
        if (sync().syncBackoffRemainingMs() > 0) awaitBlocking(sync().syncAllTables());
    }
    meanwhile.stop();
    sync().stopAutoSync();

    EXPECT_EQ(edits, kEdits);
    EXPECT_EQ(db().queryValue("SELECT COUNT(*) FROM sync_queue").get<qint64>(), 0);
    EXPECT_EQ(db().queryValue("SELECT COUNT(*) FROM items WHERE syncStatus <> 1").get<qint64>(), 0);
    const Json records = peer.records()["items"];
    int wrong = 0;
    for (const auto& [id, name] : lastName) {
        if (!records.contains(id.toStdString()) || qstr(records[id.toStdString()]["name"]) != name) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << "records whose last state the cloud does not hold";

    int overlapping = 0, sentAgain = 0, failures = 0;
    std::set<std::string> created;
    for (const Json& r : peer.requests()) {
        if (r["concurrent"].get<int>() > 1) ++overlapping;
        if (r["status"].get<int>() >= 500) ++failures;
        if (r["method"] != "POST") continue;
        const std::string id = r["body"]["_id"].get<std::string>();
        if (created.count(id)) ++sentAgain;
        if (r["status"].get<int>() < 300) created.insert(id);
    }
    EXPECT_EQ(overlapping, 0) << "requests sent while another was out";
    EXPECT_EQ(sentAgain, 0) << "creates sent again after the cloud accepted them";
    EXPECT_GT(failures, 0) << "the double refused nothing: the test proves nothing";
}

}  // namespace
}  // namespace korvi::test
