/*
 * Builds a fixed catalogue in memory, writes it to a database through seed, and turns a caller's
 * random generator into sales and purchases that refer to it. The generated documents name items,
 * units and customers by ids made up here, so the target database must have been seeded from the
 * same catalogue. The constructor uses no randomness, and the generating methods change nothing in
 * the shop; the state that advances is the caller's generator. Amounts are mostly left unrounded,
 * which exercises the rounding of whoever stores them.
 */
#pragma once
// A busy shop in miniature for the tests that sell at random: fifty items (services, zero-rated
// goods, goods with a second unit), the fees a restaurant uses (service charge, delivery, a
// taxable discount fee, a small percentage discount fee), credit customers with limits, and a
// generator of baskets and tenders the register could hand to createSale. The catalogue is fixed,
// so a separate process can sell from a database another seeded.
#include "korvi_shared/purchases/buy.h"
#include "korvi_shared/catalog/item.h"
#include "korvi_shared/catalog/item_unit.h"
#include "korvi_shared/sales/sell.h"
#include "korvi_shared/catalog/stock_movement.h"
#include "korvi_shared/device/user.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/ledger/account_helper.h"
#include "korvi_shared/catalog/stock_movement_helper.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/ledger/chart_of_accounts.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace korvi::test {

class RandomShop {
public:
    // One catalogue entry, with prices and stock in primary units; a box is worked out from
    // secondFactor when needed.
    struct ShopItem {
        QString id;
        QString type;
        double price;    // per primary unit, without VAT
        double vatRate;  // 0 for zero-rated goods
        double cost;     // purchase price of the primary unit
        double stock;
        double secondFactor;  // 0 without a second unit
    };
    // With percent set, value is a percentage of the goods without VAT; otherwise it is an amount.
    // The account is found by number at sale time.
    struct ShopFee {
        const char* name;
        bool percent;
        double value;
        bool taxable;
        bool discount;
        const char* accountNo;
    };

    RandomShop() {
        for (int i = 0; i < 50; ++i) {
            ShopItem item;
            item.id = QStringLiteral("item-%1").arg(i);
            item.type = i % 10 == 0 ? QStringLiteral("service") : QStringLiteral("item");
            // Since 37 and 200 share no factor, the fifty steps are all different. Prices run from
            // 0.2 for item 0 to 66.865 for item 27, where 999 % 200 = 199.
            item.price = 0.2 + (i * 37 % 200) * 0.335 + (i % 3) * 0.0015;  // some with three decimals
            item.vatRate = i % 4 == 1 ? 0 : 0.15;
            item.cost = item.price * 0.6;
            // This hits items 3, 20 and 37. Item 37 also has a box of 6, so a single box already
            // exceeds its stock of 3.
            item.stock = i % 17 == 3 ? 3 : 100000;  // a few items run out
            // Items 2, 12, 22 and so on get a box of 12, and items 7, 17, 27 and so on a box of 6.
            // Services have numbers divisible by 10 and so never get one.
            item.secondFactor = i % 5 == 2 ? (i % 2 ? 6 : 12) : 0;
            items.push_back(item);
        }
        fees = {{"Service charge", true, 10, true, false, "4101"},
                {"Delivery", false, 7.5, false, false, "4101"},
                {"Promo", false, 5, true, true, "423"},
                {"Loyalty", true, 0.5, false, true, "423"}};
        customers = {QStringLiteral("cust-1"), QStringLiteral("cust-2"), QStringLiteral("cust-3")};
    }

    // The user every sale is made by (holds "sell" only: stock cannot go below zero).
    static User cashier() {
        User u;
        u.id = QStringLiteral("user-1");
        u.name = QStringLiteral("Cashier");
        u.username = QStringLiteral("cashier");
        u.password = QStringLiteral("secret-1");
        u.roles = {QStringLiteral("sell")};
        return u;
    }

