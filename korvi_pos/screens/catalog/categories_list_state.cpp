/*
 * Supplies the categories screen with one page of rows, the type filter and the look of each type.
 * A chosen type is stored, the page goes back to the first and loadData reads again. The search
 * text and type become one filter, used for both the page and the total so that the two agree.
 * Filter options and rows share the same label, colour and icon functions, so a type looks alike
 * in both places.
 */
#include "korvi_pos/screens/catalog/categories_list_state.h"

#include "korvi_pos/screens/catalog/category_form_state.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/catalog/category_helper.h"
#include "korvi_shared/utils/app_log.h"

#include <QVariantMap>

namespace korvi {

namespace {

// "all" is not among these, so callers that accept it have to test for it separately.
bool isOfferedType(const QString& type) {
    return type == QLatin1String("sellOnly") || type == QLatin1String("purchaseOnly") || type == QLatin1String("sellAndPurchase");
}

}  // namespace

// CategoryFormState returns an unknown type as it stands, so only the three offered types are
// passed on. Every other value, "all" included, gets the "All Types" label.
QString CategoriesListState::getTypeLabel(const QString& type) {
    if (isOfferedType(type)) return CategoryFormState::getTypeLabel(type);
    return logicText("allCategoryTypes", QStringLiteral("All Types"));
}

// The last colour serves "all" and every type without a colour of its own, as the last icon does
// in getTypeIcon.
QString CategoriesListState::getTypeColor(const QString& type) {
    if (type == QLatin1String("sellOnly")) return QStringLiteral("#2E7D32");
    if (type == QLatin1String("purchaseOnly")) return QStringLiteral("#1565C0");
    if (type == QLatin1String("sellAndPurchase")) return QStringLiteral("#7B1FA2");
    return QStringLiteral("#5C6880");
}

QString CategoriesListState::getTypeIcon(const QString& type) {
    if (type == QLatin1String("sellOnly")) return QStringLiteral("\U0001F3F7");
    if (type == QLatin1String("purchaseOnly")) return QStringLiteral("\U0001F6D2");
    if (type == QLatin1String("sellAndPurchase")) return QStringLiteral("\u21C4");
    return QStringLiteral("\u25A6");
}

QString CategoriesListState::rowBackground(int index) { return index % 2 ? QStringLiteral("#FFFFFF") : QStringLiteral("#F4F2ED"); }

QVariantList CategoriesListState::filterOptions() {
    QVariantList list;
    for (const char* value : {"all", "sellOnly", "purchaseOnly", "sellAndPurchase"}) {
        const QString v = QString::fromLatin1(value);
        list.append(QVariantMap{{QStringLiteral("value"), v},
                                {QStringLiteral("label"), getTypeLabel(v)},
                                {QStringLiteral("color"), getTypeColor(v)},
                                {QStringLiteral("icon"), getTypeIcon(v)}});
    }
    return list;
}

// Each key is an SQL condition and its array holds the values for the question marks, in the same
// order. Searching "tea" within "sellOnly" gives one key with three values: the pattern for name,
// the pattern for nameEn, then the type. No search with "all" gives an empty object, which sets no
// condition.
Json CategoriesListState::categoryFilter(const QString& search, const QString& type) {
    Json filter = Json::object();
    const bool typed = type != QLatin1String("all");
    if (search.isEmpty()) {
        if (typed) filter["type = ?"] = Json::array({type.toStdString()});
        return filter;
    }
    const std::string like = containsPattern(search);
    // The pattern is bound twice, once for each name column. ESCAPE makes the backslash the
    // character that marks a literal % or _ in it.
    const std::string names = "name LIKE ? ESCAPE '\\' OR nameEn LIKE ? ESCAPE '\\'";
    // AND binds tighter than OR in SQL. Without the parentheses, a match on name alone would pass
    // whatever its type.
    if (typed)
        filter["(" + names + ") AND type = ?"] = Json::array({like, like, type.toStdString()});
    else
        filter[names] = Json::array({like, like});
    return filter;
}

void CategoriesListState::chooseType(const QString& type) {
    // An unknown type is ignored: filter, page and rows stay as they were.
    if (type != QLatin1String("all") && !isOfferedType(type)) return;
    _typeFilter = type;
    // The old page may not exist under the new filter: page 3 starts at the 25th row, past the end
    // of a type with 5 categories.
    _page = 1;
    loadData();
}

void CategoriesListState::loadData() {
    DatabaseService* db = database();
    if (!db) return;
    readPage(QStringLiteral("categories"), [&] {
        const Json filter = categoryFilter(_search, _typeFilter);
        const auto categories = db->categoryHelper->findCategories(filter, {kPageSize, offset(), _order});
        // The count takes no page limit, so it covers all matches and not just the rows on this
        // page.
        _total = db->categoryHelper->countCategories(filter);
        _rows.clear();
        for (const Category& c : categories) {
            // Taken from the rows added so far, so the striping starts with beige again on every
            // page.
            const int index = int(_rows.size());
            _rows.append(QVariantMap{{QStringLiteral("id"), c.id.value_or(QString())},
                                     {QStringLiteral("name"), c.name},
                                     {QStringLiteral("nameEn"), c.nameEn && !c.nameEn->isEmpty() ? *c.nameEn : QStringLiteral("-")},
                                     {QStringLiteral("type"), c.type},
                                     {QStringLiteral("typeLabel"), getTypeLabel(c.type)},
                                     {QStringLiteral("typeColor"), getTypeColor(c.type)},
                                     {QStringLiteral("typeIcon"), getTypeIcon(c.type)},
                                     {QStringLiteral("image"), c.image.value_or(QString())},
                                     {QStringLiteral("background"), rowBackground(index)}});
        }
    });
}

// The store deletes by record, so the category is looked up first. An unknown id, a refusal and an
// exception all return false; only the exception is logged here.
bool CategoriesListState::deleteCategory(const QString& categoryId) {
    DatabaseService* db = database();
    if (!db) return false;
    bool deleted = false;
    try {
        // A category still holding items is refused by the store, which says how many.
        if (const auto category = db->categoryHelper->findCategory(categoryId))
            deleted = db->categoryHelper->deleteCategory(*category) > 0;
    } catch (const std::exception& e) {
        appLogError(QStringLiteral("categories"), QStringLiteral("deleting %1 failed: %2").arg(categoryId, QString::fromUtf8(e.what())));
    }
    return deleted;
}

}  // namespace korvi
