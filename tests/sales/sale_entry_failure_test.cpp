#include "tests/sales/sale_road_fixture.h"

namespace korvi::test {
namespace {

class SaleEntryFailure : public SaleRoadFixture {};

// The entry's storage fails: the entry is undone alone, the sale stays, and the user is told
// as well as the log.
TEST_F(SaleEntryFailure, EntryStorageFailureKeepsTheSaleAndTellsTheUser) {
    readyToSell();
    addItem("i1", "Tea", 10);
    db().execute("CREATE TRIGGER refuse_lines BEFORE INSERT ON journal_entry_lines "
                 "BEGIN SELECT RAISE(ABORT, 'disk trouble'); END");
    const double cashBefore = storedBalance("12101");

    const auto stored = create(cashSale({line("i1", "i1-u", 2, 10)}, 20));

    ASSERT_TRUE(stored);
    EXPECT_TRUE(sales->findSale(*stored->id));
    EXPECT_EQ(itemQty("i1"), 8);
    EXPECT_EQ(count("journal_entries"), 0);
    EXPECT_DOUBLE_EQ(storedBalance("12101"), cashBefore);
    EXPECT_DOUBLE_EQ(byNo("12101").balance, cashBefore);
    EXPECT_TRUE(appLog().contains(QStringLiteral("createSale.accountingEntries")));
    ASSERT_EQ(alerts->shown.size(), 1u);
    EXPECT_TRUE(alerts->shown[0].message.contains(stored->invoiceNo)) << alerts->shown[0].message.toStdString();
    EXPECT_TRUE(alerts->errors[0]);
}

}  // namespace
}  // namespace korvi::test
