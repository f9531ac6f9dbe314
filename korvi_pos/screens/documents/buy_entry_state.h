#pragma once
// The purchase entry screen's rules: the supplier, the purchase date and the supplier's own
// number, the lines (scanned, searched or new, newest on top) with their quantity, price, total
// and expiry date, the discount field, the figures, the keys and the save with its tender and
// printing. The dialogs it needs come through a presenter, so tests answer them with values.
#include "korvi_pos/screens/documents/buy_totals.h"
#include "korvi_shared/ledger/account.h"
#include "korvi_shared/purchases/buy.h"
#include "korvi_shared/catalog/item.h"
#include "korvi_shared/catalog/expiry_rules.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QVariantList>

#include <memory>
#include <optional>
#include <vector>

namespace korvi {

class AppProvider;
class BarcodeWedgeListener;
class DatabaseService;

// What the purchase entry opens; each call answers what the user chose (nothing when closed).
class BuyPresenter {
public:
    virtual ~BuyPresenter() = default;
    virtual QCoro::Task<std::optional<Item>> searchItem() = 0;
    virtual QCoro::Task<std::optional<ItemUnit>> chooseUnit(Item item) = 0;
    virtual QCoro::Task<std::optional<double>> askNumber(QString title, double initial, bool priceMode) = 0;
    virtual ExpiryAlertUtils::Presenter expiryWarning() = 0;
};

class BuyEntryState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QObject* provider READ providerObject WRITE setProviderObject NOTIFY changed)
    // Each line as {key, position, name, qtyText, priceText (one unit), taxText and totalText (the
    // whole line), hasReminder, expiryText}.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    // Lines plus the empty rows below them: max(4, lines + 1).
    Q_PROPERTY(int shownRows READ shownRows NOTIFY changed)
    // Each supplier as {id, accountNo, name, detail, balanceText}, newest first.
    Q_PROPERTY(QVariantList suppliers READ suppliers NOTIFY changed)
    Q_PROPERTY(QString supplierId READ supplierId NOTIFY changed)
    Q_PROPERTY(QString supplierName READ supplierName NOTIFY changed)
    // Why the deferred tender is shut: no supplier chosen yet; empty once one is.
    Q_PROPERTY(QString delayedHint READ delayedHint NOTIFY changed)
    Q_PROPERTY(QString dateText READ dateText NOTIFY changed)
    Q_PROPERTY(QString dateIso READ dateIso NOTIFY changed)
    Q_PROPERTY(QString supplierInvoiceNo READ supplierInvoiceNo WRITE setSupplierInvoiceNo NOTIFY changed)
    Q_PROPERTY(QString discountText READ discountText NOTIFY changed)
    Q_PROPERTY(bool discountError READ discountError NOTIFY changed)
    Q_PROPERTY(QString netText READ netText NOTIFY changed)
    Q_PROPERTY(QString taxText READ taxText NOTIFY changed)
    Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
    Q_PROPERTY(bool valid READ isValidForTransaction NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool canTender READ canTender NOTIFY changed)
    Q_PROPERTY(bool canDelayed READ canDelayed NOTIFY changed)
    Q_PROPERTY(bool canReset READ canReset NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY messageShown)
    Q_PROPERTY(bool messageIsError READ messageIsError NOTIFY messageShown)
