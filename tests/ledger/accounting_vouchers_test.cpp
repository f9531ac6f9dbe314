/*
 * Applies vouchers and cost centres as they arrive from the cloud and checks what they leave in
 * the books. A voucher moves the balances of its two accounts and of every group above them, and
 * the tests compare these with a snapshot taken beforehand. Receiving, changing and deleting a
 * voucher must each leave exactly the effect of the row then stored.
 */
#include "tests/ledger/accounting_fixture.h"

#include "korvi_shared/ledger/bond_helper.h"
#include "korvi_shared/ledger/cost_center_helper.h"

namespace korvi::test {
namespace {

class AccountingVouchers : public AccountingFixture {
protected:
    // The base set-up comes first because the service is used here. The supplier sits under 211,
    // and the queue is cleared of what creating it left there.
    void SetUp() override {
        AccountingFixture::SetUp();
        Account supplier = accountFromSeed({"21101", "Supplier", "creditor", "budget", false, false, "211"});
        service->accountHelper->createAccount(supplier);
        clearQueue();
    }
    // Accounts are given by id, so both must already be stored. Each copy has the same
    // lastModified, so a changed copy is taken without a newer time.
    Json voucher(const char* id, const char* serialNo, double price) {
        return {{"_id", id},          {"serialNo", serialNo}, {"fromAccount", idOf("12101").toStdString()},
                {"fromName", "Cash"}, {"toAccount", idOf("21101").toStdString()}, {"toName", "Supplier"},
                {"user", "u1"},       {"userName", "Cloud"},  {"type", "supplier_payment"},
                {"price", price},     {"createdAt", "2024-03-05T09:00:00.000Z"},
                {"lastModified", "2024-03-05T09:00:00.000Z"}};
    }
    BondHelper& bonds() { return *service->bondHelper; }
};

TEST_F(AccountingVouchers, NumberedVoucherMovesBothSidesAndItsDeletionRestoresThem) {
    const auto before = balances();
    bonds().applyServerUpsert(voucher("b1", "000000001", 200));
    // Cash (debtor) credited, supplier (creditor) debited: both chains go down by 200.
    for (const char* no : {"12101", "121", "12", "1", "21101", "211", "21", "2"}) {
        EXPECT_DOUBLE_EQ(storedBalance(no), before.at(no) - 200) << no;
    }
    // The accounts held in memory must move together with the stored rows.
    expectCacheMatchesRows();
    ASSERT_TRUE(bonds().findBond("b1"));
    EXPECT_EQ(bonds().findBond("b1")->syncStatus, 1);

    bonds().applyServerDelete("b1");
    // Comparing the whole map also shows that no other account was moved.
    EXPECT_EQ(balances(), before);
    EXPECT_FALSE(bonds().findBond("b1"));
    expectCacheMatchesRows();
}

TEST_F(AccountingVouchers, BalancesAlwaysHoldTheStoredRowsEffect) {
    const auto before = balances();
    // Received unnumbered, then numbered with a new amount, then deleted: every step leaves the
    // balances equal to what the stored row says.
    bonds().applyServerUpsert(voucher("b2", "", 80));
    EXPECT_DOUBLE_EQ(storedBalance("12101"), before.at("12101") - 80);
    bonds().applyServerUpsert(voucher("b2", "000000002", 80));
    // Getting a number does not apply the 80 a second time.
    EXPECT_DOUBLE_EQ(storedBalance("12101"), before.at("12101") - 80);
    bonds().applyServerUpsert(voucher("b2", "000000002", 50));
    // The old 80 is taken back before the 50 is applied; without that the balance would be down by
    // 130.
    EXPECT_DOUBLE_EQ(storedBalance("12101"), before.at("12101") - 50);
    EXPECT_DOUBLE_EQ(storedBalance("2"), before.at("2") - 50);
    EXPECT_EQ(bonds().findBond("b2")->serialNo, "000000002");
    bonds().applyServerDelete("b2");
    EXPECT_EQ(balances(), before);
    // Deleting an unknown id changes nothing.
    bonds().applyServerDelete("never-stored");
    EXPECT_EQ(balances(), before);
}

TEST_F(AccountingVouchers, CostCentreReceivedTwiceIsStoredOnce) {
    auto& centres = *service->costCenterHelper;
    int refreshed = 0;
    // Counts the refreshes announced for this table: two upserts and one delete make the 3
    // expected at the end.
    service->databaseListener().registerUIUpdateCallback("cost_centers", [&] { ++refreshed; });
    centres.applyServerUpsert({{"_id", "cc1"}, {"name", "Branch"}, {"sortOrder", 3}});
    // The same id again, now with an English name that the first copy lacked: the row is updated,
    // not doubled.
    centres.applyServerUpsert({{"_id", "cc1"}, {"name", "Main branch"}, {"nameEn", "Main"}, {"sortOrder", 1}});
    EXPECT_EQ(count("SELECT COUNT(*) FROM cost_centers"), 1);
    const auto stored = centres.findCostCenter("cc1");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->name, "Main branch");
    EXPECT_EQ(stored->nameEn, "Main");
    EXPECT_EQ(stored->sortOrder, 1);
    EXPECT_EQ(stored->syncStatus, 1);
    centres.applyServerDelete("cc1");
    EXPECT_FALSE(centres.findCostCenter("cc1"));
    EXPECT_EQ(refreshed, 3);
}

}  // namespace
}  // namespace korvi::test
