// The add-account dialog headless: numbering, the fields' modes and checks, the opening balance
// posted through an entry, editing, and a second quick save.
#include "korvi_pos/screens/finance/add_account_state.h"
#include "tests/finance_screens/finance_fixture.h"

namespace korvi::test {
namespace {

// Drives the dialog's state without a window: open it for a parent or for an existing account,
// fill the fields through its setters, then save. A save hands back the stored account, or nothing
// when it is refused, and a typed opening balance also posts a journal entry that moves the
// parent's balance. One form object serves a whole test, so each openForAdd or openForEdit has to
// start it afresh. The user is logged in before the form receives the provider. Results are
// checked in the store and by SQL as well as in the returned account.
class AddAccountTest : public FinanceFixture {
protected:
    void SetUp() override {
        FinanceFixture::SetUp();
        logIn();
        form.setProviderObject(&provider);
    }
    // The form opens by database id, while the tests speak in account numbers. The number must
    // exist, since the lookup is dereferenced unchecked.
    QString id(const char* accountNo) { return *byNo(accountNo).id; }
    AddAccountState form;
};

TEST_F(AddAccountTest, NumbersTakeTheFirstFreeSuffix) {
    addAccount(QStringLiteral("12001"), QStringLiteral("12"));
    addAccount(QStringLiteral("12003"), QStringLiteral("12"));
    // 001 and 003 are taken, so the gap at 002 is filled rather than 004 being appended.
    EXPECT_EQ(AddAccountState::generateAccountNumber(QStringLiteral("12"), service->accounts), QStringLiteral("12002"));
    EXPECT_EQ(AddAccountState::generateAccountNumber(QStringLiteral("5"), service->accounts), QStringLiteral("5001"));
    // Takes every three-digit suffix, 121001 to 121999, with rows inserted directly in one
    // transaction. The service does not see them until applicationStarted() below loads the
    // accounts again.
    db().transaction([&] {
        for (int n = 1; n <= 999; ++n) {
            Account a;
            a.id = QStringLiteral("f%1").arg(n);
            a.accountNo = QStringLiteral("121%1").arg(n, 3, 10, QLatin1Char('0'));
            a.parentNo = QStringLiteral("121");
            db().insertRow("accounts", a.toMap());
        }
    });
    service->applicationStarted();
    // With 001 to 999 used up the suffix grows to four digits, giving "121" + "1000".
    EXPECT_EQ(AddAccountState::generateAccountNumber(QStringLiteral("121"), service->accounts), QStringLiteral("1211000"));
    ASSERT_TRUE(form.openForAdd(id("12")));
    EXPECT_EQ(form.accountNo(), QStringLiteral("12002"));
}

TEST_F(AddAccountTest, UnderCashTheMissingEPaymentAccountIsProposedFirst) {
    // A fresh chart has the main cash 12101 but not the e-payment account card payments post to.
    ASSERT_TRUE(service->accounts.findByNo(QStringLiteral("12101")));
    ASSERT_FALSE(service->accounts.findByNo(QStringLiteral("12102")));
    ASSERT_TRUE(form.openForAdd(id("121")));
    EXPECT_EQ(form.accountNo(), QStringLiteral("12102"));
    form.setName(QStringLiteral("E-payment"));
    ASSERT_TRUE(form.save().has_value());
    const Account* made = service->accounts.findByNo(QStringLiteral("12102"));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->parentNo, QStringLiteral("121"));
    // Once it exists, the ordinary numbering goes on.
    ASSERT_TRUE(form.openForAdd(id("121")));
    // 12101 and 12102 have two-digit suffixes and do not count as three-digit ones, so 001 is the
    // first free.
    EXPECT_EQ(form.accountNo(), QStringLiteral("121001"));
}

TEST_F(AddAccountTest, ModesFollowTheParent) {
    struct Case {
        const char* parent;
        bool tax, idNo;
    };
    // The cases share one form, so a mode left over from the previous parent would show: "511"
    // must drop the tax number that "211" had just switched on.
    const Case cases[] = {{"125", true, false}, {"211", true, false}, {"511", false, true}, {"121", false, false}};
    for (const Case& c : cases) {
        ASSERT_TRUE(form.openForAdd(id(c.parent)));
        EXPECT_EQ(form.showsTaxNo(), c.tax) << c.parent;
        EXPECT_EQ(form.showsIdNo(), c.idNo) << c.parent;
    }
}

TEST_F(AddAccountTest, AnOpeningBalanceIsPostedAndTheParentFollows) {
    // Read before the save, because the check below is on the increase and not on a fixed total.
    const double parentBefore = storedBalance("125");
    ASSERT_TRUE(form.openForAdd(id("125")));
    // The outer spaces must be gone from the stored name.
    form.setName(QStringLiteral("  Customer A  "));
    // Typed with a thousands separator; it must be read as 1250.5.
    form.typeOpeningBalance(QStringLiteral("1,250.50"));
    form.setTaxNo(QStringLiteral("300000000000003"));
    const auto saved = form.save();
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->name, QStringLiteral("Customer A"));
    EXPECT_EQ(saved->accountNo, QStringLiteral("125001"));
    EXPECT_EQ(saved->type, QStringLiteral("debtor"));
    EXPECT_DOUBLE_EQ(saved->balance, 1250.5);
    EXPECT_DOUBLE_EQ(storedBalance("125"), parentBefore + 1250.5);
    EXPECT_EQ(count("SELECT COUNT(*) FROM journal_entries WHERE type = 'opening'"), 1);
    // A second quick press makes nothing more.
    EXPECT_FALSE(form.save().has_value());
    EXPECT_EQ(count("SELECT COUNT(*) FROM accounts WHERE name = 'Customer A'"), 1);
}

