/*
 * Checks posting a stocktake, from the planning arithmetic to the stock, movements, journal entry
 * and sync queue it leaves behind. A sheet is created, items are added (which records the stock at
 * that moment), counts are set, and posting corrects the stock to those counts. Posting can run on
 * the program's connection or on a worker with its own connection, and both must leave the same
 * result. The worker way has two steps: the database work, then afterPosted() on the program's
 * side. The later tests put uploads and a sale between or beside these steps.
 */
#include "korvi_shared/database/database_listener.h"
#include "korvi_shared/database/database_service_lock.h"
#include "korvi_shared/catalog/stocktake_helper.h"
#include "tests/support/interface_language.h"
#include "tests/purchases/purchase_fixture.h"

#include <QTest>

#include <map>

namespace korvi::test {
namespace {

// The delta is counted minus current stock, not minus the snapshot taken when the line was added.
// In the last case 8 counted against 7 now gives +1, while the snapshot of 10 would wrongly give
// -2; the snapshot only decides whether the item is marked as moved.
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
        // The braces fill the fields by position: item, counted, current, snapshot, cost. Swapping
        // current and snapshot would still compile, and only the mid-count case would notice.
        const StocktakePlan plan = planStocktake({{"item", c.counted, c.current, c.snapshot, c.cost}});
        ASSERT_EQ(plan.adjustments.size(), c.adjusts ? 1u : 0u) << c.label;
        // Without an adjustment there is no element 0 to read. The 0.00005 difference in the
        // tolerance case counts as equal.
        if (!c.adjusts) continue;
        EXPECT_NEAR(plan.adjustments[0].delta, c.delta, 1e-9) << c.label;
        EXPECT_EQ(plan.adjustments[0].movedDuringCount, c.moved) << c.label;
        // The net value keeps its sign: the loss of 3 at a cost of 2 gives -6.
        EXPECT_NEAR(plan.netValue, c.delta * c.cost, 1e-9) << c.label;
    }
}

