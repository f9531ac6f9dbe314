// Random use of the sale road, as a hard-working shop would use it: whatever the baskets, fees and
// tenders, the books, the stock and the queue hold exactly.
#include "tests/sales/books_checks.h"
#include "tests/sales/random_shop.h"
#include "tests/sales/sale_road_fixture.h"

namespace korvi::test {
namespace {

class SaleRoadBooksProperty : public SaleRoadFixture {};

TEST_F(SaleRoadBooksProperty, RandomSalesKeepLedgerStockAndQueueExact) {
    readyToSell();
    const RandomShop shop;
    shop.seed(*service);
    service->user = RandomShop::cashier();

    std::mt19937 rng(20261217);
    int stored = 0;
    QStringList types;
    for (int i = 0; i < 500; ++i) {
        const Sell sale = shop.randomSale(rng, service->accounts);
        if (create(sale)) {
            ++stored;
            if (!types.contains(sale.type)) types << sale.type;
        }
    }
    // Most sales go through; the rest are refused by the stock or a credit limit.
    EXPECT_GT(stored, 400);

    EXPECT_EQ(types.size(), 4) << types.join(",").toStdString();
    EXPECT_EQ(count("journal_entries"), stored) << "every stored sale is in the books";

    EXPECT_EQ(books::leafTrialBalance(db()), 0);
    EXPECT_EQ(books::balancesOffTheirLines(db()).join("; ").toStdString(), "");
    EXPECT_EQ(books::linesNotInCents(db()), 0);
    const auto [vat, salesVat] = books::outputVatAndSalesVat(db());
    EXPECT_EQ(vat, salesVat);
    EXPECT_EQ(books::stockOffMovements(db()).join("; ").toStdString(), "");
    EXPECT_EQ(db().queryValue("SELECT COUNT(*) FROM items WHERE qty < 0").get<qint64>(), 0);
    EXPECT_EQ(books::unqueuedRows(db()).join("; ").toStdString(), "");
}

}  // namespace
}  // namespace korvi::test
