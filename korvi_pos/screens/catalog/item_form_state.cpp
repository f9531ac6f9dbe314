/*
 * Keeps an editable copy of one item and its unit rows and turns it into a single save request.
 * open() fills the texts, lists and rows, and the setters change them from there. save() runs
 * runFieldChecks(), then collectBanner(), and reaches the database only when neither finds
 * anything. Row changes are relayed as the form's own signal through makeRow(), but not while
 * _loading is set. The item takes its unit from the primary row, so loading and reset() both
 * provide one and removeVariation() refuses to drop it.
 */
#include "korvi_pos/screens/catalog/item_form_state.h"

#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/catalog/catalog_rules.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/catalog/category_helper.h"
#include "korvi_shared/catalog/item_helper.h"
#include "korvi_shared/catalog/unit_helper.h"
#include "korvi_shared/utils/app_log.h"

#include <QVariantMap>

#include <limits>

namespace korvi {
namespace {

QVariantMap bannerEntry(const QString& message, const QString& target) {
    return {{QStringLiteral("message"), message}, {QStringLiteral("target"), target}};
}

// Empty text and numbers too large for 64 bits count as unreadable, and *value then keeps what it
// held.
bool readsAsWholeNumber(const QString& text, qint64* value = nullptr) {
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    if (ok && value) *value = v;
    return ok;
}

}  // namespace

ItemFormState::ItemFormState(QObject* parent) : CatalogState(parent) {}

ItemFormState::ItemFormState(AppProvider& app, QObject* parent) : CatalogState(app, parent) {}

QString ItemFormState::deviceTaxText() const {
    DatabaseService* db = database();
    if (!db || !db->device) return QStringLiteral("0");
    return catalog::decimalText(db->device->taxPerc);
}

void ItemFormState::open(const QString& itemId) {
    // The explicit type picks the other overload, where an empty optional means a new item.
    if (itemId.isEmpty()) return open(std::optional<Item>());
    DatabaseService* db = database();
    std::optional<Item> item;
    try {
        if (db) item = db->itemHelper->findItemById(itemId);
    } catch (const std::exception& e) {
        appLogError(QStringLiteral("itemForm"), QStringLiteral("loading item %1 failed: %2").arg(itemId, QString::fromUtf8(e.what())));
    }
    // A missing database, a failed read and an unknown id all end here. Going on with an empty
    // optional would show a blank new-item form instead; _loadFailed makes save() refuse.
    if (!item) {
        _loading = false;
        _loadFailed = true;
        Q_EMIT changed();
        return;
    }
    open(item);
}

void ItemFormState::open(const std::optional<Item>& item) {
    _item = item;
    // Mutes the relay set up in makeRow() while rows are filled, so the form announces itself once
    // at the end and not in a half-loaded state.
    _loading = true;
    _loadFailed = false;
    clearVariations();
    _removedIds.clear();
    if (item) {
        _name = item->name;
        _nameEn = item->nameEn.value_or(QString());
        _taxText = catalog::decimalText(item->taxPerc);
        _stockText = catalog::decimalText(item->qty);
        // Kept as a number beside the editable text. If 20 was loaded and the user types 25, the
        // save request carries both figures; for a new item this stays empty.
        _qtyLoaded = item->qty;
        _thresholdText = QString::number(item->lowStockThreshold);
        _reorderText = QString::number(item->reorderIndex);
        _qtyReminder = item->qtyReminderEnabled;
        _expiryReminder = item->expiryReminderEnabled;
        _productionItem = item->isProductionItem;
        _image = item->image.value_or(QString());
    } else {
        // A form used before starts over as a new item.
        _name.clear();
        _nameEn.clear();
        _taxText = deviceTaxText();
        _stockText = QStringLiteral("0");
        _qtyLoaded.reset();
        _thresholdText = QStringLiteral("10");
        _reorderText = QStringLiteral("9999");
        _qtyReminder = _expiryReminder = _productionItem = false;
        _image.clear();
        _category.reset();
    }
    _banner.clear();
    _fieldErrors.clear();
    try {
        // The lists come first: the category below is looked up in them, and a new item's row
        // takes the first unit.
        loadLists();
        if (_item) {
            loadItemUnits();
            // The selection is a copy of the matching list entry. An item whose category is not in
            // the filtered list ends with none selected, and the user has to choose one before
            // saving.
            _category.reset();
            for (const Category& c : _categories)
                if (c.id && _item->category && *c.id == *_item->category) _category = c;
        } else {
            addPrimaryRowWithFirstUnit();
        }
    } catch (const std::exception& e) {
        appLogError(QStringLiteral("itemForm"), QStringLiteral("loading failed: %1").arg(QString::fromUtf8(e.what())));
        _loadFailed = true;
    }
    _loading = false;
    Q_EMIT changed();
}

void ItemFormState::loadLists() {
    DatabaseService* db = database();
    // Thrown instead of returned so that the catch in open() marks the load as failed.
    if (!db) throw std::runtime_error("no database");
    Json filter = Json::object();
    filter["type != ? AND type != ?"] = Json::array({"services", "adds"});
    _categories = db->categoryHelper->findCategories(filter);
    _units = db->unitHelper->findUnits();
}

void ItemFormState::loadItemUnits() {
    Json filter = Json::object();
    filter["item = ?"] = Json::array({_item->id.value_or(QString()).toStdString()});
    const auto stored = database()->itemHelper->findItemUnits(filter);
    bool anyPrimary = false;
    for (const ItemUnit& u : stored) {
        // The rate is handed over as a function, not a number, so a row reads the current tax text
        // whenever it recalculates.
        auto* row = makeRow(UnitVariationData::fromItemUnit(u, _item->unit, [this] { return taxPercValue(); }, this));
        anyPrimary = anyPrimary || row->isPrim();
    }
    // Stored rows may come without a primary mark, in which case the first one gets it. An item
    // with no stored rows gets a fresh primary row on the next line.
    if (!_variations.empty() && !anyPrimary) _variations.front()->setPrim(true);
    if (_variations.empty()) makeRow(UnitVariationData::newVariation([this] { return taxPercValue(); }, true, this));
    for (UnitVariationData* row : _variations) row->recomputeExTax();
}

// Every row enters the form through here. A row added to _variations directly would change without
// the form telling its listeners.
UnitVariationData* ItemFormState::makeRow(UnitVariationData* row) {
    connect(row, &UnitVariationData::changed, this, [this] {
        if (!_loading) Q_EMIT changed();
    });
    _variations.push_back(row);
    return row;
}

void ItemFormState::addPrimaryRowWithFirstUnit() {
    auto* row = makeRow(UnitVariationData::newVariation([this] { return taxPercValue(); }, true, this));
    // With no units loaded the row stays without one.
    if (!_units.empty()) row->setUnit(_units.front());
}

void ItemFormState::clearVariations() {
    // Deletion waits for the event loop because a view may still hold the pointers given out by
    // variationObjects(), and a row may be in the middle of sending a signal.
    for (UnitVariationData* row : _variations) row->deleteLater();
    _variations.clear();
}

void ItemFormState::setMultiEntry(bool on) {
    if (_multiEntry == on) return;
    _multiEntry = on;
    Q_EMIT changed();
}

void ItemFormState::setName(const QString& text) {
    _name = text;
    Q_EMIT changed();
}

void ItemFormState::setNameEn(const QString& text) {
    _nameEn = text;
    Q_EMIT changed();
}

void ItemFormState::setTaxText(const QString& text) {
    // The text has to be stored before the loop, since the rows read the rate back from it through
    // their callback.
    _taxText = catalog::keepDecimalPrefix(text);
    for (UnitVariationData* row : _variations) row->recomputeExTax();
    Q_EMIT changed();
}

void ItemFormState::setStockText(const QString& text) {
    _stockText = catalog::keepDecimalPrefix(text);
    Q_EMIT changed();
}

void ItemFormState::setThresholdText(const QString& text) {
    QString digits;
    for (QChar c : text)
        if (c.isDigit() && c.unicode() < 128) digits += c;
    _thresholdText = digits;
    Q_EMIT changed();
}

void ItemFormState::setImage(const QString& path) {
    _image = path;
    Q_EMIT changed();
}

void ItemFormState::setQtyReminder(bool on) {
    _qtyReminder = on;
    Q_EMIT changed();
}

void ItemFormState::setExpiryReminder(bool on) {
    _expiryReminder = on;
    Q_EMIT changed();
}

void ItemFormState::setProductionItem(bool on) {
    _productionItem = on;
    Q_EMIT changed();
}

QVariantList ItemFormState::categories() const {
    QVariantList list;
    for (const Category& c : _categories)
        list.append(QVariantMap{{QStringLiteral("id"), c.id.value_or(QString())}, {QStringLiteral("name"), c.displayName()}});
    return list;
}

void ItemFormState::selectCategory(const QString& id) {
    // An id that is not in the list leaves no category selected.
    _category.reset();
    for (const Category& c : _categories)
        if (c.id && *c.id == id) _category = c;
    // The message at the field goes at once, while the banner keeps its entries until the next
    // save, clearBanner() or a fresh form.
    _fieldErrors.remove(QStringLiteral("category"));
    Q_EMIT changed();
}

QVariantList ItemFormState::units() const {
    QVariantList list;
    for (const Unit& u : _units)
        list.append(QVariantMap{{QStringLiteral("id"), u.id.value_or(QString())}, {QStringLiteral("name"), u.displayName()}});
    return list;
}

QList<QObject*> ItemFormState::variationObjects() const {
    QList<QObject*> list;
    for (UnitVariationData* row : _variations) list.append(row);
    return list;
}

QString ItemFormState::primaryUnitName() const {
    for (UnitVariationData* row : _variations)
        if (row->isPrim()) return row->unit() ? row->unit()->displayName() : QString();
    return {};
}

double ItemFormState::taxPercValue() const { return catalog::readNumber(_taxText); }

std::optional<Unit> ItemFormState::unitById(const QString& id) const {
    for (const Unit& u : _units)
        if (u.id && *u.id == id) return u;
    return std::nullopt;
}

void ItemFormState::addVariation() {
    makeRow(UnitVariationData::newVariation([this] { return taxPercValue(); }, false, this));
    Q_EMIT changed();
}

void ItemFormState::removeVariation(int row) {
    // Besides rows out of range, the primary row is refused, since save() cannot build an item
    // without it.
    if (row < 0 || row >= int(_variations.size()) || _variations[size_t(row)]->isPrim()) return;
    UnitVariationData* gone = _variations[size_t(row)];
    // Noted before the row goes, and whether or not it was ever stored. The list travels with the
    // next save, so nothing is removed from the database here.
    _removedIds.push_back(gone->rowId());
    _variations.erase(_variations.begin() + row);
    gone->deleteLater();
    Q_EMIT changed();
}

void ItemFormState::setRowUnit(int row, const QString& unitId) {
    if (row < 0 || row >= int(_variations.size())) return;
    // An unknown id gives an empty optional, which leaves the row without a unit.
    _variations[size_t(row)]->setUnit(unitById(unitId));
}

void ItemFormState::categoryAdded(const QString& categoryId) {
    DatabaseService* db = database();
    if (!db) return;
    const auto stored = db->categoryHelper->findCategory(categoryId);
    if (!stored) return;
    // Put at the front without sorting or reloading; the next open() replaces the whole list.
    // Since _category holds its own copy, the insertion cannot invalidate it.
    _categories.insert(_categories.begin(), *stored);
    _category = *stored;
    _fieldErrors.remove(QStringLiteral("category"));
    Q_EMIT changed();
}

void ItemFormState::unitAdded(const QString& unitId, int row) {
    DatabaseService* db = database();
    if (!db) return;
    const auto stored = db->unitHelper->findUnit(unitId);
    if (!stored) return;
    _units.insert(_units.begin(), *stored);
    // The default of -1, like a row that no longer exists, only adds the unit to the list.
    if (row >= 0 && row < int(_variations.size())) _variations[size_t(row)]->setUnit(*stored);
    Q_EMIT changed();
}

void ItemFormState::clearBanner() {
    _banner.clear();
    Q_EMIT changed();
}

QString ItemFormState::bannerTitle() const {
    // Counts the whole banner, not just the lines shown: with seven errors the title says 7 while
    // bannerLines() gives five.
    return logicCountText("itemFormErrorCount", _banner.size(), QStringLiteral("%1 error needs review"),
                          QStringLiteral("%1 errors need review"));
}

bool ItemFormState::runFieldChecks() {
    _fieldErrors.clear();
    if (_name.trimmed().isEmpty()) _fieldErrors.insert(QStringLiteral("name"), logicText("fieldRequired", QStringLiteral("Required field")));
    if (!_category) _fieldErrors.insert(QStringLiteral("category"), logicText("selectCategory", QStringLiteral("Select category")));
    bool taxOk = false;
    catalog::readNumber(_taxText, &taxOk);
    // Emptiness is tested first so that a blank field is reported as required and not as an
    // invalid number.
    if (_taxText.trimmed().isEmpty())
        _fieldErrors.insert(QStringLiteral("tax"), logicText("taxPercentRequired", QStringLiteral("Tax % is required")));
    else if (!taxOk)
        _fieldErrors.insert(QStringLiteral("tax"), logicText("invalidNumber", QStringLiteral("Invalid number")));
    // An empty threshold passes, because buildItem() replaces it with 10. As the setter keeps
    // digits only, typed text fails here just when it exceeds 64 bits.
    if (!_thresholdText.isEmpty() && !readsAsWholeNumber(_thresholdText))
        _fieldErrors.insert(QStringLiteral("threshold"), logicText("invalidThreshold", QStringLiteral("Invalid threshold")));
    bool rowsOk = true;
    // check() stands on the left of && so that it runs for every row. The other way round, the
    // first bad row would stop the later ones from being checked.
    for (UnitVariationData* row : _variations) rowsOk = row->check() && rowsOk;
    return _fieldErrors.isEmpty() && rowsOk;
}

QVariantList ItemFormState::collectBanner(bool fieldsFailed) const {
    QVariantList list;
    if (fieldsFailed) {
        if (_name.trimmed().isEmpty())
            list.append(bannerEntry(logicText("itemNameRequired", QStringLiteral("Item name is required")), QStringLiteral("name")));
        bool taxOk = false;
        catalog::readNumber(_taxText, &taxOk);
        if (_taxText.trimmed().isEmpty() || !taxOk)
            list.append(bannerEntry(logicText("itemTaxRequired", QStringLiteral("Tax is required and must be a valid number")),
                                    QStringLiteral("tax")));
        // Targets carry the zero-based row index. With prices missing, 0 and 5, this loop reports
        // "price:0", the loop further down reports "price:1", and the third row is not listed.
        for (size_t i = 0; i < _variations.size(); ++i) {
            if (_variations[i]->priceValue()) continue;
            const QString unit = _variations[i]->unitName();
            list.append(bannerEntry(logicText("sellPriceRequiredFor", QStringLiteral("Sell price is required for: ") + unit, {unit}),
                                    QStringLiteral("price:%1").arg(i)));
        }
    }
    if (!_category)
        list.append(bannerEntry(logicText("categoryMustBeChosen", QStringLiteral("A category must be chosen")), QStringLiteral("category")));
    for (size_t i = 0; i < _variations.size(); ++i) {
        const auto price = _variations[i]->priceValue();
        // A missing price is left to the loop above, which keeps a row from being listed twice.
        // This test does not depend on fieldsFailed, so a zero price stops the save even when the
        // field checks pass.
        if (!price || *price > 0) continue;
        const QString unit = _variations[i]->unitName();
        list.append(bannerEntry(logicText("sellPriceAboveZero", QStringLiteral("Sell price must be greater than zero: ") + unit, {unit}),
                                QStringLiteral("price:%1").arg(i)));
    }
    return list;
}

Item ItemFormState::buildItem(const UnitVariationData& primary) const {
    Item item;
    // A new item goes out without an id.
    if (_item) item.id = _item->id;
    item.name = _name.trimmed();
    item.nameEn = _nameEn.trimmed();
    if (!_image.isEmpty()) item.image = _image;
    item.type = QStringLiteral("item");
    // This is the id of the primary row, not that of the unit of measure chosen in it.
    item.unit = primary.rowId();
    item.taxPerc = taxPercValue();
    item.qty = catalog::readNumber(_stockText);
    item.price = 0;
    if (_category) {
        item.category = _category->id;
        item.categoryName = _category->name;
    }
    qint64 whole = 0;
    // Unreadable or empty text falls back to 10 here and to 9999 below, the same values a blank
    // form starts with.
    item.lowStockThreshold = readsAsWholeNumber(_thresholdText, &whole) ? whole : 10;
    item.reorderIndex = readsAsWholeNumber(_reorderText, &whole) ? whole : 9999;
    item.qtyReminderEnabled = _qtyReminder;
    item.expiryReminderEnabled = _expiryReminder;
    item.isProductionItem = _productionItem;
    return item;
}

QString ItemFormState::refusalText(const ItemSaveRefusal& refusal) const {
    using Kind = ItemSaveRefusal::Kind;
    switch (refusal.kind) {
    case Kind::NameTaken:
        return logicText("itemNameTaken", QStringLiteral("An item with this name already exists"));
    case Kind::BarcodeTaken:
        return logicText("barcodeTaken", QStringLiteral("Barcode %1 belongs to another unit").arg(refusal.detail), {refusal.detail});
    case Kind::BarcodeTwice:
        return logicText("barcodeTwice", QStringLiteral("Barcode %1 is given to two units").arg(refusal.detail), {refusal.detail});
    case Kind::UnitInUse:
        return logicText("unitRowInUse", QStringLiteral("The unit %1 is used by documents and cannot be removed").arg(refusal.detail),
                         {refusal.detail});
    // Leaves the switch for the shared text at the end. With no default label, compilers that
    // check enum switches can point out a kind added later.
    case Kind::ItemGone:
        break;
    }
    return logicText("itemNoLongerStored", QStringLiteral("This item is no longer stored"));
}

bool ItemFormState::save() {
    if (_saving || _loading || _loadFailed) return false;
    DatabaseService* db = database();
    if (!db) return false;
    const bool fieldsFailed = !runFieldChecks();
    // Filled after the checks because it needs their result, and replaced on each attempt, so
    // entries from an earlier save do not linger.
    _banner = collectBanner(fieldsFailed);
    // Both conditions are needed: a bad threshold fails the field checks without a banner entry,
    // and a zero price adds an entry whatever those checks found.
    if (fieldsFailed || !_banner.isEmpty()) {
        Q_EMIT changed();
        return false;
    }
    // Set before the signal goes out, so a listener that calls save() again in response is turned
    // away by the first test.
    _saving = true;
    Q_EMIT changed();

    const bool creating = !_item;
    bool stored = false;
    try {
        const UnitVariationData* primary = nullptr;
        for (UnitVariationData* row : _variations)
            if (row->isPrim() && !primary) primary = row;
        if (!primary) throw std::runtime_error("Primary unit is required");
        ItemFormSave request;
        request.item = buildItem(*primary);
        for (UnitVariationData* row : _variations)
            if (row->unit()) request.units.push_back(row->toItemUnit(_item ? _item->id.value_or(QString()) : QString()));
        request.removedUnitIds = _removedIds;
        request.qtyLoadedInForm = _qtyLoaded;
        const ItemFormSaveResult result = db->itemHelper->saveItemForm(request);
        if (result.refusal) {
            // A refusal concerns the request as a whole, so its one entry replaces the banner and
            // has no target field. The typed values stay for another try.
            _banner = {bannerEntry(refusalText(*result.refusal), QString())};
        } else if (result.item) {
            stored = true;
            _savedId = result.item->id.value_or(QString());
        }
    } catch (const std::exception& e) {
        appLogError(QStringLiteral("itemForm"), QStringLiteral("save failed: %1").arg(QString::fromUtf8(e.what())));
        // An exception is shown as a notice and not in the banner, and it stays up longer than the
        // success messages: 4000 ms against 1200 or 320.
        Q_EMIT notice(logicText("errorSaving", QStringLiteral("Error saving")) + QStringLiteral(": ") + QString::fromUtf8(e.what()),
                      QStringLiteral("error"), 4000);
    }
    // Cleared before the signals below, so that their listeners see an idle form and may save
    // again.
    _saving = false;
    if (stored) {
        const QString text = creating ? logicText("itemCreated", QStringLiteral("Item created successfully"))
                                      : logicText("itemUpdated", QStringLiteral("Item updated successfully"));
        // Only a new item keeps the form open. _item is still empty after reset(), so the next
        // save creates another item; an edited item closes the form even in multi-entry mode.
        if (creating && _multiEntry) {
            reset();
            Q_EMIT notice(text, QStringLiteral("success"), 320);
        } else {
            Q_EMIT changed();
            Q_EMIT notice(text, QStringLiteral("success"), 1200);
            Q_EMIT closed(_savedId);
        }
        return true;
    }
    Q_EMIT changed();
    return false;
}

void ItemFormState::reset() {
    clearVariations();
    _removedIds.clear();
    // Uses the units already loaded, so the next item starts without reading the lists again.
    addPrimaryRowWithFirstUnit();
    _qtyReminder = _expiryReminder = _productionItem = false;
    _name.clear();
    _nameEn.clear();
    _stockText = QStringLiteral("0");
    _thresholdText = QStringLiteral("10");
    _reorderText = QStringLiteral("9999");
    // The rate returns to the device's own figure instead of carrying over what was typed for the
    // last item.
    _taxText = deviceTaxText();
    _image.clear();
    _category.reset();
    _banner.clear();
    _fieldErrors.clear();
    Q_EMIT changed();
}

}  // namespace korvi