TEST(StocktakePlanning, EntryOnlyFromHalfACent) {
    const struct {
        // The size decides, not the sign: 0.005 counts both as a gain and as a loss, and 0.004
        // does not.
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
        // ASSERT_TRUE cannot be used here because it needs a function that returns void.
        EXPECT_TRUE(draft);
        QStringList ids;
        for (const auto& [item, qty, unit] : counts) ids << item;
        // Adding the items records the current stock in the lines, so a stock change made after
        // countedSheet() returns counts as movement during the count.
        sheets().addItems(*draft->id, ids);
        // Lines are matched by item id because findLines() need not return them in the order they
        // were added.
        for (const StocktakeLine& line : sheets().findLines(*draft->id)) {
            for (const auto& [item, qty, unit] : counts) {
                if (item == line.itemId)
                    sheets().setCount(*line.id, qty, unit.isEmpty() ? std::nullopt : std::optional<QString>(unit));
            }
        }
        return *draft->id;
    }

    // Returns the entry as short texts such as "Dr 124 6", one for each line, or an empty list
    // when the sheet has no entry.
    QStringList entryLines(const QString& stocktakeId) {
        QStringList out;
        const Json entryId = db().queryValue("SELECT journalEntryId FROM stocktakes WHERE id = ?", Json::array({stocktakeId.toStdString()}));
        // Both null and empty text mean that no entry was booked.
        if (!entryId.is_string() || entryId.get<std::string>().empty()) return out;
        // Ordering by rowid keeps the order of writing, so the debit line comes first in the
        // expected lists.
        for (const Json& r : db().query("SELECT * FROM journal_entry_lines WHERE journalEntryId = ? ORDER BY rowid", Json::array({entryId}))) {
            const JournalEntryLine l = JournalEntryLine::fromMap(r);
            // A line is shown by whichever side is above zero. QString::number drops trailing
            // zeros, so 6.0 becomes "6".
            out << QStringLiteral("%1 %2 %3").arg(l.debit > 0 ? "Dr" : "Cr", l.accountNo, QString::number(l.debit > 0 ? l.debit : l.credit));
        }
        return out;
    }

    QString status(const QString& id) { return qstr(db().queryValue("SELECT status FROM stocktakes WHERE id = ?", Json::array({id.toStdString()}))); }

    enum class On { program, worker };
    // The direct call runs to its end in place. The worker call returns a task, and
    // awaitBlocking() waits for it, so both ways give a finished plan or throw.
    StocktakePlan post(const QString& id, On on) {
        return on == On::program ? sheets().postStocktake(id) : awaitBlocking(sheets().postStocktakeOnWorker(id));
    }

    // The posting run beside the test's own work on the loop.
    static QCoro::Task<void> postInBackground(StocktakeHelper* sheets, QString id, std::optional<StocktakePlan>* plan, bool* done) {
        // An error leaves the plan empty but still sets done, so a test waiting on done stops
        // waiting and then fails on the missing plan. The plan and done pointers must stay valid
        // until done is true.
        try {
            QCoro::Task<StocktakePlan> posting = sheets->postStocktakeOnWorker(id);
            *plan = co_await posting;
        } catch (...) {
        }
        *done = true;
    }

    // The queue as "table/what/OPERATION" with the generated ids named by what they are.
    QStringList queuedRoles(const QString& stocktakeId) {
        QStringList out;
        // Ordered by queue id, so the sequence of queueing is compared too, not only the contents.
        for (const Json& r : db().query("SELECT tableName, recordId, operation FROM sync_queue ORDER BY id")) {
            const QString table = qstr(r["tableName"]), record = qstr(r["recordId"]);
            // The record id is the fallback. Generated ids differ on each posting, so they are
            // replaced by an account number, an item id or a fixed word; otherwise two postings
            // could never compare equal.
            QString what = record;
            if (table == "accounts")
                what = qstr(db().queryValue("SELECT accountNo FROM accounts WHERE id = ?", Json::array({r["recordId"]})));
            else if (table == "stock_movements")
                what = qstr(db().queryValue("SELECT itemUnit FROM stock_movements WHERE id = ?", Json::array({r["recordId"]})));
            else if (table == "journal_entries")
                what = "entry";
            else if (record == stocktakeId)
                what = "sheet";
            out << table + "/" + what + "/" + qstr(r["operation"]);
        }
        return out;
    }

    // Everything a posting leaves: stock, movements, the entry, the queue, the stock notices and
    // the program's cached balances and journal counter against the stored ones.
    QStringList outcome(const QString& id, const QStringList& items, const QStringList& noticed) {
        QStringList out;
        for (const QString& item : items) out << QStringLiteral("qty %1 %2").arg(item).arg(itemQty(item));
        const Json reference = db().queryValue("SELECT reference FROM stocktakes WHERE id = ?", Json::array({id.toStdString()}));
        // Filtering by the sheet's reference leaves out the movements of an earlier posting in the
        // same database.
        for (const Json& m : db().query("SELECT * FROM stock_movements WHERE reference = ? ORDER BY rowid", Json::array({reference})))
            out << QStringLiteral("movement %1 %2 %3 %4 %5")
                       .arg(qstr(m["itemUnit"]), qstr(m["type"]))
                       .arg(m["quantity"].get<double>())
                       .arg(m["priceAtTransaction"].get<double>())
                       .arg(qstr(m["user"]));
        out << entryLines(id) << queuedRoles(id) << QStringLiteral("status ") + status(id);
        // Sorted, so the order in which notices arrive does not matter, but a missing or doubled
        // one does.
        QStringList sortedNotices = noticed;
        sortedNotices.sort();
        out << QStringLiteral("noticed ") + sortedNotices.join(',');
        // Balances are checked here and not added to the result, because they carry over from one
        // posting to the next and would make equal postings look different.
        for (const char* no : {"124", "546"}) EXPECT_DOUBLE_EQ(byNo(no).balance, storedBalance(no)) << no;
        EXPECT_EQ(service->device->currentJournalEntry, qstr(db().queryValue("SELECT currentJournalEntry FROM device")));
        return out;
    }
};

