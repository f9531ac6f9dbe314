/*
 * Turns tiles, scans, searches and dialog answers into lines on the active tab, and looks after
 * the categories, add-ons and automatic fees around it. New lines go into a copy from activeCopy,
 * through addOrMerge or straight into the tab, and commitLines gives them keys and hands the list
 * to the tabs provider. A dialog suspends its coroutine, so code that edits lines afterwards takes
 * a new copy instead of using an earlier one. The changed signal reports categories and add-ons,
 * while line and fee changes reach the views through the tabs provider.
 */
#include "korvi_pos/screens/sell/sell_screen_state.h"

#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/providers/sell_tabs_provider.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/sales/sell_item_list.h"
#include "korvi_shared/alerts/alert_center.h"
#include "korvi_shared/alerts/alert_stack.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/ledger/account_helper.h"
#include "korvi_shared/catalog/category_helper.h"
#include "korvi_shared/sales/fee_helper.h"
#include "korvi_shared/catalog/item_helper.h"
#include "korvi_shared/utils/address.h"
#include "korvi_shared/utils/app_log.h"
#include "korvi_shared/utils/bson_id.h"

#include <QDateTime>
#include <QDebug>

#include <algorithm>
#include <exception>

namespace korvi {

namespace {

const QString kTag = QStringLiteral("sellScreen");

}  // namespace

// An exception_ptr cannot be looked into directly, so it is thrown again and caught by type. The
// pointer must not be null, which holds for callers that pass std::current_exception() from inside
// a catch block.
QString SellScreenState::errorText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

namespace {

// VAT-inclusive amount → the part without VAT at `rate` percent.
double netOf(double gross, double rate) { return rate > 0 ? gross * 100 / (rate + 100) : gross; }
// The partner of netOf; the two parts add up to the gross amount. At 15 percent, 115 splits into
// 115 * 100 / 115 = 100 net and 115 - 115 / 1.15 = 15 VAT. A rate of zero or less makes the whole
// amount net.
double vatOf(double gross, double rate) { return rate > 0 ? gross - gross / (rate / 100 + 1) : 0; }

}  // namespace

// The app and the tabs provider are held by reference, so both must outlive this object.
SellScreenState::SellScreenState(AppProvider& app, SellTabsProvider& tabs, std::shared_ptr<SellPresenter> presenter,
                                 QObject* parent)
    : QObject(parent), _app(app), _tabs(tabs), _presenter(std::move(presenter)),
      _clock([] { return QDateTime::currentMSecsSinceEpoch(); }) {}

// ---- messages

void SellScreenState::showErrorSnackBar(const QString& message) const {
    // The last argument is the one showStockAlert sets for critical entries, so errors are shown
    // in that same form.
    AlertStack::instance().showAlert({logicText("sales", QStringLiteral("Sales")), message}, true);
}

void SellScreenState::handleError(const QString& message, const QString& error) const {
    // The detail goes to the log alone; the cashier sees the short message.
    appLogError(kTag, message + QStringLiteral(": ") + error);
    showErrorSnackBar(message);
}

// ---- start-up

QCoro::Task<void> SellScreenState::initializeScreen() {
    try {
        // Both loaders catch their own failures, so a register whose categories or add-ons cannot
        // be read still gets its tab.
        co_await loadCategories();
        co_await loadAdditiveItems();
        ensureActiveTab();
    } catch (...) {
        handleError(QStringLiteral("Failed to initialize screen"), errorText(std::current_exception()));
    }
}

QCoro::Task<void> SellScreenState::loadCategories() {
    // A second call during a running load returns at once. The flag is cleared below the catch, so
    // a failed load does not block the next one.
    if (_isLoadingCategories) co_return;
    _isLoadingCategories = true;
    try {
        Json filter = Json::object();
        // Keeps the service and add-on categories off the bar; they have their own ways onto a
        // tab.
        filter["type != ? AND type != ?"] = Json::array({"services", "adds"});
        _categories = _app.databaseService().categoryHelper->findCategories(filter, {.orderBy = QStringLiteral("reorderIndex ASC, name ASC")});
        // Each successful load selects the first category again, whatever was selected before.
        // When the query throws, the old list and selection both stay.
        _selectedCategory = _categories.empty() ? std::nullopt : std::optional<Category>(_categories.front());
    } catch (...) {
        handleError(QStringLiteral("Failed to load categories"), errorText(std::current_exception()));
    }
    _isLoadingCategories = false;
    // Sent after the flag is cleared, so a view that reads isLoading in response gets the new
    // value.
    Q_EMIT changed();
    co_return;
}

QCoro::Task<void> SellScreenState::loadAdditiveItems() {
    if (_isLoadingAdditives) co_return;
    _isLoadingAdditives = true;
    try {
        Json filter = Json::object();
        // Items are marked "add", while the category type filtered out above is "adds"; the two
        // are not interchangeable.
        filter["type = ?"] = Json::array({"add"});
        _additiveItems = _app.databaseService().itemHelper->findItems(filter);
    } catch (...) {
        handleError(QStringLiteral("Failed to load additive items"), errorText(std::current_exception()));
    }
    _isLoadingAdditives = false;
    Q_EMIT changed();
    co_return;
}

void SellScreenState::ensureActiveTab() {
    if (!_tabs.hasActiveTabs()) _tabs.createTab();
    try {
        const SellTab* tab = _tabs.activeTab();
        // Fees already on the tab are kept, so calling this again does not overwrite what the
        // cashier chose.
        if (!tab || !tab->appliedFees().empty()) return;
        const auto fees = _app.databaseService().feeHelper->findAutoApplyFees();
        if (fees.empty()) return;
        replaceActiveFees(fees);
    } catch (...) {
        // The register works without automatic fees.
    }
}

void SellScreenState::replaceActiveFees(const std::vector<FeeDefinition>& fees) {
    // Fees are no line edit: the tab takes them in place and the views are told.
    if (const SellTab* tab = _tabs.activeTab()) {
        // The provider gives out a const tab, and this write goes past its update methods. That is
        // why the signal has to be sent by hand on the next line.
        const_cast<SellTab*>(tab)->replaceFees(fees);
        Q_EMIT _tabs.changed();
    }
}

void SellScreenState::onCategorySelected(const Category& category) {
    _selectedCategory = category;
    Q_EMIT changed();
}

bool SellScreenState::moveCategory(int from, int gap) {
    const int n = int(_categories.size());
    if (from < 0 || from >= n || gap < 0 || gap > n) return false;
    // The gap is counted with the category still in place, but the insert happens after it was
    // taken out. Moving A in A B C D from 0 to gap 3 gives target 2 and so B C A D. The gaps on
    // either side of a category give its own position, and nothing is stored.
    const int target = categoryDropTarget(from, gap);
    if (target == from) return false;
    std::vector<Category> order = _categories;
    Category moved = order[size_t(from)];
    order.erase(order.begin() + from);
    order.insert(order.begin() + target, std::move(moved));
    try {
        // The store comes first and works on the local order, so a failure leaves _categories
        // untouched. The signal is still sent then, to let the views return from the dragged order
        // to the stored one.
        _app.databaseService().categoryHelper->updateCategoryOrder(order);
    } catch (...) {
        appLogError(kTag, QStringLiteral("Failed to store the category order: ") + errorText(std::current_exception()));
        Q_EMIT changed();
        return false;
    }
    // Brings the indexes in memory in line with the new positions.
    for (size_t i = 0; i < order.size(); ++i) order[i].reorderIndex = qint64(i);
    _categories = std::move(order);
    Q_EMIT changed();
    return true;
}

void SellScreenState::setOrderType(const QString& orderType) {
    _tabs.setActiveOrderType(orderType);
    const SellTab* tab = _tabs.activeTab();
    // A parcel or delivery order never stays bound to a table.
    if (tab && orderType != QLatin1String("dineIn") && tab->tableId) _tabs.unbindActiveTable();
}

QCoro::Task<void> SellScreenState::pickTable() {
    // Makes sure there is a tab for the chosen table to be bound to.
    if (!_tabs.hasActiveTabs()) _tabs.createTab();
    try {
        const auto pick = co_await _presenter->pickTable();
        if (pick) _tabs.bindActiveTabToTable(pick->table, pick->openSale);
    } catch (...) {
        handleError(QStringLiteral("Failed to pick a table"), errorText(std::current_exception()));
    }
}

// ---- tab plumbing

std::optional<SellTab> SellScreenState::activeCopy() const {
    const SellTab* tab = _tabs.activeTab();
    if (!tab) return std::nullopt;
    // Returned by value, so it stays valid across a co_await even if the tab is closed. Line
    // changes made to it reach the register through commitLines.
    return *tab;
}

void SellScreenState::keyLines(SellTab& tab) {
    std::vector<SellItem> lines = tab.sellItems();
    bool fresh = false;
    for (SellItem& line : lines)
        if (line.key == 0) line.key = _nextKey++, fresh = true;
    if (fresh) tab.replaceAllItems(lines);
}

void SellScreenState::commitLines(SellTab& tab) {
    // Keys are given before the lines are handed over, so a line the views show can be named in a
    // later edit. The caller's copy receives them too.
    keyLines(tab);
    _tabs.updateActiveTabItems(tab.sellItems());
}

int SellScreenState::indexOfKey(const SellTab& tab, quint64 key) {
    const auto& lines = tab.sellItems();
    // Positions shift when lines are added or moved to the front, so a line is looked up by key.
    // Key 0 finds nothing, although unnumbered lines hold that value.
    for (size_t i = 0; i < lines.size(); ++i)
        if (key != 0 && lines[i].key == key) return int(i);
    return -1;
}

bool SellScreenState::userMay(const char* role) const {
    const auto& user = _app.user();
    // With nobody signed in the answer is no.
    return user && user->roles.contains(QString::fromLatin1(role));
}

// ---- item entry

SellItem SellScreenState::buildLine(const Item& item, const ItemUnit& unit, double qty) const {
    const double t = item.taxPerc;
    SellItem line;
    line.item = item.id.value_or(QString());
    line.category = item.category.value_or(QString());
    line.name = item.name;
    line.nameEn = item.nameEn;
    line.unit = unit.id.value_or(QString());
    line.unitName = unit.name;
    line.unitNameEn = unit.nameEn;
    line.qty = qty;
    // The unit's price includes VAT, and the line stores it in two parts: 23 at 15 percent becomes
    // price 20 and tax 3.
    line.price = netOf(unit.price, t);
    line.tax = vatOf(unit.price, t);
    line.itemUnit = unit;
    const auto& device = _app.device();
    const double g = device ? device->globalDiscountPerc : 0;
    if (g > 0 && item.category) {
        const auto found = std::find_if(_categories.begin(), _categories.end(),
                                        [&](const Category& c) { return c.id == item.category; });
        if (found != _categories.end() && found->globalDiscountEnabled) {
            // The percentage is taken from the price without VAT, as the line's discount is a net
            // amount per unit.
            line.discount = g / 100 * line.price;
            if (unit.minSellPrice > 0) {
                // The discount may not push the price below the unit's minimum. At 115 with 15
                // percent VAT the net price is 100, and 20 percent would take off 20; a minimum of
                // 97.75 is 85 net, leaves room for 15, and so the discount becomes 15. A minimum
                // above the price gives room 0, and the max keeps the clamp's upper bound from
                // falling below its lower one.
                const double room = std::max(0.0, line.price - netOf(unit.minSellPrice, t));
                line.discount = std::clamp(line.discount, 0.0, room);
            }
        }
    }
    return line;
}

// Adds to the first plain line with the same item and unit, or puts in a new one. Missing ids are
// compared as empty text, the form in which buildLine stores them.
void SellScreenState::addOrMerge(SellTab& tab, const Item& item, const ItemUnit& unit, double qty) {
    const auto& lines = tab.sellItems();
    for (size_t i = 0; i < lines.size(); ++i) {
        // A line with add-ons is a dish of its own: the plain dish only joins a plain line.
        if (lines[i].item == item.id.value_or(QString()) && lines[i].unit == unit.id.value_or(QString()) &&
            lines[i].extras.isEmpty()) {
            // Just the quantity grows, say from 2 to 3; a price or discount edited on that line is
            // not worked out again.
            tab.updateQuantity(int(i), lines[i].qty + qty);
            tab.bumpToFront(int(i));
            return;
        }
    }
    tab.addItem(buildLine(item, unit, qty));
}

QCoro::Task<void> SellScreenState::addItemToActiveTab(Item item) {
    if (!_tabs.activeTab()) {
        showErrorSnackBar(QStringLiteral("No active tab or tab is locked"));
        co_return;
    }
    const qint64 now = _clock();
    // Drops a repeat of the same item within the guard time: after one at 1000 ms, another at 1399
    // is ignored and one at 1400 counts. An ignored repeat does not extend the time, since the
    // stamp is set below this line. Items without an id are not held back.
    if (item.id && item.id == _lastAddedItemId && _lastAddedAtMs && now - *_lastAddedAtMs < kSameItemGuardMs) co_return;
    _lastAddedItemId = item.id;
    _lastAddedAtMs = now;
    try {
        std::optional<ItemUnit> unit;
        if (item.units.empty()) {
            showErrorSnackBar(logicText("itemHasNoUnitsConfigured", QStringLiteral("This item has no units configured")));
            co_return;
        }
        // A single unit leaves nothing to choose, so the dialog is skipped.
        if (item.units.size() == 1) unit = item.units.front();
        else unit = co_await _presenter->chooseUnit(item);
        if (!unit) co_return;
        // Copied after the unit dialog, so lines that arrived while it was open are not lost on
        // commit.
        auto tab = activeCopy();
        if (!tab) co_return;
        addOrMerge(*tab, item, *unit, 1);
        commitLines(*tab);
        if (item.id) showStockAlert(*item.id);
    } catch (...) {
        handleError(QStringLiteral("Failed to add item"), errorText(std::current_exception()));
    }
}

void SellScreenState::showStockAlert(const QString& itemId) const {
    const auto& center = _app.databaseService().alertCenter;
    if (!center) return;
    const auto entry = center->lookupForItem(itemId);
    if (!entry) return;
    // The low-stock title is the default; the two expiry types replace it.
    QString title = QStringLiteral("مخزون منخفض");
    if (entry->type == AlertType::expired) title = QStringLiteral("صلاحية منتهية");
    else if (entry->type == AlertType::expiring) title = QStringLiteral("تنبيه صلاحية");
    AlertStack::instance().showAlert({title, entry->message}, entry->severity == AlertSeverity::critical);
}

// The lambda captures nothing and takes its values as parameters, because parameters are kept in
// the coroutine's frame while captures would be gone with the temporary lambda. The item is copied
// for the same reason: the caller's reference may not last until the coroutine resumes.
void SellScreenState::onQuickSearchItemFound(const Item& item) {
    // Not awaited: the quick search goes on while the item is added.
    [](SellScreenState* self, Item it) -> QCoro::Task<void> { co_await self->addItemToActiveTab(std::move(it)); }(this, item);
}

// Characters 3 to 7 are the PLU, 8 to 12 the grams, and the last one is not read: 2012345015007
// gives PLU 12345 and 01500 grams, or 1.5 kg. Length and prefix alone decide whether a code is
// taken as one from the scale.
std::optional<SellScreenState::ScaleCode> SellScreenState::parseScaleCode(const QString& code) {
    if (code.size() != 13 || !code.startsWith(QStringLiteral("20"))) return std::nullopt;
    bool ok = false;
    const int grams = code.mid(7, 5).toInt(&ok);
    return ScaleCode{code.mid(2, 5), ok ? grams / 1000.0 : 0};
}

QCoro::Task<void> SellScreenState::handleBarcodeScanned(QString code) {
    if (code.isEmpty()) co_return;
    try {
        ItemHelper& items = *_app.databaseService().itemHelper;
        // An ordinary product code can have the same shape. With no usable weight or an unknown
        // PLU, the code therefore goes on to the serial lookup below.
        if (const auto scale = parseScaleCode(code); scale && scale->qty > 0) {
            if (auto found = items.findItemByPluCode(scale->plu)) {
                co_await addScaleItemToActiveTab(std::move(found->first), std::move(found->second), scale->qty);
                co_return;
            }
        }
        if (auto item = items.findItemBySerial(code)) {
            co_await addItemToActiveTab(std::move(*item));
            co_return;
        }
        showErrorSnackBar(logicText("itemBarcodeError", QStringLiteral("Item not found for barcode: ") + code, {code}));
    } catch (...) {
        handleError(QStringLiteral("Failed to process barcode"), errorText(std::current_exception()));
    }
}

// The unit and weight are already known, so there is no dialog, and the same-item guard does not
// apply: two weighings in quick succession both count and add up on one line. Failures pass to
// whoever awaits this.
QCoro::Task<void> SellScreenState::addScaleItemToActiveTab(Item item, ItemUnit unit, double qty) {
    auto tab = activeCopy();
    if (!tab) co_return;
    addOrMerge(*tab, item, unit, qty);
    commitLines(*tab);
}

QCoro::Task<void> SellScreenState::searchAndAddItem() {
    try {
        if (auto item = co_await _presenter->searchItem()) co_await addItemToActiveTab(std::move(*item));
    } catch (...) {
        handleError(QStringLiteral("Failed to search item"), errorText(std::current_exception()));
    }
}

QCoro::Task<void> SellScreenState::searchAndAddService() {
    try {
        if (auto service = co_await _presenter->searchService()) co_await addService(std::move(*service));
    } catch (...) {
        handleError(QStringLiteral("Failed to search service"), errorText(std::current_exception()));
    }
}

QCoro::Task<void> SellScreenState::addService(Item service) {
    const SellTab* opened = _tabs.activeTab();
    if (!opened) {
        showErrorSnackBar(QStringLiteral("No active tab or tab is locked"));
        co_return;
    }
    // Kept by value for the comparison after the dialog, when the pointer may no longer be valid.
    const QString tabId = opened->id();
    try {
        auto line = co_await _presenter->addService(std::move(service));
        auto tab = activeCopy();
        // The line belongs to the tab the dialog was opened on.
        if (!line || !tab || tab->id() != tabId) co_return;
        // Clears any key the dialog's line brought along, so that commitLines numbers it anew and
        // it cannot share a key with another line.
        line->key = 0;
        tab->addItem(*line);
        commitLines(*tab);
    } catch (...) {
        handleError(QStringLiteral("Failed to add service"), errorText(std::current_exception()));
    }
}

QCoro::Task<void> SellScreenState::addNewProduct() {
    try {
        // A new product takes the same way as a tapped one, with the unit choice and the stock
        // alert; a cancelled dialog adds nothing.
        if (auto item = co_await _presenter->newProduct()) co_await addItemToActiveTab(std::move(*item));
    } catch (...) {
        handleError(QStringLiteral("Failed to add new product"), errorText(std::current_exception()));
    }
}

}  // namespace korvi
