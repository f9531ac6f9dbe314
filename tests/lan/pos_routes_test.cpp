/*
 * Drives the point-of-sale HTTP routes through a test client and checks status, answer text and
 * stored rows together. A test signs in first, since the roles given to signIn decide which routes
 * answer, then posts JSON and reads the effect back through a second request or straight from the
 * database. The fixture's server and database are shared within a test, so later steps build on
 * rows left by earlier ones. Refusals are compared by exact text, so rewording an answer in the
 * server breaks these tests.
 */
#include "korvi_shared/ledger/account_helper.h"
#include "korvi_shared/sales/sales_helper.h"
#include "korvi_shared/sales/session_helper.h"
#include "tests/lan/lan_fixture.h"

namespace korvi::test {
namespace {

class PosRoutesTest : public LanFixture {
protected:
    // The order matters: the base prepares the store, the cola is stocked, and serving starts
    // last, so the first request already finds the item.
    void SetUp() override {
        LanFixture::SetUp();
        stockCola();
        serve();
    }
    // Builds a consistent cash sale: 2 cans at 5 make 10, tax of 0.75 a can makes 1.5, so total,
    // cash and paid are 11.5. Amounts are sent as strings, so the routes have to read numbers from
    // text. With an empty id the key is left out of the body altogether.
    Json saleBody(const QString& id = {}) {
        Json line = {{"item", "cola"}, {"name", "Cola"}, {"unit", "cola-u"}, {"unitName", "can"}, {"qty", "2"}, {"price", "5"}, {"tax", "0.75"}, {"discount", "0"}};
        Json body = {{"type", "Cash"}, {"cash", "11.5"}, {"tax", "1.5"}, {"discount", "0"}, {"total", "11.5"}, {"paid", "11.5"},
                     {"orderType", ""}, {"status", ""}, {"user", "someone-else"}, {"createdAt", DateTime::now().toIso()}, {"items", Json::array({line})}};
        if (!id.isEmpty()) body["id"] = id.toStdString();
        return body;
    }
};

TEST_F(PosRoutesTest, ASaleGoesThroughThePrimarysSaleRoadOnce) {
    signIn();
    // A fixed id is what lets the second post below be recognised as the same sale.
    const Answer first = client.post(QStringLiteral("/api/pos/sales"), saleBody(QStringLiteral("sale-lan-1")));
    ASSERT_EQ(first.status, 200) << first.text().toStdString();
    const Json a = first.json();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{9}$")).match(qstr(a["invoiceNo"])).hasMatch());
    EXPECT_FALSE(a.contains("items"));
    EXPECT_FALSE(a.contains("fees"));
    // The answer is const, so operator[] cannot add a missing key: zatcaQr has to be present and
    // null.
    EXPECT_TRUE(a["zatcaQr"].is_null());
    EXPECT_EQ(a["seller"]["shopName"], "Shop");
    // The body sent orderType and status as empty strings; the answer carries the values filled in
    // for them.
    EXPECT_EQ(a["orderType"], "dineIn");
    EXPECT_EQ(a["status"], "closed");
    EXPECT_DOUBLE_EQ(a["total"].get<double>(), 11.5);
    // The seller is the session's user.
    const QString userId = qstr(db().queryValue("SELECT id FROM users WHERE username = 'cashier2'"));
    // The body named "someone-else" as user, so a match here proves the sent name was ignored.
    EXPECT_EQ(qstr(a["user"]), userId);
    // Two cans left a stock of 50.
    EXPECT_DOUBLE_EQ(itemQty(QStringLiteral("cola")), 48);
    EXPECT_DOUBLE_EQ(db().queryValue("SELECT qty FROM sales_items WHERE invoiceId = 'sale-lan-1'").get<double>(), 2);

    // The body is built anew, so its createdAt may differ from the first; the id alone marks the
    // repeat. A second booking would show as a new invoice number, two sales rows or a stock of
    // 46.
    const Answer again = client.post(QStringLiteral("/api/pos/sales"), saleBody(QStringLiteral("sale-lan-1")));
    ASSERT_EQ(again.status, 200);
    EXPECT_EQ(again.json()["invoiceNo"], a["invoiceNo"]);
    EXPECT_EQ(count("sales"), 1);
    EXPECT_DOUBLE_EQ(itemQty(QStringLiteral("cola")), 48);
}

TEST_F(PosRoutesTest, RolesOfTheSessionUserDecide) {
    // The session holds a role that none of the cases below asks for, so each request must be
    // refused.
    signIn({QStringLiteral("reports")}, QStringLiteral("viewer"));
    // One refused request and the role its answer must name. The bodies are mostly empty and
    // customer x is never created here, so a 403 also shows that the role is checked before the
    // input or the row. The two PATCH cases share a path: the field sent decides the role, sell
    // for an address and customers for a phone.
    struct Case {
        QByteArray method;
        const char* path;
        const char* body;
        const char* role;
    } cases[] = {
        {"POST", "/api/pos/sales", "{}", "sell"},
        {"GET", "/api/pos/items", "", "sell"},
        {"GET", "/api/pos/sales/open", "", "sell"},
        {"POST", "/api/pos/price-previews", "{}", "sell"},
        {"POST", "/api/pos/items", "{}", "inventoryManage"},
        {"POST", "/api/pos/sessions/open", "", "sell"},
        {"POST", "/api/pos/sessions/close", "", "closeSession"},
        {"PATCH", "/api/pos/customers/x", R"({"address":"a"})", "sell"},
        {"PATCH", "/api/pos/customers/x", R"({"phone":"1"})", "customers"},
    };
    for (const Case& c : cases) {
        const Answer a = client.call(c.method, QString::fromLatin1(c.path), c.body);
        EXPECT_EQ(a.status, 403) << c.path;
        EXPECT_EQ(a.text(), QStringLiteral("role %1 required").arg(QString::fromLatin1(c.role))) << c.path;
    }
    // The refused sale posts left no row behind.
    EXPECT_EQ(count("sales"), 0);
}

TEST_F(PosRoutesTest, CatalogAndReferenceData) {
    signIn();
    const Json config = client.get(QStringLiteral("/api/pos/config")).json();
    EXPECT_EQ(config["currency"], "SAR");
    EXPECT_EQ(config["shopName"], "Shop");
    addEPayment();
    const Json payment = client.get(QStringLiteral("/api/pos/accounts/payment")).json();
    int cash = 0;
    // The comparison adds 0 or 1, so the sum counts how often the cash account is listed: it must
    // appear once, neither missing nor doubled.
    for (const Json& acc : payment) cash += acc["accountNo"] == "12101";
    EXPECT_EQ(cash, 1);
    const Json items = client.get(QStringLiteral("/api/pos/items")).json();
    // Asserted rather than expected, because the next lines index the first element.
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]["units"].size(), 1u);
    EXPECT_EQ(items[0]["units"][0]["id"], "cola-u");
    const Json users = client.get(QStringLiteral("/api/pos/users")).json();
    for (const Json& u : users) {
        EXPECT_FALSE(u.contains("password"));
        EXPECT_FALSE(u.contains("roles"));
    }
    EXPECT_EQ(client.get(QStringLiteral("/api/pos/customers")).status, 200);
    EXPECT_EQ(client.get(QStringLiteral("/api/pos/services")).text(), QStringLiteral("[]"));
}