TEST_F(StocktakePost, GainSetsStockWritesMovementAndBooksInventory) {
    addItem("flour", "Flour", 10, {{"flour-u", 1, "", 3}});
    const QString id = countedSheet({{"flour", 12, ""}});
    // Setting up the item and the sheet may queue rows of its own; clearing here leaves only what
    // the posting queues.
    clearQueue();
    const StocktakePlan plan = sheets().postStocktake(id);
    // Counted 12 against 10 in stock gives +2, at a cost of 3 each.
    EXPECT_NEAR(plan.netValue, 6, 1e-9);
    EXPECT_DOUBLE_EQ(itemQty("flour"), 12);
    // The movement's itemUnit column holds the item id, and its quantity is the difference, not
    // the counted amount.
    const Json m = *db().queryOne("SELECT * FROM stock_movements WHERE itemUnit = 'flour'");
    EXPECT_EQ(qstr(m["type"]), "IN");
    EXPECT_DOUBLE_EQ(m["quantity"].get<double>(), 2);
    EXPECT_DOUBLE_EQ(m["priceAtTransaction"].get<double>(), 3);
    // A gain debits 124 and credits 546; a loss swaps the two sides.
    EXPECT_EQ(entryLines(id), (QStringList{"Dr 124 6", "Cr 546 6"}));
    EXPECT_EQ(status(id), "posted");
    EXPECT_TRUE(queued().contains("stock_movements/" + qstr(m["id"]) + "/CREATE"));
    EXPECT_TRUE(queued().contains("stocktakes/" + id + "/UPDATE"));
}

// The entry's note reads in the interface's language, on the worker too; the movements keep
// their fixed note.
TEST_F(StocktakePost, TheEntrysNoteIsInTheInterfacesLanguage) {
    // Must be in place before the posting and live until the note has been read.
    const test::InterfaceLanguage arabic(QStringLiteral("ar"));
    addItem("flour", "Flour", 10, {{"flour-u", 1, "", 3}});
    const QString id = countedSheet({{"flour", 12, ""}});
    post(id, On::worker);
    // The join goes through the sheet, so it also proves that the sheet is linked to its entry.
    const QString note = qstr(db().queryValue(
        "SELECT e.note FROM journal_entries e JOIN stocktakes s ON s.journalEntryId = e.id WHERE s.id = ?", Json::array({id.toStdString()})));
    EXPECT_TRUE(note.startsWith(QStringLiteral("جرد "))) << note.toStdString();
    EXPECT_FALSE(note.contains(QStringLiteral("Stocktake"))) << note.toStdString();
    const QString movement = qstr(db().queryValue("SELECT notes FROM stock_movements WHERE itemUnit = 'flour'"));
    EXPECT_TRUE(movement.startsWith(QStringLiteral("Stocktake "))) << movement.toStdString();
}

TEST_F(StocktakePost, NetValueDecidesTheEntry) {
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
        // A new item for each case keeps the stock left by one posting out of the next.
        const QString item = QStringLiteral("item%1").arg(++n);
        addItem(item, item, c.stock, {{item + "-u", 1, "", c.cost}});
        const QString id = countedSheet({{item, c.counted, ""}});
        sheets().postStocktake(id);
        // The stock is corrected in each case, also when the value is too small to book.
        EXPECT_DOUBLE_EQ(itemQty(item), c.counted) << c.label;
        EXPECT_EQ(entryLines(id), c.entry) << c.label;
    }
}

