#pragma once
// What the register's views decide on their own, kept out of QML so that it can be tested:
// which key does what, when the tender buttons are offered, the cart's columns and figures.
#include "korvi_shared/sales/fee_definition.h"
#include "korvi_shared/sales/sell_tab.h"

#include <QString>

namespace korvi::SellViewRules {

// The key layer's verdict on one key event.
enum class HotkeyAction {
    PassOn,   // not the register's key: the event goes on
    Swallow,  // the register's key, but nothing to do now
    Legend,
    PricePreview,
    Cash,
    EPayment,
    Dual,
    Delayed,
    Services,
    Reset,
    AskReset,  // reset once the cashier said yes
};

struct KeyEvent {
    int key = 0;
    bool control = false;
    bool autoRepeat = false;
    bool release = false;
};

bool canCheckout(const SellTab* tab, bool processing);
bool canDelayed(const SellTab* tab, bool processing);
// The tender a key or button starts, or nothing when it is not allowed now.
HotkeyAction hotkeyAction(const KeyEvent& event, const SellTab* tab, bool processing);
// The tender name the checkout takes for a tender action; empty for the others.
QString tenderName(HotkeyAction action);

struct CartCols {
    double padding = 8;
    bool showTax = false;
    bool showDiscount = false;
};
CartCols cartColumns(double width);

QString money(double amount);
// A whole quantity without decimals, any other with two.
QString fmtQty(double qty);
// A line's discount (what it takes off the line's total with VAT), or a dash when there is none.
QString discountCell(double discount);

// The summary's quantity part: the whole-number quantity when it differs from the line count.
std::optional<qint64> quantityPart(const SellTab& tab);
double allowedDiscount(const SellTab& tab);
bool overAllowedDiscount(const SellTab& tab);
// A fee row's amount on the tab's bases; a discount fee shows negated.
double feeAmount(const FeeDefinition& fee, double netBase, double grossBase);
double feeNetBase(const SellTab& tab);
double feeGrossBase(const SellTab& tab);
// The lines' VAT after discount plus the fees' VAT at the display rate.
double taxFigure(const SellTab& tab, double displayRate);

}  // namespace korvi::SellViewRules
