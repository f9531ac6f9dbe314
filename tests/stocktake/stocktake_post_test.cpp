/*
 * Checks how a counted stocktake turns into corrected stock, stock movements and a journal entry.
 * The planning tests pass figures straight to the plan and need no database. The others make a
 * draft, add items, set counts and post through the helper, then read the tables back with SQL.
 * Cases in one loop share a database, so each brings an item of its own. Where a test looks at the
 * sync queue, it empties the queue after the sheet is made and before the posting.
 */
#include "korvi_shared/services/database_listener.h"
#include "korvi_shared/services/helpers/stocktake_helper.h"
#include "tests/purchases/purchase_fixture.h"

namespace korvi::test {
namespace {

// The delta is the count minus the stock at posting time, not minus the snapshot taken when the
// line was added. In the last case 8 counted against 7 now gives +1, where the snapshot of 10
// would have given -2. The line is marked as moved because 7 and 10 differ. A difference of
// 0.00005, as in 9.99995 against 10, is no adjustment.
TEST(StocktakePlanning, DeltasAgainstStockOnHand) {
    struct Case {
        const char* label;
        double counted, current, snapshot, cost;
        bool adjusts;
        double delta;
        bool moved;
    } cases[] = {
        {"gain", 12, 10, 10, 3, true, 2, false},
        {"loss", 7, 10, 10, 2, true, -3, false},
        {"within tolerance", 9.99995, 10, 10, 3, false, 0, false},
        {"equal", 10, 10, 10, 3, false, 0, false},
        {"sold mid-count", 8, 7, 10, 1, true, 1, true},
    };
    for (const Case& c : cases) {
        const StocktakePlan plan = planStocktake({{"item", c.counted, c.current, c.snapshot, c.cost}});
        // The size is asserted first because the checks below index the first adjustment.
        ASSERT_EQ(plan.adjustments.size(), c.adjusts ? 1u : 0u) << c.label;
        if (!c.adjusts) continue;
        EXPECT_NEAR(plan.adjustments[0].delta, c.delta, 1e-9) << c.label;
        EXPECT_EQ(plan.adjustments[0].movedDuringCount, c.moved) << c.label;
        // The net value is the delta times the cost and keeps its sign: a loss of 3 at cost 2 is
        // -6.
        EXPECT_NEAR(plan.netValue, c.delta * c.cost, 1e-9) << c.label;
    }
}

TEST(StocktakePlanning, EntryOnlyFromHalfACent) {
    // The limit itself counts: exactly 0.005 makes an entry in either direction, 0.004 does not.
    const struct {
        double net;
        bool entry;
    } cases[] = {{0.004, false}, {-0.004, false}, {0.005, true}, {-0.005, true}, {6, true}};
    for (const auto& c : cases) {
        StocktakePlan plan;
        plan.netValue = c.net;
        EXPECT_EQ(plan.hasJournalEntry(), c.entry) << c.net;
    }
}

class StocktakePost : public PurchaseFixture {
protected:
    StocktakeHelper& sheets() { return *service->stocktakeHelper; }

    // A new draft with the given items, each counted as given (in the unit given, primary when empty).
    QString countedSheet(const std::vector<std::tuple<QString, double, QString>>& counts) {
        const auto draft = sheets().createStocktake();
        EXPECT_TRUE(draft);
        QStringList ids;
        for (const auto& [item, qty, unit] : counts) ids << item;
        sheets().addItems(*draft->id, ids);
        // Counts are matched to lines by item id, because the lines need not come back in the
        // order the items were given.
        for (const StocktakeLine& line : sheets().findLines(*draft->id)) {
            for (const auto& [item, qty, unit] : counts) {
                if (item == line.itemId)
                    sheets().setCount(*line.id, qty, unit.isEmpty() ? std::nullopt : std::optional<QString>(unit));
            }
        }
        return *draft->id;
    }

    // Gives the sheet's journal lines as short texts such as "Dr 124 6", or an empty list when the
    // sheet has no entry. The lines come in the order they were written, so the expected lists
    // depend on the debit being written first.
    QStringList entryLines(const QString& stocktakeId) {
        QStringList out;
        const Json entryId = db().queryValue("SELECT journalEntryId FROM stocktakes WHERE id = ?", Json::array({stocktakeId.toStdString()}));
        if (!entryId.is_string() || entryId.get<std::string>().empty()) return out;
        for (const Json& r : db().query("SELECT * FROM journal_entry_lines WHERE journalEntryId = ? ORDER BY rowid", Json::array({entryId}))) {
            const JournalEntryLine l = JournalEntryLine::fromMap(r);
            // A line with a debit above zero is shown as Dr, any other as Cr with its credit
            // amount.
            out << QStringLiteral("%1 %2 %3").arg(l.debit > 0 ? "Dr" : "Cr", l.accountNo, QString::number(l.debit > 0 ? l.debit : l.credit));
        }
        return out;
    }

