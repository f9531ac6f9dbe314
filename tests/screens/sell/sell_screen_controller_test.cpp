// The register screen's controller over a real korvi.db: scans and keys reach the sale, tabs
// obey their limits, the cart rows carry the figures the table shows, and the customer picker
// asks for customers only.
#include "korvi_pos/screens/sell/customer_picker_state.h"
#include "korvi_pos/screens/sell/sell_screen_controller.h"
#include "korvi_pos/ui_kit/barcode_wedge_listener.h"
#include "korvi_shared/ledger/account_helper.h"
#include "korvi_shared/sales/sales_helper.h"
#include "korvi_shared/utils/money.h"
#include "tests/screens/sell/sell_screen_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace korvi::test {
namespace {

class SellScreenControllerTest : public SellScreenFixture {
protected:
    void SetUp() override {
        SellScreenFixture::SetUp();
        controller = std::make_unique<SellScreenController>(app, tabs, presenter);
        controller->state()->setClock([this] { return nowMs; });
        controller->wedge()->setClock([this] { return nowMs; });
        awaitBlocking(controller->state()->initializeScreen());
    }
    void TearDown() override {
        controller.reset();
        SellScreenFixture::TearDown();
    }
    // Key releases as a scanner types them, `gapMs` apart, ending in Enter.
    void typeCode(const QString& code, qint64 gapMs = 20) {
        for (const QChar c : code) {
            nowMs += gapMs;
            controller->wedge()->keyReleased(Qt::Key_0 + c.digitValue(), QString(c));
        }
        nowMs += gapMs;
        controller->wedge()->keyReleased(Qt::Key_Return, QStringLiteral("\r"));
        QCoreApplication::processEvents();
    }
    // Until the checkout started last is over (the sale writer answers in a later turn of the loop).
    void finishCheckout() {
        QCoreApplication::processEvents();
        QElapsedTimer waited;
        waited.start();
        while (controller->state()->isProcessing() && waited.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        EXPECT_FALSE(controller->state()->isProcessing()) << "the checkout never ended";
    }
    qint64 storedSales() { return qint64(db().query("SELECT id FROM sales", Json::array()).size()); }
    // Tea at 15 %, 1.5 kg of cheese at 15 % and bread at 0 %, as the register puts them in.
    void mixedCart() {
        awaitBlocking(controller->state()->addItemToActiveTab(pricedItem(QStringLiteral("tea"), 2.00, 15)));
        nowMs += 5000;
        awaitBlocking(controller->state()->addItemToActiveTab(pricedItem(QStringLiteral("cheese"), 7.95, 15)));
        presenter->quantity = 1.5;
        awaitBlocking(controller->state()->changeItemQuantity(lines().front().key));
        nowMs += 5000;
        awaitBlocking(controller->state()->addItemToActiveTab(pricedItem(QStringLiteral("bread"), 13.00, 0)));
    }

    std::unique_ptr<SellScreenController> controller;
};

TEST_F(SellScreenControllerTest, AScannedItemIsPaidWithF7AndStored) {
    pricedItem(QStringLiteral("milk"), 11.5, 15, {}, 0, QStringLiteral("6281000000011"));
    typeCode(QStringLiteral("6281000000011"));
    ASSERT_EQ(lines().size(), 1u) << alertTexts().join(" / ").toStdString();
    EXPECT_TRUE(controller->canCheckout());
    EXPECT_FALSE(controller->canDelayed());

    presenter->tenderAnswer = TransactionResult{11.5, 20.0, false};
    // Held down: the first press and its repeats start one checkout.
    EXPECT_TRUE(controller->handleKey(Qt::Key_F7, Qt::NoModifier, false));
    EXPECT_FALSE(controller->handleKey(Qt::Key_F7, Qt::NoModifier, true));
    finishCheckout();
    EXPECT_EQ(presenter->opened.count(QStringLiteral("tender")), 1);
    ASSERT_EQ(gateway->sent.size(), 1u);
    EXPECT_EQ(gateway->sent[0].type, QStringLiteral("Cash"));
    EXPECT_EQ(storedSales(), 1);
    EXPECT_TRUE(lines().empty());
}

TEST_F(SellScreenControllerTest, WedgeRestartsAfterAPauseAndIgnoresABareEnter) {
    pricedItem(QStringLiteral("tea"), 5, 15, {}, 0, QStringLiteral("1234567890128"));
    QStringList codes;
    QObject::connect(controller->wedge(), &BarcodeWedgeListener::scanned, [&](const QString& c) { codes << c; });
    typeCode(QStringLiteral("99"));
    nowMs += 250;  // a pause over 200 ms: the next key starts a new code
    typeCode(QStringLiteral("1234567890128"));
    controller->wedge()->keyReleased(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(codes, (QStringList{QStringLiteral("99"), QStringLiteral("1234567890128")}));
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines()[0].item, QStringLiteral("tea"));
}

TEST_F(SellScreenControllerTest, DelayedNeedsACustomerAndF10DoesNothingWithout) {
    awaitBlocking(controller->state()->addItemToActiveTab(pricedItem(QStringLiteral("a"), 10)));
    EXPECT_TRUE(controller->handleKey(Qt::Key_F10, Qt::NoModifier, false));
    controller->tender(QStringLiteral("Delayed"));
    finishCheckout();
    EXPECT_FALSE(presenter->opened.contains(QStringLiteral("printChoice")));
    EXPECT_TRUE(gateway->sent.empty());
}

TEST_F(SellScreenControllerTest, EmptyTabOffersNoTenderAndNoResetButCtrlRStillResets) {
    EXPECT_FALSE(controller->canCheckout());
    EXPECT_FALSE(controller->canReset());
    EXPECT_FALSE(controller->handleKey(Qt::Key_Escape, Qt::NoModifier, false));
    EXPECT_TRUE(controller->handleKey(Qt::Key_R, Qt::ControlModifier, false));
    awaitBlocking(controller->state()->addItemToActiveTab(pricedItem(QStringLiteral("a"), 10)));
    EXPECT_TRUE(controller->canReset());
    // Escape on lines asks first: no keeps them, yes empties the tab.
    presenter->resetAnswer = false;
    EXPECT_TRUE(controller->handleKey(Qt::Key_Escape, Qt::NoModifier, false));
    QCoreApplication::processEvents();
    EXPECT_TRUE(presenter->opened.contains(QStringLiteral("askResetLines")));
    EXPECT_EQ(lines().size(), 1u);
    presenter->resetAnswer = true;
    EXPECT_TRUE(controller->handleKey(Qt::Key_Escape, Qt::NoModifier, false));
    QCoreApplication::processEvents();
    EXPECT_TRUE(lines().empty());
}

TEST_F(SellScreenControllerTest, TabsStopAtTenAndTheLastOneStays) {
    EXPECT_EQ(tabs.count(), 1);
    EXPECT_FALSE(controller->canCloseTabs());
    controller->closeTab(0);
    EXPECT_EQ(tabs.count(), 1);
    while (tabs.count() < 9) controller->addTab();
    EXPECT_TRUE(controller->canAddTab());
    controller->addTab();
    EXPECT_FALSE(controller->canAddTab());
    controller->addTab();
    EXPECT_EQ(tabs.count(), 10);
    // Closing the active last tab activates the new last one.
    controller->closeTab(9);
    EXPECT_EQ(tabs.activeTabIndex(), 8);
    EXPECT_TRUE(controller->canAddTab());
    const QVariantList chips = controller->tabChips();
    ASSERT_EQ(chips.size(), 9);
    EXPECT_TRUE(chips[8].toMap()[QStringLiteral("active")].toBool());
}

TEST_F(SellScreenControllerTest, CartRowsCarryTheTableFigures) {
    awaitBlocking(controller->state()->addItemToActiveTab(pricedItem(QStringLiteral("a"), 11.5)));
    const QVariantList rows = controller->lines();
    ASSERT_EQ(rows.size(), 1);
    const QVariantMap row = rows[0].toMap();
    EXPECT_EQ(row[QStringLiteral("number")].toInt(), 1);
    EXPECT_EQ(row[QStringLiteral("qty")].toString(), QStringLiteral("1"));
    EXPECT_EQ(row[QStringLiteral("price")].toString(), QStringLiteral("10.00"));
    EXPECT_EQ(row[QStringLiteral("discount")].toString(), QStringLiteral("—"));
    EXPECT_EQ(row[QStringLiteral("tax")].toString(), QStringLiteral("1.50"));
    EXPECT_EQ(row[QStringLiteral("total")].toString(), QStringLiteral("11.50"));
    const QVariantMap f = controller->figures();
    EXPECT_EQ(f[QStringLiteral("subtotal")].toString(), QStringLiteral("10.00"));
    EXPECT_EQ(f[QStringLiteral("tax")].toString(), QStringLiteral("1.50"));
    EXPECT_EQ(f[QStringLiteral("total")].toString(), QStringLiteral("11.50"));
    EXPECT_EQ(controller->columns(539)[QStringLiteral("showTax")].toBool(), false);

    // A discounted line shows its discount as the receipt prints it: for the line, with VAT.
    std::vector<SellItem> two = tabs.activeTab()->sellItems();
    two[0].qty = 2;
    tabs.updateActiveTabItems(two);
    tabs.applyTaxIncludedDiscount(1.15);
    const QVariantMap discounted = controller->lines()[0].toMap();
    EXPECT_EQ(discounted[QStringLiteral("discount")].toString(), QStringLiteral("1.15"));
    EXPECT_EQ(discounted[QStringLiteral("total")].toString(), QStringLiteral("21.85"));
}

TEST_F(SellScreenControllerTest, PriceTapNeedsTheEditRight) {
    service->user->roles = QStringList{QStringLiteral("sell")};
    ASSERT_FALSE(controller->canEdit());
    awaitBlocking(controller->state()->addItemToActiveTab(pricedItem(QStringLiteral("a"), 10)));
    controller->changePrice(0);
    controller->changeQuantity(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(presenter->opened, QStringList{QStringLiteral("quantity")});
}

TEST_F(SellScreenControllerTest, CustomerPickerAsksForDirectCustomersOnly) {
    const Json filter = CustomerPickerState::filterFor(QStringLiteral(" 05 "));
    ASSERT_EQ(filter.size(), 1u);
    EXPECT_EQ(filter.begin().key(),
              "parentNo = ? and (accountNo LIKE ? ESCAPE '\\' or name LIKE ? ESCAPE '\\' or phone = ? or taxNo = ?)");
    EXPECT_EQ(filter.begin().value(), Json::array({"125", "%05%", "%05%", "05", "05"}));

    auto add = [&](const char* no, const char* name, const char* parent, const char* phone) {
        Account a = accountFromSeed({no, name, "debtor", "budget", false, false, parent});
        a.phone = QString::fromLatin1(phone);
        ASSERT_TRUE(service->accountHelper->createAccount(a).has_value());
    };
    add("125001", "Zaid", "125", "0500000001");
    add("125002", "Amal 05", "125", "0555");
    add("125101", "Under a sub-account", "1251", "05");
    CustomerPickerState picker;
    picker.setAppProvider(&app);
    picker.load(QStringLiteral("05"));
    QStringList names;
    for (const Account& a : picker.accounts()) names << a.name;
    EXPECT_EQ(names, QStringList{QStringLiteral("Amal 05")});
    picker.load(QString());
    ASSERT_GE(picker.accounts().size(), 2u);

    controller->chooseCustomer(&picker, 0);
    EXPECT_EQ(controller->customerName(), picker.accounts()[0].name);
    controller->clearCustomer();
    EXPECT_TRUE(controller->customerName().isEmpty());
}

}  // namespace
}  // namespace korvi::test

namespace korvi::test {
namespace {

// A cart of a 15 % item, a weighed 15 % item and a zero-rated one: the totals the table shows
// add up to the total shown, and the stored sale holds the same cents, line by line.
TEST_F(SellScreenControllerTest, TheLinesShownAddUpToTheTotalShownAndStored) {
    mixedCart();
    ASSERT_EQ(lines().size(), 3u) << alertTexts().join(" / ").toStdString();

    auto centsOf = [](const QVariant& text) { return money::toCents(text.toString().toDouble()); };
    qint64 shown = 0;
    QStringList totals;
    for (const QVariant& row : controller->lines()) {
        shown += centsOf(row.toMap()[QStringLiteral("total")]);
        totals << row.toMap()[QStringLiteral("total")].toString();
    }
    EXPECT_EQ(totals, QStringList({"13.00", "11.93", "2.00"}));
    EXPECT_EQ(controller->figures()[QStringLiteral("total")].toString(), QStringLiteral("26.93"));
    EXPECT_EQ(shown, centsOf(controller->figures()[QStringLiteral("total")]));

    presenter->tenderAnswer = TransactionResult{26.93, 30.0, false};
    controller->tender(QStringLiteral("Cash"));
    finishCheckout();
    ASSERT_EQ(storedSales(), 1) << alertTexts().join(" / ").toStdString();
    const Json row = *db().queryOne("SELECT * FROM sales", Json::array());
    EXPECT_DOUBLE_EQ(row["total"].get<double>(), 26.93);
    EXPECT_DOUBLE_EQ(row["cash"].get<double>(), 26.93);
    EXPECT_DOUBLE_EQ(row["paid"].get<double>(), 30);
    EXPECT_DOUBLE_EQ(row["tax"].get<double>(), 1.82);
}

// The register closed while its sale waits for the sale writer: the sale is stored all the same,
// and nothing reaches the screen that has gone.
TEST_F(SellScreenControllerTest, AScreenClosedWhileItsSaleIsWrittenIsLeftAlone) {
    mixedCart();
    presenter->tenderAnswer = TransactionResult{26.93, 30.0, false};
    controller->tender(QStringLiteral("Cash"));
    ASSERT_TRUE(controller->state()->isProcessing());
    controller.reset();
    QElapsedTimer waited;
    waited.start();
    while (storedSales() == 0 && waited.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    for (int turn = 0; turn < 10; ++turn) QCoreApplication::processEvents();
    EXPECT_EQ(storedSales(), 1);
}

}  // namespace
}  // namespace korvi::test

namespace korvi::test {
namespace {

// A discount typed with VAT on a cart of mixed rates takes off exactly what was typed: each line
// gives up its share of its total with VAT, at its own rate, and the zero-rated line no VAT.
TEST_F(SellScreenControllerTest, ADiscountTypedWithVatTakesOffExactlyThatAmount) {
    mixedCart();
    ASSERT_EQ(controller->figures()[QStringLiteral("total")].toString(), QStringLiteral("26.93"));

    tabs.applyTaxIncludedDiscount(1.92);
    EXPECT_EQ(controller->figures()[QStringLiteral("total")].toString(), QStringLiteral("25.01"));
    EXPECT_EQ(controller->figures()[QStringLiteral("discountWithTax")].toString(), QStringLiteral("1.92"));
    qint64 shown = 0;
    QStringList totals, taxes;
    for (const QVariant& row : controller->lines()) {
        shown += money::toCents(row.toMap()[QStringLiteral("total")].toString().toDouble());
        totals << row.toMap()[QStringLiteral("total")].toString();
        taxes << row.toMap()[QStringLiteral("tax")].toString();
    }
    EXPECT_EQ(shown, 2501);
    // Shares of 1.92 by 13.00 : 11.93 : 2.00 of 26.93 are 0.93, 0.85 and 0.14.
    EXPECT_EQ(totals, QStringList({"12.07", "11.08", "1.86"}));
    EXPECT_EQ(taxes.front(), QStringLiteral("0.00")) << "the zero-rated bread gives back no VAT";

    presenter->tenderAnswer = TransactionResult{25.01, 25.01, false};
    controller->tender(QStringLiteral("Cash"));
    finishCheckout();
    ASSERT_EQ(storedSales(), 1) << alertTexts().join(" / ").toStdString();
    const Json row = *db().queryOne("SELECT * FROM sales", Json::array());
    EXPECT_DOUBLE_EQ(row["total"].get<double>(), 25.01);
    qint64 shownTax = 0;
    for (const QString& t : taxes) shownTax += money::toCents(t.toDouble());
    EXPECT_EQ(money::toCents(row["tax"].get<double>()), shownTax);
}

}  // namespace
}  // namespace korvi::test
