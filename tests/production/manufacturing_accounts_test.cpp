/*
 * Checks how the manufacturing helper adds its accounts to the chart and retires old account
 * numbers, with cost accounting on or off. Each test sets the device switch, alters the accounts
 * table by SQL, calls applicationStarted() after such changes, then compares the helper's report
 * with the table.
 */
#include "korvi_shared/production/manufacturing_helper.h"
#include "tests/production/production_fixture.h"

namespace korvi::test {
namespace {

class ManufacturingAccounts : public ProductionFixture {
protected:
    ManufacturingHelper& helper() { return *service->manufacturingHelper; }
    void costAccounting(bool on) { service->device->costAccountingEnabled = on; }
    // The UPDATE after the insert makes the row hold the given balance whatever the seed record
    // wrote. Call this before ensureSeededAccounts(), which is what may archive the account.
    void addOld(const char* no, double balance) {
        Account a = accountFromSeed({no, "قديم", "debtor", "budget", false, false, "1"});
        a.balance = balance;
        db().insertRow("accounts", a.toMap());
        db().execute("UPDATE accounts SET balance = ? WHERE accountNo = ?", Json::array({balance, no}));
        service->applicationStarted();
    }
    bool archived(const char* no) {
        return db().queryValue("SELECT archived FROM accounts WHERE accountNo = ?", Json::array({no})).get<qint64>() != 0;
    }
};

TEST_F(ManufacturingAccounts, OffIsRefusedAndChangesNothing) {
    costAccounting(false);
    const qint64 before = count("accounts");
    try {
        helper().ensureSeededAccounts();
        FAIL() << "ran with cost accounting off";
    } catch (const ManufacturingDisabledError& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  "Cost Accounting module is disabled on this device. Enable Device.costAccountingEnabled before calling "
                  "ManufacturingHelper methods.");
    }
    EXPECT_EQ(count("accounts"), before);
}

TEST_F(ManufacturingAccounts, CreatesOnceUnderTheirParentsAndRetiresEmptyOldNumbers) {
    costAccounting(true);
    addOld("130", 0.004);
    addOld("132", -0.02);
    // A balance of 0.004 counts as empty, so 130 is archived; -0.02 does not, though it is below
    // zero, so 132 stays with a warning that quotes it.
    const SeedAccountsReport first = helper().ensureSeededAccounts();
    QStringList numbers;
    for (const Account& a : first.created) numbers << a.accountNo + "<" + a.parentNo.value_or("");
    EXPECT_EQ(numbers, (QStringList{"1241<124", "1242<124", "547<54", "548<54"}));
    EXPECT_EQ(first.archived, QStringList{"130"});
    EXPECT_TRUE(archived("130"));
    EXPECT_FALSE(archived("132"));
    ASSERT_EQ(first.warnings.size(), 1);
    EXPECT_TRUE(first.warnings[0].contains("132") && first.warnings[0].contains("-0.02")) << first.warnings[0].toStdString();
    EXPECT_NE(service->accounts.findByNo("1242"), nullptr);

    // Once its balance is zero, the account kept back before is archived by the next run, and the
    // run after that has nothing left to do.
    db().execute("UPDATE accounts SET balance = 0 WHERE accountNo = '132'");
    service->applicationStarted();
    EXPECT_EQ(helper().ensureSeededAccounts().archived, QStringList{"132"});
    EXPECT_TRUE(helper().ensureSeededAccounts().noOp());
    EXPECT_EQ(db().queryValue("SELECT COUNT(*) FROM accounts WHERE accountNo = '1242'").get<qint64>(), 1);
}

TEST_F(ManufacturingAccounts, MissingParentIsAWarningNotAnOrphan) {
    costAccounting(true);
    db().execute("DELETE FROM accounts WHERE accountNo = '54'");
    service->applicationStarted();
    // Without 54, accounts 547 and 548 are left out with one warning each, while 1241 and 1242 are
    // still created under 124.
    const SeedAccountsReport report = helper().ensureSeededAccounts();
    EXPECT_EQ(report.created.size(), 2u);
    EXPECT_EQ(report.warnings.size(), 2);
    EXPECT_FALSE(db().queryOne("SELECT 1 FROM accounts WHERE accountNo = '547'"));
}

}  // namespace
}  // namespace korvi::test