    QString status(const QString& id) { return qstr(db().queryValue("SELECT status FROM stocktakes WHERE id = ?", Json::array({id.toStdString()}))); }
};

// Stock 10 counted as 12 at cost 3 gives a movement of 2 and a value of 6, debited to 124 and
// credited to 546.
TEST_F(StocktakePost, GainSetsStockWritesMovementAndBooksInventory) {
    addItem("flour", "Flour", 10, {{"flour-u", 1, "", 3}});
    const QString id = countedSheet({{"flour", 12, ""}});
    // Making the sheet may queue changes too, so the queue is emptied to leave only what the
    // posting adds.
    clearQueue();
    const StocktakePlan plan = sheets().postStocktake(id);
    EXPECT_NEAR(plan.netValue, 6, 1e-9);
    EXPECT_DOUBLE_EQ(itemQty("flour"), 12);
    // The itemUnit column holds the item's id here, not the id of its unit, which is flour-u.
    const Json m = *db().queryOne("SELECT * FROM stock_movements WHERE itemUnit = 'flour'");
    EXPECT_EQ(qstr(m["type"]), "IN");
    EXPECT_DOUBLE_EQ(m["quantity"].get<double>(), 2);
    EXPECT_DOUBLE_EQ(m["priceAtTransaction"].get<double>(), 3);
    EXPECT_EQ(entryLines(id), (QStringList{"Dr 124 6", "Cr 546 6"}));
    EXPECT_EQ(status(id), "posted");
    EXPECT_TRUE(queued().contains("stock_movements/" + qstr(m["id"]) + "/CREATE"));
    EXPECT_TRUE(queued().contains("stocktakes/" + id + "/UPDATE"));
}

TEST_F(StocktakePost, NetValueDecidesTheEntry) {
    // The first case is worth 1 x 0.004 and gets no entry. The second is worth -0.005, which
    // reaches the limit and is booked rounded as 0.01. A loss debits 546 and credits 124, the
    // reverse of a gain: 6 missing at 2.5 is 15.
    const struct {
        const char* label;
        double stock, counted, cost;
        QStringList entry;
    } cases[] = {
        {"under half a cent", 10, 11, 0.004, {}},
        {"loss of half a cent", 10, 9, 0.005, {"Dr 546 0.01", "Cr 124 0.01"}},
        {"loss", 10, 4, 2.5, {"Dr 546 15", "Cr 124 15"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString item = QStringLiteral("item%1").arg(++n);
        addItem(item, item, c.stock, {{item + "-u", 1, "", c.cost}});
        const QString id = countedSheet({{item, c.counted, ""}});
        sheets().postStocktake(id);
        // The stock takes the counted quantity in every case, also where the value is too small
        // for an entry.
        EXPECT_DOUBLE_EQ(itemQty(item), c.counted) << c.label;
        EXPECT_EQ(entryLines(id), c.entry) << c.label;
    }
}

TEST_F(StocktakePost, CountInALargerUnitAndMidCountSale) {
    addItem("eggs", "Eggs", 10, {{"eggs-u", 1, "", 1}, {"eggs-dozen", 12, "", 11}});
    addItem("milk", "Milk", 10, {{"milk-u", 1, "", 2}});
    // One dozen is 12 in the primary unit, so the eggs go from 10 to 12. The milk is counted as 8.
    const QString id = countedSheet({{"eggs", 1, "eggs-dozen"}, {"milk", 8, ""}});
    // This must come after the sheet is made, since adding the line takes the snapshot of 10. The
    // milk's delta is then 8 - 7 = 1.
    db().execute("UPDATE items SET qty = 7 WHERE id = 'milk'");  // sold after the line was added
    const StocktakePlan plan = sheets().postStocktake(id);
    ASSERT_EQ(plan.adjustments.size(), 2u);
    EXPECT_DOUBLE_EQ(itemQty("eggs"), 12);
    EXPECT_DOUBLE_EQ(itemQty("milk"), 8);
    // Only the milk is reported: the eggs' stock did not change between the snapshot and the
    // posting.
    ASSERT_EQ(plan.moved().size(), 1u);
    EXPECT_EQ(plan.moved()[0].itemId, "milk");
}

TEST_F(StocktakePost, SecondPostIsRefusedAndChangesNothing) {
    addItem("sugar", "Sugar", 10, {{"sugar-u", 1, "", 3}});
    const QString id = countedSheet({{"sugar", 12, ""}});
    sheets().postStocktake(id);
    // The totals are taken after the first posting, so any row the second attempt adds would show.
    const qint64 movements = count("stock_movements");
    const qint64 entries = count("journal_entries");
    // The exception is caught by hand because its text matters too: the sheet shows this message
    // to the user.
    try {
        sheets().postStocktake(id);
        FAIL() << "posted twice";
    } catch (const StocktakeStateError& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), "stocktake " + id + " is already posted");
    }
    EXPECT_DOUBLE_EQ(itemQty("sugar"), 12);
    EXPECT_EQ(count("stock_movements"), movements);
    EXPECT_EQ(count("journal_entries"), entries);
    // An unknown id is refused with the same exception type as a sheet already posted.
    EXPECT_THROW(sheets().postStocktake("nope"), StocktakeStateError);
}

TEST_F(StocktakePost, NothingToCorrectOnlyMarksPosted) {
    addItem("rice", "Rice", 10, {{"rice-u", 1, "", 3}});
    const QString id = countedSheet({{"rice", 9.99995, ""}});
    clearQueue();
    EXPECT_TRUE(sheets().postStocktake(id).adjustments.empty());
    EXPECT_EQ(status(id), "posted");
    EXPECT_EQ(count("stock_movements"), 0);
    // Nothing is queued at all, not even the stocktakes update that a posting with corrections
    // queues.
    EXPECT_TRUE(queued().isEmpty());
}

// Missing accounts cost only the journal entry; the stock is corrected all the same. When both are
// gone, the message names 124 alone. The second case runs in the same database, where 546 was
// already deleted by the first.
TEST_F(StocktakePost, MissingAccountSkipsTheEntryAndNamesIt) {
    const struct {
        const char* label;
        QStringList removed;
        const char* named;
    } cases[] = {{"546 missing", {"546"}, "546"}, {"both missing", {"124", "546"}, "124"}};
    int n = 0;
    for (const auto& c : cases) {
        const QString item = QStringLiteral("oil%1").arg(++n);
        addItem(item, item, 10, {{item + "-u", 1, "", 3}});
        const QString id = countedSheet({{item, 12, ""}});
        for (const QString& no : c.removed) db().execute("DELETE FROM accounts WHERE accountNo = ?", Json::array({no.toStdString()}));
        service->applicationStarted();
        // The capture has to exist before the posting, because the skipped entry is reported to
        // the listener and not thrown.
        ListenerErrorCapture capture(service->databaseListener());
        sheets().postStocktake(id);
        EXPECT_DOUBLE_EQ(itemQty(item), 12) << c.label;
        EXPECT_TRUE(entryLines(id).isEmpty()) << c.label;
        EXPECT_EQ(capture.last(), QStringLiteral("Stocktake posted but the journal entry was skipped: account %1 is missing "
                                                 "from the chart of accounts.").arg(c.named))
            << c.label;
    }
}

TEST_F(StocktakePost, RefusedEntryRollsBackEverything) {
    addItem("salt", "Salt", 10, {{"salt-u", 1, "", 3}});
    const QString id = countedSheet({{"salt", 12, ""}});
    // The entry is the last write of the posting: refusing it must undo the stock and movements.
    db().execute("CREATE TRIGGER refuse_entries BEFORE INSERT ON journal_entries BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // The error reaches the caller, and the checks below find the stock, the movements and the
    // status as they were before.
    EXPECT_ANY_THROW(sheets().postStocktake(id));
    EXPECT_DOUBLE_EQ(itemQty("salt"), 10);
    EXPECT_EQ(count("stock_movements"), 0);
    EXPECT_EQ(status(id), "draft");
}

TEST_F(StocktakePost, AddItemsSkipsPresentAndUnknownIds) {
    addItem("tea", "Tea", 4);
    addItem("coffee", "Coffee", 5);
    const auto draft = sheets().createStocktake();
    ASSERT_TRUE(draft);
    EXPECT_EQ(sheets().addItems(*draft->id, {}), 0);
    EXPECT_EQ(sheets().addItems(*draft->id, {"tea"}), 1);
    // Of the four ids only coffee gives a new line: tea is already on the sheet, ghost is no item,
    // and the second coffee is a duplicate. The result counts the lines added, hence 1.
    EXPECT_EQ(sheets().addItems(*draft->id, {"tea", "ghost", "coffee", "coffee"}), 1);
    const auto lines = sheets().findLines(*draft->id);
    ASSERT_EQ(lines.size(), 2u);
    // Lines come back by item name, so Coffee is first although tea was added before it.
    EXPECT_EQ(lines[0].itemName, "Coffee");
    EXPECT_DOUBLE_EQ(lines[0].systemQtyAtCount, 5);
    sheets().setCount(*lines[0].id, 3, std::nullopt);
    sheets().setCount(*lines[0].id, std::nullopt, std::nullopt);
    EXPECT_FALSE(sheets().findLines(*draft->id)[0].countedQty) << "an empty count clears it";
    // Clearing the count does not close the sheet; it is still found as the open draft.
    EXPECT_EQ(sheets().findOpenDraft()->id, draft->id);
}

}  // namespace
}  // namespace korvi::test
