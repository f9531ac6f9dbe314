#pragma once
// The register's open tabs: up to ten carts kept in memory, one of them active. Every edit the
// register makes to a cart goes through here and ends in `changed`.
#include "korvi_shared/sales/restaurant_table.h"
#include "korvi_shared/sales/sell.h"
#include "korvi_shared/sales/sell_tab.h"

#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace korvi {

class SellTabsProvider : public QObject {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(int activeTabIndex READ activeTabIndex NOTIFY changed)
    Q_PROPERTY(bool hasActiveTabs READ hasActiveTabs NOTIFY changed)
    Q_PROPERTY(QString activeOrderType READ activeOrderType NOTIFY changed)
public:
    static constexpr int kMaxTabs = 10;
    static constexpr const char* kMaxTabsMessage = "Maximum number of tabs (10) reached";

    // `vatRate` gives the device's VAT rate (15 without a device row); new tabs take it and
    // refreshVatRate() hands a changed rate to every open tab.
    explicit SellTabsProvider(std::function<double()> vatRate = {}, QObject* parent = nullptr);

    // The new tab's id. Throws std::runtime_error at ten tabs or before the root view exists.
    QString createTab();
    Q_INVOKABLE bool switchToTab(int index);
    Q_INVOKABLE bool closeTab(int index);
    Q_INVOKABLE bool renameTab(int index, const QString& name);
    // After a language change: a tab still under the register's own name (in any language) takes
    // it in the new one; tabs named by the cashier or after their table keep their names.
    void retranslateDefaultNames();

    const std::vector<SellTab>& tabs() const { return _tabs; }

    // A tab's sale from its first Save until it is stored or the tab is cleared or closed: the id
    // it is sent under, the cart as it was then, and whether a save ended without an answer (the
    // sale may then be stored, so the id stays even for an edited cart). Kept with the tabs, so
    // that leaving the register and coming back keeps it.
    struct PendingSale {
        QString saleId;
        std::string fingerprint;
        bool undecided = false;
    };
    PendingSale* pendingSale(const QString& tabId);
    void setPendingSale(const QString& tabId, PendingSale sale) { _pendingSales[tabId] = std::move(sale); }
    void forgetPendingSale(const QString& tabId) { _pendingSales.erase(tabId); }
    int count() const { return int(_tabs.size()); }
    int activeTabIndex() const { return _activeIndex; }
    const SellTab* activeTab() const;
    bool hasActiveTabs() const { return !_tabs.empty(); }
    QString activeOrderType() const;

    Q_INVOKABLE void setActiveOrderType(const QString& orderType);
    // Binds the active tab to `table`; with an open order its lines replace the tab's, newest on
    // top as the cart shows them.
    void bindActiveTabToTable(const RestaurantTable& table, const std::optional<Sell>& openSale);
    Q_INVOKABLE void unbindActiveTable();
    void updateActiveTabItems(const std::vector<SellItem>& lines);
    void updateActiveTabCustomer(const std::optional<Account>& customer, bool clear = false);
    Q_INVOKABLE void updateActiveTabDiscount(const QString& discountText);
    // An invoice discount typed with VAT: exactly that amount comes off the tab's total, spread
    // over the lines by their totals with VAT, each at its own rate.
    void applyTaxIncludedDiscount(double amountWithTax);
    // A line discount typed by hand: the tab stops holding its invoice discount, and the lines keep
    // the discounts they have.
    void keepLineDiscounts();
    Q_INVOKABLE void clearActiveTab();
    // After a stored sale the tab starts over: no lines, customer or discount, no table (and the
    // table's name gives way to the default one), dine-in, and `fees` as its fees.
    void restartActiveTab(const std::vector<FeeDefinition>& fees);
    void dispose();

public Q_SLOTS:
    // The device's VAT rate may have changed: every tab takes the current one.
    void refreshVatRate();

Q_SIGNALS:
    void changed();

private:
    SellTab* active();
    double currentVatRate() const;
    QString uniqueName(int index, const QString& name) const;

    std::vector<SellTab> _tabs;
    std::map<QString, PendingSale> _pendingSales;
    int _activeIndex = -1;
    std::function<double()> _vatRate;
    bool _disposed = false;
};

}  // namespace korvi
