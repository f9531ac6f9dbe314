// The inventory report's value and purchases are the ledger's: after purchases with an invoice
// discount, a purchase return, a stocktake and sales, its stock value equals account 124 and its
// purchases the inventory the purchases put in net of returns and discounts.
#include "korvi_pos/screens/reports/inventory_report_queries.h"
#include "korvi_shared/catalog/stocktake_helper.h"
#include "tests/purchases/purchase_fixture.h"

namespace korvi::test {
namespace {

class InventoryLedgerValue : public PurchaseFixture {
protected:
    double balanceOf(const char* accountNo) {
        return db().queryValue("SELECT balance FROM accounts WHERE accountNo = ?", Json::array({accountNo})).get<double>();
    }
    // What the purchases and their returns moved into account 124.
    double purchasedInto124() {
        return db()
            .queryValue("SELECT COALESCE(SUM(l.debit - l.credit), 0) FROM journal_entry_lines l JOIN journal_entries e "
                        "ON e.id = l.journalEntryId WHERE l.accountNo = '124' AND e.type IN ('purchase', 'purchase_return')")
            .get<double>();
    }
    reports::InventoryReportData report() {
        const DateTime now = DateTime::now().toLocal();
        const QDate today(now.year(), now.month(), now.day());
        const reports::DayPeriod days = reports::periodOfDays(today.addDays(-1), today.addDays(1));
        reports::InventoryReportRequest request;
        request.firstDay = today.addDays(-1);
        request.lastDay = today.addDays(1);
        request.items = reports::inventoryItems(db(), std::nullopt, std::nullopt);
        request.sales = reports::windowSales(db(), days);
        request.purchases = reports::windowPurchases(db(), days);
        return reports::EnhancedInventoryUtils().generateEnhancedReportData(request);
    }
};

TEST_F(InventoryLedgerValue, StockValueAndPurchasesAreTheLedgers) {
    addItem(QStringLiteral("tea"), QStringLiteral("Tea"), 0, {{QStringLiteral("tea-pc"), 1}, {QStringLiteral("tea-box"), 12}});
    addItem(QStringLiteral("rice"), QStringLiteral("Rice"), 0);

    // 10 boxes at 24 and 20 rice at 3.20, 16 off the invoice; then 8 boxes at 26.
    Buy first = purchase({buyLine("tea", "tea-box", 10, 24), buyLine("rice", "rice-u", 20, 3.2)}, 240 + 64 - 16);
    first.discount = 16;
    const auto bought = purchases().createPurchase(first);
    ASSERT_TRUE(bought);
    ASSERT_TRUE(purchases().createPurchase(purchase({buyLine("tea", "tea-box", 8, 26)}, 208)));
    BuyItem back = bought->items[0];
    back.qty = 2;
    ASSERT_TRUE(purchases().processReturn(false, *bought->id, "damaged", {back}, "user-1", "Cashier"));

    // Sales of pieces and a box, then a count that finds three pieces short.
    ASSERT_TRUE(awaitBlocking(sales->createSale(cashSale({line("tea", "tea-pc", 30, 3.5), line("rice", "rice-u", 5, 5)}, 130))));
    ASSERT_TRUE(awaitBlocking(sales->createSale(cashSale({line("tea", "tea-box", 1, 40)}, 40))));
    StocktakeHelper& sheets = *service->stocktakeHelper;
    const auto sheet = sheets.createStocktake();
    ASSERT_TRUE(sheet);
    sheets.addItems(*sheet->id, {QStringLiteral("tea")});
    const double tea = db().queryValue("SELECT qty FROM items WHERE id = 'tea'").get<double>();
    sheets.setCount(sheets.findLines(*sheet->id).front().id.value(), tea - 3, std::nullopt);
    sheets.postStocktake(*sheet->id);

    const reports::InventoryReportData data = report();
    EXPECT_NEAR(data.totals.totalCurrentValue, balanceOf("124"), 0.005);
    EXPECT_GT(data.totals.totalCurrentValue, 0);
    EXPECT_NEAR(data.totals.totalPurchaseAmount, purchasedInto124(), 0.005);
    // 240 + 64 − 16 + 208 − 2 boxes' share of the first invoice after its discount.
    EXPECT_NEAR(data.totals.totalPurchaseAmount, 288 + 208 - 2 * 24 * (288.0 / 304), 0.005);
}

}  // namespace
}  // namespace korvi::test
