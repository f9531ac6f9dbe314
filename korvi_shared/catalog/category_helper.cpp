/*
 * Runs the SQL on the categories table and tells the database listener what changed. A local
 * create or update stamps syncStatus 0 and the current time, writes the row, reads it back and
 * fires its event with the stored copy, while a cloud change keeps the time it was pushed with.
 * Reordering, deleting and preparing a sentinel each run in one transaction. The two sentinels are
 * looked up or made on first use and then served from memory.
 */
#include "korvi_shared/catalog/category_helper.h"

#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/database/database_listener.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/database/sqlite_database.h"

#include <stdexcept>

namespace korvi {
namespace {

Json textArg(const QString& text) { return Json::array({text.toStdString()}); }

// Builds the inside of an IN list: 3 gives "?,?,?". Zero gives nothing between the brackets, so
// sentinel calls it only when there is at least one id.
std::string placeholders(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += i ? ",?" : "?";
    return s;
}

}  // namespace

CategoryHelper::CategoryHelper(SqliteDatabase& db, DatabaseService& service) : _db(db), _service(service) {}

// Looks at the name column alone, with SQL equality; nameEn plays no part in the check.
bool CategoryHelper::categoryExists(const QString& name) {
    return !_db.cached("SELECT 1 FROM categories WHERE name = ? LIMIT 1").all(textArg(name)).empty();
}

std::optional<Category> CategoryHelper::createCategory(const Category& category) {
    if (categoryExists(category.name)) {
        // A category not yet stored may have no id, so the error is then reported under "new".
        _service.databaseListener().notifyValidationError(QStringLiteral("categories"), category.id.value_or(QStringLiteral("new")),
                                                          QStringLiteral("Category name already exists"));
        return std::nullopt;
    }
    Category stamped = category;
    stamped.syncStatus = 0;
    stamped.lastModified = DateTime::now();
    // The row is built once and its id reused for the lookup below, because category.id may be
    // empty and cannot be relied on to find the new row.
    const Json row = stamped.toMap();
    _db.insertRow("categories", row);
    auto stored = findCategory(qstr(row["id"]));
    if (stored) DatabaseListener::fire(_service.databaseListener().onCategoryCreated, *stored);
    return stored;
}

std::optional<Category> CategoryHelper::updateCategory(const Category& category) {
    const QString id = category.id.value_or(QString());
    Category stamped = category;
    stamped.syncStatus = 0;
    stamped.lastModified = DateTime::now();
    Json row = stamped.toMap();
    // The id only selects the row through the WHERE clause, so it is taken out of the columns to
    // be written.
    row.erase("id");
    helpers::updateRow(_db, "categories", row, "id = ?", textArg(id));
    auto stored = findCategory(id);
    if (stored) DatabaseListener::fire(_service.databaseListener().onCategoryUpdated, *stored);
    return stored;
}

void CategoryHelper::updateCategoryOrder(std::vector<Category> categories) {
    // Taken once, so all rows moved by the same reordering carry the same time.
    const std::string now = DateTime::now().toIso();
    std::vector<QString> ids;
    ids.reserve(categories.size());
    // ids runs parallel to categories, so an index returned by storeDisplayOrder fits both. If A,
    // B, C are stored at 0, 1, 2 and the caller passes B, A, C, indexes 0 and 1 come back; C stays
    // at 2 and gets no event.
    for (const Category& c : categories) ids.push_back(c.id.value_or(QString()));
    _db.transaction([&] {
        for (std::size_t i : helpers::storeDisplayOrder(_db, "categories", ids, now)) {
            categories[i].reorderIndex = qint64(i);
            DatabaseListener::fire(_service.databaseListener().onCategoryUpdated, categories[i]);
        }
    });
}

qint64 CategoryHelper::deleteCategory(const Category& category) {
    const QString id = category.id.value_or(QString());
    qint64 deleted = 0;
    qint64 inUse = 0;
    // The check and the delete in one transaction, so an item moved in meanwhile is never orphaned.
    _db.transaction([&] {
        inUse = _db.queryValue("SELECT COUNT(*) FROM items WHERE category = ?", textArg(id)).get<qint64>();
        // Leaves the lambda only. With 3 items in the category, inUse is 3 and deleted stays 0;
        // the refusal is reported below, once the transaction has ended, and the method returns 0.
        if (inUse > 0) return;
        _db.execute("UPDATE categories SET syncStatus = -1, lastModified = ? WHERE id=?", Json::array({DateTime::now().toIso(), id.toStdString()}));
        deleted = _db.execute("DELETE FROM categories WHERE id = ?", textArg(id));
    });
    if (inUse > 0) {
        _service.databaseListener().notifyValidationError(
            QStringLiteral("categories"), id, QStringLiteral("Cannot delete category: it is being used by %1 items").arg(inUse));
        _service.showAlert({logicText("categories", QStringLiteral("Categories")),
                            logicCountText("categoryInUseCannotDelete", inUse,
                                           QStringLiteral("This category holds %1 item and cannot be deleted"),
                                           QStringLiteral("This category holds %1 items and cannot be deleted"))},
                           true);
        return 0;
    }
    // When no row had this id, deleted is 0 and listeners hear nothing.
    if (deleted > 0) DatabaseListener::fire(_service.databaseListener().onCategoryDeleted, id);
    return deleted;
}

std::optional<Category> CategoryHelper::findCategory(const QString& id) {
    const auto rows = _db.cached("SELECT * FROM categories WHERE id=? LIMIT 1").all(textArg(id));
    if (rows.empty()) return std::nullopt;
    return Category::fromMap(rows.front());
}

std::vector<Category> CategoryHelper::findCategories(const Json& filter, const helpers::Paging& paging) {
    const auto clause = helpers::firstFilterClause(filter);
    helpers::Paging safe = paging;
    // A sort order is part of the SQL text and cannot be bound as an argument, so it is chosen
    // from this fixed list, with the display order as the default. A screen that needs another
    // order must have it added here, spelled exactly as it will be passed.
    safe.orderBy = helpers::chosenOrder(paging.orderBy,
                                        {"reorderIndex ASC, name ASC", "id ASC", "id DESC", "name ASC", "name DESC", "nameEn ASC", "nameEn DESC",
                                         "lastModified DESC"},
                                        "reorderIndex ASC, name ASC");
    std::vector<Category> categories;
    for (const Json& row : _db.query(helpers::selectSql("categories", clause, safe), clause.args))
        categories.push_back(Category::fromMap(row));
    return categories;
}

// Builds its condition with the same helper as findCategories, so for one filter the count matches
// the full, unpaged list.
qint64 CategoryHelper::countCategories(const Json& filter) {
    const auto clause = helpers::firstFilterClause(filter);
    std::string sql = "SELECT COUNT(*) FROM categories";
    if (!clause.where.empty()) sql += " WHERE " + clause.where;
    return _db.queryValue(sql, clause.args).get<qint64>();
}

Category CategoryHelper::getAddsCategory() {
    // The copy made on the first call is returned for as long as this helper lives; later edits to
    // the row do not show in it.
    if (!_adds) _adds = sentinel("adds", QStringLiteral("الإضافات"), "Adds");
    return *_adds;
}

Category CategoryHelper::getServiceCategory() {
    if (!_services) _services = sentinel("services", QStringLiteral("الخدمات"), "Services");
    return *_services;
}

// Inside one transaction, so two first uses cannot both make a sentinel.
Category CategoryHelper::sentinel(const char* type, const QString& name, const char* nameEn) {
    return _db.transaction([&]() -> Category {
        // Oldest means the earliest lastModified, not the first created, so editing one of several
        // duplicates can change which of them is kept.
        const auto rows = _db.query("SELECT * FROM categories WHERE type = ? ORDER BY lastModified ASC", Json::array({type}));
        if (!rows.empty()) {
            Category kept = Category::fromMap(rows.front());
            Json others = Json::array();
            for (std::size_t i = 1; i < rows.size(); ++i) others.push_back(rows[i]["id"]);
            // Items move before the duplicate rows go, since otherwise they would point at deleted
            // categories. Without an id on the kept row there is nowhere to move them, so the
            // duplicates then stay.
            if (!others.empty() && kept.id) {
                // The argument order follows the statement: the kept id for SET, then the ids for
                // IN. Rows A, B, C give the arguments A, B, C with the list "?,?", and then B and
                // C are deleted.
                Json moveArgs = Json::array({kept.id->toStdString()});
                for (const Json& id : others) moveArgs.push_back(id);
                _db.execute("UPDATE items SET category = ? WHERE category IN (" + placeholders(others.size()) + ")", moveArgs);
                _db.execute("DELETE FROM categories WHERE id IN (" + placeholders(others.size()) + ")", others);
            }
            return kept;
        }
        Category made;
        made.name = name;
        made.nameEn = QString::fromLatin1(nameEn);
        made.type = QString::fromLatin1(type);
        made.syncStatus = 0;
        made.lastModified = DateTime::now();
        _db.insertRow("categories", made.toMap());
        // Reads the row back so that the caller, and the cached copy, hold what is stored; a
        // missing row throws rather than handing out a category that items could not refer to.
        const auto again = _db.query("SELECT * FROM categories WHERE type = ? LIMIT 1", Json::array({type}));
        if (again.empty())
            throw std::logic_error(std::string("Sentinel category \"") + type + "\" insert succeeded but row not found on requery");
        return Category::fromMap(again.front());
    });
}

void CategoryHelper::applyServerUpsert(const Json& server) {
    Category pushed = Category::fromServer(server);
    // Without an id the push cannot be matched to a row, so it is dropped with no event.
    if (!pushed.id || pushed.id->isEmpty()) return;
    pushed.syncStatus = 1;
    const Json row = pushed.toMap();
    if (_db.cached("SELECT id FROM categories WHERE id = ? LIMIT 1").all(textArg(*pushed.id)).empty()) {
        _db.insertRow("categories", row);
    } else {
        Json changed = Json::object();
        // An existing row takes over just these columns. Its reorderIndex and syncStatus keep
        // their local values, while a new row is inserted with all the pushed ones.
        for (const char* column : {"name", "nameEn", "type", "globalDiscountEnabled", "lastModified"}) changed[column] = row[column];
        if (pushed.image && !pushed.image->isEmpty()) changed["image"] = row["image"];
        helpers::updateRow(_db, "categories", changed, "id = ?", textArg(*pushed.id));
    }
    DatabaseListener::fire(_service.databaseListener().onCategoryUpdated, pushed);
}

// Unlike deleteCategory, this fires the event even when no row was there to remove.
void CategoryHelper::applyServerDelete(const QString& id) {
    _db.execute("DELETE FROM categories WHERE id = ?", textArg(id));
    DatabaseListener::fire(_service.databaseListener().onCategoryDeleted, id);
}

}  // namespace korvi
