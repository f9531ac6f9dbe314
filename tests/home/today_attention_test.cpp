// Today's figures and the attention panel: what counts, on which day, and when they refresh.
#include "korvi_pos/screens/home/attention_panel_state.h"
#include "korvi_pos/screens/home/today_strip_state.h"
#include "korvi_shared/alerts/alert_center.h"
#include "tests/home/home_fixture.h"

#include <QTest>
#include <gtest/gtest.h>

namespace korvi::test {
namespace {

class TodayStripTest : public HomeFixture {
protected:
    QString at(int hour, int minute = 0) { return today.addMicros((hour * 60LL + minute) * 60'000'000).toIsoQ(); }
    DateTime today = DateTime::now().startOfDay();
};

// Returns and credit notes are stored with negative totals, a debit note with a positive one: the
// sales total is net of them all, the invoice count counts only the sales.
TEST_F(TodayStripTest, SalesOfTodayAreNetOfReturnsAndNotesAndCountOnlyInvoices) {
    storeSale("a", at(9), 100);
    storeSale("b", at(13, 30), 50.5, "E-Payment");
    storeSale("ret", at(10), -30, "Return");
    storeSale("cn", at(10), -20, "CreditNote");
    storeSale("dn", at(10), 10, "DebitNote");
    storeSale("parked", at(11), 70, "Cash", "open");
    storeSale("yesterday", today.addMicros(-60'000'000).toIsoQ(), 999);
    storePurchase("p1", at(8), 40);
    storePurchase("pr", at(12), 15, "Return");  // a purchase return adds to the purchases
    storeEntry("j1", "cash_in", at(9));
    storeEntry("j2", "expense", today.addDays(-1).toIsoQ());

    const TodayFigures f = TodayStripState::read(service->database(), today.addMicros(12LL * 3600 * 1'000'000));
    EXPECT_DOUBLE_EQ(f.salesTotal, 110.5);
    EXPECT_EQ(f.invoiceCount, 2);
    EXPECT_DOUBLE_EQ(f.purchasesTotal, 55);
    EXPECT_EQ(f.journalEntryCount, 1);

    // The same figures as loading the sales one by one.
    const auto [start, end] = TodayStripState::dayBounds(today);
    double loaded = 0;
    int n = 0;
    for (const Sell& s : service->salesHelper->findSales(Json::object())) {
        if (s.createdAt < start || s.createdAt > end) continue;
        loaded += s.total;
        if (s.type != "Return" && s.type != "CreditNote" && s.type != "DebitNote") ++n;
    }
    EXPECT_DOUBLE_EQ(loaded, f.salesTotal);
    EXPECT_EQ(n, f.invoiceCount);
}

TEST_F(TodayStripTest, ASaleStoredInUtcCountsOnItsLocalDay) {
    // Local midnight and the moments just around it, written as UTC instants.
    storeSale("inside", QString::fromStdString(today.addMicros(60'000'000).toUtc().toIso()), 7);
    storeSale("before", QString::fromStdString(today.addMicros(-60'000'000).toUtc().toIso()), 1000);
    storeSale("space", at(8).replace('T', ' '), 3);
    storeSale("midnight", today.toIsoQ().left(19), 2);  // no fraction: the same instant as the bound
    const TodayFigures f = TodayStripState::read(service->database(), today.addMicros(3600LL * 1'000'000));
    EXPECT_DOUBLE_EQ(f.salesTotal, 12);
    EXPECT_EQ(f.invoiceCount, 3);
}

TEST_F(TodayStripTest, ABurstOfChangesGivesOneRefreshAfterTheLastAndTheRegistrationsGoWithTheStrip) {
    auto strip = std::make_unique<TodayStripState>(*service);
    // Read on a worker: a dash until the figures arrive.
    EXPECT_EQ(strip->salesTotalText(), "\u2014");
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip->figures().has_value(); }, 5000));
    EXPECT_EQ(strip->salesTotalText(), "0.00");
    storeSale("a", DateTime::now().toIsoQ(), 1234.5);
    int refreshes = 0;
    QObject::connect(strip.get(), &TodayStripState::changed, [&] { ++refreshes; });
    for (const char* table : {"sales", "journal_entries", "items", "purchases"}) {
        service->databaseListener().notifyUIUpdate(table);
        QTest::qWait(100);
    }
    EXPECT_EQ(refreshes, 0);
    EXPECT_TRUE(strip->refreshPending());
    ASSERT_TRUE(QTest::qWaitFor([&] { return refreshes > 0; }, 2000));
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(strip->salesTotalText(), "1,234.50");
    EXPECT_EQ(strip->invoiceCountText(), "1");

    strip.reset();
    service->databaseListener().notifyUIUpdate("sales");  // nothing is left to call
    QTest::qWait(600);
}

