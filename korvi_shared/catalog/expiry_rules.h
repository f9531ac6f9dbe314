#pragma once
// The expiry warning of a purchase line: goods that would expire before the shop can plausibly
// sell them, measured against the stock already on hand.
#include "korvi_shared/utils/date_time.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <functional>

namespace korvi {

struct BuyItem;

// What the rule needs of the catalog item and of the unit the line is bought in.
struct ExpiryStockFacts {
    bool expiryReminderEnabled = false;
    double stockQty = 0;    // the item's stock on hand, in primary units, before this purchase
    double unitFactor = 1;  // primary units in one of the unit bought
    // Names the stock, incoming and new-total quantities, which are in primary units.
    QString primaryUnitDisplayName;
};

// The warning as the dialog shows it, texts in the language in force.
struct ExpiryAlertContent {
    qint64 days = 0;
    bool urgent = false;  // seven days or fewer: expiry and days lines in red, else orange
    QString title;
    QString itemLine;
    QString unitLine;
    QString purchaseQuantityLine;
    QString inventoryImpactLine;
    QString currentStockLine;
    QString newTotalLine;
    QString expiryLine;
    QString daysLine;
    QString note;
    QString cancelLabel;
    QString continueLabel;
};

class ExpiryAlertUtils {
public:
    // Shows the warning and answers true on "continue", false on cancel or dismissal.
    using Presenter = std::function<QCoro::Task<bool>(ExpiryAlertContent)>;

    // Whole days from `now` to `expiry`, cut toward zero (a past date gives a negative count).
    static qint64 wholeDaysUntil(const DateTime& expiry, const DateTime& now);

    // The rule, `quantity` being the line's quantity in the unit bought.
    static bool shouldShowExpiryInventoryAlert(const ExpiryStockFacts& facts, const DateTime& expiry,
                                               double quantity, const DateTime& now = DateTime::now());

    // The same for catalog records that carry `expiryReminderEnabled` and `qty` (the item) and
    // `qty` (the unit's conversion factor).
    template <class ItemT, class UnitT>
    static bool shouldShowExpiryInventoryAlert(const ItemT& item, const UnitT& unit, const DateTime& expiry,
                                               double quantity) {
        return shouldShowExpiryInventoryAlert(
            ExpiryStockFacts{bool(item.expiryReminderEnabled), double(item.qty), double(unit.qty), {}}, expiry,
            quantity);
    }

    static ExpiryAlertContent buildExpiryInventoryAlert(const DateTime& expiry, const QString& primaryUnitDisplayName,
                                                        const QString& itemName, const QString& unitName,
                                                        double currentStock, double incoming, double quantity,
                                                        const DateTime& now = DateTime::now());

    static QCoro::Task<bool> showExpiryInventoryAlert(Presenter present, DateTime expiry,
                                                      QString primaryUnitDisplayName, QString itemName,
                                                      QString unitName, double currentStock, double incoming,
                                                      double quantity);

    // True to keep the chosen expiry date on the line: at once when the rule does not apply,
    // otherwise the user's answer to the warning.
    static QCoro::Task<bool> validateBuyItemExpiry(Presenter present, BuyItem line, DateTime expiry,
                                                   ExpiryStockFacts facts);
};

}  // namespace korvi