TEST_F(StocktakePost, CountInALargerUnitAndMidCountSale) {
    // The eggs are counted as 1 dozen, which is 1 × 12 = 12 single eggs against 10 in stock.
    addItem("eggs", "Eggs", 10, {{"eggs-u", 1, "", 1}, {"eggs-dozen", 12, "", 11}});
    addItem("milk", "Milk", 10, {{"milk-u", 1, "", 2}});
    const QString id = countedSheet({{"eggs", 1, "eggs-dozen"}, {"milk", 8, ""}});
    // Written straight to the table, so the line keeps its snapshot of 10 while the stock is 7.
    // The milk then needs +1 to reach 8 and is reported as moved.
    db().execute("UPDATE items SET qty = 7 WHERE id = 'milk'");  // sold after the line was added
    const StocktakePlan plan = sheets().postStocktake(id);
    ASSERT_EQ(plan.adjustments.size(), 2u);
    EXPECT_DOUBLE_EQ(itemQty("eggs"), 12);
    EXPECT_DOUBLE_EQ(itemQty("milk"), 8);
    ASSERT_EQ(plan.moved().size(), 1u);
    EXPECT_EQ(plan.moved()[0].itemId, "milk");
}

TEST_F(StocktakePost, SecondPostIsRefusedAndChangesNothing) {
    addItem("sugar", "Sugar", 10, {{"sugar-u", 1, "", 3}});
    const QString id = countedSheet({{"sugar", 12, ""}});
    sheets().postStocktake(id);
    // Taken after the first posting, so any extra row from the second one shows up as a
    // difference.
    const qint64 movements = count("stock_movements");
    const qint64 entries = count("journal_entries");
    // A try block is used instead of EXPECT_THROW because the message is checked as well.
    try {
        sheets().postStocktake(id);
        FAIL() << "posted twice";
    } catch (const StocktakeStateError& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), "stocktake " + id + " is already posted");
    }
    EXPECT_DOUBLE_EQ(itemQty("sugar"), 12);
    EXPECT_EQ(count("stock_movements"), movements);
    EXPECT_EQ(count("journal_entries"), entries);
    // An unknown id raises the same error type as a sheet that is already posted.
    EXPECT_THROW(sheets().postStocktake("nope"), StocktakeStateError);
}

TEST_F(StocktakePost, NothingToCorrectOnlyMarksPosted) {
    addItem("rice", "Rice", 10, {{"rice-u", 1, "", 3}});
    // The count is 0.00005 below the stock, inside the tolerance, so there is nothing to adjust.
    const QString id = countedSheet({{"rice", 9.99995, ""}});
    clearQueue();
    EXPECT_TRUE(sheets().postStocktake(id).adjustments.empty());
    EXPECT_EQ(status(id), "posted");
    EXPECT_EQ(count("stock_movements"), 0);
    // Not even the sheet's own change of status is queued in this case.
    EXPECT_TRUE(queued().isEmpty());
}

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
        // The accounts were deleted by plain SQL, so the program's start step is run again before
        // the posting looks for them.
        service->applicationStarted();
        ListenerErrorCapture capture(service->databaseListener());
        sheets().postStocktake(id);
        // A missing account costs only the journal entry; the stock correction is kept.
        EXPECT_DOUBLE_EQ(itemQty(item), 12) << c.label;
        EXPECT_TRUE(entryLines(id).isEmpty()) << c.label;
        EXPECT_EQ(capture.last(), QStringLiteral("Stocktake posted but the journal entry was skipped: account %1 is missing "
                                                 "from the chart of accounts.").arg(c.named))
            << c.label;
    }
}

TEST_F(StocktakePost, RefusedEntryRollsBackEverything) {
    // The entry is the last write of the posting: refusing it must undo the stock and movements.
    db().execute("CREATE TRIGGER refuse_entries BEFORE INSERT ON journal_entries BEGIN SELECT RAISE(ABORT, 'refused'); END");
    for (const On on : {On::program, On::worker}) {
        // Each way of posting gets its own item, so both start from a stock of 10.
        const QString item = on == On::program ? QStringLiteral("salt") : QStringLiteral("pepper");
        addItem(item, item, 10, {{item + "-u", 1, "", 3}});
        const QString id = countedSheet({{item, 12, ""}});
        // Cleared after the sheet is built, so an empty queue later proves that the failed posting
        // left no row.
        clearQueue();
        // Kept to compare with both the cached and the stored balance. A cache changed before a
        // rollback would drift from the table, and only the cached check would see it.
        const double inventory = byNo("124").balance;
        const std::string label = item.toStdString();
        // The type of error is left open, because the point is the state after it.
        EXPECT_ANY_THROW(post(id, on)) << label;
        EXPECT_DOUBLE_EQ(itemQty(item), 10) << label;
        EXPECT_EQ(count("stock_movements"), 0) << label;
        EXPECT_EQ(status(id), "draft") << label;
        EXPECT_TRUE(queued().isEmpty()) << label;
        EXPECT_DOUBLE_EQ(byNo("124").balance, inventory) << label;
        EXPECT_DOUBLE_EQ(storedBalance("124"), inventory) << label;
    }
}

