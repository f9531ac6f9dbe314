// Random sales, returns and notes, as a busy shop makes them: the books, the stock and the queue
// hold exactly whatever comes back or is corrected.
#include "korvi_shared/fixed_assets/depreciation_run_helper.h"
#include "korvi_shared/production/bom.h"
#include "korvi_shared/production/bom_helper.h"
#include "korvi_shared/purchases/purchase_helper.h"
#include "tests/sales/books_checks.h"
#include "tests/sales/random_shop.h"
#include "tests/purchases/purchase_fixture.h"

#include <tuple>

namespace korvi::test {
namespace {

// Drives the sale, return, note, purchase and depreciation helpers with seeded random steps, then
// compares the resulting tables with each other instead of with fixed expected figures. Each test
// calls openShop first, because the steps need the seeded shop and a cashier. Stored sales and
// purchases are kept in vectors, from which later steps draw the document they return or correct.
// A refused document comes back empty and is not counted, yet the books must still hold after it.
// The counters near the end of each test guard against a run that passes because too little
// happened.
class AfterSaleBooksProperty : public PurchaseFixture {
protected:
    // The shop open for business, its cashier at the till.
    void openShop() {
        shop.seed(*service);
        service->user = RandomShop::cashier();
    }
    const RandomShop shop;
};

TEST_F(AfterSaleBooksProperty, RandomReturnsAndNotesKeepLedgerStockAndQueueExact) {
    openShop();
    auto& helper = *service->salesHelper;

    std::mt19937 rng(1217);
    // Draws an index from 0 to n - 1. n must be at least 1, since a distribution from 0 to -1 is
    // not allowed; this is why the loop draws from the stored sales only once there is one. The
    // seed fixes the generator's numbers, but the standard leaves the distribution's method open,
    // so another standard library may play a different run.
    auto pick = [&](std::size_t n) { return std::size_t(std::uniform_int_distribution<int>(0, int(n) - 1)(rng)); };
    std::vector<Sell> stored;
    QHash<QString, int> made;
    for (int i = 0; i < 200; ++i) {
        // With no sale yet there is nothing to return, so the step is forced to be a sale. After
        // that 0 to 2 sell, 3 returns a whole sale, 4 returns part of a line and 5 writes a note,
        // so about half the steps are sales.
        const int kind = stored.empty() ? 0 : int(pick(6));
        if (kind <= 2) {
            if (auto s = awaitBlocking(helper.createSale(shop.randomSale(rng, service->accounts)))) stored.push_back(*s);
            continue;
        }
        // Only sales enter the vector, so a return or note never refers to another return or note.
        // The reference stays valid because nothing is added to the vector in the rest of this
        // step.
        const Sell& original = stored[pick(stored.size())];
        std::optional<Sell> doc;
        // The line is a copy: halving its quantity or cutting its price below leaves the
        // remembered sale as it was sold, ready to be drawn again.
        std::vector<SellItem> lines{original.items[pick(original.items.size())]};
        if (kind == 3) {
            doc = awaitBlocking(helper.processReturn(true, *original.id, "", {}, "user-1", "Cashier"));
        } else if (kind == 4) {
            // Half the line, but at least a quarter: a quantity of 3 gives back 1.5, while 0.3
            // gives back 0.25 and not 0.15. Since the same line can be drawn many times, the
            // returns may in sum ask for more than was sold.
            lines[0].qty = std::max(0.25, lines[0].qty / 2);
            doc = awaitBlocking(helper.processReturn(false, *original.id, "back", lines, "user-1", "Cashier"));
        } else {
            // A correction of about 30 % or of the whole price, again and again.
            const double part = pick(2) ? 30 : 100;
            // Multiplying by the percentage and dividing the rounded result by 100 leaves a price
            // in whole cents: 30 % of 9.99 is 299.7, rounded to 300, so 3.00. The VAT is cut the
            // same way on its own, and the discount is cleared so that it does not lower the
            // corrected price again.
            lines[0].price = std::round(lines[0].price * part) / 100;
            lines[0].tax = std::round(lines[0].tax * part) / 100;
            lines[0].discount = 0;
            doc = pick(2) ? awaitBlocking(helper.createCreditNote(lines, *original.id, "fix", "user-1", "Cashier"))
                          : awaitBlocking(helper.createDebitNote(lines, *original.id, "fix", "user-1", "Cashier"));
        }
        if (doc) ++made[doc->type];
    }
    for (const char* type : {"Return", "CreditNote", "DebitNote"}) EXPECT_GT(made.value(type), 3) << type;

    EXPECT_EQ(books::leafTrialBalance(db()), 0);
    EXPECT_EQ(books::balancesOffTheirLines(db()), QStringList());
    EXPECT_EQ(books::linesNotInCents(db()), 0);
    // Output VAT is the documents' VAT: a credit note gives its VAT back.
    qint64 documentsVat = 0;
    // Only credit notes are negated here. Returns are added with the sign they are stored with, so
    // the sum relies on their VAT being stored as a negative amount.
    for (const Json& s : db().query("SELECT type, tax FROM sales")) {
        const qint64 vat = money::toCents(s["tax"].get<double>());
        documentsVat += qstr(s["type"]) == "CreditNote" ? -vat : vat;
    }
    EXPECT_EQ(books::cents(db().queryValue("SELECT balance FROM accounts WHERE accountNo = '216'")), documentsVat);
    // The check counts IN less OUT from zero, so the opening stock must itself be recorded as a
    // movement for this to hold.
    EXPECT_EQ(books::stockOffMovements(db()), QStringList());
    EXPECT_EQ(books::unqueuedRows(db()), QStringList());
    EXPECT_EQ(db().queryValue("SELECT COUNT(*) FROM sales s WHERE NOT EXISTS (SELECT 1 FROM journal_entries j WHERE j.sourceId = s.id)")
                  .get<qint64>(),
              0);
    // No sale's VAT less what its notes and returns gave back goes below zero.
    const Json vatLeft = db().query(
        "SELECT s.invoiceNo, ROUND(s.tax * 100) + TOTAL(CASE d.type WHEN 'DebitNote' THEN ROUND(ABS(d.tax) * 100)"
        " ELSE -ROUND(ABS(d.tax) * 100) END) AS cents FROM sales s JOIN sales d ON d.invoiceId = s.id"
        " WHERE s.type NOT IN ('Return', 'CreditNote', 'DebitNote') GROUP BY s.id HAVING cents < 0");
    // Only sales with at least one later document are in this result. A sale with 15.00 VAT and
    // credit notes of 10.00 and 6.00 would come out at 1500 - 1000 - 600 = -100 cents and be
    // listed with its invoice number.
    EXPECT_TRUE(vatLeft.empty()) << vatLeft.dump();
}

// Everything that follows a sale, at random: returns after credit and debit notes, services with a
// purchase price, purchases with invoice discounts and their returns, and monthly depreciation.
// Checked against the tables alone: the ledger, the VAT, the inventory's value at cost, what each
// sale gave back, the journal numbers and the queue.
TEST_F(AfterSaleBooksProperty, RandomBooksAfterTheSaleHoldTogether) {
    openShop();
    auto& sales = *service->salesHelper;
    auto& buying = *service->purchaseHelper;
    // Must be read after the shop is seeded and before the first step: the inventory account is
    // compared at the end with the growth in value since this moment.
    const double openingValue = books::stockValueAtCost(db());

    ASSERT_TRUE(storedOven(10000.05, 36));

    std::mt19937 rng(61);
    auto pick = [&](std::size_t n) { return std::size_t(std::uniform_int_distribution<int>(0, int(n) - 1)(rng)); };
    std::vector<Sell> sold;
    std::vector<Buy> bought;
    QHash<QString, int> made;
    int month = 0;
    for (int i = 0; i < 1200; ++i) {
        // Out of twelve, 0 to 4 sell, 5 returns, 6 credits, 7 debits, 8 and 9 buy, 10 returns a
        // purchase and 11 depreciates. A 10 before the first purchase, or an 11 after the 24th
        // month, does nothing.
        const std::size_t kind = sold.empty() ? 0 : pick(12);
        if (kind <= 4) {
            // The comma keeps the counting under the if together with the storing, so a refused
            // sale is neither remembered nor counted.
            if (auto s = awaitBlocking(sales.createSale(shop.randomSale(rng, service->accounts)))) sold.push_back(*s), ++made["sale"];
        } else if (kind <= 7) {
            const Sell& original = sold[pick(sold.size())];
            std::vector<SellItem> lines{original.items[pick(original.items.size())]};
            std::optional<Sell> doc;
            if (kind == 5) {
                // The drawn line goes along in both cases, with its full sold quantity; the first
                // argument decides whether the whole sale or only that line is returned.
                doc = awaitBlocking(sales.processReturn(pick(2) == 0, *original.id, "", lines, "user-1", "Cashier"));
            } else {
                lines[0].price = std::round(lines[0].price * 40) / 100;
                lines[0].tax = std::round(lines[0].tax * 40) / 100;
                lines[0].discount = 0;
                doc = kind == 6 ? awaitBlocking(sales.createCreditNote(lines, *original.id, "fix", "user-1", "Cashier"))
                                : awaitBlocking(sales.createDebitNote(lines, *original.id, "fix", "user-1", "Cashier"));
            }
            if (doc) ++made[doc->type];
        } else if (kind <= 9) {
            const Buy b = shop.randomPurchase(rng);
            if (auto p = buying.createPurchase(b)) bought.push_back(*p), ++made["purchase"];
        } else if (kind == 10 && !bought.empty()) {
            const Buy& original = bought[pick(bought.size())];
            BuyItem back = original.items[pick(original.items.size())];
            // Whole pieces, at least one: 7 bought gives back 3, and 1 bought gives back 1
            // although its half rounds down to 0.
            back.qty = std::max(1.0, std::floor(back.qty / 2));
            if (buying.processReturn(pick(3) == 0, *original.id, "back", {back}, "user-1", "Cashier")) ++made["purchase return"];
        } else if (kind == 11 && month < 24) {
            ++month;
            // The counter runs from 1 to 24 and yields consecutive months without a gap: 1 is
            // February 2024, 11 is December 2024, 12 is January 2025 and 24 is January 2026.
            service->depreciationRunHelper->runDepreciation(2024 + month / 12, 1 + month % 12, "user-1", "Cashier");
            ++made["depreciation"];
        }
    }
    for (const char* what : {"sale", "Return", "CreditNote", "DebitNote", "purchase", "purchase return", "depreciation"})
        EXPECT_GT(made.value(what), 3) << what;

    EXPECT_EQ(books::leafTrialBalance(db()), 0);
    EXPECT_EQ(books::balancesOffTheirLines(db()).join("; ").toStdString(), "");
    EXPECT_EQ(books::linesNotInCents(db()), 0);
    qint64 outputVat = 0, inputVat = 0;
    for (const Json& s : db().query("SELECT type, tax FROM sales")) {
        const qint64 vat = money::toCents(s["tax"].get<double>());
        outputVat += qstr(s["type"]) == "CreditNote" ? -vat : vat;
    }
    for (const Json& p : db().query("SELECT type, tax FROM purchases")) {
        // The absolute value makes the sum independent of the sign a purchase return is stored
        // with; its type alone decides that it is subtracted.
        const qint64 vat = std::abs(money::toCents(p["tax"].get<double>()));
        inputVat += qstr(p["type"]) == "Return" ? -vat : vat;
    }
    EXPECT_EQ(books::cents(db().queryValue("SELECT balance FROM accounts WHERE accountNo = '216'")), outputVat);
    EXPECT_EQ(books::cents(db().queryValue("SELECT balance FROM accounts WHERE accountNo = '129'")), inputVat);
    // The inventory account holds what the stock gained at cost since the opening stock.
    const double movements = db().queryValue("SELECT COUNT(*) FROM stock_movements").get<qint64>();
    // Entries are rounded to the cent while the stock value is not, so each movement may add up to
    // half a cent of difference: 2000 movements allow 10.00.
    EXPECT_NEAR(db().queryValue("SELECT balance FROM accounts WHERE accountNo = '124'").get<double>(),
                books::stockValueAtCost(db()) - openingValue, 0.005 * movements);
    EXPECT_EQ(books::stockOffMovements(db()).join("; ").toStdString(), "");
    EXPECT_EQ(books::salesOverRefunded(db()).join("; ").toStdString(), "");
    EXPECT_EQ(books::journalNumberFaults(db()).join("; ").toStdString(), "");
    // A copy, so that the purchase and asset tables are added for this check only and the shared
    // list keeps its default meaning.
    std::vector<const char*> tables = books::kSaleRoadTables;
    for (const char* t : {"purchases", "fixed_assets", "depreciation_runs"}) tables.push_back(t);
    EXPECT_EQ(books::unqueuedRows(db(), tables).join("; ").toStdString(), "");
    EXPECT_EQ(books::unqueuedNestedRows(db()).join("; ").toStdString(), "");
}

// Products made at the sale from materials counted by the piece and by the box, sold, bought
// dearer or cheaper and returned at random: on every step the inventory account moves as the
// stock at its average cost, to the cent its entry is rounded to, and the books balance; at the
// end every document has its entry.
TEST_F(AfterSaleBooksProperty, ProductsMadeAtTheSaleKeepInventoryAtCost) {
    openShop();
    auto& sales = *service->salesHelper;
    // item-2 comes in boxes of 12, item-7 in boxes of 6; the box rows hold a piece's price.
    for (const char* product : {"cake", "tart"}) {
        Item item;
        item.id = QString::fromLatin1(product);
        item.name = item.id.value();
        item.unit = item.id.value() + "-u";
        item.isProductionItem = true;
        // The units are stored as rows of their own in item_units, so the nested list is taken out
        // before the item row is inserted. No stock movement is written for the product, so its
        // quantity has to start at zero for the final stock check.
        Json row = item.toMap();
        row.erase("units");
        db().insertRow("items", row);
        ItemUnit unit;
        // The unit's id must equal the item's unit, because stockValueAtCost joins the two on it;
        // a product without that match would drop out of the value.
        unit.id = item.unit;
        unit.item = *item.id;
        unit.name = unit.unitId = item.unit;
        unit.qty = 1;
        db().insertRow("item_units", unit.toMap());
    }
    const auto bill = [&](const char* product, std::vector<std::tuple<const char*, double, const char*>> materials) {
        BOM b;
        b.itemId = QString::fromLatin1(product);
        b.productionMode = QStringLiteral("auto");
        for (const auto& [material, qty, unit] : materials) {
            BOMItem l;
            l.itemId = QString::fromLatin1(material);
            l.qty = qty;
            l.unitId = QString::fromLatin1(unit);
            b.items.push_back(l);
        }
        ASSERT_TRUE(service->bomHelper->createBom(b));
    };
    // In pieces, a cake takes 0.25 × 12 = 3 of item-2 and 1 of item-7, and a tart takes 0.5 × 6 =
    // 3 of item-7 and 2 of item-2. Each material is thus used by the box in one product and by the
    // piece in the other.
    bill("cake", {{"item-2", 0.25, "item-2-box"}, {"item-7", 1, "item-7-u"}});
    bill("tart", {{"item-7", 0.5, "item-7-box"}, {"item-2", 2, "item-2-u"}});
    // The products were inserted straight into the tables, past the service, so what it may have
    // cached about production items is dropped before the first sale.
    service->invalidateProductionItemCache();

    double value = books::stockValueAtCost(db());
    double inventory = db().queryValue("SELECT balance FROM accounts WHERE accountNo = '124'").get<double>();
    std::mt19937 rng(4242);
    auto pick = [&](std::size_t n) { return std::size_t(std::uniform_int_distribution<int>(0, int(n) - 1)(rng)); };
    std::vector<Sell> sold;
    QHash<QString, int> made;
    for (int i = 0; i < 240; ++i) {
        const std::size_t kind = sold.empty() ? 0 : pick(4);
        QString step;
        if (kind <= 1) {
            const char* product = pick(2) ? "cake" : "tart";
            const double qty = 1 + double(pick(3));
            SellItem l;
            l.item = l.name = QString::fromLatin1(product);
            l.unit = l.unitName = l.item + "-u";
            l.qty = qty;
            l.price = 12.5;
            l.tax = 1.875;
            Sell sale;
            sale.type = QStringLiteral("Cash");
            sale.user = QStringLiteral("user-1");
            sale.userName = QStringLiteral("Cashier");
            sale.items = {l};
            // A piece costs 12.5 plus 1.875 VAT, 14.375 in all, so one piece or three (43.125) end
            // on half a cent and put the rounding of the entries to the test.
            sale.total = sale.cash = qty * 14.375;
            sale.tax = qty * 1.875;
            sale.createdAt = DateTime::now();
            if (auto s = awaitBlocking(sales.createSale(sale))) sold.push_back(*s), ++made["sale"];
            step = QStringLiteral("sale %1").arg(i);
        } else if (kind == 2) {
            const char* material = pick(2) ? "item-2" : "item-7";
            Buy b;
            b.type = QStringLiteral("Cash");
            b.user = QStringLiteral("user-1");
            b.userName = QStringLiteral("Cashier");
            BuyItem l;
            l.item = l.name = QString::fromLatin1(material);
            l.unit = l.unitName = l.item + "-u";
            l.qty = 5 + double(pick(20));
            // Prices run from 0.50 to 9.49 in whole cents, so purchases keep moving the average
            // cost up and down between the sales.
            l.price = 0.5 + double(pick(900)) / 100;
            b.items = {l};
            b.total = b.cash = money::roundTo(l.qty * l.price);
            b.createdAt = DateTime::now();
            if (service->purchaseHelper->createPurchase(b)) ++made["purchase"];
            step = QStringLiteral("purchase %1").arg(i);
        } else {
            const Sell& original = sold[pick(sold.size())];
            std::optional<Sell> back;
            if (pick(2)) {
                back = awaitBlocking(sales.processReturn(true, *original.id, "", {}, "user-1", "Cashier"));
            } else {
                SellItem l = original.items.front();
                // One piece is never more than the sale had, but earlier returns may have used it
                // up. The step then yields nothing, and the checks below expect that neither
                // account nor stock moved.
                l.qty = 1;
                back = awaitBlocking(sales.processReturn(false, *original.id, "", {l}, "user-1", "Cashier"));
            }
            if (back) ++made["return"];
            step = QStringLiteral("return %1").arg(i);
        }
        const double inventoryNow = db().queryValue("SELECT balance FROM accounts WHERE accountNo = '124'").get<double>();
        const double valueNow = books::stockValueAtCost(db());
        // Compares the change of this step alone, as both starting values are renewed below. Cent
        // roundings therefore cannot pile up over the run, and the first step that breaks the
        // balance stops the test under its own name.
        ASSERT_NEAR(inventoryNow - inventory, valueNow - value, 0.01) << step.toStdString();
        ASSERT_EQ(books::leafTrialBalance(db()), 0) << step.toStdString();
        inventory = inventoryNow;
        value = valueNow;
    }
    for (const char* what : {"sale", "purchase", "return"}) EXPECT_GT(made.value(what), 10) << what;
    // The purchases above cover only the two materials, so cakes in stock can come only from
    // making them or from returns.
    EXPECT_GT(db().queryValue("SELECT qty FROM items WHERE id = 'cake'").get<double>(), 0);
    EXPECT_EQ(db().queryValue("SELECT COUNT(*) FROM sales s WHERE NOT EXISTS (SELECT 1 FROM journal_entries j WHERE j.sourceId = s.id)")
                  .get<qint64>(),
              0);
    EXPECT_EQ(books::balancesOffTheirLines(db()).join("; ").toStdString(), "");
    EXPECT_EQ(books::stockOffMovements(db()).join("; ").toStdString(), "");
}

}  // namespace
}  // namespace korvi::test
