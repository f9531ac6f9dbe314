/*
 * Runs AlertCenter on the sale fixture's database and checks which alerts it draws from item rows
 * and purchase lines. Tests write rows with the helpers, then call recompute for a full rebuild or
 * incrementalUpdate for a single item, and read the result through the centre's accessors. Pop-ups
 * land in the fixture's recording alert stack, so a test can tell what is listed from what was
 * flashed. A fixed day and a replaced clock keep the day counts the same on any run date.
 */
#include "korvi_shared/alerts/alert_center.h"
#include "tests/sales/sale_road_fixture.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <map>

namespace korvi::test {
namespace {

class AlertCenterTest : public SaleRoadFixture {
protected:
    // The centre is built on the fixture's service, so the base SetUp has to run first.
    void SetUp() override {
        SaleRoadFixture::SetUp();
        center = std::make_unique<AlertCenter>(*service);
        // The clock reads today at each call. The LL suffix matters: ten hours are 36,000,000,000
        // microseconds, more than a 32-bit int holds.
        center->setClock([this] { return today.addMicros(10LL * 3600 * 1000000); });  // 10:00 on the day
    }
    // Reverse of SetUp: the centre goes while the service it was built on still exists.
    void TearDown() override {
        center.reset();
        SaleRoadFixture::TearDown();
    }

    // Adds the item through the fixture, then sets the alert columns with an UPDATE. An empty
    // nameEn is passed as null, not as empty text.
    void stockItem(const QString& id, double qty, qint64 threshold, bool qtyReminder = true, bool expiryReminder = true,
                   const QString& nameEn = {}) {
        addItem(id, QStringLiteral("صنف ") + id, qty);
        db().execute("UPDATE items SET lowStockThreshold = ?, qtyReminderEnabled = ?, expiryReminderEnabled = ?, nameEn = ? "
                     "WHERE id = ?",
                     Json::array({threshold, qtyReminder ? 1 : 0, expiryReminder ? 1 : 0,
                                  nameEn.isEmpty() ? Json() : Json(nameEn.toStdString()), id.toStdString()}));
    }
    // Inserts one purchase line. The expiry text is stored exactly as given, so malformed dates
    // can be tested, and lineId becomes the last part of the alert key, as in expired:milk:b2.
    void batch(const QString& lineId, const QString& item, const QString& expiry) {
        db().insertRow("purchases_items", Json{{"id", lineId.toStdString()}, {"item", item.toStdString()}, {"qty", 1},
                                               {"invoiceId", "buy-1"}, {"expiryDate", expiry.toStdString()},
                                               {"lastModified", "2026-01-01T00:00:00.000"}, {"syncStatus", 0}});
    }
    // Zero-pads month and day to give the stored date form: inDays(3) is 2026-12-20 and inDays(31)
    // is 2027-01-17.
    QString inDays(int days) const {
        const DateTime d = today.addDays(days);
        return QStringLiteral("%1-%2-%3").arg(d.year()).arg(d.month(), 2, 10, QLatin1Char('0')).arg(d.day(), 2, 10, QLatin1Char('0'));
    }
    QStringList keys() const {
        QStringList out;
        for (const AlertEntry& e : center->activeAlerts()) out << e.key;
        return out;
    }

