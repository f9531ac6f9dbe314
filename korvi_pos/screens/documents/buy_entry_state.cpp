/*
 * Builds one purchase in memory and stores it through the purchase helper. Scans, searches and new
 * products meet in addItemToBuy, which fills _lines and keeps each line's full item in _catalog
 * under the same item-and-unit key. Edits end in refresh(), whose single changed signal makes QML
 * read the rows and totals again, computed afresh from _lines and _discountText. Dialogs are
 * awaited in coroutines, so the code after an await first checks that the screen still exists and
 * then finds its line again by key, not by position. A save runs from tender through
 * processTransaction to buildPurchase, with _busy holding off a second one, and a stored purchase
 * clears the screen.
 */
#include "korvi_pos/screens/documents/buy_entry_state.h"

#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/dialogs/document_dialog_base.h"
#include "korvi_pos/screens/sell/dialog_sell_presenter.h"
#include "korvi_pos/shell/dialog_service.h"
#include "korvi_pos/screens/sell/dialogs/amount_entry.h"
#include "korvi_pos/ui_kit/barcode_wedge_listener.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/ledger/account_helper.h"
#include "korvi_shared/catalog/item_helper.h"
#include "korvi_shared/purchases/purchase_helper.h"
#include "korvi_shared/utils/app_log.h"
#include "korvi_shared/utils/number_helpers.h"

#include <QDate>
#include <QDebug>

#include <algorithm>

