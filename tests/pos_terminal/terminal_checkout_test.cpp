// The register on a terminal: sales go to the primary through the terminal gateway, a parked
// order the primary could not remove is told on its own, a VAT customer's new address reaches the
// primary first, and the receipt names the primary as the seller.
#include "korvi_pos/pos_terminal/pos_catalog_hydrator.h"
#include "korvi_pos/pos_terminal/terminal_sell_gateway.h"
#include "korvi_pos/providers/sell_tabs_provider.h"
#include "korvi_pos/screens/sell/sell_screen_state.h"
#include "korvi_shared/l10n/s_logic_lookup.h"
#include "korvi_shared/ledger/account_helper.h"
#include "korvi_shared/catalog/item_helper.h"
#include "korvi_shared/zatca/tlv_util.h"
#include "tests/documents/pdf_probe.h"
#include "tests/pos_terminal/terminal_screen_fixture.h"
#include "tests/screens/sell/sell_screen_fixture.h"

namespace korvi::test {
namespace {

class TerminalCheckoutTest : public TerminalScreenFixture {
protected:
    void SetUp() override {
        TerminalScreenFixture::SetUp();
        NavigatorKey::Context context;
        context.localeCode = [] { return QStringLiteral("en"); };
        navigatorKey().attach(context);
        startPrimary();
        addPricedItem(QStringLiteral("tea"), 11.5);
        Device primary = *service->device;
        primary.taxNo = QStringLiteral("300000000000003");
        primary.shopName = QStringLiteral("Al Noor");
        service->deviceHelper->updateDevice(primary);
        // The register reaches the primary through the process's one client.
        client().setPort(api.port());
        client().setTimeouts(2000, 3000);
        client().init(QStringLiteral("127.0.0.1"));
        client().setDeviceToken(pair());
        addUser(QStringLiteral("cashier2"), {QStringLiteral("sell")});
        ASSERT_TRUE(awaitBlocking(client().login(QStringLiteral("cashier2"), QStringLiteral("pw-1"))).user);
        openTerminal();
        ASSERT_TRUE(awaitBlocking(PosCatalogHydrator(client(), *terminal).hydrate()));
        provider->setSellGateway(std::make_shared<TerminalSellGateway>(client()));
        provider->setUser(User::fromLan(Json{{"id", "u2"}, {"name", "Noura"}, {"username", "noura"}, {"roles", "sell"}}));
        presenter = std::make_shared<ScriptedPresenter>();
        register_ = std::make_unique<SellScreenState>(*provider, tabs, presenter);
        awaitBlocking(register_->initializeScreen());
    }
    void TearDown() override {
        register_.reset();
        client().sessionToken.reset();
        client().clearAll();
        navigatorKey().detach();
        TerminalScreenFixture::TearDown();
    }
    static PosTerminalApiClient& client() { return PosTerminalApiClient::instance(); }

    void addTea() { awaitBlocking(register_->addItemToActiveTab(*terminal->itemHelper->findItemById(QStringLiteral("tea")))); }
    int primarySales() { return int(Json(db().query("SELECT id FROM sales WHERE status = 'closed'")).size()); }
    QStringList alertTexts() const {
        QStringList texts;
        for (const auto& a : alerts->shown) texts << a.message;
        return texts;
    }

