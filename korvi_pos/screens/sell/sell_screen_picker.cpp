// The controller's item picker, quick search and restaurant bar.
#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/providers/sell_tabs_provider.h"
#include "korvi_pos/screens/sell/item_grid_state.h"
#include "korvi_pos/screens/sell/quick_search_state.h"
#include "korvi_pos/screens/sell/sell_screen_controller.h"
#include "korvi_pos/screens/sell/sell_screen_state.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/shop/database_service.h"

namespace korvi {

// Needs _app and _state to be set already: the item helper comes from the first, and the signal is
// connected to the second.
void SellScreenController::buildPicker() {
    ItemHelper& items = *_app->databaseService().itemHelper;
    _grid = new ItemGridState(items, this);
    // The search reports through three callbacks: a found item, a weighed item with its unit and
    // kilograms, and a code without a match. Adding a weighed item is a coroutine and so goes
    // through run.
    _search = new QuickSearchState(
        items, [this](const Item& item) { _state->onQuickSearchItemFound(item); },
        [this](const Item& item, const ItemUnit& unit, double kg) { run(_state->addScaleItemToActiveTab(item, unit, kg)); },
        [this](const QString& code) {
            _state->showErrorSnackBar(logicText("itemBarcodeError", QStringLiteral("Item not found for barcode: ") + code, {code}));
        },
        this);
    // The grid follows the register's selected category.
    connect(_state.get(), &SellScreenState::changed, this, [this] {
        const auto& selected = _state->selectedCategory();
        // The signal also fires after loads and reorders, so the grid can be given the category it
        // already shows. With nothing selected it gets no category id.
        _grid->setCategory(selected ? selected->id : std::nullopt);
    });
}

QVariantList SellScreenController::categories() const {
    QVariantList list;
    if (!_state) return list;
    const auto& selected = _state->selectedCategory();
    for (const Category& c : _state->categories())
        list << QVariantMap{{QStringLiteral("name"), c.displayName()},
                            {QStringLiteral("selected"), selected && selected->id == c.id}};
    return list;
}

QObject* SellScreenController::itemGridObject() const { return _grid; }
QObject* SellScreenController::quickSearchObject() const { return _search; }

void SellScreenController::selectCategory(int index) {
    // The index comes from the view and may be older than the current list, so it is checked
    // against the list as it is now.
    if (!_state || index < 0 || size_t(index) >= _state->categories().size()) return;
    _state->onCategorySelected(_state->categories()[size_t(index)]);
}

bool SellScreenController::moveCategory(int from, int gap) { return _state && _state->moveCategory(from, gap); }

void SellScreenController::tapItem(int index) {
    if (!_grid) return;
    if (auto item = _grid->itemAt(index)) run(_state->addItemToActiveTab(*item));
}

bool SellScreenController::orderNoEnabled() const { return _app && _app->invoiceOptions().orderNoEnabled; }

// Before the tabs provider is set, the bar shows the dine-in type.
QString SellScreenController::orderType() const { return _tabs ? _tabs->activeOrderType() : QStringLiteral("dineIn"); }

bool SellScreenController::tableBound() const {
    const SellTab* tab = activeTab();
    return tab && tab->tableId.has_value();
}

QString SellScreenController::tableName() const {
    const SellTab* tab = activeTab();
    // A bound table without a name gives an empty text; the prompt to select one is kept for a tab
    // with no table.
    if (tab && tab->tableId) return tab->tableName.value_or(QString());
    return logicText("selectTable", QStringLiteral("Select Table"));
}

void SellScreenController::setOrderType(const QString& orderType) {
    if (_state) _state->setOrderType(orderType);
}

void SellScreenController::pickTable() {
    if (_state) run(_state->pickTable());
}

void SellScreenController::clearTable() {
    // Goes straight to the tabs provider and leaves the order type as it is.
    if (_tabs) _tabs->unbindActiveTable();
}

}  // namespace korvi