TEST_F(StocktakePost, AWorkerPostsWhatTheProgramConnectionPosts) {
    addItem("flour", "Flour", 10, {{"flour-u", 1, "", 3}});
    addItem("eggs", "Eggs", 10, {{"eggs-u", 1, "", 1}, {"eggs-dozen", 12, "", 11}});
    addItem("milk", "Milk", 10, {{"milk-u", 1, "", 2}});
    const QStringList items{"flour", "eggs", "milk"};
    QStringList noticed;
    // Replaces the slot for the whole test and records the item ids. The list must be emptied
    // before each posting, or the second outcome would include the first one's notices.
    service->databaseListener().onItemStockChanged = [&](const QString& itemId) { noticed << itemId; };
    std::map<On, QStringList> outcomes;
    for (const On on : {On::program, On::worker}) {
        // The same count of the same stock each time.
        db().execute("UPDATE items SET qty = 10");
        // One gain, one count in a larger unit and one loss, so that movements in both directions
        // and the unit factor are compared in a single posting.
        const QString id = countedSheet({{"flour", 12, ""}, {"eggs", 1, "eggs-dozen"}, {"milk", 4, ""}});
        clearQueue();
        noticed.clear();
        const StocktakePlan plan = post(id, on);
        EXPECT_EQ(plan.adjustments.size(), 3u);
        // The parts are +6 for flour, +2 for eggs and -12 for milk, together -4, so the entry
        // debits 546 and credits 124 with 4.
        EXPECT_NEAR(plan.netValue, 2 * 3 + 2 * 1 - 6 * 2, 1e-9);
        outcomes[on] = outcome(id, items, noticed);
    }
    EXPECT_EQ(outcomes[On::worker], outcomes[On::program]);
    const QStringList& worker = outcomes[On::worker];
    // Two equal results could both be wrong or empty, so the main lines are also compared with
    // fixed texts.
    for (const char* expected : {"qty flour 12", "qty eggs 12", "qty milk 4", "movement milk OUT 6 2 user-1", "Dr 546 4", "Cr 124 4",
                                 "stock_movements/flour/CREATE", "journal_entries/entry/CREATE", "accounts/124/UPDATE",
                                 "accounts/546/UPDATE", "stocktakes/sheet/UPDATE", "status posted", "noticed eggs,flour,milk"})
        EXPECT_TRUE(worker.contains(QString::fromLatin1(expected))) << expected << "\n" << worker.join('\n').toStdString();
}