TEST_F(PosRoutesTest, OpenOrdersTouchOnlyOpenRows) {
    signIn();
    const QString table = addTable(QStringLiteral("T1"));
    Json order = saleBody(QStringLiteral("order-1"));
    order.erase("tableId");
    // Without a table the order is refused before anything is stored, which the count below
    // confirms.
    const Answer noTable = client.post(QStringLiteral("/api/pos/sales/open"), order);
    EXPECT_EQ(noTable.status, 400);
    EXPECT_EQ(noTable.text(), QStringLiteral("An open order needs a table"));
    EXPECT_EQ(count("sales"), 0);

    order["tableId"] = table.toStdString();
    // The order is first saved with two lines, then again under the same id with one. Reading back
    // one line proves that saving replaces the lines: appending would give three, and leaving old
    // ones in place two.
    order["items"].push_back(order["items"][0]);
    ASSERT_EQ(client.post(QStringLiteral("/api/pos/sales/open"), order).status, 200);
    order["items"].erase(1);
    const Answer second = client.post(QStringLiteral("/api/pos/sales/open"), order);
    ASSERT_EQ(second.status, 200);
    EXPECT_FALSE(second.json().contains("items"));
    const Json open = client.get(QStringLiteral("/api/pos/sales/open")).json();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0]["items"].size(), 1u);
    EXPECT_EQ(open[0]["items"][0]["invoiceId"], "order-1");

    // A stored sale is neither saved over nor deleted through the open-order routes.
    ASSERT_EQ(client.post(QStringLiteral("/api/pos/sales"), saleBody(QStringLiteral("sale-9"))).status, 200);
    // Carries a table, so the refusal comes from the id of the finished sale and not from the
    // missing-table check.
    Json overSale = saleBody(QStringLiteral("sale-9"));
    overSale["tableId"] = table.toStdString();
    EXPECT_EQ(client.post(QStringLiteral("/api/pos/sales/open"), overSale).status, 409);
    const Answer deleteSale = client.call("DELETE", QStringLiteral("/api/pos/sales/open/sale-9"));
    EXPECT_EQ(deleteSale.status, 409);
    EXPECT_EQ(deleteSale.text(), QStringLiteral("not an open order"));
    // The reverse direction: a finished sale may not take the id of an open order. This differs
    // from repeating a finished sale, which is answered with 200.
    EXPECT_EQ(client.post(QStringLiteral("/api/pos/sales"), saleBody(QStringLiteral("order-1"))).status, 409);
    // Open orders live in the sales table too, so order-1 and sale-9 are both counted.
    EXPECT_EQ(count("sales"), 2);

    EXPECT_EQ(client.call("DELETE", QStringLiteral("/api/pos/sales/open/order-1")).status, 200);
    EXPECT_EQ(client.call("DELETE", QStringLiteral("/api/pos/sales/open/")).text(), QStringLiteral("id required"));
    EXPECT_EQ(count("sales"), 1);
}