public:
    explicit BuyEntryState(QObject* parent = nullptr);
    BuyEntryState(AppProvider* provider, std::shared_ptr<BuyPresenter> presenter, QObject* parent = nullptr);
    ~BuyEntryState() override;

    void classBegin() override {}
    void componentComplete() override;

    QObject* providerObject() const;
    void setProviderObject(QObject* provider);
    void setPresenter(std::shared_ptr<BuyPresenter> presenter) { _presenter = std::move(presenter); }

    static QString lineKey(const QString& itemId, const QString& unitId) { return itemId + QLatin1Char('_') + unitId; }
    static QString lineKey(const BuyItem& line) { return lineKey(line.item, line.unit); }
    // "2025-03-07  09:05".
    static QString formatPillDate(const DateTime& at);
    // "7/3/2025".
    static QString formatExpiry(const DateTime& at);

    const std::vector<BuyItem>& lines() const { return _lines; }
    QVariantList rows() const;
    int shownRows() const { return std::max(4, int(_lines.size()) + 1); }
    QVariantList suppliers() const;
    const std::vector<Account>& supplierList() const { return _suppliers; }
    const std::optional<Account>& supplier() const { return _supplier; }
    QString supplierId() const { return _supplier && _supplier->id ? *_supplier->id : QString(); }
    QString supplierName() const { return _supplier ? _supplier->name : QString(); }
    QString delayedHint() const;
    const DateTime& purchaseDate() const { return _date; }
    QString dateText() const { return formatPillDate(_date); }
    QString dateIso() const;
    QString supplierInvoiceNo() const { return _supplierInvoiceNo; }
    void setSupplierInvoiceNo(const QString& text);
    QString discountText() const { return _discountText; }
    bool discountError() const { return _discountTouched && !buy_totals::discountAccepted(_discountText); }
    buy_totals::Figures figures() const { return buy_totals::compute(_lines, _discountText); }
    QString netText() const;
    QString taxText() const;
    QString totalText() const;
    QStringList validationErrors() const { return buy_totals::problems(_lines, _supplier.has_value(), figures().total); }
    bool isValidForTransaction() const { return validationErrors().isEmpty(); }
    bool busy() const { return _busy; }
    bool canTender() const { return isValidForTransaction() && !_busy; }
    bool canDelayed() const { return canTender() && _supplier.has_value(); }
    bool canReset() const { return !_lines.empty() || _supplier.has_value(); }
    QString message() const { return _message; }
    bool messageIsError() const { return _messageIsError; }

    // Suppliers under the suppliers' control account, newest first.
    Q_INVOKABLE void loadSuppliers();
    Q_INVOKABLE void chooseSupplier(const QString& accountId);
    Q_INVOKABLE void clearSupplier();
    // The account form closed with a new supplier: it becomes the chosen one.
    Q_INVOKABLE void supplierAdded(const QString& accountId);
    // The suppliers' control account id, for the account form; empty without one.
    Q_INVOKABLE QString suppliersParentId() const;
    // Options matching `text` in name, number, phone or tax number (plain, case-sensitive), at most five.
    Q_INVOKABLE QVariantList matchSuppliers(const QString& text) const;

    // A picked day ("yyyy-MM-dd") keeps the purchase time's hour and minute.
    Q_INVOKABLE void setPurchaseDay(const QString& iso);
    // Then the time picker: the purchase date's hour and minute (seconds 0).
    Q_INVOKABLE void setPurchaseTime(int hour, int minute);
    Q_INVOKABLE int purchaseHour() const { return _date.toLocal().hour(); }
    Q_INVOKABLE int purchaseMinute() const { return _date.toLocal().minute(); }
    // The discount field's edit through the cash-register formatter; answers the new text.
    Q_INVOKABLE QString typeDiscount(const QString& edited);
    Q_INVOKABLE void discountFocusLost();

    // Listens for scans on `target`'s key releases.
    Q_INVOKABLE void attachWedge(QObject* target);
    void handleBarcodeScanned(const QString& code);
    Q_INVOKABLE void searchAndAddItem();
    // The item form stored a new product: it is added as a line.
    Q_INVOKABLE void addNewProduct(const QString& itemId);
    QCoro::Task<void> searchAndAdd();
    QCoro::Task<void> addItemToBuy(Item item);
    Q_INVOKABLE void changeQuantity(int position);
    Q_INVOKABLE void changePrice(int position);
    Q_INVOKABLE void changeTotal(int position);
    QCoro::Task<void> editLine(int position, QString field);
    // The expiry date picked for a line ("yyyy-MM-dd"), checked against its stock first.
    Q_INVOKABLE void changeExpiryDate(int position, const QString& iso);
    QCoro::Task<void> validateAndSetExpiryDate(QString key, DateTime date);
    Q_INVOKABLE QString expiryPickerStart(int position) const;
    Q_INVOKABLE void removeItem(int position);
    Q_INVOKABLE void resetScreen();
    // The line's VAT rate: its item's, else derived from its own price and tax.
    double truePerc(const BuyItem& line) const;

    // A key on the screen; true when it was taken. `textFieldFocused` lets R and Escape type.
    Q_INVOKABLE bool handleKey(int key, bool autoRepeat, bool textFieldFocused);
    Q_INVOKABLE void tender(const QString& saveType);
    QCoro::Task<void> processTransaction(QString saveType);

Q_SIGNALS:
    void changed();
    void messageShown();

private:
    DatabaseService* database() const;
    void refresh() { Q_EMIT changed(); }
    void showError(const QString& text);
    void showSuccess(const QString& text);
    void handleError(const QString& message, const QString& error);
    int positionOf(const QString& key) const;
    Buy buildPurchase(const QString& saveType) const;
    void run(QCoro::Task<void> task);

    QPointer<AppProvider> _provider;
    std::shared_ptr<BuyPresenter> _presenter;
    BarcodeWedgeListener* _wedge = nullptr;
    std::vector<BuyItem> _lines;
    QHash<QString, Item> _catalog;
    std::vector<Account> _suppliers;
    std::optional<Account> _supplier;
    DateTime _date = DateTime::now();
    QString _supplierInvoiceNo;
    QString _discountText = QStringLiteral("0.00");
    bool _discountTouched = false;
    bool _busy = false;
    bool _loadingSuppliers = false;
    QString _message;
    bool _messageIsError = false;
};

}  // namespace korvi
