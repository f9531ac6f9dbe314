// A process selling, taking goods back and buying at random is killed at arbitrary moments; each
// time the program starts again on what it left, the books, the stock and the queue hold exactly.
#include "tests/sales/books_checks.h"
#include "tests/sales/random_shop.h"
#include "tests/sales/sale_road_fixture.h"

#include <QProcess>

#include <csignal>
#include <random>
#include <thread>

namespace korvi::test {
namespace {

class SaleRoadKill : public SaleRoadFixture {};

// Nothing is reset between the rounds: each restart opens what all the kills so far have left, so
// damage from an early round stays visible in the later ones.
TEST_F(SaleRoadKill, KilledWhileSellingLeavesNothingHalfDone) {
    readyToSell();
    const RandomShop shop;
    shop.seed(*service);

    // Measured after seeding and before any child runs, because account 124 is only expected to
    // hold the growth in stock value since this point.
    const double openingValue = books::stockValueAtCost(db());
    std::mt19937 rng(17);
    for (int round = 0; round < 20; ++round) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QStringLiteral(KORVI_SALE_ROAD_CHILD), {QString::number(1000 + round)});
        ASSERT_TRUE(child.waitForStarted(10000)) << round;
        while (!child.canReadLine() && child.state() == QProcess::Running) child.waitForReadyRead(100);
        // The kill must land in selling, not in start-up. A child that exits early also ends the
        // wait, and the round then fails here instead of hanging.
        ASSERT_EQ(child.readLine().trimmed().toStdString(), "selling") << round;
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 150000)(rng)));
        ::kill(pid_t(child.processId()), SIGKILL);
        // Waits until the process is really gone, so its file locks are released before the
        // restart opens the database.
        ASSERT_TRUE(child.waitForFinished(10000)) << round;

        // The next start on the same folder.
        DatabaseService restarted(*shared);
        // Opening also queues rows that were committed without a queue row, so the queue checks
        // below judge the state after start-up.
        restarted.open();
        SqliteDatabase& reopened = restarted.database();
        EXPECT_EQ(books::leafTrialBalance(reopened), 0) << round;
        EXPECT_EQ(books::balancesOffTheirLines(reopened).join("; ").toStdString(), "") << round;
        const auto [vat, salesVat] = books::outputVatAndSalesVat(reopened);
        EXPECT_EQ(vat, salesVat) << round;
        EXPECT_EQ(books::stockOffMovements(reopened).join("; ").toStdString(), "") << round;
        std::vector<const char*> tables = books::kSaleRoadTables;
        tables.push_back("purchases");
        EXPECT_EQ(books::unqueuedRows(reopened, tables).join("; ").toStdString(), "") << round;
        EXPECT_EQ(books::unqueuedNestedRows(reopened).join("; ").toStdString(), "") << round;
        EXPECT_EQ(books::salesOverRefunded(reopened).join("; ").toStdString(), "") << round;
        EXPECT_EQ(books::journalNumberFaults(reopened).join("; ").toStdString(), "") << round;
        // Each movement may round by up to half a cent, so the tolerance grows with their number:
        // 200 movements allow a difference of 1.00.
        const double movements = reopened.queryValue("SELECT COUNT(*) FROM stock_movements").get<qint64>();
        EXPECT_NEAR(reopened.queryValue("SELECT balance FROM accounts WHERE accountNo = '124'").get<double>(),
                    books::stockValueAtCost(reopened) - openingValue, 0.005 * movements)
            << round;
        EXPECT_EQ(reopened.queryValue("SELECT COUNT(*) FROM sales WHERE id NOT IN (SELECT sourceId FROM journal_entries)").get<qint64>(), 0)
            << round;
        EXPECT_EQ(reopened.queryValue("SELECT COUNT(*) FROM items WHERE qty < 0").get<qint64>(), 0) << round;
    }
    // The checks above would pass on a shop that did nothing; these counts prove that sales,
    // purchases and returns really took place.
    EXPECT_GE(count("sales"), 20);
    EXPECT_GT(count("purchases"), 0);
    EXPECT_GT(db().queryValue("SELECT COUNT(*) FROM sales WHERE type = 'Return'").get<qint64>(), 0);
}

}  // namespace
}  // namespace korvi::test