TEST_F(PosRoutesTest, CustomerPatchChangesOnlyAllowedFieldsOfCustomers) {
    signIn({QStringLiteral("sell"), QStringLiteral("customers")});
    Account customer = accountFromSeed({"125001", "Ali", "debtor", "budget", false, false, "125"});
    customer = *service->accountHelper->createAccount(customer);
    // The account was created directly through the helper and not by a route, so the cache is
    // reloaded before the routes are asked about it.
    service->reloadAccountCache();
    const QString path = QStringLiteral("/api/pos/customers/") + *customer.id;
    // A patch carries just the fields to change; name and account number must come back as they
    // were.
    const Answer patched = client.call("PATCH", path, R"({"address":"1234, Main, Olaya, Riyadh, 12345, SA"})");
    ASSERT_EQ(patched.status, 200) << patched.text().toStdString();
    const Json row = patched.json();
    EXPECT_EQ(row["address"], "1234, Main, Olaya, Riyadh, 12345, SA");
    EXPECT_EQ(row["name"], "Ali");
    EXPECT_EQ(row["accountNo"], "125001");
    const Answer balance = client.call("PATCH", path, R"({"balance":0})");
    EXPECT_EQ(balance.status, 400);
    EXPECT_EQ(balance.text(), QStringLiteral("field not allowed: balance"));
    // The cash account exists, but it is not a customer, so it is answered as not found even
    // though name is a field customers have.
    const Answer cashBox = client.call("PATCH", QStringLiteral("/api/pos/customers/") + *byNo("12101").id, R"({"name":"x"})");
    EXPECT_EQ(cashBox.status, 404);
    EXPECT_EQ(cashBox.text(), QStringLiteral("customer not found"));
}

TEST_F(PosRoutesTest, ShiftsAndQuotations) {
    // Closing a shift needs closeSession on top of the sell role that opens it.
    signIn({QStringLiteral("sell"), QStringLiteral("closeSession")});
    EXPECT_EQ(client.get(QStringLiteral("/api/pos/sessions/current")).text(), QStringLiteral("{\"open\":false}"));
    const Answer noneOpen = client.call("POST", QStringLiteral("/api/pos/sessions/close"));
    EXPECT_EQ(noneOpen.status, 404);
    EXPECT_EQ(noneOpen.text(), QStringLiteral("no open session"));
    const Json first = client.call("POST", QStringLiteral("/api/pos/sessions/open")).json();
    // Opening while a shift is open answers with that same shift instead of starting another.
    const Json second = client.call("POST", QStringLiteral("/api/pos/sessions/open")).json();
    EXPECT_EQ(first["id"], second["id"]);
    EXPECT_EQ(client.get(QStringLiteral("/api/pos/sessions/current")).json()["open"], true);
    EXPECT_EQ(client.call("POST", QStringLiteral("/api/pos/sessions/close")).text(), QStringLiteral("{\"closed\":true}"));

    // Mixes text and number amounts, tax as "1.5" and total as 11.5, and both must be read. The
    // previewNo "x" is a placeholder that the stored quotation replaces with a number starting
    // with PV-.
    const Json preview = {{"previewNo", "x"}, {"user", "u"}, {"userName", "U"}, {"tax", "1.5"}, {"discount", 0}, {"total", 11.5},
                          {"createdAt", DateTime::now().toIso()},
                          {"items", Json::array({{{"item", "cola"}, {"name", "Cola"}, {"unit", "cola-u"}, {"unitName", "can"}, {"qty", 2}, {"price", 5}, {"tax", 0.75}, {"taxPerc", 15}, {"discount", 0}}})}};
    const Answer stored = client.post(QStringLiteral("/api/pos/price-previews"), preview);
    ASSERT_EQ(stored.status, 200) << stored.text().toStdString();
    EXPECT_TRUE(qstr(stored.json()["previewNo"]).startsWith(QStringLiteral("PV-")));
    EXPECT_EQ(count("price_preview_items"), 1);
}