    SellTabsProvider tabs{[this] { return provider->vatRate(); }};
    std::shared_ptr<ScriptedPresenter> presenter;
    std::unique_ptr<SellScreenState> register_;
};

TEST_F(TerminalCheckoutTest, AParkedOrderThePrimaryCouldNotRemoveIsToldApartAndTheSaleStands) {
    // The order was paid at the primary meanwhile: its removal is refused there.
    Sell paidThere = cashSale({line(QStringLiteral("cola"), QStringLiteral("cola-u"), 1, 10, 1.5)}, 11.5, 1.5);
    paidThere.id = QStringLiteral("order-7");
    ASSERT_TRUE(awaitBlocking(service->salesHelper->createSale(paidThere)));
    const int before = primarySales();

    RestaurantTable table;
    table.id = QStringLiteral("t1");
    table.name = QStringLiteral("T1");
    Sell parked;
    parked.id = QStringLiteral("order-7");
    parked.tableId = table.id;
    parked.tableName = table.name;
    tabs.bindActiveTabToTable(table, parked);
    addTea();
    presenter->tenderAnswer = TransactionResult{11.5, 20, false};
    awaitBlocking(register_->processTransaction(QStringLiteral("Cash")));

    EXPECT_EQ(primarySales(), before + 1);
    EXPECT_TRUE(tabs.activeTab()->sellItems().empty()) << "never left for a second tender";
    EXPECT_EQ(presenter->confirmations, QStringList{QStringLiteral("Saved successfully")});
    ASSERT_EQ(alerts->shown.size(), 1u);
    EXPECT_TRUE(alertTexts().front().startsWith(
        QStringLiteral("The sale was saved, but the table's open order could not be removed on the Primary: 409")))
        << alertTexts().front().toStdString();
    EXPECT_FALSE(alertTexts().front().contains(QStringLiteral("Transaction failed")));
}

// The primary stores the sale but its answer is held back past the terminal's time-out. The next
// Save asks the primary first: the same cart is the stored sale, never sent again; an edited
// cart is refused in the terminal's language; a cleared cart is a new sale.
TEST_F(TerminalCheckoutTest, ASaveAfterATimeOutAsksThePrimaryFirstAndNeverStoresTwice) {
    // Each tea a tap of its own, never taken for a double scan.
    register_->setClock([now = qint64(0)]() mutable { return now += 60000; });
    DroppingRelay relay(*server->port());
    relay.dropAnswers = false;
    client().setPort(relay.port());
    client().setTimeouts(2000, 700);
    const auto unanswered = [&] {
        relay.holdAnswers = true;
        awaitBlocking(register_->processTransaction(QStringLiteral("Cash")));
        relay.holdAnswers = false;
        relay.requests.clear();
        alerts->shown.clear();
    };
    const QStringList asked{QStringLiteral("GET /api/pos/sales/")};
    const auto requestsMade = [&relay] {
        QStringList made;
        for (const QString& line : relay.requests) made << line.left(line.lastIndexOf(QLatin1Char('/')) + 1);
        return made;
    };

    // The same cart: the stored sale is taken as saved.
    addTea();
    presenter->tenderAnswer = TransactionResult{11.5, 20, false};
    relay.holdAnswers = true;
    awaitBlocking(register_->processTransaction(QStringLiteral("Cash")));
    relay.holdAnswers = false;
    EXPECT_GE(relay.held, 1);
    EXPECT_EQ(primarySales(), 1) << "the primary stored it all the same";
    ASSERT_EQ(alertTexts().size(), 1);
    EXPECT_EQ(alertTexts().front(), QStringLiteral("The Primary did not answer; the sale may have been saved there. Save again: the "
                                                   "terminal asks the Primary first and never saves it twice."));
    EXPECT_FALSE(tabs.activeTab()->sellItems().empty());
    relay.requests.clear();
    awaitBlocking(register_->processTransaction(QStringLiteral("Cash")));
    EXPECT_EQ(requestsMade(), asked) << relay.requests.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(primarySales(), 1);
    EXPECT_TRUE(tabs.activeTab()->sellItems().empty());
    EXPECT_EQ(presenter->confirmations, QStringList{QStringLiteral("Saved successfully")});
    EXPECT_DOUBLE_EQ(service->itemHelper->findItemById(QStringLiteral("tea"))->qty, 99);

    // An edited cart, the cashier's terminal in Arabic: the stored sale stands, the edit is refused.
    installSLogicTextLookup();
    navigatorKey().detach();
    NavigatorKey::Context arabic;
    arabic.localeCode = [] { return QStringLiteral("ar"); };
    navigatorKey().attach(arabic);
    addTea();
    unanswered();
    ASSERT_EQ(primarySales(), 2);
    const QString number = qstr(db().queryValue("SELECT invoiceNo FROM sales WHERE status = 'closed' ORDER BY invoiceNo DESC LIMIT 1"));
    addTea();
    presenter->tenderAnswer = TransactionResult{23, 23, false};
    for (int again = 0; again < 2; ++again) {
        awaitBlocking(register_->processTransaction(QStringLiteral("Cash")));
        EXPECT_EQ(requestsMade(), asked) << relay.requests.join(QLatin1Char('\n')).toStdString();
        ASSERT_EQ(alertTexts().size(), 1);
        EXPECT_TRUE(alertTexts().front().startsWith(QStringLiteral("حُفظت هذه الفاتورة على الـPrimary برقم ") + number))
            << alertTexts().front().toStdString();
        EXPECT_EQ(primarySales(), 2);
        EXPECT_EQ(tabs.activeTab()->sellItems().front().qty, 2);
        relay.requests.clear();
        alerts->shown.clear();
    }

    // Cleared by the cashier: what is rung up next is a sale of its own.
    tabs.clearActiveTab();
    addTea();
    presenter->tenderAnswer = TransactionResult{11.5, 11.5, false};
    awaitBlocking(register_->processTransaction(QStringLiteral("Cash")));
    EXPECT_EQ(requestsMade(), QStringList{QStringLiteral("POST /api/pos/")});
    EXPECT_EQ(primarySales(), 3);
    EXPECT_TRUE(alertTexts().isEmpty()) << alertTexts().join(QLatin1Char('\n')).toStdString();
}

TEST_F(TerminalCheckoutTest, AVatCustomersNewAddressGoesToThePrimaryFirst) {
    Account buyer;
    buyer.id = QStringLiteral("cust-1");
    buyer.name = QStringLiteral("Customer");
    buyer.accountNo = QStringLiteral("125001");
    buyer.parentNo = QStringLiteral("125");
    buyer.taxNo = QStringLiteral("300000000000003");
    ASSERT_TRUE(service->accountHelper->createAccount(buyer));
    ASSERT_TRUE(awaitBlocking(PosCatalogHydrator(client(), *terminal).hydrate()));
    ASSERT_TRUE(terminal->accountHelper->findAccount(QStringLiteral("cust-1")));
    addTea();
    register_->updateCustomer(buyer);
    presenter->tenderAnswer = TransactionResult{11.5, 11.5, false};
    presenter->addressAnswer = QStringLiteral("1234, King Road, Olaya, Riyadh, 12345, SA");

    // The primary gone: nothing changes here and the cashier can try again.
    server->stop();
    awaitBlocking(register_->processTransaction(QStringLiteral("Cash")));
    EXPECT_EQ(presenter->opened, QStringList{QStringLiteral("address")});
    ASSERT_EQ(alerts->shown.size(), 1u);
    EXPECT_EQ(alertTexts().front(), QStringLiteral("Could not reach the Primary; the sale was not saved. Check the connection and try again."));
    EXPECT_FALSE(terminal->accountHelper->findAccount(QStringLiteral("cust-1"))->address.has_value());
    EXPECT_FALSE(tabs.activeTab()->sellItems().empty());

    server->start();
    client().setPort(*server->port());
    awaitBlocking(register_->processTransaction(QStringLiteral("Cash")));
    EXPECT_EQ(service->accountHelper->findAccount(QStringLiteral("cust-1"))->address, presenter->addressAnswer);
    EXPECT_EQ(terminal->accountHelper->findAccount(QStringLiteral("cust-1"))->address, presenter->addressAnswer);
    const Json sold = db().queryValue("SELECT address FROM sales WHERE customer = 'cust-1'");
    EXPECT_EQ(sold, Json(presenter->addressAnswer->toStdString()));
}

TEST_F(TerminalCheckoutTest, TheReceiptNamesThePrimaryAsTheSeller) {
    addTea();
    Sell posted = cashSale({line(QStringLiteral("tea"), QStringLiteral("tea-u"), 1, 10, 1.5)}, 11.5, 1.5);
    posted.id = QStringLiteral("sale-qr");
    const std::optional<Sell> stored = awaitBlocking(provider->sellGateway().createSale(posted));
    ASSERT_TRUE(stored.has_value());
    const DocShop seller = provider->sellerOf(*stored);
    EXPECT_EQ(seller.shopName, QStringLiteral("Al Noor"));
    EXPECT_EQ(seller.taxNo, std::optional<QString>(QStringLiteral("300000000000003")));
    // Without an e-invoice on the primary the QR names the primary, not this terminal.
    EXPECT_FALSE(stored->primaryQr.has_value());
    EXPECT_EQ(provider->saleQr(*stored),
              TlvUtil::generate(QStringLiteral("Al Noor"), stored->createdAt, QStringLiteral("300000000000003"), stored->tax, stored->total));
    Sell reported = *stored;
    reported.primaryQr = QStringLiteral("AQVQcmltYXJ5");
    EXPECT_EQ(provider->saleQr(reported), QStringLiteral("AQVQcmltYXJ5"));
    // The printed roll: the primary's VAT number, not this terminal's, and the primary's QR.
    PosPrinter roll;
    roll.address = QStringLiteral("P");
    roll.type = QStringLiteral("80mm");
    const QString path = terminalEnv->file(QStringLiteral("receipt.pdf"));
    writeAll(path, provider->saleDocument(reported, roll, std::nullopt));
    const QString printed = pdfText(path);
    EXPECT_TRUE(printed.contains(QStringLiteral("300000000000003"))) << printed.toStdString();
    EXPECT_FALSE(printed.contains(QStringLiteral("399999999900003")));
    if (canReadQr()) {
        EXPECT_EQ(readQr(path), QStringLiteral("AQVQcmltYXJ5"));
    }
    // A sale of this device's own keeps this device as the seller.
    Sell own = *stored;
    own.primarySeller.reset();
    own.primaryQr.reset();
    EXPECT_EQ(provider->sellerOf(own).taxNo, std::optional<QString>(QStringLiteral("399999999900003")));
}

}  // namespace
}  // namespace korvi::test