namespace korvi {

namespace {

QString money(double amount) { return formatCurrency(amount); }

// Text that is no real ISO date, such as "2025-02-30" or an empty string, gives nullopt, so
// callers can drop a bad pick without touching their state.
std::optional<QDate> dayOf(const QString& iso) {
    const QDate day = QDate::fromString(iso, Qt::ISODate);
    if (!day.isValid()) return std::nullopt;
    return day;
}

// The day is taken after converting to local time, because an instant near midnight can belong to
// another day: 22:30 UTC is already the next day at UTC+3.
QDate calendarDay(const DateTime& at) {
    const DateTime local = at.toLocal();
    return QDate(local.year(), local.month(), local.day());
}

// The running program's dialogs: the register's search, unit and number dialogs (the search
// matching barcodes, the units at their purchase cost) and the root view's expiry warning.
class DialogBuyPresenter final : public BuyPresenter {
public:
    explicit DialogBuyPresenter(AppProvider& app) : _sell(app) {}
    QCoro::Task<std::optional<Item>> searchItem() override { return _sell.searchPurchaseItem(); }
    QCoro::Task<std::optional<ItemUnit>> chooseUnit(Item item) override { return _sell.chooseUnitAtCost(std::move(item)); }
    QCoro::Task<std::optional<double>> askNumber(QString title, double initial, bool priceMode) override {
        return DialogSellPresenter::askNumber(std::move(title), initial, priceMode);
    }
    ExpiryAlertUtils::Presenter expiryWarning() override { return DialogService::expiryPresenter(); }

private:
    DialogSellPresenter _sell;
};

}  // namespace

// Starts without provider or presenter, as QML creates it; setProviderObject and componentComplete
// supply them later.
BuyEntryState::BuyEntryState(QObject* parent) : BuyEntryState(nullptr, nullptr, parent) {}

// The wedge listener is a child of this object, so Qt deletes it with the screen. A provider
// passed here goes through the same setter that QML uses.
BuyEntryState::BuyEntryState(AppProvider* provider, std::shared_ptr<BuyPresenter> presenter, QObject* parent)
    : QObject(parent), _presenter(std::move(presenter)), _wedge(new BarcodeWedgeListener(this)) {
    connect(_wedge, &BarcodeWedgeListener::scanned, this, &BuyEntryState::handleBarcodeScanned);
    if (provider) setProviderObject(provider);
}

BuyEntryState::~BuyEntryState() = default;

void BuyEntryState::componentComplete() {
    // QML calls this once the initial properties are set, so the provider can be read here. A
    // presenter handed in earlier is kept, and with neither presenter nor provider the
    // dialog-based actions do nothing.
    if (!_presenter && _provider) _presenter = std::make_shared<DialogBuyPresenter>(*_provider);
    loadSuppliers();
}

QObject* BuyEntryState::providerObject() const { return _provider.data(); }

void BuyEntryState::setProviderObject(QObject* provider) {
    // An object of another type casts to null and so clears the provider, just as passing null
    // does. The presenter and the supplier list are not rebuilt on a change.
    auto* app = qobject_cast<AppProvider*>(provider);
    if (app == _provider) return;
    _provider = app;
    refresh();
}

DatabaseService* BuyEntryState::database() const {
    // Null until the provider exists and has finished initializing; callers return early on null.
    // A non-null answer therefore also proves that _provider is set.
    return _provider && _provider->isInitialized() ? &_provider->databaseService() : nullptr;
}

// Starts a task without waiting for it. Binding to this only guards the empty callback, not the
// coroutine body, which may resume after the screen is destroyed; that is why the coroutines that
// await a dialog or the printer hold a QPointer to it.
void BuyEntryState::run(QCoro::Task<void> task) { QCoro::connect(std::move(task), this, [] {}); }

QString BuyEntryState::formatPillDate(const DateTime& at) {
    const DateTime local = at.toLocal();
    return QString::asprintf("%04d-%02d-%02d  %02d:%02d", local.year(), local.month(), local.day(), local.hour(),
                             local.minute());
}

QString BuyEntryState::formatExpiry(const DateTime& at) {
    const DateTime local = at.toLocal();
    return QStringLiteral("%1/%2/%3").arg(local.day()).arg(local.month()).arg(local.year());
}

QString BuyEntryState::dateIso() const { return calendarDay(_date).toString(Qt::ISODate); }

QString BuyEntryState::netText() const { return money(figures().net); }
QString BuyEntryState::taxText() const { return money(figures().tax); }
QString BuyEntryState::totalText() const { return money(figures().total); }

// The position shown to the user counts from 1, while changeQuantity, removeItem and the other
// line methods take an index from 0. Price and tax are stored per unit and multiplied here: price
// 10, tax 1.5 and quantity 3 show a tax of 4.5 and a total of 34.5.
QVariantList BuyEntryState::rows() const {
    QVariantList out;
    for (size_t i = 0; i < _lines.size(); ++i) {
        const BuyItem& l = _lines[i];
        const QString unit = l.unitDisplayName();
        // A line whose item is not in the catalog simply shows no reminder.
        const auto it = _catalog.constFind(lineKey(l));
        const bool reminder = it != _catalog.constEnd() && it->expiryReminderEnabled;
        out << QVariantMap{{QStringLiteral("key"), lineKey(l)},
                           {QStringLiteral("position"), int(i) + 1},
                           {QStringLiteral("name"), unit.isEmpty() ? l.displayName() + QLatin1Char(' ')
                                                                   : l.displayName() + QStringLiteral(" (") + unit + QLatin1Char(')')},
                           {QStringLiteral("qtyText"), DocumentDialogBase::quantity(l.qty)},
                           {QStringLiteral("priceText"), money(l.price)},
                           // The line's VAT beside its total, as the totals panel adds them up.
                           {QStringLiteral("taxText"), money(l.tax * l.qty)},
                           {QStringLiteral("totalText"), money((l.price + l.tax) * l.qty)},
                           {QStringLiteral("hasReminder"), reminder},
                           {QStringLiteral("expiryText"), l.expiryDate ? formatExpiry(*l.expiryDate) : QString()}};
    }
    return out;
}

// Suppliers ----------------------------------------------------------------------------------

QVariantList BuyEntryState::suppliers() const { return matchSuppliers(QString()); }

QVariantList BuyEntryState::matchSuppliers(const QString& text) const {
    QVariantList out;
    for (const Account& a : _suppliers) {
        const bool match = text.isEmpty() || a.name.contains(text) || a.accountNo.contains(text) ||
                           a.phone.value_or(QString()).contains(text) || a.taxNo.value_or(QString()).contains(text);
        if (!match) continue;
        // The phone is preferred as the second line of an option; a missing or empty phone falls
        // back to the tax number, and without either the detail is empty.
        const QString detail = a.phone && !a.phone->isEmpty() ? *a.phone : a.taxNo.value_or(QString());
        out << QVariantMap{{QStringLiteral("id"), a.id.value_or(QString())},
                           {QStringLiteral("accountNo"), a.accountNo},
                           {QStringLiteral("name"), a.name},
                           {QStringLiteral("detail"), detail},
                           {QStringLiteral("balanceText"), money(a.balance)}};
        // The limit applies to typed searches only; empty text matches every supplier and must
        // list them all, because suppliers() relies on it.
        if (!text.isEmpty() && out.size() == 5) break;
    }
    return out;
}

QString BuyEntryState::suppliersParentId() const {
    const std::optional<Account> parent = _provider ? _provider->suppliers() : std::nullopt;
    return parent && parent->id ? *parent->id : QString();
}

void BuyEntryState::loadSuppliers() {
    DatabaseService* db = database();
    // The flag stops re-entry: refresh() below emits changed synchronously, and a handler could
    // call this method again before the query has run.
    if (_loadingSuppliers || !db) return;
    _loadingSuppliers = true;
    refresh();
    try {
        const std::optional<Account> parent = _provider->suppliers();
        const Json filter = {{"parentNo = ?", Json::array({parent ? Json(parent->accountNo.toStdString()) : Json(nullptr)})}};
        // The list is replaced only when the query succeeds, so after an exception the suppliers
        // loaded earlier stay available.
        _suppliers = db->accountHelper->findAccounts(filter, helpers::Paging{std::nullopt, std::nullopt, QStringLiteral("id DESC")});
    } catch (const std::exception& e) {
        handleError(QStringLiteral("Failed to load suppliers"), QString::fromUtf8(e.what()));
    }
    _loadingSuppliers = false;
    refresh();
}

QString BuyEntryState::delayedHint() const {
    return _supplier ? QString() : logicText("delayedRequiresSupplier", QStringLiteral("Deferred payment requires a supplier"));
}

void BuyEntryState::chooseSupplier(const QString& accountId) {
    // The account is copied, so the choice survives a later reload of _suppliers. An id that is
    // not in the loaded list leaves the current choice as it was.
    for (const Account& a : _suppliers) {
        if (a.id != accountId) continue;
        _supplier = a;
        refresh();
        return;
    }
}

void BuyEntryState::clearSupplier() {
    if (!_supplier) return;
    _supplier.reset();
    refresh();
}

void BuyEntryState::supplierAdded(const QString& accountId) {
    if (accountId.isEmpty()) return;
    // The list must be reloaded first, since chooseSupplier looks only in _suppliers and would not
    // find the new account.
    loadSuppliers();
    chooseSupplier(accountId);
}

// Header fields ------------------------------------------------------------------------------

void BuyEntryState::setPurchaseDay(const QString& iso) {
    const std::optional<QDate> day = dayOf(iso);
    // Accepts days from 1 January 2020 to 365 days from today, both ends included; anything else
    // is ignored and the old date stays.
    if (!day || *day < QDate(2020, 1, 1) || *day > QDate::currentDate().addDays(365)) return;
    const DateTime local = _date.toLocal();
    _date = DateTime::fromCivil(day->year(), day->month(), day->day(), local.hour(), local.minute());
    refresh();
}

void BuyEntryState::setPurchaseTime(int hour, int minute) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59) return;
    const DateTime local = _date.toLocal();
    _date = DateTime::fromCivil(local.year(), local.month(), local.day(), hour, minute);
    refresh();
}

