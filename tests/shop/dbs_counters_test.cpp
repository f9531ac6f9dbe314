/*
 * Checks the document numbers kept in the device row, and the lock that lets coroutines through
 * one at a time. The database cases write a counter column by SQL, reserve or advance through the
 * service, and read the column back, so the stored row is judged apart from the cached device. The
 * concurrent cases start several coroutines on one thread and turn event loops until they are
 * done. The lock and the number table are tested without a database.
 */
#include "tests/shop/dbs_fixture.h"

#include <QCoro/QCoroTimer>
#include <QTimer>

#include <algorithm>

namespace korvi::test {
namespace {

class DbServiceCounters : public DbServiceFixture {
protected:
    // The column name is spliced into the text because SQL cannot bind an identifier, so callers
    // pass fixed names. It reads the row itself and not service->device.
    QString storedCounter(const char* column) {
        return qstr(db().queryValue(std::string("SELECT ") + column + " FROM device LIMIT 1"));
    }
    // Changes the row behind the service's back: the cached device keeps its old value until
    // initDevice() runs.
    void storeCounter(const char* column, const QString& value) {
        db().execute(std::string("UPDATE device SET ") + column + " = ?", Json::array({value.toStdString()}));
    }
};

TEST_F(DbServiceCounters, SaleNumberFollowsTheStoredCounter) {
    struct Case {
        const char* stored;
        const char* expected;
    };
    // After 999999999 the count starts again at 1. Text that is not wholly a number also gives 1:
    // "12x" is not read as 12, which would have given 000000013.
    const Case cases[] = {
        {"000000000", "000000001"}, {"000000001", "000000002"}, {"000000041", "000000042"},
        {"999999998", "999999999"}, {"999999999", "000000001"}, {"abc", "000000001"},
        {"", "000000001"},          {"12x", "000000001"},
    };
    seedDevice();
    for (const auto& c : cases) {
        // The cached device still holds the previous round's number here. In the third round it
        // says 000000002 while the row says 000000041, and the expected 000000042 can come only
        // from the row.
        storeCounter("currentSell", QString::fromUtf8(c.stored));
        const QString number = awaitBlocking(service->reserveNextSellNo());
        EXPECT_EQ(number, QString::fromUtf8(c.expected)) << c.stored;
        EXPECT_EQ(storedCounter("currentSell"), number) << c.stored;
        EXPECT_EQ(service->device->currentSell, number) << "cached device follows";
    }
}

TEST_F(DbServiceCounters, ReservationWithoutDeviceFailsAndStoresNothing) {
    seedDevice(QStringLiteral("000000007"));
    // Drops just the cached device; the row stays, so the last check can show that its counter was
    // not moved.
    service->device.reset();
    try {
        awaitBlocking(service->reserveNextSellNo());
        FAIL() << "reservation without a device";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Device not initialized");
    }
    EXPECT_EQ(storedCounter("currentSell"), "000000007");
}

TEST_F(DbServiceCounters, OtherCountersPeekThenAdvance) {
    struct Case {
        const char* column;
        QString (DatabaseService::*getter)() const;
        QCoro::Task<void> (DatabaseService::*increase)();
    };
    const Case cases[] = {
        {"currentBuy", &DatabaseService::getCurrentBuyNo, &DatabaseService::increaseBuy},
        {"currentBond", &DatabaseService::getCurrentBondNo, &DatabaseService::increaseBond},
        {"currentJournalEntry", &DatabaseService::getCurrentJournalEntryNo, &DatabaseService::increaseJournalEntry},
    };
    seedDevice();
    for (const auto& c : cases) {
        EXPECT_EQ((service.get()->*c.getter)(), "000000001") << c.column;
        EXPECT_EQ((service.get()->*c.getter)(), "000000001") << c.column << ": peeking stores nothing";
        // Advancing stores the number that was just peeked, so the column reads 000000001 and the
        // next peek gives 000000002.
        awaitBlocking((service.get()->*c.increase)());
        EXPECT_EQ(storedCounter(c.column), "000000001") << c.column;
        EXPECT_EQ((service.get()->*c.getter)(), "000000002") << c.column;

        storeCounter(c.column, QStringLiteral("999999999"));
        // The SQL write went past the cached device, so it is reloaded before the getter is asked
        // again.
        service->initDevice();
        EXPECT_EQ((service.get()->*c.getter)(), "000000001") << c.column;
        awaitBlocking((service.get()->*c.increase)());
        EXPECT_EQ(storedCounter(c.column), "000000001") << c.column;

        storeCounter(c.column, QStringLiteral("abc"));
        service->initDevice();
        // Here "abc" is an error, unlike the sale counter, which restarts at 1 for the same text.
        // The failed advance must leave the column as it was.
        EXPECT_THROW((service.get()->*c.getter)(), std::invalid_argument) << c.column;
        EXPECT_THROW(awaitBlocking((service.get()->*c.increase)()), std::invalid_argument) << c.column;
        EXPECT_EQ(storedCounter(c.column), "abc") << c.column;
    }
}

// Each document holds its number across awaits before it is stored; none may share one.
TEST_F(DbServiceCounters, DocumentsInFlightTakeDistinctConsecutiveNumbers) {
    seedDevice();
    QStringList taken;
    int finished = 0;
    // The coroutine reaches its captures through the lambda object, so the lambda is a named local
    // that outlives the tasks; a temporary one would leave them dangling after the first wait.
    auto document = [&](int delayMs, QCoro::Task<QString> (DatabaseService::*reserveNo)()) -> QCoro::Task<> {
        QTimer wait;
        wait.start(delayMs);
        co_await wait;
        const QString number = co_await (service.get()->*reserveNo)();
        QTimer store;
        store.start(5);
        co_await store;  // the document is still being written
        taken << number;
        ++finished;
    };
    std::vector<QCoro::Task<>> docs;
    // A QCoro task starts at once and runs to its first wait, so all ten are under way before the
    // loop turns. The delays of 0 and 1 ms make them ask for numbers at different moments.
    for (int i = 0; i < 6; ++i) docs.push_back(document(i % 2, &DatabaseService::reserveNextSellNo));
    for (int i = 0; i < 4; ++i) docs.push_back(document(i % 2, &DatabaseService::reserveNextJournalEntryNo));
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] { if (finished == 10) loop.quit(); });
    poll.start(1);
    loop.exec();

