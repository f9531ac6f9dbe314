/*
 * Runs production of items with manual bills and checks stock, the product's average cost, the
 * journal entry and the stock movements together. Tests set up items and bills, call
 * postProduceN() and read the results back from the database. Refused or failed runs must leave
 * all of these as they were.
 */
#include "korvi_shared/catalog/item_helper.h"
#include "tests/production/production_fixture.h"

namespace korvi::test {
namespace {

class ProductionRun : public ProductionFixture {
protected:
    // Reads the item afresh on each call; the id must exist, since the result is dereferenced
    // unchecked.
    Item item(const QString& id) { return *service->itemHelper->findItemById(id); }
    User producer() { return *service->user; }

    // Gives the refusal's code, or an empty string if the run went through. Other exceptions pass
    // on to the test.
    QString refusal(const QString& id, double qty) {
        try {
            production().postProduceN(item(id), producer(), qty);
        } catch (const ProductionException& e) {
            return e.code;
        }
        return {};
    }

    // Lists the entry's type, then its lines in the order they were written, as "Dr 124 35". The
    // list is empty if no run has posted; it is meant for tests with a single run.
    QStringList runEntry() {
        QStringList out;
        const Json id = db().queryValue("SELECT id FROM journal_entries WHERE sourceType = 'ProductionRun'");
        if (!id.is_string()) return out;
        out << qstr(db().queryValue("SELECT type FROM journal_entries WHERE id = ?", Json::array({id})));
        for (const Json& r : db().query("SELECT * FROM journal_entry_lines WHERE journalEntryId = ? ORDER BY rowid", Json::array({id}))) {
            const JournalEntryLine l = JournalEntryLine::fromMap(r);
            out << QStringLiteral("%1 %2 %3").arg(l.debit > 0 ? "Dr" : "Cr", l.accountNo, QString::number(l.debit > 0 ? l.debit : l.credit));
        }
        return out;
    }
};

// Five jams take 10 fruit at 3.5, which is 35. With 10 jams already held at 4, the new average is
// (40 + 35) / 15 = 5.
TEST_F(ProductionRun, AveragesThePriceAndMovesValueWithinInventory) {
    addItem("jam", "Jam", 10, {{"jam-u", 1, "", 4}});
    addItem("fruit", "Fruit", 100, {{"fruit-u", 1, "", 3.5}});
    ASSERT_TRUE(storeBill("jam", {{"fruit", 2}}, "manual"));
    clearQueue();
    production().postProduceN(item("jam"), producer(), 5);
    EXPECT_DOUBLE_EQ(itemQty("jam"), 15);
    EXPECT_DOUBLE_EQ(itemQty("fruit"), 90);
    EXPECT_NEAR(db().queryValue("SELECT purchasePrice FROM item_units WHERE id = 'jam-u'").get<double>(), 5, 1e-9);
    // Both sides fall on 124: value passes from material to product, and the account's total stays
    // the same.
    EXPECT_EQ(runEntry(), (QStringList{"production_reclass", "Dr 124 35", "Cr 124 35"}));
    // Sorting by type puts IN, the product, ahead of OUT. Both movements must carry the same run
    // id.
    const auto moves = db().query("SELECT * FROM stock_movements ORDER BY type");
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(qstr(moves[0]["type"]), "IN");
    EXPECT_EQ(qstr(moves[0]["productionRunId"]), qstr(moves[1]["productionRunId"]));
    for (const Json& m : moves) EXPECT_TRUE(queued().contains("stock_movements/" + qstr(m["id"]) + "/CREATE"));
}

TEST_F(ProductionRun, RefusalsWriteNothing) {
    addItem("jam", "Jam", 0, {{"jam-u", 1, "", 4}});
    addItem("fruit", "Fruit", 7, {{"fruit-u", 1, "", 1}});
    addItem("free", "Free", 100, {{"free-u", 1, "", 0}});
    addItem("plain", "Plain", 0);
    addItem("empty", "Empty", 0);
    // Each fruit line needs 4 for two jams and would pass alone against 7 in stock; only their sum
    // is short.
    ASSERT_TRUE(storeBill("jam", {{"fruit", 2}, {"fruit", 2}}, "manual"));
    ASSERT_TRUE(storeBill("empty", {}, "manual"));
    addItem("gift", "Gift", 0);
    // There is plenty of the free material, so this run is refused for its zero cost and not for
    // stock.
    ASSERT_TRUE(storeBill("gift", {{"free", 1}}, "manual"));
    const struct {
        const char* item;
        double qty;
        const char* code;
    } cases[] = {
        {"jam", 0, "productionQtyInvalid"},
        {"jam", -1, "productionQtyInvalid"},
        {"plain", 1, "productionItemNotFlagged"},
        {"empty", 1, "productionNoActiveBom"},
        {"jam", 2, "productionInsufficientStock"},  // 8 fruit over two lines, 7 in stock
        {"gift", 1, "productionCostZero"},
    };
    // The cases share one database, so a row written by one refusal would also fail the cases
    // after it.
    for (const auto& c : cases) {
        EXPECT_EQ(refusal(c.item, c.qty), c.code) << c.item << " " << c.qty;
        EXPECT_EQ(count("stock_movements"), 0) << c.code;
        EXPECT_EQ(count("journal_entries"), 0) << c.code;
    }
    EXPECT_DOUBLE_EQ(itemQty("fruit"), 7);
}

TEST_F(ProductionRun, RefusedEntryRollsBackStockAndPrice) {
    addItem("jam", "Jam", 10, {{"jam-u", 1, "", 4}});
    addItem("fruit", "Fruit", 100, {{"fruit-u", 1, "", 3.5}});
    ASSERT_TRUE(storeBill("jam", {{"fruit", 2}}, "manual"));
    // The trigger goes in after the setup and makes the run fail when it inserts its journal
    // entry, so the checks below show that stock, price and movements share that insert's fate.
    db().execute("CREATE TRIGGER refuse_entries BEFORE INSERT ON journal_entries BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_ANY_THROW(production().postProduceN(item("jam"), producer(), 5));
    EXPECT_DOUBLE_EQ(itemQty("jam"), 10);
    EXPECT_DOUBLE_EQ(itemQty("fruit"), 100);
    EXPECT_DOUBLE_EQ(db().queryValue("SELECT purchasePrice FROM item_units WHERE id = 'jam-u'").get<double>(), 4);
    EXPECT_EQ(count("stock_movements"), 0);
}

}  // namespace
}  // namespace korvi::test