    // Items with their opening stock as IN movements, the e-payment account and the customers.
    // The device, chart and user come from the caller. What is seeded counts as synchronised.
    void seed(DatabaseService& service) const {
        SqliteDatabase& db = service.database();
        service.accountHelper->createAccount(accountFromSeed({"12102", "E-payment", "debtor", "budget", false, false, "121"}));
        for (int c = 0; c < int(customers.size()); ++c) {
            Account a = accountFromSeed({"12501", "Customer", "debtor", "budget", false, false, "125"});
            // The id and number from the template are the same for all three, so both are
            // replaced. The numbers become 12501 to 12503 and the limits 0, 2000 and 4000.
            a.id = customers[std::size_t(c)];
            a.accountNo = QStringLiteral("1250%1").arg(c + 1);
            a.name = QStringLiteral("Customer %1").arg(c + 1);
            a.creditLimit = c == 0 ? 0 : 2000.0 * c;
            service.accountHelper->createAccount(a);
        }
        for (const ShopItem& s : items) {
            Item item;
            item.id = s.id;
            item.name = s.id;
            item.type = s.type;
            // The quantity starts at zero because applyItemStockDelta adds the opening stock
            // below; setting it here as well would count it twice.
            item.qty = 0;
            item.unit = s.id + "-u";
            Json row = item.toMap();
            // The units are stored as rows of item_units by addUnit, not as part of the item row.
            row.erase("units");
            db.insertRow("items", row);
            addUnit(db, s, s.id + "-u", 1);
            if (s.secondFactor > 0) addUnit(db, s, s.id + "-box", s.secondFactor);
            StockMovement in;
            // Despite its name, the field receives the item's id here, not the id of one of its
            // units.
            in.itemUnit = s.id;
            in.type = QStringLiteral("IN");
            in.quantity = s.stock;
            in.priceAtTransaction = s.cost;
            in.reference = QStringLiteral("Opening stock");
            in.user = cashier().id.value_or(QString());
            in.createdAt = DateTime::now();
            service.stockMovementHelper->createStockMovement(in);
            service.stockMovementHelper->applyItemStockDelta(s.id, s.stock);
        }
        db.execute("UPDATE items SET syncStatus = 1");
        db.execute("UPDATE item_units SET syncStatus = 1");
        db.execute("UPDATE accounts SET syncStatus = 1");
        db.execute("UPDATE stock_movements SET syncStatus = 1");
        // The queue is emptied after the inserts and updates, so nothing written while seeding is
        // left waiting to be sent.
        db.execute("DELETE FROM sync_queue");
        service.applicationStarted();
    }

    // The same generator state gives the same basket, apart from createdAt, as long as the order
    // of the draws is kept; adding or moving one shifts everything after it. Invoice number and id
    // are left for the caller. The same item may turn up on several lines.
    Sell randomSale(std::mt19937& rng, const AccountCache& chart) const {
        auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
        auto chance = [&](double p) { return uniform(0, 1) < p; };
        // n must be at least 1, since the upper bound is n - 1.
        auto pick = [&](std::size_t n) { return std::size_t(std::uniform_int_distribution<int>(0, int(n) - 1)(rng)); };
        // The value 1 is listed twice, so single pieces come up in two of seven draws.
        static const double quantities[] = {1, 1, 2, 3, 0.5, 0.25, 1.75};

        Sell sale;
        sale.user = cashier().id.value_or(QString());
        sale.userName = cashier().name;
        sale.createdAt = DateTime::now();
        double net = 0, tax = 0;
        const std::size_t lines = 1 + pick(5);
        for (std::size_t i = 0; i < lines; ++i) {
            const ShopItem& s = items[pick(items.size())];
            // The chance is drawn only for items with a second unit, so the number of draws
            // depends on the item picked.
            const bool box = s.secondFactor > 0 && chance(0.3);
            SellItem line;
            line.item = s.id;
            line.name = s.id;
            line.unit = s.id + (box ? "-box" : "-u");
            line.unitName = box ? QStringLiteral("box") : QStringLiteral("piece");
            line.qty = box ? 1 : quantities[pick(std::size(quantities))];
            // The line's price is for the unit sold. Item 2 costs 24.993 a piece, so its box of 12
            // costs 299.916 with a quantity of 1.
            line.price = s.price * (box ? s.secondFactor : 1);
            line.discount = chance(0.2) ? line.price * uniform(0, 0.1) : 0;
            // Discount and tax are per unit, with the tax taken after the discount; the quantity
            // enters in the two sums below.
            line.tax = (line.price - line.discount) * s.vatRate;
            net += line.qty * (line.price - line.discount);
            tax += line.qty * line.tax;
            sale.items.push_back(line);
        }
        double total = net + tax;
        for (const ShopFee& f : fees) {
            if (!chance(0.3)) continue;
            const Account* account = chart.findByNo(QString::fromLatin1(f.accountNo));
            SellFee fee;
            fee.name = QString::fromLatin1(f.name);
            // The percentage applies to the goods alone, so fees added earlier do not raise or
            // lower it.
            fee.amount = f.percent ? net * f.value / 100 : f.value;
            fee.tax = f.taxable ? fee.amount * 0.15 : 0;
            fee.taxable = f.taxable;
            fee.isDiscount = f.discount;
            if (account) {
                fee.accountId = account->id.value_or(QString());
                fee.accountNo = account->accountNo;
                fee.accountName = account->name;
            }
            // A fee that would push the sale below zero is left out. A quarter of item 0 totals
            // 0.0575 with VAT and cannot bear the promo of 5.75, but with the 7.5 delivery fee,
            // which comes earlier in the list, it can.
            if (total + fee.signedAmount() + fee.signedTax() < 0) continue;
            total += fee.signedAmount() + fee.signedTax();
            tax += fee.signedTax();
            sale.fees.push_back(fee);
        }
        sale.total = total;
        sale.tax = tax;

        // One draw decides the tender: 40 % cash, then 20 % each for card, split and credit.
        const double tender = uniform(0, 1);
        if (tender < 0.4) {
            sale.type = QStringLiteral("Cash");
            sale.cash = total;
        } else if (tender < 0.6) {
            sale.type = QStringLiteral("E-Payment");
            sale.ePayment = total;
        } else if (tender < 0.8) {
            sale.type = QStringLiteral("Dual");
            sale.cash = std::round(total * uniform(0, 1) * 100) / 100;
            // Rounding the cash part can lift it above the total: a total of 12.348 may give 12.35
            // in cash, and the remainder of -0.002 is then held at 0.
            sale.ePayment = std::max(0.0, total - sale.cash);
        } else {
            sale.type = QStringLiteral("Delayed");
            // A credit sale names a customer and leaves both paid amounts untouched; the other
            // tenders name no customer.
            sale.customer = customers[pick(customers.size())];
        }
        return sale;
    }

