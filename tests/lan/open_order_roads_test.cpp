// A table order saved on one road and paid on another: whoever saved it and whoever pays it, the
// sale, its entry and its e-invoice carry the same cents.
#include "korvi_shared/database/database_service_lock.h"
#include "korvi_shared/device/startup_repairs.h"
#include "korvi_shared/sales/sale_cents.h"
#include "korvi_shared/sales/sell_tab.h"
#include "tests/lan/lan_fixture.h"
#include "tests/zatca/zatca_validator.h"

namespace korvi::test {
namespace {

enum class Road { Register, Terminal, Waiter };

const char* roadName(Road r) { return r == Road::Register ? "register" : r == Road::Terminal ? "terminal" : "waiter"; }

class OpenOrderRoads : public LanFixture {
protected:
    void SetUp() override {
        LanFixture::SetUp();
        readyToSell({QStringLiteral("sell"), QStringLiteral("sellEdit")});
        // A pen at 2.00 before 15 % VAT.
        addItem(QStringLiteral("pen"), QStringLiteral("Pen"), 1000);
        db().execute("UPDATE items SET taxPerc = 15 WHERE id = 'pen'");
        db().execute("UPDATE item_units SET price = 2.3 WHERE id = 'pen-u'");
        table = addTable(QStringLiteral("T9"));
        serve();
        ASSERT_TRUE(waiter->start());
        signIn({QStringLiteral("sell"), QStringLiteral("sellEdit")});
        waiterUser = waiterLogin(QStringLiteral("head"), {QStringLiteral("sell"), QStringLiteral("sellEdit")});
    }

    SellItem pen(double qty, double unitDiscount) {
        SellItem l = line(QStringLiteral("pen"), QStringLiteral("pen-u"), qty, 2.0, 0.3, unitDiscount);
        l.name = QStringLiteral("Pen");
        return l;
    }

    void save(Road by, double qty, double unitDiscount) {
        if (by == Road::Register) {
            Sell order;
            order.type = QStringLiteral("Cash");
            order.tableId = table;
            order.items = {pen(qty, unitDiscount)};
            ASSERT_TRUE(service->salesHelper->upsertOpenSale(order));
        } else if (by == Road::Terminal) {
            Sell order;
            order.type = QStringLiteral("Cash");
            order.tableId = table;
            order.items = {pen(qty, unitDiscount)};
            // The terminal's own unrounded figures.
            order.total = order.items[0].totalPrice();
            Json body = order.toMap();
            body["items"] = Json::array({order.items[0].toMap(QString())});
            const Answer a = client.post(QStringLiteral("/api/pos/sales/open"), body);
            ASSERT_EQ(a.status, 200) << a.text().toStdString();
        } else {
            // The waiter's line carries the discount of the whole line.
            const Answer a = client.post(QStringLiteral("/items?table=") + table,
                                         Json::array({{{"item", "pen"}, {"unit", "pen-u"}, {"name", "Pen"}, {"qty", qty}, {"price", 2.0},
                                                       {"discount", unitDiscount * qty}}}));
            ASSERT_EQ(a.status, 200) << a.text().toStdString();
        }
    }

    // A sale of the order's lines made as the register makes one from a tab.
    static Sell registerSale(const Sell& order) {
        SellTab tab(QStringLiteral("tab-1"), QStringLiteral("T9"));
        for (const SellItem& l : order.items) tab.addItem(l);
        Sell sale;
        sale.type = QStringLiteral("Cash");
        sale.user = QStringLiteral("user-1");
        sale.userName = QStringLiteral("Cashier");
        sale.tableId = order.tableId;
        for (SellItem l : tab.sellItems()) {
            l.id.reset();
            l.invoiceId.clear();
            sale.items.push_back(std::move(l));
        }
        fixSaleMoney(sale);
        sale.createdAt = DateTime::now();
        return sale;
    }