class AttentionPanelTest : public HomeFixture {};

TEST_F(AttentionPanelTest, BadgeCountsRowsNotAlertsAndNothingIsAllClear) {
    AlertCenter center(*service);
    center.setLowStockReader([] {
        std::vector<LowStockItem> items;
        for (int i = 0; i < 3; ++i) {
            LowStockItem item;
            item.id = QStringLiteral("i%1").arg(i);
            item.name = item.id;
            item.qty = 1;
            item.lowStockThreshold = 5;
            items.push_back(item);
        }
        return items;
    });
    AttentionPanelState empty(*service, nullptr);
    QTest::qWait(100);
    EXPECT_TRUE(empty.allClear());
    EXPECT_EQ(empty.badge(), 0);

    storeSale("o1", DateTime::now().toIsoQ(), 10, "Cash", "open");
    storeSale("o2", DateTime::now().toIsoQ(), 20, "Cash", "open");
    AttentionPanelState panel(*service, &center);
    center.recompute();
    EXPECT_EQ(panel.counts().lowStock, 3);
    EXPECT_EQ(panel.counts().parked, 0);  // counted on a worker: the answer comes after the frame
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.counts().parked == 2; }, 5000));
    EXPECT_EQ(panel.badge(), 2);
    const QVariantList rows = panel.rows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].toMap().value("kind"), "lowStock");
    EXPECT_EQ(rows[0].toMap().value("tone"), "warning");
    EXPECT_EQ(rows[1].toMap().value("kind"), "parked");
    EXPECT_EQ(rows[1].toMap().value("count").toInt(), 2);

    // The parked count follows the sales table, 500 ms after the last notice.
    storeSale("o3", DateTime::now().toIsoQ(), 5, "Cash", "open");
    service->databaseListener().notifyUIUpdate("sales");
    EXPECT_EQ(panel.counts().parked, 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.counts().parked == 3; }, 2000));
}

TEST_F(AttentionPanelTest, ParkingAndDroppingAnOrderReachTheHeldCount) {
    AttentionPanelState panel(*service, nullptr);
    Sell order = cashSale({line("i1", "i1-u", 1, 10)}, 10);
    order.tableId = QStringLiteral("t1");
    order.tableName = QStringLiteral("T1");
    const auto parked = sales->upsertOpenSale(order);
    ASSERT_TRUE(parked.has_value());
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.counts().parked == 1; }, 2000));
    EXPECT_EQ(sales->deleteOpenSale(*parked->id), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.counts().parked == 0; }, 2000));
    EXPECT_TRUE(panel.allClear());
}

TEST(AttentionRowsTest, RowsComeInPanelOrderWithTheirTones) {
    const QVariantList rows = AttentionPanelState::rowsFor({1, 2, 3, 4});
    QStringList kinds, tones;
    for (const QVariant& r : rows) {
        kinds << r.toMap().value("kind").toString();
        tones << r.toMap().value("tone").toString();
    }
    EXPECT_EQ(kinds, (QStringList{"expired", "lowStock", "expiring", "parked"}));
    EXPECT_EQ(tones, (QStringList{"critical", "warning", "warning", "info"}));
}

}  // namespace
}  // namespace korvi::test