    // A cash purchase of one to three items at about their cost, a third of them with an invoice
    // discount, the VAT after it.
    Buy randomPurchase(std::mt19937& rng) const {
        auto pick = [&](std::size_t n) { return std::size_t(std::uniform_int_distribution<int>(0, int(n) - 1)(rng)); };
        auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
        Buy b{.supplier = QStringLiteral("supplier-1"),
              .supplierName = QStringLiteral("Supplier"),
              .user = cashier().id.value_or(QString()),
              .userName = cashier().name,
              .type = QStringLiteral("Cash"),
              .createdAt = DateTime::now()};
        double net = 0;
        for (std::size_t l = 0, n = 1 + pick(3); l < n; ++l) {
            const ShopItem& item = items[pick(items.size())];
            BuyItem line;
            line.item = line.name = item.id;
            line.unit = item.id + "-u";
            line.unitName = QStringLiteral("piece");
            line.qty = double(1 + pick(20));
            // The price varies by up to 20 % around the cost and is rounded to three decimals.
            line.price = std::round(item.cost * uniform(0.8, 1.2) * 1000) / 1000;
            line.tax = line.price * 0.15;
            net += line.qty * line.price;
            b.items.push_back(line);
        }
        // The discount belongs to the whole invoice, so the lines keep their full tax. With a net
        // of 100 and a discount of 10 the invoice tax is 13.5 and the total 103.5, while the line
        // taxes add up to 15.
        b.discount = pick(3) == 0 ? std::round(net * uniform(0.01, 0.1) * 100) / 100 : 0;
        b.tax = (net - b.discount) * 0.15;
        b.total = b.cash = net - b.discount + b.tax;
        return b;
    }

    // Seeding and selling both read these lists. Changing them in between would give sales that
    // name rows the database does not have.
    std::vector<ShopItem> items;
    std::vector<ShopFee> fees;
    QStringList customers;

private:
    // The caller chooses the id, and its -u or -box ending must match the one randomSale builds.
    // The factor is the number of primary units in this one.
    static void addUnit(SqliteDatabase& db, const ShopItem& s, const QString& id, double factor) {
        ItemUnit u;
        u.id = id;
        u.item = s.id;
        u.unitId = QStringLiteral("uom-") + id;
        u.name = id;
        u.qty = factor;
        u.purchasePrice = s.cost;
        db.insertRow("item_units", u.toMap());
    }
};

}  // namespace korvi::test