TEST_F(PosRoutesTest, ASellerOpensAShiftAndOnlyTheDrawerCounterClosesIt) {
    signIn();
    const Answer opened = client.call("POST", QStringLiteral("/api/pos/sessions/open"));
    EXPECT_EQ(opened.status, 200) << opened.text().toStdString();
    // A shift is open at this point, so the 403 comes from the missing closeSession role; with no
    // open shift and the right role the answer would be 404.
    EXPECT_EQ(client.call("POST", QStringLiteral("/api/pos/sessions/close")).status, 403);
}

TEST_F(PosRoutesTest, ItemsAreSavedThroughTheItemService) {
    signIn({QStringLiteral("sell"), QStringLiteral("inventoryManage")});
    // The unit's id is chosen by the caller, and the item's unit field must name it.
    const Json units = Json::array({{{"id", "juice-u"}, {"name", "Bottle"}, {"qty", 1}, {"price", 3}}});
    const Answer created =
        client.post(QStringLiteral("/api/pos/items"), {{"name", "Juice"}, {"type", "item"}, {"taxPerc", 15}, {"qty", 0}, {"unit", "juice-u"}, {"units", units}});
    ASSERT_EQ(created.status, 200) << created.text().toStdString();
    const Json item = created.json();
    EXPECT_EQ(item["name"], "Juice");
    EXPECT_TRUE(item.contains("units"));
    // Starts from the answered item, so the post updates that row. Its name is still Juice, which
    // shows that an item does not clash with itself. The count of 2 is the cola and this one item.
    Json renamed = item;
    renamed["nameEn"] = "Juice";
    EXPECT_EQ(client.post(QStringLiteral("/api/pos/items"), renamed).json()["nameEn"], "Juice");
    EXPECT_EQ(count("items"), 2);
    // A fresh unit id leaves the item name as the clash with the stored item.
    const Json otherUnits = Json::array({{{"id", "juice2-u"}, {"name", "Bottle"}, {"qty", 1}, {"price", 3}}});
    const Answer duplicate = client.post(QStringLiteral("/api/pos/items"), {{"name", "Juice"}, {"type", "item"}, {"unit", "juice2-u"}, {"units", otherUnits}});
    EXPECT_EQ(duplicate.status, 409);
    EXPECT_EQ(duplicate.text(), QStringLiteral("item refused: Juice"));
}

TEST_F(PosRoutesTest, AFailureInsideARouteIsLoggedAndAnsweredShortly) {
    signIn();
    // A quotation without its date cannot be read: bad input, answered with the reader's text.
    const Answer broken = client.post(QStringLiteral("/api/pos/price-previews"), {{"previewNo", "x"}, {"user", "u"}, {"userName", "U"}, {"tax", 0}, {"discount", 0}, {"total", 1}});
    EXPECT_EQ(broken.status, 400);
    EXPECT_FALSE(broken.text().isEmpty());
    EXPECT_EQ(count("price_previews"), 0);
    // A database failure is logged and says so without its SQL.
    db().execute("ALTER TABLE restaurant_tables RENAME TO restaurant_tables_gone");
    // With its table renamed, the route's query fails inside the database, not on the input, hence
    // 500 instead of 400.
    const Answer dbError = client.get(QStringLiteral("/api/pos/tables"));
    EXPECT_EQ(dbError.status, 500);
    EXPECT_EQ(dbError.text(), QStringLiteral("waiter.pos.tables: database error"));
    EXPECT_FALSE(dbError.text().contains(QStringLiteral("SELECT")));
    // The log entry carries the same route tag as the answer, so a short message seen at a
    // terminal can be traced to its entry.
    EXPECT_TRUE(appLog().contains(QStringLiteral("[waiter.pos.tables] ")));
    db().execute("ALTER TABLE restaurant_tables_gone RENAME TO restaurant_tables");
}

}  // namespace
}  // namespace korvi::test