void BuyEntryState::setSupplierInvoiceNo(const QString& text) {
    if (text == _supplierInvoiceNo) return;
    _supplierInvoiceNo = text;
    refresh();
}

QString BuyEntryState::typeDiscount(const QString& edited) {
    // The formatter gets the previous text as well as the edited one. Marking the field as touched
    // lets discountError report a bad value from the first edit on.
    _discountText = plainAmountEdit(_discountText, edited);
    _discountTouched = true;
    refresh();
    return _discountText;
}

void BuyEntryState::discountFocusLost() { refresh(); }

// Lines --------------------------------------------------------------------------------------

void BuyEntryState::attachWedge(QObject* target) {
    if (target) _wedge->attach(target);
}

void BuyEntryState::handleBarcodeScanned(const QString& code) {
    DatabaseService* db = database();
    if (code.isEmpty() || !db) return;
    try {
        // The lookup happens at once; only adding the item may wait, when a unit has to be chosen.
        std::optional<Item> item = db->itemHelper->findItemBySerial(code);
        if (!item) {
            showError(QStringLiteral("Item not found for barcode: ") + code);
            return;
        }
        run(addItemToBuy(std::move(*item)));
    } catch (const std::exception& e) {
        handleError(QStringLiteral("Failed to process barcode"), QString::fromUtf8(e.what()));
    }
}

