/*
 * Holds the fields of the category form between open() and a successful save(). open() fills them
 * from a stored category or with the defaults of a new one, and the setters change them and tell
 * the view. save() checks the name, builds a record from the fields and lets the store create or
 * update it. Whether _category holds a value decides between the two, and it is also what
 * editing() reports.
 */
#include "korvi_pos/screens/catalog/category_form_state.h"

#include "korvi_pos/providers/app_provider.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/database/database_listener.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/catalog/category_helper.h"
#include "korvi_shared/utils/app_log.h"

#include <QVariantMap>

namespace korvi {

CategoryFormState::CategoryFormState(QObject* parent) : CatalogState(parent) {}

CategoryFormState::CategoryFormState(AppProvider& app, QObject* parent) : CatalogState(app, parent) {}

QString CategoryFormState::getTypeLabel(const QString& type) {
    if (type == QLatin1String("sellOnly")) return logicText("sellOnly", QStringLiteral("Only sell"));
    if (type == QLatin1String("purchaseOnly")) return logicText("purchaseOnly", QStringLiteral("Only purchase"));
    if (type == QLatin1String("sellAndPurchase")) return logicText("sellAndPurchase", QStringLiteral("Sell & Purchase"));
    return type;
}

QVariantList CategoryFormState::typeOptions() const {
    QVariantList list;
    // The first value is also the type a new category starts with in open().
    for (const char* value : {"sellAndPurchase", "sellOnly", "purchaseOnly"}) {
        const QString v = QString::fromLatin1(value);
        list.append(QVariantMap{{QStringLiteral("value"), v}, {QStringLiteral("label"), getTypeLabel(v)}});
    }
    return list;
}

void CategoryFormState::open(const QString& categoryId) {
    // Cleared first, so that an empty id, an unknown id or a missing database leaves a form for a
    // new category and not the one edited before.
    _category.reset();
    DatabaseService* db = database();
    if (db && !categoryId.isEmpty()) _category = db->categoryHelper->findCategory(categoryId);
    _name = _category ? _category->name : QString();
    _nameEn = _category ? _category->nameEn.value_or(QString()) : QString();
    _type = _category ? _category->type : QStringLiteral("sellAndPurchase");
    _image = _category ? _category->image.value_or(QString()) : QString();
    _nameError.clear();
    _refusal.clear();
    Q_EMIT changed();
}

void CategoryFormState::setName(const QString& text) {
    _name = text;
    Q_EMIT changed();
}

void CategoryFormState::setNameEn(const QString& text) {
    _nameEn = text;
    Q_EMIT changed();
}

void CategoryFormState::setType(const QString& type) {
    _type = type;
    Q_EMIT changed();
}

void CategoryFormState::setImage(const QString& path) {
    _image = path;
    Q_EMIT changed();
}

bool CategoryFormState::save() {
    DatabaseService* db = database();
    // A second call while one is still storing is turned away, so one form can't be stored twice
    // at the same time.
    if (_saving || !db) return false;
    _refusal.clear();
    // A name of spaces only counts as empty. This is the only field checked here; a name already
    // taken is found by the store.
    _nameError = _name.trimmed().isEmpty() ? logicText("fieldRequired", QStringLiteral("Required field")) : QString();
    if (!_nameError.isEmpty()) {
        Q_EMIT changed();
        return false;
    }
    _saving = true;
    Q_EMIT changed();
    Category category;
    // An edit starts from the stored record, so columns the form does not show survive the update.
    if (_category) {
        category = *_category;
    } else {
        category.reorderIndex = 9999;
        category.globalDiscountEnabled = false;
    }
    category.name = _name.trimmed();
    // A blank English name is stored as no value, not as empty text, and so is an empty picture
    // path below.
    category.nameEn = _nameEn.trimmed().isEmpty() ? std::nullopt : std::optional<QString>(_nameEn.trimmed());
    category.type = _type;
    category.image = _image.isEmpty() ? std::nullopt : std::optional<QString>(_image);
    // Written for new and edited categories alike, so an edit does not carry over the status and
    // time copied from the stored record.
    category.syncStatus = 0;
    category.lastModified = DateTime::now();
    std::optional<Category> stored;
    try {
        // A refusal returns nothing and fills _refusal. An exception leaves _refusal empty, as
        // cleared above, and is reported through the notice instead.
        stored = storeCapturingRefusal<Category>(
            [&] { return _category ? db->categoryHelper->updateCategory(category) : db->categoryHelper->createCategory(category); },
            _refusal);
    } catch (const std::exception& e) {
        appLogError(QStringLiteral("categoryForm"), QStringLiteral("save failed: %1").arg(QString::fromUtf8(e.what())));
        Q_EMIT notice(logicText("errorSaving", QStringLiteral("Error saving")), QStringLiteral("error"));
    }
    // Reset before the early return, since a flag left on would make every later save() return
    // false.
    _saving = false;
    Q_EMIT changed();
    if (!stored) return false;
    Q_EMIT notice(logicText("savedSuccessfully", QStringLiteral("Saved successfully")), QStringLiteral("success"));
    // The id comes from the stored record, because a new category has none in the form. _category
    // is not updated, so open() has to run before the form is used again.
    Q_EMIT closed(stored->id.value_or(QString()));
    return true;
}

}  // namespace korvi
