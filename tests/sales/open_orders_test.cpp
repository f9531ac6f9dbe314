// Table orders held open until paid, and the dining tables they sit on.
#include "tests/sales/after_sale_fixture.h"

#include "korvi_shared/sales/restaurant_table_helper.h"

namespace korvi::test {
namespace {

// Each test gets a database from the base fixture, where i2 starts with 500 in stock. An order's
// lines and fees are stored in the same child tables that sales use, so the helpers build an
// unpaid sale and count its child rows.
class OpenOrders : public AfterSaleFixture {
protected:
    // The id is overwritten even when none is given, so an order without one has no id at all. The
    // 10 handed to cashSale ignores the lines; a test that pays must set total and cash itself,
    // such as 2 x 10 = 20.
    Sell order(const char* table, std::vector<SellItem> lines, std::optional<QString> id = std::nullopt) {
        Sell o = cashSale(std::move(lines), 10);
        o.id = id;
        if (table) o.tableId = QString::fromLatin1(table);
        return o;
    }
    // Adds line rows and fee rows, so 0 proves that neither kind was left behind. The order's own
    // row in sales is not counted.
    qint64 rowsOf(const QString& orderId) {
        const Json id = Json::array({orderId.toStdString()});
        return db().queryValue("SELECT COUNT(*) FROM sales_items WHERE invoiceId = ?", id).get<qint64>() +
               db().queryValue("SELECT COUNT(*) FROM sell_fees WHERE saleId = ?", id).get<qint64>();
    }
};

TEST_F(OpenOrders, EachSaveReplacesTheWholeOrder) {
    // With neither a table nor an id the save is refused by an empty result, and no row is
    // written.
    EXPECT_FALSE(sales->upsertOpenSale(order(nullptr, {line("i2", "i2-u", 1, 10)})));
    EXPECT_EQ(count("sales"), 0);

    // The first save leaves three child rows, two lines and a fee, so the next save has something
    // of each kind to remove.
    Sell first = order("t1", {line("i2", "i2-u", 1, 10), line("i1", "i1-u", 2, 2)}, QStringLiteral("o1"));
    first.fees = {fee("Service", 1, 0, false, "421")};
    ASSERT_TRUE(sales->upsertOpenSale(first));
    const auto second = sales->upsertOpenSale(order("t1", {line("i2", "i2-u", 3, 10)}, QStringLiteral("o1")));
    ASSERT_TRUE(second);
    ASSERT_EQ(second->items.size(), 1u);
    EXPECT_DOUBLE_EQ(second->items[0].qty, 3);
    EXPECT_TRUE(second->fees.empty());
    EXPECT_EQ(second->status, QStringLiteral("open"));
    // An unpaid order is told apart by this sync status and by its empty invoice number; a number
    // is first given out at payment.
    EXPECT_EQ(second->syncStatus, -2);
    EXPECT_TRUE(second->invoiceNo.isEmpty());
    // One new line and no fee. Had the second save added to the first, this would be 2 + 1 + 1 =
    // 4.
    EXPECT_EQ(rowsOf("o1"), 1);
    // Never a stored sale: not listed, not counted, no stock, no books, no queue.
    EXPECT_TRUE(sales->findSales().empty());
    EXPECT_EQ(sales->countSales(), 0);
    EXPECT_DOUBLE_EQ(itemQty("i2"), 500);
    EXPECT_EQ(count("journal_entries"), 0);
    EXPECT_TRUE(queued().filter("sales/").isEmpty());

    EXPECT_EQ(sales->deleteOpenSale("o1"), 1);
    EXPECT_EQ(rowsOf("o1"), 0);
    EXPECT_EQ(count("sales"), 0);
    // Deleting answers how many orders went, so a repeated delete is 0 and not an error.
    EXPECT_EQ(sales->deleteOpenSale("o1"), 0);
}

TEST_F(OpenOrders, TheLatestOrderOfATableIsFound) {
    ASSERT_TRUE(sales->upsertOpenSale(order("t1", {line("i2", "i2-u", 1, 10)}, QStringLiteral("a"))));
    ASSERT_TRUE(sales->upsertOpenSale(order("t2", {line("i2", "i2-u", 1, 10)}, QStringLiteral("b"))));
    // The id decides what a save replaces, not the table: "c" joins "a" on t1, and the lookup must
    // choose the later one.
    ASSERT_TRUE(sales->upsertOpenSale(order("t1", {line("i2", "i2-u", 2, 10)}, QStringLiteral("c"))));
    EXPECT_EQ(sales->findOpenSaleForTable("t1")->id, QStringLiteral("c"));
    EXPECT_FALSE(sales->findOpenSaleForTable("t9"));
    const auto all = sales->findOpenSales();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].id, QStringLiteral("c"));
    EXPECT_EQ(all[0].items.size(), 1u);
}

