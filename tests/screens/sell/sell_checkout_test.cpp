/*
 * Checks what a checkout on the sell screen sends, stores and leaves in the tab, with the dialogs
 * and the gateway scripted. A typical test fills a cart, sets the presenter's answers and the
 * gateway's mode, then runs processTransaction to its end through awaitBlocking. After that it
 * compares the sales handed to the gateway, the database rows, the alerts, the dialogs opened and
 * the state of the active tab. Answers and mode must be in place before the call, because the
 * checkout runs into them on its way. They and the recorded lists outlive one checkout, so tests
 * with several rounds replace or clear what they compare.
 */
#include "tests/screens/sell/sell_screen_fixture.h"

#include <gtest/gtest.h>

namespace korvi::test {
namespace {

// Adds ready-made carts, a customer and a parked order to the screen fixture. The helpers work on
// the active tab, so their order within a test matters.
class SellCheckoutTest : public SellScreenFixture {
protected:
    // One line whose total including VAT is `gross`.
    void cartOf(double gross, double taxPerc = 15) {
        // Runs again for every cart, but the sales table survives it: the tender type test builds
        // four carts and counts four sales at the end.
        start();
        // The counter gives each cart its own item id: the first cart of a test holds it1, the
        // second it2.
        awaitBlocking(state->addItemToActiveTab(pricedItem(QStringLiteral("it%1").arg(++made), gross, taxPerc)));
    }
    // Changes a copy of the stored account and saves nothing. A test that needs the store to agree
    // has to call updateAccount itself. An empty argument leaves the stored value as it is.
    Account customer(const QString& taxNo = {}, const QString& address = {}) {
        Account a = storedCustomer(QStringLiteral("cust-1"), QStringLiteral("Customer"));
        if (!taxNo.isEmpty()) a.taxNo = taxNo;
        if (!address.isEmpty()) a.address = address;
        return a;
    }
    // The open order "parked-1" on table T1, loaded into the active tab.
    void parkOrderOnTable() {
        Sell parked;
        parked.id = QStringLiteral("parked-1");
        parked.tableId = QStringLiteral("t1");
        parked.tableName = QStringLiteral("T1");
        // One unit at 100 with 15 percent on top comes to 115, the amount both callers tender.
        parked.items = {line("it1", "it1-u", 1, 100, 15)};
        // An ASSERT leaves just this helper, not the test that called it, and it needs a function
        // returning void.
        ASSERT_TRUE(service->salesHelper->upsertOpenSale(parked));
        RestaurantTable table;
        table.id = QStringLiteral("t1");
        table.name = QStringLiteral("T1");
        // The order is read back through its table instead of passing the local object, so the tab
        // gets what the store holds.
        tabs.bindActiveTabToTable(table, service->salesHelper->findOpenSaleForTable(QStringLiteral("t1")));
    }
    // Starts at 0 in each test, because googletest builds a new fixture object per test.
    // Expectations that name it1 rely on this.
    int made = 0;
};

TEST_F(SellCheckoutTest, TheTenderTypeSplitsThePaymentAsTheCashierTookIt) {
    // One checkout with its expected split. An empty `paid` means the sale must carry no paid
    // amount at all, which is different from a paid amount of 0.
    struct Case {
        const char* type;
        double total;
        std::optional<double> typed;
        double cash, ePayment;
        std::optional<double> paid;
        const char* dialog;
    };
    // For Cash, 100 typed against 57.5 gives cash 57.5 and paid 100, so the change is 42.5. For
    // Dual the typed 30 is the cash part and the remaining 100 − 30 = 70 goes to ePayment. Delayed
    // takes no money now, so both parts are 0.
    const Case cases[] = {
        // Paid keeps what the customer handed over; the change is paid − total.
        {"Cash", 57.5, 100, 57.5, 0, 100, "tender"},
        {"Dual", 100, 30, 30, 70, 100, "tender"},
        {"E-Payment", 100, 0, 0, 100, 100, "printChoice"},
        {"Delayed", 100, 0, 0, 0, std::nullopt, "printChoice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        cartOf(c.total);
        // Needed for the Delayed case, which is refused without a customer; the other types simply
        // carry it along.
        state->updateCustomer(customer());
        const bool printed = false;
        presenter->tenderAnswer = TransactionResult{std::string(c.dialog) == "tender" ? c.total : 0, c.typed, printed};
        // The presenter is shared by all cases, and the check below compares the whole list, so a
        // dialog left from the previous case would fail it.
        presenter->opened.clear();
        awaitBlocking(state->processTransaction(QString::fromLatin1(c.type)));
        EXPECT_EQ(presenter->opened, QStringList{QString::fromLatin1(c.dialog)});
        ASSERT_FALSE(gateway->sent.empty()) << alertTexts().join(" / ").toStdString();
        EXPECT_TRUE(alerts->shown.empty()) << alertTexts().join(" / ").toStdString();
        // Sales pile up in `sent` over the cases, so the newest one belongs to this case.
        const Sell& sent = gateway->sent.back();
        EXPECT_EQ(sent.type, QString::fromLatin1(c.type));
        EXPECT_NEAR(sent.total, c.total, 1e-9);
        EXPECT_NEAR(sent.cash, c.cash, 1e-9);
        EXPECT_NEAR(sent.ePayment, c.ePayment, 1e-9);
        EXPECT_EQ(sent.paid.has_value(), c.paid.has_value());
        if (c.paid) {
            EXPECT_NEAR(*sent.paid, *c.paid, 1e-9);
        }
        EXPECT_EQ(sent.customer, QStringLiteral("cust-1"));
        // A stored sale must leave an empty tab: neither lines nor customer may leak into the next
        // sale.
        EXPECT_TRUE(lines().empty());
        EXPECT_FALSE(tab().customer().has_value());
    }
    // One stored sale and one confirmation for each of the four cases.
    EXPECT_EQ(count("sales"), 4);
    EXPECT_EQ(presenter->confirmations.size(), 4);
}

// A cash tender below the total is never stored, whatever answered the tender: the cart stays.
TEST_F(SellCheckoutTest, ACashTenderShortOfTheTotalStoresNothing) {
    cartOf(25.03);
    // The total is 25.03 and the amount typed is 0.50, so 25.03 − 0.50 = 24.53 is missing, the
    // figure the alert has to show.
    presenter->tenderAnswer = TransactionResult{25.03, 0.50, true};
    awaitBlocking(state->processTransaction(QStringLiteral("Cash")));
    EXPECT_TRUE(gateway->sent.empty());
    EXPECT_EQ(count("sales"), 0);
    EXPECT_EQ(alertTexts(), QStringList{QStringLiteral("The amount handed over is 24.53 short of the total")});
    EXPECT_EQ(lines().size(), 1u);

    // Drops the alert of the first try, so that a failure message further down shows just what the
    // second try raised.
    alerts->shown.clear();
    // The boundary case: an amount exactly equal to the total is enough. The same cart is used,
    // which also shows that the refusal left it sellable.
    presenter->tenderAnswer = TransactionResult{25.03, 25.03, false};
    awaitBlocking(state->processTransaction(QStringLiteral("Cash")));
    ASSERT_EQ(gateway->sent.size(), 1u) << alertTexts().join(" / ").toStdString();
    EXPECT_DOUBLE_EQ(*gateway->sent[0].paid, 25.03);
    EXPECT_EQ(count("sales"), 1);
}

TEST_F(SellCheckoutTest, ACardPaymentWithoutTheEPaymentAccountOffersToMakeIt) {
    // This removes the row directly in the database. The check after applicationStarted() makes
    // sure the service no longer finds the account either, otherwise the test would prove nothing.
    db().execute("DELETE FROM accounts WHERE accountNo = '12102'");
    service->applicationStarted();
    ASSERT_FALSE(service->accounts.findByNo(QStringLiteral("12102")));
    cartOf(100);
    // Dismissed: nothing is sold and no account is made.
    presenter->tenderAnswer = TransactionResult{0, 0, false};
    awaitBlocking(state->processTransaction(QStringLiteral("E-Payment")));
    EXPECT_EQ(presenter->opened, QStringList{QStringLiteral("ePaymentAccount")});
    // The fallback is the opposite of the expected value, so the check also fails if the offer was
    // never made. The check for the manager below uses false for the same reason.
    EXPECT_FALSE(presenter->ePaymentOfferedWithCreate.value_or(true));  // the cashier may not edit accounts
    EXPECT_TRUE(gateway->sent.empty());
    EXPECT_FALSE(service->accounts.findByNo(QStringLiteral("12102")));

    // A user with the accounts' right makes it in one step and the sale goes through.
    User manager = *app.user();
    manager.roles << QStringLiteral("suppliers");
    app.setUser(manager);
    presenter->createEPayment = true;
    presenter->opened.clear();
    awaitBlocking(state->processTransaction(QStringLiteral("E-Payment")));
    EXPECT_TRUE(presenter->ePaymentOfferedWithCreate.value_or(false));
    // This local hides the fixture's counter of the same name until the end of the test; cartOf
    // still counts with the member.
    const Account* made = service->accounts.findByNo(QStringLiteral("12102"));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->name, QStringLiteral("الدفع الإلكتروني"));  // in the chart's own language
    EXPECT_EQ(made->parentNo, QStringLiteral("121"));
    ASSERT_EQ(gateway->sent.size(), 1u) << alertTexts().join(" / ").toStdString();
    EXPECT_NEAR(gateway->sent.front().ePayment, 100, 1e-9);
    // Once it exists nothing is asked.
    presenter->opened.clear();
    cartOf(50);
    awaitBlocking(state->processTransaction(QStringLiteral("E-Payment")));
    // Looks for this one dialog instead of comparing the whole list, because an E-Payment checkout
    // still opens the print choice.
    EXPECT_FALSE(presenter->opened.contains(QStringLiteral("ePaymentAccount")));
}

TEST_F(SellCheckoutTest, ADelayedSaleWithoutCustomerIsRefusedBeforeAnyDialog) {
    cartOf(10);
    awaitBlocking(state->processTransaction(QStringLiteral("Delayed")));
    // Not even the print choice may open, which a delayed sale with a customer does show.
    EXPECT_TRUE(presenter->opened.isEmpty());
    EXPECT_EQ(alertTexts(), QStringList{QStringLiteral("A delayed invoice requires a customer")});
    EXPECT_EQ(lines().size(), 1u);
}

TEST_F(SellCheckoutTest, ATaxableFeeAtTheDeviceRateKeepsPaidEqualToTheStoredTotal) {
    service->device->taxPerc = 5;
    // The tabs have to take over the new device rate before the cart and the fee are priced.
    tabs.refreshVatRate();
    cartOf(105, 5);
    FeeDefinition fee;
    // The cart is 105 including 5 percent. The fee of 10 becomes 10.50 with the same rate, so the
    // total is 115.50. At 15 percent the fee would be 11.50 and the total 116.50.
    fee.id = QStringLiteral("delivery");
    fee.name = QStringLiteral("Delivery");
    fee.fixedAmount = 10;
    fee.taxable = true;
    presenter->feesAnswer = std::vector<FeeDefinition>{fee};
    awaitBlocking(state->openFeesSheet());
    // Read after the fees sheet closed, so the tendered amount includes the fee; the cart's 105
    // alone would be short.
    presenter->tenderAnswer = TransactionResult{tab().totalPrice(), tab().totalPrice(), false};
    awaitBlocking(state->processTransaction(QStringLiteral("Cash")));
    ASSERT_EQ(gateway->sent.size(), 1u);
    const Sell& sent = gateway->sent.front();
    EXPECT_NEAR(sent.total, 115.5, 1e-9);
    ASSERT_TRUE(sent.paid.has_value());
    EXPECT_NEAR(*sent.paid, sent.total, 1e-9);
}

TEST_F(SellCheckoutTest, AFailedSaveKeepsTheCartAndTheRetryStoresOnceUnderTheSameId) {
    cartOf(115);
    state->updateCustomer(customer());
    presenter->tenderAnswer = TransactionResult{115, 115, false};
    // Both kinds of failure have to keep the cart and the customer and end the processing state,
    // so that the cashier can try again.
    for (auto mode : {ScriptedGateway::Mode::Throw, ScriptedGateway::Mode::Refuse}) {
        gateway->mode = mode;
        awaitBlocking(state->processTransaction(QStringLiteral("Cash")));
        EXPECT_EQ(lines().size(), 1u);
        EXPECT_TRUE(tab().customer().has_value());
        EXPECT_FALSE(state->isProcessing());
    }
    // The alerts of both failures are in the list, so the text is searched for instead of compared
    // with the whole list.
    EXPECT_TRUE(alertTexts().contains(QStringLiteral("Transaction failed: connection reset")));
    gateway->mode = ScriptedGateway::Mode::Store;
    awaitBlocking(state->processTransaction(QStringLiteral("Cash")));
    // The gateway records failed attempts too: two failures and the successful retry make three.
    ASSERT_EQ(gateway->sent.size(), 3u);
    // The cart was not changed between the tries, so all three carry one id and end as a single
    // row.
    EXPECT_EQ(gateway->sent[0].id, gateway->sent[2].id);
    EXPECT_EQ(gateway->sent[1].id, gateway->sent[2].id);
    EXPECT_EQ(count("sales"), 1);
    EXPECT_TRUE(lines().empty());
}

// After a refusal nothing was stored: an edited tab is a new sale. After a save that got no
// answer the first may have landed: the edited tab keeps the id, and the store tells.
TEST_F(SellCheckoutTest, AnEditedTabIsANewSaleUnlessTheLastSaveGotNoAnswer) {
    // The flag says whether the edited cart must go out under the id of the first try.
    for (auto [mode, sameId] : {std::pair{ScriptedGateway::Mode::Refuse, false}, std::pair{ScriptedGateway::Mode::Throw, true}}) {
        SCOPED_TRACE(sameId ? "no answer" : "refused");
        // Makes index 0 the failed try and index 1 the edited one in both rounds.
        gateway->sent.clear();
        cartOf(115);
        presenter->tenderAnswer = TransactionResult{115, 115, false};
        gateway->mode = mode;
        awaitBlocking(state->processTransaction(QStringLiteral("Cash")));
        // changeItemQuantity gets the new quantity from the presenter. Two units make 2 × 115 =
        // 230, so the tender below has to rise as well or it would be refused as short.
        presenter->quantity = 2;
        awaitBlocking(state->changeItemQuantity(lines().front().key));
        presenter->tenderAnswer = TransactionResult{230, 230, false};
        gateway->mode = ScriptedGateway::Mode::Store;
        awaitBlocking(state->processTransaction(QStringLiteral("Cash")));
        ASSERT_EQ(gateway->sent.size(), 2u);
        // Compares the equality itself with the flag, so one line covers both the same id and a
        // new id.
        EXPECT_EQ(gateway->sent[0].id == gateway->sent[1].id, sameId);
        EXPECT_NEAR(gateway->sent[1].total, 230, 1e-9);
        EXPECT_TRUE(lines().empty());
    }
}

// Asked after a save that got no answer, the store held nothing yet; the first save landed
// before the edited cart arrived, which was refused as a conflict: the cashier is told the
// stored sale's number and nothing is stored twice.
TEST_F(SellCheckoutTest, AConflictAfterAnUnansweredSaveNamesTheSaleThatLanded) {
    cartOf(115);
    presenter->tenderAnswer = TransactionResult{115, 115, false};
    gateway->mode = ScriptedGateway::Mode::Throw;
    awaitBlocking(state->processTransaction(QStringLiteral("Cash")));
    presenter->quantity = 2;
    awaitBlocking(state->changeItemQuantity(lines().front().key));
    presenter->tenderAnswer = TransactionResult{230, 230, false};
    gateway->mode = ScriptedGateway::Mode::LandedMeanwhile;
    // Limits the count to the second checkout; questions from the first one would add to it.
    gateway->asked.clear();
    alerts->shown.clear();
    awaitBlocking(state->processTransaction(QStringLiteral("Cash")));
    EXPECT_EQ(gateway->asked.size(), 2);  // before sending, and after the refusal
    // Has to hold before the query below, which reads an invoice number without naming a sale.
    ASSERT_EQ(count("sales"), 1);
    const QString number = qstr(db().queryValue("SELECT invoiceNo FROM sales"));
    EXPECT_EQ(alertTexts(), QStringList{QStringLiteral("This sale was already saved on the Primary as invoice %1 before the cart was "
                                                       "changed; the change was not saved. Clear the cart and sell what was added "
                                                       "as a new sale.")
                                            .arg(number)});
    ASSERT_EQ(lines().size(), 1u);
    // The edited quantity stays in the tab, so the cashier can still see what was added before
    // clearing it.
    EXPECT_EQ(lines().front().qty, 2);
}

TEST_F(SellCheckoutTest, AnOccupiedTableStopsTheCheckoutAndAFreeOneBinds) {
    InvoiceOptionsDetails options = app.invoiceOptions();
    // The tests that expect a question about order type or table turn this option on first.
    options.orderNoEnabled = true;
    app.setInvoiceOptions(options);
    cartOf(115);
    presenter->tenderAnswer = TransactionResult{115, 115, false};
    presenter->orderTypeAnswer = QStringLiteral("dineIn");
    TablePickResult occupied;
    occupied.table.id = QStringLiteral("t1");
    occupied.table.name = QStringLiteral("T1");
    // A filled openSale is what marks the picked table as occupied. Its line has another item than
    // the cart, so the check for it1 would notice if the parked order had replaced the cart.
    occupied.openSale = Sell{};
    occupied.openSale->id = QStringLiteral("parked");
    occupied.openSale->items = {line("x", "x-u", 5, 1)};
    presenter->table = occupied;
    awaitBlocking(state->processTransaction(QStringLiteral("Cash")));
    EXPECT_TRUE(gateway->sent.empty());
    EXPECT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines().front().item, QStringLiteral("it1"));
    EXPECT_FALSE(tab().tableId.has_value());
    EXPECT_EQ(alertTexts().back(), QStringLiteral("This table has an open order; choose another table"));