void BuyEntryState::searchAndAddItem() { run(searchAndAdd()); }

void BuyEntryState::addNewProduct(const QString& itemId) {
    DatabaseService* db = database();
    if (itemId.isEmpty() || !db) return;
    try {
        std::optional<Item> item = db->itemHelper->findItemById(itemId);
        // Thrown into the handler just below, so a missing item is logged and reported the same
        // way as a failed query.
        if (!item) throw std::runtime_error("the stored item was not found");
        run(addItemToBuy(std::move(*item)));
    } catch (const std::exception& e) {
        handleError(QStringLiteral("Failed to add new product"), QString::fromUtf8(e.what()));
    }
}

QCoro::Task<void> BuyEntryState::searchAndAdd() {
    if (!_presenter) co_return;
    QPointer<BuyEntryState> self(this);
    std::optional<Item> item;
    try {
        QCoro::Task<std::optional<Item>> asked = _presenter->searchItem();
        item = co_await asked;
    } catch (const std::exception& e) {
        if (self) handleError(QStringLiteral("Failed to search item"), QString::fromUtf8(e.what()));
        co_return;
    }
    // The screen may have been destroyed while the dialog was open, and an empty answer means
    // nothing was chosen; both end here without a message.
    if (!self || !item) co_return;
    QCoro::Task<void> added = addItemToBuy(std::move(*item));
    co_await added;
}

// An item with one unit is added without asking. With several units the presenter decides, and a
// closed dialog or an absent presenter adds nothing. Items without units are refused here, which
// validateAndSetExpiryDate depends on.
QCoro::Task<void> BuyEntryState::addItemToBuy(Item item) {
    QPointer<BuyEntryState> self(this);
    if (item.units.empty()) {
        showError(logicText("itemHasNoUnitsConfigured", QStringLiteral("Item has no units configured")));
        co_return;
    }
    std::optional<ItemUnit> unit;
    if (item.units.size() == 1) {
        unit = item.units.front();
    } else if (_presenter) {
        QCoro::Task<std::optional<ItemUnit>> asked = _presenter->chooseUnit(item);
        unit = co_await asked;
    }
    if (!self || !unit) co_return;
    try {
        const QString key = lineKey(item.id.value_or(QString()), unit->id.value_or(QString()));
        // The same item in another unit has a different key and gets its own line. For a key
        // already listed only the quantity grows by 1, so an edited price, tax or expiry date is
        // kept.
        const int at = positionOf(key);
        if (at >= 0) {
            _lines[size_t(at)].qty += 1;
        } else {
            BuyItem line;
            line.item = item.id.value_or(QString());
            line.name = item.name;
            line.nameEn = item.nameEn;
            line.unit = unit->id.value_or(QString());
            line.unitName = unit->name;
            line.unitNameEn = unit->nameEn;
            line.qty = 1;
            // Both parts are per unit, since rows() multiplies them by the quantity.
            const auto [price, tax] = buy_totals::fromPurchasePrice(unit->purchasePrice, item.taxPerc);
            line.price = price;
            line.tax = tax;
            line.lastModified = DateTime::now();
            // Stored under the line's key so that the VAT rate, the reminder flag and the stock
            // facts can be found later; an entry left by a removed line is overwritten.
            _catalog.insert(key, item);
            _lines.insert(_lines.begin(), std::move(line));
        }
        refresh();
    } catch (const std::exception& e) {
        handleError(QStringLiteral("Failed to add item"), QString::fromUtf8(e.what()));
    }
}

// Answers the first index with this key, or -1. Keys are unique in _lines because addItemToBuy
// raises the quantity instead of adding a second line.
int BuyEntryState::positionOf(const QString& key) const {
    for (size_t i = 0; i < _lines.size(); ++i)
        if (lineKey(_lines[i]) == key) return int(i);
    return -1;
}

// The item's own rate wins. Without a catalog entry the rate comes from the line: tax 30 on price
// 200 gives 15. A zero price or tax gives 0, which also avoids dividing by zero.
double BuyEntryState::truePerc(const BuyItem& line) const {
    const auto it = _catalog.constFind(lineKey(line));
    if (it != _catalog.constEnd()) return it->taxPerc;
    return line.tax > 0 && line.price > 0 ? line.tax * 100 / line.price : 0;
}

