// Random sales, returns and notes, as a busy shop makes them: the books, the stock and the queue
// hold exactly whatever comes back or is corrected.
#include "tests/sale_road/books_checks.h"
#include "tests/sale_road/random_shop.h"
#include "tests/sale_road/sale_road_fixture.h"

namespace korvi::test {
namespace {

// Drives one seeded random run of 200 steps through the sales helper, then audits the database it
// leaves behind. Sales that were stored are kept in memory, and later steps draw their originals
// from them, so one sale can be returned or corrected several times. The checks come after the
// loop, so they judge the accumulated result and not single documents.
class AfterSaleBooksProperty : public SaleRoadFixture {};

TEST_F(AfterSaleBooksProperty, RandomReturnsAndNotesKeepLedgerStockAndQueueExact) {
    readyToSell();
    const RandomShop shop;
    shop.seed(*service);
    service->user = RandomShop::cashier();
    auto& helper = *service->salesHelper;

    // The fixed seed repeats the engine's sequence on each run. pick(n) gives 0 to n - 1 and needs
    // n of at least 1, so the first step must be a sale.
    std::mt19937 rng(1217);
    auto pick = [&](std::size_t n) { return std::size_t(std::uniform_int_distribution<int>(0, int(n) - 1)(rng)); };
    std::vector<Sell> stored;
    QHash<QString, int> made;
    for (int i = 0; i < 200; ++i) {
        const int kind = stored.empty() ? 0 : int(pick(6));
        if (kind <= 2) {
            if (auto s = awaitBlocking(helper.createSale(shop.randomSale(rng, service->accounts)))) stored.push_back(*s);
            continue;
        }
        // The reference holds because stored grows only in the sale branch, which ends its turn
        // there.
        const Sell& original = stored[pick(stored.size())];
        std::optional<Sell> doc;
        std::vector<SellItem> lines{original.items[pick(original.items.size())]};
        if (kind == 3) {
            doc = awaitBlocking(helper.processReturn(true, *original.id, "", {}, "user-1", "Cashier"));
        } else if (kind == 4) {
            // Half the line comes back, but no less than 0.25: 3 gives 1.5, 0.4 gives 0.25.
            lines[0].qty = std::max(0.25, lines[0].qty / 2);
            doc = awaitBlocking(helper.processReturn(false, *original.id, "back", lines, "user-1", "Cashier"));
        } else {
            // Rounded to whole cents: 9.99 gives 299.7, then 300, then 3.00.
            lines[0].price = std::round(lines[0].price * 30) / 100;  // a correction of about 30 %
            lines[0].tax = std::round(lines[0].tax * 30) / 100;
            lines[0].discount = 0;
            doc = pick(2) ? awaitBlocking(helper.createCreditNote(lines, *original.id, "fix", "user-1", "Cashier"))
                          : awaitBlocking(helper.createDebitNote(lines, *original.id, "fix", "user-1", "Cashier"));
        }
        // A step that yields no document is tolerated and not counted.
        if (doc) ++made[doc->type];
    }
    // Guards against a run that passes because hardly any documents were made.
    for (const char* type : {"Return", "CreditNote", "DebitNote"}) EXPECT_GT(made.value(type), 3) << type;

    EXPECT_EQ(books::leafTrialBalance(db()), 0);
    EXPECT_EQ(books::balancesOffTheirLines(db()), QStringList());
    EXPECT_EQ(books::linesNotInCents(db()), 0);
    // Output VAT is the documents' VAT: a credit note gives its VAT back.
    qint64 documentsVat = 0;
    // Summed in integer cents; tax on types other than credit notes keeps its stored sign.
    for (const Json& s : db().query("SELECT type, tax FROM sales")) {
        const qint64 vat = money::toCents(s["tax"].get<double>());
        documentsVat += qstr(s["type"]) == "CreditNote" ? -vat : vat;
    }
    EXPECT_EQ(books::cents(db().queryValue("SELECT balance FROM accounts WHERE accountNo = '216'")), documentsVat);
    EXPECT_EQ(books::stockOffMovements(db()), QStringList());
    EXPECT_EQ(books::unqueuedRows(db()), QStringList());
    EXPECT_EQ(db().queryValue("SELECT COUNT(*) FROM sales s WHERE NOT EXISTS (SELECT 1 FROM journal_entries j WHERE j.sourceId = s.id)")
                  .get<qint64>(),
              0);
}

}  // namespace
}  // namespace korvi::test
