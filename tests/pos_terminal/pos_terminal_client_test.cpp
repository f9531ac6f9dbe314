#include "korvi_pos/pos_terminal/pos_catalog_hydrator.h"
#include "korvi_pos/pos_terminal/terminal_sell_gateway.h"
#include "korvi_shared/sales/sales_helper.h"
#include "tests/pos_terminal/pos_terminal_fixture.h"

namespace korvi::test {
namespace {

class PosTerminalClientTest : public PosTerminalFixture {};

TEST_F(PosTerminalClientTest, AnUnlinkedTerminalIsRefusedEverywhereButTheHealthRoute) {
    startPrimary();
    EXPECT_FALSE(api.deviceToken().has_value());
    EXPECT_TRUE(awaitBlocking(api.fetchItems()).empty());
    try {
        awaitBlocking(api.fetchItems(true));
        ADD_FAILURE() << "a refused fetch must throw when strict";
    } catch (const PosApiRefused& e) {
        EXPECT_EQ(e.status(), 401);
    }
    const PosLoginOutcome login = awaitBlocking(api.login(QStringLiteral("cashier"), QStringLiteral("pw-1")));
    EXPECT_EQ(login.status, 401);
    EXPECT_FALSE(login.user.has_value());
    EXPECT_FALSE(awaitBlocking(api.closeSession()));
    // Reachability needs no credentials; a wrong expected id is another primary.
    EXPECT_TRUE(awaitBlocking(api.ping()));
    EXPECT_TRUE(awaitBlocking(api.ping(service->device->id)));
    EXPECT_FALSE(awaitBlocking(api.ping(QStringLiteral("someone-else"))));
}

TEST_F(PosTerminalClientTest, LinkStoresNothingItselfAndTellsRefusalsApart) {
    startPrimary();
    addUser(QStringLiteral("manager"), {QStringLiteral("posManage")});
    addUser(QStringLiteral("clerk"), {QStringLiteral("sell")});
    const QString host = QStringLiteral("127.0.0.1");
    const PosLinkOutcome notManager = awaitBlocking(api.link(QStringLiteral("t-1"), QStringLiteral("Till"), host, QStringLiteral("clerk"), QStringLiteral("pw-1")));
    EXPECT_EQ(notManager.failure, PosLinkOutcome::Failure::Refused);
    const PosLinkOutcome ok = awaitBlocking(api.link(QStringLiteral("t-1"), QStringLiteral("Till"), host, QStringLiteral("manager"), QStringLiteral("pw-1")));
    ASSERT_TRUE(ok.result.has_value());
    EXPECT_EQ(ok.result->primaryDeviceId, service->device->id);
    EXPECT_EQ(ok.result->companyName, QStringLiteral("Shop"));
    EXPECT_FALSE(ok.result->token.isEmpty());
    EXPECT_FALSE(platform::SecureStorage::containsKey(QString::fromLatin1(PosTerminalApiClient::kTokenKey)));

    api.setDeviceToken(ok.result->token);
    const QString stored = platform::SecureStorage::storedForm(QString::fromLatin1(PosTerminalApiClient::kTokenKey));
    EXPECT_TRUE(stored.startsWith(QStringLiteral("kvp1:")));
    EXPECT_FALSE(stored.contains(ok.result->token));
    // A new process reads the device token back; the user session is not kept.
    PosTerminalApiClient restarted;
    restarted.setPort(*server->port());
    restarted.init(host);
    EXPECT_EQ(restarted.deviceToken(), ok.result->token);
    EXPECT_FALSE(restarted.sessionToken.has_value());

    // Nothing listening: unreachable, not refused.
    server->stop();
    ConsoleCapture console;
    const PosLinkOutcome gone = awaitBlocking(api.link(QStringLiteral("t-1"), QStringLiteral("Till"), host, QStringLiteral("manager"), QStringLiteral("pw-1")));
    EXPECT_EQ(gone.failure, PosLinkOutcome::Failure::Unreachable);
    EXPECT_TRUE(console.contains(QStringLiteral("[pos-api] link error: ")));
}

TEST_F(PosTerminalClientTest, LoginGivesThePrimarysRolesAndKeepsTheSessionOnAWrongPassword) {
    startPrimary();
    linkAndLogin();
    const QString first = *api.sessionToken;
    const PosLoginOutcome wrong = awaitBlocking(api.login(QStringLiteral("cashier2"), QStringLiteral("nope")));
    EXPECT_FALSE(wrong.user.has_value());
    EXPECT_FALSE(wrong.revoked());
    EXPECT_EQ(api.sessionToken, first);
    const PosLoginOutcome again = awaitBlocking(api.login(QStringLiteral("cashier2"), QStringLiteral("pw-1")));
    ASSERT_TRUE(again.user.has_value());
    EXPECT_EQ(again.user->roles, (QStringList{QStringLiteral("sell"), QStringLiteral("closeSession")}));
    EXPECT_TRUE(again.user->password.isEmpty());
    EXPECT_TRUE(again.user->id.has_value());
    EXPECT_NE(api.sessionToken, first);

    // Revoked on the primary: the login says so, never "wrong password".
    const QString terminalId = qstr(db().queryValue("SELECT id FROM pos_terminals LIMIT 1"));
    service->posTerminalHelper->revokeTerminal(terminalId);
    const PosLoginOutcome revoked = awaitBlocking(api.login(QStringLiteral("cashier2"), QStringLiteral("pw-1")));
    EXPECT_TRUE(revoked.revoked());
}

TEST_F(PosTerminalClientTest, AnExpiredSessionGivesRefusalValues) {
    startPrimary();
    linkAndLogin();
    QStringList lost;
    api.setSessionLostHandler([&lost](const QString& reason) { lost << reason; });
    waiter->setClock([] { return DateTime::now().addMicros(13LL * 3600 * 1000000); });
    ConsoleCapture console;
    try {
        awaitBlocking(api.postSale(terminalSale(QStringLiteral("sale-x"))));
        ADD_FAILURE() << "a refused sale must throw";
    } catch (const PosApiRefused& e) {
        EXPECT_EQ(e.status(), 401);
    }
    // The refusal reaches the cashier, not only the console, and the session is gone.
    EXPECT_EQ(lost, QStringList{QStringLiteral("session expired")});
    EXPECT_FALSE(api.sessionToken.has_value());
    EXPECT_TRUE(console.contains(QStringLiteral("[pos-api] postSale failed: 401 session expired")));
    EXPECT_TRUE(awaitBlocking(api.fetchItems()).empty());
    EXPECT_FALSE(awaitBlocking(api.closeSession()));
    EXPECT_EQ(count("sales"), 0);
}

TEST_F(PosTerminalClientTest, ShiftsAndSalesGoToThePrimary) {
    startPrimary();
    linkAndLogin();
    EXPECT_FALSE(awaitBlocking(api.fetchCurrentSession()).has_value());
    const auto opened = awaitBlocking(api.openSession());
    ASSERT_TRUE(opened.has_value());
    EXPECT_TRUE(awaitBlocking(api.fetchCurrentSession()).has_value());

    const auto stored = awaitBlocking(api.postSale(terminalSale(QStringLiteral("sale-t-1"))));
    ASSERT_TRUE(stored.has_value());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{9}$")).match(stored->invoiceNo).hasMatch());
    EXPECT_EQ(stored->id, QStringLiteral("sale-t-1"));
    ASSERT_EQ(stored->items.size(), 1u);
    ASSERT_TRUE(stored->primarySeller.has_value());
    EXPECT_EQ((*stored->primarySeller)["shopName"], "Shop");
    EXPECT_DOUBLE_EQ(itemQty(QStringLiteral("cola")), 48);

    EXPECT_TRUE(awaitBlocking(api.closeSession()));
    EXPECT_FALSE(awaitBlocking(api.closeSession()));  // nothing open any more: 404
    EXPECT_TRUE(awaitBlocking(api.logout()));
    EXPECT_TRUE(awaitBlocking(api.fetchItems()).empty());
}

TEST_F(PosTerminalClientTest, AStoppedPrimaryRaisesForSalesAndIsSwallowedForOpenOrders) {
    startPrimary();
    linkAndLogin();
    server->stop();
    EXPECT_THROW(awaitBlocking(api.postSale(terminalSale(QStringLiteral("sale-y")))), PosApiError);
    ConsoleCapture console;
    awaitBlocking(api.deleteOpenSale(QStringLiteral("order-1")));
    EXPECT_TRUE(console.contains(QStringLiteral("[pos-api] deleteOpenSale error: ")));
}

TEST_F(PosTerminalClientTest, ASaleRetriedAfterALostAnswerIsStoredOnce) {
    startPrimary();
    linkAndLogin();
    DroppingRelay relay(*server->port());
    api.setPort(relay.port());
    TerminalSellGateway gateway(api);
    Sell sale = terminalSale(QString());
    sale.id = QStringLiteral("sale-retry-1");  // fixed by the checkout before the first post
    EXPECT_THROW(awaitBlocking(gateway.createSale(sale)), PosApiError);
    EXPECT_GE(relay.dropped, 1);  // the HTTP stack may resend once on a dropped connection
    EXPECT_EQ(count("sales"), 1);  // the primary stored it all the same
    const QString number = qstr(db().queryValue("SELECT invoiceNo FROM sales WHERE id = 'sale-retry-1'"));

    relay.dropAnswers = false;
    const auto retried = awaitBlocking(gateway.createSale(sale));
    ASSERT_TRUE(retried.has_value());
    EXPECT_EQ(retried->invoiceNo, number);
    EXPECT_EQ(count("sales"), 1);
    EXPECT_DOUBLE_EQ(itemQty(QStringLiteral("cola")), 48);
}

TEST_F(PosTerminalClientTest, APaidParkedOrderGoesOnlyAfterTheSaleWasStored) {
    startPrimary();
    linkAndLogin();
    Sell order = terminalSale(QStringLiteral("order-1"));
    order.status = QStringLiteral("open");
    order.tableId = addTable(QStringLiteral("T1"));
    ASSERT_TRUE(service->salesHelper->upsertOpenSale(order).has_value());
    TerminalSellGateway gateway(api);

    // Refused (an expired session): the order stays parked.
    waiter->setClock([] { return DateTime::now().addMicros(13LL * 3600 * 1000000); });
    EXPECT_THROW(awaitBlocking(gateway.payOpenSale(terminalSale(QStringLiteral("sale-p-1")), QStringLiteral("order-1"))), PosApiRefused);
    EXPECT_EQ(service->salesHelper->findOpenSales().size(), 1u);

    waiter->setClock({});
    api.sessionToken.reset();
    ASSERT_TRUE(awaitBlocking(api.login(QStringLiteral("cashier2"), QStringLiteral("pw-1"))).user.has_value());
    const auto paid = awaitBlocking(gateway.payOpenSale(terminalSale(QStringLiteral("sale-p-1")), QStringLiteral("order-1")));
    ASSERT_TRUE(paid.has_value());
    EXPECT_TRUE(service->salesHelper->findOpenSales().empty());
}

}  // namespace
}  // namespace korvi::test