TEST_F(AddAccountTest, ChecksAndAPrimaryAccount) {
    ASSERT_TRUE(form.openForAdd(id("51")));
    EXPECT_FALSE(form.validate());
    EXPECT_EQ(form.nameError(), QStringLiteral("Required field"));
    form.setName(QStringLiteral("Group"));
    // A cleared credit limit is an error of its own and is not taken as 0.
    form.typeCreditLimit(QString());
    EXPECT_FALSE(form.validate());
    EXPECT_EQ(form.creditLimitError(), QStringLiteral("Required field"));
    form.setPrimary(true);  // the hidden sections are not checked
    const auto saved = form.save();
    ASSERT_TRUE(saved.has_value());
    EXPECT_TRUE(saved->isPrimary);
    // The limit is still blank in the form, and a primary account stores 0 for it.
    EXPECT_DOUBLE_EQ(saved->creditLimit, 0);
    // No opening balance was typed, so no entry is posted.
    EXPECT_EQ(count("SELECT COUNT(*) FROM journal_entries"), 0);
}

TEST_F(AddAccountTest, EditingKeepsTheNumberAndTheStoredBalance) {
    // The balance is written straight to the account row with no entry behind it, so a save that
    // recalculated or posted anything would move it away from -75.25.
    const Account account = addAccount(QStringLiteral("21101"), QStringLiteral("211"), QStringLiteral("budget"), QStringLiteral("creditor"), -75.25);
    const Account other = addAccount(QStringLiteral("21102"), QStringLiteral("211"));
    ASSERT_TRUE(form.openForEdit(*account.id));
    EXPECT_TRUE(form.editing());
    EXPECT_EQ(form.openingBalance(), QStringLiteral("-75.25"));
    form.typeOpeningBalance(QStringLiteral("999"));  // read-only
    EXPECT_EQ(form.openingBalance(), QStringLiteral("-75.25"));
    // The account being edited is not offered as its own relation, and primary accounts are left
    // out.
    for (const QVariant& option : form.relatedOptions()) {
        const QVariantMap map = option.toMap();
        EXPECT_NE(map[QStringLiteral("id")], *account.id);
        EXPECT_FALSE(service->accounts.findById(map[QStringLiteral("id")].toString())->isPrimary);
    }
    form.setName(QStringLiteral("Renamed"));
    form.chooseRelated(*other.id);
    const auto saved = form.save();
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->accountNo, QStringLiteral("21101"));
    EXPECT_EQ(saved->name, QStringLiteral("Renamed"));
    EXPECT_EQ(saved->relatedTo, other.id);
    EXPECT_DOUBLE_EQ(storedBalance("21101"), -75.25);
}

TEST_F(AddAccountTest, AMissingPartnersAccountRefusesTheSaveWithAMessage) {
    // The opening entry needs account 32 for its other side. It is removed by SQL and the accounts
    // are loaded again so that the service misses it too.
    db().execute("DELETE FROM accounts WHERE accountNo = '32'");
    service->applicationStarted();
    QStringList failures;
    QObject::connect(&form, &AddAccountState::failed, [&](const QString& m) { failures << m; });
    ASSERT_TRUE(form.openForAdd(id("121")));
    form.setName(QStringLiteral("Cash 2"));
    form.typeOpeningBalance(QStringLiteral("5000"));
    EXPECT_FALSE(form.save().has_value());
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].contains(QStringLiteral("32")));
    // The refusal covers the whole save: no account is left behind without its opening entry.
    EXPECT_EQ(count("SELECT COUNT(*) FROM accounts WHERE name = 'Cash 2'"), 0);
}

}  // namespace
}  // namespace korvi::test
