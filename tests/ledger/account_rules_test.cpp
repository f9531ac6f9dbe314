// The account store's two guards: an account anything uses is never deleted (the reason goes to
// the validation channel), and an opening balance is posted as an "opening" journal entry
// against account 32 rather than written into the row.
#include "korvi_shared/database/database_listener.h"
#include "korvi_shared/ledger/account_helper.h"
#include "tests/ledger/accounting_fixture.h"

#include <functional>

namespace korvi::test {
namespace {

// Each test drives the account helper and then checks more than its return value: the stored row,
// the account held in memory, the sync queue or the message on the listener's error channel.
// Accounts under test are mostly made through leaf(), while sales, purchases, vouchers and odd
// balances are written straight in SQL. Where a test clears account rows in SQL, it calls
// applicationStarted() before using the helper again. The looped tests reuse one database, so
// their cases reset what earlier ones left behind.
class AccountRulesTest : public AccountingFixture {
protected:
    // The id is derived from the number, 12150 giving acc-12150, so a test can spell out the
    // expected queue entry. The number must be one createAccount accepts, because its result is
    // dereferenced at once.
    Account leaf(const QString& accountNo, const QString& parentNo = QStringLiteral("121"),
                 const QString& type = QStringLiteral("debtor")) {
        Account a;
        a.id = QStringLiteral("acc-") + accountNo;
        a.accountNo = accountNo;
        a.name = QStringLiteral("Leaf ") + accountNo;
        a.parentNo = parentNo;
        a.type = type;
        a.subType = QStringLiteral("budget");
        return *service->accountHelper->createAccount(a);
    }
    // Reads the table and not the accounts in memory, so a test can check the two separately.
    bool stored(const QString& id) {
        return db().queryOne("SELECT id FROM accounts WHERE id = ?", Json::array({id.toStdString()})).has_value();
    }
};

TEST_F(AccountRulesTest, AnAccountAnythingUsesIsNotDeleted) {
    // use() ties the fresh account to something, and reason is a fragment the refusal message must
    // contain, not the whole text.
    struct Case {
        const char* what;
        std::function<void(const Account&)> use;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"a sub-account",
         [this](const Account& a) { leaf(a.accountNo + QStringLiteral("001"), a.accountNo); },
         "sub-accounts"},
        {"an archived sub-account",
         [this](const Account& a) {
             // Archiving does not release the parent: 121050001 still counts as a sub-account of
             // 121050 and gives the same reason.
             const Account child = leaf(a.accountNo + QStringLiteral("001"), a.accountNo);
             service->accountHelper->archiveAccount(*child.id);
         },
         "sub-accounts"},
        {"a journal line",
         [this](const Account&) {
             // The literal 121050 has to match the account the loop below creates. A failed
             // assertion here leaves only this lambda, and the loop would carry on to the delete
             // checks.
             ASSERT_TRUE(journal().createJournalEntry(entry({{"121050", 10, 0}, {"12101", 0, 10}}, QStringLiteral("000000001"))));
         },
         "journal entries"},
        {"a sale", [this](const Account& a) {
             // The link is the account's id in the customer column. The row goes in by SQL, so no
             // journal line is posted that could give a different reason for refusing.
             db().execute("INSERT INTO sales (id, invoiceNo, type, status, total, cash, tax, user, userName, customer, createdAt, lastModified) "
                            "VALUES ('s1', '1', 'Cash', 'closed', 1, 1, 0, 'u', 'u', ?, '2024-01-01T10:00:00', '2024-01-01T10:00:00')",
                            Json::array({a.id->toStdString()}));
         }, "Sales or purchases"},
        {"a purchase", [this](const Account& a) {
             db().execute("INSERT INTO purchases (id, invoiceNo, type, total, supplier, createdAt, lastModified) VALUES "
                            "('p1', '1', 'Cash', 1, ?, '2024-01-01T10:00:00', '2024-01-01T10:00:00')",
                            Json::array({a.id->toStdString()}));
         }, "Sales or purchases"},
        {"a voucher", [this](const Account& a) {
             // Only toAccount holds the account; fromAccount is the filler 'x', so a match on the
             // receiving side alone must be enough.
             db().execute("INSERT INTO bonds (id, serialNo, fromAccount, fromName, toAccount, toName, user, userName, type, price, "
                            "createdAt, lastModified) VALUES ('b1', '1', 'x', 'x', ?, 'n', 'u', 'u', 'incoming', 5, "
                            "'2024-01-01T10:00:00', '2024-01-01T10:00:00')",
                            Json::array({a.id->toStdString()}));
         }, "Vouchers"},
        {"a related account", [this](const Account& a) {
             // The link points from 12199 to the tested account, whose own row shows nothing of
             // it.
             Account other = leaf(QStringLiteral("12199"));
             other.relatedTo = a.id;
             service->accountHelper->updateAccount(other);
         }, "related"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the previous case's use, which could otherwise cause the refusal by itself. Both
        // parents are named because the sub-accounts sit under 121050, and 12101 stays because the
        // journal case credits it.
        db().execute("DELETE FROM sales");
        db().execute("DELETE FROM purchases");
        db().execute("DELETE FROM bonds");
        db().execute("DELETE FROM journal_entry_lines");
        db().execute("DELETE FROM journal_entries");
        db().execute("DELETE FROM accounts WHERE parentNo IN ('121', '121050') AND accountNo <> '12101'");
        // The deletes above bypass the helper, so the service starts again before 121050 is
        // created anew.
        service->applicationStarted();
        const Account account = leaf(QStringLiteral("121050"));
        c.use(account);
        // Set up after use(), so the message checked is the one from the delete.
        ListenerErrorCapture capture(service->databaseListener());
        EXPECT_EQ(service->accountHelper->deleteAccount(account), 0);
        EXPECT_TRUE(stored(*account.id));
        EXPECT_NE(service->accounts.findById(*account.id), nullptr);
        EXPECT_TRUE(capture.last().contains(QString::fromLatin1(c.reason))) << capture.last().toStdString();
    }
}

// A posting account with lines or a balance stays one, edited here or by the cloud; an unused
// one may become a group.
TEST_F(AccountRulesTest, AnAccountWithPostingsDoesNotBecomeAGroup) {
    const Account used = leaf(QStringLiteral("12109"));
    const Account balanced = leaf(QStringLiteral("12108"));
    const Account unused = leaf(QStringLiteral("12107"));
    ASSERT_TRUE(journal().createJournalEntry(entry({{"12109", 30, 0}, {"421", 0, 30}})));
    // Gives 12108 a balance without any journal line, so a balance alone is tested apart from
    // postings.
    db().execute("UPDATE accounts SET balance = 5 WHERE id = ?", Json::array({balanced.id->toStdString()}));
    struct Case {
        const Account* account;
        bool refused;
    };
    for (const Case& c : {Case{&used, true}, Case{&balanced, true}, Case{&unused, false}}) {
        SCOPED_TRACE(c.account->accountNo.toStdString());
        // The copies were returned before the posting and the balance update, so the edit itself
        // carries neither the 30 nor the 5.
        Account group = *c.account;
        group.isPrimary = true;
        const ListenerErrorCapture errors(service->databaseListener());
        EXPECT_EQ(!service->accountHelper->updateAccount(group), c.refused);
        Json cloud = group.toServerCreate();
        if (c.refused) {
            EXPECT_TRUE(errors.last().contains(c.account->accountNo)) << errors.last().toStdString();
            // A refused local edit returns an empty result, but the same change from the cloud
            // throws.
            EXPECT_THROW(service->accountHelper->applyServerUpsert(cloud), JournalEntryInvalid);
        }
        // Read back after both attempts, so neither may have turned a refused account into a
        // group.
        EXPECT_EQ(service->accountHelper->findAccount(*c.account->id)->isPrimary, !c.refused);
    }
}

TEST_F(AccountRulesTest, AnUnusedAccountIsDeletedAndQueued) {
    const Account account = leaf(QStringLiteral("12150"));
    // Drops what creating the account queued, so the exact comparison below sees the delete alone.
    clearQueue();
    EXPECT_EQ(service->accountHelper->deleteAccount(account), 1);
    EXPECT_FALSE(stored(*account.id));
    EXPECT_EQ(service->accounts.findById(*account.id), nullptr);
    EXPECT_EQ(queued(), QStringList{QStringLiteral("accounts/acc-12150/DELETE")});
}

TEST_F(AccountRulesTest, TheCloudsDeleteIsNotRefused) {
    const Account account = leaf(QStringLiteral("12150"));
    // With this child a local deleteAccount would return 0, as in the sub-account case above.
    leaf(QStringLiteral("12150001"), QStringLiteral("12150"));
    service->accountHelper->applyServerDelete(*account.id);
    EXPECT_FALSE(stored(*account.id));
}

TEST_F(AccountRulesTest, AnOpeningBalanceIsPostedAgainstThePartnersAccount) {
    struct Case {
        const char* type;
        double amount;
        const char* debited;
        const char* credited;
    };
    const Case cases[] = {{"debtor", 1250.5, "12150", "3201"}, {"creditor", 300, "3201", "12150"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        db().execute("DELETE FROM accounts WHERE accountNo = '12150'");
        db().execute("DELETE FROM journal_entry_lines");
        db().execute("DELETE FROM journal_entries");
        // Deleting entries by SQL does not take their amounts back out of the balances. Without
        // this the first case's 1250.5 would still be in 121 and 3201 when the second is checked.
        db().execute("UPDATE accounts SET balance = 0");
        service->applicationStarted();
        clearQueue();
        Account a;
        a.accountNo = QStringLiteral("12150");
        a.name = QStringLiteral("Opening");
        a.parentNo = QStringLiteral("121");
        a.type = QString::fromLatin1(c.type);
        a.subType = QStringLiteral("budget");
        a.balance = 999;  // never written as such
        const auto created = service->accountHelper->createAccountWithOpening(a, {c.amount, QStringLiteral("u1"), QStringLiteral("Mona")});
        ASSERT_TRUE(created.has_value());
        EXPECT_DOUBLE_EQ(created->balance, c.amount);
        EXPECT_DOUBLE_EQ(storedBalance("12150"), c.amount);
        // The account's own balance is positive for both types, but its parent follows the debit
        // side: a debtor's 1250.5 raises 121 to 1250.5, a creditor's 300 takes it to -300. 3201
        // moves the opposite way to its debit, so 300 debited there gives -300.
        EXPECT_DOUBLE_EQ(storedBalance("121"), c.type == std::string("debtor") ? c.amount : -c.amount);
        EXPECT_DOUBLE_EQ(storedBalance("3201"), c.type == std::string("debtor") ? c.amount : -c.amount);
        EXPECT_EQ(count("SELECT COUNT(*) FROM journal_entries WHERE type = 'opening'"), 1);
        // Rowid order is the order of writing, so the debit line is expected first.
        const Json lines = db().query("SELECT accountNo, debit, credit FROM journal_entry_lines ORDER BY rowid");
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0]["accountNo"], c.debited);
        EXPECT_DOUBLE_EQ(lines[0]["debit"].get<double>(), c.amount);
        EXPECT_EQ(lines[1]["accountNo"], c.credited);
        EXPECT_DOUBLE_EQ(lines[1]["credit"].get<double>(), c.amount);
        // The account reaches the cloud as a new record before the entry moves its balance.
        const QStringList queue = queued();
        ASSERT_FALSE(queue.isEmpty());
        EXPECT_TRUE(queue.contains(QStringLiteral("accounts/%1/CREATE").arg(*created->id)));
        EXPECT_FALSE(queue.contains(QStringLiteral("accounts/%1/UPDATE").arg(*created->id)));
        expectCacheMatchesRows();
    }
}

TEST_F(AccountRulesTest, NoOpeningAmountPostsNothingAndAMissingPartnersAccountRefuses) {
    Account a;
    a.accountNo = QStringLiteral("12150");
    a.name = QStringLiteral("Zero");
    a.parentNo = QStringLiteral("121");
    a.type = QStringLiteral("debtor");
    ASSERT_TRUE(service->accountHelper->createAccountWithOpening(a, {0, {}, {}}).has_value());
    EXPECT_EQ(count("SELECT COUNT(*) FROM journal_entries"), 0);

    db().execute("DELETE FROM accounts WHERE accountNo = '32'");
    service->applicationStarted();
    // 12150 exists by now, so the second attempt needs a number of its own.
    a.accountNo = QStringLiteral("12151");
    ListenerErrorCapture capture(service->databaseListener());
    EXPECT_FALSE(service->accountHelper->createAccountWithOpening(a, {50, {}, {}}).has_value());
    EXPECT_TRUE(capture.last().contains(QStringLiteral("32")));
    // The refusal must leave nothing half done: neither the account without its opening entry nor
    // the entry.
    EXPECT_EQ(count("SELECT COUNT(*) FROM accounts WHERE accountNo = '12151'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM journal_entries"), 0);
}

}  // namespace
}  // namespace korvi::test
