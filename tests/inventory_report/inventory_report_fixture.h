/*
 * Writes rows straight into the test database, so a report test decides each quantity, price and
 * time itself. A sale or purchase helper stores a header and one line that carries the header's id
 * as invoiceId. Unit ids are the item id plus -pc or -box, and tests pass those same strings back
 * when they add movements. stockShop lays down the catalog first and the tests add movements on
 * top; tea still reads as 24 in stock after its sales.
 */
#pragma once
// A small stocked catalog over the reports world: two categories, items with a piece and a box,
// and sales and purchases with their lines.
#include "korvi_shared/catalog/category.h"
#include "korvi_shared/catalog/item.h"
#include "tests/reports_screens/reports_fixture.h"

namespace korvi::test {

class InventoryReportFixture : public ReportsFixture {
protected:
    void addCategory(const QString& id, const QString& name) {
        Category c;
        c.id = id;
        c.name = name;
        db().insertRow("categories", c.toMap());
    }
    // A piece (the primary unit) and a box of 12.
    void addItem(const QString& id, const QString& name, const QString& category, double qty,
                 const QString& type = QStringLiteral("item")) {
        Item item;
        item.id = id;
        item.name = name;
        item.type = type;
        item.qty = qty;
        item.category = category;
        // The category id doubles as the name here, so an item says "drinks" while the category
        // row holds the Arabic name.
        item.categoryName = category;
        // Has to equal the id of the factor 1 row inserted below, or the item's primary unit would
        // point at nothing.
        item.unit = id + QStringLiteral("-pc");
        db().insertRow("items", item.toMap());
        for (const auto& [unitId, factor] : {std::pair{id + QStringLiteral("-pc"), 1.0}, {id + QStringLiteral("-box"), 12.0}}) {
            ItemUnit unit;
            unit.id = unitId;
            unit.item = id;
            unit.name = factor == 1 ? QStringLiteral("حبة") : QStringLiteral("كرتون");
            unit.qty = factor;
            db().insertRow("item_units", unit.toMap());
        }
    }
    // The header total is kept equal to its single line: 2 at 5 gives a total of 10.
    void addSaleOf(const char* type, const QString& item, const QString& unit, double qty, double price,
                   const DateTime& when, const char* status = "closed") {
        const QString sale = addSale(type, qty * price, 0, when, status);
        db().execute("INSERT INTO sales_items (id, invoiceId, item, name, unit, qty, price, tax) VALUES (?, ?, ?, 'n', ?, ?, ?, 0)",
                     Json::array({BsonId::generate().toStdString(), sale.toStdString(), item.toStdString(),
                                  unit.toStdString(), qty, price}));
    }
    void addPurchaseOf(const char* type, const QString& item, const QString& unit, double qty, double price,
                       const DateTime& when) {
        Buy b;
        // Set before the invoice number, which dereferences it, and used again as the line's
        // invoiceId.
        b.id = BsonId::generate();
        b.invoiceNo = QStringLiteral("P-") + *b.id;
        b.type = QString::fromLatin1(type);
        b.total = qty * price;
        b.supplier = QStringLiteral("s1");
        b.user = QStringLiteral("u1");
        b.createdAt = when;
        db().insertRow("purchases", b.toMap());
        db().execute("INSERT INTO purchases_items (id, invoiceId, item, name, unit, qty, price, tax) VALUES (?, ?, ?, 'n', ?, ?, ?, 0)",
                     Json::array({BsonId::generate().toStdString(), b.id->toStdString(), item.toStdString(),
                                  unit.toStdString(), qty, price}));
    }
    // Tea (drinks, 24 in stock), Coffee (drinks), Rice (food), and a service that never shows.
    void stockShop() {
        addCategory(QStringLiteral("drinks"), QStringLiteral("مشروبات"));
        addCategory(QStringLiteral("food"), QStringLiteral("أغذية"));
        // Tests rely on these figures and positions: tea's 24 feeds the days-of-stock check, and
        // coffee is picked as the second drink.
        addItem(QStringLiteral("tea"), QStringLiteral("Tea"), QStringLiteral("drinks"), 24);
        addItem(QStringLiteral("coffee"), QStringLiteral("Coffee"), QStringLiteral("drinks"), 5);
        addItem(QStringLiteral("rice"), QStringLiteral("Rice"), QStringLiteral("food"), 50);
        addItem(QStringLiteral("wash"), QStringLiteral("Wash"), QStringLiteral("food"), 0, QStringLiteral("service"));
    }
};

}  // namespace korvi::test