TEST_F(OpenOrders, AStoredSaleIsNeverTurnedBackOrErased) {
    const Sell sale = sold({line("i2", "i2-u", 2, 10)});
    // The order borrows the id of a closed sale. A save that matched on id alone would reopen that
    // sale with quantity 9.
    Sell hijack = order("t1", {line("i2", "i2-u", 9, 10)}, sale.id);
    EXPECT_FALSE(sales->upsertOpenSale(hijack));
    // Deletion has the same guard: the id exists, but it is no open order, so nothing goes.
    EXPECT_EQ(sales->deleteOpenSale(*sale.id), 0);
    const auto kept = sales->findSale(*sale.id);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->status, QStringLiteral("closed"));
    EXPECT_EQ(kept->invoiceNo, sale.invoiceNo);
    ASSERT_EQ(kept->items.size(), 1u);
    EXPECT_DOUBLE_EQ(kept->items[0].qty, 2);
}

TEST_F(OpenOrders, PayingCreatesTheSaleAndDeletesTheOrderTogether) {
    ASSERT_TRUE(sales->upsertOpenSale(order("t1", {line("i2", "i2-u", 2, 10)}, QStringLiteral("o1"))));
    Sell bill = order("t1", {line("i2", "i2-u", 2, 10)}, QStringLiteral("o1"));
    bill.total = bill.cash = 20;
    const auto paid = awaitBlocking(sales->payOpenSale(bill, "o1"));
    ASSERT_TRUE(paid);
    // The sale gets an id of its own although the bill carried the order's, so looking up "o1"
    // afterwards must find nothing.
    EXPECT_NE(paid->id, QStringLiteral("o1"));
    // Saving the order used up no invoice number, so the first payment gets the first one.
    EXPECT_EQ(paid->invoiceNo, QStringLiteral("000000001"));
    EXPECT_FALSE(sales->findSale("o1"));
    EXPECT_EQ(rowsOf("o1"), 0);

    // A bill the register refuses (not enough stock) leaves the order where it was.
    ASSERT_TRUE(sales->upsertOpenSale(order("t2", {line("i2", "i2-u", 900, 10)}, QStringLiteral("o2"))));
    // The order for 900 could be saved with only 498 left, because stock is checked at payment.
    // This bill has no id; the second argument of payOpenSale names the order.
    Sell tooMuch = order("t2", {line("i2", "i2-u", 900, 10)});
    tooMuch.total = tooMuch.cash = 9000;
    // A refusal by the register is an empty result; a failure while writing is thrown instead, as
    // a later test shows.
    EXPECT_FALSE(awaitBlocking(sales->payOpenSale(tooMuch, "o2")));
    EXPECT_TRUE(sales->findSale("o2"));
    EXPECT_EQ(rowsOf("o2"), 1);
    // The next sale does not take the refused bill's order with it.
    ASSERT_TRUE(create(cashSale({line("i2", "i2-u", 1, 10)}, 10)));
    EXPECT_TRUE(sales->findSale("o2"));
}

// Two bills for the same order on their way at once: the first pays it, the second is refused
// and nothing of it is stored.
TEST_F(OpenOrders, AnOrderIsPaidOnceWhenTwoBillsArriveTogether) {
    ASSERT_TRUE(sales->upsertOpenSale(order("t1", {line("i2", "i2-u", 2, 10)}, QStringLiteral("o1"))));
    Sell bill = order("t1", {line("i2", "i2-u", 2, 10)});
    bill.total = bill.cash = 20;
    // Both payments are started before either is awaited, so the order still exists when the
    // second one begins.
    auto first = sales->payOpenSale(bill, "o1");
    auto second = sales->payOpenSale(bill, "o1");
    ASSERT_TRUE(awaitBlocking(std::move(first)));
    EXPECT_FALSE(awaitBlocking(std::move(second)));
    EXPECT_EQ(sales->countSales(), 1);
    // 500 - 2 = 498; had both bills gone through, 496 would be left.
    EXPECT_DOUBLE_EQ(itemQty("i2"), 498);
    EXPECT_FALSE(sales->findSale("o1"));
}

