// A terminal or waiter device is a peer the primary does not trust: what it sells is priced by
// the primary's catalog and rights, the fields only the primary sets are the primary's, and a
// waiter device acts only for a waiter who logged in on it.
#include "korvi_shared/ledger/account_helper.h"
#include "korvi_shared/catalog/item_helper.h"
#include "korvi_shared/sales/sales_helper.h"
#include "tests/lan/lan_fixture.h"
#include "tests/support/interface_language.h"
#include "korvi_shared/device/permissions.h"

namespace korvi::test {
namespace {

const QHostAddress kStranger(QStringLiteral("127.0.0.2"));

class UntrustedPeerTest : public LanFixture {
protected:
    // Catalog, prices and table are in the database before serve() and the waiter routes start, so
    // the first request already finds them. The ASSERT on the last step matters: a fatal failure
    // in SetUp makes GoogleTest skip the test body.
    void SetUp() override {
        LanFixture::SetUp();
        stockCola();
        // A pen at 2.30 with VAT: 2.00 before it.
        addItem(QStringLiteral("pen"), QStringLiteral("Pen"), 100);
        db().execute("UPDATE items SET taxPerc = 15 WHERE id = 'pen'");
        // The stored unit price includes VAT while posted lines carry the price before it: 2.30 /
        // 1.15 = 2.00. A posted pen line with price 2 is therefore at the catalog price, and one
        // with 0.01 is below it.
        db().execute("UPDATE item_units SET price = 2.3 WHERE id = 'pen-u'");
        table = addTable(QStringLiteral("T1"));
        serve();
        ASSERT_TRUE(waiter->start());
    }
    // 2 × 5.00 at 15 % VAT: 11.50 paid in cash.
    static Json line(double qty = 2, double price = 5, double discount = 0) {
        // The tax is per unit and ignores the discount: 5 × 0.15 = 0.75. With the default quantity
        // the line gives 2 × 5.75 = 11.50 with 1.50 VAT, the same figures sale() states.
        return {{"item", "cola"}, {"name", "Cola"}, {"unit", "cola-u"}, {"unitName", "can"}, {"qty", qty}, {"price", price}, {"tax", price * 0.15}, {"discount", discount}};
    }
    // A sale whose figures all agree with its single line. The refusal cases start from it and
    // change as little as they can, so a refusal can be traced to the changed field. Keep the
    // totals here in step with the defaults of line().
    static Json sale(const char* id = "sale-1") {
        return {{"id", id}, {"type", "Cash"}, {"cash", 11.5}, {"ePayment", 0}, {"tax", 1.5}, {"discount", 0}, {"total", 11.5}, {"paid", 11.5},
                {"status", ""}, {"createdAt", DateTime::now().toIso()}, {"items", Json::array({line()})}};
    }
    // A merge patch replaces an array as a whole and deletes a key whose patch value is null. The
    // body is taken by value, so the caller's copy stays unchanged.
    static Json with(Json body, const Json& patch) {
        body.merge_patch(patch);
        return body;
    }
    // Changes only the first line and leaves the sale's totals as they were. A price of 0.01 still
    // comes with a total of 11.50, so the 403 expected for it also shows that the price right is
    // answered before the mismatch in the totals.
    static Json withLine(Json body, const Json& patch) {
        body["items"][0].merge_patch(patch);
        return body;
    }
    // An item whose "unit" names the one entry in "units", which is the link the primary-unit
    // check is about. The patch works on the top level, so it can spoil a field such as "qty"
    // without touching the units.
    static Json juice(const Json& patch) {
        Json item = {{"id", "juice"}, {"name", "Juice"}, {"type", "item"}, {"taxPerc", 15}, {"qty", 0}, {"unit", "juice-u"},
                     {"units", Json::array({{{"id", "juice-u"}, {"name", "Bottle"}, {"qty", 1}, {"price", 3}}})}};
        item.merge_patch(patch);
        return item;
    }
    QString table;
};

TEST_F(UntrustedPeerTest, HostileRequestsAreRefusedInTheUsersLanguageAndLeaveTheBooks) {
    InterfaceLanguage arabic(QStringLiteral("ar"));
    // This user gets no "sellEdit", the right the head waiter further down needs for a discount.
    // Rows with a lowered price or a discount therefore expect 403, while the item rows get past
    // the rights check and fail on their content with 400.
    signIn({QStringLiteral("sell"), QStringLiteral("inventoryManage")});
    const User waiter1 = waiterLogin(QStringLiteral("waiter1"));
    // Holds every role canonicalRoleNames() lists but never logs in on a device. The 401 expected
    // for an invoice in this name thus comes from the missing login and not from a missing role.
    const QString admin = *addUser(QStringLiteral("admin"), canonicalRoleNames()).id;
    // This sale is the stored one that a later row resends with another payment type. It also
    // takes two cans out of stock, which is why the stock row expects 48.00 available.
    ASSERT_EQ(client.post(QStringLiteral("/api/pos/sales"), sale("sale-ok")).status, 200);
    // Puts one pen on the table's open order. The rows below build on it: 1,000,000 more pens
    // would bring the line to 1,000,001, and the credit invoice needs an open order to bill.
    ASSERT_EQ(client.post(QStringLiteral("/items?table=") + table, Json::array({{{"item", "pen"}, {"unit", "pen-u"}, {"qty", 1}, {"price", 2}}})).status, 200);
    // Only %1 is filled here, because arg() replaces the lowest-numbered marker. The %2 stays in
    // the text until a row adds its user with a second arg().
    const QString invoiceAs = QStringLiteral("/invoice?table=%1&user=%2").arg(table);
    const QString postLines = QStringLiteral("/items?table=") + table;
    Json noTable = sale("order-1");
    noTable["status"] = "open";
    // Names a table, unlike the order above, so it gets past the table check and is refused for
    // its price.
    Json cheapOrder = withLine(with(sale("order-2"), {{"status", "open"}, {"tableId", table.toStdString()}}), {{"price", 0.01}});
    Json noUnit = juice(Json::object());
    noUnit.erase("unit");

    enum class Peer { Terminal, Waiter, Stranger };
    // Each row is one request with the status and the text it must get. The row for 60 cans
    // carries totals that agree with its line (60 × 5.75 = 345, of which 45 is VAT), so only the
    // stock can refuse it.
    struct Case {
        const char* what;
        Peer peer;
        QByteArray method;
        QString path;
        Json body;
        int status;
        const char* key;
        // Written with its values already filled in, so it can be compared directly with a
        // finished message; args holds the same values for the translated text.
        const char* english;
        QStringList args{};
    } cases[] = {
        {"a book below its price", Peer::Terminal, "POST", "/api/pos/sales", withLine(sale(), {{"price", 0.01}}), 403,
         "insufficientPermissionsToEditPrices", "Insufficient permissions to edit prices"},
        {"a discount of the whole price", Peer::Terminal, "POST", "/api/pos/sales", withLine(sale(), {{"discount", 5}}), 403,
         "insufficientPermissionsToApplyDiscounts", "Insufficient permissions to apply discounts"},
        {"a price of 1e12", Peer::Terminal, "POST", "/api/pos/sales", withLine(sale(), {{"price", 1e12}}), 400, "lanSaleAmountInvalid",
         "Invalid amount or quantity in Cola", {"Cola"}},
        {"two million cans", Peer::Terminal, "POST", "/api/pos/sales", withLine(sale(), {{"qty", 2e6}}), 400, "lanSaleAmountInvalid",
         "Invalid amount or quantity in Cola", {"Cola"}},
        {"paid below nothing", Peer::Terminal, "POST", "/api/pos/sales", with(sale(), {{"paid", -1000}}), 400, "lanSaleFiguresDiffer",
         "The sale's paid (-1000.00) does not match its lines (11.50)", {"paid", "-1000.00", "11.50"}},
        {"paid 1e15", Peer::Terminal, "POST", "/api/pos/sales", with(sale(), {{"paid", 1e15}}), 400, "lanSaleAmountInvalid",
         "Invalid amount or quantity in paid", {"paid"}},
        {"card sale paid in part", Peer::Terminal, "POST", "/api/pos/sales",
         with(sale(), {{"type", "E-Payment"}, {"cash", 0}, {"ePayment", 11.5}, {"paid", 5}}), 400, "lanSaleFiguresDiffer",
         "The sale's paid (5.00) does not match its lines (11.50)", {"paid", "5.00", "11.50"}},
        {"a stored sale resent as a card sale", Peer::Terminal, "POST", "/api/pos/sales",
         with(sale("sale-ok"), {{"type", "E-Payment"}, {"cash", 0}, {"ePayment", 11.5}}), 409, "lanSaleIdTaken",
         "Another sale is stored under this id"},
        {"more cans than the stock", Peer::Terminal, "POST", "/api/pos/sales",
         with(with(sale(), {{"total", 345}, {"cash", 345}, {"paid", 345}, {"tax", 45}}), {{"items", Json::array({line(60, 5)})}}), 409,
         "saleInsufficientStock", "Insufficient stock for Cola.\nAvailable: 48.00 can\nRequired: 60.00 can", {"Cola", "48.00", "can", "60.00"}},
        {"an open order without a table", Peer::Terminal, "POST", "/api/pos/sales/open", noTable, 400, "lanOpenOrderNeedsTable",
         "An open order needs a table"},
        {"an open order below the price", Peer::Terminal, "POST", "/api/pos/sales/open", cheapOrder, 403,
         "insufficientPermissionsToEditPrices", "Insufficient permissions to edit prices"},
        {"an item without its unit", Peer::Terminal, "POST", "/api/pos/items", noUnit, 400, "lanItemNoPrimaryUnit",
         "The item needs its primary unit among its units"},
        {"stock of -1e308", Peer::Terminal, "POST", "/api/pos/items", juice({{"qty", -1e308}}), 400, "lanItemFieldInvalid",
         "The item is refused: \"qty\" is out of range", {"\"qty\" is out of range"}},
        {"a price in words", Peer::Terminal, "POST", "/api/pos/items", juice({{"price", "abc"}}), 400, "lanItemFieldInvalid",
         "The item is refused: \"price\" is not a number", {"\"price\" is not a number"}},
        {"tables to a device nobody logged in on", Peer::Stranger, "GET", "/tables", nullptr, 401, "lanWaiterLoginRequired",
         "Log in on this device first"},
        {"lines from a device nobody logged in on", Peer::Stranger, "POST", postLines,
         Json::array({{{"item", "pen"}, {"unit", "pen-u"}, {"qty", 1}, {"price", 2}}}), 401, "lanWaiterLoginRequired",
         "Log in on this device first"},
        {"an invoice as the administrator from that device", Peer::Stranger, "POST", invoiceAs.arg(admin), Json::object(), 401,
         "lanWaiterLoginRequired", "Log in on this device first"},
        {"an invoice as a user who logged in elsewhere", Peer::Waiter, "POST", invoiceAs.arg(admin), Json::object(), 401,
         "lanWaiterLoginRequired", "Log in on this device first"},
        {"credit to nobody", Peer::Waiter, "POST", invoiceAs.arg(*waiter1.id), {{"type", "Delayed"}}, 400, "lanSaleCustomerUnknown",
         "Customer not found"},
        {"a line of 1e308", Peer::Waiter, "POST", postLines, Json::array({{{"item", "pen"}, {"unit", "pen-u"}, {"qty", 1e308}, {"price", 2}}}),
         400, "lanSaleAmountInvalid", "Invalid amount or quantity in pen", {"pen"}},
        {"a line that takes the order past a million", Peer::Waiter, "POST", postLines,
         Json::array({{{"item", "pen"}, {"unit", "pen-u"}, {"qty", 1e6}, {"price", 2}}}), 400, "lanSaleAmountInvalid",
         "Invalid amount or quantity in pen", {"pen"}},
        {"a waiter's line below the price", Peer::Waiter, "POST", postLines,
         Json::array({{{"item", "pen"}, {"unit", "pen-u"}, {"qty", 1}, {"price", 0.01}}}), 403, "insufficientPermissionsToEditPrices",
         "Insufficient permissions to edit prices"},
    };
    // Taken after the valid sale and the pen line, so the comparison at the end covers the refused
    // requests alone. The rows run one after another against the same database: a change that
    // slips through shows up there, without telling which row made it.
    const Json before = books();
    const Json orderBefore = db().query("SELECT qty, price FROM sales_items WHERE invoiceId IN (SELECT id FROM sales WHERE status = 'open')");
    for (const Case& c : cases) {
        const QByteArray body = c.body.is_null() ? QByteArray() : QByteArray::fromStdString(c.body.dump());
        // Terminal and Waiter rows go through the same client, which is signed in as a cashier and
        // has a waiter logged in on its device; their path decides which side answers. Only
        // Stranger rows come from another address.
        const Answer a = c.peer == Peer::Stranger ? RawClient::request(*server->port(), kStranger, c.method, c.path, body)
                                                  : client.call(c.method, c.path, body);
        const QString expected = logicText(c.key, QString::fromUtf8(c.english), c.args);
        // Guards the comparison below: if a key had no Arabic text and the English one came back,
        // both sides could agree in English and the test would pass without proving the language.
        EXPECT_NE(expected, QString::fromUtf8(c.english)) << c.what << ": not in the user's language";
        EXPECT_EQ(a.status, c.status) << c.what << ": " << a.text().toStdString();
        EXPECT_EQ(a.text(), expected) << c.what;
    }
    EXPECT_EQ(books(), before);
    EXPECT_EQ(db().query("SELECT qty, price FROM sales_items WHERE invoiceId IN (SELECT id FROM sales WHERE status = 'open')"), orderBefore);
    // Three rows tried to store this item. A null answer means that none of them left a row
    // behind, not even a partly filled one.
    EXPECT_TRUE(db().queryValue("SELECT id FROM items WHERE name = 'Juice'").is_null());
}

TEST_F(UntrustedPeerTest, FieldsOnlyThePrimarySetsAreItsOwn) {
    signIn();
    // The sale is valid apart from the fields it has no say in, and the primary is expected to
    // accept it and put its own values in their place. Refusing it would fail the test just as
    // storing the forged values would.
    Json body = with(sale("sale-7"), {{"zatcaStatus", "REPORTED"}, {"zatcaHash", "forged"}, {"createdAt", "2001-01-01T10:00:00.000"},
                                       {"invoiceNo", "123456789"}, {"syncStatus", 1}, {"userName", "Administrator"},
                                       {"waiterName", "Someone"}, {"customerName", "Fake"}});
    body["items"][0]["syncStatus"] = 1;
    const Answer stored = client.post(QStringLiteral("/api/pos/sales"), body);
    ASSERT_EQ(stored.status, 200) << stored.text().toStdString();
    const Sell sale = *service->salesHelper->findSale(QStringLiteral("sale-7"));
    // Only the forged status and hash are ruled out. What the primary stores there instead is left
    // open, so the check does not depend on its own reporting state.
    EXPECT_FALSE(sale.zatcaStatus == QStringLiteral("REPORTED"));
    EXPECT_FALSE(sale.zatcaHash == QStringLiteral("forged"));
    EXPECT_EQ(sale.createdAt.toIso().substr(0, 10), DateTime::now().toIso().substr(0, 10));
    // The first sale in this test's database gets number 1, padded to nine digits. The posted
    // number has nine digits too, so only its value tells the two apart.
    EXPECT_EQ(sale.invoiceNo, QStringLiteral("000000001"));
    EXPECT_EQ(sale.userName, QStringLiteral("cashier2"));
    EXPECT_FALSE(sale.waiterName);
    EXPECT_FALSE(sale.customerName);
    // The journal entry has a date of its own, so it is checked apart from the sale's: a posted
    // date from 2001 must not reach the ledger either. The string check comes first because
    // get<std::string>() throws on null.
    const Json entryDate = db().queryValue("SELECT date FROM journal_entries WHERE sourceId = 'sale-7'");
    ASSERT_TRUE(entryDate.is_string());
    EXPECT_EQ(entryDate.get<std::string>().substr(0, 10), DateTime::now().toIso().substr(0, 10));
}

TEST_F(UntrustedPeerTest, AWaiterSaleIsStoredToTheCentWithItsEntry) {
    // The head waiter may give a discount; the line's discount and VAT travel for the whole line.
    const User head = waiterLogin(QStringLiteral("head"), {QStringLiteral("sell"), QStringLiteral("sellEdit")});
    // Amounts are rounded to the cent once for the whole line. Three pens with 1.50 off come to 3
    // × 2.00 − 1.50 = 4.50, the VAT of 0.675 becomes 0.68, and the total is 5.18. The ledger lines
    // must show the same rounded amounts.
    struct Case {
        double qty;
        double discount;
        double total;
        double tax;
        QString cashLine;
        QString vatLine;
    } cases[] = {
        {2, 0, 4.60, 0.60, QStringLiteral("Dr 12101 4.6 Cash"), QStringLiteral("Cr 216 0.6 VAT")},
        {3, 1.5, 5.18, 0.68, QStringLiteral("Dr 12101 5.18 Cash"), QStringLiteral("Cr 216 0.68 VAT")},
    };
    for (const Case& c : cases) {
        const Json lines = Json::array({{{"item", "pen"}, {"unit", "pen-u"}, {"qty", c.qty}, {"price", 2}, {"discount", c.discount}}});
        ASSERT_EQ(client.post(QStringLiteral("/items?table=") + table, lines).status, 200);
        // An empty body leaves type and amounts to the primary, which is expected to book a cash
        // sale paid in full. Billing also frees the table, so the second case starts with a new
        // order.
        const Answer paid = client.post(QStringLiteral("/invoice?table=%1&user=%2").arg(table, *head.id), Json::object());
        ASSERT_EQ(paid.status, 200) << paid.text().toStdString();
        EXPECT_DOUBLE_EQ(paid.json()["total"].get<double>(), c.total) << c.qty;
        const Sell stored = *service->salesHelper->findSale(qstr(paid.json()["_id"]));
        EXPECT_DOUBLE_EQ(stored.total, c.total) << c.qty;
        EXPECT_DOUBLE_EQ(stored.tax, c.tax) << c.qty;
        EXPECT_DOUBLE_EQ(stored.cash, c.total) << c.qty;
        const QStringList entry = entryOf(stored);
        EXPECT_TRUE(entry.contains(c.cashLine)) << entry.join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(entry.contains(c.vatLine)) << entry.join(QStringLiteral(" | ")).toStdString();
    }
}

TEST_F(UntrustedPeerTest, AWaiterCreditSaleNamesAStoredCustomer) {
    const User waiter1 = waiterLogin(QStringLiteral("waiter1"));
    Account customer = accountFromSeed({"125001", "Ali", "debtor", "budget", false, false, "125"});
    customer = *service->accountHelper->createAccount(customer);
    service->reloadAccountCache();
    ASSERT_EQ(client.post(QStringLiteral("/items?table=") + table, Json::array({{{"item", "pen"}, {"unit", "pen-u"}, {"qty", 2}, {"price", 2}}})).status, 200);
    const QString path = QStringLiteral("/invoice?table=%1&user=%2").arg(table, *waiter1.id);
    // The order has to survive this refusal, because the next request bills the same table and
    // would otherwise find nothing to sell.
    EXPECT_EQ(client.post(path, {{"type", "Delayed"}, {"customer", "ghost"}}).status, 400);
    const Answer sold = client.post(path, {{"type", "Delayed"}, {"customer", customer.id->toStdString()}});
    ASSERT_EQ(sold.status, 200) << sold.text().toStdString();
    const Sell stored = *service->salesHelper->findSale(qstr(sold.json()["_id"]));
    EXPECT_EQ(stored.customer, customer.id);
    // The request sent only the customer's id, so the name on the sale has to come from the stored
    // account.
    EXPECT_EQ(stored.customerName, std::optional<QString>(QStringLiteral("Ali")));
    EXPECT_FALSE(entryOf(stored).isEmpty());
}

TEST_F(UntrustedPeerTest, AnItemUpdateKeepsWhatItDoesNotName) {
    signIn({QStringLiteral("sell"), QStringLiteral("inventoryManage")});
    ASSERT_EQ(client.post(QStringLiteral("/api/pos/items"), juice(Json::object())).status, 200);
    // The id is read back by name, so the test does not rely on the primary keeping the id that
    // was posted.
    const QString id = qstr(db().queryValue("SELECT id FROM items WHERE name = 'Juice'"));
    // Only the id and one name are sent. Fields that are absent mean "leave as stored": a handler
    // that filled them with defaults would reset the 15 % VAT or drop the unit, which the checks
    // below would show.
    const Answer renamed = client.post(QStringLiteral("/api/pos/items"), {{"id", id.toStdString()}, {"nameEn", "Juice"}});
    ASSERT_EQ(renamed.status, 200) << renamed.text().toStdString();
    const Item stored = *service->itemHelper->findItemById(id);
    EXPECT_EQ(stored.nameEn, std::optional<QString>(QStringLiteral("Juice")));
    EXPECT_DOUBLE_EQ(stored.taxPerc, 15);
    EXPECT_EQ(stored.units.size(), 1u);
    EXPECT_EQ(stored.unit, *stored.units.front().id);
}

}  // namespace
}  // namespace korvi::test
