/*
 * These tests check the figures behind the inventory report, from single movements up to ratings,
 * alerts and the health score. The helpers build items and a request for days in March 2026, put
 * sales and purchases into the request's movement sets, and generateEnhancedReportData turns the
 * request into item reports, category summaries and analytics. The rating and analytics functions
 * are also called directly with hand-made numbers, to reach their limits and NaN without building
 * movements. Expected values are worked out by hand, so a changed threshold or rounding shows up
 * as a failed case.
 */
#include "korvi_shared/reports/inventory_figures.h"

#include "korvi_shared/purchases/buy.h"
#include "korvi_shared/sales/sell.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace korvi;
using namespace korvi::reports;

namespace {

// NaN compares false with everything, so it shows how each scale behaves when none of its
// conditions hold.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The factor is the number of primary units that one of this unit holds: 1 for the piece, 12 for a
// box of twelve.
ItemUnit unitOf(const QString& id, const QString& name, double factor) {
    ItemUnit unit;
    unit.id = id;
    unit.name = name;
    unit.qty = factor;
    return unit;
}

// The primary unit's id is the item's id followed by "-pc", and movements must name that id to be
// counted in it. Without a category the category name stays unset as well.
Item itemOf(const QString& id, const QString& name, double qty, std::optional<QString> category = QStringLiteral("c1")) {
    Item item;
    item.id = id;
    item.name = name;
    item.qty = qty;
    item.unit = id + QStringLiteral("-pc");
    item.units = {unitOf(id + QStringLiteral("-pc"), QStringLiteral("حبة"), 1)};
    item.category = category;
    if (category) item.categoryName = QStringLiteral("Drinks");
    return item;
}

// Noon by default, well inside the day; the cases about day limits pass their own hour.
DateTime at(int day, int hour = 12) { return DateTime::fromCivil(2026, 3, day, hour); }

// Adds one document with a single line. The default name "x" matches no item, so a line is found
// by its item id unless a test gives a real name.
void sale(MovementSet& set, const DateTime& when, const QString& item, const QString& unit, double qty, double price,
          const QString& type = QStringLiteral("Cash"), const QString& name = QStringLiteral("x")) {
    Sell s;
    s.type = type;
    s.createdAt = when;
    SellItem line;
    line.item = item;
    line.name = name;
    line.unit = unit;
    line.qty = qty;
    line.price = price;
    s.items = {line};
    set.add(s);
}

void purchase(MovementSet& set, const DateTime& when, const QString& item, const QString& unit, double qty,
              double price, const QString& type = QStringLiteral("Purchase")) {
    Buy b;
    b.type = type;
    b.createdAt = when;
    BuyItem line;
    line.item = item;
    line.name = QStringLiteral("x");
    line.unit = unit;
    line.qty = qty;
    line.price = price;
    b.items = {line};
    set.add(b);
}

// The days are passed on in the order given, even when the first is later than the last; putting
// them in order is left to the report.
InventoryReportRequest days(int first, int last, std::vector<Item> items) {
    InventoryReportRequest request;
    request.firstDay = QDate(2026, 3, first);
    request.lastDay = QDate(2026, 3, last);
    request.items = std::move(items);
    return request;
}

// The reference points into the report that data owns, so data has to stay in a named variable for
// as long as the result is used.
const InventoryItemReport& only(const InventoryReportData& data) {
    EXPECT_EQ(data.itemReports.size(), 1u);
    return *data.itemReports.front();
}

}  // namespace

TEST(InventoryData, NoItemsGivesZeroTotalsAndACriticalHealth) {
    const InventoryReportData data = EnhancedInventoryUtils().generateEnhancedReportData(days(1, 7, {}));
    EXPECT_TRUE(data.itemReports.empty());
    EXPECT_TRUE(data.categorySummaries.empty());
    EXPECT_EQ(data.totals.totalItems, 0);
    EXPECT_EQ(data.totals.averageStockDays, 0);
    EXPECT_EQ(data.totals.totalGrossMargin, 0);
    const InventoryHealthScore& h = data.analytics.healthScore;
    EXPECT_EQ(h.overallScore, 0);
    EXPECT_EQ(h.healthRating, "Critical");
    EXPECT_TRUE(h.strengths.isEmpty());
    EXPECT_EQ(h.weaknesses, (QStringList{"Low inventory turnover", "Poor profit margins", "Imbalanced stock levels",
                                         "Limited product range"}));
    // One recommendation per weakness, in the same order: the first one answers the low turnover.
    EXPECT_EQ(h.recommendations.size(), 4);
    EXPECT_EQ(h.recommendations.front(), "Focus on fast-moving products and promotional activities");
    EXPECT_TRUE(data.analytics.alerts.empty());
}