    EXPECT_EQ(storedCounter("currentSell"), "000000006");
    EXPECT_EQ(storedCounter("currentJournalEntry"), "000000004");
    EXPECT_EQ(taken.size(), 10);
    EXPECT_EQ(QSet<QString>(taken.begin(), taken.end()).size(), 6) << "each kind counts on its own: 1..6 and 1..4";
}

// A synchronous caller waits in a nested event loop; reservations fired from inside that loop
// (and from a loop nested in it) still get numbers of their own, with no dead-lock.
TEST_F(DbServiceCounters, ReservationsFromNestedEventLoopsNeverShareANumber) {
    seedDevice();
    QStringList numbers;
    // Runs once some event loop turns, in the blocking wait below or at the latest in settle. With
    // the timer inside it, the coroutine and the direct call, that makes four reservations.
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] { numbers << awaitBlocking(service->reserveNextSellNo()); });
        numbers << awaitBlocking(service->reserveNextSellNo());
        // Gives the inner timer 2 ms to fire while this callback is still on the stack.
        QEventLoop inner;
        QTimer::singleShot(2, &inner, &QEventLoop::quit);
        inner.exec();
    });
    auto coroutine = [&]() -> QCoro::Task<> { numbers << co_await service->reserveNextSellNo(); };
    auto running = coroutine();
    numbers << awaitBlocking(service->reserveNextSellNo());
    QEventLoop settle;
    QTimer::singleShot(20, &settle, &QEventLoop::quit);
    settle.exec();

    // Which caller gets which number is left open; sorting leaves the check that the four are
    // distinct and without a gap.
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, (QStringList{"000000001", "000000002", "000000003", "000000004"}));
    EXPECT_EQ(storedCounter("currentSell"), "000000004");
}

TEST(DbServiceFifoLock, WaitersRunInArrivalOrderAndAFailureReleases) {
    FifoLock lock;
    QStringList order;
    auto holder = [&]() -> QCoro::Task<> {
        auto guard = co_await lock.acquire();
        order << "holder";
        QTimer hold;
        hold.start(5);
        co_await hold;
    };
    auto failing = [&]() -> QCoro::Task<> {
        auto guard = co_await lock.acquire();
        order << "failing";
        // Unwinding destroys the guard, which passes the lock on to "a". The exception stays in
        // the task, which nobody awaits, so it does not reach the test.
        throw std::runtime_error("inside the lock");
    };
    auto waiter = [&](QString name) -> QCoro::Task<> {
        auto guard = co_await lock.acquire();
        order << name;
    };
    auto h = holder();
    auto f = failing();
    auto a = waiter("a");
    auto b = waiter("b");
    // The tasks started in the order of the calls: the holder sleeps for 5 ms with the lock, and
    // the other three are queued.
    EXPECT_TRUE(lock.isLocked());
    EXPECT_EQ(lock.waiting(), 3u);
    QEventLoop loop;
    QTimer::singleShot(40, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(order, (QStringList{"holder", "failing", "a", "b"}));
    EXPECT_FALSE(lock.isLocked());
}

TEST(DbServiceDocumentNo, NextNumberTable) {
    struct Case {
        const char* stored;
        std::optional<QString> next;
    };
    // An integer whose successor falls outside 1 to 999999999 restarts at 1, as 1000000000 and -5
    // do. Text that is no plain integer, a leading space included, gives nullopt, and the caller
    // decides what that means.
    const Case cases[] = {
        {"0", "000000001"},       {"000000009", "000000010"}, {"999999999", "000000001"},
        {"1000000000", "000000001"}, {"-5", "000000001"},      {"abc", std::nullopt},
        {"", std::nullopt},       {" 1", std::nullopt},       {"1.5", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(nextDocumentNo(QString::fromUtf8(c.stored)), c.next) << c.stored;
}

}  // namespace
}  // namespace korvi::test
