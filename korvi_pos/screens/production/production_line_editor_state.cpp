/*
 * Loads a product's current recipe into editable drafts, changes them in memory and writes them
 * back as a whole on save. Quantities and scrap stay as typed text and are parsed when the cost is
 * summed, a quantity is checked or the recipe is saved. Adding a material with several units, or
 * changing a row's unit, first parks the request in one of two pending fields, which chooseUnit()
 * then settles. Changes to the set of rows go through rowsChanged(), while typing in a quantity
 * announces only the cost.
 */
#include "korvi_pos/screens/production/production_line_editor_state.h"

#include "korvi_pos/screens/catalog/catalog_rules.h"
#include "korvi_pos/screens/production/material_picker_state.h"
#include "korvi_pos/screens/production/production_texts.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/production/bom_helper.h"
#include "korvi_shared/catalog/item_helper.h"
#include "korvi_shared/utils/app_log.h"

#include <QVariantMap>

namespace korvi {

namespace {

// Gives no value for empty or unreadable text, so callers can tell that from a typed 0. Parsing
// follows the C locale whatever the user's settings: " 2.5 " gives 2.5, while "2,5" gives nothing.
std::optional<double> readDecimal(const QString& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || text.trimmed().isEmpty()) return std::nullopt;
    return v;
}

// The recipe line's unit: the one named, else the primary, else the first, else none.
std::optional<ItemUnit> unitFor(const Item& material, const std::optional<QString>& unitId) {
    // An id that is not among the material's units gives nothing, so the search falls through to
    // the next choice. With units A and B, B primary, a line naming a removed C gets B, and the
    // next save stores B's id.
    auto byId = [&](const QString& id) -> std::optional<ItemUnit> {
        for (const ItemUnit& u : material.units)
            if (u.id == id) return u;
        return std::nullopt;
    };
    if (unitId)
        if (auto u = byId(*unitId)) return u;
    if (auto u = byId(material.unit)) return u;
    if (!material.units.empty()) return material.units.front();
    return std::nullopt;
}

}  // namespace

void ProductionLineEditorState::setItemId(const QString& id) {
    if (id == itemId()) return;
    // The blank item carries just the id, which load() needs to find the rest; fields of the
    // previous product do not linger in the title meanwhile.
    _product = Item{};
    _product.id = id;
    load();
}

QString ProductionLineEditorState::title() const {
    const QString name = itemDisplayName(_product);
    return logicText("productionLineSheetTitle", QStringLiteral("Production line: %1").arg(name), {name});
}

void ProductionLineEditorState::setMode(const QString& mode) {
    if (mode == _mode || (mode != QLatin1String("auto") && mode != QLatin1String("manual"))) return;
    _mode = mode;
    Q_EMIT changed();
}

QString ProductionLineEditorState::modeDescription() const {
    return _mode == QLatin1String("auto")
               ? logicText("modeAutoDescription",
                           QStringLiteral("Materials are auto-deducted on sale. The product needs no explicit production order."))
               : logicText("modeManualDescription",
                           QStringLiteral("Materials are NOT deducted on sale. The product needs an explicit production order."));
}

void ProductionLineEditorState::load() {
    DatabaseService* service = database();
    if (!service || !_product.id) return;
    // The flag also starts out true, so save() refuses until a load has ended and cannot write an
    // empty recipe over one not yet read.
    _loading = true;
    Q_EMIT changed();
    try {
        if (auto product = service->itemHelper->findItemById(*_product.id)) _product = *product;
        auto bom = service->bomHelper->findCurrentBomForItem(*_product.id);
        // Drafts are collected aside and put in place after the last read, so an exception halfway
        // leaves the earlier rows whole.
        std::vector<MaterialDraft> drafts;
        if (bom) {
            for (const BOMItem& line : bom->items) {
                // A material that no longer exists is dropped (and leaves the recipe at the next save).
                auto material = service->itemHelper->findItemById(line.itemId);
                if (!material) continue;
                MaterialDraft d;
                // The unit is picked before the material is moved into the draft, since the move
                // may empty its list of units.
                d.unit = unitFor(*material, line.unitId);
                d.item = std::move(*material);
                d.qtyText = catalog::decimalText(line.qty);
                d.scrapText = catalog::decimalText(line.scrapPerc.value_or(0));
                drafts.push_back(std::move(d));
            }
        }
        _bom = std::move(bom);
        // Reads the recipe just assigned above, so the two lines must keep this order. A product
        // without a recipe starts as "auto".
        _mode = _bom ? _bom->productionMode : QStringLiteral("auto");
        _drafts = std::move(drafts);
    } catch (const std::exception& e) {
        appLogError(QStringLiteral("productionEditor.load"), QString::fromUtf8(e.what()));
    }
    _loading = false;
    rowsChanged();
}