    std::optional<Sell> pay(Road by) {
        if (by == Road::Register) {
            const auto order = service->salesHelper->findOpenSaleForTable(table);
            if (!order) return std::nullopt;
            return awaitBlocking(service->salesHelper->payOpenSale(registerSale(*order), *order->id));
        }
        if (by == Road::Terminal) {
            std::optional<Sell> order;
            for (const Json& o : client.get(QStringLiteral("/api/pos/sales/open")).json()) {
                if (o["tableId"] != table.toStdString()) continue;
                Json head = o;
                head.erase("items");
                order = Sell::fromMap(head);
                for (const Json& l : o["items"]) order->items.push_back(SellItem::fromMap(l));
            }
            if (!order) return std::nullopt;
            const Sell sale = registerSale(*order);
            Json body = sale.toMap();
            body["id"] = "terminal-sale-" + std::to_string(++terminalSales);
            Json lines = Json::array();
            for (const SellItem& l : sale.items) lines.push_back(l.toMap(QString()));
            body["items"] = lines;
            const Answer a = client.post(QStringLiteral("/api/pos/sales"), body);
            EXPECT_EQ(a.status, 200) << a.text().toStdString();
            if (a.status != 200) return std::nullopt;
            EXPECT_EQ(client.call("DELETE", QStringLiteral("/api/pos/sales/open/") + *order->id).status, 200);
            return service->salesHelper->findSale(qstr(a.json()["id"]));
        }
        const Answer a = client.post(QStringLiteral("/invoice?table=%1&user=%2").arg(table, *waiterUser.id), {{"type", "Cash"}});
        EXPECT_EQ(a.status, 200) << a.text().toStdString();
        if (a.status != 200) return std::nullopt;
        return service->salesHelper->findSale(qstr(a.json()["_id"]));
    }

    // The table's line as the waiter devices read it.
    Json tableLine() {
        for (const Json& t : client.get(QStringLiteral("/tables")).json())
            if (t["_id"] == table.toStdString() && !t["items"].empty()) return t["items"][0];
        return Json();
    }

