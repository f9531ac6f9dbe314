#include "korvi_shared/purchases/buy_item.h"
#include "korvi_shared/catalog/expiry_rules.h"

#include <QCoro/QCoroTask>
#include <gtest/gtest.h>

using namespace korvi;

namespace {

// Noon on a fixed day, so the day counts do not depend on when the tests run and part days can
// fall on either side.
const DateTime kNow = DateTime::fromCivil(2025, 7, 1, 12, 0);

// Takes fractions, so 23.0 / 24 means 23 hours ahead and a negative value lies in the past.
DateTime inDays(double days) { return kNow.addMicros(static_cast<int64_t>(days * 86400e6)); }

}  // namespace

TEST(RecordsR2ExpiryRules, WholeDaysCutTowardZero) {
    // Cutting toward zero makes 23 hours ago day 0 and 25 hours ago day -1; rounding down would
    // give -1 and -2.
    const std::vector<std::pair<double, qint64>> cases = {
        {23.0 / 24, 0}, {-23.0 / 24, 0}, {-25.0 / 24, -1}, {1, 1}, {20.5, 20}};
    for (const auto& [days, expected] : cases)
        EXPECT_EQ(ExpiryAlertUtils::wholeDaysUntil(inDays(days), kNow), expected) << days;
}

TEST(RecordsR2ExpiryRules, TheRule) {
    struct Case {
        bool reminder;
        double stock, unitFactor, quantity, days;
        bool expected;
    };
    // The quantity is multiplied by the unit factor before it is compared, so 6 boxes of 10 count
    // as 60. Several rows sit right on a limit to fix whether the limit itself is included.
    const std::vector<Case> cases = {
        {true, 100, 10, 6, 20, true},     // 60 incoming > half of 100
        {true, 100, 1, 40, 20, false},
        {true, 100, 1, 40, 5, true},      // more than 1 within 7 days
        {true, 10, 1, 11, 45, true},      // more than the stock within 60 days
        {true, 10, 1, 11, 61, false},
        {true, 0, 1, 0.5, 30, true},      // no stock, any positive incoming within 30 days
        {true, 100, 1, 50, 30, false},    // strict on quantities
        {true, 100, 1, 51, 30.5, true},   // inclusive on days (30.5 is 30 whole days)
        {true, 100, 1, 1, 7, false},      // exactly 1 is not more than 1
        {true, 100, 1, 2, -3, true},      // past dates satisfy every day limit
        {false, 0, 10, 100, 1, false},    // no reminder, no warning
    };
    for (const Case& c : cases) {
        const ExpiryStockFacts facts{c.reminder, c.stock, c.unitFactor, QStringLiteral("Piece")};
        EXPECT_EQ(ExpiryAlertUtils::shouldShowExpiryInventoryAlert(facts, inDays(c.days), c.quantity, kNow), c.expected)
            << "stock " << c.stock << " incoming " << c.quantity * c.unitFactor << " days " << c.days;
    }
}

TEST(RecordsR2ExpiryRules, CatalogRecordsCanBeGivenDirectly) {
    // These local types carry just the members the rule reads, which shows that the overload works
    // with any record having those names.
    struct Item {
        bool expiryReminderEnabled;
        double qty;
    };
    struct Unit {
        double qty;
    };
    // The extra hour keeps this at 20 whole days: the clock moves on before the call reads it, and
    // exactly 20 days would be cut to 19.
    const DateTime soon = DateTime::now().addDays(20).addMicros(3600LL * 1000000);
    EXPECT_TRUE(ExpiryAlertUtils::shouldShowExpiryInventoryAlert(Item{true, 100}, Unit{10}, soon, 6));
    // With a factor of 1 the 40 incoming stay under half of the 100 in stock, while the 60 above
    // exceed it.
    EXPECT_FALSE(ExpiryAlertUtils::shouldShowExpiryInventoryAlert(Item{true, 100}, Unit{1}, soon, 40));
}

TEST(RecordsR2ExpiryRules, DialogNamesPrimaryQuantitiesInThePrimaryUnit) {
    const DateTime expiry = DateTime::fromCivil(2025, 7, 3);
    const ExpiryAlertContent c = ExpiryAlertUtils::buildExpiryInventoryAlert(
        expiry, QStringLiteral("Piece"), QStringLiteral("Milk"), QStringLiteral("Box"), 100, 60, 6, kNow);
    // From noon on 1 July to midnight starting 3 July is 36 hours, which counts as 1 whole day.
    EXPECT_EQ(c.days, 1);
    EXPECT_TRUE(c.urgent);
    EXPECT_EQ(c.title, "Inventory Expiry Warning");
    EXPECT_EQ(c.itemLine, "Item: Milk");
    EXPECT_EQ(c.unitLine, "Unit: Box");
    EXPECT_EQ(c.purchaseQuantityLine, "Purchase quantity: 6.0 Box");
    EXPECT_EQ(c.inventoryImpactLine, "Inventory impact: +60.0 Piece");
    EXPECT_EQ(c.currentStockLine, "Current stock: 100.0 Piece");
    EXPECT_EQ(c.newTotalLine, "New total: 160.0 Piece");
    EXPECT_EQ(c.expiryLine, "Expires: 3/7/2025");
    EXPECT_EQ(c.daysLine, "(1 days remaining)");
    EXPECT_EQ(c.note, "This purchase will add significant inventory to an item expiring very soon!");
    EXPECT_EQ(c.continueLabel, "Continue");

    // 8.5 days count as 8, which is no longer urgent and brings the milder note.
    const auto later = ExpiryAlertUtils::buildExpiryInventoryAlert(inDays(8.5), "Piece", "Milk", "Box", 1, 2, 2, kNow);
    EXPECT_FALSE(later.urgent);
    EXPECT_EQ(later.note, "This purchase will significantly increase inventory for an item with limited shelf life.");
}

TEST(RecordsR2ExpiryRules, ValidationAsksOnlyWhenTheRuleApplies) {
    BuyItem line;
    line.name = QStringLiteral("Milk");
    line.unitName = QStringLiteral("Box");
    line.qty = 6;
    const ExpiryStockFacts facts{true, 100, 10, QStringLiteral("Piece")};
    const DateTime soon = DateTime::now().addDays(20).addMicros(3600LL * 1000000);

    for (const bool answer : {true, false}) {
        int asked = 0;
        ExpiryAlertContent shown;
        // The lambda is a coroutine that uses locals by reference. That holds because waitFor runs
        // it to its end before they go out of scope.
        auto present = [&](ExpiryAlertContent c) -> QCoro::Task<bool> {
            ++asked;
            shown = c;
            co_return answer;
        };
        // The user's answer is passed through unchanged: true accepts the line and false rejects
        // it.
        EXPECT_EQ(QCoro::waitFor(ExpiryAlertUtils::validateBuyItemExpiry(present, line, soon, facts)), answer);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(shown.inventoryImpactLine, "Inventory impact: +60.0 Piece");
        EXPECT_EQ(shown.itemLine, "Item: Milk");
    }

    int asked = 0;
    // Would answer no if asked, so the true result below can only come from skipping the dialog.
    auto present = [&](ExpiryAlertContent) -> QCoro::Task<bool> {
        ++asked;
        co_return false;
    };
    line.qty = 4;  // 40 incoming: no warning at 20 days
    EXPECT_TRUE(QCoro::waitFor(ExpiryAlertUtils::validateBuyItemExpiry(present, line, soon, facts)));
    EXPECT_EQ(asked, 0);
}