// Another writer holds the document counters while the bill is paid: the sale waits its turn,
// and the order still goes in the sale's own transaction.
TEST_F(OpenOrders, PayingWhileTheCountersAreBusyStillTakesTheOrderWithTheSale) {
    ASSERT_TRUE(sales->upsertOpenSale(order("t1", {line("i2", "i2-u", 2, 10)}, QStringLiteral("o1"))));
    Sell bill = order("t1", {line("i2", "i2-u", 2, 10)});
    bill.total = bill.cash = 20;

    // The guard sits in an optional so that the test can release the lock at a chosen moment with
    // reset().
    std::optional<FifoLock::Guard> busy;
    // The coroutine reaches busy through the lambda object, so the lambda is kept in a named
    // variable that outlives each wait.
    auto hold = [&]() -> QCoro::Task<> { busy.emplace(co_await service->holdCounters()); };
    awaitBlocking(hold());
    ASSERT_TRUE(busy);
    auto paying = sales->payOpenSale(bill, "o1");
    // The payment has begun but is stuck behind the lock. Until it gets its turn there is no sale,
    // and the order keeps its line.
    EXPECT_FALSE(paying.isReady());
    EXPECT_EQ(sales->countSales(), 0);
    EXPECT_EQ(rowsOf("o1"), 1);

    // The release must come before the wait, or the payment would wait for a lock that this same
    // thread still holds.
    busy.reset();
    const auto paid = awaitBlocking(std::move(paying));
    ASSERT_TRUE(paid);
    EXPECT_EQ(paid->invoiceNo, QStringLiteral("000000001"));
    EXPECT_EQ(sales->countSales(), 1);
    EXPECT_FALSE(sales->findSale("o1"));
    EXPECT_EQ(rowsOf("o1"), 0);
    EXPECT_DOUBLE_EQ(itemQty("i2"), 498);

    // A later sale paid while the counters are busy takes no order with it.
    ASSERT_TRUE(sales->upsertOpenSale(order("t2", {line("i2", "i2-u", 1, 10)}, QStringLiteral("o2"))));
    // reset() left the optional empty, so the same lambda can take the lock again.
    awaitBlocking(hold());
    // This sale names no order. If the order id of the previous payment were remembered across the
    // wait, o2 would vanish here.
    auto plain = sales->createSale(cashSale({line("i2", "i2-u", 1, 10)}, 10));
    busy.reset();
    ASSERT_TRUE(awaitBlocking(std::move(plain)));
    EXPECT_TRUE(sales->findSale("o2"));
    EXPECT_EQ(rowsOf("o2"), 1);
}

// A failure after the order was taken out, inside the sale's transaction, leaves both as they were.
TEST_F(OpenOrders, AFailedPaymentLeavesTheOrderAndNoSale) {
    ASSERT_TRUE(sales->upsertOpenSale(order("t1", {line("i2", "i2-u", 2, 10)}, QStringLiteral("o1"))));
    Sell bill = order("t1", {line("i2", "i2-u", 2, 10)});
    bill.total = bill.cash = 20;
    // In the file, not this connection's own: the sales writer writes over a connection of its own.
    db().execute("CREATE TRIGGER queue_fails BEFORE INSERT ON sync_queue WHEN NEW.tableName = 'sales' BEGIN SELECT RAISE(ABORT, 'disk gone'); END");
    // The trigger aborts the sale's insert into the sync queue, and the error reaches the caller
    // as an exception.
    EXPECT_THROW(awaitBlocking(sales->payOpenSale(bill, "o1")), std::exception);
    EXPECT_EQ(sales->countSales(), 0);
    EXPECT_TRUE(sales->findSale("o1"));
    EXPECT_EQ(rowsOf("o1"), 1);
    // The stock change is rolled back with the sale and the order's removal, so the full 500 is
    // back.
    EXPECT_DOUBLE_EQ(itemQty("i2"), 500);

    db().execute("DROP TRIGGER queue_fails");
    const auto paid = awaitBlocking(sales->payOpenSale(bill, "o1"));
    ASSERT_TRUE(paid);
    // The failed attempt used up no number: the same bill, sent again, still gets the first.
    EXPECT_EQ(paid->invoiceNo, QStringLiteral("000000001"));
    EXPECT_EQ(rowsOf("o1"), 0);
}

