/*
 * Decides what a key press does on the sell screen and works out the cart's and summary's figures,
 * in free functions that keep no state of their own. hotkeyAction() filters the event first, then
 * sends the four tender keys through tender(), which asks canCheckout() or canDelayed() whether
 * the tab may be paid now. The result only names an action; carrying it out is left to the caller.
 * The figures are computed from the tab's lines, discount and fees.
 */
#include "korvi_pos/screens/sell/sell_view_rules.h"

#include "korvi_shared/sales/sale_cents.h"
#include "korvi_shared/sales/sell_item_list.h"
#include "korvi_shared/utils/money.h"

#include <cmath>

namespace korvi::SellViewRules {

namespace {
// Held-down keys and releases never fire: holding F7 starts one checkout.
bool isFreshPress(const KeyEvent& e) { return !e.release && !e.autoRepeat; }

// A refused tender becomes Swallow rather than PassOn, so the caller can still tell a tender key
// from a foreign one.
HotkeyAction tender(HotkeyAction wanted, const SellTab* tab, bool processing) {
    const bool allowed = wanted == HotkeyAction::Delayed ? canDelayed(tab, processing) : canCheckout(tab, processing);
    return allowed ? wanted : HotkeyAction::Swallow;
}
}  // namespace

bool canCheckout(const SellTab* tab, bool processing) { return tab && !processing && tab->isValidForCheckout(); }

// canCheckout() runs first and has already refused a null tab, which is what allows the
// dereference after it.
bool canDelayed(const SellTab* tab, bool processing) { return canCheckout(tab, processing) && tab->customer().has_value(); }

HotkeyAction hotkeyAction(const KeyEvent& e, const SellTab* tab, bool processing) {
    if (!isFreshPress(e)) return HotkeyAction::PassOn;
    // Function keys are matched before the Control combinations and without looking at modifiers,
    // so Control+F7 acts as F7.
    switch (e.key) {
    case Qt::Key_F1: return HotkeyAction::Legend;
    case Qt::Key_F6: return HotkeyAction::PricePreview;
    case Qt::Key_F7: return tender(HotkeyAction::Cash, tab, processing);
    case Qt::Key_F8: return tender(HotkeyAction::EPayment, tab, processing);
    case Qt::Key_F9: return tender(HotkeyAction::Dual, tab, processing);
    case Qt::Key_F10: return tender(HotkeyAction::Delayed, tab, processing);
    default: break;
    }
    if (e.control && e.key == Qt::Key_S) return HotkeyAction::Services;
    if (e.control && e.key == Qt::Key_R) return HotkeyAction::Reset;
    // Escape empties a basket with lines only after a question: one key should not lose a sale.
    if (e.key == Qt::Key_Escape && tab && tab->hasChanges())
        return tab->sellItems().empty() ? HotkeyAction::Reset : HotkeyAction::AskReset;
    // An Escape without a tab, or on one without changes, also ends here.
    return HotkeyAction::PassOn;
}

// Fixed values handed to the checkout, not translated labels: rewording one changes what the
// checkout receives.
QString tenderName(HotkeyAction action) {
    switch (action) {
    case HotkeyAction::Cash: return QStringLiteral("Cash");
    case HotkeyAction::EPayment: return QStringLiteral("E-Payment");
    case HotkeyAction::Dual: return QStringLiteral("Dual");
    case HotkeyAction::Delayed: return QStringLiteral("Delayed");
    default: return {};
    }
}

// Widths are tested from wide to narrow with inclusive limits: 540 shows both columns, 500 gives
// padding 10 with the discount but no tax.
CartCols cartColumns(double width) {
    if (width >= 540) return {12, true, true};
    if (width >= 420) return {10, false, true};
    return {8, false, false};
}

QString money(double amount) {
    // The one rounding of money (halves away from zero), and no "-0.00".
    if (money::toCents(amount) == 0) return QStringLiteral("0.00");
    // The namespace money is found despite this function's name, because a name before "::" is
    // looked up among namespaces and types only.
    return money::toFixed(amount, 2);
}

QString fmtQty(double qty) {
    if (qty == std::trunc(qty)) return QString::number(qint64(qty));
    return money(qty);
}

// Zero and negative discounts both show the dash.
QString discountCell(double discount) { return discount > 0 ? money(discount) : QStringLiteral("—"); }

// Three lines of one piece each give nothing, since the total equals the line count; three lines
// holding 5 pieces give 5.
std::optional<qint64> quantityPart(const SellTab& tab) {
    const qint64 whole = tab.totalQuantity();
    if (whole == qint64(tab.sellItems().size())) return std::nullopt;
    return whole;
}

double allowedDiscount(const SellTab& tab) { return SellItemList::totalAllowedDisc(tab.sellItems()); }

// Half a cent of tolerance absorbs floating-point noise: with 10.00 allowed, 10.004 passes and
// 10.01 is over.
bool overAllowedDiscount(const SellTab& tab) { return tab.discountAmount() > allowedDiscount(tab) + 0.005; }

// Any mode other than the two percentages falls back to the fixed amount. At 2.5 percent of a net
// base of 200 the fee is 5, or -5 for a discount.
double feeAmount(const FeeDefinition& fee, double netBase, double grossBase) {
    double amount = fee.fixedAmount;
    if (fee.calcMode == QLatin1String("percentOfNet")) amount = fee.percent / 100 * netBase;
    else if (fee.calcMode == QLatin1String("percentOfGross")) amount = fee.percent / 100 * grossBase;
    return fee.isDiscount ? -amount : amount;
}

double feeNetBase(const SellTab& tab) { return SellItemList::totalNet(tab.sellItems()) - tab.discountAmount(); }

// Built on the net base, so the tab's discount is already out of it.
double feeGrossBase(const SellTab& tab) { return feeNetBase(tab) + SellItemList::totalTax(tab.sellItems()); }

// Summed in whole cents and converted back once at the end.
double taxFigure(const SellTab& tab, double displayRate) {
    return money::fromCents(saleCents(tab.sellItems(), tab.computedFees(displayRate)).tax);
}

}  // namespace korvi::SellViewRules
