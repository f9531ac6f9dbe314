#pragma once
// The inventory report's figures: per item (with a breakdown per sale unit), per category and in
// total, plus the analytics and health score. Pure computation over what the caller read: the
// lines come flat and are indexed once by item id and by name, so each item costs only its own
// lines.
#include "korvi_shared/catalog/category.h"
#include "korvi_shared/catalog/item.h"
#include "korvi_shared/utils/date_time.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace korvi {

struct Sell;
struct Buy;

namespace reports {

// How a document's lines move the figures.
enum class LineEffect {
    Counted,          // sales (returns stored negative) and purchases: quantity, value and count
    PriceRaise,       // debit note: raises the value only
    PriceCut,         // credit note: lowers the value only
    Reversal,         // purchase return (stored positive): subtracts quantity and value, not counted
};

struct MovementDocument {
    DateTime createdAt;
    LineEffect effect = LineEffect::Counted;
    double discount = 0;  // a purchase's invoice discount (a return's is stored negative)
};

// One stored line of a sale or a purchase, with the index of its document. Its texts are numbers
// of the set's texts: a million lines share a few hundred thousand distinct ids.
struct MovementLine {
    int document = 0;
    int item = 0, name = 0, nameEn = 0, unit = 0;  // 0: no text
    double qty = 0;
    double price = 0;
    double tax = 0;
};

struct MovementSet {
    std::vector<MovementDocument> documents;
    std::vector<MovementLine> lines;  // grouped by document (all lines of one document together)
    std::vector<QString> texts{QString()};  // each distinct text once; number 0 is the empty text

    const QString& text(int number) const { return texts[size_t(number)]; }
    // The number of a text, added when new.
    int textNumber(const QString& text);

    void add(const Sell& sale);
    void add(const Buy& purchase);
    // Spreads each document's discount over its lines by their totals, as the stock's cost and
    // the ledger take it: the prices of the lines from `firstLine` on become net of it. Once per
    // line, after all lines of their documents are read (add does it for its own).
    void spreadDiscounts(size_t firstLine = 0);
    static LineEffect saleEffect(const QString& type);
    static LineEffect purchaseEffect(const QString& type);

private:
    QHash<QString, int> _numbers;  // over `texts`, brought up to date when used
};

struct InventoryUnitBreakdown {
    QString unitId, unitName, unitNameEn, bilingualUnitName;
    double conversionFactor = 1, currentQty = 0;
    int salesCount = 0;
    double totalSalesQty = 0, totalSalesTax = 0, totalSalesPrice = 0, averageSalePrice = 0, maxSalePrice = 0,
           minSalePrice = 0;
    int purchasesCount = 0;
    double totalPurchaseQty = 0, totalPurchasePrice = 0, averagePurchasePrice = 0, maxPurchasePrice = 0,
           minPurchasePrice = 0;
};

struct InventoryItemReport {
    QString itemId, itemName, itemNameEn, bilingualItemName;
    QString categoryId, categoryName, categoryNameEn, bilingualCategoryName;
    QString primaryUnit, primaryUnitEn, bilingualPrimaryUnit;
    double currentQty = 0, currentValue = 0, unitCost = 0;
    int salesCount = 0;
    double totalSalesQty = 0, totalSalesPrice = 0, averageSalePrice = 0, maxSalePrice = 0, minSalePrice = 0;
    int purchasesCount = 0;
    double totalPurchaseQty = 0, totalPurchasePrice = 0, averagePurchasePrice = 0, maxPurchasePrice = 0,
           minPurchasePrice = 0;
    double turnoverRate = 0, grossMargin = 0, grossMarginAmount = 0, stockValue = 0, stockDays = 0;
    QString performanceRating;
    QStringList recommendations;
    std::vector<InventoryUnitBreakdown> unitBreakdowns;
};
using ItemReportRef = std::shared_ptr<const InventoryItemReport>;

// The name of the summary of items whose category has no name; the documents print it in their
// own language.
inline const QString kUnknownCategoryName = QStringLiteral("Unknown Category");

struct CategorySummary {
    QString categoryId, categoryName, categoryNameEn, bilingualCategoryName;
    int itemCount = 0;
    double totalCurrentQty = 0, totalCurrentValue = 0, totalSalesAmount = 0, totalPurchaseAmount = 0;
    double categoryTurnover = 0, categoryMargin = 0, marketShare = 0;
    QString performanceRating;
};

struct InventoryTotals {
    int totalItems = 0, totalCategories = 0;
    double totalCurrentValue = 0, totalSalesAmount = 0, totalPurchaseAmount = 0, totalGrossMargin = 0,
           totalGrossMarginAmount = 0, overallTurnoverRate = 0, averageStockDays = 0, inventoryToSalesRatio = 0;
};

struct CategoryPerformance {
    QString categoryId, categoryName;
    double growthRate = 0, profitability = 0, turnoverEfficiency = 0;
    int rank = 1;
    QString trend = QStringLiteral("Stable");
};

struct InventoryAlert {
    QString type, severity, itemId, itemName, message, recommendation;
    double value = 0;
    DateTime createdAt;
};

struct InventoryHealthScore {
    double overallScore = 0, turnoverScore = 0, marginScore = 0, stockLevelScore = 0, diversificationScore = 0;
    QString healthRating;
    QStringList strengths, weaknesses, recommendations;
};

struct InventoryAnalytics {
    std::vector<ItemReportRef> topSellingItems, slowMovingItems, highMarginItems, lowStockItems, overstockedItems;
    std::vector<CategoryPerformance> categoryPerformance;
    std::vector<InventoryAlert> alerts;
    InventoryHealthScore healthScore;
};

struct InventoryReportData {
    QDate firstDay, lastDay;  // the chosen days, in order
    DateTime startDate;       // 00:00 of the first day
    DateTime endDate;         // 00:00 of the day after the last (not included)
    std::optional<Category> selectedCategory;
    std::optional<Item> selectedItem;
    std::vector<ItemReportRef> itemReports;
    std::vector<CategorySummary> categorySummaries;
    InventoryTotals totals;
    DateTime generatedAt;
    InventoryAnalytics analytics;
};

struct InventoryReportRequest {
    QDate firstDay, lastDay;  // reordered when the last comes first
    std::vector<Item> items;  // each with its units
    MovementSet sales, purchases;
    std::optional<Category> selectedCategory;
    std::optional<Item> selectedItem;
};

class EnhancedInventoryUtils {
public:
    static constexpr double kNoSaleStockDays = 999999;

    InventoryReportData generateEnhancedReportData(const InventoryReportRequest& request) const;

    // The scales, exposed for the tables of cases.
    static QString itemPerformanceRating(double turnover, double margin, double stockDays);
    static QStringList itemRecommendations(double turnover, double margin, double stockDays, double qty);
    static QString categoryRating(double turnover, double margin, double marketShare);
    static InventoryAnalytics inventoryAnalytics(const std::vector<ItemReportRef>& items,
                                                 const std::vector<CategorySummary>& categories,
                                                 const InventoryTotals& totals);
    static InventoryHealthScore healthScore(const std::vector<ItemReportRef>& items, const InventoryTotals& totals);
    static InventoryHealthScore rateHealth(double turnoverScore, double marginScore, double stockLevelScore,
                                           double diversificationScore);
};

}  // namespace reports
}  // namespace korvi