// Builds on OpenOrders because one test needs an order sitting on a table.
class RestaurantTables : public OpenOrders {
protected:
    // The default index puts a table behind those given a small one.
    RestaurantTable table(const char* name, qint64 index = 9999) {
        RestaurantTable t;
        t.name = QString::fromLatin1(name);
        t.reorderIndex = index;
        return t;
    }
    std::vector<QString> listed() {
        std::vector<QString> names;
        for (const RestaurantTable& t : service->restaurantTableHelper->findTables()) names.push_back(t.name);
        return names;
    }
};

TEST_F(RestaurantTables, NamesListsAndSoftRemoval) {
    auto& tables = *service->restaurantTableHelper;
    const auto a = tables.createTable(table("A", 2));
    ASSERT_TRUE(tables.createTable(table("C", 1)));
    ASSERT_TRUE(tables.createTable(table("B", 2)));
    ASSERT_TRUE(tables.createTable(table("Z")));
    ASSERT_TRUE(a);
    EXPECT_FALSE(tables.createTable(table("A")));
    EXPECT_EQ(lastAlert(), QStringLiteral("Table name already exists"));
    // Sorted by index: C at 1, A and B both at 2, Z at the default 9999. The second "A" added
    // nothing.
    EXPECT_EQ(listed(), (std::vector<QString>{"C", "A", "B", "Z"}));

    // Drops the entries made by the creations, so that the check below sees what the removal
    // queued and nothing else.
    clearQueue();
    EXPECT_EQ(tables.deleteTable(*a), 1);
    EXPECT_EQ(listed(), (std::vector<QString>{"C", "B", "Z"}));
    // Removal only clears the active flag. The row can still be found by id, and the cloud is told
    // with an UPDATE, not a DELETE.
    const auto gone = tables.findTable(*a->id);
    ASSERT_TRUE(gone);
    EXPECT_FALSE(gone->active);
    EXPECT_EQ(gone->syncStatus, 0);
    EXPECT_EQ(queued(), QStringList{"restaurant_tables/" + *a->id + "/UPDATE"});
    EXPECT_TRUE(tables.createTable(table("A")));  // the name of a removed table is free again
    EXPECT_EQ(tables.deleteTable(table("no id")), 0);
}

TEST_F(RestaurantTables, ATableWithAnOpenOrderStays) {
    auto& tables = *service->restaurantTableHelper;
    const auto t = tables.createTable(table("Patio"));
    ASSERT_TRUE(t);
    // The order is tied to the table's id, not its name. The temporary Latin-1 bytes live until
    // the end of the statement, and order() copies them before that.
    ASSERT_TRUE(sales->upsertOpenSale(order(t->id->toLatin1().constData(), {line("i2", "i2-u", 1, 10)}, QStringLiteral("o1"))));
    // A refusal answers 0, the same as for a table without an id; here the alert gives the reason.
    EXPECT_EQ(tables.deleteTable(*t), 0);
    EXPECT_TRUE(lastAlert().contains(QStringLiteral("open order"))) << lastAlert().toStdString();
    EXPECT_TRUE(tables.findTable(*t->id)->active);
    sales->deleteOpenSale("o1");
    EXPECT_EQ(tables.deleteTable(*t), 1);
}

TEST_F(RestaurantTables, CloudPushesKeepTheLocalOrder) {
    auto& tables = *service->restaurantTableHelper;
    const auto t = tables.createTable(table("Bar", 3));
    ASSERT_TRUE(t);
    Json push = {{"_id", t->id->toStdString()}, {"name", "Bar 2"}, {"active", true}, {"reorderIndex", 50},
                 {"lastModified", "2026-12-01T10:00:00.000"}};
    tables.applyServerUpsert(push);
    const auto updated = tables.findTable(*t->id);
    EXPECT_EQ(updated->name, QStringLiteral("Bar 2"));
    // The name follows the push, but the position set on this device stays 3 and does not become
    // 50.
    EXPECT_EQ(updated->reorderIndex, 3);
    // The same push under an unknown id creates a row. There is no local position to keep, so 50
    // is taken.
    push["_id"] = "cloud-1";
    tables.applyServerUpsert(push);
    EXPECT_EQ(tables.findTable("cloud-1")->reorderIndex, 50);
    EXPECT_EQ(tables.findTable("cloud-1")->syncStatus, 1);
    clearQueue();
    tables.applyServerDelete("cloud-1");
    // Unlike deleteTable, a delete from the cloud removes the row itself.
    EXPECT_FALSE(tables.findTable("cloud-1"));
    EXPECT_EQ(queued(), QStringList{"restaurant_tables/cloud-1/DELETE"});
}

}  // namespace
}  // namespace korvi::test
