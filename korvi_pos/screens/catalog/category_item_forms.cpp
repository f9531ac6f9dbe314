/*
 * Runs the add-on and service forms through one shared open() and save(), with the differences
 * left to virtual methods. The derived class names the category and item type, turns its figure
 * into text, checks the fields and writes the figure into the record. save() stops at the first
 * stage that fails: field checks, then the store. As in the category form, a loaded _item means
 * update and an empty one means create.
 */
#include "korvi_pos/screens/catalog/category_item_forms.h"

#include "korvi_pos/screens/catalog/catalog_rules.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/catalog/category_helper.h"
#include "korvi_shared/catalog/item_helper.h"
#include "korvi_shared/utils/app_log.h"

namespace korvi {

namespace {

// These two names are stored with the item and are how an optional service is recognised later.
// They are therefore not translated, and changing either would leave services already stored under
// the old names unrecognised.
const QString kOptionalName = QStringLiteral("إختياري");
const QString kOptionalNameEn = QStringLiteral("Optional");

QString required() { return logicText("fieldRequired", QStringLiteral("Required field")); }

}  // namespace

void CategoryItemFormState::open(const QString& itemId) {
    // Cleared before the reads, so a failure in either one opens the form as for a new item.
    _item.reset();
    DatabaseService* db = database();
    if (db) {
        try {
            _category = readCategory(*db);
            if (!itemId.isEmpty()) _item = db->itemHelper->findItemById(itemId);
        } catch (const std::exception& e) {
            appLogError(itemType(), QStringLiteral("opening the form failed: %1").arg(QString::fromUtf8(e.what())));
        }
    }
    _name = _item ? _item->name : QString();
    _nameEn = _item ? _item->nameEn.value_or(QString()) : QString();
    _image = _item ? _item->image.value_or(QString()) : QString();
    _amount = _item ? amountOf(*_item) : QStringLiteral("0.0");
    _nameError.clear();
    _amountError.clear();
    _refusal.clear();
    _saving = false;
    // Runs once _item is set and before changed, so the view never reads a derived flag left from
    // the item opened before.
    opened();
    Q_EMIT changed();
}

void CategoryItemFormState::setName(const QString& text) {
    _name = text;
    Q_EMIT changed();
}

void CategoryItemFormState::setNameEn(const QString& text) {
    _nameEn = text;
    Q_EMIT changed();
}

void CategoryItemFormState::setImage(const QString& path) {
    _image = path;
    Q_EMIT changed();
}

void CategoryItemFormState::setAmount(const QString& text) {
    // The digits before the point may be missing, so that ".5" can be typed. "12.345" is cut to
    // "12.34", and text that starts with a letter becomes empty.
    _amount = catalog::keepDecimalPrefix(text, false);
    Q_EMIT changed();
}

bool CategoryItemFormState::save() {
    DatabaseService* db = database();
    if (_saving || !db) return false;
    _refusal.clear();
    // Both checks run before either result is looked at, so the user sees both errors at once.
    _nameError = checkName();
    _amountError = checkAmount();
    if (!_nameError.isEmpty() || !_amountError.isEmpty()) {
        Q_EMIT changed();
        return false;
    }
    _saving = true;
    Q_EMIT changed();
    // An edit keeps every stored column the form does not show.
    Item item = _item ? *_item : Item{};
    item.name = _name.trimmed();
    item.nameEn = _nameEn.trimmed();
    item.image = _image.isEmpty() ? std::nullopt : std::optional<QString>(_image);
    // Type and category are written on edits too, which keeps the item in the category this form
    // read in open().
    item.type = itemType();
    item.category = _category.id.value_or(QString());
    item.categoryName = _category.name;
    item.syncStatus = 0;
    item.lastModified = DateTime::now();
    // A new item starts without units, whatever a fresh Item holds; an edited one keeps its own.
    if (!_item) {
        item.unit.clear();
        item.units.clear();
    }
    // Works on the copy, so the typed figure replaces the stored one while _item stays as it was
    // read.
    applyAmount(item);
    std::optional<Item> stored;
    try {
        // Returns nothing on a refusal, with the reason in _refusal. If the store throws, _refusal
        // stays empty and the user gets the error notice.
        stored = storeCapturingRefusal<Item>([&] { return _item ? db->itemHelper->updateItem(item) : db->itemHelper->createItem(item); },
                                             _refusal);
    } catch (const std::exception& e) {
        appLogError(itemType(), QStringLiteral("save failed: %1").arg(QString::fromUtf8(e.what())));
        Q_EMIT notice(logicText("errorSaving", QStringLiteral("Error saving data")), QStringLiteral("error"));
    }
    // Cleared on success and failure alike, so the user can correct a refused name and save again.
    _saving = false;
    Q_EMIT changed();
    if (!stored) return false;
    Q_EMIT notice(logicText("savedSuccessfully", QStringLiteral("Saved successfully")), QStringLiteral("success"));
    Q_EMIT closed(stored->id.value_or(QString()));
    return true;
}

// ---- add-ons

Category AddOnFormState::readCategory(DatabaseService& db) { return db.categoryHelper->getAddsCategory(); }

// An item stored without a price opens as "0.0".
QString AddOnFormState::amountOf(const Item& item) const { return catalog::decimalText(item.price.value_or(0)); }

QString AddOnFormState::checkName() const {
    return _name.trimmed().isEmpty() ? logicText("nameIsRequired", QStringLiteral("Name is required")) : QString();
}

// Empty text and unreadable text get different messages. A lone "." passes setAmount but is no
// number, so it is caught here.
QString AddOnFormState::checkAmount() const {
    if (_amount.trimmed().isEmpty()) return required();
    bool ok = false;
    catalog::readNumber(_amount.trimmed(), &ok);
    return ok ? QString() : logicText("invalidNumber", QStringLiteral("Invalid number"));
}

void AddOnFormState::applyAmount(Item& item) const {
    item.price = catalog::readNumber(_amount.trimmed());
    // Set on every save, so an edited add-on also loses a rate it may have had.
    item.taxPerc = 0;
}

// ---- services

bool ServiceFormState::isOptionalService(const QString& name, const std::optional<QString>& nameEn) {
    // Both names must match exactly; an item with no English name is an ordinary service.
    return name == kOptionalName && nameEn && *nameEn == kOptionalNameEn;
}

Category ServiceFormState::readCategory(DatabaseService& db) { return db.categoryHelper->getServiceCategory(); }

QString ServiceFormState::amountOf(const Item& item) const { return catalog::decimalText(item.taxPerc); }

// Also turns the switch off for a new item, as _item is then empty.
void ServiceFormState::opened() { _optional = _item && isOptionalService(_item->name, _item->nameEn); }

// Either direction overwrites the names typed so far. save() then stores the optional names like
// any others, with no flag of its own in the record.
void ServiceFormState::handleOptionalSwitch(bool on) {
    _optional = on;
    // While on, the hidden names can only be the optional service's; off empties them.
    _name = on ? kOptionalName : QString();
    _nameEn = on ? kOptionalNameEn : QString();
    _nameError.clear();
    Q_EMIT changed();
}

QString ServiceFormState::checkName() const {
    // The switch has already filled the names, so there is nothing for the user to correct.
    if (_optional) return {};
    return _name.trimmed().isEmpty() ? required() : QString();
}

QString ServiceFormState::checkAmount() const {
    if (_amount.isEmpty()) return required();
    bool ok = false;
    catalog::readNumber(_amount, &ok);
    return ok ? QString() : logicText("incorrectAmount", QStringLiteral("Incorrect Amount"));
}

// save() calls this only after checkAmount has passed, so a 0 here is a typed 0 and not unreadable
// text.
void ServiceFormState::applyAmount(Item& item) const {
    item.taxPerc = catalog::readNumber(_amount);
    // A service has no stored price: the cashier types it at each sale.
    item.price = std::nullopt;
}

}  // namespace korvi
