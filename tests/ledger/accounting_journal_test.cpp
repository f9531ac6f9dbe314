/*
 * Checks how journal entries are posted, updated, taken over from the cloud and read back. The
 * thread through the tests is that an entry, its lines, the balances of its accounts and their
 * parents, the cached copies, the journal counter and the sync queue move together or not at all.
 * An entry that breaks a rule is refused with an empty result, whereas a storage error is thrown;
 * inside a caller's transaction both are thrown. Failures are provoked with a trigger or a unique
 * index added to the test database.
 */
#include "tests/ledger/accounting_fixture.h"
#include "tests/sales/books_checks.h"

#include "korvi_shared/database/sqlite_database.h"

#include <cmath>

namespace korvi::test {
namespace {

class AccountingJournal : public AccountingFixture {
protected:
    // Makes the insert of a line whose note is "boom" fail, as a storage failure would.
    void failLinesNoted() {
        // RAISE(ABORT) undoes just the failing statement and leaves the transaction open, so what
        // was written before it stays until the posting code rolls back.
        db().execute(
            "CREATE TRIGGER boom BEFORE INSERT ON journal_entry_lines WHEN NEW.note = 'boom' "
            "BEGIN SELECT RAISE(ABORT, 'disk trouble'); END");
    }
    JournalEntry withBoomLine(JournalEntry e) {
        // Marks the last line, so with lines stored in order the failure comes when the first is
        // already written. The entry must have a line, since back() on an empty list is undefined.
        e.lines.back().note = QStringLiteral("boom");
        return e;
    }
};

TEST_F(AccountingJournal, ValidationRefusesAndStoresNothing) {
    struct Case {
        JournalEntry entry;
        const char* message;
    };
    // A difference of two cents is refused. An entry without lines has equal sides, 0 and 0, so
    // the line count has to catch it; a single line of 50 must be reported as unbalanced.
    const Case cases[] = {
        {entry({{"12101", 100.02, 0}, {"421", 0, 100.00}}), "JournalEntry is unbalanced: Σ debit 100.02 ≠ Σ credit 100.00"},
        {entry({}), "JournalEntry must have at least 2 lines (debit + credit)."},
        {entry({{"12101", 50, 0}}), "JournalEntry is unbalanced: Σ debit 50.00 ≠ Σ credit 0.00"},
    };
    for (const auto& c : cases) {
        // A new capture for each case, so that a message printed by an earlier one cannot satisfy
        // a later check.
        ConsoleCapture console;
        EXPECT_FALSE(journal().createJournalEntry(c.entry).has_value()) << c.message;
        EXPECT_TRUE(console.contains(QString::fromUtf8(c.message))) << c.message;
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM journal_entries"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM journal_entry_lines"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM accounts WHERE balance != 0"), 0);
    // A refused entry must not use up a number either.
    EXPECT_EQ(storedCounter(), "000000000");
}

TEST_F(AccountingJournal, PostedEntryRollsUpAndTakesTheCounterToItsNumber) {
    const QString number = service->getCurrentJournalEntryNo();
    // The counter holds the last number used, so from 000000000 the number offered is 000000001.
    ASSERT_EQ(number, "000000001");
    // Amounts are stored in cents: 100.004 is 100.00 on the ledger.
    auto stored = journal().createJournalEntry(entry({{"12101", 100.004, 0}, {"421", 0, 100.00}}, number));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->lines.size(), 2u);
    EXPECT_EQ(stored->lines[0].journalEntryId, *stored->id);
    EXPECT_EQ(stored->serialNo, number);
    EXPECT_EQ(storedCounter(), number);
    // The number is kept twice, in the device row and in the service's device object, and the two
    // must agree.
    EXPECT_EQ(service->device->currentJournalEntry, number);
    // Each level moves in its own sense: debtor chain up, creditor chain up on a credit.
    const std::map<std::string, double> expected = {{"12101", 100.0}, {"121", 100.0}, {"12", 100.0}, {"1", 100.0},
                                                    {"421", 100.0},   {"42", 100.0},  {"4", 100.0}};
    // Goes through the whole chart, not just the expected accounts, so an amount rolled up into a
    // wrong branch shows as a balance that should be 0.
    for (const auto& [no, balance] : balances()) {
        const auto it = expected.find(no);
        EXPECT_DOUBLE_EQ(balance, it == expected.end() ? 0.0 : it->second) << no;
    }
    expectCacheMatchesRows();
    EXPECT_TRUE(queued().contains("journal_entries/" + *stored->id + "/CREATE"));
    // Account 1 is on no line of the entry; it is queued because the roll-up changed its balance.
    EXPECT_TRUE(queued().contains("accounts/" + idOf("1") + "/UPDATE"));
}

// The ledger holds every line in cents on its own side: a negative amount is the other side's,
// and the balance roll-up sees exactly the stored lines.
TEST_F(AccountingJournal, SignedAndUnroundedAmountsReachTheLedgerInCentsOnTheirSide) {
    struct Stored {
        const char* accountNo;
        double debit, credit;
    };
    struct Case {
        const char* name;
        JournalEntry entry;
        std::vector<Stored> lines;
    };
    // A debit of -20 is stored as a credit of 20, so the first entry balances as 100 = 20 + 80.
    // Where a line has both sides, they merge: debit 5 with credit -2 becomes debit 7.
    const Case cases[] = {
        {"negative debit", entry({{"12101", 100, 0}, {"519", -20, 0}, {"31", 0, 80}}),
         {{"12101", 100, 0}, {"519", 0, 20}, {"31", 0, 80}}},
        {"negative credit", entry({{"12101", 40, 0}, {"421", 0, 50}, {"519", 0, -10}}),
         {{"12101", 40, 0}, {"421", 0, 50}, {"519", 10, 0}}},
        {"both sides of one line", entry({{"12101", 5, -2}, {"421", 0, 7}}), {{"12101", 7, 0}, {"421", 0, 7}}},
        {"halves away from zero", entry({{"12101", 10.005, 0}, {"421", 0, 10.005}}), {{"12101", 10.01, 0}, {"421", 0, 10.01}}},
        {"binary fractions", entry({{"12101", 0.1 + 0.2, 0}, {"421", 0, 0.3}}), {{"12101", 0.3, 0}, {"421", 0, 0.3}}},
    };
    // The cases post to the same books one after another, so balances carry over from one to the
    // next and the checks in the loop cover the sum so far.
    for (const Case& c : cases) {
        const auto stored = journal().createJournalEntry(c.entry);
        ASSERT_TRUE(stored) << c.name;
        // The sizes must match before the loop below indexes both lists.
        ASSERT_EQ(stored->lines.size(), c.lines.size()) << c.name;
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(stored->lines[i].accountNo, c.lines[i].accountNo) << c.name;
            EXPECT_DOUBLE_EQ(stored->lines[i].debit, c.lines[i].debit) << c.name << " line " << i;
            EXPECT_DOUBLE_EQ(stored->lines[i].credit, c.lines[i].credit) << c.name << " line " << i;
        }
        // Joined into one text so that a failure prints what is off rather than a bare count.
        EXPECT_EQ(books::balancesOffTheirLines(db()).join("; ").toStdString(), "") << c.name;
        EXPECT_EQ(books::leafTrialBalance(db()), 0) << c.name;
    }
    // Taken from two cases together: 0 - 20 + 10 = -10. The account keeps a negative balance
    // instead of changing its sense.
    EXPECT_DOUBLE_EQ(storedBalance("519"), -10) << "an expense credited 20, then debited 10";
    expectCacheMatchesRows();
}

TEST_F(AccountingJournal, EntryMustBalanceToTheCent) {
    struct Case {
        JournalEntry entry;
        bool accepted;
    };
    // Comparisons with NaN are false, so a test such as "difference greater than a limit" would
    // let it through; the ledger has to refuse it all the same.
    const double nan = std::nan("");
    const Case cases[] = {
        {entry({{"12101", 100.006, 0}, {"421", 0, 100}}), false},  // 100.01 against 100.00
        {entry({{"12101", 100.004, 0}, {"421", 0, 100}}), true},   // 100.00 on both sides
        {entry({{"12101", 100, -0.01}, {"421", 0, 100}}), false},  // the credit of -0.01 is a debit
        {entry({{"12101", nan, 0}, {"421", 0, nan}}), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(journal().createJournalEntry(c.entry).has_value(), c.accepted) << c.entry.lines[0].debit;
    }
    // One of the four cases is accepted, and the refused ones must leave no row behind.
    EXPECT_EQ(count("SELECT COUNT(*) FROM journal_entries"), 1);
    EXPECT_EQ(books::balancesOffTheirLines(db()).join("; ").toStdString(), "");
}

TEST_F(AccountingJournal, UnnumberedEntryStillMovesTheCounterByOne) {
    ASSERT_TRUE(journal().createJournalEntry(entry({{"5112", 10, 0}, {"126", 0, 10}})));
    // The entry carried no number, yet the counter goes from 000000000 to 000000001.
    EXPECT_EQ(storedCounter(), "000000001");
}

TEST_F(AccountingJournal, StorageFailureLeavesBalancesCacheAndCounterAlone) {
    failLinesNoted();
    // Unlike a broken rule, a storage error is not turned into an empty result: the caller gets
    // the exception.
    EXPECT_THROW(journal().createJournalEntry(withBoomLine(entry({{"12101", 70, 0}, {"421", 0, 70}}, "000000001"))),
                 SqliteError);
    EXPECT_EQ(count("SELECT COUNT(*) FROM journal_entries"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM accounts WHERE balance != 0"), 0);
    EXPECT_DOUBLE_EQ(byNo("12101").balance, 0);
    EXPECT_EQ(storedCounter(), "000000000");
    EXPECT_EQ(service->device->currentJournalEntry, "000000000");
    // Nothing may be queued for an entry that was rolled back, or the sync would send something
    // the database does not hold.
    EXPECT_TRUE(queued().isEmpty());
}

TEST_F(AccountingJournal, NumberClashTriesTheNextNumbersOnly) {
    // A unique journal number, with 000000001 … 000000003 taken.
    for (int n = 1; n <= 3; ++n) {
        // The rows go straight into the table, past the journal helper, so the counter stays at
        // 000000000 and does not know these numbers are taken.
        db().execute("INSERT INTO journal_entries (id, serialNo, date, type, user, userName, createdAt) "
                     "VALUES (?, ?, '2024-01-01T00:00:00.000', 'manual', 'u', 'U', '2024-01-01T00:00:00.000')",
                     Json::array({"taken" + std::to_string(n), formatDocumentNo(n).toStdString()}));
    }
    // With this index a repeated number fails on insert, which is what sets off the search for
    // another one.
    db().execute("CREATE UNIQUE INDEX test_unique_serial ON journal_entries(serialNo)");
    auto stored = journal().createJournalEntry(entry({{"12101", 5, 0}, {"421", 0, 5}}, "000000001"));
    ASSERT_TRUE(stored);
    // Numbers 1, 2 and 3 clash in turn and 4 is free. The counter has to follow to 4, or the next
    // entry would clash again.
    EXPECT_EQ(stored->serialNo, "000000004");
    EXPECT_EQ(storedCounter(), "000000004");
    // The balance is 5, not 20: the three failed attempts must leave nothing on the accounts.
    EXPECT_DOUBLE_EQ(storedBalance("12101"), 5);
}

TEST_F(AccountingJournal, ClashOnEveryAttemptReachesTheCallerWithNothingMoved) {
    // One number more than the retries is taken, so the first attempt and the retries after it all
    // run into a used one.
    for (int n = 1; n <= JournalEntryHelper::kMaxNumberRetries + 1; ++n) {
        db().execute("INSERT INTO journal_entries (id, serialNo, date, type, user, userName, createdAt) "
                     "VALUES (?, ?, '2024-01-01T00:00:00.000', 'manual', 'u', 'U', '2024-01-01T00:00:00.000')",
                     Json::array({"taken" + std::to_string(n), formatDocumentNo(n).toStdString()}));
    }
    db().execute("CREATE UNIQUE INDEX test_unique_serial ON journal_entries(serialNo)");
    // Written as try and catch, not EXPECT_THROW, because the kind of the error is checked as
    // well.
    try {
        journal().createJournalEntry(entry({{"12101", 5, 0}, {"421", 0, 5}}, "000000001"));
        FAIL() << "the last clash must reach the caller";
    } catch (const SqliteError& e) {
        EXPECT_TRUE(e.isUniqueViolation());
    }
    // The planted rows are left out by their id prefix; what remains would be the entry that
    // should not exist.
    EXPECT_EQ(count("SELECT COUNT(*) FROM journal_entries WHERE id NOT LIKE 'taken%'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM accounts WHERE balance != 0"), 0);
    EXPECT_EQ(storedCounter(), "000000000");
}

TEST_F(AccountingJournal, OtherConstraintErrorsAreNotRetried) {
    auto first = journal().createJournalEntry(entry({{"12101", 5, 0}, {"421", 0, 5}}, "000000001"));
    ASSERT_TRUE(first);
    JournalEntry again = entry({{"12101", 9, 0}, {"421", 0, 9}}, "000000002");
    // Its number is free but its id is taken, so trying further numbers could not help.
    again.id = first->id;  // the same primary key
    EXPECT_THROW(journal().createJournalEntry(again), SqliteError);
    EXPECT_EQ(storedCounter(), "000000001");
    // Still 5 and not 14: the second entry's 9 must not reach the account.
    EXPECT_DOUBLE_EQ(storedBalance("12101"), 5);
}

TEST_F(AccountingJournal, UpdateMovesBalancesFromOldLinesToNewOnes) {
    auto stored = journal().createJournalEntry(entry({{"12101", 100, 0}, {"421", 0, 100}}, "000000001"));
    ASSERT_TRUE(stored);
    // Drops what the first posting queued, so the exact comparison below sees the update alone.
    clearQueue();
    const auto before = balances();

    // Unchanged lines: nothing moves and no account is rewritten.
    ASSERT_TRUE(journal().updateJournalEntry(*stored));
    // Compared exactly, without tolerance: taking the old lines off and adding them back could
    // leave tiny differences, but here nothing should be written.
    EXPECT_EQ(balances(), before);
    EXPECT_EQ(queued(), QStringList{"journal_entries/" + *stored->id + "/UPDATE"});

    // The copy keeps the id and number, which tie the change to the stored entry; the lines and
    // note are replaced.
    JournalEntry changed = *stored;
    changed.lines = entry({{"12201", 60, 0}, {"421", 0, 60}}).lines;
    changed.note = QStringLiteral("corrected");
    auto rewritten = journal().updateJournalEntry(changed);
    ASSERT_TRUE(rewritten);
    EXPECT_EQ(rewritten->note, "corrected");
    EXPECT_EQ(rewritten->serialNo, "000000001");
    EXPECT_EQ(rewritten->lines.size(), 2u);
    // The old lines are taken back and the new ones added: 12101 goes 100 - 100 = 0, 12201 gets
    // 60, and their shared parent 12 goes 100 - 100 + 60 = 60.
    EXPECT_DOUBLE_EQ(storedBalance("12101"), 0);
    EXPECT_DOUBLE_EQ(storedBalance("12201"), 60);
    EXPECT_DOUBLE_EQ(storedBalance("12"), 60);
    EXPECT_DOUBLE_EQ(storedBalance("421"), 60);
    // An update keeps its number and must not move the counter.
    EXPECT_EQ(storedCounter(), "000000001");
    expectCacheMatchesRows();
}

TEST_F(AccountingJournal, UpdateRefusalsAndFailureChangeNothing) {
    auto stored = journal().createJournalEntry(entry({{"12101", 100, 0}, {"421", 0, 100}}, "000000001"));
    ASSERT_TRUE(stored);
    const auto before = balances();
    {
        ConsoleCapture console;
        JournalEntry unknown = *stored;
        unknown.id = QStringLiteral("no-such-entry");
        EXPECT_FALSE(journal().updateJournalEntry(unknown));
        EXPECT_TRUE(console.contains("Original JournalEntry not found for update"));
        JournalEntry unbalanced = *stored;
        // Leaves 90 against 100, so the update has to pass the same balance rule as a new entry.
        unbalanced.lines[0].debit = 90;
        EXPECT_FALSE(journal().updateJournalEntry(unbalanced));
        // The ledger's own reason, not a guess at it.
        EXPECT_TRUE(console.contains(QStringLiteral("JournalEntry is unbalanced: Σ debit 90.00 ≠ Σ credit 100.00")));
    }
    // Added after the refusals, so those are judged by the rules alone and the next update by the
    // storage error.
    failLinesNoted();
    JournalEntry failing = *stored;
    failing.lines = withBoomLine(entry({{"12201", 60, 0}, {"421", 0, 60}})).lines;
    EXPECT_THROW(journal().updateJournalEntry(failing), SqliteError);
    EXPECT_EQ(balances(), before);
    expectCacheMatchesRows();
    // The two original lines must be back on 12101: replacing the lines and moving the balances
    // belong to one transaction.
    EXPECT_EQ(journal().loadLinesFor(*stored->id).size(), 2u);
    EXPECT_EQ(journal().loadLinesFor(*stored->id)[0].accountId, idOf("12101"));
}

TEST_F(AccountingJournal, InTransactionPostingFollowsTheCallersTransaction) {
    // Rolled back by the caller: no entry, no balance, cache untouched.
    {
        // The transaction belongs to the caller, who decides its outcome; the posting call neither
        // commits nor rolls back.
        SqliteTransaction txn(db());
        journal().createJournalEntryInTxn(entry({{"124", 40, 0}, {"546", 0, 40}}), txn);
        txn.rollback();
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM journal_entries"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM accounts WHERE balance != 0"), 0);
    expectCacheMatchesRows();
    EXPECT_EQ(storedCounter(), "000000000");

    // Committed: stored with its balances; the cache and the queue follow after the commit.
    JournalEntry posted;
    {
        // The inner block ends the transaction before the follow-up call, while the posted entry
        // is kept outside it.
        SqliteTransaction txn(db());
        posted = journal().createJournalEntryInTxn(entry({{"124", 40, 0}, {"546", 0, 40}}), txn);
        txn.commit();
    }
    // Has to come after the commit: run earlier, it would leave the cache and queue with changes
    // that a rollback could still take away.
    journal().applyJournalEntryPostCommit(posted);
    EXPECT_DOUBLE_EQ(storedBalance("124"), 40);
    // The credit of 40 runs against the account's sense, so it shows as -40 and reaches the parent
    // 5 with the same sign.
    EXPECT_DOUBLE_EQ(storedBalance("546"), -40);
    EXPECT_DOUBLE_EQ(storedBalance("5"), -40);
    expectCacheMatchesRows();
    EXPECT_EQ(service->device->currentJournalEntry, "000000001");
    EXPECT_TRUE(queued().contains("journal_entries/" + *posted.id + "/CREATE"));

    // Invalid inside a transaction: thrown, so the caller's transaction rolls back.
    SqliteTransaction txn(db());
    // An empty result could be overlooked and the transaction committed without its entry;
    // createJournalEntry, which owns its transaction, returns one instead.
    EXPECT_THROW(journal().createJournalEntryInTxn(entry({{"124", 1, 0}}), txn), JournalEntryInvalid);
}

// Builds an entry as the server sends it: the id under _id, dates as UTC text and the lines
// embedded. It sets no serialStatus; a test that wants a pending copy adds it.
Json cloudEntry(const QString& id, const std::vector<JournalEntryLine>& lines, const char* serialNo = "000000007") {
    Json doc = {{"_id", id.toStdString()}, {"serialNo", serialNo},           {"date", "2024-03-05T09:00:00.000Z"},
                {"type", "manual"},        {"user", "u1"},                   {"userName", "Cloud"},
                {"createdAt", "2024-03-05T09:00:00.000Z"}, {"lastModified", "2024-03-05T09:00:00.000Z"}};
    Json docs = Json::array();
    for (const auto& l : lines) docs.push_back(l.toServerSubdoc());
    doc["lines"] = docs;
    return doc;
}

TEST_F(AccountingJournal, CloudCopiesPostTheirDifferenceOnly) {
    const QString id = QStringLiteral("cloud-entry-1");
    const auto lines100 = entry({{"12101", 100, 0}, {"421", 0, 100}}).lines;

    journal().applyServerUpsert(cloudEntry(id, lines100));
    // The first copy has no earlier lines to compare with, so its whole amount is posted.
    EXPECT_DOUBLE_EQ(storedBalance("12101"), 100);
    EXPECT_EQ(count("SELECT syncStatus FROM journal_entries"), 1);

    // An unchanged echo changes nothing; a changed copy moves only the difference.
    journal().applyServerUpsert(cloudEntry(id, lines100));
    EXPECT_DOUBLE_EQ(storedBalance("12101"), 100);
    // Two lines and not four: the echo must not add its lines a second time.
    EXPECT_EQ(journal().loadLinesFor(id).size(), 2u);
    journal().applyServerUpsert(cloudEntry(id, entry({{"12101", 30, 0}, {"421", 0, 30}}).lines));
    // The stored 100 becomes 30, a move of -70; posting the copy in full would have given 130.
    EXPECT_DOUBLE_EQ(storedBalance("12101"), 30);
    EXPECT_DOUBLE_EQ(storedBalance("4"), 30);

    // Pending or unnumbered copies are left to the claim pass.
    Json pending = cloudEntry(QStringLiteral("cloud-entry-2"), lines100);
    pending["serialStatus"] = "pending";
    journal().applyServerUpsert(pending);
    // A number made of spaces counts as missing.
    journal().applyServerUpsert(cloudEntry(QStringLiteral("cloud-entry-3"), lines100, "  "));
    EXPECT_EQ(count("SELECT COUNT(*) FROM journal_entries"), 1);

    // The message carries no lines, so the amounts to take back have to come from the lines
    // already stored.
    journal().applyServerUpsert(Json{{"_id", id.toStdString()}, {"deleted", true}});
    EXPECT_EQ(count("SELECT COUNT(*) FROM journal_entries"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM journal_entry_lines"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM accounts WHERE abs(balance) > 1e-9"), 0);
    expectCacheMatchesRows();
    // The copies arrived with number 000000007, but cloud entries do not move this device's
    // counter.
    EXPECT_EQ(storedCounter(), "000000000");
}

TEST_F(AccountingJournal, RangesCompareInstantsOfLocalAndUtcDates) {
    // In Riyadh 23:30 UTC on 31 March is already April, and 22:00 UTC on 29 February is
    // already March: the filter follows the instant, not the stored text.
    ZoneScope riyadh;
    // The final argument marks the time as UTC. In Riyadh this is 02:30 on 1 April, past the end
    // of the range.
    const DateTime lateUtc = DateTime::fromCivil(2024, 3, 31, 23, 30, 0, 0, true);
    // This is 01:00 on 1 March in Riyadh, inside the range although its stored day is in February.
    const DateTime earlyUtc = DateTime::fromCivil(2024, 2, 29, 22, 0, 0, 0, true);
    const DateTime earlyLocal = DateTime::fromCivil(2024, 3, 1, 0, 0);
    const DateTime localMid = DateTime::fromCivil(2024, 3, 15, 8, 0);
    const DateTime aprilLocal = DateTime::fromCivil(2024, 4, 2, 8, 0);
    for (const DateTime& d : {lateUtc, earlyUtc, earlyLocal, localMid, aprilLocal}) {
        ASSERT_TRUE(journal().createJournalEntry(entry({{"12101", 1, 0}, {"421", 0, 1}}, {}, d)));
    }
    const DateTime from = DateTime::fromCivil(2024, 3, 1);
    const DateTime to = DateTime::fromCivil(2024, 4, 1);
    // Ordered by instant: midnight, 01:00, then the 15th. Sorting the texts would put the 29
    // February one first. The midnight entry lies exactly on the start, so the start is included.
    const std::vector<DateTime> expected = {earlyLocal, earlyUtc, localMid};
    const auto found = journal().getJournalEntriesForPeriod(from, to, false);
    ASSERT_EQ(found.size(), expected.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_TRUE(found[i].date.sameAs(expected[i])) << i << " " << found[i].date.toIso();
        EXPECT_EQ(found[i].lines.size(), 2u);
    }
    EXPECT_TRUE(journal().hasEntriesBetween(from, to));
    // A range without entries, so that a check which simply answered yes would fail.
    EXPECT_FALSE(journal().hasEntriesBetween(DateTime::fromCivil(2024, 5, 1), DateTime::fromCivil(2024, 6, 1)));
}

TEST_F(AccountingJournal, AccountLedgerListsWholeEntriesInDateOrder) {
    const auto d = [](int day) { return DateTime::fromCivil(2024, 3, day, 10); };
    // Numbers and dates run in different orders here, 000000002 on the 9th and 000000001 on the
    // 3rd, so sorting by number cannot pass for sorting by date.
    ASSERT_TRUE(journal().createJournalEntry(entry({{"12101", 5, 0}, {"421", 0, 5}}, "000000002", d(9))));
    ASSERT_TRUE(journal().createJournalEntry(entry({{"12201", 7, 0}, {"421", 0, 7}}, "000000001", d(3))));
    ASSERT_TRUE(journal().createJournalEntry(entry({{"12101", 0, 2}, {"5112", 2, 0}}, "000000003", d(20))));
    const auto all = journal().getJournalEntriesForAccount(idOf("12101"), d(25));
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].serialNo, "000000002");
    // The line on 5112 comes along although the ledger was asked for 12101; narrations need the
    // other side of the entry.
    EXPECT_EQ(all[1].lines.size(), 2u);
    // The end date comes first and the optional start second: from the 10th to the 25th just the
    // entry of the 20th is left.
    EXPECT_EQ(journal().getJournalEntriesForAccount(idOf("12101"), d(25), d(10)).size(), 1u);
    EXPECT_EQ(journal().getJournalEntriesForAccount(idOf("421"), d(8)).size(), 1u);

    // The comparison is between texts; it agrees with the numeric order because the numbers are
    // padded with zeros to one length.
    EXPECT_EQ(journal().countJournalEntries({{"serialNo > ?", {"000000001"}}}), 2);
    // A limit of 1 after skipping 1: in descending order 3, 2, 1 that is number 2.
    const auto page = journal().findJournalEntries({}, QStringLiteral("serialNo DESC"), 1, 1);
    ASSERT_EQ(page.size(), 1u);
    EXPECT_EQ(page[0].serialNo, "000000002");
    // This search returns entries without their lines, so an empty list here does not mean that
    // the entry has none.
    EXPECT_TRUE(page[0].lines.empty());
}

}  // namespace
}  // namespace korvi::test