// Zero, negative, unreadable and NaN quantities all get the mark; an empty result means the text
// is valid. save() relies on this same test.
QString ProductionLineEditorState::qtyError(const QString& text) {
    const auto v = readDecimal(text);
    return v && *v > 0 ? QString() : QStringLiteral("\u2717");
}

QVariantList ProductionLineEditorState::materials() const {
    QVariantList out;
    for (std::size_t i = 0; i < _drafts.size(); ++i) {
        const MaterialDraft& d = _drafts[i];
        // The index is the row's position at this moment and is what setQty(), setScrap(),
        // removeMaterial() and beginChangeUnit() expect back. Marks stay hidden until the first
        // save attempt, so a row still being filled in is not flagged early.
        out.push_back(QVariantMap{{QStringLiteral("index"), int(i)},
                                  {QStringLiteral("name"), itemDisplayName(d.item)},
                                  {QStringLiteral("hasUnit"), d.unit.has_value()},
                                  {QStringLiteral("unitName"), d.unit ? d.unit->displayName() : QString()},
                                  {QStringLiteral("unitPickable"), d.item.units.size() > 1},
                                  {QStringLiteral("qtyText"), d.qtyText},
                                  {QStringLiteral("scrapText"), d.scrapText},
                                  {QStringLiteral("qtyError"), _validated ? qtyError(d.qtyText) : QString()}});
    }
    return out;
}

// Sums quantity times the chosen unit's purchase price: 2 at 3.50 plus 0.5 at 10 gives 12. A row
// without a unit or with unreadable text adds nothing, and scrap is not counted.
double ProductionLineEditorState::computedCost() const {
    double cost = 0;
    for (const MaterialDraft& d : _drafts)
        if (d.unit) cost += readDecimal(d.qtyText).value_or(0) * d.unit->purchasePrice;
    return cost;
}

void ProductionLineEditorState::rowsChanged() {
    Q_EMIT changed();
    Q_EMIT materialsChanged();
    Q_EMIT costChanged();
}

QString ProductionLineEditorState::costText() const { return twoDecimals(computedCost()); }

void ProductionLineEditorState::setQty(int index, const QString& text) {
    if (index < 0 || index >= int(_drafts.size())) return;
    _drafts[std::size_t(index)].qtyText = text;
    Q_EMIT costChanged();
}

// No signal follows, because the scrap percent takes no part in the displayed cost.
void ProductionLineEditorState::setScrap(int index, const QString& text) {
    if (index < 0 || index >= int(_drafts.size())) return;
    _drafts[std::size_t(index)].scrapText = text;
}

void ProductionLineEditorState::removeMaterial(int index) {
    if (index < 0 || index >= int(_drafts.size())) return;
    // Later rows move up by one position, so the list is announced again to hand out fresh
    // indexes.
    _drafts.erase(_drafts.begin() + index);
    rowsChanged();
}

bool ProductionLineEditorState::addPicked(MaterialPickerState* picker, int row) {
    if (!picker) return false;
    const auto item = picker->itemAt(row);
    // False means either that nothing was picked or that addMaterial() needed no unit choice; both
    // leave the unit picker closed.
    return item ? addMaterial(*item) : false;
}

bool ProductionLineEditorState::addMaterial(const Item& item) {
    // A product cannot be its own material. Other items are not compared with the drafts, so
    // picking one twice gives two rows.
    if (item.id == _product.id) return false;
    if (item.units.size() >= 2) {
        _pendingItem = item;
        // At most one of the two pending fields is in use; this drops a unit change that was never
        // answered.
        _pendingRow = -1;
        Q_EMIT changed();
        return true;
    }
    MaterialDraft d;
    d.item = item;
    if (item.units.size() == 1) d.unit = item.units.front();
    d.qtyText = QStringLiteral("1");
    d.scrapText = QStringLiteral("0");
    _drafts.push_back(std::move(d));
    rowsChanged();
    return false;
}

bool ProductionLineEditorState::beginChangeUnit(int index) {
    if (index < 0 || index >= int(_drafts.size()) || _drafts[std::size_t(index)].item.units.size() < 2) return false;
    // A waiting item takes precedence in unitPickerItem() and chooseUnit(), so a leftover one
    // would receive the answer meant for this row.
    _pendingItem.reset();
    _pendingRow = index;
    Q_EMIT changed();
    return true;
}

// The pointer leads into the pending item or the drafts, so it must not be kept across a change to
// either.
const Item* ProductionLineEditorState::unitPickerItem() const {
    if (_pendingItem) return &*_pendingItem;
    if (_pendingRow >= 0 && _pendingRow < int(_drafts.size())) return &_drafts[std::size_t(_pendingRow)].item;
    return nullptr;
}