void BuyEntryState::changeQuantity(int position) { run(editLine(position, QStringLiteral("qty"))); }
void BuyEntryState::changePrice(int position) { run(editLine(position, QStringLiteral("price"))); }
void BuyEntryState::changeTotal(int position) { run(editLine(position, QStringLiteral("total"))); }

// Handles the three editable fields in one flow: check, ask, find the line again, then write.
// Quantity is open to everyone, while price and total need the sellEdit role, checked before a
// dialog opens; with no user signed in the role counts as missing.
QCoro::Task<void> BuyEntryState::editLine(int position, QString field) {
    if (position < 0 || size_t(position) >= _lines.size() || !_presenter) co_return;
    const bool isQty = field == QLatin1String("qty");
    const QString failure = isQty ? QStringLiteral("Failed to change quantity")
                            : field == QLatin1String("price") ? QStringLiteral("Failed to change price")
                                                              : QStringLiteral("Failed to change total");
    const bool mayEditPrices =
        _provider && _provider->user() && _provider->user()->roles.contains(QStringLiteral("sellEdit"));
    if (!isQty && !mayEditPrices) {
        showError(logicText("insufficientPermissionsToEditPrices", QStringLiteral("Insufficient permissions to edit prices")));
        co_return;
    }
    // A copy, because a reference into _lines could dangle once the list changes during the wait.
    const BuyItem line = _lines[size_t(position)];
    // A new total is later divided by the quantity, so a line without a positive quantity cannot
    // be edited this way.
    if (field == QLatin1String("total") && !(line.qty > 0)) co_return;
    const QString key = lineKey(line);
    double initial = line.qty;
    QString title = logicText("qty", QStringLiteral("Quantity"));
    if (field == QLatin1String("price")) {
        initial = line.price;
        title = logicText("price", QStringLiteral("Price"));
    } else if (field == QLatin1String("total")) {
        // The total includes VAT: price 10, tax 1.5 and quantity 4 offer 46 as the starting value.
        initial = (line.price + line.tax) * line.qty;
        title = logicText("total", QStringLiteral("Total"));
    }
    QPointer<BuyEntryState> self(this);
    std::optional<double> value;
    try {
        QCoro::Task<std::optional<double>> asked = _presenter->askNumber(title, initial, !isQty);
        value = co_await asked;
    } catch (const std::exception& e) {
        if (self) handleError(failure, QString::fromUtf8(e.what()));
        co_return;
    }
    // The line is found again by its key: the list may have changed while the dialog was open.
    if (!self || !value) co_return;
    // A line removed in the meantime is not found, and the answer is dropped.
    const int at = positionOf(key);
    if (at < 0) co_return;
    BuyItem& target = _lines[size_t(at)];
    const double v = *value;
    if (isQty) {
        // Written as a negation so that NaN is refused along with zero and negative numbers; a
        // line is taken off with removeItem, not by entering 0.
        if (!(v > 0)) co_return;
        target.qty = v;
    } else if (field == QLatin1String("price")) {
        if (v < 0) co_return;
        // The rate must be read before the price is overwritten, since truePerc may derive it from
        // the old price and tax. At 15 percent a new price of 20 then gets a tax of 3.
        const double r = truePerc(target);
        target.price = v;
        target.tax = r > 0 ? v * r / 100 : 0;
    } else {
        // The quantity is checked again because it may have changed during the wait. An entered 46
        // on quantity 4 passes 11.5 per unit, VAT included, to fromGross, which splits it at the
        // line's rate.
        if (v < 0 || !(target.qty > 0)) co_return;
        const auto [price, tax] = buy_totals::fromGross(v / target.qty, truePerc(target));
        target.price = price;
        target.tax = tax;
    }
    refresh();
}

// The picker opens on the line's own expiry date, or 30 days from now when it has none; a position
// outside the list answers an empty string.
QString BuyEntryState::expiryPickerStart(int position) const {
    if (position < 0 || size_t(position) >= _lines.size()) return {};
    const BuyItem& line = _lines[size_t(position)];
    const DateTime shown = line.expiryDate ? *line.expiryDate : DateTime::now().addDays(30);
    return calendarDay(shown).toString(Qt::ISODate);
}

