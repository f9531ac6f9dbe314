// Only posting (leaf) accounts take journal lines: the ledger refuses a group, the opening side
// of new accounts goes to the posting account under 32, and the one-time repair gives the
// groups 11, 32 and 41 of an older chart their posting accounts and moves what they held.
#include "korvi_shared/device/group_posting_repair.h"
#include "korvi_shared/ledger/account_helper.h"
#include "korvi_shared/fixed_assets/fixed_asset_helper.h"
#include "korvi_shared/ledger/posting_account.h"
#include "korvi_shared/utils/bson_id.h"
#include "tests/ledger/accounting_fixture.h"

namespace korvi::test {
namespace {

class PostingAccounts : public AccountingFixture {
protected:
    qint64 entries() { return db().queryValue("SELECT COUNT(*) FROM journal_entries").get<qint64>(); }
};

TEST_F(PostingAccounts, TheLedgerRefusesALineOnAGroup) {
    for (const char* group : {"11", "32", "41", "125"}) {
        EXPECT_FALSE(journal().createJournalEntry(entry({{group, 100, 0}, {"12101", 0, 100}}))) << group;
    }
    EXPECT_EQ(entries(), 0);
    EXPECT_DOUBLE_EQ(storedBalance("12101"), 0);
    EXPECT_TRUE(journal().createJournalEntry(entry({{"1101", 100, 0}, {"12101", 0, 100}})));
    EXPECT_DOUBLE_EQ(storedBalance("11"), 100);  // the group sums its member
}

TEST_F(PostingAccounts, AnOpeningBalanceTakesThePartnersPostingAccount) {
    Account bank = accountFromSeed({"12202", "Second bank", "debtor", "budget", false, false, "122"});
    ASSERT_TRUE(service->accountHelper->createAccountWithOpening(bank, {500, QStringLiteral("u1"), QStringLiteral("Mona")}));
    const auto lines = db().query("SELECT accountNo, debit, credit FROM journal_entry_lines ORDER BY rowid");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["accountNo"], "12202");
    EXPECT_EQ(lines[1]["accountNo"], "3201");
    EXPECT_EQ(lines[1]["credit"], 500.0);
    EXPECT_EQ(postingAccountIn(service->accounts, QStringLiteral("32"))->accountNo, QStringLiteral("3201"));
    EXPECT_EQ(postingAccountIn(service->accounts, QStringLiteral("12101"))->accountNo, QStringLiteral("12101"));
    EXPECT_EQ(postingAccountIn(service->accounts, QStringLiteral("5")), nullptr);  // no posting account right under it
}

// An older chart: 11 and 41 without sub-accounts and holding lines, an asset and the disposal
// gain naming them; 32 already has a posting account of the user's.
TEST_F(PostingAccounts, TheRepairGivesOldGroupsTheirPostingAccounts) {
    db().execute("DELETE FROM accounts WHERE accountNo IN ('1101', '4101', '3201')");
    const Account partner = accountFromSeed({"3205", "Partner Ali", "creditor", "budget", false, false, "32"});
    ASSERT_TRUE(service->accountHelper->createAccount(partner));
    service->reloadAccountCache();
    const QString group11 = idOf("11"), group41 = idOf("41"), group32 = idOf("32");
    // Written as older versions did, past today's refusal.
    const auto line = [&](const QString& entryId, const char* no, const QString& id, double debit, double credit) {
        db().insertRow("journal_entry_lines", Json{{"id", BsonId::generate().toStdString()}, {"journalEntryId", entryId.toStdString()},
                                                   {"accountId", id.toStdString()}, {"accountNo", no}, {"accountName", "old"},
                                                   {"debit", debit}, {"credit", credit}});
    };
    for (const char* id : {"je-1", "je-2"}) {
        db().insertRow("journal_entries", Json{{"id", id}, {"serialNo", std::string("00000000") + id[3]}, {"date", "2024-01-01T00:00:00.000"},
                                               {"type", "manual"}, {"user", "u1"}, {"userName", "Clerk"},
                                               {"createdAt", "2024-01-01T00:00:00.000"}, {"syncStatus", 1},
                                               {"lastModified", "2024-01-01T00:00:00.000"}});
    }
    line("je-1", "11", group11, 1000, 0);
    line("je-1", "32", group32, 0, 1000);
    line("je-2", "12101", idOf("12101"), 300, 0);
    line("je-2", "41", group41, 0, 300);
    db().execute("UPDATE accounts SET balance = 1000 WHERE accountNo IN ('11', '1', '32', '3')");
    db().execute("UPDATE accounts SET balance = 300 WHERE accountNo IN ('41', '4')");
    FixedAsset oven;
    oven.name = QStringLiteral("Oven");
    oven.acquisitionDate = DateTime::fromCivil(2024, 1, 1);
    oven.acquisitionCost = 1000;
    oven.usefulLifeMonths = 10;
    oven.assetAccountId = group11;
    oven.accumDeprAccountId = idOf("126");
    oven.deprExpenseAccountId = idOf("5112");
    oven = *service->fixedAssetHelper->createFixedAsset(oven);
    db().execute("UPDATE device SET gainOnDisposalAccountId = ?", Json::array({group41.toStdString()}));

    RepairConnection connection(db());
    const RepairResult first = openGroupPostingLeaves(connection);
    service->reloadAccountCache();

    struct Case {
        const char* group;
        const char* leaf;
        double leafBalance;
    };
    const Case cases[] = {{"11", "1101", 1000}, {"41", "4101", 300}, {"32", "3205", 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        const Account leaf = byNo(c.leaf);
        EXPECT_EQ(leaf.parentNo, QString::fromLatin1(c.group));
        EXPECT_FALSE(leaf.isPrimary);
        EXPECT_DOUBLE_EQ(leaf.balance, c.leafBalance);
        EXPECT_DOUBLE_EQ(storedBalance(c.group), c.leafBalance);  // the group's own figure is unchanged
        EXPECT_EQ(db().queryValue("SELECT COUNT(*) FROM journal_entry_lines WHERE accountId = ?", Json::array({idOf(c.group).toStdString()})),
                  0);
    }
    EXPECT_EQ(qstr(db().queryValue("SELECT accountNo FROM journal_entry_lines WHERE journalEntryId = 'je-1' ORDER BY rowid LIMIT 1")), "1101");
    EXPECT_EQ(service->fixedAssetHelper->findFixedAsset(*oven.id)->assetAccountId, idOf("1101"));
    EXPECT_EQ(qstr(db().queryValue("SELECT gainOnDisposalAccountId FROM device")), idOf("4101"));
    EXPECT_FALSE(db().queryOne("SELECT 1 FROM accounts WHERE accountNo = '3201'")) << "32 had a posting account already";
    EXPECT_EQ(first.count, 2 + 3);  // two accounts made, three lines moved

    EXPECT_EQ(openGroupPostingLeaves(connection).count, 0);  // a second run finds nothing to do
}

}  // namespace
}  // namespace korvi::test
