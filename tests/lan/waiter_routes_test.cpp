/*
 * Drives the waiter routes and their WebSocket channel over loopback connections, and checks both
 * the answers and the rows they leave in the database. The fixture sets up an item with two units,
 * one table and a logged-in head waiter; the tests post lines to the table's open order, read it
 * back through /tables and bill it through /invoice. Tests that keep sockets or several requests
 * in flight pump the Qt event loop themselves, since their replies and messages arrive through it.
 * The last two tests run the waiter server on its own port, without the primary's server.
 */
#include "korvi_shared/catalog/category.h"
#include "korvi_shared/catalog/category_helper.h"
#include "korvi_shared/sales/sales_helper.h"
#include "tests/lan/lan_fixture.h"

#include <QWebSocket>

#include <algorithm>

namespace korvi::test {
namespace {

class WaiterRoutesTest : public LanFixture {
protected:
    void SetUp() override {
        LanFixture::SetUp();
        readyToSell();
        // One item with two units lets the tests tell lines apart by unit alone. A pot counts as 4
        // and costs 30, not four times the cup's 10, so a price worked out from the unit's size
        // would show.
        addItem(QStringLiteral("tea"), QStringLiteral("Tea"), 100, {{QStringLiteral("tea-cup"), 1}, {QStringLiteral("tea-pot"), 4}});
        db().execute("UPDATE item_units SET price = 10 WHERE id = 'tea-cup'");
        db().execute("UPDATE item_units SET price = 30 WHERE id = 'tea-pot'");
        table = addTable(QStringLiteral("T1"));
        serve();
        ASSERT_TRUE(waiter->start());
        // A head waiter, who may change a price, works from this client's device.
        waiterLogin(QStringLiteral("head"), {QStringLiteral("sell"), QStringLiteral("sellEdit")});
    }
    Answer postItems(const Json& lines) { return client.post(QStringLiteral("/items?table=") + table, lines); }
    // Asks the server anew on each call, so it shows the table as a waiter's device would see it
    // at that moment. The result is a null Json if the table is not listed.
    Json tableRow() {
        for (const Json& t : client.get(QStringLiteral("/tables")).json()) {
            if (t["_id"] == table.toStdString()) return t;
        }
        return Json();
    }
    QString table;
};

TEST_F(WaiterRoutesTest, PostedLinesMergeBySameItemUnitAndAddOns) {
    ASSERT_EQ(postItems(Json::array({{{"item", "tea"}, {"unit", "tea-cup"}, {"qty", 1}, {"price", 10}, {"extras", {"b", "a"}}}})).status, 200);
    // The second post says the same thing differently: "itemId" for "item", the quantity as a
    // string, the add-ons in another order. It must still join the first line, giving 1 + 2 = 3
    // cups. Its price of 12 differs from the catalog, which the head waiter's "sellEdit" allows.
    const Answer second = postItems(Json::array({{{"itemId", "tea"}, {"unit", "tea-cup"}, {"qty", "2"}, {"price", 12}, {"extras", {"a", "b"}}},
                                                 {{"item", "tea"}, {"unit", "tea-pot"}, {"qty", 1}, {"price", 30}}}));
    ASSERT_EQ(second.status, 200) << second.text().toStdString();
    // Counts the order's lines and not its pieces: three cups and one pot make two lines.
    EXPECT_EQ(second.json()["itemsCount"], 2);
    const Json lines = tableRow()["items"];
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_DOUBLE_EQ(lines[0]["qty"].get<double>(), 3);
    EXPECT_DOUBLE_EQ(lines[0]["price"].get<double>(), 10);  // the first line keeps its price
    EXPECT_EQ(lines[1]["unit"], "tea-pot");
    EXPECT_TRUE(lines[0]["extras"].is_array());
}

// Two waiters adding to one table at the same moment: the second reads the order only once the
// first one's lines are in it, so neither set of lines is lost and the table keeps one order.
TEST_F(WaiterRoutesTest, TwoPostsToOneTableAtOnceKeepBothTheirLines) {
    // The fixture's client hands back a finished answer, so it cannot have two requests under way.
    // This manager returns at once with a reply still pending, and NoProxy keeps a system proxy
    // away from the loopback traffic.
    QNetworkAccessManager http;
    http.setProxy(QNetworkProxy::NoProxy);
    auto send = [&](const char* unit) {
        QNetworkRequest request(QUrl(base() + QStringLiteral("/items?table=") + table));
        // Copies whatever headers the fixture's client sends, so these requests look to the server
        // like those of the same device.
        for (auto it = client.headers.cbegin(); it != client.headers.cend(); ++it) request.setRawHeader(it.key(), it.value());
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        const Json lines = Json::array({{{"item", "tea"}, {"unit", unit}, {"qty", 1}, {"price", 10}}});
        return http.post(request, QByteArray::fromStdString(lines.dump()));
    };
    std::vector<QNetworkReply*> replies;
    for (int round = 0; round < 4; ++round) {
        replies.push_back(send("tea-cup"));
        replies.push_back(send("tea-pot"));
    }
    QElapsedTimer clock;
    clock.start();
    // The replies make progress only while events are processed here. The time limit keeps a stuck
    // request from hanging the run; an unfinished reply has no status attribute, which reads as 0
    // and fails the check below.
    while (clock.elapsed() < 10000 && std::any_of(replies.begin(), replies.end(), [](QNetworkReply* r) { return !r->isFinished(); }))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    for (QNetworkReply* reply : replies) {
        EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200) << reply->readAll().toStdString();
        reply->deleteLater();
    }
    // Posts that each found the table free would each open an order. Exactly one open order shows
    // that finding or creating it and adding the lines happen as one step.
    EXPECT_EQ(db().queryValue("SELECT COUNT(*) FROM sales WHERE tableId = ? AND status = 'open'", Json::array({table.toStdString()}))
                  .get<qint64>(),
              1);
    const Json lines = tableRow()["items"];
    ASSERT_EQ(lines.size(), 2u);
    // Four rounds of one cup and one pot make eight pieces in two lines. The sum is compared
    // because either unit may have arrived first; a lost update would leave it below 8.
    EXPECT_DOUBLE_EQ(lines[0]["qty"].get<double>() + lines[1]["qty"].get<double>(), 8);
}

TEST_F(WaiterRoutesTest, LineTaxUsesTheItemRateAndWholeLineDiscount) {
    db().execute("UPDATE items SET taxPerc = 15 WHERE id = 'tea'");
    // A line of no quantity is refused.
    EXPECT_EQ(postItems(Json::array({{{"item", "tea"}, {"unit", "tea-cup"}, {"qty", 0}, {"price", 10}, {"discount", 4}}})).status, 400);
    ASSERT_EQ(postItems(Json::array({{{"item", "tea"}, {"unit", "tea-pot"}, {"qty", 2}, {"price", 10}, {"discount", 4}}})).status, 200);
    const Json lines = tableRow()["items"];
    // The discount of 4 is for the whole line, so each of the two pots gets 2 off: (10 − 2) × 0.15
    // × 2 = 2.40. Read as a discount per piece it would give (10 − 4) × 0.15 × 2 = 1.80.
    EXPECT_NEAR(lines[0]["tax"].get<double>(), (10 - 2) * 0.15 * 2, 1e-9);
}

TEST_F(WaiterRoutesTest, TablesListFreeTablesAndTheNewestOrder) {
    // A free table is still listed, with an empty array and a null order id, so a device can read
    // both fields without checking whether they exist.
    const Json free = tableRow();
    EXPECT_EQ(free["items"], Json::array());
    EXPECT_TRUE(free["openSaleId"].is_null());
    const Answer posted = postItems(Json::array({{{"item", "tea"}, {"unit", "tea-cup"}, {"qty", 1}, {"price", 10}}}));
    EXPECT_EQ(tableRow()["openSaleId"], posted.json()["openSaleId"]);
    EXPECT_EQ(client.post(QStringLiteral("/items?table=nope"), Json::array()).status, 404);
    EXPECT_EQ(client.post(QStringLiteral("/items"), Json::array()).text(), QStringLiteral("table query param required"));
}

TEST_F(WaiterRoutesTest, TheWsChannelHearsTableChanges) {
    QWebSocket socket;
    QEventLoop loop;
    QObject::connect(&socket, &QWebSocket::connected, &loop, &QEventLoop::quit);
    // Ends the wait if the connection never comes up; the state check after the loop then reports
    // it instead of the test hanging.
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(*server->port())));
    loop.exec();
    ASSERT_EQ(socket.state(), QAbstractSocket::ConnectedState);
    // The client side can report the connection before the server has counted it. A change sent in
    // that gap would not reach this socket, so the test waits for the count first.
    for (int i = 0; i < 20 && waiter->wsClientCount() == 0; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(waiter->wsClientCount(), 1);
    QStringList messages;
    // Connected before the post, because events may be processed while the post waits for its
    // answer and the message could arrive during that time.
    QObject::connect(&socket, &QWebSocket::textMessageReceived, [&messages](const QString& m) { messages << m; });
    postItems(Json::array({{{"item", "tea"}, {"unit", "tea-cup"}, {"qty", 1}, {"price", 10}}}));
    for (int i = 0; i < 50 && messages.isEmpty(); ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(messages.size(), 1);
    const Json m = Json::parse(messages.front().toStdString());
    EXPECT_EQ(m["type"], "table");
    EXPECT_EQ(m["data"]["_id"], table.toStdString());
    EXPECT_EQ(m["data"]["name"], "T1");
    // The whole object is compared, so an extra field in the pushed line fails the test. The name
    // is empty because the posted line had none; the catalog's "Tea" is not filled in here.
    EXPECT_EQ(m["data"]["items"][0], Json({{"item", "tea"}, {"name", ""}, {"qty", 1.0}, {"price", 10.0}}));

    socket.close();
    for (int i = 0; i < 50 && waiter->wsClientCount() != 0; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(waiter->wsClientCount(), 0);
}

TEST_F(WaiterRoutesTest, InvoiceTurnsTheOrderIntoASale) {
    // Created up front with a display name, because the checks below tell that name apart from the
    // login name "waiter1".
    addUser(QStringLiteral("waiter1"), {QStringLiteral("sell")}, QStringLiteral("pw-1"), QStringLiteral("Waiter One"));
    const User waiterUser = waiterLogin(QStringLiteral("waiter1"));
    postItems(Json::array({{{"item", "tea"}, {"unit", "tea-cup"}, {"qty", 2}, {"price", 10}}}));
    // With no user on the primary, the sale's user can come only from the waiter named in the
    // request. The bill must not depend on somebody being signed in at the till.
    service->user.reset();  // nobody logged in on the primary
    const Answer paid = client.post(QStringLiteral("/invoice?table=%1&user=%2").arg(table, *waiterUser.id), {{"cash", "20"}, {"total", 20}});
    ASSERT_EQ(paid.status, 200) << paid.text().toStdString();
    const Json a = paid.json();
    EXPECT_EQ(qstr(a["invoiceNo"]).size(), 9);
    const Sell sale = *service->salesHelper->findSale(qstr(a["_id"]));
    EXPECT_EQ(sale.user, *waiterUser.id);
    EXPECT_EQ(sale.userName, QStringLiteral("Waiter One"));
    EXPECT_EQ(sale.waiterName, std::optional<QString>(QStringLiteral("Waiter One")));
    EXPECT_TRUE(tableRow()["openSaleId"].is_null());
    // Billing closed the order, so repeating the request finds nothing open and cannot sell the
    // same lines twice.
    EXPECT_EQ(client.post(QStringLiteral("/invoice?table=%1&user=%2").arg(table, *waiterUser.id), Json::object()).text(),
              QStringLiteral("no open sale for this table"));
    EXPECT_EQ(client.post(QStringLiteral("/invoice?table=%1").arg(table), Json::object()).text(), QStringLiteral("table + user query params required"));
}

// A line posted while the table is being billed is billed with it or stays on the table's order.
TEST_F(WaiterRoutesTest, ALinePostedWhileTheTableIsBilledIsNeverLost) {
    addUser(QStringLiteral("waiter1"), {QStringLiteral("sell")}, QStringLiteral("pw-1"), QStringLiteral("Waiter One"));
    const User waiterUser = waiterLogin(QStringLiteral("waiter1"));
    QNetworkAccessManager http;
    http.setProxy(QNetworkProxy::NoProxy);
    auto send = [&](const QString& path, const Json& body) {
        QNetworkRequest request(QUrl(base() + path));
        for (auto it = client.headers.cbegin(); it != client.headers.cend(); ++it) request.setRawHeader(it.key(), it.value());
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        return http.post(request, QByteArray::fromStdString(body.dump()));
    };
    // Both orders of arrival are right. If the pot comes first, it is billed with the cup; if the
    // bill comes first, the pot opens a new order on the table. Several rounds give both a chance
    // to occur, so the checks accept either.
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(postItems(Json::array({{{"item", "tea"}, {"unit", "tea-cup"}, {"qty", 1}, {"price", 10}}})).status, 200);
        QNetworkReply* posted = send(QStringLiteral("/items?table=") + table,
                                     Json::array({{{"item", "tea"}, {"unit", "tea-pot"}, {"qty", 1}, {"price", 30}}}));
        // The cash is more than either possible bill, for the cup alone or for cup and pot
        // together, so the invoice can succeed whichever request is handled first.
        QNetworkReply* billed = send(QStringLiteral("/invoice?table=%1&user=%2").arg(table, *waiterUser.id), {{"cash", "100"}, {"paid", 100}});
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 10000 && !(posted->isFinished() && billed->isFinished())) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(posted->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200) << posted->readAll().toStdString();
        EXPECT_EQ(billed->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200) << billed->readAll().toStdString();
        posted->deleteLater();
        billed->deleteLater();
        // Every line posted so far is on a bill of the table or on its open order.
        const double lines = db().queryValue("SELECT COALESCE(SUM(si.qty), 0) FROM sales_items si JOIN sales s ON s.id = si.invoiceId "
                                             "WHERE s.tableId = ?",
                                             Json::array({table.toStdString()}))
                                 .get<double>();
        // The sum runs over billed and open sales of the table alike. Each round adds one cup and
        // one pot, so it must read 2, 4 and 6 after the three rounds; a lower sum means a lost
        // line, a higher one a line counted twice.
        EXPECT_DOUBLE_EQ(lines, 2.0 * (round + 1)) << "round " << round;
        // What was left on the table is billed before the next round.
        if (!tableRow()["openSaleId"].is_null())
            ASSERT_EQ(client.post(QStringLiteral("/invoice?table=%1&user=%2").arg(table, *waiterUser.id), {{"cash", "100"}, {"paid", 100}}).status,
                      200);
    }
}

