// The register's line and tab edits.
#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/providers/sell_tabs_provider.h"
#include "korvi_pos/screens/sell/sell_screen_state.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/sales/sale_cents.h"
#include "korvi_shared/utils/money.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/ledger/account_cache.h"
#include "korvi_shared/catalog/item_helper.h"

#include <algorithm>
#include <functional>

namespace korvi {

// The copy taken here gives the dialog its starting quantity and remembers which tab it was opened
// on. The answer is not written into that copy: while the dialog waits, the tab can gain or lose
// lines, so editLineAgain looks the line up afresh.
QCoro::Task<void> SellScreenState::changeItemQuantity(quint64 lineKey) {
    try {
        auto opened = activeCopy();
        if (!opened) co_return;
        const int at = indexOfKey(*opened, lineKey);
        if (at < 0) co_return;
        const auto qty = co_await _presenter->changeQuantity(opened->sellItems()[at].qty);
        // A cancelled dialog and a quantity of zero or less both leave the line as it was; taking
        // a line off the tab is the work of removeItem.
        if (!qty || *qty <= 0) co_return;
        const double wanted = *qty;
        editLineAgain(opened->id(), lineKey, [wanted](SellTab& tab, int now) { tab.updateQuantity(now, wanted); });
    } catch (...) {
        handleError(QStringLiteral("Failed to change quantity"), errorText(std::current_exception()));
    }
}

// The permission is tested before the dialog opens, so a user without the role is told at once and
// has nothing to type in vain.
QCoro::Task<void> SellScreenState::changeItemPrice(quint64 lineKey) {
    if (!userMay("sellEdit")) {
        showErrorSnackBar(logicText("insufficientPermissionsToEditPrices", QStringLiteral("Insufficient permissions to edit prices")));
        co_return;
    }
    try {
        auto opened = activeCopy();
        if (!opened) co_return;
        const int at = indexOfKey(*opened, lineKey);
        if (at < 0) co_return;
        const SellItem& line = opened->sellItems()[at];
        // The dialog works with the price including VAT: a line with price 100 and tax 15 opens at
        // 115. The answer comes back already split into the two amounts the line stores.
        const auto split = co_await _presenter->changePrice(line.price + line.tax, line.taxPerc());
        // A price of zero is accepted; a cancel or a negative price leaves the line alone.
        if (!split || split->first < 0) co_return;
        const std::pair<double, double> prices{split->first, split->second};
        editLineAgain(opened->id(), lineKey, [prices](SellTab& tab, int now) {
            // Starts from the line as it stands now, so a quantity, discount or add-on changed
            // while the dialog was open is kept and just the two price fields are replaced.
            SellItem changed = tab.sellItems()[now];
            changed.price = prices.first;
            changed.tax = prices.second;
            tab.updateItem(now, changed);
        });
    } catch (...) {
        handleError(QStringLiteral("Failed to change price"), errorText(std::current_exception()));
    }
}

// Takes a discount per unit including VAT and stores it as the line's own unit discount. The
// dialog is handed the unit as well as the line, and for that a missing unit record is looked up
// first.
QCoro::Task<void> SellScreenState::changeItemDiscount(quint64 lineKey) {
    if (!userMay("sellEdit")) {
        showErrorSnackBar(logicText("insufficientPermissionsToApplyDiscounts", QStringLiteral("Insufficient permissions to apply discounts")));
        co_return;
    }
    try {
        auto opened = activeCopy();
        if (!opened) co_return;
        const int at = indexOfKey(*opened, lineKey);
        if (at < 0) co_return;
        const SellItem line = opened->sellItems()[at];
        std::optional<ItemUnit> unit = line.itemUnit;
        if (!unit) {
            // Service, preview and parked-order lines carry no unit record: read the item.
            Json filter = Json::object();
            filter["id = ?"] = Json::array({line.item.toStdString()});
            const auto items = _app.databaseService().itemHelper->findItems(filter, {.limit = 1});
            if (!items.empty() && !items.front().units.empty()) {
                const auto& units = items.front().units;
                // The unit the line was sold in is preferred. When no unit carries that id, the
                // item's first unit stands in; when the item is not found or has no units, the
                // dialog opens without one.
                const auto same = std::find_if(units.begin(), units.end(), [&](const ItemUnit& u) { return u.id == line.unit; });
                unit = same != units.end() ? *same : units.front();
            }
        }
        const auto gross = co_await _presenter->itemDiscount(line, unit);
        if (!gross) co_return;
        const double grossDiscount = *gross;
        // Comes after the cancel test, so closing the dialog without an answer leaves the tabs
        // provider untouched.
        _tabs.keepLineDiscounts();
        editLineAgain(opened->id(), lineKey, [grossDiscount](SellTab& tab, int now) {
            // Exactly the discount typed (with VAT, per unit) comes off the line's total.
            SellItem changed = tab.sellItems()[now];
            // The typed amount is multiplied by the quantity the line has now, not the one it had
            // when the dialog opened: 2.50 on 3 pieces makes 7.50, or 750 cents, for the whole
            // line. Working from the line total keeps the rounding to cents in one place, and the
            // helper turns it back into a unit discount.
            changed.discount = unitDiscountForGross(changed, money::toCents(grossDiscount * changed.qty));
            tab.updateItem(now, changed);
        });
    } catch (...) {
        handleError(QStringLiteral("Failed to apply discount"), errorText(std::current_exception()));
    }
}

// Unlike the other line dialogs, this one has no answer to apply at the end: each switch changes
// and commits the line at once while the dialog stays open.
QCoro::Task<void> SellScreenState::manageItemAdditives(quint64 lineKey) {
    if (_additiveItems.empty()) {
        showErrorSnackBar(QStringLiteral("No additive items available"));
        co_return;
    }
    try {
        auto opened = activeCopy();
        if (!opened) co_return;
        const int at = indexOfKey(*opened, lineKey);
        if (at < 0) co_return;
        const QString tabId = opened->id();
        // Each switch reads the line as it is now; the add-on takes the line's VAT rate.
        auto toggle = [this, tabId, lineKey](const QString& addId, bool on) {
            const auto add = std::find_if(_additiveItems.begin(), _additiveItems.end(),
                                          [&](const Item& i) { return i.id == addId; });
            // An add-on without a price cannot be charged: it is not offered a change.
            if (add == _additiveItems.end() || !add->price) return;
            auto tab = activeCopy();
            // With another tab active or the line removed, the index is -1 and the switch does
            // nothing.
            const int now = tab && tab->id() == tabId ? indexOfKey(*tab, lineKey) : -1;
            if (now < 0) return;
            SellItem line = tab->sellItems()[now];
            // Switching off an add-on the line does not hold would take off a price that had not
            // been added.
            if (!on && !line.extras.contains(addId)) return;
            const double a = *add->price;
            // The rate is worked out from the line's own amounts: price 100 and tax 15 give 15
            // percent. A line with price zero would divide by zero, so it counts as rate 0 and the
            // add-on is then charged without VAT.
            const double t = line.price > 0 ? line.tax / line.price * 100 : 0;
            // The add-on's price includes VAT and is split at the line's rate. At 15 percent an
            // add-on of 11.50 gives 10 net and 1.50 VAT, so a line of 100 + 15 becomes 110 +
            // 16.50. That is still 15 percent, which is why switching it off later takes away the
            // same two amounts.
            const double net = t > 0 ? a * 100 / (t + 100) : a;
            const double vat = t > 0 ? a - a / (t / 100 + 1) : 0;
            const double sign = on ? 1 : -1;
            if (on) line.extras.prepend(addId);
            else line.extras.removeOne(addId);
            line.price += sign * net;
            line.tax += sign * vat;
            std::vector<SellItem> lines = tab->sellItems();
            // The line goes back to its own place; there is no move to the front as in
            // editLineAgain, so the list does not jump with each switch.
            lines[now] = line;
            tab->replaceAllItems(lines);
            commitLines(*tab);
        };
        // Named first: temporaries inside a co_await expression are not safe with this compiler.
        std::function<void(QString)> switchOn = [toggle](QString id) { toggle(id, true); };
        std::function<void(QString)> switchOff = [toggle](QString id) { toggle(id, false); };
        SellItem line = opened->sellItems()[at];
        // The dialog gets its own copy of the add-ons, so a reload of _additiveItems while it is
        // open does not change the list under it.
        std::vector<Item> adds = _additiveItems;
        co_await _presenter->additives(std::move(line), std::move(adds), std::move(switchOn), std::move(switchOff));
    } catch (...) {
        handleError(QStringLiteral("Failed to manage additives"), errorText(std::current_exception()));
    }
}

// A dialog's answer finds its line again on the tab it was opened from, by its key; when that tab
// is no longer the active one or the line has gone, the answer is dropped.
bool SellScreenState::editLineAgain(const QString& tabId, quint64 lineKey,
                                    const std::function<void(SellTab&, int)>& edit) {
    // A fresh copy carries whatever was added or changed during the dialog; committing the copy
    // from before it would undo those edits.
    auto tab = activeCopy();
    const int now = tab && tab->id() == tabId ? indexOfKey(*tab, lineKey) : -1;
    if (now < 0) return false;
    // The edit runs before the move to the front and must leave the line at this index, since
    // bumpToFront is given the same one. Afterwards the line may sit elsewhere and the index no
    // longer names it.
    edit(*tab, now);
    tab->bumpToFront(now);
    commitLines(*tab);
    return true;
}

void SellScreenState::removeItem(int index) {
    try {
        auto tab = activeCopy();
        // The line is taken out of a working copy, and that copy is committed just when the tab
        // reports a removal; an index it refuses changes nothing.
        if (tab && tab->removeItem(index)) commitLines(*tab);
    } catch (...) {
        handleError(QStringLiteral("Failed to remove item"), errorText(std::current_exception()));
    }
}

void SellScreenState::updateCustomer(const std::optional<Account>& customer) {
    // The flag is the reverse of the customer: false with an account, true without one.
    _tabs.updateActiveTabCustomer(customer, !customer.has_value());
}

void SellScreenState::updateDiscount() {
    if (const SellTab* tab = _tabs.activeTab()) _tabs.updateActiveTabDiscount(tab->discountText());
}

QCoro::Task<void> SellScreenState::openFeesSheet() {
    const SellTab* opened = _tabs.activeTab();
    if (!opened) co_return;
    // The id is copied before the dialog opens, because the tab behind the pointer may be closed
    // while it waits. After the co_await the active tab is fetched again and compared by this id.
    const QString tabId = opened->id();
    const auto chosen = co_await _presenter->fees(opened->appliedFees());
    const SellTab* tab = _tabs.activeTab();
    if (!chosen || !tab || tab->id() != tabId) co_return;
    // An empty selection is still an answer: it replaces the fees with none, whereas a cancel
    // keeps them.
    replaceActiveFees(*chosen);
}

void SellScreenState::removeAppliedFee(int index) {
    const SellTab* tab = _tabs.activeTab();
    if (!tab || index < 0 || size_t(index) >= tab->appliedFees().size()) return;
    // Works on a copy, as the tab is const here and replaceActiveFees takes the whole list.
    auto fees = tab->appliedFees();
    fees.erase(fees.begin() + index);
    replaceActiveFees(fees);
}

// The active tab decides the direction: with lines on it they are saved as a quotation, and with
// none a stored quotation is loaded.
QCoro::Task<void> SellScreenState::handlePricePreview() {
    auto tab = activeCopy();
    if (!tab) co_return;
    if (!tab->sellItems().empty()) {
        try {
            const bool saved = co_await _presenter->savePricePreview(tab->sellItems(), tab->taxAmount(), tab->discountAmount(),
                                                                     tab->totalPrice(), tab->customer());
            if (saved && co_await _presenter->askResetAfterPreview()) resetActiveTab();
        } catch (...) {
            handleError(QStringLiteral("Failed to save price preview"), errorText(std::current_exception()));
        }
        co_return;
    }
    try {
        const auto preview = co_await _presenter->loadPricePreview();
        // Loading goes into a fresh copy of the tab, and just when it is still the one the dialog
        // was opened on. Lines that reached it in the meantime stay.
        auto target = activeCopy();
        if (!preview || !target || target->id() != tab->id()) co_return;
        std::optional<QString> failure;
        for (const PricePreviewItem& p : preview->items) {
            // No unit record is set on a loaded line, just the unit's id and name;
            // changeItemDiscount makes up for that by reading the item.
            SellItem line;
            line.item = p.item;
            line.name = p.name;
            line.unit = p.unit;
            line.unitName = p.unitName;
            line.qty = p.qty;
            line.price = p.price;
            line.tax = p.tax;
            line.discount = p.discount;
            // Each line goes on top, so the quotation shows in reverse; a bad line stops the
            // loading and keeps the lines before it.
            try {
                target->addItem(line);
            } catch (const std::exception& e) {
                failure = QString::fromUtf8(e.what());
                break;
            }
        }
        if (preview->customer) {
            // An account that can no longer be found leaves the tab's customer as it is. The order
            // with commitLines does no harm, since that passes on the lines alone and not the
            // customer held in the copy.
            const Account* known = _app.databaseService().accounts.findById(*preview->customer);
            if (known) _tabs.updateActiveTabCustomer(*known);
        }
        // Committed before the failure is reported, so the lines read up to the bad one do reach
        // the tab.
        commitLines(*target);
        if (failure) {
            handleError(QStringLiteral("Failed to load price preview"), *failure);
            co_return;
        }
        _presenter->confirm(logicText("previewLoaded", QStringLiteral("Preview loaded successfully")));
    } catch (...) {
        handleError(QStringLiteral("Failed to load price preview"), errorText(std::current_exception()));
    }
}

QCoro::Task<void> SellScreenState::askAndResetActiveTab() {
    const auto asked = activeCopy();
    if (!asked) co_return;
    const QString tabId = asked->id();
    if (!co_await _presenter->askResetLines()) co_return;
    const auto now = activeCopy();
    // The cashier agreed to empty one particular tab, so the answer is dropped when another one is
    // active by now.
    if (now && now->id() == tabId) resetActiveTab();
}

void SellScreenState::resetActiveTab() {
    try {
        _tabs.clearActiveTab();
    } catch (...) {
        handleError(QStringLiteral("Failed to reset tab"), errorText(std::current_exception()));
    }
}

}  // namespace korvi
