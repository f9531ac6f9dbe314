/*
 * Keeps the register's open carts as a list of tabs plus the index of the active one, -1 when
 * there is none. Most edits fetch the active tab, do nothing without one, change it and emit
 * changed(). The isActive flag in the tabs repeats the index, so both must move together. Sales
 * still pending are kept apart under the tab's id and are forgotten when that tab is closed,
 * cleared or restarted.
 */
#include "korvi_pos/providers/sell_tabs_provider.h"

#include "korvi_shared/models/record_forms.h"
#include "korvi_shared/sales/sale_cents.h"

#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/l10n/s_table.h"
#include "korvi_shared/utils/money.h"
#include "korvi_shared/utils/navigator_key.h"

#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>

#include <stdexcept>

namespace korvi {

SellTabsProvider::SellTabsProvider(std::function<double()> vatRate, QObject* parent)
    : QObject(parent), _vatRate(std::move(vatRate)) {}

// The rate is asked for at each call, so a changed device rate reaches new tabs at once; open ones
// need refreshVatRate().
double SellTabsProvider::currentVatRate() const { return _vatRate ? _vatRate() : SellTab::kDefaultVatRate; }

SellTab* SellTabsProvider::active() {
    if (_activeIndex < 0 || _activeIndex >= count()) return nullptr;
    // The pointer leads into the list itself: don't keep it across adding or closing a tab.
    return &_tabs[size_t(_activeIndex)];
}

const SellTab* SellTabsProvider::activeTab() const {
    return const_cast<SellTabsProvider*>(this)->active();
}

QString SellTabsProvider::activeOrderType() const {
    const SellTab* tab = activeTab();
    if (!tab || tab->orderType.isEmpty()) return QStringLiteral("dineIn");
    return tab->orderType;
}

QString SellTabsProvider::createTab() {
    // Both checks throw before anything changes, so a refused tab leaves the list and the active
    // tab as they were.
    if (count() >= kMaxTabs) throw std::runtime_error(kMaxTabsMessage);
    if (!navigatorKey().hasContext()) throw std::runtime_error("No view context to name the tab");
    const QString id = QString::number(QDateTime::currentMSecsSinceEpoch()) + QLatin1Char('_') + QString::number(count());
    SellTab tab(id, logicText("sell", QStringLiteral("Sell")), {}, currentVatRate());
    // The old tab is found through _activeIndex, so its flag is cleared before the index moves.
    if (SellTab* old = active()) old->isActive = false;
    tab.isActive = true;
    _tabs.push_back(std::move(tab));
    _activeIndex = count() - 1;
    Q_EMIT changed();
    return id;
}

void SellTabsProvider::retranslateDefaultNames() {
    const QString name = logicText("sell", QStringLiteral("Sell"));
    // Compared with the default in every supported language, because the language the tab was
    // named in is not recorded here.
    const auto isDefault = [](const QString& n) {
        for (SLanguage language : kSupportedLanguages)
            if (sTextByName(language, u"sell", {}) == n) return true;
        return false;
    };
    // A tab made while another held the name carries a number ("Sell (1)"): it keeps its number.
    static const QRegularExpression numbered(QStringLiteral("^(.*) (\\(\\d+\\))$"));
    bool renamed = false;
    for (SellTab& tab : _tabs) {
        // A tab bound to a table carries the table's name, which is left alone.
        if (tab.tableId) continue;
        QString base = tab.name(), suffix;
        // "Sell (2)" splits into "Sell" and " (2)"; a typed name such as "Anna (2)" is no default
        // and stays whole.
        if (const QRegularExpressionMatch m = numbered.match(base); m.hasMatch() && isDefault(m.captured(1))) {
            base = m.captured(1);
            suffix = QLatin1Char(' ') + m.captured(2);
        }
        if (base == name || !isDefault(base)) continue;
        tab.validateAndSetName(name + suffix);
        renamed = true;
    }
    if (renamed) Q_EMIT changed();
}

bool SellTabsProvider::switchToTab(int index) {
    if (index < 0 || index >= count()) return false;
    // Already active counts as success, but emits nothing.
    if (index == _activeIndex) return true;
    if (SellTab* old = active()) old->isActive = false;
    _activeIndex = index;
    _tabs[size_t(index)].isActive = true;
    Q_EMIT changed();
    return true;
}

bool SellTabsProvider::closeTab(int index) {
    if (index < 0 || index >= count()) return false;
    // Taken before the erase, which shifts the indexes. With four tabs, closing active tab 3
    // activates tab 2; closing tab 0 while tab 2 is active moves the index to 1, which is still
    // the same cart.
    const bool wasActive = index == _activeIndex;
    forgetPendingSale(_tabs[size_t(index)].id());
    _tabs.erase(_tabs.begin() + index);
    if (_tabs.empty()) _activeIndex = -1;
    else if (wasActive) _activeIndex = std::min(index, count() - 1);
    else if (index < _activeIndex) --_activeIndex;
    for (int i = 0; i < count(); ++i) _tabs[size_t(i)].isActive = i == _activeIndex;
    Q_EMIT changed();
    return true;
}

QString SellTabsProvider::uniqueName(int index, const QString& name) const {
    auto taken = [&](const QString& candidate) {
        // The tab being named is skipped, so it may keep its own name; case is ignored. With
        // "sell" and "Sell (1)" held by others, "Sell" becomes "Sell (2)".
        for (int i = 0; i < count(); ++i)
            if (i != index && _tabs[size_t(i)].name().compare(candidate, Qt::CaseInsensitive) == 0) return true;
        return false;
    };
    if (!taken(name)) return name;
    for (int n = 1;; ++n) {
        // The number is kept whole: the name gives way when both would pass the tab name's limit.
        const QString suffix = QStringLiteral(" (") + QString::number(n) + QLatin1Char(')');
        const QString candidate = name.left(SellTab::kMaxNameLength - suffix.size()).trimmed() + suffix;
        if (!taken(candidate)) return candidate;
    }
}

bool SellTabsProvider::renameTab(int index, const QString& name) {
    const QString trimmed = name.trimmed();
    if (index < 0 || index >= count() || trimmed.isEmpty()) return false;
    SellTab& tab = _tabs[size_t(index)];
    // The stored name may differ from the one asked for, as a taken name gets a number.
    tab.validateAndSetName(uniqueName(index, trimmed));
    tab.updateLastModified();
    Q_EMIT changed();
    return true;
}

void SellTabsProvider::setActiveOrderType(const QString& orderType) {
    SellTab* tab = active();
    if (!tab || tab->orderType == orderType) return;
    tab->orderType = orderType;
    Q_EMIT changed();
}

void SellTabsProvider::bindActiveTabToTable(const RestaurantTable& table, const std::optional<Sell>& openSale) {
    SellTab* tab = active();
    if (!tab) return;
    // Worked on a copy so that a refused line leaves the tab as it was.
    SellTab bound = *tab;
    // The name the interface shows: the tab, the receipt and the kitchen ticket carry it.
    const QString shown = forms::localisedName(table.name, table.nameEn, forms::ArabicCodes::ArabicOnly, forms::EnglishName::NonEmpty);
    // A table name longer than a tab name may be gives its first 50 characters.
    const QString name = shown.trimmed().left(SellTab::kMaxNameLength).trimmed();
    // A blank table name keeps the tab's present name.
    if (!name.isEmpty()) bound.validateAndSetName(uniqueName(_activeIndex, name));
    bound.tableId = table.id;
    // The full name is kept here, while the tab's name may be shortened or numbered.
    bound.tableName = shown;
    bound.openSaleId = openSale ? openSale->id : std::optional<QString>();
    if (!openSale) {
        bound.orderType = QStringLiteral("dineIn");
    } else {
        // The parked order's lines replace the cart's. Without a parked order the lines already in
        // the cart stay and go to the table.
        bound.clearItems();
        for (const SellItem& line : openSale->items) bound.addItem(line);
        bound.orderType = openSale->orderType;
    }
    *tab = std::move(bound);
    Q_EMIT changed();
}

void SellTabsProvider::unbindActiveTable() {
    SellTab* tab = active();
    if (!tab) return;
    // Only the link to the table goes; name, lines and order type stay.
    tab->tableId.reset();
    tab->tableName.reset();
    tab->openSaleId.reset();
    Q_EMIT changed();
}

void SellTabsProvider::updateActiveTabItems(const std::vector<SellItem>& lines) {
    SellTab* tab = active();
    if (!tab) return;
    tab->replaceAllItems(lines);
    tab->updateLastModified();
    // The invoice discount without VAT, as the discount dialog and the stored sale take it.
    double discount = 0;
    // A line's discount is per unit: 2 at 1.50 and 1 at 0.25 give "3.25". Summed after the lines
    // are replaced, so it matches the new cart.
    for (const SellItem& line : tab->sellItems()) discount += line.discount * line.qty;
    tab->setDiscountText(money::toFixed(discount, 2));
    Q_EMIT changed();
}

void SellTabsProvider::updateActiveTabCustomer(const std::optional<Account>& customer, bool clear) {
    SellTab* tab = active();
    if (!tab) return;
    // The clear flag wins over a given customer.
    tab->setCustomer(clear ? std::nullopt : customer);
    tab->updateLastModified();
    Q_EMIT changed();
}

void SellTabsProvider::updateActiveTabDiscount(const QString& discountText) {
    SellTab* tab = active();
    if (!tab) return;
    if (tab->discountText() != discountText) tab->setDiscountText(discountText);
    // Re-giving the amount the cart already holds keeps the figure it was typed as.
    const double amount = tab->discountAmount();
    const auto& held = tab->invoiceDiscount();
    // Compared in whole cents, so rounding noise does not count as a new amount. If the cart's
    // discount is 1000 cents and the text says 10.00, a discount entered with VAT keeps its kind
    // and amount instead of becoming one without VAT.
    if (!held || money::toCents(amount) != saleCents(tab->sellItems(), {}).discount)
        tab->setInvoiceDiscount(InvoiceDiscount{InvoiceDiscount::Kind::WithoutVat, amount});
    else
        tab->setInvoiceDiscount(held);
    tab->updateLastModified();
    Q_EMIT changed();
}

void SellTabsProvider::applyTaxIncludedDiscount(double amountWithTax) {
    SellTab* tab = active();
    if (!tab || tab->sellItems().empty()) return;
    tab->setInvoiceDiscount(InvoiceDiscount{InvoiceDiscount::Kind::WithVat, amountWithTax});
    // Read from the lines after the discount is set, so the text shows the amount the cart really
    // carries, not the typed one with VAT.
    tab->setDiscountText(money::toFixed(money::fromCents(saleCents(tab->sellItems(), {}).discount), 2));
    tab->updateLastModified();
    Q_EMIT changed();
}

void SellTabsProvider::keepLineDiscounts() {
    SellTab* tab = active();
    // Drops the invoice-wide figure and leaves the lines untouched; no signal is emitted.
    if (tab && tab->invoiceDiscount()) tab->setInvoiceDiscount(std::nullopt);
}

void SellTabsProvider::clearActiveTab() {
    SellTab* tab = active();
    if (!tab) return;
    // The tab's name, table, order type and fees survive a clear; restartActiveTab() resets those
    // too.
    forgetPendingSale(tab->id());
    tab->clearItems();
    tab->setCustomer(std::nullopt);
    tab->setDiscountText(QStringLiteral("0.00"));
    tab->updateLastModified();
    Q_EMIT changed();
}

void SellTabsProvider::restartActiveTab(const std::vector<FeeDefinition>& fees) {
    SellTab* tab = active();
    if (!tab) return;
    forgetPendingSale(tab->id());
    tab->clearItems();
    tab->setCustomer(std::nullopt);
    tab->setDiscountText(QStringLiteral("0.00"));
    // Must run before tableId is reset. Only a table's name is replaced; a tab without a table
    // keeps the name it has.
    if (tab->tableId) tab->validateAndSetName(uniqueName(_activeIndex, logicText("sell", QStringLiteral("Sell"))));
    tab->tableId.reset();
    tab->tableName.reset();
    tab->openSaleId.reset();
    tab->orderType = QStringLiteral("dineIn");
    tab->replaceFees(fees);
    tab->updateLastModified();
    Q_EMIT changed();
}

void SellTabsProvider::refreshVatRate() {
    const double rate = currentVatRate();
    bool moved = false;
    for (SellTab& tab : _tabs) {
        // Tabs already at the rate are skipped, and one signal covers all that moved.
        if (tab.vatRate() == rate) continue;
        tab.setVatRate(rate);
        moved = true;
    }
    if (moved) Q_EMIT changed();
}

SellTabsProvider::PendingSale* SellTabsProvider::pendingSale(const QString& tabId) {
    const auto found = _pendingSales.find(tabId);
    // Null when the tab has no pending sale; otherwise the pointer holds only until that entry is
    // dropped.
    return found == _pendingSales.end() ? nullptr : &found->second;
}

void SellTabsProvider::dispose() {
    _tabs.clear();
    _pendingSales.clear();
    // With no active tab, later edits of it return early, and the blocked signals keep listeners
    // from being called.
    _activeIndex = -1;
    _disposed = true;
    blockSignals(true);
}

}  // namespace korvi