TEST_F(WaiterRoutesTest, EveryWaiterRouteServesOnlyAWaiterWhoMaySellNow) {
    // One device for a user without roles, one for a waiter whose right is taken away after a line.
    const QHostAddress bare(QStringLiteral("127.0.0.3")), demoted(QStringLiteral("127.0.0.4"));
    // A user without roles can still log in, as the 200 below shows. The refusal comes at the
    // routes, with 403 for a missing right and not the 401 of a device without a login.
    const User nobody = addUser(QStringLiteral("nobody"), {});
    const User former = addUser(QStringLiteral("former"), {QStringLiteral("sell")});
    const quint16 port = *server->port();
    // The source address makes each login belong to its own device, so the two users do not
    // replace each other or the head waiter on the fixture's client.
    const auto loginFrom = [port](const QHostAddress& from, const char* username) {
        return RawClient::request(port, from, "POST", QStringLiteral("/login"),
                                  QByteArray::fromStdString(Json({{"username", username}, {"password", "pw-1"}}).dump()));
    };
    ASSERT_EQ(loginFrom(bare, "nobody").status, 200);
    ASSERT_EQ(loginFrom(demoted, "former").status, 200);
    const QByteArray line = R"([{"item":"tea","unit":"tea-cup","qty":1,"price":10}])";
    const QString postLines = QStringLiteral("/items?table=") + table;
    // Proves that this device could post a moment ago, so its later 403 can only come from the
    // change of roles.
    ASSERT_EQ(RawClient::request(port, demoted, "POST", postLines, line).status, 200);
    // Written straight to the database while the login stays in place. A server that went by the
    // roles it saw at login would go on serving this device.
    db().execute("UPDATE users SET roles = '' WHERE id = ?", Json::array({former.id->toStdString()}));
    const Json orderBefore = tableRow()["items"];

    struct Route {
        QByteArray method;
        QString path;
        QByteArray body;
    };
    const QString invoice = QStringLiteral("/invoice?table=%1&user=%2").arg(table);
    // The invoice path gets the device's own user, so the request does not fail merely for naming
    // somebody who is not logged in there. The only thing it lacks is the right to sell.
    for (const auto& [from, user] : {std::pair{bare, nobody}, std::pair{demoted, former}}) {
        const Route routes[] = {
            {"GET", QStringLiteral("/tables"), {}},
            {"GET", QStringLiteral("/categories"), {}},
            {"GET", QStringLiteral("/items"), {}},
            {"GET", QStringLiteral("/adds-items"), {}},
            {"POST", postLines, line},
            {"POST", invoice.arg(*user.id), "{}"},
        };
        for (const Route& route : routes) {
            const Answer a = RawClient::request(port, from, route.method, route.path, route.body);
            EXPECT_EQ(a.status, 403) << user.username.toStdString() << ' ' << route.method.constData() << ' ' << route.path.toStdString();
            EXPECT_EQ(a.text(), QStringLiteral("role sell required")) << route.path.toStdString();
        }
    }
    // Read through the head waiter's client, whose right was not touched. A refused post must not
    // have added its line before answering.
    EXPECT_EQ(tableRow()["items"], orderBefore);
    EXPECT_EQ(db().queryValue("SELECT COUNT(*) FROM sales WHERE status <> 'open'").get<qint64>(), 0);
    // The right given back holds from the next request on.
    db().execute("UPDATE users SET roles = 'sell' WHERE id = ?", Json::array({former.id->toStdString()}));
    EXPECT_EQ(RawClient::request(port, demoted, "GET", QStringLiteral("/tables")).status, 200);
}