    // Frees the table in the presenter's answer; everything else stays the same, so the open order
    // alone decides between refusal and sale.
    presenter->table->openSale.reset();
    awaitBlocking(state->processTransaction(QStringLiteral("Cash")));
    ASSERT_EQ(gateway->sent.size(), 1u);
    EXPECT_EQ(gateway->sent.front().tableId, QStringLiteral("t1"));
    EXPECT_EQ(gateway->sent.front().orderType, QStringLiteral("dineIn"));
}

TEST_F(SellCheckoutTest, APaidOrderTakesItsFeesTableCustomerAndOrderTypeWithIt) {
    FeeDefinition automatic;
    automatic.name = QStringLiteral("Service");
    automatic.calcMode = QStringLiteral("percentOfNet");
    automatic.percent = 10;
    automatic.autoApply = true;
    // Created before the cart, so that the tab picks the fee up by itself; the check on
    // appliedFees below confirms it.
    ASSERT_TRUE(fees->createFee(automatic));
    InvoiceOptionsDetails options = app.invoiceOptions();
    options.orderNoEnabled = true;
    app.setInvoiceOptions(options);
    cartOf(115);
    // Kept from before the checkout, to check later that the tab has its own name again and not
    // the table's.
    const QString defaultName = tab().name();
    ASSERT_EQ(tab().appliedFees().size(), 1u);
    // The cashier adds a delivery fee by hand and a customer; the table is picked at checkout.
    FeeDefinition delivery;
    delivery.id = QStringLiteral("delivery");
    delivery.name = QStringLiteral("Delivery");
    delivery.fixedAmount = 10;
    // The answer is the whole selection, the automatic fee included. The sale must then have two
    // fees, so the automatic one is not added a second time.
    presenter->feesAnswer = std::vector<FeeDefinition>{tab().appliedFees().front(), delivery};
    awaitBlocking(state->openFeesSheet());
    state->updateCustomer(customer());
    presenter->orderTypeAnswer = QStringLiteral("dineIn");
    presenter->table = TablePickResult{};
    presenter->table->table.id = QStringLiteral("t1");
    presenter->table->table.name = QStringLiteral("Terrace 4");
    // The total is read after the fees were chosen, so the tender covers them.
    presenter->tenderAnswer = TransactionResult{tab().totalPrice(), tab().totalPrice(), false};
    awaitBlocking(state->processTransaction(QStringLiteral("Cash")));
    ASSERT_EQ(gateway->sent.size(), 1u);
    EXPECT_EQ(gateway->sent.front().tableName, QStringLiteral("Terrace 4"));
    EXPECT_EQ(gateway->sent.front().fees.size(), 2u);

    EXPECT_TRUE(lines().empty());
    EXPECT_FALSE(tab().customer().has_value());
    EXPECT_FALSE(tab().tableId.has_value());
    EXPECT_FALSE(tab().tableName.has_value());
    EXPECT_FALSE(tab().openSaleId.has_value());
    EXPECT_EQ(tab().name(), defaultName);
    EXPECT_EQ(tab().orderType, QStringLiteral("dineIn"));
    // The emptied tab has the automatic fee again, while the delivery fee added by hand is gone.
    ASSERT_EQ(tab().appliedFees().size(), 1u);
    EXPECT_EQ(tab().appliedFees().front().name, QStringLiteral("Service"));

    // The next order is charged the automatic fee only.
    awaitBlocking(state->addItemToActiveTab(pricedItem(QStringLiteral("next"), 23)));
    presenter->orderTypeAnswer = QStringLiteral("parcel");
    presenter->tenderAnswer = TransactionResult{tab().totalPrice(), tab().totalPrice(), false};
    awaitBlocking(state->processTransaction(QStringLiteral("Cash")));
    ASSERT_EQ(gateway->sent.size(), 2u);
    ASSERT_EQ(gateway->sent.back().fees.size(), 1u);
    // The presenter still holds t1 as its answer, so a table here would mean that a parcel order
    // was given one.
    EXPECT_FALSE(gateway->sent.back().tableId.has_value());
}

// Take-away or delivery chosen on the restaurant bar is not asked again at checkout.
TEST_F(SellCheckoutTest, AnOrderTypeChosenOnTheBarIsNotAskedAgain) {
    InvoiceOptionsDetails options = app.invoiceOptions();
    options.orderNoEnabled = true;
    app.setInvoiceOptions(options);
    for (const char* type : {"parcel", "delivery"}) {
        SCOPED_TRACE(type);
        cartOf(115);
        tabs.setActiveOrderType(QString::fromLatin1(type));
        presenter->opened.clear();
        presenter->orderTypeAnswer = QStringLiteral("dineIn");  // would be wrong if asked
        presenter->tenderAnswer = TransactionResult{tab().totalPrice(), tab().totalPrice(), false};
        // Sales of the earlier round stay in the list, so success is measured as one more than
        // before.
        const size_t before = gateway->sent.size();
        awaitBlocking(state->processTransaction(QStringLiteral("Cash")));
        ASSERT_EQ(gateway->sent.size(), before + 1);
        EXPECT_EQ(gateway->sent.back().orderType, QString::fromLatin1(type));
        EXPECT_FALSE(presenter->opened.contains(QStringLiteral("orderType")));
    }
    // A dine-in tab with its table chosen is neither asked its type nor its table.
    cartOf(115);
    tabs.setActiveOrderType(QStringLiteral("dineIn"));
    RestaurantTable table;
    table.id = QStringLiteral("t9");
    table.name = QStringLiteral("T9");
    // No open order is passed, so the tab is tied to the table and keeps its own cart, unlike in
    // parkOrderOnTable.
    tabs.bindActiveTabToTable(table, std::nullopt);
    presenter->opened.clear();
    presenter->orderTypeAnswer = QStringLiteral("parcel");  // would be wrong if asked
    presenter->tenderAnswer = TransactionResult{tab().totalPrice(), tab().totalPrice(), false};
    const size_t before = gateway->sent.size();
    awaitBlocking(state->processTransaction(QStringLiteral("Cash")));
    ASSERT_EQ(gateway->sent.size(), before + 1);
    EXPECT_EQ(gateway->sent.back().orderType, QStringLiteral("dineIn"));
    EXPECT_EQ(gateway->sent.back().tableId, QStringLiteral("t9"));
    EXPECT_FALSE(presenter->opened.contains(QStringLiteral("orderType")));
    EXPECT_FALSE(presenter->opened.contains(QStringLiteral("table")));
}

TEST_F(SellCheckoutTest, AVatRegisteredCustomerWithoutAFullAddressIsAskedForIt) {
    cartOf(115);
    Account buyer = customer(QStringLiteral("300000000000003"), QStringLiteral("12"));
    // customer() changed just a copy; this makes the stored account match the buyer put on the
    // tab.
    ASSERT_TRUE(service->accountHelper->updateAccount(buyer));
    state->updateCustomer(buyer);
    presenter->tenderAnswer = TransactionResult{115, 115, false};
    awaitBlocking(state->processTransaction(QStringLiteral("Cash")));
    // The list holds the address dialog alone, so the tender was not reached while the address was
    // still incomplete.
    EXPECT_EQ(presenter->opened, QStringList{QStringLiteral("address")});
    EXPECT_TRUE(gateway->sent.empty());

    presenter->addressAnswer = QStringLiteral("1234, King Road, Olaya, Riyadh, 12345, SA");
    awaitBlocking(state->processTransaction(QStringLiteral("Cash")));
    ASSERT_EQ(gateway->sent.size(), 1u);
    // The address just entered goes on the sale, not the short one from the account.
    EXPECT_EQ(gateway->sent.front().address, presenter->addressAnswer);
}

TEST_F(SellCheckoutTest, ATabLoadedFromAParkedOrderPaysItAndTheOrderGoesWithTheSale) {
    cartOf(115);
    // Comes after cartOf, so the parked order is what the tab holds when it is paid.
    parkOrderOnTable();
    presenter->tenderAnswer = TransactionResult{115, 115, false};

    gateway->mode = ScriptedGateway::Mode::Throw;
    awaitBlocking(state->processTransaction(QStringLiteral("Cash")));
    EXPECT_EQ(service->salesHelper->findOpenSales().size(), 1u) << "a failed payment leaves the order parked";
    EXPECT_EQ(tab().openSaleId, QStringLiteral("parked-1"));

    gateway->mode = ScriptedGateway::Mode::Store;
    awaitBlocking(state->processTransaction(QStringLiteral("Cash")));
    // The order's id goes to the gateway with both tries, the failed one included. The order
    // itself disappears with the one that succeeds.
    EXPECT_EQ(gateway->paidOrders, (QStringList{QStringLiteral("parked-1"), QStringLiteral("parked-1")}));
    EXPECT_TRUE(service->salesHelper->findOpenSales().empty());
    EXPECT_EQ(count("sales"), 1);
    EXPECT_TRUE(lines().empty());
}

// The store kept a sale whose answer was lost; the cashier left the register and came back. The
// next Save finds the stored sale and sends nothing again; a parked order it paid goes now.
TEST_F(SellCheckoutTest, ASaleWhoseAnswerWasLostIsFoundAfterTheRegisterWasLeft) {
    // Counts closed sales alone, so an order that is still open cannot change the number.
    const auto sold = [this] { return db().queryValue("SELECT COUNT(*) FROM sales WHERE status = 'closed'").get<int>(); };
    for (const bool parked : {false, true}) {
        SCOPED_TRACE(parked ? "pays a parked order" : "a free tab");
        cartOf(115);
        if (parked) parkOrderOnTable();
        // The first round leaves its sale behind, so both rounds compare with the count taken
        // here.
        const int before = sold();
        gateway->sent.clear();
        gateway->paidOrders.clear();
        presenter->confirmations.clear();
        presenter->tenderAnswer = TransactionResult{115, 115, false};
        gateway->mode = ScriptedGateway::Mode::AnswerLost;
        awaitBlocking(state->processTransaction(QStringLiteral("Cash")));
        // The sale is stored although the checkout failed for the cashier, whose cart is still
        // there. This is the state the next try has to recognise.
        ASSERT_EQ(sold(), before + 1);
        ASSERT_EQ(lines().size(), 1u);

        // Stands for leaving and coming back: the screen state is new, the tabs are the same.
        // Whatever identifies the unanswered sale must therefore outlive the SellScreenState
        // object.
        state = std::make_unique<SellScreenState>(app, tabs, presenter);
        // Storing works again, so a second send would go through and show up as a second entry in
        // `sent`.
        gateway->mode = ScriptedGateway::Mode::Store;
        awaitBlocking(state->processTransaction(QStringLiteral("Cash")));
        EXPECT_EQ(gateway->sent.size(), 1u) << "never sent again";
        // The last question to the store was about the id of the first try, not about a new one.
        EXPECT_EQ(gateway->asked.back(), gateway->sent.front().id);
        EXPECT_EQ(sold(), before + 1);
        EXPECT_TRUE(lines().empty());
        EXPECT_EQ(presenter->confirmations, QStringList{QStringLiteral("Saved successfully")});
        if (parked) {
            // Two entries against a single sale sent: the parked order is passed on again when the
            // stored sale is found, and that is what removes it.
            EXPECT_EQ(gateway->paidOrders, (QStringList{QStringLiteral("parked-1"), QStringLiteral("parked-1")}));
            EXPECT_TRUE(service->salesHelper->findOpenSales().empty());
        }
    }
}

TEST_F(SellCheckoutTest, AFailureIsLoggedUnderTheRegistersTagAndShownUnderSales) {
    // The reason "disk full" belongs in the log line, joined to the message by a colon. The alert
    // shows the message without it.
    state->handleError(QStringLiteral("Failed to add new product"), QStringLiteral("disk full"));
    const QString log = appLog();
    EXPECT_TRUE(log.contains(QStringLiteral("[sellScreen] Failed to add new product: disk full"))) << log.toStdString();
    ASSERT_EQ(alerts->shown.size(), 1u);
    EXPECT_EQ(alerts->shown.front().message, QStringLiteral("Failed to add new product"));
}

}  // namespace
}  // namespace korvi::test
