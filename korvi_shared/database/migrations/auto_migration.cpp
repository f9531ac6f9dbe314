#include "korvi_shared/database/migrations/auto_migration.h"

#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/utils/date_time.h"

#include <cctype>
#include <map>
#include <string>

namespace korvi {
namespace {

// Indexes older files carry that no query needs any more: another declared index of the same table
// serves their queries (a longer one on the same leading columns), or nothing reads by them. Each
// cost the sale road a page write per sale.
struct RetiredIndex {
    const char* table;
    const char* name;
};
constexpr RetiredIndex kRetiredIndexes[] = {
    {"sales", "idx_sales_status"},                       // idx_sales_status_id
    {"sales", "idx_sales_status_createdAt"},             // idx_sales_status_createdAt_id
    {"sales_items", "idx_sales_items_invoiceId"},        // idx_sales_items_invoiceId_item
    {"purchases_items", "idx_purchases_items_invoiceId"},  // idx_purchases_items_invoiceId_item
    {"stock_movements", "idx_stock_movements_itemUnit"},  // idx_stock_movements_itemUnit_createdAt
    {"journal_entry_lines", "idx_jel_accountId"},        // idx_jel_accountId_je_amounts
    {"journal_entry_lines", "idx_jel_accountId_je"},     // idx_jel_accountId_je_amounts
    {"sync_queue", "idx_sync_queue_table"},              // idx_sync_queue_record
    {"sync_queue", "idx_sync_queue_table_record"},       // idx_sync_queue_record, record first
    {"sales_items", "idx_sales_items_sync"},             // lines travel with their sale
    {"stock_movements", "idx_stock_movements_type"},     // two values: the item and date indexes serve
    {"sync_queue", "idx_sync_queue_retry"},              // nothing looks rows up by retryCount
    {"journal_entries", "idx_je_date"},                  // idx_je_date_serialNo
    {"journal_entries", "idx_je_type"},                  // idx_je_type_date_serialNo
    {"items", "idx_items_name"},                         // idx_items_name_type
    {"stocktake_lines", "idx_stocktake_lines_parent"},   // idx_stocktake_lines_name
    {"fixed_assets", "idx_fixed_assets_status"},         // idx_fixed_assets_status_acquired
    {"depreciation_runs", "uniq_depreciation_runs_year_month"},  // a month is run per asset now
};

// The condition of a partial index as SQLite keeps its statement ("CREATE INDEX n ON t (a) WHERE
// c"): the text after the column list, empty for a whole-table index.
std::string storedCondition(const std::string& sql) {
    const size_t open = sql.find('(');
    const size_t close = open == std::string::npos ? open : sql.find(')', open);
    if (close == std::string::npos) return {};
    size_t at = sql.find_first_not_of(" \t\n", close + 1);
    if (at == std::string::npos || sql.size() - at < 5) return {};
    std::string word = sql.substr(at, 5);
    for (char& c : word) c = char(std::toupper(static_cast<unsigned char>(c)));
    if (word != "WHERE") return {};
    at = sql.find_first_not_of(" \t\n", at + 5);
    const size_t end = sql.find_last_not_of(" \t\n;");
    return at == std::string::npos || end < at ? std::string() : sql.substr(at, end - at + 1);
}

bool declares(const DatabaseTable& table, const std::string& indexName) {
    for (const auto& index : table.indexes) {
        if (index.name == indexName) return true;
    }
    return false;
}

}  // namespace

bool AutoMigration::isUniqueFlag(const Json& value) {
    if (value.is_number_integer()) return value.get<int64_t>() == 1;
    if (value.is_string()) return value.get<std::string>() == "1";
    if (value.is_null()) return false;
    return value.dump() == "1";
}

void AutoMigration::autoMigrate() {
    if (!_db) return;
    for (const auto& table : _tables) migrateTable(table);
    normalisePrimaryUnits();
}

void AutoMigration::createTable(const DatabaseTable& table) {
    _db->execute(table.createSql());
    for (const auto& sql : table.createIndexesSql()) _db->execute(sql);
}

void AutoMigration::migrateTable(const DatabaseTable& table) {
    const auto found =
        _db->queryOne("SELECT name FROM sqlite_master WHERE type='table' AND name=?", Json::array({table.name}));
    if (!found) {
        createTable(table);
        return;
    }

    const std::string quoted = quoteIdentifier(table.name);
    std::vector<std::string> existingColumns;
    for (const auto& row : _db->query("PRAGMA table_info(" + quoted + ");")) {
        existingColumns.push_back(row.value("name", std::string()));
    }
    for (const auto& sql : table.generateAlterSql(existingColumns)) _db->execute(sql);

    // Only indexes made by CREATE INDEX; SQLite's own ones for PRIMARY KEY and UNIQUE constraints
    // belong to the table definition and are never touched.
    std::map<std::string, bool> liveUnique;
    for (const auto& row : _db->query("PRAGMA index_list(" + quoted + ");")) {
        const std::string name = row.value("name", std::string());
        if (row.value("origin", std::string()) != "c" || name.rfind("sqlite_", 0) == 0) continue;
        liveUnique[name] = isUniqueFlag(row.contains("unique") ? row["unique"] : Json(nullptr));
    }
    std::map<std::string, std::string> liveCondition;
    for (const auto& row : _db->query("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ?",
                                      Json::array({table.name}))) {
        const Json& sql = row["sql"];
        if (sql.is_string()) liveCondition[row["name"].get<std::string>()] = storedCondition(sql.get<std::string>());
    }
    // A declared index is rebuilt when its uniqueness or its partial condition has changed.
    for (const auto& index : table.indexes) {
        const auto it = liveUnique.find(index.name);
        if (it != liveUnique.end() && (it->second != index.unique || liveCondition[index.name] != index.where)) {
            _db->execute("DROP INDEX IF EXISTS " + quoteIdentifier(index.name) + ";");
            liveUnique.erase(it);
        }
    }
    for (const auto& retired : kRetiredIndexes) {
        const auto it = liveUnique.find(retired.name);
        if (table.name != retired.table || it == liveUnique.end() || it->second || declares(table, retired.name)) continue;
        _db->execute("DROP INDEX IF EXISTS " + quoteIdentifier(retired.name) + ";");
        liveUnique.erase(it);
    }
    std::vector<std::string> existingIndexes;
    for (const auto& [name, unique] : liveUnique) existingIndexes.push_back(name);
    for (const auto& sql : table.generateIndexAlterSql(existingIndexes)) _db->execute(sql);
}

void AutoMigration::normalisePrimaryUnits() {
    // A primary unit with another factor than 1 would scale every stock quantity; the touched rows
    // count as local changes but are not queued here (the sync layer does not exist yet).
    try {
        _db->execute(
            "UPDATE item_units SET qty = 1, syncStatus = 0, lastModified = ? WHERE qty != 1 AND id IN "
            "(SELECT unit FROM items WHERE unit IS NOT NULL)",
            Json::array({DateTime::now().toIso()}));
    } catch (const SqliteError&) {
        // Not a schema matter: the start goes on whatever happens here.
    }
}

}  // namespace korvi