TEST_F(WaiterRoutesTest, LoginAndTheSwitch) {
    addUser(QStringLiteral("waiter1"), {QStringLiteral("sell")});
    // The spaces around the name are ignored at login, as an on-screen keyboard may add them.
    const Answer ok = client.post(QStringLiteral("/login"), {{"username", " waiter1 "}, {"password", "pw-1"}});
    ASSERT_EQ(ok.status, 200);
    // The exact count fails as soon as another field is added to the login answer, so what a
    // device learns about the user cannot grow unnoticed.
    EXPECT_EQ(ok.json().size(), 3u);
    EXPECT_EQ(client.post(QStringLiteral("/login"), {{"username", "waiter1"}, {"password", "x"}}).status, 401);
    EXPECT_EQ(waiter->connectUrl(), std::optional<QString>(base()));
    waiter->stop();
    QWebSocket socket;
    QEventLoop loop;
    QObject::connect(&socket, &QWebSocket::disconnected, &loop, &QEventLoop::quit);
    // A refused connection is expected to end the loop through disconnected; the timer is there in
    // case that signal does not come.
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(*server->port())));
    loop.exec();
    EXPECT_NE(socket.state(), QAbstractSocket::ConnectedState);
    EXPECT_EQ(waiter->wsClientCount(), 0);
    for (const char* path : {"/tables", "/config", "/users", "/items"}) EXPECT_EQ(client.get(QString::fromLatin1(path)).status, 404) << path;
    // The primary's server keeps running on the same port. Switching the waiter routes off must
    // take away only their own paths and the channel.
    EXPECT_EQ(client.get(QStringLiteral("/api/health")).status, 200);
}