    // Day zero for inDays and for the clock. It lies near the year's end, so the 30-day horizon
    // reaches 2027-01-16 and the day count has to cross a year boundary.
    DateTime today = DateTime::fromCivil(2026, 12, 17);
    std::unique_ptr<AlertCenter> center;
};

// The table sits on both sides of each limit: 7 and 8 days part warning from info, 30 and 31 end
// the horizon, 0 and -1 part expiring from expired. A nullopt type means that no entry is built.
TEST_F(AlertCenterTest, ExpiryDatesGiveTheirTypeSeverityAndWording) {
    struct Case {
        int days;
        std::optional<AlertType> type;
        AlertSeverity severity;
        const char* words;
    } cases[] = {
        {0, AlertType::expiring, AlertSeverity::warning, " تنتهي خلال 0 أيام ("},
        {1, AlertType::expiring, AlertSeverity::warning, " تنتهي خلال 1 يوم ("},
        {7, AlertType::expiring, AlertSeverity::warning, " تنتهي خلال 7 أيام ("},
        {8, AlertType::expiring, AlertSeverity::info, " تنتهي خلال 8 أيام ("},
        {30, AlertType::expiring, AlertSeverity::info, " تنتهي خلال 30 أيام ("},
        {31, std::nullopt, AlertSeverity::info, ""},
        {-1, AlertType::expired, AlertSeverity::critical, " (1 يوم منذ "},
        {-2, AlertType::expired, AlertSeverity::critical, " (2 أيام منذ "},
    };
    for (const Case& c : cases) {
        // The 15:30 time must not shift the count, which goes by calendar day: for -1 the moment
        // is only 8.5 hours before today's midnight, yet the text says one day.
        const auto e = center->expiryEntry("line", inDays(c.days) + QStringLiteral("T15:30:00.000"), "item", "حليب", today);
        ASSERT_EQ(e.has_value(), c.type.has_value()) << c.days;
        if (!e) continue;
        EXPECT_EQ(e->type, *c.type) << c.days;
        EXPECT_EQ(e->severity, c.severity) << c.days;
        EXPECT_TRUE(e->message.contains(QString::fromUtf8(c.words))) << c.days << " " << e->message.toStdString();
        // The message ends with the date alone; the stored time is dropped.
        EXPECT_TRUE(e->message.endsWith(inDays(c.days) + QLatin1Char(')'))) << e->message.toStdString();
        EXPECT_EQ(e->key, alertTypeName(*c.type) + QStringLiteral(":item:line"));
    }
    EXPECT_EQ(center->expiryEntry("l", inDays(0), "i", "حليب", today)->message,
              QStringLiteral("صلاحية حليب تنتهي خلال 0 أيام (2026-12-17)"));
    EXPECT_EQ(center->expiryEntry("l", inDays(-1), "i", "حليب", today)->message,
              QStringLiteral("انتهت صلاحية حليب (1 يوم منذ 2026-12-16)"));
    // Month 13 gives no entry, whereas an overlong day such as 2026-02-30 rolls over and is
    // accepted, as the scanned-batches test shows.
    for (const char* bad : {"", "soon", "2026-13-45"}) EXPECT_FALSE(center->expiryEntry("l", bad, "i", "x", today)) << bad;
}

TEST_F(AlertCenterTest, RecomputeFindsLowStockAndBatchesAndFlashesThreeNewOnes) {
    // low1 has quantity 5 at threshold 5, so reaching the threshold already counts as low; low5 is
    // down to 1.
    for (int i = 1; i <= 5; ++i) stockItem(QStringLiteral("low%1").arg(i), 6 - i, 5);  // quantities 5 … 1
    stockItem(QStringLiteral("zero"), 0, 0);                       // no threshold: never low
    stockItem(QStringLiteral("off"), 1, 5, false, false);          // reminders off
    // 50 is well above 5, so milk can only raise alerts through its batches.
    stockItem(QStringLiteral("milk"), 50, 5, true, true, QStringLiteral("Milk"));
    batch("b1", "milk", inDays(3));
    batch("b2", "milk", inDays(-2));
    batch("b3", "off", inDays(1));
    batch("b4", "milk", QStringLiteral("not a date"));

    QSignalSpy changed(center.get(), &AlertCenter::changed);
    center->recompute();
    EXPECT_EQ(changed.count(), 1);
    // Five low items plus b1 and b2. b3 belongs to an item with reminders off and b4 has no
    // readable date.
    EXPECT_EQ(center->count(), 7);
    // Seven alerts are new but three flash, and these are low-stock ones although b2 is critical.
    // The flash order is therefore not the order of activeAlerts, which puts the critical entry
    // first.
    ASSERT_EQ(alerts->shown.size(), 3u);
    // The lowest quantities first.
    EXPECT_TRUE(alerts->shown[0].message.contains(QStringLiteral("صنف low5"))) << alerts->shown[0].message.toStdString();
    EXPECT_TRUE(alerts->shown[1].message.contains(QStringLiteral("صنف low4")));
    EXPECT_TRUE(alerts->shown[2].message.contains(QStringLiteral("صنف low3")));
    EXPECT_EQ(alerts->shown[0].title, QStringLiteral("Low stock"));
    EXPECT_EQ(alerts->shown[0].message, QStringLiteral("Low stock: صنف low5 (1.00 ≤ 5)"));

    // The groups come as expired, low stock, expiring, notice. The notice group is present even
    // when empty, so positions stay fixed.
    const auto groups = center->grouped();
    ASSERT_EQ(groups.size(), 4u);
    EXPECT_EQ(groups[0].first, AlertType::expired);
    EXPECT_EQ(groups[3].first, AlertType::notice);
    EXPECT_TRUE(groups[3].second.empty());
    ASSERT_EQ(groups[0].second.size(), 1u);
    EXPECT_EQ(groups[0].second[0].key, QStringLiteral("expired:milk:b2"));
    EXPECT_TRUE(groups[0].second[0].message.contains(QStringLiteral("صنف milk / Milk")));
    EXPECT_EQ(groups[1].second.size(), 5u);
    EXPECT_EQ(groups[2].second.size(), 1u);
    EXPECT_EQ(center->activeAlerts().front().severity, AlertSeverity::critical);
    // milk has both b1 (warning) and b2 (critical); the lookup answers with the expired one.
    EXPECT_EQ(center->lookupForItem(QStringLiteral("milk"))->key, QStringLiteral("expired:milk:b2"));

    // A second pass finds nothing new: nothing flashes, first-seen times stay.
    const DateTime firstSeen = center->lookupForItem(QStringLiteral("low1"))->firstSeenAt;
    // One hour later, so an entry stamped afresh would show a different firstSeenAt.
    center->setClock([this] { return today.addMicros(11LL * 3600 * 1000000); });
    center->recompute();
    EXPECT_EQ(alerts->shown.size(), 3u);
    EXPECT_EQ(center->lookupForItem(QStringLiteral("low1"))->firstSeenAt, firstSeen);
}

TEST_F(AlertCenterTest, TheThirtyDayHorizonHoldsForStoredDatesAndDateTimes) {
    stockItem(QStringLiteral("m"), 50, 5);
    batch("d30", "m", inDays(30));
    // The last millisecond of day 30 is still inside, while t31, one millisecond later, is out:
    // the limit is a whole day, not 30 times 24 hours from the clock.
    batch("t30", "m", inDays(30) + QStringLiteral("T23:59:59.999"));
    batch("z30", "m", inDays(30) + QStringLiteral("T23:00:00.000Z"));
    batch("d31", "m", inDays(31));
    batch("t31", "m", inDays(31) + QStringLiteral("T00:00:00.000"));
    // The horizon limits only the future; a batch 400 days past its date is still reported.
    batch("old", "m", inDays(-400));
    center->recompute();
    QStringList found = keys();
    // Sorted so that the comparison does not depend on the order of activeAlerts.
    found.sort();
    EXPECT_EQ(found, (QStringList{"expired:m:old", "expiring:m:d30", "expiring:m:t30", "expiring:m:z30"}));
    // The per-item path has to apply the same horizon, so the count stays at four.
    center->incrementalUpdate(QStringLiteral("m"));
    EXPECT_EQ(center->count(), 4);
}

// The scan reads its rows straight from the statement; every stored form of a date words its alert
// exactly as the entry builder does, and a text that is no date gives none.
TEST_F(AlertCenterTest, ScannedBatchesReadAsTheEntryBuilderReadsThem) {
    stockItem(QStringLiteral("m"), 50, 5, true, true, QStringLiteral("Milk"));
    const QStringList stored = {inDays(2),
                                inDays(-3) + QStringLiteral("T08:15:00.000"),
                                inDays(1) + QStringLiteral("T23:30:00.000+03:00"),  // the day before, in UTC
                                inDays(4) + QStringLiteral("T01:00:00Z"),
                                QStringLiteral(" ") + inDays(5) + QStringLiteral(" "),
                                inDays(6) + QStringLiteral("\n"),
                                inDays(-1),
                                inDays(1),
                                QStringLiteral("2026-02-30"),
                                QStringLiteral("12/20/2026"),
                                QStringLiteral("  ")};
    // The index in stored becomes the line id, which lets the loop below rebuild the same key for
    // each text.
    for (int i = 0; i < stored.size(); ++i) batch(QStringLiteral("b%1").arg(i), QStringLiteral("m"), stored[i]);
    center->recompute();

    std::map<QString, AlertEntry> scanned;
    for (const AlertEntry& e : center->activeAlerts()) scanned[e.key] = e;
    int expected = 0;
    // The label has to equal the one the scan makes from both names, or the messages would differ.
    const QString label = AlertCenter::itemLabel(QStringLiteral("صنف m"), QStringLiteral("Milk"));
    for (int i = 0; i < stored.size(); ++i) {
        // Built with today at midnight while the scan ran with the clock at 10:00; equal wording
        // shows that the hour plays no part.
        const auto built = center->expiryEntry(QStringLiteral("b%1").arg(i), stored[i], QStringLiteral("m"), label, today);
        if (!built) continue;
        ++expected;
        // Has to stop here on a missing key, because operator[] below would insert a default entry
        // and distort the size check.
        ASSERT_TRUE(scanned.count(built->key)) << stored[i].toStdString();
        const AlertEntry& got = scanned[built->key];
        EXPECT_EQ(got.message, built->message) << stored[i].toStdString();
        EXPECT_EQ(got.type, built->type);
        EXPECT_EQ(got.severity, built->severity);
        EXPECT_EQ(got.itemId, QStringLiteral("m"));
    }
    // Eleven texts less two: the slashed date and the blank one give no entry.
    EXPECT_EQ(expected, 9);  // 2026-02-30 reads as 2 March
    EXPECT_EQ(int(scanned.size()), expected);

    // The same clock again: everything is known, nothing flashes a second time.
    const size_t flashed = alerts->shown.size();
    center->recompute();
    EXPECT_EQ(alerts->shown.size(), flashed);
}

TEST_F(AlertCenterTest, DismissalsLastUntilTheNextRecompute) {
    stockItem(QStringLiteral("a"), 1, 5);
    center->recompute();
    // A low-stock alert has no purchase line, so a dash fills the last part of its key.
    const QString key = QStringLiteral("lowStock:a:-");
    ASSERT_EQ(keys(), QStringList{key});
    QSignalSpy changed(center.get(), &AlertCenter::changed);
    center->dismiss(key);
    center->dismiss(key);
    center->dismiss(QStringLiteral("unknown"));
    // Only the first dismissal signals; repeating it or naming an unknown key changes nothing.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(center->count(), 0);
    EXPECT_FALSE(center->lookupForItem(QStringLiteral("a")).has_value());
    center->incrementalUpdate(QStringLiteral("a"));
    EXPECT_EQ(center->count(), 0);  // a per-item rebuild keeps the dismissal
    center->recompute();
    EXPECT_EQ(center->count(), 1);
}

TEST_F(AlertCenterTest, IncrementalUpdateFollowsOneItem) {
    stockItem(QStringLiteral("a"), 10, 5);
    stockItem(QStringLiteral("b"), 1, 5);
    center->recompute();
    // Drops the flash for b from the first scan, so the counts below belong to incrementalUpdate
    // alone.
    alerts->shown.clear();
    alerts->errors.clear();
    QSignalSpy changed(center.get(), &AlertCenter::changed);

    center->incrementalUpdate(QStringLiteral("a"));  // not low, no batches: nothing to say
    EXPECT_EQ(changed.count(), 0);

    batch("x1", "a", inDays(10));
    batch("x2", "a", inDays(-3));
    db().execute("UPDATE items SET qty = 2 WHERE id = 'a'");
    center->incrementalUpdate(QStringLiteral("a"));
    EXPECT_EQ(changed.count(), 1);
    // b's alert plus three for a: quantity 2 against threshold 5, x1 and x2. All three arrive with
    // a single changed signal.
    EXPECT_EQ(center->count(), 4);
    ASSERT_EQ(alerts->shown.size(), 1u);  // the most severe of the new ones
    EXPECT_EQ(alerts->shown[0].title, QStringLiteral("صلاحية منتهية"));
    // errors runs parallel to shown; the expired alert is flashed as an error.
    EXPECT_TRUE(alerts->errors[0]);

    // Switching both reminders off removes all three of a's alerts and leaves b's untouched.
    db().execute("UPDATE items SET qtyReminderEnabled = 0, expiryReminderEnabled = 0 WHERE id = 'a'");
    center->incrementalUpdate(QStringLiteral("a"));
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(keys(), QStringList{QStringLiteral("lowStock:b:-")});

    // With its row gone, updating the item clears its alert. Removals signal changed but flash
    // nothing.
    db().execute("DELETE FROM items WHERE id = 'b'");
    center->incrementalUpdate(QStringLiteral("b"));
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(center->count(), 0);
    EXPECT_EQ(alerts->shown.size(), 1u);
}

TEST_F(AlertCenterTest, ASaleTellsTheCentreWhichItemsMoved) {
    readyToSell();
    stockItem(QStringLiteral("i1"), 6, 5);
    // Without this hook nothing would tell the centre about the sale, as the test never calls
    // recompute. Selling 2 of 6 leaves 4, below the threshold of 5.
    service->databaseListener().onItemStockChanged = [this](const QString& id) { center->incrementalUpdate(id); };
    ASSERT_TRUE(create(cashSale({line("i1", "i1-u", 2, 10)}, 20)));
    ASSERT_TRUE(center->lookupForItem(QStringLiteral("i1")).has_value());
    EXPECT_EQ(center->lookupForItem(QStringLiteral("i1"))->type, AlertType::lowStock);
}

TEST_F(AlertCenterTest, AFailedScanKeepsWhatWasFound) {
    stockItem(QStringLiteral("a"), 1, 5);
    center->recompute();
    // With the table renamed, the query for purchase lines fails inside recompute.
    db().execute("ALTER TABLE purchases_items RENAME TO purchases_items_gone");
    ConsoleCapture console;
    center->recompute();
    EXPECT_TRUE(console.contains(QStringLiteral("[AlertCenter] recompute failed: ")));
    // A failed scan is logged and leaves the earlier list in place rather than an empty or partial
    // one.
    EXPECT_EQ(center->count(), 1);
    db().execute("ALTER TABLE purchases_items_gone RENAME TO purchases_items");
}

TEST_F(AlertCenterTest, StartScansOnceAtOnceAndThenHourly) {
    stockItem(QStringLiteral("a"), 1, 5);
    center->start();
    EXPECT_TRUE(center->isRunning());
    center->start();
    EXPECT_EQ(center->count(), 0);  // the first scan waits for the loop
    // The two-second limit is far below an hour, so only the initial scan can satisfy this wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return center->count() == 1; }, 2000));
    EXPECT_EQ(alerts->shown.size(), 1u);
    center->stop();
    EXPECT_FALSE(center->isRunning());
}

}  // namespace
}  // namespace korvi::test