TEST_F(StocktakePost, AChangeJoinedToARowThatWentUpMeanwhileIsQueuedAgain) {
    // The worker folds the balance change of 124 into the row already waiting for it; the cloud
    // may have taken that row (with the old balance) before the commit.
    const struct {
        const char* label;
        bool inFlight, accepted;
        // The number of queue rows for account 124 right after afterPosted(). A row still waiting
        // carries the change, giving 1; a row going up needs a second one beside it, giving 2; a
        // row already taken is gone, so a new one makes 1.
        int rowsOf124;
    } cases[] = {{"still waiting", false, false, 1}, {"going up now", true, false, 2}, {"already taken", true, true, 1}};
    int n = 0;
    for (const auto& c : cases) {
        const QString item = QStringLiteral("oil%1").arg(++n);
        addItem(item, item, 10, {{item + "-u", 1, "", 3}});
        const QString id = countedSheet({{item, 12, ""}});
        clearQueue();
        const QString inventory = *byNo("124").id;
        // Puts the account's row in the queue by hand. The queue was just cleared, so the
        // unfiltered SELECT below can find only this row.
        service->syncService().markForSync(QStringLiteral("accounts"), inventory);
        const qint64 waiting = db().queryValue("SELECT id FROM sync_queue").get<qint64>();
        // Everything the worker step needs from the program is gathered before that step starts.
        const StocktakePoster poster = sheets().poster();
        PostedStocktake posted;
        {
            // Both steps run here one after the other, with a second connection in place of the
            // real worker, so the upload can be placed exactly between the commit and
            // afterPosted(). The block closes that connection first.
            SqliteDatabase worker(db().path(), SqliteDatabase::OpenMode::ReadWrite);
            posted = StocktakeHelper::postStocktakeOn(worker, id, poster);
        }
        // The upload changes state after the posting's commit but before afterPosted(), which is
        // the moment when the joined change could be lost.
        if (c.inFlight) service->syncService().markInFlight(waiting);
        if (c.accepted) service->syncService().finishUpload(waiting, true);
        sheets().afterPosted(posted);
        EXPECT_EQ(queued().count("accounts/" + inventory + "/UPDATE"), c.rowsOf124) << c.label;
        // Finishing the upload removes the older row; what remains must be the row queued for the
        // new balance.
        if (c.inFlight && !c.accepted) service->syncService().finishUpload(waiting, true);
        EXPECT_EQ(queued().count("accounts/" + inventory + "/UPDATE"), 1) << c.label << ": the change still waits to go up";
    }
}

