#pragma once
// The table service of `categories`: the categories screen creates, renames and deletes them, the
// register reorders its bar, and the cloud pushes those changed elsewhere. Two sentinel
// categories, found by type, hold the add-ons ("adds") and the services ("services"): made on
// first use and, when several rows of one type exist, merged into the oldest.
#include "korvi_shared/catalog/category.h"
#include "korvi_shared/database/query_pieces.h"

#include <optional>
#include <vector>

namespace korvi {

class DatabaseService;
class SqliteDatabase;

class CategoryHelper {
public:
    CategoryHelper(SqliteDatabase& db, DatabaseService& service);

    // The stored category, or std::nullopt when another category has its name.
    std::optional<Category> createCategory(const Category& category);
    // The category as stored, or std::nullopt when no row has its id. Any name is accepted.
    std::optional<Category> updateCategory(const Category& category);
    // Positions become the display order (0, 1, …), in one transaction; only the rows whose
    // position changes are written and queued for the cloud.
    void updateCategoryOrder(std::vector<Category> categories);
    // Rows deleted; 0 when items still use the category (reported to the user).
    qint64 deleteCategory(const Category& category);
    std::optional<Category> findCategory(const QString& id);
    // Uses the first entry of the filter only.
    std::vector<Category> findCategories(const Json& filter = Json::object(), const helpers::Paging& paging = {});
    qint64 countCategories(const Json& filter = Json::object());
    bool categoryExists(const QString& name);

    Category getAddsCategory();
    Category getServiceCategory();

    // A pushed category without a picture keeps the local one: the picture is a file here.
    void applyServerUpsert(const Json& server);
    void applyServerDelete(const QString& id);

private:
    Category sentinel(const char* type, const QString& name, const char* nameEn);

    SqliteDatabase& _db;
    DatabaseService& _service;
    std::optional<Category> _adds;
    std::optional<Category> _services;
};

}  // namespace korvi
