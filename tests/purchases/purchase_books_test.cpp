/*
 * Runs 120 random steps of purchases, returns and stock edits against one database and then checks
 * the books as a whole. The set-up makes eight items with a piece and a box unit each, and the
 * accounts that e-payment and credit purchases need. Stored purchases collect in a list from which
 * later returns draw, so a return needs an earlier purchase. The steps do not check their own
 * figures; the queries after the loop compare ledger, stock and queue at the end.
 */
#include "korvi_shared/catalog/item_helper.h"
#include "tests/purchases/purchase_fixture.h"
#include "tests/sales/books_checks.h"

#include <random>

namespace korvi::test {
namespace {

class PurchaseBooks : public PurchaseFixture {};

// A back office at random: items made in the form with opening stock, purchases of every payment
// kind with prices in fractions of a cent and invoice discounts, partial and full returns (some
// refused), and quantity edits in the item form. Whatever happened, the ledger balances in cents,
// every balance equals its lines, stock equals its movements and every row waits in the queue.
TEST_F(PurchaseBooks, HoldWhateverTheBackOfficeDoes) {
    addEPaymentAccount();
    Account supplier = accountFromSeed({"21101", "Gulf Foods", "creditor", "budget", false, false, "211"});
    const QString supplierId = *service->accountHelper->createAccount(supplier)->id;
    service->applicationStarted();
    // The seeded chart counts as sent; what the run touches must be queued again.
    db().execute("UPDATE accounts SET syncStatus = 1");

    // The fixed seed makes a failing run repeatable on the same build; the distributions may draw
    // other values under another standard library.
    std::mt19937 rng(20261217);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    auto amount = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };

    struct Stocked {
        QString id, piece, box;
    };
    std::vector<Stocked> goods;
    for (int i = 0; i < 8; ++i) {
        Stocked s{QStringLiteral("g%1").arg(i), QStringLiteral("g%1-pc").arg(i), QStringLiteral("g%1-box").arg(i)};
        Item item;
        item.id = s.id;
        item.name = QStringLiteral("Goods %1").arg(i);
        item.unit = s.piece;
        // Items 0, 3 and 6 start empty, the others anywhere from -5 to 20, so purchases can also
        // meet stock below zero.
        item.qty = i % 3 == 0 ? 0 : amount(-5, 20);
        ASSERT_TRUE(service->itemHelper->createItem(item));
        for (const auto& [unitId, factor] : {std::pair{s.piece, 1.0}, std::pair{s.box, 6.0}}) {
            ItemUnit unit;
            unit.id = unitId;
            unit.item = s.id;
            unit.name = unitId;
            unit.qty = factor;
            unit.serialNo = unitId;
            ASSERT_TRUE(service->itemHelper->createItemUnit(unit));
        }
        goods.push_back(s);
    }

    static const char* const kTypes[] = {"Cash", "E-Payment", "Dual", "Delayed"};
    std::vector<Buy> bought;
    int stored = 0;
    for (int step = 0; step < 120; ++step) {
        const int action = pick(10);
        // Out of ten draws, six buy, three return part of a line and one returns a whole purchase;
        // with nothing bought yet, the step buys whatever it drew.
        if (action < 6 || bought.empty()) {
            std::vector<BuyItem> lines;
            double net = 0;
            for (int l = 0, n = 1 + pick(4); l < n; ++l) {
                const Stocked& g = goods[pick(int(goods.size()))];
                BuyItem line = buyLine(g.id, pick(2) ? g.piece : g.box, 1 + pick(12) + (pick(3) == 0 ? 0.5 : 0), amount(0.1, 80));
                line.tax = line.price * 0.15;
                net += line.qty * line.price;
                lines.push_back(line);
            }
            const double discount = pick(4) == 0 ? net * 0.07 : 0;
            // VAT is charged after the discount: a net of 100 less 7 gives 13.95, and a total of
            // 106.95.
            const double tax = (net - discount) * 0.15;
            Buy doc = purchase(lines, net - discount + tax, tax, QString::fromLatin1(kTypes[pick(4)]));
            doc.discount = discount;
            doc.ePayment = doc.type == "E-Payment" ? doc.total : 0;
            doc.cash = doc.type == "Cash" ? doc.total : 0;
            if (doc.type == "Dual") {
                // Cash is rounded to the cent and e-payment takes the rest, so the parts add up to
                // the total: 50.333 splits into 20.13 and 30.203.
                doc.cash = std::round(doc.total * 0.4 * 100) / 100;
                doc.ePayment = doc.total - doc.cash;
            }
            if (doc.type == "Delayed") doc.supplier = supplierId;
            if (auto made = purchases().createPurchase(doc)) bought.push_back(*made), ++stored;
        } else if (action < 9) {
            const Buy& original = bought[pick(int(bought.size()))];
            const BuyItem& line = original.items[pick(int(original.items.size()))];
            BuyItem back = line;
            // Whole units, but at least one half: 7 × 0.5 gives 3, while 1 × 0.3 would give 0 and
            // becomes 0.5. Earlier returns of the line are not looked at, so the quantity may
            // exceed what is left.
            back.qty = std::max(0.5, std::floor(line.qty * amount(0.1, 1.0)));
            if (purchases().processReturn(false, *original.id, "random", {back}, "user-1", "Cashier")) ++stored;
        } else {
            if (purchases().processReturn(true, *bought[pick(int(bought.size()))].id, "all", {}, "user-1", "Cashier")) ++stored;
        }
        if (step % 15 == 0) {
            auto item = service->itemHelper->findItemById(goods[pick(int(goods.size()))].id);
            const double loaded = item->qty;
            item->qty = loaded + amount(-3, 3);
            ASSERT_TRUE(service->itemHelper->updateItem(*item, loaded));
        }
    }

    // Refusals are not counted, so this keeps the checks below from passing on nearly empty books.
    EXPECT_GT(stored, 60);
    EXPECT_EQ(books::leafTrialBalance(db()), 0);
    EXPECT_EQ(books::balancesOffTheirLines(db()).join("; ").toStdString(), "");
    EXPECT_EQ(books::linesNotInCents(db()), 0);
    EXPECT_EQ(books::stockOffMovements(db()).join("; ").toStdString(), "");
    EXPECT_EQ(books::unqueuedRows(db(), {"purchases", "journal_entries", "stock_movements", "accounts"}).join("; ").toStdString(), "");
    EXPECT_EQ(db().queryValue("SELECT COUNT(*) FROM purchases p WHERE p.total != 0 AND NOT EXISTS "
                              "(SELECT 1 FROM journal_entries e WHERE e.sourceId = p.id)").get<qint64>(), 0)
        << "every purchase and return with an amount is in the books";
    // An average over stock near zero could run away; costs beyond 1e12 either way are counted
    // here.
    EXPECT_EQ(db().queryValue("SELECT COUNT(*) FROM item_units WHERE purchasePrice != purchasePrice OR abs(purchasePrice) > 1e12")
                  .get<qint64>(), 0);
}

}  // namespace
}  // namespace korvi::test