void BuyEntryState::changeExpiryDate(int position, const QString& iso) {
    if (position < 0 || size_t(position) >= _lines.size()) return;
    const std::optional<QDate> day = dayOf(iso);
    const QDate today = QDate::currentDate();
    // Today is the earliest day accepted and 1825 days ahead the latest; other picks are ignored
    // silently.
    if (!day || *day < today || *day > today.addDays(1825)) return;
    // The position is turned into a key before the check starts, because a line added meanwhile
    // goes in at the front and shifts the others.
    run(validateAndSetExpiryDate(lineKey(_lines[size_t(position)]), DateTime::fromCivil(day->year(), day->month(), day->day())));
}

QCoro::Task<void> BuyEntryState::validateAndSetExpiryDate(QString key, DateTime date) {
    QPointer<BuyEntryState> self(this);
    const int at = positionOf(key);
    if (at < 0) co_return;
    // The date is kept unless the check answers no. A line without a catalog entry, or a screen
    // without a presenter, takes the date unchecked.
    bool keep = true;
    const auto it = _catalog.constFind(key);
    if (it != _catalog.constEnd() && _presenter) {
        try {
            // Local copies keep the item and its units alive across the await, since the unit
            // pointers below point into this copy and not into _catalog.
            const Item item = *it;
            const BuyItem line = _lines[size_t(at)];
            // Reading the first unit is valid because addItemToBuy never catalogs an item without
            // units. It stands in when no unit matches the line's.
            const ItemUnit* unit = &item.units.front();
            const ItemUnit* primary = nullptr;
            for (const ItemUnit& u : item.units) {
                if (u.id == line.unit) unit = &u;
                if (u.id == item.unit) primary = &u;
            }
            // The quantity comes from the item and the conversion from the line's unit, while the
            // name shown is that of the item's own unit, or the line's unit when that is not
            // found.
            const ExpiryStockFacts facts{item.expiryReminderEnabled, item.qty, unit->qty,
                                         primary ? primary->displayName() : unit->displayName()};
            QCoro::Task<bool> asked = ExpiryAlertUtils::validateBuyItemExpiry(_presenter->expiryWarning(), line, date, facts);
            keep = co_await asked;
        } catch (const std::exception& e) {
            qWarning().noquote() << "Error validating expiry date: " + QString::fromUtf8(e.what());
            // A check that fails must not block the entry, so it is only logged and the date is
            // still set.
            keep = true;
        }
    }
    if (!self || !keep) co_return;
    // Looked up once more, as the earlier index may be stale after the warning dialog.
    const int now = positionOf(key);
    if (now < 0) co_return;
    _lines[size_t(now)].expiryDate = date;
    refresh();
}

void BuyEntryState::removeItem(int position) {
    if (position < 0 || size_t(position) >= _lines.size()) return;
    // The catalog entry stays behind until resetScreen clears it or the same item and unit are
    // added as a new line.
    _lines.erase(_lines.begin() + position);
    refresh();
}

// Clears what belongs to one purchase and keeps the supplier list, provider and presenter. _busy
// is left alone, because processTransaction calls this while still busy and clears the flag
// itself.
void BuyEntryState::resetScreen() {
    _lines.clear();
    _supplier.reset();
    _discountText = QStringLiteral("0.00");
    _discountTouched = false;
    _supplierInvoiceNo.clear();
    _date = DateTime::now();
    _catalog.clear();
    refresh();
}

// Keys and saving ----------------------------------------------------------------------------

bool BuyEntryState::handleKey(int key, bool autoRepeat, bool textFieldFocused) {
    switch (key) {
    case Qt::Key_F6:
        if (!autoRepeat) searchAndAddItem();
        return true;
    case Qt::Key_F7:
    case Qt::Key_F8:
    case Qt::Key_F9:
    case Qt::Key_F10: {
        // A held key is still reported as taken, so it goes no further, but it does not start
        // another tender.
        if (autoRepeat) return true;
        static const QHash<int, QString> types{{Qt::Key_F7, QStringLiteral("Cash")},
                                               {Qt::Key_F8, QStringLiteral("E-Payment")},
                                               {Qt::Key_F9, QStringLiteral("Dual")},
                                               {Qt::Key_F10, QStringLiteral("Delayed")}};
        tender(types.value(key));
        return true;
    }
    case Qt::Key_R:
    case Qt::Key_Escape:
        // Left to the focused field, so that typing an R does not wipe the purchase.
        if (textFieldFocused) return false;
        // The key counts as taken even when there is nothing to reset.
        if (!autoRepeat && canReset()) resetScreen();
        return true;
    default:
        return false;
    }
}

