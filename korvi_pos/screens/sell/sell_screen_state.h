#pragma once
// The register's behaviour without a window: items reach the active tab by tile, search, barcode
// and scale code; lines are edited; the tab becomes a stored, printed sale. The views show what
// this hands them and call back into it; every dialog goes through the presenter.
#include "korvi_pos/screens/sell/sell_presenter.h"
#include "korvi_shared/catalog/category.h"
#include "korvi_shared/catalog/item.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace korvi {

class AppProvider;
class SellTabsProvider;
class SellTab;

class SellScreenState : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isProcessing READ isProcessing NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
public:
    static constexpr qint64 kSameItemGuardMs = 400;

    SellScreenState(AppProvider& app, SellTabsProvider& tabs, std::shared_ptr<SellPresenter> presenter,
                    QObject* parent = nullptr);

    // Start-up: categories and add-ons, then a tab with the automatic fees.
    QCoro::Task<void> initializeScreen();
    QCoro::Task<void> loadCategories();
    QCoro::Task<void> loadAdditiveItems();
    void ensureActiveTab();
    void onCategorySelected(const Category& category);
    // The bar's drag: the category at `from` dropped into the gap before `gap` (counted before it
    // was taken out). The new order is stored; a failed store keeps the old one. False then.
    bool moveCategory(int from, int gap);
    static int categoryDropTarget(int from, int gap) { return from < gap ? gap - 1 : gap; }

    // The restaurant bar: the order type (any but dine-in unbinds the table) and the table picker.
    void setOrderType(const QString& orderType);
    QCoro::Task<void> pickTable();

    // Item entry.
    QCoro::Task<void> addItemToActiveTab(Item item);
    void onQuickSearchItemFound(const Item& item);
    QCoro::Task<void> handleBarcodeScanned(QString code);
    QCoro::Task<void> addScaleItemToActiveTab(Item item, ItemUnit unit, double qty);
    QCoro::Task<void> searchAndAddItem();
    QCoro::Task<void> searchAndAddService();
    QCoro::Task<void> addService(Item service);
    QCoro::Task<void> addNewProduct();

    // Line and tab edits; a line is named by its key.
    QCoro::Task<void> changeItemQuantity(quint64 lineKey);
    QCoro::Task<void> changeItemPrice(quint64 lineKey);
    QCoro::Task<void> changeItemDiscount(quint64 lineKey);
    QCoro::Task<void> manageItemAdditives(quint64 lineKey);
    void removeItem(int index);
    void updateCustomer(const std::optional<Account>& customer);
    void updateDiscount();
    QCoro::Task<void> openFeesSheet();
    void removeAppliedFee(int index);
    // A card payment needs the e-payment account: offered to be made when missing; false stops.
    QCoro::Task<bool> ensureEPaymentAccount(QString type);
    // After a stored sale: the whole tab starts over, with the automatic fees.
    void restartTabAfterSale();
    void resetActiveTab();
    // Empties the active tab once the cashier agreed; a tab changed meanwhile stays.
    QCoro::Task<void> askAndResetActiveTab();
    // F6: saves the tab as a quotation, or loads one into an empty tab.
    QCoro::Task<void> handlePricePreview();

    // Checkout with "Cash", "E-Payment", "Dual" or "Delayed".
    QCoro::Task<void> processTransaction(QString type);

    // A new line of `unit` priced from its VAT-inclusive price, with the device's global
    // discount when the item's category takes part.
    SellItem buildLine(const Item& item, const ItemUnit& unit, double qty) const;
    // A 13-character "20" code: the PLU and the weight in kilograms (0 when not a number).
    struct ScaleCode {
        QString plu;
        double qty = 0;
    };
    static std::optional<ScaleCode> parseScaleCode(const QString& code);

    bool isProcessing() const { return _isProcessing; }
    bool isLoading() const { return _isLoadingCategories && _isLoadingAdditives; }
    const std::vector<Category>& categories() const { return _categories; }
    const std::optional<Category>& selectedCategory() const { return _selectedCategory; }
    const std::vector<Item>& additiveItems() const { return _additiveItems; }

    // Milliseconds for the same-item guard; tests step it by hand.
    void setClock(std::function<qint64()> clock) { _clock = std::move(clock); }

    void showErrorSnackBar(const QString& message) const;
    void handleError(const QString& message, const QString& error) const;
    // The text of a caught failure.
    static QString errorText(const std::exception_ptr& error);

Q_SIGNALS:
    void changed();

private:
    // The active tab as a working copy; nothing when there is none.
    std::optional<SellTab> activeCopy() const;
    void commitLines(SellTab& tab);
    bool editLineAgain(const QString& tabId, quint64 lineKey, const std::function<void(SellTab&, int)>& edit);
    void replaceActiveFees(const std::vector<FeeDefinition>& fees);
    static int indexOfKey(const SellTab& tab, quint64 key);
    void keyLines(SellTab& tab);
    bool userMay(const char* role) const;
    void addOrMerge(SellTab& tab, const Item& item, const ItemUnit& unit, double qty);
    void showStockAlert(const QString& itemId) const;
    QCoro::Task<std::optional<Sell>> createInvoice(QString type, const SellTab& tab, TransactionResult result,
                                                   std::optional<QString> orderType);
    QCoro::Task<void> handleSuccessfulTransaction(Sell sale, TransactionResult result);
    QCoro::Task<bool> checkCustomerAddress(SellTab tab);
    QString pendingSaleId(const SellTab& tab);
    // After a save of this tab that got no answer: the sale the store already holds under the
    // tab's id, or nothing when none is (the sale is then sent again under that id).
    QCoro::Task<std::optional<Sell>> settleUnanswered(const SellTab& tab, const Sell& sale);

    AppProvider& _app;
    SellTabsProvider& _tabs;
    std::shared_ptr<SellPresenter> _presenter;
    std::optional<QString> _lastAddedItemId;
    std::optional<qint64> _lastAddedAtMs;
    std::vector<Item> _additiveItems;
    std::vector<Category> _categories;
    std::optional<Category> _selectedCategory;
    bool _isLoadingCategories = false;
    bool _isLoadingAdditives = false;
    bool _isProcessing = false;
    quint64 _nextKey = 1;
    std::function<qint64()> _clock;
};

}  // namespace korvi
