/*
 * Sits between the QML register views and SellScreenState: keys, taps and scans come in as calls,
 * are checked against the active tab, and go on to the state or the tabs provider. Nothing shown
 * is cached here; rows, figures and fees are computed from the active tab on each read, and the
 * single changed() signal tells the views to read again. Both providers must be set before
 * start(), which builds the state; until then actions that need it do nothing. Longer actions are
 * coroutines passed to run(), which emits keysReturned() when they end.
 */
#include "korvi_pos/screens/sell/sell_screen_controller.h"

#include "korvi_shared/sales/sale_cents.h"
#include "korvi_shared/utils/money.h"

#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/providers/sell_tabs_provider.h"
#include "korvi_pos/screens/sell/customer_picker_state.h"
#include "korvi_pos/screens/sell/dialog_sell_presenter.h"
#include "korvi_pos/screens/sell/sell_screen_state.h"
#include "korvi_pos/ui_kit/barcode_wedge_listener.h"
#include "korvi_shared/sales/sell_item_list.h"

#include <QCoro/QCoroSignal>

namespace korvi {

namespace R = SellViewRules;

// Leaves the state unset, as QML assigns the providers after construction; start() builds it
// later.
SellScreenController::SellScreenController(QObject* parent) : QObject(parent) {}

// Builds at once, so ready() is true before start(), which then has only the initialization left
// to run.
SellScreenController::SellScreenController(AppProvider& app, SellTabsProvider& tabs,
                                           std::shared_ptr<SellPresenter> presenter, QObject* parent)
    : QObject(parent), _app(&app), _tabs(&tabs) {
    build(std::move(presenter));
}

// Defaulted here because the header only forward-declares SellScreenState, and the unique_ptr
// needs the full type to delete it.
SellScreenController::~SellScreenController() = default;

QObject* SellScreenController::appProviderObject() const { return _app.data(); }
QObject* SellScreenController::tabsObject() const { return _tabs.data(); }

// Ignored once the state exists, since the state and the signal connections were made with the
// earlier provider. An object of another type casts to null, and start() then does nothing.
void SellScreenController::setAppProvider(QObject* provider) {
    if (_state) return;
    _app = qobject_cast<AppProvider*>(provider);
    Q_EMIT changed();
}

void SellScreenController::setTabs(QObject* tabs) {
    if (_state) return;
    _tabs = qobject_cast<SellTabsProvider*>(tabs);
    Q_EMIT changed();
}

// Needs both providers non-null, as they are dereferenced for the state. The presenter is stored
// first because the state is handed the same one. Changes in the state, the tabs and the app all
// end in this object's changed(), so a view has one signal to follow. Running it twice would
// repeat the provider connections, hence the guards on _state in its callers.
void SellScreenController::build(std::shared_ptr<SellPresenter> presenter) {
    _presenter = std::move(presenter);
    _state = std::make_unique<SellScreenState>(*_app, *_tabs, _presenter);
    _wedge = new BarcodeWedgeListener(this);
    connect(_wedge, &BarcodeWedgeListener::scanned, this, &SellScreenController::scan);
    connect(_state.get(), &SellScreenState::changed, this, &SellScreenController::changed);
    connect(_tabs, &SellTabsProvider::changed, this, &SellScreenController::changed);
    connect(_app, &AppProvider::changed, this, &SellScreenController::changed);
    buildPicker();
}

// With a provider missing this returns quietly and may be called again later. A repeated call
// keeps the existing state and only initializes it anew.
void SellScreenController::start() {
    if (!_state) {
        if (!_app || !_tabs) return;
        build(std::make_shared<DialogSellPresenter>(*_app));
    }
    // The task runs up to its first wait and then returns here, so the changed() below announces
    // that the state exists, not that loading has finished.
    run(_state->initializeScreen());
    Q_EMIT changed();
}

// The listener is created in build(), so a call made before that attaches nothing.
void SellScreenController::attachWedge(QObject* target) {
    if (_wedge && target) _wedge->attach(target);
}

// Takes a task that is already running, as QCoro starts tasks when they are called. With `this` as
// context, the callback is dropped if the controller is destroyed first.
void SellScreenController::run(QCoro::Task<void> task) {
    // The state reports its own failures; the task only has to be kept until it ends. A dialog it
    // opened may have handed the focus back to one already gone (the tender, then the order
    // type): the keys and the scanner come back to the register either way.
    QCoro::connect(std::move(task), this, [this] { Q_EMIT keysReturned(); });
}

// The pointer is for immediate use only: tabs can be closed or switched while a dialog is open, so
// look it up again after waiting.
const SellTab* SellScreenController::activeTab() const { return _tabs ? _tabs->activeTab() : nullptr; }

// Turns a view row into the line's key, with 0 meaning no such row: in a cart of three lines, rows
// 0 to 2 give keys, while -1 and 3 give 0. Dialog actions carry the key because rows can shift
// while they wait.
quint64 SellScreenController::lineKey(int row) const {
    const SellTab* tab = activeTab();
    if (!tab || row < 0 || size_t(row) >= tab->sellItems().size()) return 0;
    return tab->sellItems()[size_t(row)].key;
}

// A percentage, used for the tax figure, the fees and the invoice discount dialog; 15.0 stands in
// while there is no app provider.
double SellScreenController::displayRate() const { return _app ? _app->vatRate() : 15.0; }

// The view rules choose the action from the key, the active tab and whether a sale is processing;
// this only carries it out. False lets the event travel on, which is also the answer before the
// state exists.
bool SellScreenController::handleKey(int key, int modifiers, bool autoRepeat) {
    if (!_state) return false;
    const R::KeyEvent event{key, (modifiers & Qt::ControlModifier) != 0, autoRepeat, false};
    const R::HotkeyAction action = R::hotkeyAction(event, activeTab(), processing());
    switch (action) {
    case R::HotkeyAction::PassOn: return false;
    case R::HotkeyAction::Swallow: return true;
    case R::HotkeyAction::Legend: Q_EMIT legendRequested(); return true;
    case R::HotkeyAction::PricePreview: pricePreview(); return true;
    case R::HotkeyAction::Services: searchService(); return true;
    case R::HotkeyAction::Reset: resetTab(); return true;
    case R::HotkeyAction::AskReset: run(_state->askAndResetActiveTab()); return true;
    // The remaining actions are treated as tenders, named by tenderName(). A new hotkey action
    // that is not a tender needs its own case above, or it would start a transaction.
    default: run(_state->processTransaction(R::tenderName(action))); return true;
    }
}

// Checks again at the moment of the tap, whatever the button showed. "Delayed" has its own
// condition; the other types share the checkout one.
void SellScreenController::tender(const QString& type) {
    if (!_state) return;
    const bool allowed = type == QLatin1String("Delayed") ? canDelayed() : canCheckout();
    if (allowed) run(_state->processTransaction(type));
}

QVariantMap SellScreenController::columns(double width) const {
    const R::CartCols cols = R::cartColumns(width);
    return {{QStringLiteral("padding"), cols.padding},
            {QStringLiteral("showTax"), cols.showTax},
            {QStringLiteral("showDiscount"), cols.showDiscount}};
}

// The cap is tested here too, so a call at kMaxTabs adds nothing.
void SellScreenController::addTab() {
    if (!_tabs || !canAddTab()) return;
    _tabs->createTab();
}

void SellScreenController::switchTab(int index) {
    if (_tabs) _tabs->switchToTab(index);
}

void SellScreenController::closeTab(int index) {
    // A lone tab stays: the register always has a cart to scan into.
    if (_tabs && canCloseTabs()) _tabs->closeTab(index);
}

void SellScreenController::resetTab() {
    if (_state) _state->resetActiveTab();
}
void SellScreenController::searchItem() {
    if (_state) run(_state->searchAndAddItem());
}
void SellScreenController::searchService() {
    if (_state) run(_state->searchAndAddService());
}
void SellScreenController::pricePreview() {
    if (_state) run(_state->handlePricePreview());
}
void SellScreenController::addProduct() {
    if (_state) run(_state->addNewProduct());
}
void SellScreenController::openFees() {
    if (_state) run(_state->openFeesSheet());
}
// `index` is a row of fees(), which lists the applied fees in their own order.
void SellScreenController::removeFee(int index) {
    if (_state) _state->removeAppliedFee(index);
}
void SellScreenController::changeQuantity(int row) {
    if (const quint64 key = lineKey(row)) run(_state->changeItemQuantity(key));
}
void SellScreenController::changePrice(int row) {
    // The price is tappable only for a user who may edit it.
    if (!canEdit()) return;
    if (const quint64 key = lineKey(row)) run(_state->changeItemPrice(key));
}
void SellScreenController::changeDiscount(int row) {
    if (const quint64 key = lineKey(row)) run(_state->changeItemDiscount(key));
}
void SellScreenController::manageAdds(int row) {
    if (const quint64 key = lineKey(row)) run(_state->manageItemAdditives(key));
}
// The key serves only to prove that the row exists; removal goes by row, as nothing is awaited in
// between.
void SellScreenController::removeLine(int row) {
    if (_state && lineKey(row)) _state->removeItem(row);
}
// The key travels as text because a QML number is a double and cannot hold every 64-bit value
// exactly; lines() hands it out in the same form.
void SellScreenController::removeLineKey(const QString& key) {
    const SellTab* tab = activeTab();
    if (!_state || !tab) return;
    const auto& lines = tab->sellItems();
    for (size_t i = 0; i < lines.size(); ++i) {
        // Leaves the loop with the removal, since the list being walked has then changed.
        if (QString::number(lines[i].key) == key) return _state->removeItem(int(i));
    }
}
void SellScreenController::clearCustomer() {
    if (_state) _state->updateCustomer(std::nullopt);
}
// A wrong object or an index without an account leaves the current customer in place; clearing is
// a separate call.
void SellScreenController::chooseCustomer(QObject* picker, int index) {
    auto* customers = qobject_cast<CustomerPickerState*>(picker);
    if (!_state || !customers) return;
    if (const auto account = customers->accountAt(index)) _state->updateCustomer(account);
}
void SellScreenController::chooseAddedCustomer(QObject* picker, const QString& accountId) {
    auto* customers = qobject_cast<CustomerPickerState*>(picker);
    if (!_state || !customers) return;
    if (const auto account = customers->customerById(accountId)) _state->updateCustomer(account);
}
// Reached from the wedge listener and from QML alike. A blank code is dropped; any other is passed
// on untrimmed.
void SellScreenController::scan(const QString& code) {
    if (_state && !code.trimmed().isEmpty()) run(_state->handleBarcodeScanned(code));
}

// This dialog is not part of SellPresenter, so with any other presenter the call does nothing. A
// presenter being set also means _state exists, as build() sets both, and the answer handler
// relies on that.
void SellScreenController::editInvoiceDiscount() {
    auto* dialogs = dynamic_cast<DialogSellPresenter*>(_presenter.get());
    const SellTab* tab = activeTab();
    if (!dialogs || !tab) return;
    // Copied out, as the tab itself may be gone by the time the dialog answers.
    const QString tabId = tab->id();
    QCoro::connect(dialogs->invoiceDiscount(tab->discountAmount(), displayRate(), R::allowedDiscount(*tab), *tab), this,
                   [this, tabId](const std::optional<DialogSellPresenter::InvoiceDiscount>& answer) {
                       // Answered or not, the keys and the scanner are the register's again.
                       Q_EMIT keysReturned();
                       const SellTab* now = activeTab();
                       // The answer belongs to the tab it was asked for.
                       if (!answer || !now || now->id() != tabId || !_tabs) return;
                       // An amount including VAT is handed to the tabs provider, which applies it.
                       // Otherwise the amount is stored as text with two decimals, 12.5 becoming
                       // "12.50", and the state then updates the discount.
                       if (answer->withTax) {
                           _tabs->applyTaxIncludedDiscount(answer->amount);
                           return;
                       }
                       _tabs->updateActiveTabDiscount(QString::number(answer->amount, 'f', 2));
                       _state->updateDiscount();
                   });
}

bool SellScreenController::isLoading() const { return _state && _state->isLoading(); }
bool SellScreenController::processing() const { return _state && _state->isProcessing(); }
bool SellScreenController::hasActiveTab() const { return activeTab() != nullptr; }
bool SellScreenController::isCategorized() const { return _app && _app->isCategorized(); }
bool SellScreenController::hasFees() const { return _app && _app->hasFees(); }

// False without a signed-in user; otherwise the "sellEdit" role decides. changePrice() relies on
// this as well as the views.
bool SellScreenController::canEdit() const {
    if (!_app) return false;
    const auto& user = _app->user();
    return user && user->roles.contains(QStringLiteral("sellEdit"));
}

QVariantList SellScreenController::tabChips() const {
    QVariantList chips;
    if (!_tabs) return chips;
    for (int i = 0; i < _tabs->count(); ++i) {
        const SellTab& tab = _tabs->tabs()[size_t(i)];
        chips << QVariantMap{{QStringLiteral("name"), tab.name()},
                             {QStringLiteral("hasLines"), !tab.sellItems().empty()},
                             {QStringLiteral("active"), i == _tabs->activeTabIndex()}};
    }
    return chips;
}

// Strictly below the cap, so that the tab about to be added still fits.
bool SellScreenController::canAddTab() const { return _tabs && _tabs->count() < SellTabsProvider::kMaxTabs; }
bool SellScreenController::canCloseTabs() const { return _tabs && _tabs->count() >= 2; }

QVariantList SellScreenController::lines() const {
    QVariantList rows;
    const SellTab* tab = activeTab();
    if (!tab) return rows;
    // Before the state exists this is an empty list, so add-on names stay blank.
    const auto& adds = _state ? _state->additiveItems() : std::vector<Item>{};
    int position = 0;
    // Each line's share of its rate's VAT, as the sale will store it.
    const SaleCents sale = saleCents(tab->sellItems(), {});
    for (const SellItem& line : tab->sellItems()) {
        // Pairs line and cents by position, so saleCents() must keep one entry for each line, in
        // cart order.
        const LineCents& cents = sale.lines[size_t(position)];
        QStringList extras;
        // An add-on id not found in the loaded list yields no name but still counts in addsCount:
        // three ids with one unknown show two names and a count of 3.
        for (const QString& id : line.extras) {
            for (const Item& add : adds) {
                if (add.id == id) {
                    extras << add.displayName();
                    break;
                }
            }
        }
        rows << QVariantMap{{QStringLiteral("key"), QString::number(line.key)},
                            {QStringLiteral("number"), position + 1},
                            {QStringLiteral("name"), line.displayName()},
                            {QStringLiteral("extras"), extras.join(QStringLiteral("، "))},
                            {QStringLiteral("addsCount"), int(line.extras.size())},
                            {QStringLiteral("unit"), line.unitName.isEmpty() ? QString() : line.unitDisplayName()},
                            {QStringLiteral("qty"), R::fmtQty(line.qty)},
                            {QStringLiteral("price"), R::money(line.price)},
                            {QStringLiteral("discount"), R::discountCell(money::fromCents(lineDiscountWithVat(line)))},
                            {QStringLiteral("hasDiscount"), line.discount > 0},
                            {QStringLiteral("tax"), R::money(money::fromCents(cents.tax))},
                            {QStringLiteral("total"), R::money(money::fromCents(cents.total))}};
        ++position;
    }
    return rows;
}

bool SellScreenController::canCheckout() const { return R::canCheckout(activeTab(), processing()); }
bool SellScreenController::canDelayed() const { return R::canDelayed(activeTab(), processing()); }
bool SellScreenController::canReset() const {
    const SellTab* tab = activeTab();
    return tab && tab->hasChanges();
}

QString SellScreenController::customerName() const {
    const SellTab* tab = activeTab();
    return tab && tab->customer() ? tab->customer()->name : QString();
}

// An empty map when there is no active tab, so views must cope with absent keys.
QVariantMap SellScreenController::figures() const {
    QVariantMap f;
    const SellTab* tab = activeTab();
    if (!tab) return f;
    // The discount as the sale will store it, and what it takes off the total with each line's VAT.
    const SaleCents goods = saleCents(tab->sellItems(), {});
    // A copy, so zeroing the discounts leaves the cart alone. Totals of 11500 cents without and
    // 10350 with the discount give 1150 taken off; against a stored discount of 1000, the figure
    // with tax shows 11.50. When both amounts are equal, that figure stays empty.
    std::vector<SellItem> undiscounted = tab->sellItems();
    for (SellItem& line : undiscounted) line.discount = 0;
    const qint64 takenOff = saleCents(undiscounted, {}).total - goods.total;
    const double discount = money::fromCents(goods.discount);
    const std::optional<double> withTax =
        takenOff > goods.discount ? std::optional<double>(money::fromCents(takenOff)) : std::nullopt;
    const double tax = R::taxFigure(*tab, displayRate());
    const auto part = R::quantityPart(*tab);
    f[QStringLiteral("lineCount")] = int(tab->sellItems().size());
    f[QStringLiteral("quantityPart")] = part ? QString::number(*part) : QString();
    f[QStringLiteral("subtotal")] = R::money(tab->netPrice());
    f[QStringLiteral("netPrice")] = R::money(tab->netPrice());
    f[QStringLiteral("discount")] = R::money(discount);
    f[QStringLiteral("discountNegated")] = R::money(-discount);
    f[QStringLiteral("hasDiscount")] = discount > 0;
    f[QStringLiteral("discountWithTax")] = withTax ? R::money(*withTax) : QString();
    f[QStringLiteral("overLimit")] = R::overAllowedDiscount(*tab);
    f[QStringLiteral("allowed")] = R::money(R::allowedDiscount(*tab));
    f[QStringLiteral("tax")] = R::money(tax);
    f[QStringLiteral("taxShown")] = tax > 0;
    f[QStringLiteral("total")] = R::money(tab->totalPrice());
    return f;
}

QVariantList SellScreenController::fees() const {
    QVariantList rows;
    const SellTab* tab = activeTab();
    if (!tab) return rows;
    // The fees as the sale will store them, in cents.
    const std::vector<SellFee> computed = tab->computedFees(displayRate());
    // Names come from the applied fees and amounts from the computed ones, matched by index, so
    // both lists must keep the same order. The loop stops at the shorter list.
    const auto& applied = tab->appliedFees();
    for (size_t i = 0; i < applied.size() && i < computed.size(); ++i)
        rows << QVariantMap{{QStringLiteral("name"), applied[i].displayName()},
                            {QStringLiteral("amount"), R::money(computed[i].signedAmount())},
                            {QStringLiteral("isDiscount"), applied[i].isDiscount}};
    return rows;
}

}  // namespace korvi