TEST_F(WaiterRoutesTest, CatalogInTheWaiterForm) {
    Category food;
    food.name = QStringLiteral("Food");
    // The type decides what waiters see: this category is listed, while the "purchaseOnly" one
    // below must be missing from /categories.
    food.type = QStringLiteral("sellOnly");
    const QString foodId = *service->categoryHelper->createCategory(food)->id;
    Category stock;
    stock.name = QStringLiteral("Stock");
    stock.type = QStringLiteral("purchaseOnly");
    service->categoryHelper->createCategory(stock);
    addItem(QStringLiteral("cheese"), QStringLiteral("Cheese"), 1, {}, QStringLiteral("add"));
    db().execute("UPDATE items SET category = ? WHERE id = 'tea'", Json::array({foodId.toStdString()}));
    const Json categories = client.get(QStringLiteral("/categories")).json();
    ASSERT_EQ(categories.size(), 1u);
    EXPECT_EQ(categories[0]["name"], "Food");
    // The two are tea and one item from the base set-up. Cheese has the type "add", so it is left
    // out here and appears under /adds-items instead.
    EXPECT_EQ(client.get(QStringLiteral("/items")).json().size(), 2u);
    const Json food1 = client.get(QStringLiteral("/items?category=") + foodId).json();
    ASSERT_EQ(food1.size(), 1u);
    EXPECT_EQ(food1[0]["units"].size(), 2u);
    EXPECT_EQ(food1[0]["units"][1]["qty"], 4.0);
    // An unknown category is an empty result and not an error. The text is compared so that null
    // or an object would not pass for an empty list.
    EXPECT_EQ(client.get(QStringLiteral("/items?category=none")).text(), QStringLiteral("[]"));
    const Json adds = client.get(QStringLiteral("/adds-items")).json();
    ASSERT_EQ(adds.size(), 1u);
    EXPECT_EQ(adds[0]["_id"], "cheese");
}

