/*
 * Decides whether buying a batch with a near expiry date deserves a warning, and words that
 * warning. validateBuyItemExpiry is the entry point for a purchase line: it applies the stock
 * rules and, if one matches, has the content built and waits for the presenter's answer. The rules
 * compare quantities in the item's primary unit, so the bought quantity is first multiplied by the
 * unit factor.
 */
#include "korvi_shared/catalog/expiry_rules.h"

#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/purchases/buy_item.h"

namespace korvi {
namespace {

constexpr qint64 kMicrosPerDay = 86400LL * 1000 * 1000;

QString oneDecimal(double v) { return QString::number(v, 'f', 1); }

QString labelled(const char* key, const QString& english, const QString& value) {
    return logicText(key, english) + QStringLiteral(": ") + value;
}

}  // namespace

// An expiry 36 hours ahead gives 1 and one 36 hours past gives -1. Anything less than a day away
// on either side gives 0, so 0 does not tell whether the batch has already expired.
qint64 ExpiryAlertUtils::wholeDaysUntil(const DateTime& expiry, const DateTime& now) {
    return (expiry.epochMicros() - now.epochMicros()) / kMicrosPerDay;  // truncates toward zero
}

bool ExpiryAlertUtils::shouldShowExpiryInventoryAlert(const ExpiryStockFacts& facts, const DateTime& expiry,
                                                      double quantity, const DateTime& now) {
    if (!facts.expiryReminderEnabled) return false;
    // Buying 1 box with a unit factor of 6 brings in 6 primary units.
    const double incoming = quantity * facts.unitFactor;
    const double stock = facts.stockQty;
    const qint64 days = wholeDaysUntil(expiry, now);
    // Any one rule is enough, and an expired batch, having zero or negative days, meets all three
    // day limits. With 10 in stock, an incoming 6 warns at 30 days because 6 > 5, but not at 31,
    // where it would have to exceed 10. With 100 in stock, an incoming 2 warns only from 7 days
    // down. With no stock, any positive amount warns within 60 days.
    if (days <= 30 && incoming > stock / 2) return true;
    if (days <= 7 && incoming > 1) return true;
    if (days <= 60 && incoming > stock) return true;
    return false;
}

ExpiryAlertContent ExpiryAlertUtils::buildExpiryInventoryAlert(const DateTime& expiry,
                                                               const QString& primaryUnitDisplayName,
                                                               const QString& itemName, const QString& unitName,
                                                               double currentStock, double incoming, double quantity,
                                                               const DateTime& now) {
    ExpiryAlertContent c;
    c.days = wholeDaysUntil(expiry, now);
    // The same limit picks the note below: 7 days is urgent and gets the "very soon" text, 8 days
    // gets the milder one. Change both together.
    c.urgent = c.days <= 7;
    const QString inPrimary = QStringLiteral(" ") + primaryUnitDisplayName;
    c.title = logicText("inventoryExpiryWarning", QStringLiteral("Inventory Expiry Warning"));
    c.itemLine = labelled("item", QStringLiteral("Item"), itemName);
    c.unitLine = labelled("unit", QStringLiteral("Unit"), unitName);
    c.purchaseQuantityLine = labelled("purchaseQuantity", QStringLiteral("Purchase quantity"),
                                      oneDecimal(quantity) + QStringLiteral(" ") + unitName);
    c.inventoryImpactLine = logicText("inventoryImpact", QStringLiteral("Inventory impact")) + QStringLiteral(": +") +
                            oneDecimal(incoming) + inPrimary;
    c.currentStockLine = labelled("currentStock", QStringLiteral("Current stock"), oneDecimal(currentStock) + inPrimary);
    // currentStock and incoming must both be in the primary unit to be added: 10 and 6 read
    // "16.0". Only quantity is in the purchase unit.
    c.newTotalLine = labelled("newTotal", QStringLiteral("New total"), oneDecimal(currentStock + incoming) + inPrimary);
    c.expiryLine = labelled("expires", QStringLiteral("Expires"),
                            QStringLiteral("%1/%2/%3").arg(expiry.day()).arg(expiry.month()).arg(expiry.year()));
    c.daysLine = QStringLiteral("(%1 %2)").arg(c.days).arg(logicText("daysRemaining", QStringLiteral("days remaining")));
    c.note = c.days > 7
                 ? logicText("expiryWarningLimited",
                             QStringLiteral("This purchase will significantly increase inventory for an item with "
                                            "limited shelf life."))
                 : logicText("expiryWarningSoon",
                             QStringLiteral("This purchase will add significant inventory to an item expiring very "
                                            "soon!"));
    c.cancelLabel = logicText("cancel", QStringLiteral("Cancel"));
    c.continueLabel = logicText("continueLabel", QStringLiteral("Continue"));
    return c;
}

// The arguments are taken by value because the coroutine may be suspended while the presenter
// waits, and references to the caller's objects could be gone by then.
QCoro::Task<bool> ExpiryAlertUtils::showExpiryInventoryAlert(Presenter present, DateTime expiry,
                                                             QString primaryUnitDisplayName, QString itemName,
                                                             QString unitName, double currentStock, double incoming,
                                                             double quantity) {
    // With no presenter nobody can confirm, so the answer is false.
    if (!present) co_return false;
    co_return co_await present(buildExpiryInventoryAlert(expiry, primaryUnitDisplayName, itemName, unitName,
                                                         currentStock, incoming, quantity));
}

QCoro::Task<bool> ExpiryAlertUtils::validateBuyItemExpiry(Presenter present, BuyItem line, DateTime expiry,
                                                          ExpiryStockFacts facts) {
    // A line that needs no warning passes at once, without touching the presenter; otherwise the
    // result is the presenter's answer.
    if (!shouldShowExpiryInventoryAlert(facts, expiry, line.qty)) co_return true;
    co_return co_await showExpiryInventoryAlert(std::move(present), expiry, facts.primaryUnitDisplayName, line.name,
                                                line.unitName, facts.stockQty, line.qty * facts.unitFactor, line.qty);
}

}  // namespace korvi