QString ProductionLineEditorState::unitPickerTitle() const {
    const Item* item = unitPickerItem();
    return item ? itemDisplayName(*item) : QString();
}

QString ProductionLineEditorState::unitSubtitle(const ItemUnit& unit) {
    return QStringLiteral("معامل %1 · سعر %2").arg(catalog::decimalText(unit.qty), twoDecimals(unit.purchasePrice));
}

QVariantList ProductionLineEditorState::unitChoices() const {
    QVariantList out;
    const Item* item = unitPickerItem();
    if (!item) return out;
    for (const ItemUnit& u : item->units)
        out.push_back(QVariantMap{{QStringLiteral("unitId"), u.id.value_or(QString())},
                                  {QStringLiteral("title"), u.name},
                                  {QStringLiteral("subtitle"), unitSubtitle(u)},
                                  {QStringLiteral("primary"), u.id && *u.id == item->unit}});
    return out;
}

void ProductionLineEditorState::chooseUnit(const QString& unitId) {
    const Item* item = unitPickerItem();
    if (!item) return;
    // The unit is copied out before the drafts grow or the pending item is cleared, as both can
    // invalidate the item pointer.
    std::optional<ItemUnit> unit;
    for (const ItemUnit& u : item->units)
        if (!unitId.isEmpty() && u.id == unitId) unit = u;
    if (_pendingItem) {
        // Closed without a choice: the material is added without a unit.
        MaterialDraft d;
        d.item = *_pendingItem;
        d.unit = unit;
        d.qtyText = QStringLiteral("1");
        d.scrapText = QStringLiteral("0");
        _drafts.push_back(std::move(d));
    } else if (unit) {
        // unitPickerItem() has already checked this row's range. An empty or unknown id leaves the
        // row's unit as it was.
        _drafts[std::size_t(_pendingRow)].unit = unit;
    }
    _pendingItem.reset();
    _pendingRow = -1;
    rowsChanged();
}

bool ProductionLineEditorState::save() {
    DatabaseService* service = database();
    if (!service || _saving || _loading) return false;
    // Stays set from here on, so later rebuilds of the rows keep showing marks on bad quantities.
    _validated = true;
    bool valid = true;
    for (const MaterialDraft& d : _drafts)
        if (!qtyError(d.qtyText).isEmpty()) valid = false;
    if (!valid) {
        rowsChanged();
        return false;
    }
    _saving = true;
    Q_EMIT changed();
    bool ok = false;
    try {
        std::vector<BOMItem> lines;
        for (const MaterialDraft& d : _drafts) {
            BOMItem line;
            line.bomId = _bom && _bom->id ? *_bom->id : QString();
            line.itemId = d.item.id.value_or(QString());
            // The check above has passed, so the fallback of 0 is not reached here.
            line.qty = readDecimal(d.qtyText).value_or(0);
            // A draft without a unit stores no unit id, and the next load then resolves one
            // through unitFor().
            if (d.unit && d.unit->id) line.unitId = *d.unit->id;
            // Scrap is not validated: empty or unreadable text is stored as no value, which load()
            // shows as zero.
            line.scrapPerc = readDecimal(d.scrapText);
            line.lastModified = DateTime::now();
            lines.push_back(std::move(line));
        }
        std::optional<BOM> stored;
        if (!_bom) {
            BOM bom;
            bom.itemId = *_product.id;
            bom.productionMode = _mode;
            bom.items = std::move(lines);
            stored = service->bomHelper->createBom(bom);
            if (!stored)
                Q_EMIT notice(logicText("saveProductionLineFailed", QStringLiteral("Failed to save production line")),
                              QStringLiteral("error"));
        } else {
            // Starts from a copy of the loaded recipe, so its id and the fields not edited here
            // are kept while the lines are replaced as a whole.
            BOM bom = *_bom;
            bom.productionMode = _mode;
            bom.items = std::move(lines);
            stored = service->bomHelper->updateBom(bom);
            if (!stored)
                Q_EMIT notice(logicText("updateProductionLineFailed", QStringLiteral("Failed to update production line")),
                              QStringLiteral("error"));
        }
        if (stored) {
            // Keeping the stored recipe makes the next save take the update branch and not create
            // a second one.
            _bom = std::move(stored);
            _saved = true;
            ok = true;
            Q_EMIT notice(logicText("productionLineSaved", QStringLiteral("Production line saved")), QStringLiteral("success"));
        }
    } catch (const std::exception& e) {
        appLogError(QStringLiteral("productionEditor.save"), QString::fromUtf8(e.what()));
        Q_EMIT notice(QString::fromUtf8(e.what()), QStringLiteral("error"));
    }
    // Reached after success, refusal and exception alike; the drafts are untouched, so the user
    // can press Save again.
    _saving = false;
    Q_EMIT changed();
    return ok;
}

}  // namespace korvi