TEST(InventoryData, StockWithoutSalesIsCriticalAndOverstocked) {
    const InventoryReportData data = EnhancedInventoryUtils().generateEnhancedReportData(days(1, 7, {itemOf("a", "Tea", 10)}));
    const InventoryItemReport& r = only(data);
    EXPECT_EQ(r.turnoverRate, 0);
    // With nothing sold the stock would last without end, and 999999 stands for that. It also
    // counts as a very high number of days, which is why the item is called overstocked.
    EXPECT_EQ(r.stockDays, 999999);
    EXPECT_EQ(r.performanceRating, "Critical");
    EXPECT_EQ(r.recommendations, (QStringList{"Low turnover rate - Consider promotional activities",
                                              "Low profit margin - Review pricing strategy",
                                              "Overstocked - Reduce inventory levels"}));
    ASSERT_EQ(data.analytics.alerts.size(), 1u);
    EXPECT_EQ(data.analytics.alerts[0].message, "Item appears to be overstocked (999999 days of inventory)");
}

// Days are the chosen days: one day divides by 1, thirty by 30; the whole last day counts.
TEST(InventoryData, StockDaysDivideByTheChosenDays) {
    // Stock days are the stock divided by the quantity sold per day. A sale that falls outside the
    // days counts as no sale at all, so the last case gives 999999.
    struct Case {
        int first, last;
        DateTime soldAt;
        double expected;
    } cases[] = {
        {5, 5, at(5, 23), 5},         // 2 sold in one day, stock 10
        {1, 30, at(30, 23), 150},     // 2 sold in 30 days: 10 / (2 / 30)
        {30, 1, at(1, 0), 150},       // reordered days, the first instant included
        {5, 5, at(6, 0), 999999},     // the next day's midnight is outside
    };
    for (const Case& c : cases) {
        InventoryReportRequest request = days(c.first, c.last, {itemOf("a", "Tea", 10)});
        sale(request.sales, c.soldAt, "a", "a-pc", 2, 5);
        const InventoryReportData data = EnhancedInventoryUtils().generateEnhancedReportData(request);
        EXPECT_DOUBLE_EQ(only(data).stockDays, c.expected) << c.first << "-" << c.last;
    }
}

TEST(InventoryData, UnitCostIsPerPrimaryUnit) {
    Item item = itemOf("a", "Tea", 24);
    // The held cost of 9.5 differs from the purchase cost of 10 on purpose, so the checks can tell
    // which of the two each figure uses.
    item.units.front().purchasePrice = 9.5;  // the average cost the stock is held at
    item.units.push_back(unitOf("a-box", "Box", 12));
    InventoryReportRequest request = days(1, 7, {item});
    purchase(request.purchases, at(2), "a", "a-box", 1, 120);
    const InventoryReportData data = EnhancedInventoryUtils().generateEnhancedReportData(request);
    const InventoryItemReport& r = only(data);
    // One box of 12 for 120 gives 120 / 12 = 10 per piece.
    EXPECT_DOUBLE_EQ(r.unitCost, 10);
    EXPECT_DOUBLE_EQ(r.averagePurchasePrice, 10);
    EXPECT_DOUBLE_EQ(r.stockValue, 24 * 9.5);  // the ledger's value, not the window's purchases
    EXPECT_DOUBLE_EQ(r.totalPurchaseQty, 12);
    // The piece unit had no movement in these days, so the box alone gets a breakdown. Its figures
    // are per box: 24 pieces are 2 boxes, and the average price stays at 120.
    ASSERT_EQ(r.unitBreakdowns.size(), 1u);
    EXPECT_EQ(r.unitBreakdowns[0].unitId, "a-box");
    EXPECT_DOUBLE_EQ(r.unitBreakdowns[0].currentQty, 2);
    EXPECT_DOUBLE_EQ(r.unitBreakdowns[0].averagePurchasePrice, 120);
}

