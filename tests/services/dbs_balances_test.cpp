/*
 * Checks how an amount posted to one account climbs through its parents, in the stored rows, in
 * the accounts kept in memory and in the queue of changes to sync. Most tests start from the
 * seeded chart with an empty queue, post with balanceTo (debit) or balanceFrom (credit), then
 * compare storedBalance, which reads the row, with byNo, which reads the cache. The last test
 * works on an AccountCache of its own.
 */
#include "tests/services/dbs_fixture.h"

#include <map>

namespace korvi::test {
namespace {

class DbServiceBalances : public DbServiceFixture {
protected:
    void SetUp() override {
        DbServiceFixture::SetUp();
        seedChart();
        // Seeding comes first and the queue is emptied after it, so queued() lists what the test
        // itself caused.
        clearQueue();
    }
    QString idOf(const char* accountNo) { return *byNo(accountNo).id; }
};

TEST_F(DbServiceBalances, AmountRollsUpEachLevelInItsOwnSign) {
    struct Case {
        const char* account;
        bool debit;
        double amount;
        std::map<std::string, double> expected;  // every account that must change, by how much
    };
    // The sign follows the account's side: a debit of 100 raises 12101 and its parents, while
    // accounts under 4 rise on a credit and fall on a debit.
    const Case cases[] = {
        {"12101", true, 100, {{"12101", 100}, {"121", 100}, {"12", 100}, {"1", 100}}},
        {"12101", false, 100, {{"12101", -100}, {"121", -100}, {"12", -100}, {"1", -100}}},
        {"421", false, 50, {{"421", 50}, {"42", 50}, {"4", 50}}},
        {"422", true, 30, {{"422", -30}, {"42", -30}, {"4", -30}}},
        {"61", true, 20, {{"61", 20}}},  // its parent "6" is not in the chart
    };
    for (const auto& c : cases) {
        // Balances carry over from case to case, so the change is measured against a snapshot.
        // After the fourth case account 42 holds 50 - 30 = 20, not -30.
        std::map<std::string, double> before;
        for (const auto& seed : kDefaultChartOfAccounts) before[seed.accountNo] = storedBalance(seed.accountNo);
        if (c.debit) service->balanceTo(idOf(c.account), c.amount);
        else service->balanceFrom(idOf(c.account), c.amount);
        for (const auto& seed : kDefaultChartOfAccounts) {
            // An account missing from expected must not move at all, which catches an amount that
            // leaks into a sibling.
            const auto it = c.expected.find(seed.accountNo);
            const double delta = it == c.expected.end() ? 0.0 : it->second;
            EXPECT_DOUBLE_EQ(storedBalance(seed.accountNo), before[seed.accountNo] + delta) << c.account << " -> " << seed.accountNo;
            EXPECT_DOUBLE_EQ(byNo(seed.accountNo).balance, storedBalance(seed.accountNo)) << "cache of " << seed.accountNo;
        }
    }
}

TEST_F(DbServiceBalances, EachWrittenLevelIsQueuedOnceAsUpdate) {
    service->balanceTo(idOf("12101"), 10);
    // The second posting touches the same four rows and must add no second entry; the order runs
    // from the account up to the root.
    service->balanceTo(idOf("12101"), 5);
    EXPECT_EQ(queued(), (QStringList{"accounts/" + idOf("12101") + "/UPDATE", "accounts/" + idOf("121") + "/UPDATE",
                                     "accounts/" + idOf("12") + "/UPDATE", "accounts/" + idOf("1") + "/UPDATE"}));
    EXPECT_EQ(db().queryValue("SELECT syncStatus FROM accounts WHERE accountNo = '12'").get<int>(), 0);
}

TEST_F(DbServiceBalances, UnknownAccountChangesNothing) {
    service->balanceTo(QStringLiteral("no-such-id"), 100);
    EXPECT_EQ(db().queryValue("SELECT COUNT(*) FROM accounts WHERE balance != 0").get<int>(), 0);
    EXPECT_TRUE(queued().isEmpty());
}

TEST_F(DbServiceBalances, ParentCycleStopsAfterOneRound) {
    // Two accounts from the cloud that name each other as parent.
    db().execute("UPDATE accounts SET parentNo = '12101' WHERE accountNo = '121'");
    // The parent was changed by SQL behind the service, so its accounts are loaded again before
    // posting. The chain is now 12101, 121, 12101: the 7 lands once on each, and 12 is no longer
    // reached.
    service->applicationStarted();
    service->balanceTo(idOf("12101"), 7);
    EXPECT_DOUBLE_EQ(storedBalance("12101"), 7);
    EXPECT_DOUBLE_EQ(storedBalance("121"), 7);
    EXPECT_DOUBLE_EQ(storedBalance("12"), 0);
}

TEST_F(DbServiceBalances, FailedWriteLeavesTheCacheAsTheRowIs) {
    // The trigger refuses the third level of 12101, 121, 12, 1, so the failure comes with two rows
    // written and one still to go.
    db().executeScript(
        "CREATE TRIGGER refuse_12 BEFORE UPDATE ON accounts WHEN NEW.accountNo = '12' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    EXPECT_THROW(service->balanceTo(idOf("12101"), 40), SqliteError);
    EXPECT_DOUBLE_EQ(storedBalance("12101"), 40);  // levels already written stay written
    EXPECT_DOUBLE_EQ(storedBalance("121"), 40);
    EXPECT_DOUBLE_EQ(storedBalance("12"), 0);
    EXPECT_DOUBLE_EQ(byNo("12").balance, 0) << "the cache must not keep an amount its row never got";
    EXPECT_DOUBLE_EQ(storedBalance("1"), 0);
}

TEST_F(DbServiceBalances, CacheLookupsKeepFirstMatch) {
    AccountCache cache;
    Account a;
    a.id = QStringLiteral("a");
    a.accountNo = QStringLiteral("9");
    Account b = a;
    b.id = QStringLiteral("b");
    Account a2 = a;
    a2.accountNo = QStringLiteral("10");
    // The entries a and b share the number 9, while a and a2 share the id "a"; in both lookups the
    // earlier entry wins.
    cache.replaceAll({a, b, a2});
    EXPECT_EQ(*cache.findByNo("9")->id, "a");
    EXPECT_EQ(cache.findById("a")->accountNo, "9");
    a.accountNo = QStringLiteral("11");
    EXPECT_TRUE(cache.replace(a));
    // Once a moves to 11, the number 9 must fall to b, the next entry that carries it, instead of
    // finding nothing.
    EXPECT_EQ(*cache.findByNo("9")->id, "b") << "renumbering re-indexes";
    EXPECT_EQ(*cache.findByNo("11")->id, "a");
    // Both entries with the id "a", numbered 11 and 10, go at once, which leaves b.
    cache.removeId(QStringLiteral("a"));
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(cache.findById("a"), nullptr);
}

}  // namespace
}  // namespace korvi::test