TEST_F(StocktakePost, ASaleWhileAWorkerPostsLosesNothing) {
    constexpr int kBulk = 1500;  // enough lines for the sale to meet the posting under way
    addItem("milk", "Milk", 10, {{"milk-u", 1, "", 2}});
    QStringList ids{"milk"};
    // One transaction around the loop avoids a separate commit for each of the 1500 items.
    db().transaction([&] {
        for (int i = 0; i < kBulk; ++i) {
            const QString item = QStringLiteral("bulk%1").arg(i);
            addItem(item, item, 5, {{item + "-u", 1, "", 1}});
            ids << item;
        }
    });
    const auto draft = sheets().createStocktake();
    sheets().addItems(*draft->id, ids);
    const QString id = *draft->id;
    // Sets the counts in one statement instead of 1501 calls. Each line gains 2, so milk goes from
    // 10 to 12 and a bulk item from 5 to 7.
    db().execute("UPDATE stocktake_lines SET countedQty = systemQtyAtCount + 2 WHERE stocktakeId = ?", Json::array({id.toStdString()}));
    clearQueue();
    // Has to reach 1502: 1501 notices from the posting and one from the sale.
    int noticed = 0;
    service->databaseListener().onItemStockChanged = [&](const QString&) { ++noticed; };

    // Declared before the task starts, because the task writes to both through pointers while the
    // loop runs.
    std::optional<StocktakePlan> plan;
    bool done = false;
    auto running = postInBackground(&sheets(), id, &plan, &done);
    SqliteDatabase probe(db().path(), SqliteDatabase::OpenMode::ReadWrite);
    // Without a wait time the probe fails at once when the file is locked, instead of blocking the
    // loop until the posting ends.
    probe.queryValue("PRAGMA busy_timeout = 0");
    const auto postingHoldsTheFile = [&] {
        // BEGIN IMMEDIATE asks for the write lock, which fails while another connection holds it.
        // When it succeeds it is rolled back straight away, so that the probe does not hold up the
        // posting itself.
        try {
            probe.execute("BEGIN IMMEDIATE");
            probe.execute("ROLLBACK");
            return false;
        } catch (const SqliteError&) {
            return true;
        }
    };
    // qWaitFor keeps the event loop running between checks. Waiting also ends on done, so a
    // posting that finishes before it is caught does not run into the timeout.
    ASSERT_TRUE(QTest::qWaitFor([&] { return done || postingHoldsTheFile(); }, 10000));
    // The sale waits for the posting's commit, then sells from the counted stock.
    const auto sale = create(cashSale({line("milk", "milk-u", 1, 10)}, 10));
    ASSERT_TRUE(sale);
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 20000));
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->adjustments.size(), std::size_t(kBulk + 1));
    // The count of 12 less the one sold. If either side had overwritten the other, the result
    // would be 12 or 9.
    EXPECT_DOUBLE_EQ(itemQty("milk"), 11);
    EXPECT_EQ(count("sales"), 1);
    // One movement IN from the posting and one OUT from the sale.
    EXPECT_EQ(db().queryValue("SELECT COUNT(*) FROM stock_movements WHERE itemUnit = 'milk'").get<qint64>(), 2);
    // Every item's stock is its opening stock plus its movements.
    EXPECT_EQ(db().queryValue("SELECT COUNT(*) FROM items i WHERE abs(i.qty - (CASE i.id WHEN 'milk' THEN 10 ELSE 5 END) - "
                              "COALESCE((SELECT SUM(CASE m.type WHEN 'IN' THEN m.quantity ELSE -m.quantity END) FROM stock_movements m "
                              "WHERE m.itemUnit = i.id), 0)) > 1e-9")
                  .get<qint64>(),
              0);
    EXPECT_TRUE(queued().contains("sales/" + *sale->id + "/CREATE"));
    // The join counts queue rows that match this sheet's movements, so a movement left out of the
    // queue lowers the number below 1501.
    EXPECT_EQ(db().queryValue("SELECT COUNT(*) FROM sync_queue q JOIN stock_movements m ON m.id = q.recordId "
                              "WHERE q.tableName = 'stock_movements' AND m.reference = (SELECT reference FROM stocktakes WHERE id = ?)",
                              Json::array({id.toStdString()}))
                  .get<qint64>(),
              kBulk + 1);
    // The stock notices of a large count come a slice per loop turn, every one of them.
    ASSERT_TRUE(QTest::qWaitFor([&] { return noticed >= kBulk + 1 + 1; }, 5000)) << noticed;
    // Checked last, after both the posting and the sale, so a cached balance that missed either
    // one would differ from the table.
    for (const char* no : {"124", "546"}) EXPECT_DOUBLE_EQ(byNo(no).balance, storedBalance(no)) << no;
}

TEST_F(StocktakePost, AddItemsSkipsPresentAndUnknownIds) {
    addItem("tea", "Tea", 4);
    addItem("coffee", "Coffee", 5);
    const auto draft = sheets().createStocktake();
    ASSERT_TRUE(draft);
    // The result is the number of lines really added, so an empty list gives 0.
    EXPECT_EQ(sheets().addItems(*draft->id, {}), 0);
    EXPECT_EQ(sheets().addItems(*draft->id, {"tea"}), 1);
    // Tea is already on the sheet, ghost does not exist and coffee is given twice, so only one
    // line is added.
    EXPECT_EQ(sheets().addItems(*draft->id, {"tea", "ghost", "coffee", "coffee"}), 1);
    const auto lines = sheets().findLines(*draft->id);
    ASSERT_EQ(lines.size(), 2u);
    // Coffee comes first although it was added after Tea, so the lines are not in the order of
    // adding.
    EXPECT_EQ(lines[0].itemName, "Coffee");
    EXPECT_DOUBLE_EQ(lines[0].systemQtyAtCount, 5);
    sheets().setCount(*lines[0].id, 3, std::nullopt);
    // The first call sets a count of 3, so the second really has something to clear.
    sheets().setCount(*lines[0].id, std::nullopt, std::nullopt);
    EXPECT_FALSE(sheets().findLines(*draft->id)[0].countedQty) << "an empty count clears it";
    // The sheet was never posted, so it is still found as the open draft.
    EXPECT_EQ(sheets().findOpenDraft()->id, draft->id);
}

}  // namespace
}  // namespace korvi::test