TEST(InventoryData, NotesCorrectPricesAndReturnsReverse) {
    Item tea = itemOf("a", "Tea", 10), other = itemOf("b", "Tea", 10);
    InventoryReportRequest request = days(1, 7, {tea});
    sale(request.sales, at(2), "a", "a-pc", 5, 10);
    sale(request.sales, at(3), "a", "a-pc", 3, 2, "CreditNote");
    sale(request.sales, at(3), "a", "a-pc", 1, 4, "DebitNote");
    // This line carries the name "Tea" but the id of another item. Where an id is given it
    // decides, so nothing of this sale may reach item "a".
    sale(request.sales, at(3), "b", "a-pc", 7, 9, "Cash", "Tea");  // same name, another item
    purchase(request.purchases, at(2), "a", "a-pc", 6, 4);
    purchase(request.purchases, at(4), "a", "a-pc", 2, 4, "Return");
    const InventoryReportData data = EnhancedInventoryUtils().generateEnhancedReportData(request);
    const InventoryItemReport& r = only(data);
    // Notes change the amount and not the quantity or the count. The sale gives 5 x 10 = 50, the
    // credit note takes off 3 x 2 = 6 and the debit note adds 1 x 4 = 4, while 5 pieces and one
    // sale remain.
    EXPECT_DOUBLE_EQ(r.totalSalesQty, 5);
    EXPECT_DOUBLE_EQ(r.totalSalesPrice, 50 - 6 + 4);
    EXPECT_EQ(r.salesCount, 1);
    // The returned goods come off both figures: 6 - 2 = 4 pieces and 24 - 8 = 16 in money, so the
    // unit cost is 16 / 4 = 4. The purchase return does not raise the purchase count.
    EXPECT_DOUBLE_EQ(r.totalPurchaseQty, 4);
    EXPECT_DOUBLE_EQ(r.totalPurchasePrice, 16);
    EXPECT_EQ(r.purchasesCount, 1);
    EXPECT_DOUBLE_EQ(r.unitCost, 4);
    EXPECT_DOUBLE_EQ(r.unitBreakdowns.at(0).maxSalePrice, 10);
}

TEST(InventoryData, LinesWithoutItemIdMatchByName) {
    InventoryReportRequest request = days(1, 7, {itemOf("a", "Tea", 10)});
    sale(request.sales, at(2), "", "a-pc", 2, 5, "Cash", "Tea");
    sale(request.sales, at(2), "", "a-pc", 2, 5, "Cash", "Coffee");
    sale(request.sales, at(2), "a", "a-pc", 1, 5, "Return", "Tea");
    sale(request.sales, at(2), "a", "a-pc", -1, 5, "Return", "Tea");
    const InventoryReportData data = EnhancedInventoryUtils().generateEnhancedReportData(request);
    const InventoryItemReport& r = only(data);
    // The "Coffee" line matches nothing, while the named sale and both returns are counted, which
    // makes three.
    EXPECT_EQ(r.salesCount, 3);
    // A return takes its quantity off with the sign it has: 2 - 1 - (-1) = 2. Using the absolute
    // value would give 0.
    EXPECT_DOUBLE_EQ(r.totalSalesQty, 2);
}

TEST(InventoryData, MissingCategoryAndUnitsTakeTheirFallBacks) {
    Item item = itemOf("a", "Tea", 0, std::nullopt);
    item.units.clear();
    InventoryReportRequest request = days(1, 1, {item});
    const InventoryReportData data = EnhancedInventoryUtils().generateEnhancedReportData(request);
    const InventoryItemReport& r = only(data);
    // The item and its category summary use different fall-back names: "Unknown" here, "Unknown
    // Category" in the summary.
    EXPECT_EQ(r.categoryId, "unknown");
    EXPECT_EQ(r.categoryName, "Unknown");
    EXPECT_EQ(r.bilingualPrimaryUnit, "Unit / Unit");
    ASSERT_EQ(data.categorySummaries.size(), 1u);
    EXPECT_EQ(data.categorySummaries[0].categoryName, "Unknown Category");
    // There are no sales to take a share of, so the share is 0 and not the NaN that 0 / 0 would
    // give.
    EXPECT_EQ(data.categorySummaries[0].marketShare, 0);
    EXPECT_EQ(data.analytics.alerts.at(0).type, "OUT_OF_STOCK");
}

