// The purchase entry's rules without a window: lines from scans, the search and the unit choice,
// the edits and their permission, the expiry warning, the keys, and the save with its tender.
#include "korvi_shared/utils/money.h"
#include "tests/purchase_screens/purchase_fixture.h"

#include "korvi_shared/device/pos_printer.h"

#include <QDate>

namespace korvi::test {
namespace {

// Drives BuyEntryState with no window. Answers that dialogs would give are queued on the scripted
// presenter, while the base fixture supplies the provider, the service, the suppliers and the
// recorded alerts.
class BuyEntryStateTest : public PurchaseScreensFixture {
protected:
    void SetUp() override {
        // The base has to be set up first, because the state works on its provider and the tests
        // on its service.
        PurchaseScreensFixture::SetUp();
        presenter = std::make_shared<ScriptedBuyPresenter>();
        state = std::make_unique<BuyEntryState>(&provider, presenter);
        state->loadSuppliers();
    }
    // A row holds the texts as shown, while lines() holds the numbers behind them. Tests read
    // both, because a row may show the whole line where the line stores one unit.
    QVariantMap row(int i) { return state->rows().at(i).toMap(); }
    // Called after the state was built, and the next edit still sees the role: the permission is
    // looked up when a line is edited, not kept from construction.
    void grantPriceEdits() {
        User u = *service->user;
        u.roles << QStringLiteral("sellEdit");
        service->user = u;
    }

