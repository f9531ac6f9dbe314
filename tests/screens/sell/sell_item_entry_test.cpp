/*
 * Builds cart lines from items and scanned codes and checks how they are priced, merged, refused
 * or ignored, and what a new or reopened sell screen does with tabs and fees. Each test stores its
 * data first, then calls start(), then drives state and reads the result back from the active tab,
 * the recorded alerts and the dialogs the presenter opened. Time is the fixture's nowMs, which the
 * tests move by hand because repeated scans are judged by the clock.
 */
#include "tests/screens/sell/sell_screen_fixture.h"

#include <gtest/gtest.h>

namespace korvi::test {
namespace {

class SellItemEntryTest : public SellScreenFixture {};

// Unit prices, and the minimum sell price, include VAT, while a line holds net figures: 115 at 15
// % gives 100 net and 15 tax, and a global discount of 10 % takes 10 off the net. A minimum of
// 110.40 is 96 net, which leaves room for a discount of only 4; a minimum above the price leaves
// none, and never raises the price.
TEST_F(SellItemEntryTest, NewLinesArePricedWithoutVatAndTakeTheGlobalDiscountWithinTheMinimum) {
    addCategory(QStringLiteral("grocery"), true);
    addCategory(QStringLiteral("fixed"), false);
    start();
    struct Case {
        const char* name;
        double unitPrice, taxPerc, globalDiscount;
        const char* category;
        double minSell;
        bool deviceRow;
        double price, tax, discount;
    };
    const Case cases[] = {
        {"discounted", 115, 15, 10, "grocery", 0, true, 100, 15, 10},
        {"held above the minimum", 115, 15, 10, "grocery", 110.40, true, 100, 15, 4},
        {"minimum above the price", 115, 15, 10, "grocery", 120, true, 100, 15, 0},
        {"category not taking part", 115, 15, 10, "fixed", 0, true, 100, 15, 0},
        {"unknown category", 115, 15, 10, "gone", 0, true, 100, 15, 0},
        {"no device row", 115, 15, 10, "grocery", 0, false, 100, 15, 0},
        {"no VAT", 50, 0, 0, "grocery", 0, true, 50, 0, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service->device->globalDiscountPerc = c.globalDiscount;
        // The device is copied after its discount is set and put back after the line is built,
        // because the next case writes through service->device again and would find nothing there
        // after a reset.
        const std::optional<Device> kept = service->device;
        if (!c.deviceRow) service->device.reset();
        // A fresh id for each case keeps the stored items apart.
        const Item item = pricedItem(QStringLiteral("p%1").arg(n++), c.unitPrice, c.taxPerc, QString::fromLatin1(c.category),
                                     c.minSell);
        const SellItem line = state->buildLine(item, item.units.front(), 1);
        service->device = kept;
        EXPECT_NEAR(line.price, c.price, 1e-9);
        EXPECT_NEAR(line.tax, c.tax, 1e-9);
        EXPECT_NEAR(line.discount, c.discount, 1e-9);
        EXPECT_TRUE(line.itemUnit.has_value());
    }
}

// A scale code has 13 digits: 20, a five-digit PLU, five digits of weight in thousandths and a
// check digit. So 2000123045007 reads as PLU 00123 and 04500, a quantity of 4.5. The cheese has
// both a PLU and an ordinary barcode of the same shape, and the soap's barcode is the first 11
// digits of a weighed cheese code, so a lookup by prefix alone would mix them up.
TEST_F(SellItemEntryTest, ScaleCodesAddTheWeighedQuantityElseFallBackToTheBarcode) {
    pricedItem(QStringLiteral("cheese"), 40, 15, {}, 0, QStringLiteral("2000123000001"), QStringLiteral("00123"));
    pricedItem(QStringLiteral("soap"), 5, 15, {}, 0, QStringLiteral("20001230450"), {});
    start();
    struct Case {
        const char* code;
        const char* item;  // the line expected on top, or "" for the not-found message
        double qty;
    };
    const Case cases[] = {
        {"2000123045007", "cheese", 4.5},
        {"2000123045009", "cheese", 4.5},   // the check digit is not examined
        {"2000999045007", "", 0},           // no scale unit with that PLU: looked up whole
        {"2000123000001", "cheese", 1},     // weight 00000: the ordinary barcode
        {"200012300000", "", 0},            // 12 characters
        {"20001230450", "soap", 1},         // 11 characters: an ordinary barcode
        {"20001230450071", "", 0},          // 14 characters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Each case starts from an empty tab and no alerts, so the single line or message found
        // below can only come from its own code.
        tabs.clearActiveTab();
        alerts->shown.clear();
        nowMs += 1000;
        awaitBlocking(state->handleBarcodeScanned(QString::fromLatin1(c.code)));
        if (*c.item == 0) {
            EXPECT_TRUE(lines().empty());
            // The message carries the whole scanned code, even where part of it was read as a PLU.
            EXPECT_EQ(alertTexts(), QStringList{QStringLiteral("Item not found for barcode: ") + c.code});
            continue;
        }
        ASSERT_EQ(lines().size(), 1u);
        EXPECT_EQ(lines().front().item, QString::fromLatin1(c.item));
        EXPECT_NEAR(lines().front().qty, c.qty, 1e-9);
    }
}

// A repeat is dropped only when it has the same code as the scan before it and comes less than 400
// ms later.
TEST_F(SellItemEntryTest, TheSameScanWithin400MsCountsOnceAndLaterBumpsTheLine) {
    pricedItem(QStringLiteral("a"), 10, 15, {}, 0, QStringLiteral("111"));
    pricedItem(QStringLiteral("b"), 10, 15, {}, 0, QStringLiteral("222"));
    start();
    awaitBlocking(state->handleBarcodeScanned(QStringLiteral("111")));
    nowMs += 399;
    awaitBlocking(state->handleBarcodeScanned(QStringLiteral("111")));
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines().front().qty, 1);

    awaitBlocking(state->handleBarcodeScanned(QStringLiteral("222")));
    nowMs += 1;  // 400 ms after the first a, but b came in between
    awaitBlocking(state->handleBarcodeScanned(QStringLiteral("111")));
    ASSERT_EQ(lines().size(), 2u);
    // The repeated scan raised the existing line and also moved it above b, which had been on top.
    EXPECT_EQ(lines().front().item, QStringLiteral("a"));
    EXPECT_EQ(lines().front().qty, 2);

    // Exactly 400 ms is already outside the window, where 399 ms above was inside it.
    nowMs += 400;
    awaitBlocking(state->handleBarcodeScanned(QStringLiteral("111")));
    EXPECT_EQ(lines().front().qty, 3);
}

TEST_F(SellItemEntryTest, AnItemOfSeveralUnitsAsksEachTimeAndKeepsOneLinePerUnit) {
    Item item = pricedItem(QStringLiteral("water"), 2, 15);
    // The box is a copy of the first unit, so it keeps the remaining fields and differs only in id
    // and price.
    ItemUnit box = item.units.front();
    box.id = QStringLiteral("water-box");
    box.price = 20;
    item.units.push_back(box);
    start();
    // One answer for each add: the box, then the first unit, then a cancelled dialog, which adds
    // nothing.
    std::vector<int> answers = {1, 0, -1};
    presenter->unit = [&](const Item& it) -> std::optional<ItemUnit> {
        const int pick = answers.front();
        answers.erase(answers.begin());
        if (pick < 0) return std::nullopt;
        return it.units[size_t(pick)];
    };
    for (int i = 0; i < 3; ++i) {
        nowMs += 500;
        awaitBlocking(state->addItemToActiveTab(item));
    }
    // The question is asked on all three adds; an earlier choice is not remembered for the item.
    EXPECT_EQ(presenter->opened.count(QStringLiteral("unit")), 3);
    ASSERT_EQ(lines().size(), 2u);
    // New lines go on top, so the first unit, chosen second, stands above the box.
    EXPECT_EQ(lines()[0].unit, item.units[0].id.value());
    EXPECT_EQ(lines()[1].unit, QStringLiteral("water-box"));
    // The box price of 20 includes VAT, so net and tax together must come back to 20.
    EXPECT_NEAR(lines()[1].price + lines()[1].tax, 20, 1e-9);
}

// Price and quantity belong to a unit, so an item with none cannot become a line; the user gets
// one error alert and the tab stays empty.
TEST_F(SellItemEntryTest, AnItemWithoutUnitsIsRefusedWithTheSalesAlert) {
    start();
    Item bare;
    bare.id = QStringLiteral("bare");
    awaitBlocking(state->addItemToActiveTab(bare));
    EXPECT_TRUE(lines().empty());
    ASSERT_EQ(alerts->shown.size(), 1u);
    EXPECT_EQ(alerts->shown.front().title, QStringLiteral("Sales"));
    EXPECT_TRUE(alerts->errors.front());
}

TEST_F(SellItemEntryTest, StartUpMakesATabWithTheAutomaticFeesAndLeavesAnOwnedTabAlone) {
    // The trailing underscore keeps this fee from hiding the fixture's service member.
    FeeDefinition service_;
    service_.name = QStringLiteral("Service");
    service_.calcMode = QStringLiteral("percentOfNet");
    service_.percent = 10;
    service_.autoApply = true;
    // The fee has to be stored before start(), since automatic fees are applied when the start-up
    // creates the first tab.
    ASSERT_TRUE(fees->createFee(service_));
    start();
    ASSERT_EQ(tabs.count(), 1);
    ASSERT_EQ(tab().appliedFees().size(), 1u);

    tabs.createTab();  // opened later from the tab strip: no fees
    EXPECT_TRUE(tab().appliedFees().empty());

    FeeDefinition own;
    own.id = QStringLiteral("own");
    own.name = QStringLiteral("Own");
    state->removeAppliedFee(0);  // nothing applied here: nothing happens
    tabs.switchToTab(0);
    // The closure lives until the end of this full expression, so the coroutine's by-reference
    // captures stay valid while awaitBlocking runs it.
    awaitBlocking([&]() -> QCoro::Task<void> {
        // The sheet's answer replaces the tab's whole fee list, so Own takes the place of the
        // automatic Service fee.
        presenter->feesAnswer = std::vector<FeeDefinition>{own};
        co_await state->openFeesSheet();
    }());
    // A second screen over the same tabs must add no tab and must not apply Service again, or the
    // cashier's own choice of fees would be lost on reopening.
    SellScreenState reopened(app, tabs, presenter);
    awaitBlocking(reopened.initializeScreen());
    EXPECT_EQ(tabs.count(), 2);
    ASSERT_EQ(tab().appliedFees().size(), 1u);
    EXPECT_EQ(tab().appliedFees().front().id, QStringLiteral("own"));
}

}  // namespace
}  // namespace korvi::test