TEST_F(WaiterRoutesTest, APrimaryStartedLaterTakesOverTheStandaloneServer) {
    server->stop();
    // Until now the routes were served through the primary's server, so stopping that server takes
    // them down as well.
    EXPECT_FALSE(waiter->isRunning());
    const quint16 port = freePort();
    waiter->setPort(port);
    // With no address to offer, the waiter server can bind only loopback, which keeps this test
    // independent of the machine's network.
    waiter->setAddressLookup([] { return QList<QHostAddress>{}; });
    ASSERT_TRUE(waiter->start());
    EXPECT_TRUE(waiter->isStandalone());
    // The port is the one the waiter server is holding. The primary can bind it only after the
    // waiter has let go, so the handover has to happen inside start().
    server->setListenAddress(QHostAddress(QHostAddress::LocalHost), port);
    server->start();  // the port is handed over, the waiter routes stay on
    EXPECT_FALSE(waiter->isStandalone());
    EXPECT_TRUE(waiter->isRunning());
    HttpClient onPrimary(QStringLiteral("http://127.0.0.1:%1").arg(port));
    // Nobody logs in again after the handover, so the login made during SetUp has to outlive the
    // change of server. The health route below shows that the primary is the one answering, since
    // a standalone waiter server has no such route.
    EXPECT_EQ(onPrimary.get(QStringLiteral("/tables")).status, 200);
    EXPECT_EQ(onPrimary.get(QStringLiteral("/api/health")).status, 200);
}