    // Shared with the state, so a test can refill the answers between steps and count in asked how
    // often a dialog was opened.
    std::shared_ptr<ScriptedBuyPresenter> presenter;
    std::unique_ptr<BuyEntryState> state;
};

TEST_F(BuyEntryStateTest, ScansAddLinesFromThePurchasePriceWithoutVat) {
    state->handleBarcodeScanned("999");
    EXPECT_EQ(state->message(), "Item not found for barcode: 999");
    EXPECT_TRUE(state->messageIsError());
    EXPECT_TRUE(state->lines().empty());

    // The second scan of the same barcode raises the quantity instead of adding a line. Price and
    // tax stay per unit at 100 and 15, so the line shows 2 × 15 = 30 tax and 2 × 115 = 230 in
    // total.
    state->handleBarcodeScanned("111");
    state->handleBarcodeScanned("111");
    ASSERT_EQ(state->lines().size(), 1u);
    EXPECT_EQ(row(0).value("qtyText"), "2.0");
    EXPECT_DOUBLE_EQ(state->lines()[0].price, 100);
    EXPECT_DOUBLE_EQ(state->lines()[0].tax, 15);
    EXPECT_EQ(row(0).value("priceText"), "100.00");  // one unit
    EXPECT_EQ(row(0).value("taxText"), "30.00");     // the line, as its total
    EXPECT_EQ(row(0).value("totalText"), "230.00");

    state->handleBarcodeScanned("222");  // no VAT; the newest line goes on top
    ASSERT_EQ(state->lines().size(), 2u);
    EXPECT_EQ(state->lines()[0].unit, "r-bag");
    EXPECT_DOUBLE_EQ(state->lines()[0].tax, 0);
    EXPECT_EQ(row(0).value("totalText"), "100.00");
    // Two lines give four shown rows, so this is not the line count. The net below is 200 + 100,
    // and the only tax is the 30 of the first line.
    EXPECT_EQ(state->shownRows(), 4);
    EXPECT_EQ(state->netText(), "300.00");
    EXPECT_EQ(state->taxText(), "30.00");
    EXPECT_EQ(state->totalText(), "330.00");
}

TEST_F(BuyEntryStateTest, SearchAndUnitChoice) {
    // Answers are used up in order. The three searches for "r" each take one unit answer; the item
    // without units and the closed search take none, which is why the unit dialog is counted three
    // times at the end.
    presenter->searches = {item("r"), item("r"), item("r"), item("empty"), std::nullopt};
    presenter->unitIds = {std::nullopt, QString("r-sack"), QString("r-sack")};
    awaitBlocking(state->searchAndAdd());  // unit dialog closed: nothing
    EXPECT_TRUE(state->lines().empty());
    awaitBlocking(state->searchAndAdd());
    awaitBlocking(state->searchAndAdd());  // the same unit again raises its quantity
    ASSERT_EQ(state->lines().size(), 1u);
    EXPECT_DOUBLE_EQ(state->lines()[0].qty, 2);
    EXPECT_DOUBLE_EQ(state->lines()[0].price, 900);
    state->handleBarcodeScanned("222");  // another unit of the same item: its own line
    EXPECT_EQ(state->lines().size(), 2u);
    awaitBlocking(state->searchAndAdd());
    EXPECT_EQ(state->message(), "Item has no units configured");
    awaitBlocking(state->searchAndAdd());  // search closed
    EXPECT_EQ(state->lines().size(), 2u);
    EXPECT_EQ(presenter->asked.count("unit"), 3);
}

TEST_F(BuyEntryStateTest, ANewProductFromTheItemFormIsAdded) {
    state->addNewProduct("w");
    ASSERT_EQ(state->lines().size(), 1u);
    EXPECT_EQ(state->lines()[0].unit, "w-u");
    // An id that cannot be found reports an error and leaves the lines as they were.
    state->addNewProduct("gone");
    EXPECT_EQ(state->message(), "Failed to add new product");
    EXPECT_EQ(state->lines().size(), 1u);
}

TEST_F(BuyEntryStateTest, EditsNeedSellEditForPricesAndKeepTheirRules) {
    state->handleBarcodeScanned("111");
    // The two quantity edits use up both numbers, so the price edit that follows is refused with
    // no answer left in the queue.
    presenter->numbers = {0.0, 3.0};
    awaitBlocking(state->editLine(0, "qty"));  // 0 is ignored
    EXPECT_DOUBLE_EQ(state->lines()[0].qty, 1);
    awaitBlocking(state->editLine(0, "qty"));
    EXPECT_DOUBLE_EQ(state->lines()[0].qty, 3);

    awaitBlocking(state->editLine(0, "price"));
    EXPECT_EQ(state->message(), "Insufficient permissions to edit prices");
    EXPECT_DOUBLE_EQ(state->lines()[0].price, 100);

    grantPriceEdits();
    // The VAT rate of the line holds through the edits: a price of 50 brings a tax of 7.5.
    presenter->numbers = {50.0, 345.0, 0.0};
    awaitBlocking(state->editLine(0, "price"));
    EXPECT_DOUBLE_EQ(state->lines()[0].price, 50);
    EXPECT_DOUBLE_EQ(state->lines()[0].tax, 7.5);
    awaitBlocking(state->editLine(0, "total"));  // 345 over 3 at 15 %: 100 + 15 a unit
    EXPECT_NEAR(state->lines()[0].price, 100, 1e-9);
    EXPECT_NEAR(state->lines()[0].tax, 15, 1e-9);
    // A total of 0 is accepted, unlike a quantity of 0, and sets both price and tax to zero.
    awaitBlocking(state->editLine(0, "total"));
    EXPECT_DOUBLE_EQ(state->lines()[0].price, 0);
    EXPECT_DOUBLE_EQ(state->lines()[0].tax, 0);
}

TEST_F(BuyEntryStateTest, ExpiryWarningDecidesWhetherTheDateIsKept) {
    state->handleBarcodeScanned("111");
    state->handleBarcodeScanned("111");  // 2 units of a stock of 10
    EXPECT_TRUE(row(0).value("hasReminder").toBool());
    const QDate soon = QDate::currentDate().addDays(5);
    const QDate later = QDate::currentDate().addDays(200);
    // The refusal is queued before the far date is set. That date must not use it up, so it is
    // still there for the near one.
    presenter->expiryAnswers = {false};
    state->changeExpiryDate(0, later.toString(Qt::ISODate));  // far away: no warning
    EXPECT_EQ(row(0).value("expiryText"), QStringLiteral("%1/%2/%3").arg(later.day()).arg(later.month()).arg(later.year()));
    state->changeExpiryDate(0, soon.toString(Qt::ISODate));  // declined: the former date stays
    EXPECT_EQ(presenter->asked.count("expiry"), 1);
    EXPECT_EQ(row(0).value("expiryText"), QStringLiteral("%1/%2/%3").arg(later.day()).arg(later.month()).arg(later.year()));
    presenter->expiryAnswers = {true};
    state->changeExpiryDate(0, soon.toString(Qt::ISODate));
    EXPECT_EQ(row(0).value("expiryText"), QStringLiteral("%1/%2/%3").arg(soon.day()).arg(soon.month()).arg(soon.year()));
    // Yesterday is turned down before the warning is reached, so the count stays at the two near
    // dates.
    state->changeExpiryDate(0, QDate::currentDate().addDays(-1).toString(Qt::ISODate));  // outside the picker's days
    EXPECT_EQ(presenter->asked.count("expiry"), 2);

    EXPECT_EQ(BuyEntryState::formatPillDate(DateTime::fromCivil(2025, 3, 7, 9, 5)), "2025-03-07  09:05");
    // The date pill: a day keeps the time, then the time is set; days outside 2020 … a year ahead are refused.
    state->setPurchaseTime(9, 5);
    // The day is set after the time and must not put the clock back to midnight.
    state->setPurchaseDay("2025-03-07");
    EXPECT_EQ(state->dateText(), "2025-03-07  09:05");
    state->setPurchaseTime(18, 30);
    EXPECT_EQ(state->dateText(), "2025-03-07  18:30");
    // The day lies just before 2020 and hour 24 does not exist. Both calls are ignored, so the
    // former date and time stay.
    state->setPurchaseDay("2019-12-31");
    state->setPurchaseTime(24, 0);
    EXPECT_EQ(state->dateText(), "2025-03-07  18:30");
    EXPECT_EQ(BuyEntryState::formatExpiry(DateTime::fromCivil(2025, 3, 7)), "7/3/2025");
}

TEST_F(BuyEntryStateTest, SuppliersFilterAndTheDelayedTender) {
    ASSERT_EQ(state->suppliers().size(), 2);
    EXPECT_EQ(state->suppliers().first().toMap().value("name"), "Gulf Foods");  // newest first
    EXPECT_EQ(state->matchSuppliers("055").size(), 1);
    // The typed part is found inside the supplier's long number, which comes back as the detail of
    // the match.
    EXPECT_EQ(state->matchSuppliers("3000").first().toMap().value("detail"), "300000000000003");
    EXPECT_EQ(state->matchSuppliers("al noor").size(), 0);  // case-sensitive as typed

    state->handleBarcodeScanned("111");
    // A line alone is not enough to pay: without a supplier neither the normal nor the delayed
    // tender is open, and the hint and the validation error each say so in their own words.
    EXPECT_FALSE(state->canTender());
    EXPECT_FALSE(state->canDelayed());
    EXPECT_EQ(state->delayedHint(), "Deferred payment requires a supplier");  // a supplier, not a customer
    EXPECT_EQ(state->validationErrors(), QStringList{"Please select a supplier"});
    state->chooseSupplier(supplierId);
    EXPECT_TRUE(state->canDelayed());
    EXPECT_EQ(state->delayedHint(), "");
    EXPECT_EQ(state->supplierName(), "Al Noor Trading");
}

TEST_F(BuyEntryStateTest, DiscountFieldFormatsAndRefusesANegative) {
    state->handleBarcodeScanned("111");
    state->handleBarcodeScanned("222");
    state->chooseSupplier(supplierId);
    QString text;
    // Typed as written: "20" is twenty; a third decimal or a second point is refused.
    for (const char* typed : {"2", "20", "20.", "20.5"}) text = state->typeDiscount(QString::fromLatin1(typed));
    EXPECT_EQ(text, "20.5");
    EXPECT_EQ(state->typeDiscount("20.505"), "20.5");
    EXPECT_EQ(state->typeDiscount("20.5."), "20.5");
    // The reset also drops the lines and the supplier, so both are entered again before the next
    // check.
    state->resetScreen();
    state->handleBarcodeScanned("111");
    state->chooseSupplier(supplierId);
    EXPECT_EQ(state->typeDiscount(""), "");
    // The minus is refused while typing, so the field stays empty and there is no bad amount to
    // flag as an error.
    EXPECT_EQ(state->typeDiscount("-5"), "");  // a discount has no minus
    EXPECT_FALSE(state->discountError());
}

TEST_F(BuyEntryStateTest, DualSaveStoresOnePurchaseAndResets) {
    state->handleBarcodeScanned("111");
    state->handleBarcodeScanned("111");
    state->chooseSupplier(supplierId);
    // An invoice number of blanks is stored as no number at all.
    state->setSupplierInvoiceNo("   ");
    // Two presses in one turn store one purchase.
    state->tender("Dual");
    state->tender("Dual");
    EXPECT_EQ(purchaseCount(), 1);
    // Read back from the store, because the state has already been cleared for the next purchase.
    const Buy stored = service->purchaseHelper->findPurchases().at(0);
    EXPECT_EQ(stored.type, "Dual");
    // Two units at 100 with 15 VAT come to 230, and a dual payment splits that into two halves of
    // 115.
    EXPECT_DOUBLE_EQ(stored.cash, 115);
    EXPECT_DOUBLE_EQ(stored.ePayment, 115);
    EXPECT_DOUBLE_EQ(stored.total, 230);
    EXPECT_DOUBLE_EQ(stored.tax, 30);
    EXPECT_EQ(stored.supplierName, "Al Noor Trading");
    EXPECT_FALSE(stored.supplierInvoiceNo.has_value());
    EXPECT_EQ(stored.userName, "Cashier");
    EXPECT_EQ(stored.invoiceNo.size(), 9);
    EXPECT_EQ(state->message(), "Saved successfully");
    EXPECT_TRUE(state->lines().empty());
    EXPECT_FALSE(state->supplier().has_value());
    EXPECT_EQ(state->discountText(), "0.00");
    EXPECT_EQ(state->suppliers().size(), 2);  // the list stays loaded
    EXPECT_FALSE(state->busy());
}

TEST_F(BuyEntryStateTest, DelayedWithDiscountAndTheKeys) {
    state->handleBarcodeScanned("111");
    state->handleBarcodeScanned("222");
    // F7 on a purchase without a supplier does nothing and says nothing.
    EXPECT_TRUE(state->handleKey(Qt::Key_F7, false, false));
    EXPECT_TRUE(state->message().isEmpty());
    EXPECT_EQ(purchaseCount(), 0);
    // R types in a text field; elsewhere it resets (an auto-repeat only is taken).
    EXPECT_FALSE(state->handleKey(Qt::Key_R, false, true));
    EXPECT_TRUE(state->handleKey(Qt::Key_R, true, false));
    EXPECT_EQ(state->lines().size(), 2u);
    // A key with no meaning here is left for others to handle.
    EXPECT_FALSE(state->handleKey(Qt::Key_A, false, false));

    state->chooseSupplier(otherSupplierId);
    state->typeDiscount("0.2");
    EXPECT_TRUE(state->handleKey(Qt::Key_F10, true, false));  // auto-repeat: nothing
    EXPECT_EQ(purchaseCount(), 0);
    EXPECT_TRUE(state->handleKey(Qt::Key_F10, false, false));
    ASSERT_EQ(purchaseCount(), 1);
    const Buy stored = service->purchaseHelper->findPurchases().at(0);
    EXPECT_EQ(stored.type, "Delayed");
    // Nothing is paid at the time of a delayed purchase, so both amounts are zero while the total
    // is still stored in full.
    EXPECT_DOUBLE_EQ(stored.cash, 0);
    EXPECT_DOUBLE_EQ(stored.ePayment, 0);
    EXPECT_DOUBLE_EQ(stored.discount, 0.2);
    // One line has 15 tax and the other none, so the purchase as a whole carries 15 / 200 = 7.5 %.
    // On 199.8 that is 14.985, half a cent, so the expected value goes through roundTo as well and
    // the total is built from the rounded tax.
    EXPECT_DOUBLE_EQ(stored.tax, money::roundTo((200 - 0.2) * 7.5 / 100, 2));  // on the cent
    EXPECT_DOUBLE_EQ(stored.total, money::roundTo(200 - 0.2 + stored.tax, 2));
    EXPECT_EQ(stored.items.size(), 2u);

    state->handleBarcodeScanned("111");
    EXPECT_TRUE(state->handleKey(Qt::Key_Escape, false, false));
    EXPECT_TRUE(state->lines().empty());
    EXPECT_TRUE(state->handleKey(Qt::Key_Escape, false, false));  // empty screen: taken, nothing to do
}

TEST_F(BuyEntryStateTest, AFailedPrintIsShownAndThePurchaseStaysStored) {
    // The address names a printer that does not exist, so the purchase is stored and the print
    // after it fails.
    PosPrinter printer;
    printer.id = QStringLiteral("nowhere-id");
    printer.address = QStringLiteral("NoSuchPrinter");
    printer.type = QStringLiteral("80mm");
    printer.isPrimary = true;
    service->printers = {printer};
    state->handleBarcodeScanned("111");
    state->chooseSupplier(supplierId);
    // Waits for the whole transaction, printing included, so the alert is already recorded when it
    // is checked.
    awaitBlocking(state->processTransaction("Cash"));
    EXPECT_EQ(purchaseCount(), 1);
    // Stops the test here if no alert came, since back() on an empty list is undefined.
    ASSERT_FALSE(alerts->shown.empty());
    EXPECT_EQ(alerts->shown.back().message, QStringLiteral("Printing failed on printer NoSuchPrinter"));
    // The print failure goes to the alerts and does not replace the success message. The screen is
    // cleared as after any saved purchase, so the same goods are not entered twice.
    EXPECT_EQ(state->message(), "Saved successfully");
    EXPECT_FALSE(state->messageIsError());
    EXPECT_TRUE(state->lines().empty());
    EXPECT_FALSE(state->busy());
}

}  // namespace
}  // namespace korvi::test