// Three part scores of at most 40, 35 and 25 are added and the sum picks the rating. The worst
// values still earn a little: 0 + 7 + 5 = 12 is "Critical", while a NaN earns nothing for its
// part.
TEST(InventoryData, ItemRatingScales) {
    struct Case {
        double t, m, d;
        const char* rating;
    } cases[] = {
        {2, 50, 30, "Excellent"},   // 40 + 35 + 25
        {1, 30, 60, "Good"},        // 30 + 28 + 20 = 78
        {0.5, 20, 90, "Average"},   // 20 + 21 + 15 = 56
        {0.1, 10, 180, "Poor"},     // 10 + 14 + 10 = 34
        {0, 0, 365, "Critical"},    // 0 + 7 + 5
        {kNaN, kNaN, kNaN, "Critical"},
        {2, 50, kNaN, "Good"},      // 75: a NaN takes no points
    };
    for (const Case& c : cases)
        EXPECT_EQ(EnhancedInventoryUtils::itemPerformanceRating(c.t, c.m, c.d), c.rating) << c.t << " " << c.m << " " << c.d;
}

// The texts come in a fixed order and several may apply at once: an item with no stock is reported
// both as low and as out of stock. NaN sets off no condition, so it ends in the satisfactory text.
TEST(InventoryData, RecommendationOrder) {
    struct Case {
        double t, m, d, q;
        QStringList expected;
    } cases[] = {
        {0, 50, 5, 0, {"Low turnover rate - Consider promotional activities", "Low stock - Consider reordering",
                       "Out of stock - Immediate reorder required"}},
        {1, 5, 200, 3, {"Low profit margin - Review pricing strategy", "Overstocked - Reduce inventory levels"}},
        {1, 50, 30, 3, {"Performance is satisfactory"}},
        {kNaN, kNaN, kNaN, kNaN, {"Performance is satisfactory"}},
    };
    for (const Case& c : cases) EXPECT_EQ(EnhancedInventoryUtils::itemRecommendations(c.t, c.m, c.d, c.q), c.expected);
}

// The first three rows step down through the ratings one level at a time. The "Weak" and
// "Critical" rows with plain numbers differ in their first value alone, so that value decides
// between them.
TEST(InventoryData, CategoryRatingScales) {
    struct Case {
        double t, m, s;
        const char* rating;
    } cases[] = {
        {1.5, 30, 20, "Leading"}, {1.0, 20, 10, "Strong"}, {0.5, 10, 5, "Moderate"},
        {0.5, 0, 5, "Weak"},      {0, 0, 5, "Critical"},   {kNaN, kNaN, kNaN, "Critical"},
    };
    for (const Case& c : cases) EXPECT_EQ(EnhancedInventoryUtils::categoryRating(c.t, c.m, c.s), c.rating);
}

// A part score of 70 already counts as a strength, while 50 is neither a strength nor a weakness.
// One NaN makes the overall rating "Critical" even with the other three at 100, yet it adds no
// strength or weakness of its own.
TEST(InventoryData, HealthThresholds) {
    struct Case {
        double t, m, s, d;
        const char* rating;
        QStringList strengths, weaknesses;
    } cases[] = {
        {70, 70, 70, 70, "Good", {"High inventory turnover", "Strong profit margins", "Well-balanced stock levels",
                                  "Good product diversification"}, {}},
        {50, 50, 50, 50, "Poor", {}, {}},
        {100, -20, 100, 30, "Poor", {"High inventory turnover", "Well-balanced stock levels"},
         {"Poor profit margins", "Limited product range"}},
        {kNaN, 100, 100, 100, "Critical", {"Strong profit margins", "Well-balanced stock levels",
                                           "Good product diversification"}, {}},
    };
    for (const Case& c : cases) {
        const InventoryHealthScore h = EnhancedInventoryUtils::rateHealth(c.t, c.m, c.s, c.d);
        EXPECT_EQ(h.healthRating, c.rating) << c.t << " " << c.m;
        EXPECT_EQ(h.strengths, c.strengths);
        EXPECT_EQ(h.weaknesses, c.weaknesses);
        // With no weakness to answer, the list holds a single general recommendation and is not
        // left empty.
        if (c.weaknesses.isEmpty()) {
            EXPECT_EQ(h.recommendations, QStringList{"Maintain current inventory management practices"});
        }
    }
}

