// The accounts tree headless: roots and textual order, the rows' actions by their flags, hidden
// archived and orphaned accounts, expansion kept by number, balances, and deleting through the
// store's refusal rule.
#include "korvi_pos/screens/finance/accounts_tree_state.h"
#include "tests/finance_screens/finance_fixture.h"

namespace korvi::test {
namespace {

// Runs the tree model against a real store and reads it the way a view would: rows in display
// order through accountAt, cells through data and the model's own roles. Rows are opened and
// closed by account number with toggle, so a test first opens every ancestor of the account it
// wants to look at. Accounts and entries are written through the service or by plain SQL, and the
// tests then call provider.changed() where the tree has to notice. The tree member is built before
// SetUp runs, so its first refresh waits until the base fixture has filled the store and
// initialised the provider.
class AccountsTreeTest : public FinanceFixture {
protected:
    void SetUp() override {
        FinanceFixture::SetUp();
        tree.refresh();
    }
    // Lists displayed rows only, so an account missing here may be hidden by the model or merely
    // sit under a closed parent.
    QStringList shown() {
        QStringList out;
        for (int i = 0; i < tree.count(); ++i) out << tree.accountAt(i)->accountNo;
        return out;
    }
    // Works for accounts that have a row at the moment; open the ancestors before asking.
    QVariant role(const QString& accountNo, int role) { return tree.data(tree.index(tree.rowOf(accountNo)), role); }
    AccountsTreeState tree{&provider};
};

TEST_F(AccountsTreeTest, RootsThenChildrenInTextOrder) {
    EXPECT_EQ(shown(), (QStringList{"1", "2", "3", "4", "5"}));
    tree.toggle(QStringLiteral("5"));
    tree.toggle(QStringLiteral("51"));
    const QStringList rows = shown();
    const int at = rows.indexOf(QStringLiteral("51"));
    // "5110" stands between "511" and "512" because siblings compare as text; by value it would
    // come after "519". "511" itself was not toggled, so these rows are all children of "51".
    EXPECT_EQ(rows.mid(at + 1, 4), (QStringList{"511", "5110", "5111", "5112"}));
    EXPECT_EQ(rows.mid(at + 5, 8), (QStringList{"512", "513", "514", "515", "516", "517", "518", "519"}));
    // Depth counts from 0 at the root: "5" is 0, "51" is 1, "511" is 2.
    EXPECT_EQ(role(QStringLiteral("511"), AccountsTreeState::DepthRole).toInt(), 2);
}

TEST_F(AccountsTreeTest, EachRowOffersWhatItsFlagsAllow) {
    // 0.004 would read as 0.00 with two decimals, yet the table below expects no delete for it:
    // the rule looks at the stored balance, not at the displayed text.
    addAccount(QStringLiteral("12150"), QStringLiteral("121"), QStringLiteral("budget"), QStringLiteral("debtor"), 0.004);
    addAccount(QStringLiteral("12151"), QStringLiteral("121"), QStringLiteral("budget"), QStringLiteral("debtor"), 0);
    addAccount(QStringLiteral("12152"), QStringLiteral("121"), QStringLiteral("budget"), QStringLiteral("debtor"), -1234.5);
    for (const char* no : {"1", "12", "121"}) tree.toggle(QString::fromLatin1(no));
    struct Case {
        const char* accountNo;
        bool edit, add, del;
    };
    // A root, an inner group and three leaves. Among the leaves only "12151", whose balance is
    // exactly 0, offers delete; both a tiny positive and a negative balance block it.
    const Case cases[] = {{"1", false, true, false},     {"12", true, true, false},  // a zero-balance group: never delete
                          {"12150", true, false, false}, {"12151", true, false, true}, {"12152", true, false, false}};
    for (const Case& c : cases) {
        const QString no = QString::fromLatin1(c.accountNo);
        // An empty QVariant converts to false, so without a row the expectations of false would
        // pass without testing any flag.
        ASSERT_GE(tree.rowOf(no), 0) << c.accountNo;
        EXPECT_EQ(role(no, AccountsTreeState::CanEditRole).toBool(), c.edit) << c.accountNo;
        EXPECT_EQ(role(no, AccountsTreeState::CanAddRole).toBool(), c.add) << c.accountNo;
        EXPECT_EQ(role(no, AccountsTreeState::CanDeleteRole).toBool(), c.del) << c.accountNo;
    }
    EXPECT_EQ(role(QStringLiteral("12152"), AccountsTreeState::BalanceTextRole), QStringLiteral("-1,234.50"));
    EXPECT_TRUE(role(QStringLiteral("12152"), AccountsTreeState::NegativeRole).toBool());
    EXPECT_FALSE(role(QStringLiteral("12151"), AccountsTreeState::NegativeRole).toBool());
    EXPECT_EQ(role(QStringLiteral("12"), AccountsTreeState::ClassLabelRole), QStringLiteral("Budget"));
}

TEST_F(AccountsTreeTest, ArchivedSubtreesAndOrphansAreNeverShown) {
    const Account group = addAccount(QStringLiteral("12160"), QStringLiteral("121"), QStringLiteral("budget"), QStringLiteral("debtor"), 0, true);
    // This child is not archived itself, so it can only disappear because its parent does.
    addAccount(QStringLiteral("12160001"), QStringLiteral("12160"));
    // The seeded "61" names a parent "6" that no account has.
    service->accountHelper->archiveAccount(*group.id);
    provider.changed();
    // "12160" is toggled although it should have no row. If it were wrongly kept, it would then be
    // open and its child would show up too, instead of staying unseen under a closed parent.
    for (const char* no : {"1", "12", "121", "12160"}) tree.toggle(QString::fromLatin1(no));
    EXPECT_FALSE(shown().contains(QStringLiteral("12160")));
    EXPECT_FALSE(shown().contains(QStringLiteral("12160001")));
    EXPECT_FALSE(shown().contains(QStringLiteral("61")));
}

TEST_F(AccountsTreeTest, ExpansionIsKeptByNumberAndAChevronAppearsWithAFirstChild) {
    // Open "1", open "12", close "1": five roots are left, while "12" is still remembered as open.
    // The fourth toggle reopens only "1", and "121" is back without "12" being touched.
    tree.toggle(QStringLiteral("1"));
    tree.toggle(QStringLiteral("12"));
    tree.toggle(QStringLiteral("1"));
    EXPECT_EQ(shown().size(), 5);
    tree.toggle(QStringLiteral("1"));
    EXPECT_TRUE(shown().contains(QStringLiteral("121")));  // "12" stayed open
    EXPECT_FALSE(role(QStringLiteral("123"), AccountsTreeState::HasChildrenRole).toBool());
    addAccount(QStringLiteral("123001"), QStringLiteral("123"));
    provider.changed();
    EXPECT_TRUE(role(QStringLiteral("123"), AccountsTreeState::HasChildrenRole).toBool());
    EXPECT_FALSE(shown().contains(QStringLiteral("123001")));  // the parent stays closed
}

TEST_F(AccountsTreeTest, TheShapeIsRebuiltOnlyWhenTheChartChanges) {
    int resets = 0;
    // Connected after SetUp has refreshed the tree, so the first load is not counted.
    QObject::connect(&tree, &QAbstractItemModel::modelReset, [&] { ++resets; });
    provider.changed();  // nothing changed in the chart
    EXPECT_EQ(resets, 0);
    ASSERT_TRUE(journal().createJournalEntry(entry({{"12201", 10, 0}, {"12101", 0, 10}}, QStringLiteral("000000001"))));
    provider.changed();  // balances only
    EXPECT_EQ(resets, 0);
    tree.toggle(QStringLiteral("1"));
    tree.toggle(QStringLiteral("12"));
    tree.toggle(QStringLiteral("122"));
    EXPECT_EQ(role(QStringLiteral("12201"), AccountsTreeState::BalanceTextRole), QStringLiteral("10.00"));
    // The count starts over here so that anything the three toggles signalled is left out, and the
    // one reset expected below belongs to the new account.
    resets = 0;
    addAccount(QStringLiteral("12150"), QStringLiteral("121"));
    provider.changed();
    EXPECT_EQ(resets, 1);
}

TEST_F(AccountsTreeTest, AnAccountInUseIsNotDeletedAndTheReasonIsKept) {
    const Account used = addAccount(QStringLiteral("12150"), QStringLiteral("121"));
    const Account unused = addAccount(QStringLiteral("12151"), QStringLiteral("121"));
    JournalEntry e = entry({{"12150", 0, 0}, {"12101", 0, 0}}, QStringLiteral("000000001"));
    e.lines[0].debit = 5;
    e.lines[1].credit = 5;
    ASSERT_TRUE(journal().createJournalEntry(e));
    JournalEntry back = entry({{"12101", 5, 0}, {"12150", 0, 5}}, QStringLiteral("000000002"));
    // 12150 goes 0 + 5 - 5 = 0. The row sees a zero balance and offers delete, but two journal
    // entries still name the account, which is what the store checks.
    ASSERT_TRUE(journal().createJournalEntry(back));  // balance back to 0: the row rule allows delete
    tree.toggle(QStringLiteral("1"));
    tree.toggle(QStringLiteral("12"));
    tree.toggle(QStringLiteral("121"));
    EXPECT_TRUE(role(QStringLiteral("12150"), AccountsTreeState::CanDeleteRole).toBool());
    EXPECT_FALSE(tree.deleteAccount(*used.id));
    EXPECT_TRUE(tree.deleteRefusal().contains(QStringLiteral("journal entries")));
    EXPECT_NE(service->accounts.findById(*used.id), nullptr);
    EXPECT_TRUE(tree.deleteAccount(*unused.id));
    // A successful delete also clears the reason left by the refused one.
    EXPECT_TRUE(tree.deleteRefusal().isEmpty());
    tree.notifyChanged();
    EXPECT_TRUE(shown().contains(QStringLiteral("12150")));
    EXPECT_FALSE(shown().contains(QStringLiteral("12151")));
}

TEST_F(AccountsTreeTest, AChartWithoutRootsIsEmpty) {
    EXPECT_FALSE(tree.isEmpty());
    // Plain SQL goes past the service, so the accounts are loaded again before the provider
    // reports a change. Accounts with isGeneral unset stay unarchived, but with no root above them
    // they get no row.
    db().execute("UPDATE accounts SET archived = 1 WHERE isGeneral = 1");
    service->applicationStarted();
    provider.changed();
    EXPECT_TRUE(tree.isEmpty());
}

}  // namespace
}  // namespace korvi::test