void BuyEntryState::tender(const QString& saveType) {
    // The function keys arrive here without passing a button, so the conditions are tested again;
    // a tender that is not allowed is dropped without a message.
    const bool allowed = saveType == QLatin1String("Delayed") ? canDelayed() : canTender();
    if (allowed) run(processTransaction(saveType));
}

// Called after processTransaction has found a database, so _provider is set. Figures are computed
// once and used for both the tender split and the stored totals, which keeps them in agreement.
Buy BuyEntryState::buildPurchase(const QString& saveType) const {
    const buy_totals::Figures f = figures();
    const buy_totals::Tender t = buy_totals::tenderFor(saveType, f.total);
    const std::optional<User>& user = _provider->user();
    Buy b;
    b.supplier = _supplier->id.value_or(QString());
    b.supplierName = _supplier->name;
    b.supplierTaxNo = _supplier->taxNo;
    const QString number = _supplierInvoiceNo.trimmed();
    // A number made only of spaces is trimmed to nothing and left unset instead of being stored as
    // empty text.
    if (!number.isEmpty()) b.supplierInvoiceNo = number;
    b.user = user ? user->id.value_or(QString()) : QString();
    b.userName = user ? user->name : QString();
    b.type = saveType;
    b.cash = t.cash;
    b.ePayment = t.ePayment;
    b.tax = f.tax;
    b.discount = f.discount;
    b.total = f.total;
    b.items = _lines;
    // The creation time is the purchase date picked on the screen, whereas lastModified is the
    // moment of saving.
    b.createdAt = _date;
    b.syncStatus = 0;
    b.lastModified = DateTime::now();
    return b;
}

QCoro::Task<void> BuyEntryState::processTransaction(QString saveType) {
    if (_busy) co_return;
    // Marks the discount as touched even if the user never edited it, so the refresh below can
    // show the field's error.
    _discountTouched = true;
    if (!buy_totals::discountAccepted(_discountText)) {
        refresh();
        showError(QStringLiteral("Please fix form errors"));
        co_return;
    }
    const QStringList problems = validationErrors();
    if (!problems.isEmpty()) {
        // One message is shown at a time; the next problem appears on the next attempt.
        showError(problems.first());
        co_return;
    }
    DatabaseService* db = database();
    if (!db) co_return;
    // Set before anything is awaited: a second press in the same turn finds the screen busy.
    _busy = true;
    refresh();
    QPointer<BuyEntryState> self(this);
    try {
        const std::optional<Buy> stored = db->purchaseHelper->createPurchase(buildPurchase(saveType));
        if (stored) {
            if (_provider->primaryPrinter()) {
                QCoro::Task<bool> printing = _provider->printPurchases(*stored);
                // The purchase is already stored at this point, so a printer answering false only
                // leaves a warning in the log and the save still counts as successful.
                const bool printed = co_await printing;
                if (!printed) qWarning().noquote() << "Printing failed: purchase" << stored->invoiceNo;
            }
            if (self) {
                showSuccess(logicText("savedSuccessfully", QStringLiteral("Saved successfully")));
                // Runs while _busy is still set, so no tender can start between clearing the lines
                // and the end of the save.
                resetScreen();
            }
        }
    } catch (const std::exception& e) {
        const QString text = QStringLiteral("Transaction failed: ") + QString::fromUtf8(e.what());
        if (self) handleError(text, QString::fromUtf8(e.what()));
    }
    if (!self) co_return;
    // Reached after success and after a caught exception alike, so a failed save leaves the entry
    // on screen and ready to be tried again.
    _busy = false;
    refresh();
}

// Messages -----------------------------------------------------------------------------------

void BuyEntryState::showError(const QString& text) {
    // Text and kind are both set before the signal, since QML reads them together on messageShown.
    // The signal is sent even for an unchanged text, so a repeated error is announced again.
    _message = text;
    _messageIsError = true;
    Q_EMIT messageShown();
}

void BuyEntryState::showSuccess(const QString& text) {
    _message = text;
    _messageIsError = false;
    Q_EMIT messageShown();
}

void BuyEntryState::handleError(const QString& message, const QString& error) {
    // The log gets the technical detail, while the user sees only the message passed in.
    appLogError(QStringLiteral("buy"), message + QStringLiteral(": ") + error);
    showError(message);
}

}  // namespace korvi