TEST(StandaloneWaiterServer, FallsBackToLoopbackWithItsOwnHeader) {
    TempAppSupport env;
    LocalShared shared(env.file(QStringLiteral("store.bl")));
    DatabaseService service(shared);
    service.open();
    // Built on the database service alone, with no primary server to attach to, so start() has to
    // open a port of its own.
    WaiterServer waiter(service);
    const quint16 port = freePort();
    waiter.setPort(port);
    // An address that is not this machine's cannot be bound; loopback is taken instead.
    waiter.setAddressLookup([] { return QList<QHostAddress>{QHostAddress(QStringLiteral("127.0.0.9")), QHostAddress(QStringLiteral("203.0.113.7"))}; });
    ConsoleCapture console;
    ASSERT_TRUE(waiter.start());
    // Starting a running server again reports success and leaves it as it is: the address checked
    // below is still the one from the first start.
    EXPECT_TRUE(waiter.start());
    EXPECT_EQ(waiter.connectUrl(), std::optional<QString>(QStringLiteral("http://127.0.0.1:%1").arg(port)));
    EXPECT_TRUE(console.contains(QStringLiteral("[waiter-server] bind 203.0.113.7:%1 failed → ").arg(port)));
    EXPECT_FALSE(console.contains(QStringLiteral("127.0.0.9")));
    HttpClient client(QStringLiteral("http://127.0.0.1:%1").arg(port));
    const Answer config = client.get(QStringLiteral("/config"));
    EXPECT_EQ(config.status, 200);
    EXPECT_EQ(config.header("X-Powered-By"), "Korvi Waiter");
    // Without a device row.
    EXPECT_EQ(config.json(), Json({{"taxPerc", 0}, {"shopName", nullptr}, {"shopNameEn", nullptr}, {"address", nullptr}, {"currency", "SAR"}}));
    // Browsers ask with OPTIONS before certain cross-origin requests. Without the allow-origin
    // header, a page from another origin gets no leave to read the answers.
    const Answer options = client.call("OPTIONS", QStringLiteral("/config"));
    EXPECT_EQ(options.status, 404);
    EXPECT_FALSE(options.hasHeader("access-control-allow-origin"));
    EXPECT_EQ(client.get(QStringLiteral("/api/health")).status, 404);
    waiter.stop();
    // A stopped server has no address to show, so the optional must be empty instead of keeping
    // the last URL.
    EXPECT_FALSE(waiter.connectUrl());
    console.lines();
}

}  // namespace
}  // namespace korvi::test
