#pragma once
// The register screen's bridge to QML: it owns the register's state, turns the active tab into
// the rows and figures the views show, and routes every key, scan and tap back to the state.
// The views only lay out what this hands them.
#include "korvi_pos/screens/sell/sell_view_rules.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

namespace korvi {

class AppProvider;
class BarcodeWedgeListener;
class ItemGridState;
class QuickSearchState;
class SellPresenter;
class SellScreenState;
class SellTabsProvider;

class SellScreenController : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* appProvider READ appProviderObject WRITE setAppProvider NOTIFY changed)
    Q_PROPERTY(QObject* tabs READ tabsObject WRITE setTabs NOTIFY changed)
    Q_PROPERTY(bool ready READ ready NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool processing READ processing NOTIFY changed)
    Q_PROPERTY(bool hasActiveTab READ hasActiveTab NOTIFY changed)
    Q_PROPERTY(bool isCategorized READ isCategorized NOTIFY changed)
    Q_PROPERTY(bool canEdit READ canEdit NOTIFY changed)
    Q_PROPERTY(bool hasFees READ hasFees NOTIFY changed)
    Q_PROPERTY(QVariantList tabChips READ tabChips NOTIFY changed)
    Q_PROPERTY(bool canAddTab READ canAddTab NOTIFY changed)
    Q_PROPERTY(bool canCloseTabs READ canCloseTabs NOTIFY changed)
    Q_PROPERTY(QVariantList lines READ lines NOTIFY changed)
    Q_PROPERTY(bool canCheckout READ canCheckout NOTIFY changed)
    Q_PROPERTY(bool canDelayed READ canDelayed NOTIFY changed)
    Q_PROPERTY(bool canReset READ canReset NOTIFY changed)
    Q_PROPERTY(QString customerName READ customerName NOTIFY changed)
    Q_PROPERTY(QVariantMap figures READ figures NOTIFY changed)
    Q_PROPERTY(QVariantList fees READ fees NOTIFY changed)
    // The item picker and the quick search.
    Q_PROPERTY(QVariantList categories READ categories NOTIFY changed)
    Q_PROPERTY(QObject* itemGrid READ itemGridObject NOTIFY changed)
    Q_PROPERTY(QObject* quickSearch READ quickSearchObject NOTIFY changed)
    // The restaurant bar.
    Q_PROPERTY(bool orderNoEnabled READ orderNoEnabled NOTIFY changed)
    Q_PROPERTY(QString orderType READ orderType NOTIFY changed)
    Q_PROPERTY(bool tableBound READ tableBound NOTIFY changed)
    Q_PROPERTY(QString tableName READ tableName NOTIFY changed)
public:
    explicit SellScreenController(QObject* parent = nullptr);
    // Tests hand in their own presenter; the running program's opens the QML dialogs.
    SellScreenController(AppProvider& app, SellTabsProvider& tabs, std::shared_ptr<SellPresenter> presenter,
                         QObject* parent = nullptr);
    ~SellScreenController() override;

    QObject* appProviderObject() const;
    QObject* tabsObject() const;
    void setAppProvider(QObject* provider);
    void setTabs(QObject* tabs);

    // Loads categories and add-ons and opens a first tab; the view calls it once it is built.
    Q_INVOKABLE void start();
    // Scans reach the register through key releases on `target` (the key layer).
    Q_INVOKABLE void attachWedge(QObject* target);
    // The key layer: true when the key was the register's (the event stops there).
    Q_INVOKABLE bool handleKey(int key, int modifiers, bool autoRepeat);
    Q_INVOKABLE void tender(const QString& type);
    Q_INVOKABLE QVariantMap columns(double width) const;

    Q_INVOKABLE void addTab();
    Q_INVOKABLE void switchTab(int index);
    Q_INVOKABLE void closeTab(int index);
    Q_INVOKABLE void resetTab();
    Q_INVOKABLE void searchItem();
    Q_INVOKABLE void searchService();
    Q_INVOKABLE void pricePreview();
    Q_INVOKABLE void addProduct();
    Q_INVOKABLE void openFees();
    Q_INVOKABLE void removeFee(int index);
    Q_INVOKABLE void changeQuantity(int row);
    Q_INVOKABLE void changePrice(int row);
    Q_INVOKABLE void changeDiscount(int row);
    Q_INVOKABLE void manageAdds(int row);
    Q_INVOKABLE void removeLine(int row);
    // A swiped row: the line with this key, wherever it now stands; none when it is gone.
    Q_INVOKABLE void removeLineKey(const QString& key);
    Q_INVOKABLE void editInvoiceDiscount();
    Q_INVOKABLE void clearCustomer();
    // The customer the picker (a CustomerPickerState) holds at `index` becomes the tab's.
    Q_INVOKABLE void chooseCustomer(QObject* picker, int index);
    // The customer just added through the account form from the picker.
    Q_INVOKABLE void chooseAddedCustomer(QObject* picker, const QString& accountId);
    Q_INVOKABLE void scan(const QString& code);
    // A view's own dialog closed: the key layer takes the keys back.
    Q_INVOKABLE void returnKeys() { Q_EMIT keysReturned(); }

    Q_INVOKABLE void selectCategory(int index);
    // A bar entry dropped into the gap before `gap` (counted with the entry still in place).
    Q_INVOKABLE bool moveCategory(int from, int gap);
    Q_INVOKABLE void tapItem(int index);
    Q_INVOKABLE void setOrderType(const QString& orderType);
    Q_INVOKABLE void pickTable();
    Q_INVOKABLE void clearTable();

    bool ready() const { return bool(_state); }
    bool isLoading() const;
    bool processing() const;
    bool hasActiveTab() const;
    bool isCategorized() const;
    bool canEdit() const;
    bool hasFees() const;
    QVariantList tabChips() const;
    bool canAddTab() const;
    bool canCloseTabs() const;
    QVariantList lines() const;
    bool canCheckout() const;
    bool canDelayed() const;
    bool canReset() const;
    QString customerName() const;
    QVariantMap figures() const;
    QVariantList fees() const;
    QVariantList categories() const;
    QObject* itemGridObject() const;
    QObject* quickSearchObject() const;
    bool orderNoEnabled() const;
    QString orderType() const;
    bool tableBound() const;
    QString tableName() const;

    SellScreenState* state() const { return _state.get(); }
    BarcodeWedgeListener* wedge() const { return _wedge; }
    ItemGridState* itemGrid() const { return _grid; }
    QuickSearchState* quickSearch() const { return _search; }

Q_SIGNALS:
    void changed();
    void legendRequested();
    void keysReturned();

private:
    void build(std::shared_ptr<SellPresenter> presenter);
    void buildPicker();
    const SellTab* activeTab() const;
    quint64 lineKey(int row) const;
    void run(QCoro::Task<void> task);
    double displayRate() const;

    QPointer<AppProvider> _app;
    QPointer<SellTabsProvider> _tabs;
    std::shared_ptr<SellPresenter> _presenter;
    std::unique_ptr<SellScreenState> _state;
    BarcodeWedgeListener* _wedge = nullptr;
    ItemGridState* _grid = nullptr;
    QuickSearchState* _search = nullptr;
};

}  // namespace korvi