TEST(InventoryData, HealthScoresAreCappedAboveOnly) {
    InventoryTotals totals;
    totals.overallTurnoverRate = 2.5;
    totals.totalGrossMargin = -10;
    std::vector<ItemReportRef> items;
    for (int i = 0; i < 15; ++i) {
        auto r = std::make_shared<InventoryItemReport>();
        r->categoryId = QString::number(i % 3);
        r->currentQty = 1;
        r->stockDays = 10;
        items.push_back(r);
    }
    // Fifteen items over three categories give a diversification score of 30. The turnover of 2.5
    // is cut to 100, but the margin of -10 becomes -20: no lower limit applies.
    InventoryHealthScore h = EnhancedInventoryUtils::healthScore(items, totals);
    EXPECT_EQ(h.turnoverScore, 100);
    EXPECT_EQ(h.marginScore, -20);
    EXPECT_EQ(h.diversificationScore, 30);
    EXPECT_EQ(h.stockLevelScore, 100);
    // The list holds pointers to const reports, so the cast is needed to change them in place. The
    // objects were created non-const, which makes this allowed. Fifteen categories would pass 100
    // and are cut to it.
    for (int i = 0; i < 15; ++i) std::const_pointer_cast<InventoryItemReport>(items[size_t(i)])->categoryId = QString::number(i);
    EXPECT_EQ(EnhancedInventoryUtils::healthScore(items, totals).diversificationScore, 100);
}

TEST(InventoryData, LowStockAlertsAreTheTenFewestDays) {
    std::vector<ItemReportRef> items;
    for (int i = 0; i < 12; ++i) {
        auto r = std::make_shared<InventoryItemReport>();
        r->itemId = QString::number(i);
        r->currentQty = 1;
        // Item 0 is the lowest with 2.46 days. The others fall from 6.4 for item 1 to 5.4 for item
        // 11, so a higher index means fewer days.
        r->stockDays = i == 0 ? 2.46 : 6.5 - i * 0.1;
        items.push_back(r);
    }
    const InventoryAnalytics a = EnhancedInventoryUtils::inventoryAnalytics(items, {}, {});
    ASSERT_EQ(a.lowStockItems.size(), 10u);
    EXPECT_EQ(a.lowStockItems.front()->itemId, "0");
    int lowStock = 0;
    for (const InventoryAlert& alert : a.alerts) lowStock += alert.type == "LOW_STOCK";
    // Alerts are raised for the ten listed items and not for all twelve that are low.
    EXPECT_EQ(lowStock, 10);
    // The message rounds 2.46 days to one decimal, 2.5.
    EXPECT_EQ(a.alerts.front().message, "Stock level is low (2.5 days remaining)");
    EXPECT_EQ(a.lowStockItems.back()->itemId, "3");  // 6.2 days; items 1 and 2 (6.4, 6.3) are left out
}

// The top ten keep the items' order among equal keys and put a NaN key last.
TEST(InventoryData, TopSellersTieInTheItemsOrder) {
    // Ten of the twelve values are numbers, so they fill the top ten and both NaN items drop out.
    // The two sevens and the three fives must keep the order of their positions.
    const double sales[] = {5, kNaN, 7, 5, 7, 1, 9, 5, kNaN, 2, 3, 4};
    std::vector<ItemReportRef> items;
    for (size_t i = 0; i < std::size(sales); ++i) {
        auto r = std::make_shared<InventoryItemReport>();
        r->itemId = QString::number(i);
        r->totalSalesPrice = sales[i];
        items.push_back(r);
    }
    QStringList top;
    // The loop reads a member of the returned value directly, which keeps that value alive until
    // the loop ends.
    for (const ItemReportRef& r : EnhancedInventoryUtils::inventoryAnalytics(items, {}, {}).topSellingItems) top << r->itemId;
    EXPECT_EQ(top, (QStringList{"6", "2", "4", "0", "3", "7", "11", "10", "9", "5"}));
    // With fewer than ten items nothing is cut, so the NaN item appears, in last place.
    items.resize(3);  // 5, NaN, 7
    top.clear();
    for (const ItemReportRef& r : EnhancedInventoryUtils::inventoryAnalytics(items, {}, {}).topSellingItems) top << r->itemId;
    EXPECT_EQ(top, (QStringList{"2", "0", "1"}));
}
