// Sales and orders that terminals and waiter devices send are recomputed and checked by the
// primary before anything is stored: each refusal answers 4xx with its message and leaves the
// books as they were.
#include "korvi_shared/sales/fee_definition.h"
#include "korvi_shared/sales/fee_helper.h"
#include "korvi_shared/sales/sales_helper.h"
#include "tests/lan/lan_fixture.h"
#include "tests/zatca/gateway_double.h"

namespace korvi::test {
namespace {

// Gives every test a running server and a stock of 50 cola, and builds the JSON bodies sent to it.
// The builders return a consistent sale, and with() and withLine() bend one part of it, so a
// refusal can be traced to that part. The fixture signs nobody in: a test does that itself, with
// the roles it needs.
class ReceivedSaleTest : public LanFixture {
protected:
    void SetUp() override {
        LanFixture::SetUp();
        stockCola();
        serve();
    }
    // 2 × 5.00 at 15 % VAT: 11.50 paid in cash.
    static Json line(double qty = 2, double price = 5) {
        // The tax is per unit, 0.75 on a price of 5, while the sale's own tax covers the whole
        // quantity: 2 × 0.75 = 1.50.
        return {{"item", "cola"}, {"name", "Cola"}, {"unit", "cola-u"}, {"unitName", "can"}, {"qty", qty}, {"price", price}, {"tax", price * 0.15}, {"discount", 0}};
    }
    static Json sale(const char* id = "sale-1") {
        return {{"id", id}, {"type", "Cash"}, {"cash", 11.5}, {"ePayment", 0}, {"tax", 1.5}, {"discount", 0}, {"total", 11.5}, {"paid", 11.5},
                {"status", ""}, {"createdAt", DateTime::now().toIso()}, {"items", Json::array({line()})}};
    }
    static Json with(Json body, const Json& patch) {
        // A merge patch merges objects member by member but replaces arrays whole, so patching
        // "items" swaps out all lines. A null in the patch removes the member.
        body.merge_patch(patch);
        return body;
    }
    static Json withLine(Json body, const Json& patch) {
        // Patches the first line only, so the body must already have one. Because null removes a
        // member, the "null item" case below sends a line without any item.
        body["items"][0].merge_patch(patch);
        return body;
    }
};

TEST_F(ReceivedSaleTest, BadSalesAreRefusedWithTheirReasonAndNothingIsWritten) {
    signIn();
    Json manyLines = sale();
    manyLines["items"] = Json::array();
    // One line over the limit of 2000. The lines cost nothing and so do not match the sale's
    // total, yet the answer is about their number: the count is checked first.
    for (int i = 0; i < 2001; ++i) manyLines["items"].push_back(line(1, 0));
    Json feeOfNoTable = sale();
    feeOfNoTable["fees"] = Json::array({{{"feeDefinitionId", "ghost-fee"}, {"name", "Service"}, {"amount", 1}, {"tax", 0}}});
    // A service priced by the cashier, 2.00 taken off it by one without the right to discount.
    addItem(QStringLiteral("wash"), QStringLiteral("Wash"), 0, {}, QStringLiteral("service"));
    // Sets the item's own rate to the 15 % that the figures below are built on.
    db().execute("UPDATE items SET taxPerc = 15 WHERE id = 'wash'");
    // The figures agree with each other: 10 less 2 is 8, with 15 % tax of 1.20 makes 9.20. That
    // leaves the missing right to discount as the reason for the refusal.
    const Json discountedService =
        with(sale(), {{"cash", 9.2}, {"tax", 1.2}, {"discount", 2}, {"total", 9.2}, {"paid", 9.2},
                      {"items", Json::array({{{"item", "wash"}, {"name", "Wash"}, {"unit", "wash-u"}, {"unitName", "wash"}, {"qty", 1},
                                              {"price", 10}, {"tax", 1.5}, {"discount", 2}}})}});
    // A null text means that only the status is compared and the message merely has to be there.
    // In the total case the lines come to 40 × 5 = 200 plus 30 tax, the 230.00 of the message. The
    // stock case has matching money, 300 + 45 = 345, so it gets past the sums and fails on 60 cans
    // against 50, with 409 instead of 400.
    struct Case {
        const char* what;
        Json body;
        int status;
        const char* text;
    } cases[] = {
        {"lower-case type", with(sale(), {{"type", "cash"}}), 400, "Unknown sale type: cash"},
        {"made-up type", with(sale(), {{"type", "bogus"}}), 400, "Unknown sale type: bogus"},
        {"no type", with(sale(), {{"type", ""}}), 400, "Unknown sale type: "},
        {"type not text", with(sale(), {{"type", Json::array({"Cash"})}}), 400, "type must be text"},
        {"open order as a sale", with(sale(), {{"status", "open"}}), 400, "An open order is saved as an open order, not as a sale"},
        {"credit to nobody", with(sale(), {{"type", "Delayed"}, {"cash", 0}, {"customer", "no-such-customer"}}), 400, "Customer not found"},
        {"total below the lines", with(with(sale(), {{"total", 0.01}, {"cash", 0.01}}), {{"items", Json::array({line(40, 5)})}}), 400,
         "The sale's total (0.01) does not match its lines (230.00)"},
        {"tax off", with(sale(), {{"tax", 0.5}}), 400, "The sale's tax (0.50) does not match its lines (1.50)"},
        {"cash short", with(sale(), {{"cash", 5}}), 400, "The sale's cash (5.00) does not match its lines (11.50)"},
        {"huge discount", withLine(sale(), {{"discount", 1000000}}), 400, "The discount on Cola is larger than its price"},
        {"price of 1e308", withLine(with(sale(), {{"total", 1e308}}), {{"price", 1e308}, {"tax", 0}}), 400, nullptr},
        {"null item", withLine(sale(), {{"item", nullptr}}), 400, "Item not found: Cola"},
        {"unknown item", withLine(sale(), {{"item", "ghost"}}), 400, "Item not found: Cola"},
        {"unit of no item", withLine(sale(), {{"unit", "ghost-u"}}), 400, "The unit of Cola was not found"},
        {"zero quantity", withLine(sale(), {{"qty", 0}}), 400, "Cola quantity must be greater than zero"},
        {"negative quantity", withLine(sale(), {{"qty", -2}}), 400, "Cola quantity must be greater than zero"},
        {"fee not in the table", feeOfNoTable, 400, "Fee not found: Service"},
        {"discounted service", discountedService, 403, "Insufficient permissions to apply discounts"},
        {"too many lines", manyLines, 413, "At most 2000 lines per sale or order"},
        {"line quantity not a number", withLine(sale(), {{"qty", {{"a", 1}}}}), 400, nullptr},
        {"line name not text", withLine(sale(), {{"name", Json::array({1})}}), 400, nullptr},
        {"more than the stock", with(with(sale(), {{"total", 345}, {"cash", 345}, {"paid", 345}, {"tax", 45}}), {{"items", Json::array({line(60, 5)})}}), 409, nullptr},
    };
    // Taken after the sign-in and the extra item, so the comparison after the loop sees nothing
    // but what the refused sales did.
    const Json before = books();
    for (const Case& c : cases) {
        const Answer a = client.post(QStringLiteral("/api/pos/sales"), c.body);
        EXPECT_EQ(a.status, c.status) << c.what << ": " << a.text().toStdString();
        if (c.text) EXPECT_EQ(a.text(), QString::fromUtf8(c.text)) << c.what;
        EXPECT_FALSE(a.text().isEmpty()) << c.what;
    }
    EXPECT_EQ(books(), before);

    // The same sale sent as the register makes it is stored, with the primary's own figures.
    const Answer good = client.post(QStringLiteral("/api/pos/sales"), withLine(sale(), {{"tax", 0.2}}));
    ASSERT_EQ(good.status, 200) << good.text().toStdString();
    EXPECT_DOUBLE_EQ(good.json()["total"].get<double>(), 11.5);
    EXPECT_DOUBLE_EQ(db().queryValue("SELECT tax FROM sales_items WHERE invoiceId = 'sale-1'").get<double>(), 0.75);
    // Exactly one more entry than before the refusals, so the good sale was booked once.
    EXPECT_EQ(count("journal_entries"), before["journal_entries"].get<qint64>() + 1);
}

TEST_F(ReceivedSaleTest, TheRightToSellBelowStockIsTheTerminalUsers) {
    // 60 cans against a stock of 50, with matching money, so the stock rule alone decides.
    const Json bigSale = with(with(sale(), {{"total", 345}, {"cash", 345}, {"paid", 345}, {"tax", 45}}), {{"items", Json::array({line(60, 5)})}});
    // The primary's own screen may sell into minus; the terminal's cashier may not.
    service->user->roles << QStringLiteral("sellIntoMinus");
    // Signs in without sellIntoMinus, while the user at the primary's own screen now has it. The
    // 409 shows that the rights of the session's user are the ones consulted.
    signIn();
    const Answer refused = client.post(QStringLiteral("/api/pos/sales"), bigSale);
    EXPECT_EQ(refused.status, 409) << refused.text().toStdString();
    EXPECT_TRUE(refused.text().contains(QStringLiteral("Insufficient stock for Cola"))) << refused.text().toStdString();
    EXPECT_EQ(count("sales"), 0);

    // And the other way round.
    service->user->roles.removeAll(QStringLiteral("sellIntoMinus"));
    // The roles are now reversed: the screen's user has lost the right and the terminal's user
    // holds it.
    signIn({QStringLiteral("sell"), QStringLiteral("sellIntoMinus")}, QStringLiteral("senior"));
    const Answer sold = client.post(QStringLiteral("/api/pos/sales"), bigSale);
    EXPECT_EQ(sold.status, 200) << sold.text().toStdString();
    // 50 in stock less 60 sold. Nothing was taken by the refused attempt before it.
    EXPECT_DOUBLE_EQ(itemQty(QStringLiteral("cola")), -10);
}

TEST_F(ReceivedSaleTest, ASaleKeepsItsIdAndARepeatIsAnsweredFromTheStoredOne) {
    signIn();
    ASSERT_EQ(client.post(QStringLiteral("/api/pos/sales"), sale("sale-7")).status, 200);
    // The terminal asks whether its sale landed.
    const Answer landed = client.get(QStringLiteral("/api/pos/sales/sale-7"));
    ASSERT_EQ(landed.status, 200);
    EXPECT_EQ(landed.json()["id"], "sale-7");
    // With the lines it was stored with, so that the terminal can tell its cart from another.
    ASSERT_EQ(landed.json()["items"].size(), 1u);
    EXPECT_EQ(landed.json()["items"][0]["item"], "cola");
    EXPECT_DOUBLE_EQ(landed.json()["items"][0]["qty"].get<double>(), 2);
    // An id that was never stored answers 404, which is how a terminal learns that it has to send
    // the sale again.
    EXPECT_EQ(client.get(QStringLiteral("/api/pos/sales/sale-8")).status, 404);
    // The same cart again: the stored sale; a changed cart under the same id: a conflict.
    EXPECT_EQ(client.post(QStringLiteral("/api/pos/sales"), sale("sale-7")).status, 200);
    // Three cans make 15 + 2.25 = 17.25, so the changed cart is valid in itself. The 409 therefore
    // comes from the id already belonging to a different cart.
    const Json changed = with(with(sale("sale-7"), {{"total", 17.25}, {"cash", 17.25}, {"paid", 17.25}, {"tax", 2.25}}), {{"items", Json::array({line(3, 5)})}});
    const Answer conflict = client.post(QStringLiteral("/api/pos/sales"), changed);
    EXPECT_EQ(conflict.status, 409);
    EXPECT_EQ(count("sales"), 1);
    // 50 less 2: the repeat and the conflicting cart took nothing from the stock.
    EXPECT_DOUBLE_EQ(itemQty(QStringLiteral("cola")), 48);
}

TEST_F(ReceivedSaleTest, OpenOrdersAreNeverNumberedAndTheirLinesAreChecked) {
    signIn();
    const QString table = addTable(QStringLiteral("T1"));
    Json order = with(sale("order-1"), {{"tableId", table.toStdString()}, {"status", "open"}});
    const Json before = books();
    EXPECT_EQ(client.post(QStringLiteral("/api/pos/sales/open"), withLine(order, {{"qty", -1}})).status, 400);
    EXPECT_EQ(client.post(QStringLiteral("/api/pos/sales/open"), withLine(order, {{"item", "ghost"}})).status, 400);
    ASSERT_EQ(client.post(QStringLiteral("/api/pos/sales/open"), order).status, 200);
    // Either NULL or an empty text counts as not numbered.
    EXPECT_EQ(db().queryValue("SELECT invoiceNo FROM sales WHERE id = 'order-1'").is_null() ||
                  db().queryValue("SELECT invoiceNo FROM sales WHERE id = 'order-1'") == Json(""),
              true);
    // An open order is neither booked nor taken from stock. Both would come with the sale.
    EXPECT_EQ(count("journal_entries"), before["journal_entries"]);
    EXPECT_EQ(count("stock_movements"), before["stock_movements"]);
    const Answer unknown = client.call("DELETE", QStringLiteral("/api/pos/sales/open/ghost"));
    EXPECT_EQ(unknown.status, 404);
    EXPECT_EQ(unknown.text(), QStringLiteral("Open order not found"));
    EXPECT_EQ(client.call("DELETE", QStringLiteral("/api/pos/sales/open/order-1")).status, 200);
    // Compared after the delete, so storing an order and cancelling it must leave the books
    // exactly as they were found.
    EXPECT_EQ(books(), before);
}

TEST_F(ReceivedSaleTest, WaiterInvoicesAreCashSalesOfAWaiterWhoMaySell) {
    const QString table = addTable(QStringLiteral("T1"));
    ASSERT_TRUE(waiter->start());
    const User seller = waiterLogin(QStringLiteral("waiter1"));
    // This waiter can log in but has no right to sell, which is what separates the 403 below from
    // the 401 of an unknown user.
    const User viewer = waiterLogin(QStringLiteral("viewer"), {QStringLiteral("reports")});
    // Taken once both waiters exist, so that the comparison covers the orders and the invoice
    // alone.
    const Json before = books();
    EXPECT_EQ(client.post(QStringLiteral("/items?table=") + table, Json::array({{{"item", "cola"}, {"qty", -3}, {"price", 5}}})).status, 400);
    EXPECT_EQ(client.post(QStringLiteral("/items?table=") + table, Json::array({{{"item", "ghost"}, {"qty", 1}, {"price", 5}}})).status, 400);
    EXPECT_EQ(books(), before);
    // The first order that is accepted. The three refused invoices after it must leave it on the
    // table, because the fourth one pays it.
    ASSERT_EQ(client.post(QStringLiteral("/items?table=") + table, Json::array({{{"item", "cola"}, {"unit", "cola-u"}, {"qty", 2}, {"price", 5}}})).status, 200);
    EXPECT_EQ(client.post(QStringLiteral("/invoice?table=%1&user=nobody").arg(table), Json::object()).status, 401);
    EXPECT_EQ(client.post(QStringLiteral("/invoice?table=%1&user=%2").arg(table, *viewer.id), Json::object()).status, 403);
    // The seller is allowed, so the lower-case type is what is refused here, as it is for sales
    // from a terminal.
    EXPECT_EQ(client.post(QStringLiteral("/invoice?table=%1&user=%2").arg(table, *seller.id), {{"type", "cash"}}).status, 400);
    // An empty body is enough: the type becomes Cash and the cash is set to the total, 2 × 5 plus
    // 15 % = 11.50.
    const Answer paid = client.post(QStringLiteral("/invoice?table=%1&user=%2").arg(table, *seller.id), Json::object());
    ASSERT_EQ(paid.status, 200) << paid.text().toStdString();
    const Sell stored = *service->salesHelper->findSale(qstr(paid.json()["_id"]));
    EXPECT_EQ(stored.type, QStringLiteral("Cash"));
    EXPECT_DOUBLE_EQ(stored.cash, stored.total);
    EXPECT_DOUBLE_EQ(stored.total, 11.5);
    EXPECT_EQ(stored.user, *seller.id);
    // One entry in total, so neither the order nor the refused invoices were booked.
    EXPECT_EQ(count("journal_entries"), before["journal_entries"].get<qint64>() + 1);
}

TEST_F(ReceivedSaleTest, ItemsFromATerminalKeepTheirUnitsAndOwnImageNames) {
    signIn({QStringLiteral("sell"), QStringLiteral("inventoryManage")});
    // Two units of one item: the bottle counts 1 and the box 12. The item's own "unit" below names
    // the bottle by its id.
    const Json units = Json::array({{{"id", "juice-u"}, {"name", "Bottle"}, {"qty", 1}, {"price", 3}, {"serialNo", "6281000000017"}},
                                    {{"id", "juice-box"}, {"name", "Box"}, {"qty", 12}, {"price", 30}, {"serialNo", "6281000000024"}}});
    const Json item = {{"id", "juice"}, {"name", "Juice"}, {"type", "item"}, {"taxPerc", 15}, {"qty", 0}, {"unit", "juice-u"}, {"units", units}};
    // An image name that climbs out of its folder is refused, and so is an absolute path. The
    // relative name under images/ further down is accepted.
    const Answer traversal = client.post(QStringLiteral("/api/pos/items"), with(item, {{"image", "../../../../etc/passwd"}}));
    EXPECT_EQ(traversal.status, 400);
    EXPECT_EQ(client.post(QStringLiteral("/api/pos/items"), with(item, {{"image", "/etc/passwd"}})).status, 400);
    // Just the cola from SetUp: a refused image keeps the whole item out.
    EXPECT_EQ(count("items"), 1);
    const Answer created = client.post(QStringLiteral("/api/pos/items"), with(item, {{"image", "images/juice.png"}}));
    ASSERT_EQ(created.status, 200) << created.text().toStdString();
    // The cola's one unit and the two sent here.
    EXPECT_EQ(count("item_units"), 3);
    EXPECT_EQ(created.json()["units"].size(), 2u);
    EXPECT_EQ(db().queryValue("SELECT qty FROM item_units WHERE serialNo = '6281000000024'").get<double>(), 12);
}

// The shop's e-invoice credentials on the service's device; its own e-invoices are kept and its
// reports go nowhere.
bool holdCredentials(DatabaseService& service) {
    // On failure the service's gateway and reporting settings are left untouched, and the caller
    // stops its test on the false.
    if (!ztest::holdGatewayCredentials(service)) return false;
    service.useZatcaGateway(QStringLiteral("http://127.0.0.1:9"));
    service.setZatcaReportingFactory(nullptr);
    return true;
}

TEST_F(ReceivedSaleTest, ASaleStoredButNeverSignedIsSignedAtItsResendInNumberOrder) {
    // The credentials are read from test material that may not be present on a machine. The test
    // is then skipped, not failed.
    if (ztest::dataDir().empty()) GTEST_SKIP() << "no e-invoice test material";
    ASSERT_TRUE(holdCredentials(*service));
    signIn();
    // Both sales are signed on arrival and take the first two counters, so a gap can be made at
    // the second.
    for (const char* id : {"sale-1", "sale-2"}) {
        const Answer a = client.post(QStringLiteral("/api/pos/sales"), sale(id));
        ASSERT_EQ(a.status, 200) << a.text().toStdString();
        EXPECT_FALSE(qstr(a.json()["zatcaQr"]).isEmpty()) << id;
    }
    // The primary stopped between the commit of sale-2 and its e-invoice, before its answer.
    db().execute("DELETE FROM zatca_einvoices WHERE saleId = 'sale-2'");
    server.reset();
    // A second service over the same shared data plays the restarted program. The objects that
    // follow refer to the ones before them, and C++ destroys them in reverse order, so the server
    // goes before the WaiterServer and that before the service.
    DatabaseService restarted(*shared);
    restarted.open();
    ASSERT_TRUE(holdCredentials(restarted));
    WaiterServer lan(restarted);
    PrimaryServerService primary;
    primary.setListenAddress(QHostAddress(QHostAddress::LocalHost), 0);
    primary.setDeviceProvider([&restarted] { return restarted.device; });
    primary.setWaiterServer(&lan);
    primary.start();
    ASSERT_TRUE(primary.port());
    // The new server has its own port, so the client has to be pointed at it.
    client.setBase(QStringLiteral("http://127.0.0.1:%1").arg(*primary.port()));
    // The restart forgot the session but not the terminal, so the old device token is used to log
    // the same cashier in again.
    client.headers["X-Pos-User-Session"] = login(QString::fromUtf8(client.headers["X-Pos-Device-Token"]), QStringLiteral("cashier2")).toUtf8();

    // Another terminal's new sale comes first, then the lost answer's resend.
    const Answer next = client.post(QStringLiteral("/api/pos/sales"), sale("sale-3"));
    ASSERT_EQ(next.status, 200) << next.text().toStdString();
    // The id is already stored, so this is answered from the stored sale, now with the QR code
    // that the deletion had taken away.
    const Answer resent = client.post(QStringLiteral("/api/pos/sales"), sale("sale-2"));
    ASSERT_EQ(resent.status, 200) << resent.text().toStdString();
    const auto einvoice = restarted.zatcaInvoices().find(QStringLiteral("sale-2"));
    ASSERT_TRUE(einvoice);
    EXPECT_EQ(qstr(resent.json()["zatcaQr"]), einvoice->qr);
    EXPECT_FALSE(einvoice->qr.isEmpty());
    const Json chain = restarted.database().query(
        "SELECT s.invoiceNo, e.counter FROM zatca_einvoices e JOIN sales s ON s.id = e.saleId ORDER BY e.counter");
    // The counters must follow the invoice numbers. Had sale-3, which arrived first, taken the
    // free counter 2, the last two rows would show their numbers swapped.
    EXPECT_EQ(chain, Json::array({{{"invoiceNo", "000000001"}, {"counter", 1}},
                                  {{"invoiceNo", "000000002"}, {"counter", 2}},
                                  {{"invoiceNo", "000000003"}, {"counter", 3}}}));
    // Stopped while the service and the WaiterServer that it uses are still alive.
    primary.stop();
}

}  // namespace
}  // namespace korvi::test