    QString table;
    User waiterUser;
    int terminalSales = 0;
};

TEST_F(OpenOrderRoads, EverySaverAndPayerGiveTheSameCents) {
    struct Figures {
        double qty, unitDiscount;
        double total, tax, discount;
    };
    // Pen at 2.00 + 15 %: the line's net times the rate, rounded once.
    const Figures figures[] = {
        {1, 0, 2.30, 0.30, 0},       {2, 0, 4.60, 0.60, 0},        {3, 0, 6.90, 0.90, 0},       {1.235, 0, 2.84, 0.37, 0},
        {1, 0.5, 1.73, 0.23, 0.50},  {2, 0.5, 3.45, 0.45, 1.00},   {3, 0.5, 5.18, 0.68, 1.50},  {1.235, 0.5, 2.13, 0.28, 0.62},
    };
    std::vector<Sell> stored;
    for (Road saver : {Road::Register, Road::Terminal, Road::Waiter}) {
        for (Road payer : {Road::Register, Road::Terminal, Road::Waiter}) {
            for (const Figures& f : figures) {
                const std::string name = std::string(roadName(saver)) + " → " + roadName(payer) + " qty " + std::to_string(f.qty) +
                                         " off " + std::to_string(f.unitDiscount);
                save(saver, f.qty, f.unitDiscount);
                const auto order = service->salesHelper->findOpenSaleForTable(table);
                ASSERT_TRUE(order) << name;
                // One stored meaning: per unit, whichever road wrote it.
                EXPECT_NEAR(order->items[0].discount, f.unitDiscount, 1e-9) << name;
                EXPECT_NEAR(order->items[0].tax, 0.30, 1e-9) << name;
                EXPECT_DOUBLE_EQ(order->total, f.total) << name;
                const Json wire = tableLine();
                EXPECT_DOUBLE_EQ(wire["tax"].get<double>(), f.tax) << name;
                EXPECT_DOUBLE_EQ(wire["discount"].get<double>(), f.discount) << name;

                const auto sale = pay(payer);
                ASSERT_TRUE(sale) << name;
                EXPECT_DOUBLE_EQ(sale->total, f.total) << name;
                EXPECT_DOUBLE_EQ(sale->tax, f.tax) << name;
                EXPECT_DOUBLE_EQ(sale->discount, f.discount) << name;
                EXPECT_NEAR(sale->items[0].qty, f.qty, 1e-12) << name;
                const QStringList entry = entryOf(*sale);
                EXPECT_TRUE(entry.contains(QStringLiteral("Dr 12101 %1 Cash").arg(f.total))) << name << " " << entry.join(", ").toStdString();
                EXPECT_TRUE(entry.contains(QStringLiteral("Cr 216 %1 VAT").arg(f.tax))) << name << " " << entry.join(", ").toStdString();
                EXPECT_FALSE(service->salesHelper->findOpenSaleForTable(table)) << name;
                // The authority's checks of every figure once, and of every pairing's discounted weighed line.
                if ((saver == Road::Waiter && payer == Road::Waiter) || (f.qty == 1.235 && f.unitDiscount > 0)) stored.push_back(*sale);
            }
        }
    }
    const QString findings = ztest::validatorFindings(stored);
    EXPECT_FALSE(findings.contains(QLatin1String("BR-CO-17"))) << findings.toStdString();
    EXPECT_FALSE(findings.contains(QLatin1String("BR-S-09"))) << findings.toStdString();
}

TEST_F(OpenOrderRoads, OrdersStoredWithWholeLineFiguresAreConvertedOnce) {
    // As the waiter routes stored them before: Pen × 3 with 1.50 off the line, VAT 0.675 for the line.
    Sell waiterOrder;
    waiterOrder.id = QStringLiteral("old-waiter");
    waiterOrder.type = QStringLiteral("Cash");
    waiterOrder.tableId = table;
    waiterOrder.status = QStringLiteral("open");
    waiterOrder.tax = 0.675;
    waiterOrder.discount = 1.5;
    waiterOrder.total = 6 + 0.675 - 1.5;
    SellItem whole = pen(3, 1.5);
    whole.id = QStringLiteral("old-waiter-line");
    whole.tax = 0.675;
    db().insertRow("sales", waiterOrder.toMap());
    db().insertRow("sales_items", whole.toMap(*waiterOrder.id));
    // A terminal's order, per unit already: left as it is.
    const QString other = addTable(QStringLiteral("T2"));
    Sell unitOrder = waiterOrder;
    unitOrder.id = QStringLiteral("old-terminal");
    unitOrder.tableId = other;
    unitOrder.discount = 1.5;
    unitOrder.tax = 0.675;
    unitOrder.total = 5.175;
    SellItem unit = pen(3, 0.5);
    unit.id = QStringLiteral("old-terminal-line");
    db().insertRow("sales", unitOrder.toMap());
    db().insertRow("sales_items", unit.toMap(*unitOrder.id));

    RepairConnection connection(db());
    EXPECT_EQ(convertWholeLineOpenOrders(connection).count, 1);
    const Sell converted = *service->salesHelper->findSale(QStringLiteral("old-waiter"));
    EXPECT_NEAR(converted.items[0].discount, 0.5, 1e-12);
    EXPECT_NEAR(converted.items[0].tax, 0.30, 1e-12);
    EXPECT_DOUBLE_EQ(converted.total, 5.18);
    EXPECT_DOUBLE_EQ(converted.tax, 0.68);
    const Sell kept = *service->salesHelper->findSale(QStringLiteral("old-terminal"));
    EXPECT_NEAR(kept.items[0].discount, 0.5, 1e-12);
    EXPECT_NEAR(kept.items[0].tax, 0.30, 1e-12);
    // Once converted, a second run finds nothing to do.
    EXPECT_EQ(convertWholeLineOpenOrders(connection).count, 0);

    const auto sale = pay(Road::Register);
    ASSERT_TRUE(sale);
    EXPECT_DOUBLE_EQ(sale->total, 5.18);
    EXPECT_DOUBLE_EQ(sale->tax, 0.68);
    EXPECT_DOUBLE_EQ(sale->discount, 1.5);
}

}  // namespace
}  // namespace korvi::test
